// The pricing cases of the demo story (db/README.md) as a clerk meets them: each receipt opened
// in the freight item editor from the receipts window, with the parts, exit value and freight
// value the opening prices, and the messages it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorFixture.h"

using namespace talix::test;

namespace {

struct DemoCase {
    const char* name;
    int order, receipt;
    double asphalt, dirt, exit, sector, toll, freight;
    std::vector<std::string> messages;  // in the order shown, each answered with OK
};
void PrintTo(const DemoCase& c, std::ostream* os) { *os << c.name; }

const DemoCase kCases[] = {
    {"BandLimitOfOneHundredKm", 1011, 7020, 800, 950, 120, 0, 0, 1870, {}},
    {"PerKm", 1001, 7001, 540, 93, 180, 0, 0, 813, {}},
    // 42 x 5,90 x 20 / 18 = 275,333..., in cents as the pricing stores it
    {"PerKmByHeadNotWeighed", 1011, 7025, 1540, 275.33, 200, 0, 0, 2015.33, {}},
    {"UnknownValueType", 1011, 7021, 0, 0, 300, 0, 0, 300, {}},
    {"WeighedTwentyPennedEighteen", 1011, 7023, 1152.90, 226.80, 220, 0, 0, 1599.70, {}},
    {"WeighedTwentyNotPenned", 1011, 7024, 0, 0, 220, 0, 0, 220, {}},
    {"WeighedThirtyPennedTwentyEight", 1005, 7009, 1786.40, 313.60, 250, 0, 0, 2350, {}},
    {"CombinedWithoutPerKmRows", 1011, 7026, 0, 0, 0, 0, 0, 1100, {}},
    {"CombinedCarrierWithoutEntity", 1013, 7018, 0, 0, 0, 0, 0, 1200, {kMsgInativa}},
    {"FleetTypeWithoutPriceInTheBand", 1011, 7022, 0, 0, 0, 0, 0, 0, {kMsgKm}},
    {"SectorOfACityInTwoSectors", 1002, 7005, 0, 0, 0, 1500, 35, 1535, {}},
    {"SectorWithTheTablesToll", 1002, 7004, 0, 0, 0, 2600, 48.50, 2648.50, {}},
    {"SectorKindWithoutCollectionTable", 1011, 7016, 0, 0, 0, 0, 0, 0, {kMsgSemTabela, kMsgSetor}},
    {"CarrierWithoutFreightCalculation", 1010, 7014, 0, 0, 0, 0, 0, 0, {kMsgSemTabela, kMsgKm}},
    {"InactiveCarrier", 1010, 7013, 540, 93, 180, 0, 0, 813, {kMsgInativa}},
};

class DemoPricingCases : public EditorSession, public ::testing::WithParamInterface<DemoCase> {};

TEST_P(DemoPricingCases, OpenAsTheDemoStoryTells) {
    const DemoCase& c = GetParam();
    OpenOrder(c.order);
    for (size_t i = 0; i < c.messages.size(); ++i) ui.Answer(mrOk);
    Edit(c.receipt, [&](TF_FechamentoFreteDetalheItem&) {
        EXPECT_EQ(ShownSince(0), c.messages);
        EXPECT_NEAR(Num("valor_frete_asfalto"), c.asphalt, 1e-9);
        EXPECT_NEAR(Num("valor_frete_terra"), c.dirt, 1e-9);
        EXPECT_NEAR(Num("valor_saida"), c.exit, 1e-9);
        EXPECT_NEAR(Num("valor_frete_setor"), c.sector, 1e-9);
        EXPECT_NEAR(Num("valor_pedagio"), c.toll, 1e-9);
        EXPECT_NEAR(Num("valor_frete"), c.freight, 1e-9);
    });
}
INSTANTIATE_TEST_SUITE_P(Demo, DemoPricingCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
