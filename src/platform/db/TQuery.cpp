/*
 * Runs one parameterised statement against a database looked up by name at each run. A change to
 * the SQL lines reaches SqlChanged, which closes the rows, parses the text and rebuilds the
 * parameters. Opening and ExecSQL both end in Run, which binds values in the order of the parsed
 * names, so "$n" meets its value.
 */
#include "platform/db/TQuery.h"

#include <cstdlib>

#include "platform/db/EDatabaseError.h"

TQuery::TQuery(QObject* parent) : TDataSet(parent) {
    sql_.OnChange = [this] { SqlChanged(); };
}

TQuery::TQuery(const std::string& databaseName, QObject* parent) : TQuery(parent) { databaseName_ = databaseName; }

TQuery::~TQuery() = default;

void TQuery::SetDatabaseName(const std::string& name) {
    if (name == databaseName_) return;
    Close();
    databaseName_ = name;
}

TDatabase& TQuery::Database() const { return TDatabase::ByName(databaseName_); }

void TQuery::SqlChanged() {
    Close();
    parsed_ = ParseStatementParams(sql_.Text());
    TParams fresh;
    for (const auto& name : parsed_.names) fresh.Add(name);
    // Values must be taken over before params_ is replaced. References handed out by ParamByName
    // do not survive this replacement.
    fresh.AssignValues(params_);
    params_ = std::move(fresh);
}

PgResult TQuery::Run() {
    std::vector<TBoundValue> bound;
    bound.reserve(parsed_.names.size());
    for (const auto& name : parsed_.names) bound.push_back(params_.ParamByName(name).Bound());
    return Database().Execute(parsed_.sql, bound, !planEachRun_);
}

PgResult TQuery::OpenResult() { return Run(); }

void TQuery::ExecSQL() {
    CheckBrowseMode();
    PgResult result = Run();
    const char* tuples = PQcmdTuples(result.get());
    // PQcmdTuples gives an empty text for commands without a row count, such as SET ROLE.
    rowsAffected_ = tuples && *tuples ? std::atoi(tuples) : 0;
}
