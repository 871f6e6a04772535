/*
 * Runs SQL over a libpq connection and turns each outcome into a plain SqlResult, so a failed
 * statement is data a test can inspect. Both value and ok go through run and record a test failure
 * on error, while run itself reports nothing. To try a statement under another user's rights,
 * asUser wraps run in an authorization switch and a savepoint.
 */
#include "Sql.h"

#include <gtest/gtest.h>

#include <charconv>
#include <memory>

namespace talix::test {

Param Param::number(double v) {
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, v);  // the server's notation in any locale
    return {701, std::string(buf, written.ptr)};
}
Param Param::text(std::string v) { return {0, std::move(v)}; }
Param Param::null() { return {701, std::nullopt}; }

// No rows, no columns and NULL all come back as an empty string, just like real empty text.
std::string SqlResult::scalar() const {
    return rows.empty() || rows[0].empty() || !rows[0][0] ? std::string() : *rows[0][0];
}

SqlResult run(PGconn* c, const std::string& sql, const std::vector<Param>& params) {
    std::vector<Oid> types;
    std::vector<const char*> values;
    for (const auto& p : params) {
        types.push_back(p.type);
        // These pointers borrow from params, which outlives the call; a null pointer sends SQL
        // NULL.
        values.push_back(p.value ? p.value->c_str() : nullptr);
    }
    std::unique_ptr<PGresult, decltype(&PQclear)> r(
        PQexecParams(c, sql.c_str(), static_cast<int>(params.size()), types.data(), values.data(), nullptr, nullptr, 0),
        &PQclear);
    SqlResult out;
    auto status = PQresultStatus(r.get());
    out.ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!out.ok) {
        out.error = PQresultErrorMessage(r.get());
        const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
        // The field is null when the error did not come from the server, and a std::string cannot
        // be built from null.
        out.sqlstate = state ? state : "";
        return out;
    }
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        std::vector<std::optional<std::string>> row;
        for (int j = 0; j < PQnfields(r.get()); ++j)
            row.push_back(PQgetisnull(r.get(), i, j) ? std::nullopt
                                                     : std::optional<std::string>(PQgetvalue(r.get(), i, j)));
        out.rows.push_back(std::move(row));
    }
    return out;
}

std::string value(PGconn* c, const std::string& sql, const std::vector<Param>& params) {
    auto r = run(c, sql, params);
    EXPECT_TRUE(r.ok) << sql << "\n" << r.error;
    return r.scalar();
}

void ok(PGconn* c, const std::string& sql, const std::vector<Param>& params) {
    auto r = run(c, sql, params);
    EXPECT_TRUE(r.ok) << sql << "\n" << r.error;
}

// Needs an open transaction, since savepoints exist only inside one. A failed statement aborts
// that transaction, so the rollback must come before the reset or the reset would be rejected too.
SqlResult asUser(PGconn* admin, const char* user, const std::string& sql, const std::vector<Param>& params) {
    ok(admin, std::string("set session authorization \"") + user + "\"");
    ok(admin, "savepoint tentativa");
    auto r = run(admin, sql, params);
    ok(admin, r.ok ? "release savepoint tentativa" : "rollback to savepoint tentativa");
    ok(admin, "reset session authorization");
    return r;
}

}  // namespace talix::test
