// The freight history the server keeps whatever client writes: one row per changed column of a
// receipt's freight and per closing or reopening, with who, whose approval, when and from which
// session; nothing for a write that changes nothing; read by company, written by nobody.
#include <set>

#include "DbTest.h"

namespace {

// The history of an order as "receipt column: before -> after by user [approver]", oldest first.
std::vector<std::string> historyOf(PGconn* c, int order) {
    // In SQL one null makes the whole concatenation null, hence the coalesce around each part that
    // may be missing. The approver's brackets vanish in the same way when there is none, and "-"
    // stands for the missing receipt of a closing. Rows are read over the caller's connection, so
    // they are limited to what that user may see.
    auto r = run(c,
                 "select coalesce(id_recebimento_gado::text, '-') || ' ' || coluna || ': ' || "
                 "coalesce(valor_anterior, 'null') || ' -> ' || coalesce(valor_novo, 'null') || ' by ' || usuario || "
                 "coalesce(' [' || usuario_autorizador || ']', '') "
                 "from talix_pec.historico_frete where id_ordem_compra_gado = $1 order by id_historico_frete",
                 {Param::number(order)});
    EXPECT_TRUE(r.ok) << r.error;
    std::vector<std::string> out;
    for (const auto& row : r.rows) out.push_back(row[0].value_or("null"));
    return out;
}

// Rows written since the demo's story.
std::string count(const TestDatabase& db) {
    // The demo data's own history carries the session name demo; leaving it out lets a test count
    // from zero.
    return db.scalar("select count(*) from talix_pec.historico_frete where sessao <> 'demo'");
}

// Ends the block according to the outcome, since a failed statement leaves PostgreSQL accepting
// only a rollback. The result is that of the statement itself.
talix::test::SqlResult inTransaction(PGconn* c, const std::string& sql) {
    ok(c, "begin");
    auto r = run(c, sql);
    ok(c, r.ok ? "commit" : "rollback");
    return r;
}

TEST(FreightHistory, AMaintenanceUpdateRecordsEachChangedColumnWithItsValuesUserTimeAndSession) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto admin = db.connect();
    // Session and user are read on the connection that will write, because the history has to name
    // exactly these.
    const std::string session = value(admin.get(), "select talix.sessao_atual()");
    const std::string user = value(admin.get(), "select session_user");
    // Builds the expected old due date, 30 days from today, in the form the history uses: JSON's
    // ISO text with a T, with the quotes taken off by the #>> operator.
    const std::string due = value(admin.get(), "select to_jsonb((current_date + 30)::timestamp(0)) #>> '{}'");

    ok(admin.get(),
       "update talix_pec.recebimento_gado set valor_frete = 900, observacao2 = 'Conferido', "
       "data_vencimento_titulo = '2026-12-20', km_recebimento = 999 where id_recebimento_gado = 7001");

    // Four columns are written and three rows expected, in an order that is not the statement's.
    // The old freight reads 813.00 with the column's decimals, the new one 900 as it was written.
    EXPECT_EQ(historyOf(admin.get(), 1001),
              (std::vector<std::string>{"7001 data_vencimento_titulo: " + due + " -> 2026-12-20T00:00:00 by " + user,
                                        "7001 observacao2: null -> Conferido by " + user,
                                        "7001 valor_frete: 813.00 -> 900 by " + user}))
        << "the weighing's km is no saved freight column";
    // The distinct count of 1 means the three rows share one timestamp. Ten minutes of slack are
    // allowed between it and the server's clock.
    EXPECT_EQ(db.scalar("select count(distinct data_alteracao) || ' ' || bool_and(sessao = '" + session +
                        "') || ' ' || bool_and(codigo_empresa = 1) || ' ' || "
                        "bool_and(abs(extract(epoch from data_alteracao - clock_timestamp())) < 600) "
                        "from talix_pec.historico_frete where sessao <> 'demo'"),
              "1 true true true")
        << "one time for the columns of one write, the writer's session, the order's company, the server's clock";
}

