// The server prices what a clerk saves: a freight figure other than the tables' is refused from
// any client, an accepted row holds the pricing's figures and keeps its breakdown, which nobody
// else writes; the host's own roles and rows no pricing input touched are left as they are.
#include <string>

#include "DbTest.h"

namespace {

std::string mensagem(PGconn* c, const std::string& erro) {
    return value(c, "select pkg_erro.mensagem_erro($1)", {Param::text(erro)});
}

// What a write as ANA (a clerk of companies 1 and 2) gives: "ok" or the sentence shown.
std::string comoAna(const TestDatabase& db, const std::string& sql) {
    auto ana = db.connect("ANA", "ana");
    const auto r = run(ana.get(), sql);
    return r.ok ? "ok" : mensagem(ana.get(), r.error);
}

struct Escrita {
    const char* name;
    const char* sql;
    const char* expected;
};
void PrintTo(const Escrita& c, std::ostream* os) { *os << c.name; }

const Escrita kEscritas[] = {
    // the freight of a sector receipt is the table's: 1.500 + toll 35
    {"AnyFreightValue", "update talix_pec.recebimento_gado set valor_frete = 1000000 where id_recebimento_gado = 7005",
     "O frete do recebimento 7005 (1.000.000,00) difere do calculado pelas tabelas (1.535,00)."},
    {"APartOfItsOwn",
     "update talix_pec.recebimento_gado set valor_frete_asfalto = 999 where id_recebimento_gado = 7020",
     "O frete asfalto do recebimento 7020 (999,00) difere do calculado pelas tabelas (800,00)."},
    {"AnExitValueOfItsOwn", "update talix_pec.recebimento_gado set valor_saida = 1 where id_recebimento_gado = 7020",
     "O valor de saída do recebimento 7020 (1,00) difere do calculado pelas tabelas (120,00)."},
    {"ATollOverTheTables", "update talix_pec.recebimento_gado set valor_pedagio = 50 where id_recebimento_gado = 7005",
     "O pedágio do recebimento 7005 (50,00) difere do calculado pelas tabelas (35,00)."},
    {"AFreightForALinkedReceipt",
     "update talix_pec.recebimento_gado set valor_frete = 10 where id_recebimento_gado = 7007",
     "O frete do recebimento 7007 (10,00) difere do calculado pelas tabelas (0,00)."},
    // typed: the additional value with the freight it makes, within a cent; a combined value; a per-km toll
    {"AnAdditionalValueWithItsFreight",
     "update talix_pec.recebimento_gado set valor_adicional_frete = 10, valor_frete = 1545.004 "
     "where id_recebimento_gado = 7005",
     "ok"},
    {"AnAgreedValue", "update talix_pec.recebimento_gado set valor_frete = 3600 where id_recebimento_gado = 7006",
     "ok"},
    {"APartOfACombinedFreight",
     "update talix_pec.recebimento_gado set valor_frete_terra = 1 where id_recebimento_gado = 7006",
     "O frete terra do recebimento 7006 (1,00) difere do calculado pelas tabelas (665,50)."},
    {"APerKmToll",
     "update talix_pec.recebimento_gado set valor_pedagio = 12.5, valor_frete = 1882.5 where id_recebimento_gado = 7020",
     "ok"},
    // a freight left as stored takes the new sum
    {"AnAdditionalValueWithoutItsFreight",
     "update talix_pec.recebimento_gado set valor_adicional_frete = 10 where id_recebimento_gado = 7020", "ok"},
};

class ServerPricing : public ::testing::TestWithParam<Escrita> {};

TEST_P(ServerPricing, RefusesFiguresOtherThanTheTablesAndTakesTypedOnes) {
    const Escrita& c = GetParam();
    TestDatabase db(TestDatabase::Template::Demo);
    // the combined carrier's receipts get the freight document an outside carrier needs
    db.exec(
        "update talix_pec.recebimento_gado set ctrc = 'CT-7', serie = '1' where id_recebimento_gado in (7006, 7007)");
    EXPECT_EQ(comoAna(db, c.sql), c.expected);
}
INSTANTIATE_TEST_SUITE_P(Demo, ServerPricing, ::testing::ValuesIn(kEscritas),
                         [](const auto& info) { return std::string(info.param.name); });

// An accepted write holds the pricing's figures and keeps its working, newest first, beside the
// breakdowns the desks kept before; nobody else writes one.
TEST(ServerPricingKept, TheRowHoldsThePricingsFiguresAndItsBreakdownIsKept) {
    TestDatabase db(TestDatabase::Template::Demo);
    // kept by a desk before this change, when desks wrote them
    db.exec(
        "alter table talix_pec.memoria_calculo_frete disable trigger tg_memoria_calculo_frete_gravacao; "
        "insert into talix_pec.memoria_calculo_frete (id_recebimento_gado, memoria, usuario) "
        "values (7020, '{\"linhas\": []}', 'ANA'); "
        "alter table talix_pec.memoria_calculo_frete enable trigger tg_memoria_calculo_frete_gravacao");
    auto ana = db.connect("ANA", "ana");
    // a stale asphalt part left as stored takes the figure; the freight sent is the one priced
    db.exec("update talix_pec.recebimento_gado set valor_frete_asfalto = 1 where id_recebimento_gado = 7020");
    ok(ana.get(),
       "update talix_pec.recebimento_gado set valor_adicional_frete = 10.004, valor_frete = 1880.001 "
       "where id_recebimento_gado = 7020");
    EXPECT_EQ(db.scalar("select concat_ws(' ', valor_frete_asfalto, valor_adicional_frete, valor_frete) "
                        "from talix_pec.recebimento_gado where id_recebimento_gado = 7020"),
              "800.00 10.00 1880.00");
    EXPECT_EQ(db.scalar("select concat_ws(' ', m.usuario, m.memoria #>> '{memoria,total}') "
                        "from talix_pec.memoria_calculo_frete m where m.id_recebimento_gado = 7020 "
                        "order by m.calculada_servidor desc, m.data_gravacao desc limit 1"),
              "ANA 1880.00")
        << "the newest kept breakdown is the server's, its total the stored freight";
    EXPECT_EQ(db.scalar("select string_agg(calculada_servidor::text, ' ' order by id_memoria_calculo_frete) "
                        "from talix_pec.memoria_calculo_frete"),
              "false true")
        << "the desk's breakdown is an earlier one";

    // only the server writes breakdowns, also for a closed order's receipt
    const auto r = run(ana.get(),
                       "insert into talix_pec.memoria_calculo_frete (id_recebimento_gado, memoria) "
                       "values (7017, '{\"linhas\": []}')");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(mensagem(ana.get(), r.error), "Usuário sem permissão para esta operação.");

    // a write that changes no pricing input prices nothing and keeps no breakdown: old rows stay
    db.exec("update talix_pec.recebimento_gado set valor_frete_terra = 226.8049 where id_recebimento_gado = 7023");
    ok(ana.get(), "update talix_pec.recebimento_gado set observacao2 = 'Conferido' where id_recebimento_gado = 7023");
    EXPECT_EQ(db.scalar("select concat_ws(' ', valor_frete_terra, "
                        "(select count(*) from talix_pec.memoria_calculo_frete where id_recebimento_gado = 7023)) "
                        "from talix_pec.recebimento_gado where id_recebimento_gado = 7023"),
              "226.8049 0");
    // the host's own roles keep their maintenance
    db.exec("update talix_pec.recebimento_gado set valor_frete = 5 where id_recebimento_gado = 7005");
    EXPECT_EQ(db.scalar("select valor_frete from talix_pec.recebimento_gado where id_recebimento_gado = 7005"), "5");
}

// A price changed by another session while the clerk's figures were computed: the save is refused
// with both figures, and the same save priced again goes through.
TEST(ServerPricingKept, APriceChangedUnderAnOpenEditorRefusesTheSave) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto clerk = db.connect("ANA", "ana");
    auto other = db.connect();
    const std::string priced = value(clerk.get(), "select pkg_preco_frete.calcula(7005) ->> 'total'");
    EXPECT_EQ(priced, "1535.00");
    ok(clerk.get(), "begin");
    ok(other.get(),
       "update talix_pec.preco_frete_coleta_frota set valor = 1600 where id_preco_frete_coleta_setor = 201 "
       "and tipo_frota = 1");
    const auto r = run(clerk.get(),
                       "update talix_pec.recebimento_gado set valor_adicional_frete = 10, valor_frete = 1545 "
                       "where id_recebimento_gado = 7005");
    ok(clerk.get(), "rollback");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(mensagem(clerk.get(), r.error),
              "O frete do recebimento 7005 (1.545,00) difere do calculado pelas tabelas (1.645,00).");
    ok(clerk.get(),
       "update talix_pec.recebimento_gado set valor_adicional_frete = 10, valor_frete = 1645 "
       "where id_recebimento_gado = 7005");
    EXPECT_EQ(db.scalar("select (select valor_frete from talix_pec.recebimento_gado where id_recebimento_gado = 7005) "
                        "|| ' ' || (select memoria #>> '{memoria,total}' from talix_pec.memoria_calculo_frete "
                        "where id_recebimento_gado = 7005)"),
              "1645 1645.00");
}

}  // namespace
