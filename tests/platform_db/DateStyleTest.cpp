// Dates read the same under every DateStyle the host's session may have, and the library never
// changes the host's setting.
#include "DalFixture.h"

namespace {

// The first word sets how the server writes a date, the second the order of day and month. ISO
// writes the year first, while SQL and Postgres output depends on that order.
const char* const kDateStyles[] = {"ISO, MDY",      "ISO, DMY",      "SQL, DMY",      "SQL, MDY", "German",
                                   "Postgres, MDY", "Postgres, DMY", "Postgres, YMD", "SQL, YMD"};

// Day 5 of March: a day and month that swap without a word when read in the wrong order.
struct DateCase {
    const char* expression;
    TDateTime expected;
};
// Most cases would still be valid dates with day and month swapped, so only comparing the value
// shows a wrong reading. The plain time has no date and reads as a fraction of day 0.
const DateCase kDates[] = {
    {"date '2024-03-05'", EncodeDate(2024, 3, 5)},
    {"timestamp '2024-03-05 13:04:05.25'", EncodeDate(2024, 3, 5) + EncodeTime(13, 4, 5, 250)},
    {"timestamp '1999-12-31 23:59:59'", EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 59, 0)},
    {"timestamptz '2024-11-02 07:08:09'", EncodeDate(2024, 11, 2) + EncodeTime(7, 8, 9, 0)},
    {"time '13:04:05.5'", EncodeTime(13, 4, 5, 500)},
    {"date '2024-12-25' + time '06:00'", EncodeDate(2024, 12, 25) + EncodeTime(6, 0, 0, 0)},
};

using DateStyleTest = DalFixture;

TEST_F(DateStyleTest, DatesReadTheSameUnderEveryStyleOfTheHostsSession) {
    // A timestamptz literal without an offset is taken in the session's zone and shown in it
    // again, so the expected value is the same wall clock time.
    Exec("set timezone = 'America/Sao_Paulo'");
    for (const char* style : kDateStyles) {
        Exec(std::string("set datestyle = '") + style + "'");
        for (const auto& c : kDates) {
            TQuery q("Data_Base");
            q.SQL().Add(std::string("select ") + c.expression + " as v");
            q.Open();
            const TDateTime read = q.FieldByName("v")->AsDateTime();
            // Emptiness is checked apart from the value, since a date that cannot be read becomes
            // null and not an error.
            EXPECT_FALSE(q.FieldByName("v")->IsNull()) << style << ": " << c.expression << " read as empty";
            EXPECT_NEAR(read, c.expected, 1e-9) << style << ": " << c.expression << " read as " << DateTimeToStr(read);
        }
        TQuery shown("Data_Base");
        shown.SQL().Add("show datestyle");
        shown.Open();
        // Three letters are enough to tell ISO, SQL, German and Postgres apart. The setting is
        // read after the queries have run, on the session they used.
        EXPECT_EQ(shown.Fields(0)->AsString().substr(0, 3), std::string(style).substr(0, 3))
            << "the library changed the session's date style";
    }
}

TEST_F(DateStyleTest, EndlessAndUnreadableDatesAreEmpty) {
    for (const char* style : {"ISO, MDY", "SQL, DMY", "German", "Postgres, DMY"}) {
        Exec(std::string("set datestyle = '") + style + "'");
        TQuery q("Data_Base");
        // A TDateTime has no value for infinity, and a year before Christ is not read either. Code
        // that uses such fields must test IsNull, because null also reads as the number 0, which
        // is a real day.
        q.SQL().Add("select timestamp 'infinity' as a, date '-infinity' as b, date '0044-03-15 BC' as c");
        q.Open();
        for (const char* f : {"a", "b", "c"}) EXPECT_TRUE(q.FieldByName(f)->IsNull()) << style << ": " << f;
    }
}

}  // namespace
