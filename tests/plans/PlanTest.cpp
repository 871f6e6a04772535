// Every statement the windows ran during the tests (recorded by the data layer, so a new one is
// checked without anyone listing it) is planned on a generated database of 20 000 orders with the
// parameters it ran with; none may read a large table of orders and receipts from end to end.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/StatementLog.h"
#include "support/TestDatabase.h"

using talix::test::RecordedStatement;
using talix::test::TestDatabase;

namespace {

// The tables that grow with the years of purchases.
const std::regex kLargeTable(
    R"(\b(ordem_compra_gado|recebimento_gado|resumo_recebimento_ordem|item_recebimento_gado|pesagem_gado|lote_abate_curral|gta|nota_fiscal_produtor)\b)",
    std::regex::icase);
const std::regex kSeqScan(R"(Seq Scan on (\w+))");
// Statements with a plan; procedure calls, role and transaction commands have none.
const std::regex kPlannable(R"(^\s*(/\*.*?\*/\s*)*(select|with|update|delete|insert)\b)", std::regex::icase);

std::string Exec(PGconn* c, const std::string& sql, const RecordedStatement& s, std::string& error) {
    std::vector<Oid> types;
    std::vector<const char*> values;
    for (const auto& p : s.params) {
        types.push_back(p.oid);
        values.push_back(p.isNull ? nullptr : p.text.c_str());
    }
    PGresult* r = PQexecParams(c, sql.c_str(), static_cast<int>(types.size()), types.data(), values.data(), nullptr,
                               nullptr, 0);
    std::string text;
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
        for (int row = 0; row < PQntuples(r); ++row) text += std::string(PQgetvalue(r, row, 0)) + "\n";
    } else if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        error = PQresultErrorMessage(r);
    }
    PQclear(r);
    return text;
}

// The windows keep their statements prepared: both the plan for these parameters and the generic
// plan the server may keep for any parameters count.
std::string Plan(PGconn* c, const RecordedStatement& s, std::string& error) {
    std::vector<Oid> types;
    for (const auto& p : s.params) types.push_back(p.oid);
    PGresult* prepared = PQprepare(c, "plan_check", s.sql.c_str(), static_cast<int>(types.size()), types.data());
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK) error = PQresultErrorMessage(prepared);
    PQclear(prepared);
    if (!error.empty()) return {};
    // EXECUTE takes its arguments as literals, which it converts to the prepared types.
    std::string execute = "explain execute plan_check";
    for (size_t i = 0; i < s.params.size(); ++i) {
        std::string literal = "null";
        if (!s.params[i].isNull) {
            char* quoted = PQescapeLiteral(c, s.params[i].text.c_str(), s.params[i].text.size());
            literal = quoted;
            PQfreemem(quoted);
        }
        execute += (i ? "," : "(") + literal;
    }
    if (!s.params.empty()) execute += ")";
    std::string plan;
    for (const char* mode : {"force_custom_plan", "force_generic_plan"}) {
        PQclear(PQexec(c, (std::string("set plan_cache_mode = ") + mode).c_str()));
        plan += std::string("-- ") + mode + "\n" + Exec(c, execute, {}, error);
    }
    PQclear(PQexec(c, "deallocate plan_check"));
    return plan;
}

std::string Parameters(const RecordedStatement& s) {
    std::string text;
    for (size_t i = 0; i < s.params.size(); ++i)
        text += "$" + std::to_string(i + 1) + " = " + (s.params[i].isNull ? "null" : s.params[i].text) + "\n";
    return text;
}

}  // namespace

TEST(StatementPlans, NoStatementOfTheWindowsScansALargeTableSequentially) {
    const char* folder = std::getenv("TALIX_STATEMENT_LOG");
    ASSERT_TRUE(folder && *folder) << "TALIX_STATEMENT_LOG names no folder: run the tests through scripts/test";

    // One plan per distinct statement and parameter set.
    std::map<std::string, RecordedStatement> statements;
    for (auto& s : talix::test::ReadStatementLog(folder)) {
        if (!std::regex_search(s.sql, kLargeTable) || !std::regex_search(s.sql, kPlannable)) continue;
        statements.emplace(s.sql + "\n" + Parameters(s), std::move(s));
    }
    ASSERT_FALSE(statements.empty()) << "no statement of the windows was recorded in " << folder
                                     << ": the window tests must run in the same test run";

    TestDatabase db;
    const std::string setup = "PGDATABASE=" + db.name() +
                              " " TALIX_SOURCE_DIR "/scripts/db-setup --scale 20000 >/dev/null";
    ASSERT_EQ(std::system(setup.c_str()), 0) << "the 20 000-order database could not be generated";
    auto c = db.connect();

    std::set<std::string> checked;
    for (const auto& [key, s] : statements) {
        std::string error;
        const std::string plan = Plan(c.get(), s, error);
        ASSERT_TRUE(error.empty()) << "a recorded statement cannot be planned: " << error << "\n" << s.sql;
        for (std::sregex_iterator m(plan.begin(), plan.end(), kSeqScan), end; m != end; ++m) {
            const std::string table = (*m)[1];
            if (!std::regex_match(table, kLargeTable)) continue;
            if (!checked.insert(s.sql + table).second) continue;  // one report per statement and table
            ADD_FAILURE() << "sequential scan of " << table << " in:\n"
                          << s.sql << "\nwith\n"
                          << Parameters(s) << "plan:\n"
                          << plan;
        }
    }
}
