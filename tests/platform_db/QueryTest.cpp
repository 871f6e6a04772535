// Reading rows: parameters, types, navigation, fields and errors.
#include <cmath>

#include "DalFixture.h"

namespace {

using QueryTest = DalFixture;

TEST_F(QueryTest, ReachesTheDatabaseByItsNameInAnyLetterCase) {
    for (const char* name : {"Data_Base", "data_base", "DATA_BASE"}) {
        TQuery q(name);
        q.SQL().Add("select 1 as one");
        q.Open();
        EXPECT_EQ(q.FieldByName("ONE")->AsInteger(), 1) << name;
    }
    TQuery unknown("Other_Base");
    unknown.SQL().Add("select 1");
    // The name is looked up when the query opens; building the query and setting its text with an
    // unknown name does not throw.
    EXPECT_THROW(unknown.Open(), EDatabaseError);
}

TEST_F(QueryTest, ParametersTravelTypedAndComeBackIntact) {
    TQuery q("Data_Base");
    // One name may stand in several places and is set once. The double colon of a cast is not
    // taken for the start of a parameter, as :n::numeric shows.
    q.SQL().Add("select :f as f, :s as s, :i as i, :d as d, :n::numeric as n, :t as t,");
    q.SQL().Add("       pg_typeof(:f)::text as tf, pg_typeof(:d)::text as td");
    // This value needs more digits than the text shown to users would keep, so it must travel in
    // full precision to come back equal.
    q.ParamByName("F").SetAsFloat(1234567.0123456789);
    q.ParamByName("s").SetAsString("Açúcar 'doce' \"x\"");
    q.ParamByName("i").SetAsInteger(-42);
    q.ParamByName("d").SetAsDateTime(EncodeDate(2024, 3, 5) + EncodeTime(13, 4, 5, 250));
    // Clear sends null, which then reads as 0 and as empty text, so only IsNull tells it from a
    // real zero.
    q.ParamByName("n").Clear();
    q.ParamByName("t").SetAsString("12");
    q.Open();
    EXPECT_DOUBLE_EQ(q.FieldByName("f")->AsFloat(), 1234567.0123456789);
    EXPECT_EQ(q.FieldByName("s")->AsString(), "Açúcar 'doce' \"x\"");
    EXPECT_EQ(q.FieldByName("i")->AsInteger(), -42);
    EXPECT_NEAR(q.FieldByName("d")->AsDateTime(), EncodeDate(2024, 3, 5) + EncodeTime(13, 4, 5, 250), 1e-9);
    EXPECT_TRUE(q.FieldByName("n")->IsNull());
    EXPECT_EQ(q.FieldByName("n")->AsFloat(), 0);
    EXPECT_EQ(q.FieldByName("n")->AsString(), "");
    EXPECT_EQ(q.FieldByName("tf")->AsString(), "double precision");
    // The date travels without a time zone, so the session's zone cannot shift it.
    EXPECT_EQ(q.FieldByName("td")->AsString(), "timestamp without time zone");
}

TEST_F(QueryTest, AnUntypedTextComparesWithANumericKey) {
    CreateReceipts();
    TQuery q("Data_Base");
    q.SQL().Add("select name from receipt where id = :1");
    // Text is sent without a type and the server takes it from the comparison, here integer.
    // Declared as text it would fail, since PostgreSQL has no operator to compare an integer with
    // a text.
    q.ParamByName("1").SetAsString("2");
    q.Open();
    EXPECT_EQ(q.FieldByName("name")->AsString(), "São João d'Oeste");
}

TEST_F(QueryTest, ColumnTypesReadAsTheirValues) {
    CreateReceipts();
    TQuery q("Data_Base");
    q.SQL().SetText(
        "select km, name, weighed, note, 123456789012.123456789::numeric big, true flag,"
        " date '2024-03-05' as day from receipt order by id");
    q.Open();
    // A numeric column reads as a double, so beyond about 15 digits it is only the nearest double,
    // as with the long value checked below.
    EXPECT_EQ(q.FieldByName("km")->DataType(), ftFloat);
    EXPECT_EQ(q.FieldByName("km")->AsString(), "10,5");
    EXPECT_EQ(q.FieldByName("weighed")->AsString(), "05/03/2024 08:30:00");
    EXPECT_EQ(q.FieldByName("day")->AsString(), "05/03/2024");
    EXPECT_EQ(q.FieldByName("day")->AsDateTime(), EncodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(q.FieldByName("big")->AsFloat(), 123456789012.123456789);
    EXPECT_TRUE(q.FieldByName("flag")->AsBoolean());
    EXPECT_TRUE(q.FieldByName("note")->IsBlob());
    q.Last();
    // The bytes of a bytea come back decoded, not in the server's hexadecimal text form.
    EXPECT_EQ(q.FieldByName("note")->AsString(), "x");
    EXPECT_EQ(q.FieldByName("name")->AsString(), "Sítio \"3\"");
}

TEST_F(QueryTest, DatesReadTheSameUnderTheDayFirstDateStyle) {
    // Under this style the server writes the date as 05/03/2024, which read month first would be 3
    // May.
    Exec("set datestyle = 'SQL, DMY'");
    TQuery q("Data_Base");
    q.SQL().Add("select timestamp '2024-03-05 08:30:15' as ts, date '2024-03-05' as d");
    q.Open();
    EXPECT_EQ(q.FieldByName("ts")->AsString(), "05/03/2024 08:30:15");
    EXPECT_EQ(q.FieldByName("d")->AsDateTime(), EncodeDate(2024, 3, 5));
}

// Before 30/12/1899 the day counts down while the time of day still counts forward from midnight.
TEST_F(QueryTest, DatesAndTimesBefore1899TravelBothWays) {
    for (const char* text :
         {"01/01/1800 10:00:00", "29/12/1899 06:00:00", "30/12/1899 06:00:00", "05/03/2024 13:04:05"}) {
        TQuery q("Data_Base");
        // The three columns check each direction alone: the server's own text of the sent value,
        // the value sent and read back, and a value the server built from text. The round trip by
        // itself would pass if sending and reading were wrong in the same way.
        q.SQL().Add("select to_char(:d, 'DD/MM/YYYY HH24:MI:SS') as enviado, :d as ida_e_volta,");
        q.SQL().Add("       to_timestamp(:texto, 'DD/MM/YYYY HH24:MI:SS')::timestamp as lido");
        q.ParamByName("d").SetAsDateTime(StrToDateTime(text));
        q.ParamByName("texto").SetAsString(text);
        q.Open();
        EXPECT_EQ(q.FieldByName("enviado")->AsString(), text) << "sent";
        EXPECT_EQ(DateTimeToStr(q.FieldByName("ida_e_volta")->AsDateTime()), text) << "sent and read back";
        EXPECT_EQ(DateTimeToStr(q.FieldByName("lido")->AsDateTime()), text) << "read";
    }
}

TEST_F(QueryTest, FieldsAreFoundWithoutRegardToCaseAndAMissingOneIsNamed) {
    CreateReceipts();
    TQuery q("Data_Base");
    q.SQL().Add("select id, km as km_negociado from receipt");
    q.Open();
    // Both calls return the same field object, so a format set through one is seen through the
    // other.
    EXPECT_EQ(q.FieldByName("Km_Negociado"), q.Fields(1));
    // FindField answers null for an absent column, while FieldByName throws and names it.
    EXPECT_EQ(q.FindField("nothing"), nullptr);
    try {
        q.FieldByName("valor_frete");
        FAIL() << "a missing field was accepted";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("valor_frete"), std::string::npos);
    }
}

TEST_F(QueryTest, AnEmptyResultOpensAndIsEmpty) {
    CreateReceipts();
    TQuery q("Data_Base");
    q.SQL().Add("select * from receipt where id < 0");
    q.Open();
    EXPECT_TRUE(q.Active());
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.RecordCount(), 0);
    // Record numbers start at 1, so 0 means that there is no current row.
    EXPECT_EQ(q.RecNo(), 0);
    // Fields exist even without a row and read as null, so callers need not test IsEmpty first.
    EXPECT_TRUE(q.FieldByName("id")->IsNull());
    q.Next();
    EXPECT_TRUE(q.Eof());
}

