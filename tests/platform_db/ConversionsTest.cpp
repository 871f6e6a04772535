// Numbers and dates to text and back, as the windows show and read them.
#include <gtest/gtest.h>

#include "platform/db/Variant.h"
#include "platform/sys/SysUtils.h"
#include "platform/sys/TStrings.h"

namespace {

struct FormatCase {
    const char* format;
    double value;
    const char* expected;
};

// The comma in a format asks for digit groups and the point for decimals, while the text comes out
// with the two signs swapped. Rounding follows the stored double, and a true half goes away from
// zero: 2.5 gives 3 and -2.5 gives -3. After a semicolon comes the section for negatives, then the
// one for zero. A negative section brings its own sign, so -3.2 under (0.00) shows as (3,20)
// without a minus.
const FormatCase kFormats[] = {
    {"##,###,##0.00", 1234567.891, "1.234.567,89"},
    {"##,###,##0.00", 0, "0,00"},
    {"##,###,##0.00", -1234.5, "-1.234,50"},
    {"##,###,##0.00", 0.005, "0,01"},
    {"##,###,##0.00", -0.001, "0,00"},  // no minus sign before a zero
    {"###,##0.000", 12.3456, "12,346"},
    {"###,##0.000", 1000, "1.000,000"},
    {"###,##0.00", 999999.999, "1.000.000,00"},
    {",0", 1234.5, "1.235"},
    {",0", 2.5, "3"},
    {",0", 0, "0"},
    {"0", -2.5, "-3"},
    {"#.##", 0.5, ",5"},
    {"0.00;(0.00)", -3.2, "(3,20)"},
    {"0.00;-0.00;zero", 0, "zero"},
    {"\"R$ \",0.00", 1500, "R$ 1.500,00"},
    {"##,###,##0.00", 2.675, "2,67"},  // the double lies just below 2.675
    {"##,###,##0.00", 1.005, "1,00"},
};

TEST(FormatFloat, FollowsTheDisplayFormatsWithBrazilianSeparators) {
    for (const auto& c : kFormats)
        EXPECT_EQ(FormatFloat(c.format, c.value), c.expected) << c.format << " of " << c.value;
}

TEST(FloatToStr, GivesTheShortestTextWithTheDecimalComma) {
    EXPECT_EQ(FloatToStr(1234.5), "1234,5");
    EXPECT_EQ(FloatToStr(12), "12");
    EXPECT_EQ(FloatToStr(-0.25), "-0,25");
    // In doubles this sum is 0.30000000000000004, so the text keeps fewer digits than the value
    // holds and reading it back may give a slightly different double.
    EXPECT_EQ(FloatToStr(0.1 + 0.2), "0,3");
}

// A dot only separates thousands, so exactly three digits must follow it: 3.650 is 3650, while
// 12.5 and 1234.56 are refused instead of being read as a decimal or a hundredfold value. Blanks
// around the number are dropped, blanks inside it are an error.
TEST(StrToFloat, AcceptsTheDecimalCommaAndThousandsDotsAndRefusesOtherText) {
    const std::pair<const char*, double> good[] = {
        {"1.234,56", 1234.56}, {"1234,56", 1234.56}, {" 12,5 ", 12.5},     {"-3", -3}, {"1.234.567", 1234567},
        {"3.650", 3650},       {"1e3", 1000},        {"1,5E-05", 1.5e-05},  // what FloatToStr writes reads back
    };
    for (const auto& [text, value] : good) EXPECT_DOUBLE_EQ(StrToFloat(text), value) << text;
    for (const char* bad :
         {"", "abc", "12,3,4", "1 2", "0x10", "inf", "nan", "infinity", ",", "12.5", "1234.56", "1.23,4", "1e", "1e+"})
        EXPECT_THROW(StrToFloat(bad), EConvertError) << bad;
    // The Def form gives back its second argument where the plain one would throw.
    EXPECT_EQ(StrToFloatDef("x", 7), 7);
}

TEST(StrToInt, AcceptsOnlyWholeNumbers) {
    EXPECT_EQ(StrToInt(" 7 "), 7);
    EXPECT_EQ(StrToInt("-12"), -12);
    EXPECT_EQ(StrToInt("9223372036854775807"), 9223372036854775807LL);
    // The lowest value is written as a subtraction because the literal 9223372036854775808 does
    // not fit a long long before the minus is applied.
    EXPECT_EQ(StrToInt("-9223372036854775808"), -9223372036854775807LL - 1);
    // Numbers beyond the range are refused, also those whose digits would wrap around to a small value.
    EXPECT_EQ(StrToInt("1.200"), 1200);
    EXPECT_EQ(StrToInt("-1.234.567"), -1234567);
    // 18446744073709551616 is 2 to the 64th and would wrap to 0, and -18446744073709551617 would
    // wrap to -1. A check made only on the finished number would miss both, so overflow has to be
    // noticed while the digits are gathered.
    for (const char* bad :
         {"", "7a", "1.5", "1,5", "12.00", "99999999999999999999", "9223372036854775808", "-9223372036854775809",
          "18446744073709551616", "20685478547758075808", "-18446744073709551617"})
        EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
    EXPECT_EQ(StrToIntDef("abc", 1), 1);
    EXPECT_EQ(StrToIntDef("18446744073709551616", 1), 1);
}

TEST(Trim, TakesBlanksAndControlCharactersFromBothEnds) {
    EXPECT_EQ(Trim(" \t\r\n a b \x01\x1b\x7f"), "a b");
    // The length is given because a string built from the bare literal would end at its first zero
    // byte and be empty.
    EXPECT_EQ(Trim(std::string("\0x\0", 3)), "x");
    // The UTF-8 bytes of ç are above 0x7F and negative where char is signed, so a plain comparison
    // with the blank would cut them off.
    EXPECT_EQ(Trim("ção "), "ção") << "accented letters are not control characters";
    EXPECT_EQ(StrToInt("\x02 12\x03"), 12);
}

TEST(Dates, CountDaysFromTheLastDayOf1899) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2024, 2, 29), 45351);
    int y, m, d;
    DecodeDate(45351.75, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
    EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5) + EncodeTime(13, 4, 5, 0)), "05/03/2024 13:04:05");
    // At exactly midnight the time is left out of the text, so a pure date shows as a date.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(StrToDate("05/03/2024"), EncodeDate(2024, 3, 5));
    // A two-digit year is accepted, 24 meaning 2024, and seconds that are not given count as zero.
    EXPECT_EQ(StrToDateTime("5/3/24 08:30"), EncodeDate(2024, 3, 5) + EncodeTime(8, 30, 0, 0));
    // The last text has a valid date but an impossible hour, and StrToDate refuses it as well
    // instead of ignoring the time.
    for (const char* bad : {"31/02/2024", "2024-03-05", "05/03", "x", "05/03/2024 25:00"})
        EXPECT_THROW(StrToDate(bad), EConvertError) << bad;
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
}

