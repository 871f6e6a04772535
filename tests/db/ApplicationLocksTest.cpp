// What an application login could hold against every other desk: a shared table locked whole,
// advisory locks without end, a transaction left open. Tried from the logins' own connections.
#include "DbTest.h"

namespace {

const char* const kSemPrivilegio = "Usuário sem permissão para esta operação.";

// The sentence shown for the statement's refusal ("" when let through); a transaction it opened ends.
std::string refusal(PGconn* c, const std::string& sql) {
    auto r = run(c, sql);
    if (PQtransactionStatus(c) != PQTRANS_IDLE) ok(c, "rollback");
    if (r.ok) return "";
    return value(c, "select pkg_erro.mensagem_erro($1)", {Param::text(r.error)});
}

}  // namespace

TEST(ApplicationLocks, NoLoginLocksASharedTableAboveRowExclusive) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto lucia = db.connect("LUCIA", "lucia");
    for (const char* table : {"talix.talix_session", "talix_fis.inconsistencia_contabilizacao",
                              "talix_pec.recebimento_gado", "talix_pec.ordem_compra_gado"}) {
        ok(lucia.get(), "begin");
        EXPECT_EQ(refusal(lucia.get(), std::string("lock table ") + table + " in access exclusive mode"),
                  kSemPrivilegio)
            << table;
    }
    // any lock mode is allowed by a table's UPDATE, DELETE or TRUNCATE: no application role holds one
    EXPECT_EQ(db.scalar(R"(
        select string_agg(r.rolname || ' ' || n.nspname || '.' || c.relname || ' ' || p, ', ')
          from pg_class c
          join pg_namespace n on n.oid = c.relnamespace
          cross join (select rolname from pg_roles
                       where pg_has_role(oid, 'talix_user', 'MEMBER') and not rolsuper) r
          cross join unnest(array['UPDATE', 'DELETE', 'TRUNCATE']) p
         where c.relkind in ('r', 'p', 'v', 'm')
           and n.nspname not in ('pg_catalog', 'information_schema', 'sqitch')
           and has_table_privilege(r.rolname, c.oid, p))"),
              "");
}

TEST(ApplicationLocks, NoLoginTakesAdvisoryLocks) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto lucia = db.connect("LUCIA", "lucia");
    for (const char* sql :
         {"select count(pg_advisory_lock(1, g)) from generate_series(1, 10) g", "select pg_advisory_lock_shared(7)",
          "select pg_try_advisory_lock(1, 2)", "select pg_advisory_xact_lock(7)"}) {
        EXPECT_EQ(refusal(lucia.get(), sql), kSemPrivilegio) << sql;
    }
    EXPECT_EQ(db.scalar("select count(*) from pg_locks where locktype = 'advisory'"), "0");
}

TEST(ApplicationLocks, AnIdleTransactionOfALoginEndsByItself) {
    TestDatabase db(TestDatabase::Template::Demo);
    for (auto [user, password] : {std::pair{"ANA", "ana"}, std::pair{"LUCIA", "lucia"}}) {
        auto desk = db.connect(user, password);
        EXPECT_EQ(value(desk.get(), "show idle_in_transaction_session_timeout"), "15min") << user;
    }
}
