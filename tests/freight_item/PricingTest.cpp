// The pricing unit on a small set of price tables: per-km parts with their value types, bands
// and head scaling, the collection-sector value and toll, the exit value, the whole working of a
// receipt, the plans of its statements and the pricing cases of the demo story; then the editor's
// pricing operations, which show the unit's missing prices and switch the toll controls.
// The tables are only read: one database of each kind serves the whole program.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "freight_item/U_FechamentoFreteDetalheItem.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TUpdateSQL.h"
#include "platform/sys/Exceptions.h"
#include "platform/sys/SysUtils.h"
#include "platform/ui/DBControls.h"
#include "platform_ui/ScriptedUi.h"
#include "pricing/PrecoFrete.h"
#include "receipt/MemoriaCalculo.h"
#include "receipt/ReceiptRecord.h"
#include "support/DataBaseFixture.h"

using namespace talix::test;

namespace {

// Per-km table 10: 0-100 I, 100-200 U, 200-300 C, 300-400 X, 400-500 without type (bands meet at
// their limits, the upper bands stored first); fleet 2 is priced only in the first band; band C has
// no exit value. Table 11 is
// inactive; table 12 prices type C over any distance.
// Collection table 20: Campo Grande (farm 1) lies in sectors 1 and 2, the price row of sector 2
// stored first; Dourados (farm 2) in sector 3 without toll; fleet 9 is priced but is no fleet type.
// Coxim (farm 3) lies in no sector; farm 4 has no postal code. Table 22 is inactive.
// Receipts of order 1: 71 weighed 20, penned 18; 72 weighed 20, never penned; 73 not weighed;
// 74 weighed 18, penned 18; 75 weighed without a head count.
const char* const kFixture = R"(
insert into talix_fin.cidade (id_cidade, descricao, uf) values (1, 'Campo Grande', 'MS'), (2, 'Dourados', 'MS'), (3, 'Coxim', 'MS');
insert into talix_fin.cep (cep, codigo_cidade) values ('79000000', 1), ('79800000', 2), ('79400000', 3);
insert into talix_fis.empresa (codigo_empresa, razao_social, cgc) values (1, 'Frigorífico', '12.345.678/0001-90');
insert into talix_ven.entidade (id_entidade, nome) values (1, 'Pecuarista'), (2, 'Transportadora');
insert into talix_fro.tipo_frota (codigo_tipo, descricao, capacidade_un) values (1, 'Truck', 18), (2, 'Carreta', 30);

insert into talix_ven.preco_frete_km (id_preco_frete_km, descricao, ativo) values (10, 'Km', 1), (11, 'Km antiga', 0), (12, 'Km por cabeça', 1);
insert into talix_ven.preco_frete_km_item (id_preco_frete_km_item, id_preco_frete_km, km_inicial, km_final, tipo_valor) values
    (105, 10, 400, 500, null), (104, 10, 300, 400, 'X'), (103, 10, 200, 300, 'C'), (102, 10, 100, 200, 'U'),
    (101, 10, 0, 100, 'I'), (111, 11, 0, 9999, 'U'), (121, 12, 0, 9999, 'C');
insert into talix_ven.preco_frete_km_frota (id_preco_frete_km_item, codigo_tipo_frota, valor_asfalto, valor_terra, valor_saida) values
    (101, 1, 800, 900, 120), (101, 2, 1100, 1300, 150), (102, 1, 2.50, 3.00, 180), (103, 1, 2.50, 3.00, null),
    (104, 1, 2.50, 3.00, 300), (105, 1, 2.50, 3.00, 310), (111, 1, 2.50, 3.00, 90), (121, 1, 2.50, 3.00, 50);

insert into talix_pec.setor_coleta (id_setor_coleta, descricao) values (1, 'Campo Grande Norte'), (2, 'Campo Grande Sul'), (3, 'Dourados');
insert into talix_pec.setor_coleta_cidade (id_setor_coleta, id_cidade) values (1, 1), (2, 1), (3, 2);
insert into talix_pec.preco_frete_coleta (id_preco_frete_coleta, descricao, ativo) values (20, 'Coleta', 1), (22, 'Coleta antiga', 0);
insert into talix_pec.preco_frete_coleta_setor (id_preco_frete_coleta_setor, id_preco_frete_coleta, id_setor_coleta) values
    (201, 20, 2), (202, 20, 1), (203, 20, 3), (221, 22, 1);
insert into talix_pec.preco_frete_coleta_frota (id_preco_frete_coleta_setor, tipo_frota, valor, valor_pedagio) values
    (201, 1, 1600.00, 40), (202, 1, 1234.56, 35), (202, 2, 2200, 0), (202, 9, 999, 0), (203, 1, 1750, null), (221, 1, 1000, 10);

insert into talix_ven.calculo_frete (id_calculo_frete, descricao, combinado, tipo_tabela_preco_gado, id_preco_frete_km, id_preco_frete_coleta) values
    (1, 'Por km', 0, 0, 10, null), (2, 'Setor', 0, 1, null, 20), (3, 'Setor inativo', 0, 1, null, 22),
    (4, 'Por cabeça', 0, 0, 12, null), (5, 'Km inativa', 0, 0, 11, null), (6, 'Combinado', 1, 0, 10, null);
insert into talix_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, id_calculo_frete_compra) values
    (1, 2, 'Por km', 1), (2, 2, 'Setor', 2), (3, 2, 'Setor inativo', 3), (4, 2, 'Sem cálculo', null),
    (5, 2, 'Por cabeça', 4), (6, 2, 'Km inativa', 5), (7, 2, 'Combinado', 6);

insert into talix_pec.propriedade_rural (id_propriedade_rural, descricao, cep) values
    (1, 'Campo Grande', '79000000'), (2, 'Dourados', '79800000'), (3, 'Coxim', '79400000'), (4, 'Sem CEP', null);
insert into talix_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_entidade_proprietario, tipo_frete, data_abate) values
    (1, 1, 1, 'C', current_date), (2, 1, 1, 'C', current_date);
insert into talix_pec.pesagem_gado (id_pesagem_gado, id_ordem_compra_gado, quantidade_bovino) values
    (51, 1, 20), (52, 1, 20), (54, 1, 18), (55, 1, null), (59, 2, 20);
insert into talix_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_entidade_proprietario, id_pesagem_gado,
                                        id_propriedade_rural, sequencial_transportadora, codigo_tipo_frota) values
    (71, 1, 1, 51, 1, 2, 1), (72, 1, 1, 52, 1, 2, 1), (73, 1, 1, null, 1, 2, 1), (74, 1, 1, 54, 1, 2, 1), (75, 1, 1, 55, 1, 2, 1);
