// The host's side of a session: its own libpq connection and the session rows it hands over.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace host {

class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HostOptions {
    std::string conninfo;  // empty: the PG* environment and service file decide
    int language = 1;
    int company = 1;
    bool modeless = false;
    bool closeWhenDrawn = false;  // scripted checks: draw each window once, then close it
    std::string library;
};

class HostSession {
public:
    // Connects; throws HostError with libpq's text when the server refuses or cannot be reached.
    explicit HostSession(const std::string& conninfo);
    PGconn* Handle() const { return conn_.get(); }
    // Writes LANGUAGE, DEFAULT COMPANY and the connection settings (never the password)
    // as the library's session rows.
    void WriteSessionRows(int language, int company);
    // Makes `company` the current company of the host's session, as the Talix host does at login.
    void SelectCompany(int company);

private:
    struct Finish {
        void operator()(PGconn* c) const { PQfinish(c); }
    };
    std::unique_ptr<PGconn, Finish> conn_;
};

}  // namespace host
