// A database of its own for one test: cloned from a template that the test command loaded,
// dropped again when the test ends, so no test sees what another one left.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <string>

namespace talix::test {

struct PgConnDeleter {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using PgConn = std::unique_ptr<PGconn, PgConnDeleter>;

class TestDatabase {
public:
    enum class Template { Schema, Demo };
    explicit TestDatabase(Template from = Template::Schema);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& name() const { return name_; }
    // libpq connection string for this database as the cluster administrator, or as a login role.
    std::string conninfo() const;
    std::string conninfo(const std::string& user, const std::string& password) const;
    // A new connection; fails the test (throws) when it cannot be made.
    PgConn connect() const;
    PgConn connect(const std::string& user, const std::string& password) const;
    // Runs statements as administrator on this database; throws with the server's text on error.
    void exec(const std::string& sql) const;
    // First column of the first row, as text ("" for null or no row).
    std::string scalar(const std::string& sql) const;

private:
    std::string name_;
};

}  // namespace talix::test
