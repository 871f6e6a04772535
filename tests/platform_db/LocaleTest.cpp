// Numbers and dates cross the data layer the same way whatever the process locale: the desks run
// pt_BR.UTF-8, whose decimal comma the server never reads or writes.
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "DalFixture.h"

namespace {

TEST(Locale, TheTestsRunUnderTheLocaleTheirCommandAsked) {
    // A locale that the system cannot load silently leaves the C one, and the pass proves nothing.
    const char* asked = std::getenv("LC_ALL");
    if (!asked || !*asked) GTEST_SKIP() << "no locale asked for";
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), asked);
    if (std::strncmp(asked, "pt_BR", 5) == 0) {
        EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    }
}

// A value sent as a parameter, what the server reads it as, and the field it comes back in.
struct RoundTrip {
    double sent;
    const char* serverText;  // the server's own text of the parameter
    const char* fieldText;   // the field's AsString, with the decimal comma
    const char* display;     // under the freight value format
};
const RoundTrip kRoundTrips[] = {
    {7.25, "7.25", "7,25", "7,25"},
    {-0.5, "-0.5", "-0,5", "-0,50"},
    {1234567.891, "1234567.891", "1234567,891", "1.234.567,89"},
    {1e-7, "1e-07", "1E-07", "0,00"},
    {12, "12", "12", "12,00"},
};

using LocaleDal = DalFixture;

TEST_F(LocaleDal, ParametersAndFieldsKeepTheirFractions) {
    for (const auto& c : kRoundTrips) {
        TQuery q("Data_Base");
        q.SQL().Add("select :v as v, :v::text as server, (:v)::numeric(20,9) as n");
        q.ParamByName("v").SetAsFloat(c.sent);
        q.Open();
        EXPECT_EQ(q.FieldByName("server")->AsString(), c.serverText) << "the server read " << c.sent << " wrongly";
        EXPECT_DOUBLE_EQ(q.FieldByName("v")->AsFloat(), c.sent);
        EXPECT_NEAR(q.FieldByName("n")->AsFloat(), c.sent, 1e-9) << "a numeric column lost its fraction";
        EXPECT_EQ(q.FieldByName("v")->AsString(), c.fieldText);
        q.FieldByName("n")->SetDisplayFormat("##,###,##0.00");
        EXPECT_EQ(q.FieldByName("n")->DisplayText(), c.display);
    }
}

TEST_F(LocaleDal, AnUntypedNumberReachesTheServerWithItsPoint) {
    TQuery q("Data_Base");
    q.SQL().Add("select :v::numeric as n");
    q.ParamByName("v").SetValue(Variant(10.5));
    q.ParamByName("v").SetDataType(ftUnknown);
    q.Open();
    EXPECT_DOUBLE_EQ(q.FieldByName("n")->AsFloat(), 10.5);
}

TEST_F(LocaleDal, FractionsOfASecondAndSpecialNumbersReadBack) {
    TQuery q("Data_Base");
    q.SQL().Add("select timestamp '2024-03-05 13:04:05.25' as t, 'NaN'::float8 as nan,");
    q.SQL().Add("       '-Infinity'::float8 as minf, 1e300::float8 * 10 as big");
    q.Open();
    EXPECT_NEAR(q.FieldByName("t")->AsDateTime(), EncodeDate(2024, 3, 5) + EncodeTime(13, 4, 5, 250), 1e-9);
    EXPECT_TRUE(std::isnan(q.FieldByName("nan")->AsFloat()));
    EXPECT_EQ(q.FieldByName("minf")->AsFloat(), -HUGE_VAL);
    EXPECT_DOUBLE_EQ(q.FieldByName("big")->AsFloat(), 1e301);
}

}  // namespace