TEST(FreightHistory, AWriteThatChangesNothingRecordsNothing) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto admin = db.connect();
    auto carlos = db.connect("CARLOS", "carlos");
    // the same values, a number written with other decimals, a column the history does not follow
    for (const char* same :
         {"update talix_pec.recebimento_gado set valor_frete = valor_frete, ctrc = ctrc "
          "where id_ordem_compra_gado = 1001",
          "update talix_pec.recebimento_gado set valor_frete = 813.0000 where id_recebimento_gado = 7001",
          "update talix_pec.recebimento_gado set km_recebimento = 999 where id_recebimento_gado = 7001",
          "update talix_pec.ordem_compra_gado set data_abate = data_abate, "
          "data_fechamento_frete = data_fechamento_frete"}) {
        ok(admin.get(), same);
        // Checked after each statement, so the first one that records something is named. 813.0000
        // equals the stored 813.00 as a number, though not as text, and must not count as a
        // change.
        EXPECT_EQ(count(db), "0") << same;
    }
    ok(carlos.get(), "update talix_pec.recebimento_gado set valor_frete = 813 where id_recebimento_gado = 7001");
    EXPECT_EQ(count(db), "0") << "a desk's save of what was read";
}

TEST(FreightHistory, ClosingAndAnApprovedReopeningNameTheClerkAndTheApprover) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto desk = db.connect("ANA", "ana");
    auto probe = db.connect("CARLOS", "carlos");

    auto closed = inTransaction(desk.get(), "CALL pkg_ordem_compra_gado.fechar_frete(1003)");
    ASSERT_TRUE(closed.ok) << closed.error;
    // Read back after the commit in the history's own text form. The value is expected twice: as
    // the new value of the closing and as the old value of the reopening.
    const std::string closing = db.scalar(
        "select to_jsonb(data_fechamento_frete) #>> '{}' from talix_pec.ordem_compra_gado "
        "where id_ordem_compra_gado = 1003");
    // Carlos approves from his own connection but for Ana's session, so the reopening she does
    // next can carry both names.
    auto approved = run(probe.get(), "CALL pkg_ordem_compra_gado.autoriza_desfazer_frete($1, $2)",
                        {Param::number(1003), Param::text(value(desk.get(), "select talix.sessao_atual()"))});
    ASSERT_TRUE(approved.ok) << approved.error;
    auto reopened = inTransaction(desk.get(), "CALL pkg_ordem_compra_gado.desfaz_fechar_frete(1003)");
    ASSERT_TRUE(reopened.ok) << reopened.error;
    // the administrator closes and reopens again: the used approval names nobody now
    auto admin = db.connect();
    ok(admin.get(),
       "update talix_pec.ordem_compra_gado set data_fechamento_frete = '2026-12-01 10:00' "
       "where id_ordem_compra_gado = 1003");
    ok(admin.get(),
       "update talix_pec.ordem_compra_gado set data_fechamento_frete = null where id_ordem_compra_gado = 1003");

    const std::string admin_user = value(admin.get(), "select session_user");
    // Only the second row has an approver in brackets. The last reopening has none, which shows
    // that the approval was used up by the first.
    EXPECT_EQ(historyOf(desk.get(), 1003),
              (std::vector<std::string>{"- data_fechamento_frete: null -> " + closing + " by ANA",
                                        "- data_fechamento_frete: " + closing + " -> null by ANA [CARLOS]",
                                        "- data_fechamento_frete: null -> 2026-12-01T10:00:00 by " + admin_user,
                                        "- data_fechamento_frete: 2026-12-01T10:00:00 -> null by " + admin_user}));
}

TEST(FreightHistory, ANegotiatedKmChangeRecordsTheKmTheJustificationAndTheServersAudit) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto carlos = db.connect("CARLOS", "carlos");
    ok(carlos.get(),
       "update talix_pec.recebimento_gado set km_negociado_terra = 20, "
       "justificativa_km_negociado = 'Desvio pela ponte nova' where id_recebimento_gado = 7001");
    const auto history = historyOf(carlos.get(), 1001);
    // Two columns are sent and six rows expected; the server adds the audit user and time and the
    // two prices. The size is asserted first because the checks below index into the list.
    ASSERT_EQ(history.size(), 6u);
    EXPECT_EQ(history[0], "7001 km_negociado_terra: 15 -> 20 by CARLOS");
    EXPECT_EQ(history[1], "7001 justificativa_km_negociado: null -> Desvio pela ponte nova by CARLOS");
    EXPECT_EQ(history[2], "7001 usuario_alteracao_km: null -> CARLOS by CARLOS") << "the audit the server set";
    // The time cannot be known in advance, so only the start of the entry is compared.
    EXPECT_EQ(history[3].rfind("7001 data_alteracao_km: null -> ", 0), 0u) << history[3];
    // the server prices the new km: 20 x 6,20 on dirt road, and the freight with it
    EXPECT_EQ(history[4], "7001 valor_frete_terra: 93.00 -> 124.00 by CARLOS");
    // The old dirt-road part was 15 x 6,20 = 93,00. It rises by 31,00 to 124,00, and the total by
    // the same amount, from 813,00 to 844,00.
    EXPECT_EQ(history[5], "7001 valor_frete: 813.00 -> 844.00 by CARLOS");
}