TEST_F(QueryTest, NavigatesAndReturnsToABookmark) {
    CreateReceipts();
    TQuery q("Data_Base");
    q.SQL().Add("select id from receipt order by id");
    q.Open();
    std::vector<int> seen;
    int scrolls = 0;
    q.AfterScroll = [&](TDataSet*) { ++scrolls; };
    // Eof turns true only when Next tries to go past the last row, so the loop sees row 3 and
    // RecNo stays at 3 afterwards.
    for (q.First(); !q.Eof(); q.Next()) seen.push_back(q.FieldByName("id")->AsInteger());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(q.RecNo(), 3);
    EXPECT_GT(scrolls, 0);
    q.SetRecNo(2);
    const TBookmark mark = q.GetBookmark();
    q.Last();
    // Last sets Eof at once, without a further Next.
    EXPECT_TRUE(q.Eof());
    q.Prior();
    q.Prior();
    // From row 3 two steps reach row 1. The third finds nothing before it, stays on row 1 and sets
    // Bof.
    q.Prior();
    EXPECT_TRUE(q.Bof());
    EXPECT_EQ(q.FieldByName("id")->AsInteger(), 1);
    q.GotoBookmark(mark);
    EXPECT_EQ(q.FieldByName("id")->AsInteger(), 2);
    // The key may be given as a double for an integer column, and the column name in any letter
    // case.
    EXPECT_TRUE(q.Locate("ID", 3.0));
    EXPECT_EQ(q.RecNo(), 3);
    // A failed search leaves the current row where it was, here at record 3.
    EXPECT_FALSE(q.Locate("id", 9));
    // Grids read any row without moving the current one.
    EXPECT_EQ(q.ValueAt(0, 0).AsInteger(), 1);
    EXPECT_EQ(q.RecNo(), 3);
}

