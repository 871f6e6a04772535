// What the database test files share: GoogleTest, a fresh database each, statements as text.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "Sql.h"
#include "support/TestDatabase.h"

using talix::test::asUser;
using talix::test::ok;
using talix::test::Param;
using talix::test::run;
using talix::test::TestDatabase;
using talix::test::value;

// A demo login's own connection.
struct Desk {
    talix::test::PgConn conn;
    Desk(const TestDatabase& db, const std::string& user) : conn(db.connect(user, lower(user))) {}
    static std::string lower(std::string s) {
        for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    }
    // The sentence the desk would show for the statement's refusal; "" when it was let through.
    // Within a transaction the statement fails alone, as the desk's savepoint-less client would
    // see it before rolling back.
    std::string refusal(const std::string& sql) const {
        const bool inTransaction = PQtransactionStatus(conn.get()) == PQTRANS_INTRANS;
        if (inTransaction) ok(conn.get(), "savepoint tentativa");
        auto r = run(conn.get(), sql);
        if (inTransaction) ok(conn.get(), r.ok ? "release savepoint tentativa" : "rollback to savepoint tentativa");
        if (r.ok) return "";
        return value(conn.get(), "select pkg_erro.mensagem_erro($1)", {Param::text(r.error)});
    }
    void does(const std::string& sql) const { ok(conn.get(), sql); }
};