TEST(FreightHistory, ApplicationUsersReadTheirCompaniesHistoryAndChangeNone) {
    TestDatabase db(TestDatabase::Template::Demo);
    // one change in each company: 1 (order 1001), 2 (order 1009), 3 (order 1014)
    db.exec("update talix_pec.recebimento_gado set observacao2 = 'x' where id_recebimento_gado in (7001, 7012, 7019)");
    const std::string rows = count(db);
    // The comparisons below rest on exactly one new row for each of the three companies, so the
    // test stops here if there are more or fewer.
    ASSERT_EQ(rows, "3");

    struct Reader {
        const char* user;
        const char* password;
        std::set<std::string> orders;
    };
    for (const Reader& r : {Reader{"ANA", "ana", {"1001", "1009"}},
                            Reader{"CARLOS", "carlos", {"1001", "1009", "1014"}}, Reader{"LUCIA", "lucia", {"1001"}}}) {
        auto c = db.connect(r.user, r.password);
        // The query names no company, so the difference between the readers has to come from the
        // server's own filtering of rows.
        auto read = run(c.get(), "select id_ordem_compra_gado from talix_pec.historico_frete where sessao <> 'demo'");
        ASSERT_TRUE(read.ok) << read.error;
        std::set<std::string> orders;
        for (const auto& row : read.rows) orders.insert(*row[0]);
        EXPECT_EQ(orders, r.orders) << r.user;
    }

    // Carlos can read all three companies' rows. For a user who sees none, an update could succeed
    // on zero rows, so his refusals show that the permission itself is missing.
    auto carlos = db.connect("CARLOS", "carlos");
    for (const char* attack : {"update talix_pec.historico_frete set valor_novo = '1'",
                               "update talix_pec.historico_frete set usuario = 'ANA' where id_ordem_compra_gado = 1001",
                               "delete from talix_pec.historico_frete", "truncate talix_pec.historico_frete",
                               "insert into talix_pec.historico_frete (id_ordem_compra_gado, codigo_empresa, coluna) "
                               "values (1001, 1, 'valor_frete')"}) {
        auto r = run(carlos.get(), attack);
        EXPECT_FALSE(r.ok) << attack;
        EXPECT_EQ(value(carlos.get(), "select pkg_erro.mensagem_erro($1)", {Param::text(r.error)}),
                  "Usuário sem permissão para esta operação.")
            << attack;
    }
    EXPECT_EQ(count(db), rows);
    // The count alone would miss a changed value. Each of the three rows must still hold x and the
    // user who wrote it; the pieces are identical, so their order does not matter.
    EXPECT_EQ(db.scalar("select string_agg(valor_novo || usuario, ',') from talix_pec.historico_frete "
                        "where sessao <> 'demo'"),
              db.scalar("select string_agg('x' || session_user, ',') from generate_series(1, 3)"));

    // Not even the administrator rewrites it.
    auto admin = db.connect();
    for (const char* maintenance : {"update talix_pec.historico_frete set valor_novo = '1'",
                                    "delete from talix_pec.historico_frete", "truncate talix_pec.historico_frete"}) {
        auto r = run(admin.get(), maintenance);
        EXPECT_FALSE(r.ok) << maintenance;
        // The sentence differs from the one Carlos got: the administrator is stopped by a rule of
        // the table, not by a missing permission.
        EXPECT_EQ(value(admin.get(), "select pkg_erro.mensagem_erro($1)", {Param::text(r.error)}),
                  "O histórico do frete não pode ser alterado nem excluído.")
            << maintenance;
    }
    EXPECT_EQ(count(db), rows);
}

}  // namespace