insert into talix_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, quantidade) values
    (711, 71, 12), (712, 71, 8), (721, 72, 20), (731, 73, 18), (741, 74, 18), (751, 75, 10);
insert into talix_pec.lote_abate_curral (id_lote_abate_curral, id_item_recebimento_gado, quantidade, situacao) values
    (1, 711, 12, 'C'), (2, 712, 6, 'C'), (3, 712, 2, 'A'), (4, 741, 18, 'C'), (5, 731, 18, 'C');
)";

constexpr const char* kMsgKm = "Cálculo de frete ou Tabela de preço de Km não configurados!";
constexpr const char* kMsgSetor = "Cálculo de frete ou Tabela de preço por Setor não configurados!";

using preco_frete::Estrada;
using preco_frete::Motivo;

// A database cloned once for the program; the pricing only reads it.
struct SharedDatabase {
    SharedDatabase(TestDatabase::Template from, const char* rows) : db(from) {
        if (rows) db.exec(rows);
        conn = db.connect();
    }
    TestDatabase db;
    PgConn conn;
};
SharedDatabase& Tables() {
    static SharedDatabase shared(TestDatabase::Template::Schema, kFixture);
    return shared;
}
SharedDatabase& Demo() {
    static SharedDatabase shared(TestDatabase::Template::Demo, nullptr);
    return shared;
}

// A shared database adopted as Data_Base for one test; a message box the test did not script fails it.
class PricingDesk : public ::testing::Test {
protected:
    explicit PricingDesk(SharedDatabase& shared) : shared_(shared) {}
    std::string Shown() const { return ui.Shown().empty() ? "" : ui.Last().Text.toStdString(); }

    SharedDatabase& shared_;
    AdoptedDataBase database_{shared_.conn.get()};
    ScriptedUi ui;
};

class Pricing : public PricingDesk {
protected:
    Pricing() : PricingDesk(Tables()) {}
};

std::string Band(const std::optional<preco_frete::Faixa>& f) {
    if (!f) return "";
    return std::to_string(int(f->KmInicial)) + "-" + std::to_string(int(f->KmFinal)) + " " + f->TipoValor;
}

preco_frete::EntradaKm KmInput(double order, double receipt, double weighing, double fleet, double table,
                               double asphalt, double dirt, double transported, double negotiated) {
    return {order, receipt, weighing, fleet, table, asphalt, dirt, transported, negotiated};
}

// ---------------------------------------------------------------- per-km parts

// Both parts of receipt 74 (weighed 18, penned 18: no scaling), with the band that priced them.
struct KmCase {
    const char* name;
    double table, fleet, asphalt, dirt, transported, negotiated;
    double expectedAsphalt, expectedDirt;
    const char* band;            // km_inicial-km_final and value type of the band of the total
    Motivo whyAsphalt, whyDirt;  // why a part is 0: no km of its own, no known type
};
void PrintTo(const KmCase& c, std::ostream* os) { *os << c.name; }

const KmCase kKmCases[] = {
    // I: a fixed value for the part, whatever its km
    {"FixedValue", 10, 1, 60, 30, 18, 18, 800, 900, "0-100 I", Motivo::Nenhum, Motivo::Nenhum},
    {"FixedValueWithFewKm", 10, 1, 10, 0, 18, 18, 800, 0, "0-100 I", Motivo::Nenhum, Motivo::SemKm},
    // U: per km, each road at its own price
    {"PerKm", 10, 1, 120, 30, 18, 18, 120 * 2.50, 30 * 3.00, "100-200 U", Motivo::Nenhum, Motivo::Nenhum},
    // the band of the total distance prices both parts, though each road alone lies in the lower band
    {"BandOfTheTotal", 10, 1, 80, 40, 18, 18, 80 * 2.50, 40 * 3.00, "100-200 U", Motivo::Nenhum, Motivo::Nenhum},
    // a total on a limit where two bands meet belongs to the band that ends there
    {"TotalOnKmFinal", 10, 1, 70, 30, 18, 18, 800, 900, "0-100 I", Motivo::Nenhum, Motivo::Nenhum},
    {"TotalOnLastKmFinal", 10, 1, 150, 50, 18, 20, 150 * 2.50, 50 * 3.00, "100-200 U", Motivo::Nenhum, Motivo::Nenhum},
    // C: per km times negotiated head over transported head, multiplied before dividing
    {"PerKmByHead", 12, 1, 100, 40, 18, 20, 100 * 2.50 * 20 / 18, 40 * 3.00 * 20 / 18, "0-9999 C", Motivo::Nenhum,
     Motivo::Nenhum},
    {"PerKmByHeadWithoutTransported", 12, 1, 100, 40, 0, 20, 100 * 2.50, 40 * 3.00, "0-9999 C", Motivo::Nenhum,
     Motivo::Nenhum},
    {"PerKmByHeadWithoutNegotiated", 12, 1, 100, 40, 18, 0, 0, 0, "0-9999 C", Motivo::Nenhum, Motivo::Nenhum},
    // a type the system does not know, or none, prices 0 without a message
    {"UnknownType", 10, 1, 320, 30, 18, 18, 0, 0, "300-400 X", Motivo::TipoDesconhecido, Motivo::TipoDesconhecido},
    {"NoType", 10, 1, 420, 30, 18, 18, 0, 0, "400-500 ", Motivo::TipoDesconhecido, Motivo::TipoDesconhecido},
    // a part without km of its own is 0 without looking for a price
    {"NoKmOnEitherRoad", 10, 1, 0, 0, 18, 18, 0, 0, "", Motivo::SemKm, Motivo::SemKm},
    {"NegativeKm", 10, 1, -50, -10, 18, 18, 0, 0, "", Motivo::SemKm, Motivo::SemKm},
    {"NoKmWithMissingTable", 0, 1, 0, 0, 18, 18, 0, 0, "", Motivo::SemKm, Motivo::SemKm},
};

class KmParts : public Pricing, public ::testing::WithParamInterface<KmCase> {};

