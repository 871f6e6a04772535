// Closing and reopening an order's freight, and the inconsistencies of a failed on-line accounting.
#include "DbTest.h"

namespace {

// The client's closing block: the call, then a commit of the transaction it opened.
talix::test::SqlResult closeFreight(PGconn* c, const char* procedure, double order) {
    // The connection must have no transaction open. After an error PostgreSQL accepts nothing but
    // a rollback, so the outcome of the call decides how the block ends, and the connection is
    // ready for the next call either way. The procedure name is concatenated because a name cannot
    // be bound; the order is a double so that a fraction can be sent.
    ok(c, "begin");
    auto r = run(c, std::string("CALL pkg_ordem_compra_gado.") + procedure + "($1)", {Param::number(order)});
    ok(c, r.ok ? "commit" : "rollback");
    return r;
}

// Turns a null date into "open", so that tests can compare plain text.
std::string closingDate(const TestDatabase& db, int order) {
    return db.scalar(
        "select coalesce(data_fechamento_frete::text, 'open') from talix_pec.ordem_compra_gado "
        "where id_ordem_compra_gado = " +
        std::to_string(order));
}

}  // namespace

TEST(FreightClosing, ClosesAndReopensAnOrder) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto c = db.connect("CARLOS", "carlos");
    auto closed = closeFreight(c.get(), "fechar_frete", 1003);
    ASSERT_TRUE(closed.ok) << closed.error;
    EXPECT_NE(closingDate(db, 1003), "open");
    // The server compares the date with its own current_date, so the clock of the machine running
    // the test plays no part.
    EXPECT_EQ(db.scalar("select (data_fechamento_frete::date = current_date)::text from talix_pec.ordem_compra_gado "
                        "where id_ordem_compra_gado = 1003"),
              "true");
    // The approval is given before the reopening and names the session that will reopen. Here
    // Carlos approves for his own session.
    ok(c.get(), "CALL pkg_ordem_compra_gado.autoriza_desfazer_frete($1, talix.sessao_atual())", {Param::number(1003)});
    auto reopened = closeFreight(c.get(), "desfaz_fechar_frete", 1003);
    ASSERT_TRUE(reopened.ok) << reopened.error;
    EXPECT_EQ(closingDate(db, 1003), "open");
}

TEST(FreightClosing, RefusesUnknownOrdersAndOrdersAlreadyInTheTargetState) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto c = db.connect("CARLOS", "carlos");
    // The message is the bare sentence: the raw error has to contain it, and mensagem_erro has to
    // return exactly it.
    struct Case {
        const char* procedure;
        double order;
        const char* message;
    };
    // 1001.5 must not be rounded to a neighbouring order, since both 1001 and 1002 exist. The
    // other rows cover an unknown order and an order already in the wanted state, once for each
    // procedure.
    const Case cases[] = {
        {"fechar_frete", 99999, "Ordem de compra 99999 não encontrada."},
        {"desfaz_fechar_frete", 99999, "Ordem de compra 99999 não encontrada."},
        {"fechar_frete", 1004, "O frete da ordem de compra 1004 já está fechado."},
        {"desfaz_fechar_frete", 1001, "O frete da ordem de compra 1001 não está fechado."},
        {"fechar_frete", 1001.5, "Ordem de compra 1001.5 não encontrada."},
    };
    for (const auto& k : cases) {
        auto r = closeFreight(c.get(), k.procedure, k.order);
        EXPECT_FALSE(r.ok) << k.procedure << " " << k.order;
        EXPECT_NE(r.error.find(k.message), std::string::npos) << r.error;
        EXPECT_EQ(value(c.get(), "select pkg_erro.mensagem_erro($1)", {Param::text(r.error)}), k.message);
    }
    // The refused calls must leave both orders as they were: 1004 closed and 1001 open.
    EXPECT_NE(closingDate(db, 1004), "open");
    EXPECT_EQ(closingDate(db, 1001), "open");
}

