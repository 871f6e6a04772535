/*
 * Keeps the one process-wide callback in a function-local static, created on first use; notifying
 * does nothing while it is empty.
 */
#include "platform/db/StatementObserver.h"

#include <utility>

namespace {
TStatementObserver& Observer() {
    static TStatementObserver observer;
    return observer;
}
}  // namespace

TStatementObserver SetStatementObserver(TStatementObserver observer) {
    return std::exchange(Observer(), std::move(observer));
}

void NotifyStatement(const std::string& sql, const std::vector<TBoundValue>& params) {
    if (const auto& observer = Observer()) observer(sql, params);
}
