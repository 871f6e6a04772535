// Statements on a libpq connection for the database tests: results as text, errors as values.
#pragma once

#include <libpq-fe.h>

#include <optional>
#include <string>
#include <vector>

namespace talix::test {

// A parameter sent typed, as the application sends it: numbers as double precision.
struct Param {
    static Param number(double v);
    static Param text(std::string v);
    static Param null();
    unsigned type = 0;  // 0: untyped
    std::optional<std::string> value;
};

struct SqlResult {
    bool ok = false;
    std::string error;  // the server's message as libpq reports it, when !ok
    std::string sqlstate;
    std::vector<std::vector<std::optional<std::string>>> rows;

    // First column of the first row; "" for null or no row.
    std::string scalar() const;
};

SqlResult run(PGconn* c, const std::string& sql, const std::vector<Param>& params = {});
// First column of the first row, failing the test with the server's text when the statement fails.
std::string value(PGconn* c, const std::string& sql, const std::vector<Param>& params = {});
// Runs a statement that must succeed.
void ok(PGconn* c, const std::string& sql, const std::vector<Param>& params = {});
// Runs a statement as the login would on a connection of its own (the rules and privileges read
// the session's user), within the administrator's transaction, which the test rolls back so that
// every case finds the database as the demo loaded it; a failure undoes only the statement.
SqlResult asUser(PGconn* admin, const char* user, const std::string& sql, const std::vector<Param>& params = {});

}  // namespace talix::test
