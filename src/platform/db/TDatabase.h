// A connection under a logical name that queries find it by: either the host's libpq connection
// adopted as it is (never closed here) or one it logs in itself from its parameter list.
//
// Parameters (name=value lines, names without regard to case) used for a login of its own:
//   CONNINFO -> a libpq connection string, read first; SERVER NAME -> host, PORT -> port, DATABASE
//   NAME -> dbname, USER NAME -> user, PASSWORD -> password. An absent one falls back to libpq's
//   environment (PGHOST, ...). Any other line (DEFAULT COMPANY, LANGUAGE, ...) is only kept for readers.
#pragma once

#include <libpq-fe.h>

#include <QObject>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/PgResult.h"
#include "platform/db/Variant.h"
#include "platform/sys/TStrings.h"

class TDataSet;

// A parameter value as it travels to the server: libpq type OID (0 lets the server decide),
// text form, null flag.
struct TBoundValue {
    unsigned int oid = 0;
    std::string text;
    bool isNull = true;
};

class TDatabase : public QObject {
    Q_OBJECT
public:
    explicit TDatabase(QObject* parent = nullptr);
    ~TDatabase() override;

    // Logical name; two databases may not share one. Matching ignores letter case.
    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const std::string& name);
    static TDatabase* Find(const std::string& name);    // nullptr when none has that name
    static TDatabase& ByName(const std::string& name);  // EDatabaseError when none has it

    TStringList& Params() { return params_; }
    const TStringList& Params() const { return params_; }

    // Kept for the host's expectations; a libpq connection has no use for them.
    std::string DriverName() const { return driverName_; }
    void SetDriverName(const std::string& v) { driverName_ = v; }
    std::string SessionName() const { return sessionName_; }
    void SetSessionName(const std::string& v) { sessionName_ = v; }
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool v) { loginPrompt_ = v; }
    bool HandleShared() const { return handleShared_; }
    void SetHandleShared(bool v) { handleShared_ = v; }

    // Attach to a connection someone else owns; no login, no after-connect step.
    void AdoptHandle(PGconn* handle);
    // Let an adopted connection go (its datasets are closed); it stays open for its owner.
    void ReleaseHandle();
    PGconn* Handle() const { return handle_; }
    bool HandleAdopted() const { return handle_ != nullptr && !owned_; }

    // Log in from the parameters, then run AfterConnect; a failing after-connect step closes
    // the connection again and its error goes to the caller.
    void Open();
    // Close the datasets, then the own connection, or let an adopted one go.
    void Close();
    bool Connected() const { return handle_ != nullptr; }
    void SetConnected(bool value) { value ? Open() : Close(); }

    std::function<void(TDatabase* sender)> AfterConnect;
    // Sets a session made again after a loss up as it was; AfterConnect when unset.
    std::function<void(TDatabase* sender)> AfterReconnect;

    bool InTransaction() const;
    void StartTransaction();  // EDatabaseError when one is already active
    void Commit();
    void Rollback();

    // The datasets open on this connection.
    int DataSetCount() const { return static_cast<int>(dataSets_.size()); }
    TDataSet* DataSets(int index) const { return dataSets_.at(static_cast<size_t>(index)); }
    void CloseDataSets();

    // Runs one statement ($1.. placeholders) and returns its result; connects first when
    // needed. Every failure, a lost connection included, is an EDatabaseError. On a connection
    // found lost (the server went away), the statement is not run: the connection is made again
    // with the same parameters (an adopted one too), tried for up to ReconnectWait (a standby
    // being promoted), AfterConnect sets the session up again, and the action ends with an error
    // saying whether the connection is back. A connection lost while a commit was on its way
    // (COMMIT, or a write outside a transaction) fails with SQLSTATE 08007 (kResolutionUnknown):
    // the server may or may not have kept it.
    // KeepPlan false: planned for its values at each run (see TQuery::SetPlanEachRun).
    PgResult Execute(const std::string& sql, const std::vector<TBoundValue>& params = {}, bool KeepPlan = true);
    // Runs one statement without parameters (SET ROLE, BEGIN, ...).
    void ExecuteDirect(const std::string& sql);

    // How long a lost connection is tried again before the action fails without it.
    std::chrono::milliseconds ReconnectWait() const { return reconnectWait_; }
    void SetReconnectWait(std::chrono::milliseconds wait) { reconnectWait_ = wait; }
    // Sessions made again after a loss: what was read before one may not be what the server holds.
    unsigned Reconnections() const { return reconnections_; }
    // The SQLSTATE of a commit whose answer was lost with the connection.
    static constexpr const char* kResolutionUnknown = "08007";

private:
    friend class TDataSet;
    [[noreturn]] void Reconnect(const std::string& sql, bool commitLost);
    void RegisterDataSet(TDataSet* dataSet);
    void UnregisterDataSet(TDataSet* dataSet);

    std::string databaseName_;
    TStringList params_;
    std::string driverName_;
    std::string sessionName_ = "Default";
    bool loginPrompt_ = false;
    bool handleShared_ = true;
    PGconn* handle_ = nullptr;
    bool owned_ = false;
    std::vector<TDataSet*> dataSets_;
    std::chrono::milliseconds reconnectWait_{0};
    unsigned reconnections_ = 0;
};
