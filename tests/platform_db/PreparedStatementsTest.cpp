// Queries keep their plan on the connection, and a plan the server lost or can no longer use is
// made again without the caller noticing; inside a transaction, or for a statement planned at each
// run, nothing is prepared.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DalFixture.h"

namespace {

std::string Scalar(PGconn* c, const std::string& sql) {
    PGresult* r = PQexec(c, sql.c_str());
    std::string v = PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return v;
}

double Km(int id) {
    TQuery q("Data_Base");
    q.SQL().SetText("select km from receipt where id = :id");
    q.ParamByName("id").SetAsFloat(id);
    q.Open();
    return q.FieldByName("km")->AsFloat();
}

// What happens to the session between two runs of the same query, and what the second run reads.
struct BetweenRunsCase {
    const char* what;
    std::function<void(PGconn*)> between;
};

class PreparedStatements : public DalFixture {};

TEST_F(PreparedStatements, ASecondRunUsesTheKeptStatementEvenAfterTheServerLostIt) {
    CreateReceipts();
    const BetweenRunsCase cases[] = {
        {"nothing", [](PGconn*) {}},
        {"the host discarded every prepared statement", [](PGconn* c) { PQclear(PQexec(c, "discard all")); }},
        {"the host deallocated them", [](PGconn* c) { PQclear(PQexec(c, "deallocate all")); }},
    };
    for (const auto& k : cases) {
        EXPECT_DOUBLE_EQ(Km(1), 10.5) << k.what;
        k.between(conn_.get());
        EXPECT_DOUBLE_EQ(Km(3), 200) << k.what;
    }
    EXPECT_EQ(Scalar(conn_.get(), "select count(*) from pg_prepared_statements"), "1")
        << "one query, one prepared statement";
}

TEST_F(PreparedStatements, ASelectStarReadsTheNewColumnsAfterItsTableChanged) {
    CreateReceipts();
    TQuery q("Data_Base");
    q.SQL().SetText("select * from receipt where id = :id");
    q.ParamByName("id").SetAsFloat(1);
    q.Open();
    q.Close();
    Exec("alter table receipt add column plate text default 'ABC 1234'");
    q.Open();
    EXPECT_EQ(q.FieldByName("plate")->AsString(), "ABC 1234");
}

TEST_F(PreparedStatements, NothingIsPreparedInsideATransactionOrWhenPlannedEachRunAndErrorsStayTheServers) {
    CreateReceipts();
    const std::string before = Scalar(conn_.get(), "select count(*) from pg_prepared_statements");
    database_.StartTransaction();
    EXPECT_DOUBLE_EQ(Km(1), 10.5);
    database_.Rollback();
    EXPECT_EQ(Scalar(conn_.get(), "select count(*) from pg_prepared_statements"), before);

    // planned at each run: the server never falls back to one plan for any value
    TQuery cadaVez("Data_Base");
    cadaVez.SQL().SetText("select count(*) from receipt where km >= :km");
    cadaVez.SetPlanEachRun(true);
    for (const double km : {0.0, 100.0, 0.0, 100.0, 0.0, 100.0, 0.0}) {
        cadaVez.ParamByName("km").SetAsFloat(km);
        cadaVez.Open();
        EXPECT_EQ(cadaVez.Fields(0)->AsInteger(), km == 0 ? 2 : 1);
        cadaVez.Close();
    }
    EXPECT_EQ(Scalar(conn_.get(), "select count(*) from pg_prepared_statements"), before);

    TQuery q("Data_Base");
    q.SQL().SetText("select no_such_column from receipt");
    try {
        q.Open();
        FAIL() << "a wrong column was accepted";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.SQLState(), "42703");
        EXPECT_NE(std::string(e.what()).find("no_such_column"), std::string::npos) << e.what();
    }
}

}  // namespace
