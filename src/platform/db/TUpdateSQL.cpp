/*
 * Writes one cached row back with the statement chosen for its kind. ExecRecord parses the text,
 * asks the caller's valueOf for each named parameter, executes, and then judges success by the
 * affected row count alone.
 */
#include "platform/db/TUpdateSQL.h"

#include <cstdlib>

#include "platform/db/EDatabaseError.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TParam.h"

TStringList& TUpdateSQL::SQL(TUpdateKind kind) {
    switch (kind) {
        case ukInsert: return insertSQL_;
        case ukDelete: return deleteSQL_;
        default: return modifySQL_;
    }
}

void TUpdateSQL::ExecRecord(TDatabase& database, TUpdateKind kind, const ValueOf& valueOf) {
    const std::string text = SQL(kind).Text();
    // A statement of blanks only is refused here, before the database is used.
    if (Trim(text).empty())
        throw EDatabaseError::Local("No SQL statement available to write the record",
                                    "Não há instrução para gravar o registro.");
    const TParsedStatement parsed = ParseStatementParams(text);
    std::vector<TBoundValue> bound;
    bound.reserve(parsed.names.size());
    for (const auto& name : parsed.names) {
        TParam param(name);
        // With no answer from valueOf, the parameter keeps its initial null and is bound as such.
        if (auto v = valueOf(name)) param.SetValue(*v);
        bound.push_back(param.Bound());
    }
    PgResult result = database.Execute(parsed.sql, bound);
    const char* tuples = PQcmdTuples(result.get());
    const long affected = tuples && *tuples ? std::strtol(tuples, nullptr, 10) : 0;
    // A row changed behind the editor's back, or a key matching several rows, is no success.
    if (affected == 0 && !rowChangedMessage_.empty()) {
        // The signal goes out first because the throw leaves the method; listeners run before the
        // caller sees the error.
        emit rowChangedElsewhere();
        throw EDatabaseError(rowChangedMessage_, "", text);
    }
    // Zero gets here only without a row-changed message; two or more rows always do.
    if (affected != 1)
        throw EDatabaseError::Local("the update failed: " + std::to_string(affected) + " rows affected, 1 expected",
                                    "O registro foi alterado ou excluído por outro usuário e não foi gravado.", "",
                                    text);
}