TEST_F(QueryTest, ChangingTheStatementClosesTheQueryAndKeepsParameterValues) {
    CreateReceipts();
    TQuery q("Data_Base");
    q.SQL().Add("select name from receipt where id = :id");
    q.ParamByName("id").SetAsFloat(1);
    q.Open();
    // Any change to the text closes the query, as its rows would no longer belong to the
    // statement. The parameter list is made anew, but a name that is still in the text keeps its
    // value, so id stays 1.
    q.SQL().Add("/* Clausula ORDER BY */");
    EXPECT_FALSE(q.Active());
    q.Open();
    EXPECT_EQ(q.FieldByName("name")->AsString(), "Fazenda Boa Vista");
    q.SQL().Clear();
    q.SQL().Add("select :other");
    EXPECT_EQ(q.ParamCount(), 1);
    // The new text has no :id, so that parameter is gone and asking for it throws.
    EXPECT_THROW(q.ParamByName("id"), EDatabaseError);
}

TEST_F(QueryTest, DisplayFormatsShapeTheShownText) {
    CreateReceipts();
    TQuery q("Data_Base");
    q.SQL().Add("select km, weighed from receipt order by id");
    q.Open();
    q.FieldByName("km")->SetDisplayFormat("###,##0.000");
    EXPECT_EQ(q.FieldByName("km")->DisplayText(), "10,500");
    // Row and column count from 0 here, so row 2 is the third receipt, with km 200.
    EXPECT_EQ(q.DisplayTextAt(2, 0), "200,000");
    EXPECT_EQ(q.DisplayTextAt(1, 0), "");  // null shows nothing
    q.FieldByName("weighed")->SetDisplayFormat("dd/mm/yyyy");
    EXPECT_EQ(q.FieldByName("weighed")->DisplayText(), "05/03/2024");
    // The format stays with the field when the same statement opens again.
    q.Close();
    q.Open();
    EXPECT_EQ(q.FieldByName("km")->DisplayText(), "10,500");
}

TEST_F(QueryTest, ExecuteRunsCommandsAndCountsRows) {
    CreateReceipts();
    Exec("create procedure bump(p double precision) language sql as $$ update receipt set km = km + p $$");
    TQuery q("Data_Base");
    // A procedure returns no rows, so it runs through ExecSQL and not Open.
    q.SQL().Add("CALL bump(:p)");
    q.ParamByName("p").SetAsFloat(1);
    q.ExecSQL();
    q.SQL().SetText("update receipt set name = upper(name) where id >= :id");
    q.ParamByName("id").SetAsFloat(2);
    q.ExecSQL();
    // The condition matches receipts 2 and 3. The count belongs to the last statement run, not to
    // the procedure call before it.
    EXPECT_EQ(q.RowsAffected(), 2);
    EXPECT_EQ(db_.scalar("select km from receipt where id = 1"), "11.5");
}

TEST_F(QueryTest, AServerErrorCarriesTheTextTheStateAndTheStatement) {
    TQuery q("Data_Base");
    q.SQL().Add("select * from no_such_table");
    try {
        q.Open();
        FAIL() << "a failing statement opened";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("no_such_table"), std::string::npos);
        EXPECT_EQ(e.SQLState(), "42P01");
        // The statement ends in a line break because the list writes one after each line,
        // including the last.
        EXPECT_EQ(e.Statement(), "select * from no_such_table\n");
    }
    // A failed open leaves the query closed, so it can take a new text and be tried again.
    EXPECT_FALSE(q.Active());
    q.SQL().SetText("update x");
    EXPECT_THROW(q.Open(), EDatabaseError);
}

TEST_F(QueryTest, OpeningAStatementWithoutRowsIsAnError) {
    CreateReceipts();
    TQuery q("Data_Base");
    // The statement is valid and changes nothing, but it gives no result set, and Open requires
    // one. An empty select still opens, since it has columns.
    q.SQL().Add("update receipt set km = 1 where false");
    EXPECT_THROW(q.Open(), EDatabaseError);
}

}  // namespace
