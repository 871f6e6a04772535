// Each order's row that the server keeps for the order list (its receipt count and freight sum, and
// the order's own columns the list filters on): equal to a recount and to the order after any write,
// also when two desks write at once; read by the application's users and written by nobody but the
// triggers.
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

// Orders whose row differs from the order itself, as "order: kept / the order's".
std::string staleOrders(PGconn* c) {
    return value(c,
                 "select coalesce(string_agg(s.id_ordem_compra_gado || ': ' || row(s.codigo_empresa, s.tipo_frete,"
                 "       s.data_abate, s.data_fechamento_frete, s.id_entidade_proprietario, s.id_entidade_acessor)"
                 "       || ' / ' || coalesce(row(oc.codigo_empresa, oc.tipo_frete, oc.data_abate,"
                 "       oc.data_fechamento_frete, oc.id_entidade_proprietario, oc.id_entidade_acessor)::text, 'none'),"
                 "       '; ' order by s.id_ordem_compra_gado), '')"
                 "  from talix_pec.resumo_recebimento_ordem s"
                 "  left join talix_pec.ordem_compra_gado oc using (id_ordem_compra_gado)"
                 " where row(s.codigo_empresa, s.tipo_frete, s.data_abate, s.data_fechamento_frete,"
                 "           s.id_entidade_proprietario, s.id_entidade_acessor)"
                 "       is distinct from row(oc.codigo_empresa, oc.tipo_frete, oc.data_abate,"
                 "           oc.data_fechamento_frete, oc.id_entidade_proprietario, oc.id_entidade_acessor)");
}

// Two transactions whose writes overlap: the second is sent while the first is open, and finishes
// once the first commits.
void overlapping(PGconn* primeira, const char* escritaPrimeira, PGconn* segunda, const char* escritaSegunda) {
    ok(primeira, "begin");
    ok(primeira, escritaPrimeira);
    ok(segunda, "begin");
    ASSERT_EQ(PQsendQuery(segunda, escritaSegunda), 1);
    ok(primeira, "commit");
    while (PGresult* r = PQgetResult(segunda)) {
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
        PQclear(r);
    }
    ok(segunda, "commit");
}

}  // namespace

TEST(ReceiptSummary, EqualsARecountAfterInsertsUpdatesMovesAndDeletes) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto admin = db.connect();
    ASSERT_EQ(differences(admin.get()), "") << "the installation summed the demo's receipts";
    ASSERT_EQ(staleOrders(admin.get()), "") << "the installation copied the orders' columns";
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
        // the order's own columns, and an order's first receipt and its deletion
        "update talix_pec.ordem_compra_gado set data_abate = data_abate - interval '1 day', id_entidade_acessor = null"
        " where id_ordem_compra_gado = 1001",
        "update talix_pec.ordem_compra_gado set tipo_frete = 'F', codigo_empresa = 2, id_entidade_proprietario = 103"
        " where id_ordem_compra_gado = 1002",
        "update talix_pec.ordem_compra_gado set data_compra = data_compra - interval '1 day' where id_ordem_compra_gado = 1003",
        "insert into talix_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_entidade_proprietario,"
        " valor_frete) values (7997, 1008, 101, 12.5)",
        "update talix_pec.ordem_compra_gado set data_abate = data_abate + interval '1 day' where id_ordem_compra_gado = 1008",
        "delete from talix_pec.recebimento_gado where id_recebimento_gado = 7997",
        "delete from talix_pec.ordem_compra_gado where id_ordem_compra_gado = 1008",
    };
    for (const char* write : writes) {
        SCOPED_TRACE(write);
        auto r = run(admin.get(), write);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(differences(admin.get()), "");
        EXPECT_EQ(staleOrders(admin.get()), "");
    }
}

// An order changed while its first receipt is saved, in either order: whichever commits second
// waits for the other's row, so the list's row ends with the order as it is.
TEST(ReceiptSummary, AnOrderChangedWhileItsFirstReceiptIsSavedEndsAsTheOrderIs) {
    const char* const primeiroRecebimento =
        "insert into talix_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_entidade_proprietario,"
        " valor_frete) values (7997, 1008, 101, 12.5)";
    const char* const mudaAbate =
        "update talix_pec.ordem_compra_gado set data_abate = data_abate - interval '2 days' where id_ordem_compra_gado = 1008";
    for (const bool ordemPrimeiro : {false, true}) {
        SCOPED_TRACE(ordemPrimeiro ? "the order changed first" : "the receipt saved first");
        TestDatabase db(TestDatabase::Template::Demo);
        auto primeira = db.connect();
        auto segunda = db.connect();
        overlapping(primeira.get(), ordemPrimeiro ? mudaAbate : primeiroRecebimento, segunda.get(),
                    ordemPrimeiro ? primeiroRecebimento : mudaAbate);
        auto admin = db.connect();
        EXPECT_EQ(differences(admin.get()), "");
        EXPECT_EQ(staleOrders(admin.get()), "");
        EXPECT_EQ(value(admin.get(),
                        "select entregas from talix_pec.resumo_recebimento_ordem"
                        " where id_ordem_compra_gado = 1008"),
                  "1");
    }
}

// Two desks save receipts of one order in overlapping transactions: the second waits for the
// first's summary row and adds its own difference to the first's.
TEST(ReceiptSummary, TwoDesksSavingReceiptsOfOneOrderAtOnceKeepItExact) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto primeira = db.connect("CARLOS", "carlos");
    auto segunda = db.connect("ANA", "ana");
    overlapping(primeira.get(),
                "update talix_pec.recebimento_gado set valor_adicional_frete = 10, valor_frete = 2658.50 "
                "where id_recebimento_gado = 7004",
                segunda.get(),
                "update talix_pec.recebimento_gado set valor_adicional_frete = 20, valor_frete = 1555 "
                "where id_recebimento_gado = 7005");
    auto admin = db.connect();
    EXPECT_EQ(differences(admin.get()), "");
    EXPECT_EQ(value(admin.get(),
                    "select s.valor_frete = 2658.50 + 1555 + (select coalesce(sum(valor_frete), 0)"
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
    for (const char* write :
         {"update talix_pec.resumo_recebimento_ordem set valor_frete = 0",
          "delete from talix_pec.resumo_recebimento_ordem",
          "insert into talix_pec.resumo_recebimento_ordem values (1, 1, 1, 1)", "select talix_pec.lista_ordem_compra()",
          "select talix_pec.recalcula_resumo_recebimento()",
          "select talix_pec.soma_resumo_recebimento(1001, 100, 1)"}) {
        SCOPED_TRACE(write);
        const auto r = asUser(admin.get(), "CARLOS", write);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.sqlstate, "42501") << r.error;
    }
    ok(admin.get(), "rollback");
}
