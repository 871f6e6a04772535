/*
 * Clones a PostgreSQL template into a uniquely named database, opens connections to it and drops
 * it on destruction. Creating and dropping go through the "postgres" database, because a session
 * cannot drop the database it is connected to. exec and scalar each open a connection of their
 * own, so temporary tables and session settings do not last from one call to the next.
 */
#include "support/TestDatabase.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

namespace talix::test {
namespace {

std::string env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// Quotes a value for a libpq connection string, where backslash is the escape: it's becomes
// 'it\'s'.
std::string quoteValue(const std::string& v) {
    std::string out = "'";
    for (char c : v) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

// The handle owns the connection before its status is checked, so a failed one is also freed when
// this throws.
PgConn open(const std::string& conninfo) {
    PgConn c(PQconnectdb(conninfo.c_str()));
    if (PQstatus(c.get()) != CONNECTION_OK)
        throw std::runtime_error("cannot connect (" + conninfo + "): " + PQerrorMessage(c.get()));
    PQsetNoticeProcessor(
        c.get(), [](void*, const char*) {}, nullptr);
    return c;
}

// The error text is copied before PQclear frees the result it belongs to.
void run(PGconn* c, const std::string& sql) {
    PGresult* r = PQexec(c, sql.c_str());
    auto status = PQresultStatus(r);
    std::string error = PQresultErrorMessage(r);
    PQclear(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error("statement failed: " + error + "\n" + sql);
}

// Host, port and user are left to libpq's PG* environment variables and defaults.
std::string adminConninfo(const std::string& db) { return "dbname=" + quoteValue(db); }

}  // namespace

TestDatabase::TestDatabase(Template from) {
    static std::atomic<int> counter{0};
    // Process id and counter give names such as t_4242_0, then t_4242_1, which need no quoting in
    // SQL.
    name_ = "t_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    const std::string tmpl = from == Template::Demo ? env("TALIX_TEST_DEMO_TEMPLATE", "talix_demo")
                                                    : env("TALIX_TEST_TEMPLATE", "talix_template");
    auto admin = open(adminConninfo("postgres"));
    run(admin.get(), "drop database if exists " + name_ + " with (force)");
    // PostgreSQL refuses to clone a template while other sessions are connected to it.
    run(admin.get(), "create database " + name_ + " template " + tmpl);
}

TestDatabase::~TestDatabase() {
    try {
        auto admin = open(adminConninfo("postgres"));
        run(admin.get(), "drop database if exists " + name_ + " with (force)");
    } catch (...) {
        // the cluster is thrown away with the test run; a leftover database harms nothing
    }
}

std::string TestDatabase::conninfo() const { return adminConninfo(name_); }

std::string TestDatabase::conninfo(const std::string& user, const std::string& password) const {
    return adminConninfo(name_) + " user=" + quoteValue(user) + " password=" + quoteValue(password);
}

PgConn TestDatabase::connect() const { return open(conninfo()); }

PgConn TestDatabase::connect(const std::string& user, const std::string& password) const {
    return open(conninfo(user, password));
}

void TestDatabase::exec(const std::string& sql) const { run(connect().get(), sql); }

std::string TestDatabase::scalar(const std::string& sql) const {
    auto c = connect();
    PGresult* r = PQexec(c.get(), sql.c_str());
    std::string error = PQresultErrorMessage(r);
    bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    std::string value = ok && PQntuples(r) > 0 && !PQgetisnull(r, 0, 0) ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    if (!ok) throw std::runtime_error("query failed: " + error + "\n" + sql);
    return value;
}

}  // namespace talix::test
