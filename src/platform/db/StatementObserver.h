// One watcher of every statement the data layer runs successfully, on any connection: benchmarks
// count and replay what an action ran, tests record it to check plans. Off unless installed.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TBoundValue;

using TStatementObserver = std::function<void(const std::string& sql, const std::vector<TBoundValue>& params)>;

// Installs `observer` (an empty one switches watching off) and returns the one it replaces.
TStatementObserver SetStatementObserver(TStatementObserver observer);
// Called by the data layer after each statement the server accepted.
void NotifyStatement(const std::string& sql, const std::vector<TBoundValue>& params);
