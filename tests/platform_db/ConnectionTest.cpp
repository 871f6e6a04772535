// The connection: adopting the host's, logging in itself, transactions and lost connections.
#include <libpq-fe.h>

#include "DalFixture.h"

namespace {

using ConnectionTest = DalFixture;

// db_ works in a session of its own, so it sees the row only if the insert was committed without
// any call to Commit.
TEST_F(ConnectionTest, OutsideATransactionEachStatementCommitsAtOnce) {
    Exec("create table t (a int)");
    Exec("insert into t values (1)");
    EXPECT_FALSE(database_.InTransaction());
    EXPECT_EQ(db_.scalar("select count(*) from t"), "1");  // seen from another session
}

TEST_F(ConnectionTest, ATransactionSpansEveryQueryOfTheConnection) {
    Exec("create table t (a int)");
    database_.StartTransaction();
    EXPECT_TRUE(database_.InTransaction());
    // Transactions do not nest. The refused call must leave the first one open, since the insert
    // that follows is still expected to roll back.
    EXPECT_THROW(database_.StartTransaction(), EDatabaseError);
    TQuery writer("Data_Base");
    writer.SQL().Add("insert into t values (:a)");
    writer.ParamByName("a").SetAsInteger(5);
    writer.ExecSQL();
    // The different letter case is intended: both queries must reach the same connection,
    // otherwise the reader would not see the uncommitted row.
    TQuery reader("data_base");
    reader.SQL().Add("select count(*) n from t");
    reader.Open();
    EXPECT_EQ(reader.FieldByName("n")->AsInteger(), 1);
    EXPECT_EQ(db_.scalar("select count(*) from t"), "0");  // not yet visible outside
    database_.Rollback();
    EXPECT_FALSE(database_.InTransaction());
    reader.Close();
    reader.Open();
    EXPECT_EQ(reader.FieldByName("n")->AsInteger(), 0);
    database_.StartTransaction();
    // The writer runs again with the parameter value 5 set before the rollback.
    writer.ExecSQL();
    database_.Commit();
    EXPECT_EQ(db_.scalar("select count(*) from t"), "1");
}

// After an error PostgreSQL answers COMMIT with a rollback and reports no failure, so the data
// layer has to raise the error itself or the caller would believe the work was saved. The
// transaction stays open after the failed select and is over once Commit has thrown.
TEST_F(ConnectionTest, CommittingAFailedTransactionIsAnError) {
    database_.StartTransaction();
    TQuery bad("Data_Base");
    bad.SQL().Add("select 1/0");
    EXPECT_THROW(bad.Open(), EDatabaseError);
    EXPECT_TRUE(database_.InTransaction());
    EXPECT_THROW(database_.Commit(), EDatabaseError);
    EXPECT_FALSE(database_.InTransaction());
}

// The first Open fails although the connection is already restored, because whatever the old
// session held is gone and the caller must know. Repeating the same call then works, on a backend
// with another process id.
TEST_F(ConnectionTest, AKilledBackendConnectsAgainAtOnceAndTheRepeatedStatementRuns) {
    TQuery pid("Data_Base");
    pid.SQL().Add("select pg_backend_pid() pid");
    pid.Open();
    db_.exec("select pg_terminate_backend(" + pid.FieldByName("pid")->AsString() + ")");
    TQuery q("Data_Base");
    q.SQL().Add("select 1");
    // The statement finds the connection lost: it connects again at once, runs nothing and says so.
    try {
        q.Open();
        ADD_FAILURE() << "the statement ran on a connection made again behind the caller's back";
    } catch (const EDatabaseError& e) {
        // SQLSTATE 08003 means that the connection does not exist; here it tells the caller that
        // nothing was kept and the statement can be repeated.
        EXPECT_EQ(e.SQLState(), "08003");
    }
    EXPECT_FALSE(database_.InTransaction());
    q.Open();
    EXPECT_EQ(q.Fields(0)->AsInteger(), 1);
    EXPECT_NE(pid.FieldByName("pid")->AsString(), std::to_string(PQbackendPID(database_.Handle())));
}

// Whether the server kept what a statement cut off with its connection wrote: a commit on its way
// (COMMIT, a write outside a transaction) may have been kept; anything else surely was not.
TEST_F(ConnectionTest, AConnectionLostUnderACommitSaysTheWriteMayNotHaveBeenKept) {
    Exec("create table t (a int)");
    struct Case {
        const char* what;
        // When true, a transaction is opened before the backend is ended.
        bool transaction;
        const char* sql;
        const char* state;
    };
    // State 08007 means the outcome of the transaction is unknown. It applies where the statement
    // itself commits, so the same kind of write gives 08007 outside a transaction and 08003 inside
    // one. The CALL has leading blanks and capitals, which must not hide that it may write.
    const Case cases[] = {
        {"a read outside a transaction", false, "select 1", "08003"},
        {"a write outside a transaction", false, "insert into t values (1)", "08007"},
        {"a call outside a transaction", false, "  CALL pkg_exemplo.grava(1)", "08007"},
        {"a write inside a transaction", true, "update t set a = 2", "08003"},
        {"the commit", true, "COMMIT", "08007"},
    };
    for (const auto& c : cases) {
        if (c.transaction) database_.StartTransaction();
        // The second argument makes the server wait up to 10 seconds for the backend to end;
        // without it the statement could still reach a living session. The process id is read anew
        // in each round because every case leaves a new connection.
        db_.exec("select pg_terminate_backend(" + std::to_string(PQbackendPID(database_.Handle())) + ", 10000)");
        try {
            database_.ExecuteDirect(c.sql);
            ADD_FAILURE() << c.what << " ran on a connection made again behind the caller's back";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.SQLState(), c.state) << c.what;
        }
        EXPECT_FALSE(database_.InTransaction()) << c.what;
    }
    // One reconnection for each of the five cases, so none was skipped or tried twice.
    EXPECT_EQ(database_.Reconnections(), 5u);
}

