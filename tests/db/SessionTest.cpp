// What one database session keeps for itself: hand-over rows, recorded inconsistencies, current company.
#include "DbTest.h"

namespace {

// Only two of the three names carry the *BDE* prefix, so a prefix-only delete takes the count from
// 3 to 1. The insert leaves sessao out, and n_value gives the reading order.
const char* kWriteRows =
    "insert into talix.talix_session (name, c_value, n_value) values "
    "('*BDE*LANGUAGE', '2', 1), ('*BDE*DEFAULT COMPANY', '7', 2), ('HOST ONLY', 'x', 3)";

}  // namespace

TEST(SessionRows, AreReadAndDeletedByTheSessionThatWroteThem) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto desk = db.connect("ANA", "ana");
    ok(desk.get(), kWriteRows);
    auto rows = run(desk.get(),
                    "select name, c_value from talix.talix_session where name like '*BDE*%' order by n_value");
    ASSERT_TRUE(rows.ok) << rows.error;
    // The assertions stop the test here on a failure, because the lines below index into rows and
    // cells directly.
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(*rows.rows[0][0], "*BDE*LANGUAGE");
    EXPECT_EQ(*rows.rows[1][1], "7");
    ok(desk.get(), "call talix.apaga_parametros_sessao()");
    EXPECT_EQ(value(desk.get(), "select count(*) from talix.talix_session"), "1")
        << "the host's own row was deleted too";
}

// ANA appears again in the loop with a fresh connection, so the test separates sessions and not
// just users. A filter on the user name alone would pass for CARLOS and fail for ANA.
TEST(SessionRows, AnotherSessionCanNeitherReadNorDeleteThem) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto first = db.connect("ANA", "ana");
    ok(first.get(), kWriteRows);

    for (auto [user, password] : {std::pair{"ANA", "ana"}, std::pair{"CARLOS", "carlos"}}) {
        auto other = db.connect(user, password);
        EXPECT_EQ(value(other.get(), "select count(*) from talix.talix_session"), "0")
            << user << " read the parameters of another desk";
        // The call has to succeed even though this session sees no rows; the final count of 3
        // shows it left the first session's rows alone.
        ok(other.get(), "call talix.apaga_parametros_sessao()");
        EXPECT_EQ(run(other.get(), "delete from talix.talix_session").sqlstate, "42501")
            << "a user who may delete the table may lock it whole";
        EXPECT_EQ(run(other.get(), "update talix.talix_session set c_value = 'changed'").sqlstate, "42501")
            << "session rows are written once by the host and never changed";
    }
    EXPECT_EQ(value(first.get(), "select count(*) from talix.talix_session"), "3");
}

TEST(SessionRows, CannotBeWrittenInTheNameOfAnotherSession) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto desk = db.connect("ANA", "ana");
    // Naming sessao explicitly is what gets refused here; kWriteRows omits the column and is
    // accepted for the same user.
    auto r = run(desk.get(),
                 "insert into talix.talix_session (name, c_value, n_value, sessao) values ('*BDE*X', '1', 1, '1@1')");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.sqlstate, "42501") << r.error;
}

TEST(SessionRows, ASessionKeepsItsRowsWhenTheDateStyleChanges) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto desk = db.connect("ANA", "ana");
    ok(desk.get(), kWriteRows);
    // Rows tied to a session through date or time text would stop matching once the format
    // changed, and the count would fall from 3 to 0.
    ok(desk.get(), "set datestyle = 'SQL, MDY'");
    ok(desk.get(), "call talix.set_nls_parameters()");
    EXPECT_EQ(value(desk.get(), "select count(*) from talix.talix_session"), "3");
}

TEST(CompanyContext, IsNullUntilSetAndBelongsToOneSession) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto first = db.connect("ANA", "ana");
    auto second = db.connect("ANA", "ana");
    // Goes through run because value would turn NULL into an empty string. The at calls throw if
    // the query returned no row.
    EXPECT_TRUE(run(first.get(), "select pkg_talix.get_empresa()").rows.at(0).at(0) == std::nullopt);
    ok(first.get(), "call pkg_talix.set_empresa($1)", {Param::number(2)});
    ok(second.get(), "call pkg_talix.set_empresa($1)", {Param::number(7)});
    // Both values are set before either is read: with shared storage the later 7 would overwrite
    // the 2 and this line would fail.
    EXPECT_EQ(value(first.get(), "select pkg_talix.get_empresa()"), "2");
    EXPECT_EQ(value(second.get(), "select pkg_talix.get_empresa()"), "7");
    auto third = db.connect("ANA", "ana");
    EXPECT_EQ(value(third.get(), "select coalesce(pkg_talix.get_empresa()::text, 'null')"), "null");
}

TEST(NlsParameters, SetTheDayMonthOrderForDates) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto desk = db.connect("LUCIA", "lucia");
    ok(desk.get(), "call talix.set_nls_parameters()");
    // Day-first reading makes 03/04/2024 the third of April; month-first would give 2024-03-04.
    EXPECT_EQ(value(desk.get(), "select '03/04/2024'::date::text"), "2024-04-03");
}