// Before 30/12/1899 the day counts down and the time of day still counts forward from midnight.
struct DateTextCase {
    const char* text;
    TDateTime value;
};
const DateTextCase kDateTexts[] = {
    {"01/01/1800 10:00:00", EncodeDate(1800, 1, 1) - 10 / 24.0},
    {"29/12/1899 06:00:00", -1.25},
    {"29/12/1899", -1},
    {"30/12/1899 06:00:00", 0.25},
    {"31/12/1899 18:00:00", 1.75},
    {"01/01/0001 00:00:01", EncodeDate(1, 1, 1) - 1 / 86400.0},
    {"31/12/9999 23:59:59", EncodeDate(9999, 12, 31) + 86399 / 86400.0},
};

TEST(Dates, ReadAndShowTheSameDayAndTimeBeforeAndAfter1899) {
    for (const DateTextCase& c : kDateTexts) {
        const TDateTime value = StrToDateTime(c.text);
        // The tolerance of 1e-9 day is about 0.09 milliseconds, finer than the millisecond to
        // which times are rounded.
        EXPECT_NEAR(value, c.value, 1e-9) << c.text;
        EXPECT_EQ(DateTimeToStr(value), c.text) << c.text;
    }
}

TEST(Dates, TimeOfDayRoundsToTheMillisecondWithoutLosingADay) {
    // The time is 0.4 milliseconds short of midnight and rounds up to a full day. The carry must
    // reach the date too; otherwise the text would show 01/01/2024 at 00:00:00, a whole day early.
    const TDateTime almostMidnight = EncodeDate(2024, 1, 1) + 86399999.6 / 86400000.0;
    EXPECT_EQ(DateToStr(almostMidnight), "02/01/2024");
    EXPECT_EQ(TimeToStr(almostMidnight), "00:00:00");
}

TEST(Clock, CanBeSetByATestAndGivenBack) {
    SetNowProvider([] { return EncodeDate(2020, 1, 1) + 0.5; });
    EXPECT_EQ(Now(), EncodeDate(2020, 1, 1) + 0.5);
    EXPECT_EQ(Date(), EncodeDate(2020, 1, 1));
    // An empty provider brings the real clock back. The provider outlives this test, so without
    // this line later tests in the same process would go on reading noon of 1 January 2020.
    SetNowProvider({});
    EXPECT_GT(Now(), EncodeDate(2024, 1, 1));
}

TEST(VariantTest, NullReadsAsZeroAndEmptyButKeepsItsNullness) {
    const Variant v;
    EXPECT_TRUE(v.IsNull());
    EXPECT_EQ(v.AsFloat(), 0);
    EXPECT_EQ(v.AsString(), "");
    EXPECT_EQ(Variant(12.5).AsString(), "12,5");
    EXPECT_EQ(Variant("12,5").AsFloat(), 12.5);
    EXPECT_EQ(Variant(2.5).AsInteger(), 3);
    // Only null reads as zero; text that is no number throws.
    EXPECT_THROW(Variant("doze").AsFloat(), EConvertError);
    // FromDateTime marks the number as a date, so its text is a date and not a day count.
    EXPECT_EQ(Variant::FromDateTime(EncodeDate(2024, 3, 5)).AsString(), "05/03/2024");
}

TEST(StringList, KeepsLinesAndNameValuePairs) {
    TStringList list;
    int changes = 0;
    // The counter shows that SetText reports one change for the whole text, not one per line, and
    // that SetValues adds the second.
    list.OnChange = [&] { ++changes; };
    // Both CRLF and LF end a line on the way in, and Text writes LF after each line, the last
    // included.
    list.SetText("LANGUAGE=2\r\nDEFAULT COMPANY=7\n");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Values("default company"), "7");
    EXPECT_EQ(list.Values("absent"), "");
    EXPECT_EQ(list.Text(), "LANGUAGE=2\nDEFAULT COMPANY=7\n");
    list.SetValues("LANGUAGE", "3");
    EXPECT_EQ(list[0], "LANGUAGE=3");
    EXPECT_EQ(changes, 2);
    TStringList copy = list;  // a copy does not call the original's owner
    copy.Add("X=1");
    EXPECT_EQ(changes, 2);
}

}  // namespace