// The adopted connection belongs to the host: releasing it closes the datasets that depend on it
// but leaves the session open, so the same handle can be adopted again.
TEST_F(ConnectionTest, ReleasingTheHandleClosesTheDatasetsButNotTheConnection) {
    TQuery q("Data_Base");
    q.SQL().Add("select 1");
    q.Open();
    EXPECT_EQ(database_.DataSetCount(), 1);
    database_.ReleaseHandle();
    EXPECT_FALSE(q.Active());
    EXPECT_FALSE(database_.Connected());
    EXPECT_EQ(PQstatus(conn_.get()), CONNECTION_OK);
    database_.AdoptHandle(conn_.get());
    q.Open();
    database_.CloseDataSets();
    EXPECT_FALSE(q.Active());
}

// Names are compared without regard to case, in the check for duplicates as well as in Find. A
// refused name leaves the object usable, and it accepts another one next.
TEST_F(ConnectionTest, TwoDatabasesCannotShareAName) {
    TDatabase other;
    EXPECT_THROW(other.SetDatabaseName("DATA_BASE"), EDatabaseError);
    other.SetDatabaseName("Probe");
    EXPECT_EQ(TDatabase::Find("probe"), &other);
}

TEST_F(ConnectionTest, LogsInFromItsParametersAndRunsTheAfterConnectStep) {
    const std::string role = db_.name() + "_user";
    db_.exec("create role " + role + " login password 'secret'");
    db_.exec("grant all on schema public to " + role);
    TDatabase own;
    own.SetDatabaseName("Own_Base");
    own.Params().SetText("DATABASE NAME=" + db_.name() + "\nUSER NAME=" + role +
                         "\nPASSWORD=secret\nDEFAULT COMPANY=7\n");
    std::string seenUser;
    // The step runs while the connection is being opened, and its query finds the database by
    // name. The new session must therefore already be usable at this point, without starting a
    // second login.
    own.AfterConnect = [&](TDatabase* sender) {
        TQuery q("Own_Base");
        q.SQL().Add("select current_user u");
        q.Open();
        seenUser = q.FieldByName("u")->AsString();
        EXPECT_EQ(sender->Params().Values("default company"), "7");
    };
    TQuery q("own_base");
    q.SQL().Add("select 1");
    q.Open();  // the first query connects
    EXPECT_TRUE(own.Connected());
    EXPECT_EQ(seenUser, role);
    own.Close();
    EXPECT_FALSE(q.Active());
}

// An exception from the step must come out of Open and close the session that had just logged in;
// otherwise later queries would run without the setup the step was meant to do.
TEST_F(ConnectionTest, AFailingAfterConnectStepLeavesNoHalfReadyConnection) {
    const std::string role = db_.name() + "_user";
    db_.exec("create role " + role + " login password 'secret'");
    TDatabase own;
    own.SetDatabaseName("Own_Base");
    own.Params().SetText("DATABASE NAME=" + db_.name() + "\nUSER NAME=" + role + "\nPASSWORD=secret\n");
    own.AfterConnect = [](TDatabase*) {
        TQuery q("Own_Base");
        q.SQL().Add("SET ROLE no_such_role");
        q.ExecSQL();
    };
    EXPECT_THROW(own.Open(), EDatabaseError);
    EXPECT_FALSE(own.Connected());
    own.Params().SetValues("PASSWORD", "wrong");
    // With the step removed, the second failure can only come from the login.
    own.AfterConnect = nullptr;
    EXPECT_THROW(own.Open(), EDatabaseError);
}

}  // namespace