TEST_P(KmParts, PriceEachRoadInTheBandOfTheTotalDistance) {
    const KmCase& c = GetParam();
    const auto in = KmInput(1, 74, 54, c.fleet, c.table, c.asphalt, c.dirt, c.transported, c.negotiated);
    const preco_frete::ParteKm asphalt = preco_frete::PrecificaParte(Estrada::Asfalto, in);
    const preco_frete::ParteKm dirt = preco_frete::PrecificaParte(Estrada::Terra, in);
    EXPECT_EQ(asphalt.Valor, c.expectedAsphalt);
    EXPECT_EQ(dirt.Valor, c.expectedDirt);
    // the working: the band of the total, each road's km and price, and why a part is 0
    EXPECT_EQ(Band(asphalt.Km > 0 ? asphalt.FaixaKm : dirt.FaixaKm), c.band);
    EXPECT_EQ(asphalt.KmTotal, c.asphalt + c.dirt);
    EXPECT_EQ(dirt.Km, c.dirt);
    EXPECT_EQ(asphalt.PorQue, c.whyAsphalt);
    EXPECT_EQ(dirt.PorQue, c.whyDirt);
    EXPECT_FALSE(asphalt.EscalaCurral || dirt.EscalaCurral) << "weighed 18 and penned 18: no scaling";
}
INSTANTIATE_TEST_SUITE_P(Pricing, KmParts, ::testing::ValuesIn(kKmCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pricing, TheHeadFactorIsNegotiatedOverTransportedForTypeCOnly) {
    const auto byHead = preco_frete::PrecificaParte(Estrada::Asfalto, KmInput(1, 74, 54, 1, 12, 100, 40, 18, 20));
    EXPECT_TRUE(byHead.FatorNegociadas);
    EXPECT_EQ(byHead.CabecasNegociadas, 20);
    EXPECT_EQ(byHead.CabecasTransportadas, 18);
    EXPECT_EQ(byHead.Bruto, byHead.Valor);
    const auto withoutTransported = preco_frete::PrecificaParte(Estrada::Asfalto,
                                                                KmInput(1, 74, 54, 1, 12, 100, 40, 0, 20));
    EXPECT_FALSE(withoutTransported.FatorNegociadas) << "no transported head: priced per km";
    const auto perKm = preco_frete::PrecificaParte(Estrada::Asfalto, KmInput(1, 74, 54, 1, 10, 120, 30, 18, 20));
    EXPECT_FALSE(perKm.FatorNegociadas) << "type U ignores the head";
}

// Head scaling: 120 km on asphalt in band U (300,00), or in table 12 (type C, 20 head negotiated for
// 18 transported), on receipts weighed and penned differently.
struct HeadCase {
    const char* name;
    double table, order, receipt, weighing;
    double expected;
    double weighed, penned;
};
void PrintTo(const HeadCase& c, std::ostream* os) { *os << c.name; }

constexpr double kByHead = 120 * 2.50 * 20 / 18;
const HeadCase kHeadCases[] = {
    {"WeighedAndPennedAlike", 10, 1, 74, 54, 300, 18, 18},
    {"TwoOfTwentyNotPenned", 10, 1, 71, 51, 300.0 / 20 * 18, 20, 18},
    // divided first, then multiplied: 299.99999999999994, not 300
    {"TwoOfTwentyNotPennedByHead", 12, 1, 71, 51, kByHead / 20 * 18, 20, 18},
    {"WeighedButNotYetPenned", 10, 1, 72, 52, 0, 20, 0},
    {"NotWeighed", 10, 1, 73, 0, 300, 0, 18},
    {"WeighedWithoutHeadCount", 10, 1, 75, 55, 300, 0, 0},
    // the weighing counts only within the receipt's order
    {"WeighingOfAnotherOrder", 10, 1, 74, 59, 300, 0, 18},
};

class HeadScaling : public Pricing, public ::testing::WithParamInterface<HeadCase> {};

TEST_P(HeadScaling, ScalesThePartByPennedOverWeighedHead) {
    const HeadCase& c = GetParam();
    const auto part = preco_frete::PrecificaParte(Estrada::Asfalto,
                                                  KmInput(c.order, c.receipt, c.weighing, 1, c.table, 120, 0, 18, 20));
    EXPECT_EQ(part.Valor, c.expected);
    EXPECT_EQ(part.CabecasPesadas, c.weighed);
    EXPECT_EQ(part.CabecasCurral, c.penned);
    EXPECT_EQ(part.EscalaCurral, c.weighed > 0 && c.weighed != c.penned);
    EXPECT_EQ(part.Bruto, c.table == 12 ? kByHead : 300) << "the part before the scaling";
    EXPECT_EQ(part.PorQue, c.expected == 0 ? Motivo::NenhumaCabecaNoCurral : Motivo::Nenhum);
    EXPECT_EQ(
        preco_frete::PrecificaParte(Estrada::Terra, KmInput(c.order, c.receipt, c.weighing, 1, c.table, 120, 0, 18, 20))
            .Valor,
        0)
        << "no dirt km: nothing to scale";
}
INSTANTIATE_TEST_SUITE_P(Pricing, HeadScaling, ::testing::ValuesIn(kHeadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No price row: a missing price, and when asked, which link of the chain is missing.
struct MissingCase {
    const char* name;
    double table, fleet, asphalt, dirt;
    Motivo why;
    const char* band;  // the band of the total, when it is the fleet type that has no price
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

const MissingCase kMissingCases[] = {
    {"NoTable", 0, 1, 40, 40, Motivo::TabelaNaoConfigurada, ""},
    {"InactiveTable", 11, 1, 40, 40, Motivo::TabelaInativa, ""},
    {"NoBandForTheTotal", 10, 1, 400, 200, Motivo::SemFaixa, ""},
    {"FleetTypeWithoutPriceInTheBand", 10, 2, 120, 30, Motivo::SemPrecoFrota, "100-200 U"},
};

class MissingPrice : public Pricing, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingPrice, IsAResultThatSaysWhichLinkIsMissing) {
    const MissingCase& c = GetParam();
    const auto in = KmInput(1, 74, 54, c.fleet, c.table, c.asphalt, c.dirt, 18, 18);
    for (Estrada road : {Estrada::Asfalto, Estrada::Terra}) {
        const auto part = preco_frete::PrecificaParte(road, in);
        EXPECT_EQ(part.Valor, 0);
        EXPECT_EQ(part.PorQue, Motivo::SemPrecoKm);
        EXPECT_TRUE(preco_frete::SemPreco(part.PorQue));
        const auto explained = preco_frete::PrecificaParte(road, in, true);
        EXPECT_EQ(explained.Valor, 0);
        EXPECT_EQ(explained.PorQue, c.why);
        EXPECT_EQ(Band(explained.FaixaKm), c.band);
    }
    EXPECT_TRUE(ui.Shown().empty()) << "the unit shows nothing: " << Shown();
}
INSTANTIATE_TEST_SUITE_P(Pricing, MissingPrice, ::testing::ValuesIn(kMissingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- collection sector and toll

// The record as the steps leave it (carrier, fleet type, principal) and the arguments they pass.
struct SectorCase {
    const char* name;
    std::optional<double> recordCarrier, recordFleet, principal;
    double farm, carrier, fleet;
    double expectedValue, expectedToll;
    bool tollTyped;  // the table has no toll: the user types it
    Motivo why;
};
void PrintTo(const SectorCase& c, std::ostream* os) { *os << c.name; }

const std::optional<double> kNone;
const SectorCase kSectorCases[] = {
    // Campo Grande lies in sectors 1 and 2: the lowest, the one the record names, prices
    {"CityInTwoSectors", 2, 1, kNone, 1, 2, 1, 1234.56, 35, false, Motivo::Nenhum},
    {"SectorWithoutTollInTheTable", 2, 2, kNone, 1, 2, 2, 2200, 0, true, Motivo::Nenhum},
    {"SectorWithNullToll", 2, 1, kNone, 2, 2, 1, 1750, 0, true, Motivo::Nenhum},
    // the record decides whether to price, the arguments what
    {"RecordWithoutCarrier", kNone, 1, kNone, 1, 2, 1, 0, 0, false, Motivo::SemTransportadora},
    {"RecordWithoutFleetType", 2, kNone, kNone, 1, 2, 1, 0, 0, false, Motivo::SemFrota},
    // a linked receipt: the principal carries value and toll
    {"LinkedToAPrincipal", 2, 1, 71, 1, 2, 1, 0, 0, false, Motivo::Vinculado},
};

preco_frete::EntradaSetor SectorInput(const SectorCase& c) {
    preco_frete::EntradaSetor in;
    in.Propriedade = c.farm;
    in.Transportadora = c.carrier;
    in.TipoFrota = c.fleet;
    in.ComTransportadora = c.recordCarrier.has_value();
    in.ComFrota = c.recordFleet.has_value();
    in.Principal = c.principal;
    return in;
}

class SectorPricing : public Pricing, public ::testing::WithParamInterface<SectorCase> {};

TEST_P(SectorPricing, PricesTheFarmsSectorForTheFleetType) {
    const SectorCase& c = GetParam();
    const preco_frete::PrecoSetor sector = preco_frete::PrecificaSetor(SectorInput(c));
    EXPECT_EQ(sector.Valor, c.expectedValue);
    EXPECT_EQ(sector.Pedagio, c.expectedToll);
    EXPECT_EQ(sector.PorQue, c.why);
    if (c.why == Motivo::Nenhum) {
        EXPECT_EQ(sector.PedagioDigitado, c.tollTyped);
    }
    EXPECT_TRUE(ui.Shown().empty()) << Shown();
}
INSTANTIATE_TEST_SUITE_P(Pricing, SectorPricing, ::testing::ValuesIn(kSectorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pricing, TheSectorsWorkingNamesTheCityTheSectorAndTheTablesRow) {
    preco_frete::EntradaSetor in;
    in.Propriedade = 1, in.Transportadora = 2, in.TipoFrota = 1, in.Principal = 71;
    const auto linked = preco_frete::PrecificaSetor(in);
    EXPECT_EQ(linked.NomeCidade, "Campo Grande");
    EXPECT_EQ(linked.Setor, 1);
    EXPECT_EQ(linked.DescricaoSetor, "Campo Grande Norte");
    EXPECT_EQ(linked.TabelaColeta, 20);
    EXPECT_EQ(linked.ValorTabela, 1234.56) << "the table's row is shown even when the principal carries it";
    EXPECT_EQ(linked.PedagioTabela, 35);
    const auto sectors = preco_frete::SetoresDaCidade(linked.Cidade, linked.TabelaColeta);
    ASSERT_EQ(sectors.size(), 2u);
    EXPECT_EQ(sectors[1].Id, 2);
    EXPECT_EQ(sectors[1].Descricao, "Campo Grande Sul");
}

// No price for the farm, carrier and fleet type: a missing price, linked or not.
struct NoSectorCase {
    const char* name;
    double farm, carrier, fleet;
};
void PrintTo(const NoSectorCase& c, std::ostream* os) { *os << c.name; }

const NoSectorCase kNoSectorCases[] = {
    {"CityInNoSector", 3, 2, 1},
    {"FarmWithoutPostalCode", 4, 2, 1},
    {"InactiveCollectionTable", 1, 3, 1},
    {"CarrierWithoutCalculation", 1, 4, 1},
    {"PerKmCarrier", 1, 1, 1},
    {"FleetTypeWithoutSectorPrice", 2, 2, 2},
    {"PricedFleetTypeThatIsNoFleetType", 1, 2, 9},
};

class NoSectorPrice : public Pricing, public ::testing::WithParamInterface<NoSectorCase> {};

TEST_P(NoSectorPrice, IsAMissingPriceEvenWhenLinked) {
    const NoSectorCase& c = GetParam();
    for (std::optional<double> principal : {kNone, std::optional<double>(71)}) {
        preco_frete::EntradaSetor in;
        in.Propriedade = c.farm, in.Transportadora = c.carrier, in.TipoFrota = c.fleet, in.Principal = principal;
        const auto sector = preco_frete::PrecificaSetor(in);
        EXPECT_EQ(sector.PorQue, Motivo::SemPrecoSetor);
        EXPECT_EQ(sector.Valor, 0);
        EXPECT_EQ(sector.Pedagio, 0);
    }
}
INSTANTIATE_TEST_SUITE_P(Pricing, NoSectorPrice, ::testing::ValuesIn(kNoSectorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- exit value

struct ExitCase {
    const char* name;
    double fleet, table, dirt, asphalt;
    double expected;
    const char* band;
};
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

const ExitCase kExitCases[] = {
    {"TotalKmZeroInTheFirstBand", 1, 10, 0, 0, 120, "0-100 I"},
    {"TotalKmZeroInAnOpenTable", 1, 12, 0, 0, 50, "0-9999 C"},
    {"BandOfTheTotal", 1, 10, 30, 120, 180, "100-200 U"},
    {"TotalOnKmFinal", 1, 10, 30, 70, 120, "0-100 I"},
    {"BandWithoutExitValue", 1, 10, 0, 250, 0, "200-300 C"},
    {"UnknownTypeStillHasItsExitValue", 1, 10, 0, 350, 300, "300-400 X"},
    {"FleetTypeWithoutPriceInTheBand", 2, 10, 30, 120, 0, ""},
    {"NoBand", 1, 10, 0, 600, 0, ""},
    {"InactiveTable", 1, 11, 0, 50, 0, ""},
    {"NoTable", 1, 0, 0, 50, 0, ""},
};

class ExitValue : public Pricing, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitValue, IsTheBandsFixedAmountWithoutMessage) {
    const ExitCase& c = GetParam();
    const preco_frete::ValorSaida exit = preco_frete::PrecificaSaida(c.fleet, c.table, c.dirt, c.asphalt);
    EXPECT_EQ(exit.Valor, c.expected);
    EXPECT_EQ(Band(exit.FaixaKm), c.band);
    EXPECT_EQ(exit.KmTotal, c.dirt + c.asphalt);
    EXPECT_EQ(preco_frete::SemPreco(exit.PorQue), *c.band == 0);
}
INSTANTIATE_TEST_SUITE_P(Pricing, ExitValue, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- a receipt's whole working

// Receipt 74 (farm 1, eighteen head weighed and penned) with the carrier whose calculation names
// the per-km table: the server takes the table, the farm and the head from them.
preco_frete::Recebimento KmReceipt(double table, double asphalt, double dirt) {
    preco_frete::Recebimento r;
    r.OrdemCompra = 1, r.Id = 74, r.Pesagem = 54, r.Propriedade = 1;
    r.Transportadora = table == 10 ? 1 : table == 12 ? 5 : table == 11 ? 6 : 4, r.TipoFrota = 1;
    r.TabelaKm = table, r.KmAsfalto = asphalt, r.KmTerra = dirt;
    r.CabecasTransportadas = 18, r.CabecasNegociadas = 18;
    r.Pedagio = 12.5, r.Adicional = 100, r.Desconto = 30;
    r.ValorFrete = 4321;
    return r;
}

TEST_F(Pricing, APerKmReceiptSumsItsPartsTollAndAdditionsLessTheDiscount) {
    const preco_frete::Memoria m = preco_frete::Calcula(KmReceipt(10, 120, 30));
    EXPECT_EQ(m.ModoCalculo, preco_frete::Modo::PorKm);
    EXPECT_EQ(m.Asfalto->Valor, 300);
    EXPECT_EQ(m.Asfalto->PrecoUnitario, 2.50);
    EXPECT_EQ(m.Terra->Valor, 90);
    EXPECT_EQ(m.Terra->PrecoUnitario, 3.00);
    EXPECT_EQ(m.Saida->Valor, 180);
    EXPECT_EQ(Band(m.Saida->FaixaKm), "100-200 U");
    EXPECT_FALSE(m.PedagioDaTabela) << "a per-km route's toll is typed";
    EXPECT_EQ(m.Total, 300 + 12.5 + 90 + 180 + 100 - 30);
    EXPECT_EQ(m.Soma, m.Total);
    EXPECT_EQ(m.PorQueTotal, Motivo::Nenhum);
}

TEST_F(Pricing, AReceiptsWorkingSaysWhyItsPartsAreZero) {
    const preco_frete::Memoria missing = preco_frete::Calcula(KmReceipt(10, 400, 200));
    EXPECT_EQ(missing.Asfalto->PorQue, Motivo::SemFaixa);
    EXPECT_EQ(missing.Terra->PorQue, Motivo::SemFaixa);
    EXPECT_EQ(missing.Saida->PorQue, Motivo::SemFaixa);
    EXPECT_EQ(missing.Total, 12.5 + 100 - 30);

    preco_frete::Recebimento noFleet = KmReceipt(10, 120, 30);
    noFleet.TipoFrota.reset();
    EXPECT_EQ(preco_frete::Calcula(noFleet).Asfalto->PorQue, Motivo::SemFrota);

    preco_frete::Recebimento combined = KmReceipt(10, 120, 30);
    combined.Transportadora = 7;  // its calculation is combined, on table 10
    const preco_frete::Memoria agreed = preco_frete::Calcula(combined);
    EXPECT_EQ(agreed.ModoCalculo, preco_frete::Modo::Combinado);
    EXPECT_EQ(agreed.Asfalto->Valor, 300) << "the parts are still shown";
    EXPECT_EQ(agreed.Total, 4321) << "the freight is the value agreed";
    EXPECT_EQ(agreed.PorQueTotal, Motivo::Combinado);

    preco_frete::Recebimento linked = KmReceipt(10, 120, 30);
    linked.Principal = 71;
    const preco_frete::Memoria carried = preco_frete::Calcula(linked);
    EXPECT_EQ(carried.Total, 0) << "the principal receipt carries the freight";
    EXPECT_EQ(carried.PorQueTotal, Motivo::Vinculado);
    // its parts are 0 too: the principal's parts are the load's
    EXPECT_EQ(carried.Asfalto->PorQue, Motivo::Vinculado);
    EXPECT_EQ(carried.Soma, 12.5 + 100 - 30);

    preco_frete::Recebimento none = KmReceipt(10, 120, 30);
    none.Transportadora.reset();
    const preco_frete::Memoria unpriced = preco_frete::Calcula(none);
    EXPECT_EQ(unpriced.ModoCalculo, preco_frete::Modo::SemTransportadora);
    EXPECT_FALSE(unpriced.Asfalto);
    EXPECT_EQ(unpriced.Total, 100 - 30);
}

TEST_F(Pricing, ASectorReceiptTakesTheTablesTollOrTheOneTyped) {
    preco_frete::Recebimento r = KmReceipt(0, 0, 0);
    r.Transportadora = 2, r.TipoTabelaPrecoGado = 1, r.TabelaColeta = 20;
    const preco_frete::Memoria fromTable = preco_frete::Calcula(r);
    EXPECT_EQ(fromTable.ModoCalculo, preco_frete::Modo::Setor);
    EXPECT_FALSE(fromTable.Asfalto);
    EXPECT_TRUE(fromTable.PedagioDaTabela);
    EXPECT_EQ(fromTable.Pedagio, 35);
    EXPECT_EQ(fromTable.Total, 1234.56 + 35 + 100 - 30);
    ASSERT_EQ(fromTable.OutrosSetores.size(), 1u);
    EXPECT_EQ(fromTable.OutrosSetores[0].Descricao, "Campo Grande Sul");

    r.TipoFrota = 2;
    const preco_frete::Memoria typed = preco_frete::Calcula(r);
    EXPECT_FALSE(typed.PedagioDaTabela);
    EXPECT_EQ(typed.Pedagio, 12.5);
    EXPECT_EQ(typed.Total, 2200 + 12.5 + 100 - 30);

    r.Transportadora = 3;  // its collection table is inactive
    const preco_frete::Memoria missing = preco_frete::Calcula(r);
    EXPECT_EQ(missing.Setor->PorQue, Motivo::SemPrecoSetor);
    EXPECT_EQ(missing.Total, 12.5 + 100 - 30);
}

// ---------------------------------------------------------------- plans

// Leaving one field runs up to five of these statements: each reaches every table through an index.
TEST_F(Pricing, EveryStatementFindsItsRowsThroughIndexes) {
    TQuery off("Data_Base");
    off.SQL().Add("set enable_seqscan = off");
    off.ExecSQL();
    for (const auto& instrucao : preco_frete::Instrucoes()) {
        TQuery plan("Data_Base");
        plan.SQL().Add("explain");
        plan.SQL().AddStrings(instrucao.Linhas);
        for (int i = 0; i < plan.ParamCount(); ++i) plan.Params()[i].SetAsFloat(1);
        plan.Open();
        std::string text;
        int scans = 0, conditions = 0;
        for (plan.First(); !plan.Eof(); plan.Next()) {
            const std::string line = plan.Fields(0)->AsString();
            text += line + "\n";
            if (line.find("Index Scan") != std::string::npos || line.find("Index Only Scan") != std::string::npos)
                ++scans;
            if (line.find("Index Cond:") != std::string::npos) ++conditions;
        }
        EXPECT_EQ(text.find("Seq Scan"), std::string::npos) << instrucao.Nome << ":\n" << text;
        EXPECT_EQ(scans, conditions) << instrucao.Nome << ": an index read whole\n" << text;
    }
    off.SQL().Clear();
    off.SQL().Add("reset enable_seqscan");
    off.ExecSQL();
}

// ---------------------------------------------------------------- the demo's pricing cases

// The receipt record of one demo order.
class DemoPricing : public PricingDesk {
protected:
    DemoPricing() : PricingDesk(Demo()) {}
    void Open(double order, double receipt) {
        record.SQL().AddStrings(receipt_record::SelectLines());
        record.ParamByName("id_ordem_compra_gado").SetAsFloat(order);
        record.Open();
        ASSERT_TRUE(record.Locate("id_recebimento_gado", Variant(receipt)));
    }
    double Num(const char* name) { return record.FieldByName(name)->AsFloat(); }
    TQuery record{"Data_Base"};
};

// Each per-km receipt of the demo story prices, from today's tables, the parts it has stored.
struct DemoKmCase {
    const char* name;
    double order, receipt;
    double asphalt, dirt, exit;
};
void PrintTo(const DemoKmCase& c, std::ostream* os) { *os << c.name; }

const DemoKmCase kDemoKmCases[] = {
    {"BandLimitPricesTheLowerBand", 1011, 7020, 800, 950, 120},
    {"PerKm", 1001, 7001, 540, 93, 180},
    {"UnknownType", 1011, 7021, 0, 0, 300},
    {"WeighedTwentyPennedEighteen", 1011, 7023, 1152.90, 226.80, 220},
    {"WeighedTwentyNotPenned", 1011, 7024, 0, 0, 220},
    {"NotWeighedByHead", 1011, 7025, 1540, 275.333333333333, 200},
    {"WeighedThirtyPennedTwentyEight", 1005, 7009, 1786.40, 313.60, 250},
    {"CombinedWithoutTable", 1011, 7026, 0, 0, 0},
};

class DemoKmPricing : public DemoPricing, public ::testing::WithParamInterface<DemoKmCase> {};

TEST_P(DemoKmPricing, PricesWhatTheReceiptStored) {
    const DemoKmCase& c = GetParam();
    Open(c.order, c.receipt);
    const auto in = KmInput(c.order, c.receipt, Num("id_pesagem_gado"), Num("codigo_tipo_frota"),
                            Num("id_preco_frete_km"), Num("km_negociado"), Num("km_negociado_terra"),
                            Num("quantidade_bovino"), Num("cabecas_negociada"));
    const double asphalt = preco_frete::PrecificaParte(Estrada::Asfalto, in).Valor;
    const double dirt = preco_frete::PrecificaParte(Estrada::Terra, in).Valor;
    const double exit = preco_frete::PrecificaSaida(in.TipoFrota, in.TabelaKm, in.KmTerra, in.KmAsfalto).Valor;
    EXPECT_NEAR(asphalt, c.asphalt, 1e-9);
    EXPECT_NEAR(dirt, c.dirt, 1e-9);
    EXPECT_NEAR(exit, c.exit, 1e-9);
    EXPECT_NEAR(Num("valor_frete_asfalto"), asphalt, 1e-9) << "the demo stored another asphalt part";
    EXPECT_NEAR(Num("valor_frete_terra"), dirt, 1e-9) << "the demo stored another dirt part";
    EXPECT_NEAR(Num("valor_saida"), exit, 1e-9) << "the demo stored another exit value";
}
INSTANTIATE_TEST_SUITE_P(Demo, DemoKmPricing, ::testing::ValuesIn(kDemoKmCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoPricing, TheDoubleDeckTrailerHasNoPriceInTheFirstBandAndNoExitValue) {
    const auto in = KmInput(1011, 7022, 5022, 3, 10, 50, 5, 40, 40);
    EXPECT_EQ(preco_frete::PrecificaParte(Estrada::Asfalto, in, true).PorQue, Motivo::SemPrecoFrota);
    EXPECT_EQ(preco_frete::PrecificaSaida(3, 10, 5, 50).Valor, 0);
}

// The demo's collection-sector receipts: the sector the record names, its value and toll.
struct DemoSectorCase {
    const char* name;
    double order, receipt;
    const char* sector;
    double value, toll;
};
void PrintTo(const DemoSectorCase& c, std::ostream* os) { *os << c.name; }

const DemoSectorCase kDemoSectorCases[] = {
    {"CityInTwoSectorsWithToll", 1002, 7005, "1 - Região de Campo Grande", 1500, 35},
    {"TollOfTheTable", 1002, 7004, "2 - Região Sul - Dourados", 2600, 48.50},
    {"TableWithoutToll", 1009, 7012, "2 - Região Sul - Dourados", 1750, 0},
};

class DemoSectorPricing : public DemoPricing, public ::testing::WithParamInterface<DemoSectorCase> {};

TEST_P(DemoSectorPricing, PricesTheSectorTheRecordNames) {
    const DemoSectorCase& c = GetParam();
    Open(c.order, c.receipt);
    EXPECT_EQ(record.FieldByName("setor_coleta")->AsString(), c.sector);
    preco_frete::EntradaSetor in;
    in.Propriedade = Num("id_propriedade_rural"), in.Transportadora = Num("sequencial_transportadora");
    in.TipoFrota = Num("codigo_tipo_frota");
    const auto sector = preco_frete::PrecificaSetor(in);
    EXPECT_EQ(sector.Valor, c.value);
    EXPECT_EQ(sector.Pedagio, c.toll);
    EXPECT_EQ(std::to_string(int(sector.Setor)) + " - " + sector.DescricaoSetor, c.sector)
        << "the sector that prices is the one the record names";
}
INSTANTIATE_TEST_SUITE_P(Demo, DemoSectorPricing, ::testing::ValuesIn(kDemoSectorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the editor's operations

// The editor on the receipt record of order 1: its operations give the unit's figures, tell a
// missing price and switch the toll controls.
class EditorPricing : public Pricing {
protected:
    EditorPricing() {
        record.SQL().AddStrings(receipt_record::SelectLines());
        update.ModifySQL().AddStrings(receipt_record::ModifyLines());
        record.SetCachedUpdates(true);
        record.SetUpdateObject(&update);
        record.ParamByName("id_ordem_compra_gado").SetAsFloat(1);
        record.Open();
        for (const auto& format : receipt_record::DisplayFormats())
            record.FieldByName(format.Field)->SetDisplayFormat(format.Format);
        editor.reset(TForm::Create<TF_FechamentoFreteDetalheItem>(nullptr));
        editor->MainTable = &record;
    }

    // Puts the record on a receipt, in editing, as the editor's steps leave it.
    TField* Field(const char* name) { return record.FieldByName(name); }
    void Receipt(int id) {
        ASSERT_TRUE(record.Locate("id_recebimento_gado", Variant(double(id))));
        record.Edit();
    }
    static void Set(TField* field, std::optional<double> value) {
        if (value)
            field->SetAsFloat(*value);
        else
            field->Clear();
    }
    // Which of the four toll controls are shown: text fields of the per-km and sector panels, then displays.
    std::string TollControls() const {
        std::string shown;
        for (QWidget* w : std::initializer_list<QWidget*>{editor->edtValorPedagioKM, editor->edtValorPedagioSetor,
                                                          editor->txtValorPedagioKM, editor->txtValorPedagioSetor})
            shown += w->isHidden() ? '-' : 'x';
        return shown;
    }
    static constexpr const char* kTollAsStored = "xxxx";
    static constexpr const char* kTollTyped = "xx--";
    static constexpr const char* kTollFromTable = "--xx";

    TQuery record{"Data_Base"};
    TUpdateSQL update;
    std::unique_ptr<TF_FechamentoFreteDetalheItem> editor;
};

// The figure of a breakdown line, without the reason a 0 carries.
std::string Shows(const preco_frete::Memoria& m, const std::string& item) {
    for (const auto& line : memoria_calculo::Linhas(m)) {
        if (line.Item == item) return line.Valor.substr(0, line.Valor.find(" ("));
    }
    return "(no line " + item + ")";
}

class EditorKmParts : public EditorPricing, public ::testing::WithParamInterface<KmCase> {};

// One source of truth: each operation returns exactly the unit's figure, and so does the working.
TEST_P(EditorKmParts, ReturnTheUnitsFigures) {
    const KmCase& c = GetParam();
    const double asphalt = editor->Valor_Frete_Asfalto(1, 74, 54, c.fleet, c.table, c.asphalt, c.transported,
                                                       c.negotiated, c.dirt);
    const double dirt = editor->Valor_Frete_Terra(1, 74, 54, c.fleet, c.table, c.dirt, c.transported, c.negotiated,
                                                  c.asphalt);
    const double exit = editor->Valor_Saida_Frete(c.fleet, c.table, c.dirt, c.asphalt);
    EXPECT_EQ(asphalt, c.expectedAsphalt);
    EXPECT_EQ(dirt, c.expectedDirt);
    EXPECT_TRUE(ui.Shown().empty()) << "a priced part shows nothing: " << Shown();
    // the server counts the receipt's eighteen head transported
    if (c.transported != 18) return;
    preco_frete::Recebimento r = KmReceipt(c.table, c.asphalt, c.dirt);
    r.TipoFrota = c.fleet, r.CabecasTransportadas = c.transported, r.CabecasNegociadas = c.negotiated;
    const preco_frete::Memoria m = preco_frete::Calcula(r);
    // the same figures, in cents as stored
    EXPECT_NEAR(m.Asfalto->Valor, asphalt, 0.005);
    EXPECT_NEAR(m.Terra->Valor, dirt, 0.005);
    EXPECT_NEAR(m.Saida->Valor, exit, 0.005);
    EXPECT_NEAR(m.Total, asphalt + r.Pedagio + dirt + exit + r.Adicional - r.Desconto, 0.01);
    // and the breakdown the clerk reads shows those very figures
    EXPECT_EQ(Shows(m, "Frete asfalto"), FormatFloat("#,##0.00", asphalt));
    EXPECT_EQ(Shows(m, "Frete terra"), FormatFloat("#,##0.00", dirt));
    EXPECT_EQ(Shows(m, "Valor de saída"), FormatFloat("#,##0.00", exit));
    EXPECT_EQ(Shows(m, "Valor do frete"), FormatFloat("#,##0.00", m.Total));
}
INSTANTIATE_TEST_SUITE_P(Pricing, EditorKmParts, ::testing::ValuesIn(kKmCases),
                         [](const auto& info) { return std::string(info.param.name); });

class EditorMissingPrice : public EditorPricing, public ::testing::WithParamInterface<MissingCase> {};

// No price row: the information box and the silent abort, unless the carrier's freight is combined.
TEST_P(EditorMissingPrice, ShowsTheMessageAndAbortsUnlessCombined) {
    const MissingCase& c = GetParam();
    ui.Answer(mrOk);
    EXPECT_THROW(editor->Valor_Frete_Asfalto(1, 74, 54, c.fleet, c.table, c.asphalt, 18, 18, c.dirt), EAbort);
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Last().Text.toStdString(), kMsgKm);
    EXPECT_EQ(ui.Last().Kind, mtInformation);
    EXPECT_EQ(ui.Last().Buttons, mbOK);
    ui.Answer(mrOk);
    EXPECT_THROW(editor->Valor_Frete_Terra(1, 74, 54, c.fleet, c.table, c.dirt, 18, 18, c.asphalt), EAbort);
    EXPECT_EQ(Shown(), kMsgKm);
    EXPECT_EQ(editor->Valor_Saida_Frete(c.fleet, c.table, c.dirt, c.asphalt), 0) << "the exit value is silent";

    editor->nCombinado = 1;
    const size_t before = ui.Shown().size();
    EXPECT_EQ(editor->Valor_Frete_Asfalto(1, 74, 54, c.fleet, c.table, c.asphalt, 18, 18, c.dirt), 0);
    EXPECT_EQ(editor->Valor_Frete_Terra(1, 74, 54, c.fleet, c.table, c.dirt, 18, 18, c.asphalt), 0);
    EXPECT_EQ(ui.Shown().size(), before) << "a combined carrier's missing price is silent";
}
INSTANTIATE_TEST_SUITE_P(Pricing, EditorMissingPrice, ::testing::ValuesIn(kMissingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorPricing, MissingTableWithoutAsphaltKmRefusesOnlyTheDirtPart) {
    EXPECT_EQ(editor->Valor_Frete_Asfalto(1, 74, 54, 1, 0, 0, 18, 18, 40), 0);
    EXPECT_TRUE(ui.Shown().empty()) << "the asphalt part without km is silent";
    ui.Answer(mrOk);
    EXPECT_THROW(editor->Valor_Frete_Terra(1, 74, 54, 1, 0, 40, 18, 18, 0), EAbort);
    EXPECT_EQ(Shown(), kMsgKm);
}

// A part is returned and stored as computed: the record shows two decimals, the column keeps them all.
TEST_F(EditorPricing, APricedPartIsStoredUnrounded) {
    Receipt(74);
    const double part = editor->Valor_Frete_Asfalto(1, 74, 54, 1, 12, 100, 18, 20, 0);
    EXPECT_EQ(part, 100 * 2.50 * 20 / 18);
    Field("valor_frete_asfalto")->SetAsFloat(part);
    EXPECT_EQ(Field("valor_frete_asfalto")->DisplayText(), "277,78");
    // in a transaction given back, so that the shared tables stay as loaded
    database_.StartTransaction();
    record.Post();
    record.ApplyUpdates();
    record.CommitUpdates();
    TQuery stored("Data_Base");
    stored.SQL().Add(
        "select valor_frete_asfalto::text v from talix_pec.recebimento_gado where id_recebimento_gado = 74");
    stored.Open();
    const std::string text = stored.FieldByName("v")->AsString();
    database_.Rollback();
    EXPECT_EQ(text.rfind("277.77777777777", 0), 0u) << "stored as " << text;
}

class EditorSectorPricing : public EditorPricing, public ::testing::WithParamInterface<SectorCase> {};

TEST_P(EditorSectorPricing, ReturnTheUnitsFiguresAndSwitchTheTollControls) {
    const SectorCase& c = GetParam();
    Receipt(74);
    Set(Field("sequencial_transportadora"), c.recordCarrier);
    Set(Field("codigo_tipo_frota"), c.recordFleet);
    Set(Field("id_recebimento_gado_principal"), c.principal);
    // a sector value is one amount per truck load, whatever the km and head
    Field("km_negociado")->SetAsFloat(480);
    Field("cabecas_negociada")->SetAsFloat(99);

    const double value = editor->Valor_Frete_Setor(c.farm, c.carrier, c.fleet);
    const double toll = editor->Valor_Pedagio(c.farm, c.carrier, c.fleet);
    EXPECT_EQ(value, c.expectedValue);
    EXPECT_EQ(toll, c.expectedToll);
    EXPECT_TRUE(ui.Shown().empty()) << Shown();
    // the server prices the stored receipt's farm, Campo Grande
    if (c.recordCarrier && c.farm == 1) {
        // the breakdown of the same receipt: its value and a table's toll are the operations' figures
        preco_frete::Recebimento r = KmReceipt(0, 0, 0);
        r.Propriedade = c.farm, r.Transportadora = c.carrier, r.TipoTabelaPrecoGado = 1, r.Principal = c.principal;
        r.TipoFrota = c.recordFleet ? std::optional<double>(c.fleet) : std::nullopt;
        const preco_frete::Memoria m = preco_frete::Calcula(r);
        EXPECT_EQ(m.Setor->Valor, value);
        EXPECT_EQ(Shows(m, "Valor do setor"), FormatFloat("#,##0.00", value));
        if (m.PedagioDaTabela) {
            EXPECT_EQ(m.Pedagio, toll);
        }
        EXPECT_EQ(m.Total, c.principal ? 0 : value + m.Pedagio + r.Adicional - r.Desconto);
        EXPECT_EQ(Shows(m, "Valor do frete"), FormatFloat("#,##0.00", m.Total));
    }
    if (c.why == Motivo::Nenhum) {
        EXPECT_EQ(TollControls(), c.tollTyped ? kTollTyped : kTollFromTable);
    } else {
        EXPECT_EQ(TollControls(), kTollAsStored) << "nothing priced, nothing switched";
    }
}
INSTANTIATE_TEST_SUITE_P(Pricing, EditorSectorPricing, ::testing::ValuesIn(kSectorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorPricing, ALinkedReceiptPricesNoSectorAndKeepsTheTollControls) {
    Receipt(74);
    EXPECT_EQ(editor->Valor_Pedagio(1, 2, 1), 35);
    EXPECT_EQ(TollControls(), kTollFromTable);
    Field("id_recebimento_gado_principal")->SetAsFloat(71);
    EXPECT_EQ(editor->Valor_Frete_Setor(1, 2, 1), 0);
    EXPECT_EQ(editor->Valor_Pedagio(1, 2, 2), 0) << "the table has no toll for this fleet type";
    EXPECT_EQ(TollControls(), kTollFromTable) << "a linked receipt leaves the toll controls as they were";
    EXPECT_TRUE(ui.Shown().empty());
}

class EditorNoSectorPrice : public EditorPricing, public ::testing::WithParamInterface<NoSectorCase> {};

// No price for the farm, carrier and fleet type: the message and the silent abort, linked or not.
TEST_P(EditorNoSectorPrice, ShowsTheMessageAndAbortsEvenWhenLinked) {
    const NoSectorCase& c = GetParam();
    Receipt(74);
    for (std::optional<double> principal : {kNone, std::optional<double>(71)}) {
        Set(Field("id_recebimento_gado_principal"), principal);
        editor->nCombinado = 1;  // a combined carrier does not silence it
        ui.Answer(mrOk);
        EXPECT_THROW(editor->Valor_Frete_Setor(c.farm, c.carrier, c.fleet), EAbort);
        EXPECT_EQ(Shown(), kMsgSetor);
        EXPECT_EQ(ui.Last().Kind, mtInformation);
        ui.Answer(mrOk);
        EXPECT_THROW(editor->Valor_Pedagio(c.farm, c.carrier, c.fleet), EAbort);
        EXPECT_EQ(Shown(), kMsgSetor);
    }
    EXPECT_EQ(ui.Shown().size(), 4u);
}
INSTANTIATE_TEST_SUITE_P(Pricing, EditorNoSectorPrice, ::testing::ValuesIn(kNoSectorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The record names the same sector that prices the receipt, and keeps the value's decimals.
TEST_F(EditorPricing, TheRecordShowsTheSectorThatPricesWithItsDecimals) {
    Receipt(74);
    EXPECT_EQ(Field("setor_coleta")->AsString(), "1 - Campo Grande Norte");
    Field("valor_frete_setor")->SetAsFloat(editor->Valor_Frete_Setor(1, 2, 1));
    EXPECT_EQ(Field("valor_frete_setor")->AsFloat(), 1234.56);
    EXPECT_EQ(Field("valor_frete_setor")->DisplayText(), "1.234,56");
}

}  // namespace