TEST(OnlineAccounting, AFailedClosingIsRecordedAfterTheRollbackShownAndReset) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto desk = db.connect("ANA", "ana");

    // Order 1005 is carried by a carrier without payable account in company 1.
    auto r = closeFreight(desk.get(), "fechar_frete", 1005);
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.error.find("CTB_ONLINE"), std::string::npos) << r.error;
    EXPECT_EQ(closingDate(db, 1005), "open");

    // closeFreight has already rolled back, so a row written during the closing would be gone. The
    // failure is therefore recorded by a separate call on the same connection.
    ok(desk.get(), "CALL pkg_inconsistencia_contabil.grava_inconsistencia()");
    auto shown = run(desk.get(), R"(select i.*,
       substr(i.descricao_erro, 1, 250) descricao
  from talix_fis.inconsistencia_contabilizacao i
order by i.data,
         i.especie)");
    ASSERT_TRUE(shown.ok) << shown.error;
    ASSERT_EQ(shown.rows.size(), 1u);
    // The row leads back to the receipt and its document, not to order 1005.
    EXPECT_EQ(value(desk.get(),
                    "select codigo_empresa || ' ' || chave || ' ' || documento "
                    "from talix_fis.inconsistencia_contabilizacao"),
              "1 7009 CTe 4471/1");
    EXPECT_NE(value(desk.get(), "select descricao_erro from talix_fis.inconsistencia_contabilizacao")
                  .find("Transportes Cerrado Novo"),
              std::string::npos);

    // The same user logs in a second time, so the checks show that inconsistencies are kept apart
    // by session and not by user.
    auto otherDesk = db.connect("ANA", "ana");
    EXPECT_EQ(value(otherDesk.get(), "select count(*) from talix_fis.inconsistencia_contabilizacao"), "0")
        << "another desk sees the inconsistencies of this one";
    // This session had no failed closing, so recording must find nothing to write.
    ok(otherDesk.get(), "CALL pkg_inconsistencia_contabil.grava_inconsistencia()");
    EXPECT_EQ(value(otherDesk.get(), "select count(*) from talix_fis.inconsistencia_contabilizacao"), "0")
        << "another desk recorded the failure of this one";

    // the reset deletes the rows the viewer listed: the desk holds no DELETE of the table
    ok(desk.get(), "CALL pkg_inconsistencia_contabil.zera_inconsistencia()");
    EXPECT_EQ(value(desk.get(), "select count(*) from talix_fis.inconsistencia_contabilizacao"), "0");
    // Recording once more after the reset must add nothing, which shows that the failure is no
    // longer pending.
    ok(desk.get(), "CALL pkg_inconsistencia_contabil.grava_inconsistencia()");
    EXPECT_EQ(value(desk.get(), "select count(*) from talix_fis.inconsistencia_contabilizacao"), "0")
        << "a recorded failure is recorded again";
}

TEST(OnlineAccounting, RepeatedFailuresAreRecordedOnce) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto desk = db.connect("ANA", "ana");
    EXPECT_FALSE(closeFreight(desk.get(), "fechar_frete", 1005).ok);
    // The second failure happens before anything is recorded, so both are pending when the single
    // recording call comes, and one row is expected.
    EXPECT_FALSE(closeFreight(desk.get(), "fechar_frete", 1005).ok);
    ok(desk.get(), "CALL pkg_inconsistencia_contabil.grava_inconsistencia()");
    EXPECT_EQ(value(desk.get(), "select count(*) from talix_fis.inconsistencia_contabilizacao"), "1");
    // Session-level advisory locks outlive a rollback and would otherwise stay until the desk
    // disconnects. The query looks only at this connection's own backend.
    EXPECT_EQ(value(desk.get(), "select count(*) from pg_locks where locktype = 'advisory' and pid = pg_backend_pid()"),
              "0")
        << "the mark of the failed order stays with the session";
}

TEST(OnlineAccounting, ResetWithoutRecordingDropsThePendingFailure) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto desk = db.connect("ANA", "ana");
    EXPECT_FALSE(closeFreight(desk.get(), "fechar_frete", 1005).ok);
    // The reset comes before any recording, so it has to discard the pending failure itself and
    // not just stored rows; the recording after it then has nothing to write.
    ok(desk.get(), "CALL pkg_inconsistencia_contabil.zera_inconsistencia()");
    ok(desk.get(), "CALL pkg_inconsistencia_contabil.grava_inconsistencia()");
    EXPECT_EQ(value(desk.get(), "select count(*) from talix_fis.inconsistencia_contabilizacao"), "0");
}

TEST(OnlineAccounting, ClosesOnceTheCarrierHasAPayableAccount) {
    TestDatabase db(TestDatabase::Template::Demo);
    // Gives carrier 11 an account in company 1, the one thing whose absence makes this same
    // closing fail in the tests above.
    db.exec("insert into talix_fis.conta_transportadora values (1, 11, '2.1.1.03.0011')");
    auto desk = db.connect("ANA", "ana");
    auto r = closeFreight(desk.get(), "fechar_frete", 1005);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_NE(closingDate(db, 1005), "open");
}

TEST(OnlineAccounting, LeavesOutLinkedReceiptsAndReceiptsWithoutFreight) {
    TestDatabase db(TestDatabase::Template::Demo);
    // carrier 11 now carries a linked receipt of order 1003 and a receipt of order 1010 without freight value;
    // 1010's other carrier is active again
    db.exec("update talix_pec.recebimento_gado set sequencial_transportadora = 11 where id_recebimento_gado = 7007");
    db.exec("update talix_ven.entidade set ativa = 1 where id_entidade = 305");
    db.exec(
        "update talix_pec.recebimento_gado set sequencial_transportadora = 11, valor_frete = null "
        "where id_recebimento_gado = 7014");
    auto desk = db.connect("ANA", "ana");
    // No account is added for carrier 11 in this test. Had its linked receipt or its receipt
    // without freight been accounted, the closing would fail as that of order 1005 does, so
    // success shows that both were left out.
    EXPECT_TRUE(closeFreight(desk.get(), "fechar_frete", 1003).ok);
    EXPECT_TRUE(closeFreight(desk.get(), "fechar_frete", 1010).ok);
}
