// Each order's receipt count and freight sum that the server keeps for the order list: equal to a
// recount after any write, also when two desks save receipts of one order at once; read by the
// application's users and written by nobody but the triggers.
#include "DbTest.h"

namespace {

// Orders whose summary differs from a recount of their receipts, as "order: kept / counted".
std::string differences(PGconn* c) {
    return value(c,
                 "select coalesce(string_agg(o || ': ' || kept || ' / ' || counted, '; ' order by o), '') from ("
                 " select coalesce(s.id_ordem_compra_gado, r.id_ordem_compra_gado) o,"
                 "        s.entregas || ' ' || s.com_valor || ' ' || s.valor_frete::numeric(15, 2) kept,"
                 "        r.entregas || ' ' || r.com_valor || ' ' || r.valor_frete::numeric(15, 2) counted"
                 "   from talix_pec.resumo_recebimento_ordem s"
                 "   full join (select id_ordem_compra_gado, count(*) entregas, count(valor_frete) com_valor,"
                 "                     coalesce(sum(valor_frete), 0) valor_frete"
                 "                from talix_pec.recebimento_gado group by id_ordem_compra_gado) r"
                 "     using (id_ordem_compra_gado)"
                 "  where s is null or r is null or (s.entregas, s.com_valor, s.valor_frete)"
                 "        is distinct from (r.entregas, r.com_valor, r.valor_frete)"
                 "    and not (r is null and s.entregas = 0)) d");
}

}  // namespace

TEST(ReceiptSummary, EqualsARecountAfterInsertsUpdatesMovesAndDeletes) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto admin = db.connect();
    ASSERT_EQ(differences(admin.get()), "") << "the installation summed the demo's receipts";
    const char* const writes[] = {
        "update talix_pec.recebimento_gado set valor_frete = valor_frete + 10.55 where id_ordem_compra_gado = 1001",
        "update talix_pec.recebimento_gado set valor_frete = null where id_recebimento_gado = 7001",
        "update talix_pec.recebimento_gado set id_ordem_compra_gado = 1002 where id_recebimento_gado = 7003",
        "insert into talix_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_entidade_proprietario,"
        " valor_frete) select 7999, 1001, id_entidade_proprietario, 45.10 from talix_pec.recebimento_gado"
        " where id_recebimento_gado = 7002",
        "insert into talix_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_entidade_proprietario)"
        " select 7998, 1001, id_entidade_proprietario from talix_pec.recebimento_gado where id_recebimento_gado = 7002",
        "update talix_pec.recebimento_gado set observacao2 = 'sem efeito no resumo' where id_recebimento_gado = 7002",
        "delete from talix_pec.recebimento_gado where id_recebimento_gado in (7999, 7998)",
    };
    for (const char* write : writes) {
        SCOPED_TRACE(write);
        auto r = run(admin.get(), write);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(differences(admin.get()), "");
    }
}

// Two desks save receipts of one order in overlapping transactions: the second waits for the
// first's summary row and adds its own difference to the first's.
TEST(ReceiptSummary, TwoDesksSavingReceiptsOfOneOrderAtOnceKeepItExact) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto primeira = db.connect("CARLOS", "carlos");
    auto segunda = db.connect("ANA", "ana");
    ok(primeira.get(), "begin");
    ok(primeira.get(), "update talix_pec.recebimento_gado set valor_frete = 1000 where id_recebimento_gado = 7004");
    ok(segunda.get(), "begin");
    ASSERT_EQ(PQsendQuery(segunda.get(),
                          "update talix_pec.recebimento_gado set valor_frete = 2000 where id_recebimento_gado = 7005"),
              1);
    ok(primeira.get(), "commit");
    while (PGresult* r = PQgetResult(segunda.get())) {
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
        PQclear(r);
    }
    ok(segunda.get(), "commit");
    auto admin = db.connect();
    EXPECT_EQ(differences(admin.get()), "");
    EXPECT_EQ(value(admin.get(),
                    "select s.valor_frete = 1000 + 2000 + (select coalesce(sum(valor_frete), 0)"
                    " from talix_pec.recebimento_gado where id_ordem_compra_gado = 1002"
                    " and id_recebimento_gado not in (7004, 7005))"
                    " from talix_pec.resumo_recebimento_ordem s where s.id_ordem_compra_gado = 1002"),
              "t")
        << "both desks' values are in the order's sum";
}

TEST(ReceiptSummary, AnApplicationUserReadsItAndWritesNothing) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto admin = db.connect();
    ok(admin.get(), "begin");
    EXPECT_TRUE(asUser(admin.get(), "CARLOS", "select entregas from talix_pec.resumo_recebimento_ordem").ok);
    for (const char* write : {"update talix_pec.resumo_recebimento_ordem set valor_frete = 0",
                              "delete from talix_pec.resumo_recebimento_ordem",
                              "insert into talix_pec.resumo_recebimento_ordem values (1, 1, 1, 1)",
                              "select talix_pec.recalcula_resumo_recebimento()",
                              "select talix_pec.soma_resumo_recebimento(1001, 100, 1)"}) {
        SCOPED_TRACE(write);
        const auto r = asUser(admin.get(), "CARLOS", write);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.sqlstate, "42501") << r.error;
    }
    ok(admin.get(), "rollback");
}
