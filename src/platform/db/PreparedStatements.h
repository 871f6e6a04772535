// Runs a statement so that the server can keep its plan: outside a transaction, a query or data
// change becomes a named prepared statement of its connection on its first run and is executed by
// name afterwards; anything else, and anything inside a transaction, runs as a one-off statement.
// A prepared statement the server no longer knows (DISCARD ALL by the host, a new connection at
// the same address, a table changed under a cached "select *") is prepared again, once.
#pragma once

#include <libpq-fe.h>

#include <string>

namespace prepared {

// KeepPlan false: a one-off statement, planned for its values at each run.
PGresult* Execute(PGconn* connection, const std::string& sql, int count, const Oid* types, const char* const* values,
                  bool KeepPlan = true);
// The connection is about to end: its prepared statements go with it.
void Forget(PGconn* connection);

}  // namespace prepared
