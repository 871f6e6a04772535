// The server's pricing of a receipt, case by case on the demo's tables: every expected figure was
// worked out by hand from the price rows (db/demo/20_freight_prices.sql), never by our code.
// A case may change the tables first; each runs in a transaction given back.
#include <string>
#include <vector>

#include "DbTest.h"

namespace {

// What a case prices: a stored receipt, or one with the inputs a desk holds in editing.
struct PricingCase {
    const char* name;
    const char* setup;  // statements run first, or nullptr
    const char* call;   // the function call, priced as it stands
    // mode, asphalt part, dirt part, exit value, sector value, toll, total: the cents as stored
    const char* expected;
};
void PrintTo(const PricingCase& c, std::ostream* os) { *os << c.name; }

// calcula(receipt, carrier, fleet, principal, km asphalt, km dirt, head, toll, additional, discount, freight)
const PricingCase kCases[] = {
    // 80 + 20 = 100 km, where bands 0-100 I and 100-300 U meet: the lower band, fixed values per part
    {"BandEdgeBelongsToTheLowerBand", nullptr, "calcula(7020)", "PorKm 800.00 950.00 120.00 - 0.00 1870.00"},
    // 120 + 15 = 135 km, band U, truck: 120 x 4,50 = 540; 15 x 6,20 = 93; exit 180
    {"PerKm", nullptr, "calcula(7001)", "PorKm 540.00 93.00 180.00 - 0.00 813.00"},
    // 90 km on asphalt alone lie in band I: 800 and its exit 120
    {"AsphaltAloneInTheFirstBand", nullptr, "calcula(7001, 1, 1, null, 90, 0, 18, 0, 0, 0, 0)",
     "PorKm 800.00 0.00 120.00 - 0.00 920.00"},
    // 20 dirt km make 110: band U prices both roads and the exit (90 x 4,50 + 20 x 6,20 + 180)
    {"DirtKmMoveTheTotalIntoTheNextBand", nullptr, "calcula(7001, 1, 1, null, 90, 20, 18, 0, 0, 0, 0)",
     "PorKm 405.00 124.00 180.00 - 0.00 709.00"},
    // 330 + 42 = 372 km, band C, 20 head negotiated for 18 transported, not weighed:
    // 330 x 4,20 x 20 / 18 = 1540; 42 x 5,90 x 20 / 18 = 275,333...; exit 200
    {"PerKmByHeadFactor", nullptr, "calcula(7025)", "PorKm 1540.00 275.33 200.00 - 0.00 2015.33"},
    // 650 km, band X: a type the system does not know prices 0; the band's exit stays
    {"UnknownValueType", nullptr, "calcula(7021)", "PorKm 0.00 0.00 300.00 - 0.00 300.00"},
    // 240 km band U, trailer, weighed 20 and penned 18: 210 x 6,10 = 1281 -> 1152,90; 30 x 8,40 = 252 -> 226,80
    {"PenScaling", nullptr, "calcula(7023)", "PorKm 1152.90 226.80 220.00 - 0.00 1599.70"},
    // weighed 20, none penned yet: both parts 0 until the cattle are penned
    {"WeighedButNotPenned", nullptr, "calcula(7024)", "PorKm 0.00 0.00 220.00 - 0.00 220.00"},
    // 372 km band C, trailer, 30 head for 30, weighed 30 and penned 28:
    // 330 x 5,80 = 1914 -> x 28/30 = 1786,40; 42 x 8,00 = 336 -> 313,60; exit 250
    {"HeadFactorAndPenScaling", nullptr, "calcula(7009)", "PorKm 1786.40 313.60 250.00 - 0.00 2350.00"},
    // the typed toll, additional value and discount of a per-km receipt: 813 + 12,50 + 100 - 50
    {"PerKmTypedValues", nullptr, "calcula(7001, 1, 1, null, 120, 15, 18, 12.5, 100, 50, 0)",
     "PorKm 540.00 93.00 180.00 - 12.50 875.50"},
    // the double-deck trailer has no price in band 0-100: nothing priced, no exit
    {"FleetTypeWithoutPrice", nullptr, "calcula(7022)", "PorKm 0.00 0.00 0.00 - 0.00 0.00"},
    // the carrier's table is inactive
    {"InactiveTable", nullptr, "calcula(7001, 13, 1, null, 120, 15, 18, 0, 0, 0, 0)",
     "PorKm 0.00 0.00 0.00 - 0.00 0.00"},
    // Campo Grande lies in sectors 1 (1.500 + toll 35) and 3 (1.600 + 40): the lowest prices
    {"CityInTwoSectors", nullptr, "calcula(7005)", "Setor - - - 1500.00 35.00 1535.00"},
    // a toll typed over the table's is the table's
    {"TheTablesTollOverATypedOne", nullptr, "calcula(7005, 2, 1, null, 0, 0, 0, 50, 0, 0, 0)",
     "Setor - - - 1500.00 35.00 1535.00"},
    // Dourados, trailer: 2.600 + 48,50
    {"SectorWithToll", nullptr, "calcula(7004)", "Setor - - - 2600.00 48.50 2648.50"},
    // Serrano table without toll: 1.750 and the toll typed (30)
    {"SectorWithoutTollTakesTheTypedOne", nullptr, "calcula(7012)", "Setor - - - 1750.00 30.00 1780.00"},
    // sector kind without a collection table
    {"SectorWithoutCollectionTable", nullptr, "calcula(7016)", "Setor - - - 0.00 0.00 0.00"},
    // combined, fleet 3 in band U (200,5 km): 140 x 8 = 1120; 60,5 x 11 = 665,50; no exit; the agreed 3.500
    {"CombinedTakesTheAgreedValue", nullptr, "calcula(7006)", "Combinado 1120.00 665.50 0.00 - 0.00 3500.00"},
    // a combined calculation that also names a collection table kind stays combined
    {"CombinedBeforeTheSectorKind",
     "update talix_ven.calculo_frete set tipo_tabela_preco_gado = 1, id_preco_frete_coleta = 20 "
     "where id_calculo_frete = 3",
     "calcula(7006)", "Combinado 1120.00 665.50 0.00 - 0.00 3500.00"},
    // combined without per-km rows: the agreed 1.100, parts 0
    {"CombinedWithoutTable", nullptr, "calcula(7026)", "Combinado 0.00 0.00 0.00 - 0.00 1100.00"},
    // linked to its principal: parts and freight 0
    {"Linked", nullptr, "calcula(7007)", "Combinado 0.00 0.00 0.00 - 0.00 0.00"},
    {"LinkedSector", nullptr, "calcula(7005, 2, 1, 7004, 0, 0, 0, 0, 0, 0, 0)", "Setor - - - 0.00 0.00 0.00"},
    // no carrier: no part, no toll; the additional value less the discount
    {"NoCarrier", nullptr, "calcula(7002, null, null, null, 0, 0, 0, 20, 100, 30, 0)",
     "SemTransportadora - - - - 0.00 70.00"},
    // nulls count as 0
    {"NullsCountAsZero", nullptr, "calcula(7001, 1, 1, null, 120, null, null, null, null, null, null)",
     "PorKm 540.00 0.00 180.00 - 0.00 720.00"},
};

class PricingFunction : public ::testing::TestWithParam<PricingCase> {
protected:
    static void SetUpTestSuite() { db_ = new TestDatabase(TestDatabase::Template::Demo); }
    static void TearDownTestSuite() {
        delete db_;
        db_ = nullptr;
    }
    static TestDatabase* db_;
};
TestDatabase* PricingFunction::db_ = nullptr;

TEST_P(PricingFunction, PricesAsWorkedOutByHand) {
    const PricingCase& c = GetParam();
    auto conn = db_->connect();
    ok(conn.get(), "begin");
    if (c.setup) ok(conn.get(), c.setup);
    const std::string figures = value(conn.get(),
                                      "select concat_ws(' ', m->>'modo', coalesce(m->'asfalto'->>'valor', '-'), "
                                      "coalesce(m->'terra'->>'valor', '-'), coalesce(m->'saida'->>'valor', '-'), "
                                      "coalesce(m->'setor'->>'valor', '-'), m->>'pedagio', m->>'total') "
                                      "from pkg_preco_frete." +
                                          std::string(c.call) + " m");
    ok(conn.get(), "rollback");
    EXPECT_EQ(figures, c.expected);
}
INSTANTIATE_TEST_SUITE_P(Demo, PricingFunction, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The working names what priced each figure: the band, the factors and the sector; a clerk reads it.
TEST(PricingWorking, NamesTheBandTheFactorsAndTheSector) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto ana = db.connect("ANA", "ana");
    EXPECT_EQ(value(ana.get(),
                    "select concat_ws(' ', m->'asfalto'->'faixa'->>'km_inicial', m->'asfalto'->'faixa'->>'km_final', "
                    "m->'asfalto'->'faixa'->>'tipo_valor', m->'asfalto'->>'fator_negociadas', "
                    "m->'asfalto'->>'escala_curral', m->'asfalto'->>'cabecas_pesadas', "
                    "m->'asfalto'->>'cabecas_curral', m->'entradas'->>'nome_tabela_km') "
                    "from pkg_preco_frete.calcula(7009) m"),
              "300 600 C true true 30 28 Tabela por km - Rodoboi 2024");
    EXPECT_EQ(value(ana.get(),
                    "select concat_ws(' ', m->'setor'->>'setor', m->'setor'->>'nome_cidade', "
                    "m->'outros_setores'->0->>'id', m->>'pedagio_da_tabela', m->'setor'->>'pedagio_digitado') "
                    "from pkg_preco_frete.calcula(7005) m"),
              "1 Campo Grande 3 true false");
    EXPECT_EQ(value(ana.get(),
                    "select concat_ws(' ', m->'asfalto'->>'motivo', m->'asfalto'->'faixa'->>'km_inicial', "
                    "m->'saida'->>'motivo') from pkg_preco_frete.calcula(7022) m"),
              "SemPrecoFrota 0 SemPrecoFrota");
    EXPECT_EQ(value(ana.get(), "select m->'asfalto'->>'motivo' from pkg_preco_frete.calcula(7024) m"),
              "NenhumaCabecaNoCurral");
    EXPECT_EQ(value(ana.get(), "select m->>'motivo_total' from pkg_preco_frete.calcula(7006) m"), "Combinado");
}

}  // namespace
