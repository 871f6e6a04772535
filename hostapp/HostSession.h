// The host's side of a session: its own libpq connection and the session rows it hands over.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "FalhaConexao.h"

namespace host {

class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message, std::string details = {})
        : std::runtime_error(message), details_(std::move(details)) {}
    const std::string& Details() const { return details_; }  // technical text, for the installation's IT

private:
    std::string details_;
};

// A login the server refused or could not be reached for: why, and as whom it was tried.
class ConnectionRefused : public HostError {
public:
    ConnectionRefused(FalhaConexao falha, std::string user, std::string where)
        : HostError("Não foi possível conectar ao banco de dados. " + falha.mensagem, falha.detalhes),
          falha_(std::move(falha)),
          user_(std::move(user)),
          where_(std::move(where)) {}
    MotivoFalha Motivo() const { return falha_.motivo; }
    const std::string& Sentence() const { return falha_.mensagem; }
    const std::string& User() const { return user_; }    // from the conninfo, the service or the OS user
    const std::string& Where() const { return where_; }  // the database and its server, in words

private:
    FalhaConexao falha_;
    std::string user_;
    std::string where_;
};

// What the clerk typed into the login dialog; held in memory only, for the connection.
struct Credentials {
    std::string user;
    std::string password;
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
    // Connects, with the typed user and password when given (they win over the conninfo's);
    // throws ConnectionRefused when the server refuses or cannot be reached.
    explicit HostSession(const std::string& conninfo, const Credentials* typed = nullptr);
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
