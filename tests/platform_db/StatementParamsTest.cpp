// Finding ":name" parameters in statement text.
#include <gtest/gtest.h>

#include "platform/db/EDatabaseError.h"
#include "platform/db/TParam.h"

namespace {

// One statement and what its parsing must give. `names` holds each parameter once, in order of
// first appearance and with the spelling first met, so the name at index i belongs to $(i+1).
struct ParseCase {
    const char* sql;
    const char* expectedSql;
    std::vector<std::string> names;
};

// Names match without regard to case: :id, :ID and :Id share $1 and leave the single name "id".
// What stands before a colon decides: :1 after a space is a parameter, but a[1:2] stays whole. Of
// three colons the first two are the cast, so x:::e gives x::$1. In E'\' :no' the backslash
// escapes the second quote and the literal runs on to the third, while the plain literal '\' ends
// at the second.
const ParseCase kCases[] = {
    {"select * from t where a = :a and b = :B", "select * from t where a = $1 and b = $2", {"a", "B"}},
    {"where a = :id or b = :ID or c = :Id", "where a = $1 or b = $1 or c = $1", {"id"}},
    {"where x = :1", "where x = $1", {"1"}},
    {"select ':no' from t where a=:yes", "select ':no' from t where a=$1", {"yes"}},
    {"select 'it''s :no' , :p", "select 'it''s :no' , $1", {"p"}},
    {"select \"col:no\" from t", "select \"col:no\" from t", {}},
    {"select 1 /* :no */ , :p -- :no\n, :q", "select 1 /* :no */ , $1 -- :no\n, $2", {"p", "q"}},
    {"select :v::numeric, x::text", "select $1::numeric, x::text", {"v"}},
    {"select a[1:2] from t", "select a[1:2] from t", {}},
    {"select E'\\' :no' , :p", "select E'\\' :no' , $1", {"p"}},
    {"do $$ begin x := :no; end $$", "do $$ begin x := :no; end $$", {}},
    {"/*PRG# 6759*/ select :Empresa", "/*PRG# 6759*/ select $1", {"Empresa"}},
    {"update t set a=:A where id=:OLD_ID", "update t set a=$1 where id=$2", {"A", "OLD_ID"}},
    // A backslash escapes only in an E-string: a word ending in E before a quote is no E prefix.
    {"select a from t where b LIKE'\\' AND c = :p", "select a from t where b LIKE'\\' AND c = $1", {"p"}},
    {"select fee'\\' , :p", "select fee'\\' , $1", {"p"}},
    {"select e'\\' :no' , :p", "select e'\\' :no' , $1", {"p"}},
    {"select (E'\\\\'), :p", "select (E'\\\\'), $1", {"p"}},
    {"select :E'\\' :p", "select $1'\\' $2", {"E", "p"}},
    {"select x:::e'\\' :p", "select x::$1'\\' $2", {"e", "p"}},
    {"select x::E'\\' :no'", "select x::E'\\' :no'", {}},
    // Block comments nest.
    {"select /* a /* b */ :no */ :p", "select /* a /* b */ :no */ $1", {"p"}},
    {"select /**/ :p /* /**/ */", "select /**/ $1 /* /**/ */", {"p"}},
    {"select :p /* never closed :no", "select $1 /* never closed :no", {"p"}},
    // A line comment ends at a carriage return as well as at a line feed.
    {"select 1 -- :no\r, :p", "select 1 -- :no\r, $1", {"p"}},
    {"select 1 -- :no\r\n, :p", "select 1 -- :no\r\n, $1", {"p"}},
    // $ belongs to the word before it: no parameter and no dollar quote starts there.
    {"select $:a", "select $:a", {}},
    {"select x$:no, :p", "select x$:no, $1", {"p"}},
    {"select a$$b, :p", "select a$$b, $1", {"p"}},
    {"select $t$ :no $t$, :p", "select $t$ :no $t$, $1", {"p"}},
};

TEST(StatementParams, AreFoundOutsideLiteralsCommentsAndCasts) {
    for (const auto& c : kCases) {
        const TParsedStatement parsed = ParseStatementParams(c.sql);
        EXPECT_EQ(parsed.sql, c.expectedSql) << c.sql;
        EXPECT_EQ(parsed.names, c.names) << c.sql;
    }
}

TEST(StatementParams, ParamByNameIgnoresCaseAndNamesAMissingOne) {
    TParams params;
    params.Add("Empresa");
    EXPECT_NO_THROW(params.ParamByName("EMPRESA").SetAsFloat(1));
    try {
        // FAIL() returns from the test instead of throwing EDatabaseError, so the catch below
        // cannot take a missing exception for a good one.
        params.ParamByName("ordem");
        FAIL() << "a missing parameter was accepted";
    } catch (const EDatabaseError& e) {
        // The message has to carry the requested name; the rest of its wording is left free.
        EXPECT_NE(e.Message().find("ordem"), std::string::npos);
    }
}

}  // namespace
