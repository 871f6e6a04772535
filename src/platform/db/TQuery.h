// A statement on a logical database: rows to browse and edit, or a command to execute.
#pragma once

#include <string>

#include "platform/db/TDataSet.h"
#include "platform/db/TParam.h"
#include "platform/sys/TStrings.h"

class TQuery : public TDataSet {
    Q_OBJECT
public:
    explicit TQuery(QObject* parent = nullptr);
    explicit TQuery(const std::string& databaseName, QObject* parent = nullptr);
    ~TQuery() override;

    // Looked up without regard to case when the query runs.
    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const std::string& name);
    TDatabase& Database() const;  // EDatabaseError when no database has the name

    // Lines of the statement; any change closes the query and re-reads its parameters,
    // keeping the values of those that keep their name.
    TStringList& SQL() { return sql_; }
    const TStringList& SQL() const { return sql_; }

    TParams& Params() { return params_; }
    int ParamCount() const { return params_.Count(); }
    TParam& ParamByName(const std::string& name) { return params_.ParamByName(name); }

    // Runs a statement that returns no rows (insert, update, delete, SET ROLE, CALL, ...).
    void ExecSQL();
    int RowsAffected() const { return rowsAffected_; }

    // Statements are prepared by the server on each run; kept for callers that ask.
    void Prepare() {}
    void UnPrepare() {}
    // A statement whose best plan depends on its values (a period may hold ten rows or ten
    // thousand) is planned at each run: a plan kept for any values may suit none of them.
    void SetPlanEachRun(bool Each) { planEachRun_ = Each; }

protected:
    PgResult OpenResult() override;
    TDatabase& WriteDatabase() override { return Database(); }

private:
    void SqlChanged();
    PgResult Run();

    std::string databaseName_;
    TStringList sql_;
    TParams params_;
    TParsedStatement parsed_;
    bool planEachRun_ = false;
    int rowsAffected_ = 0;
};
