// The error of every failing database operation: the server's text, its SQLSTATE and the
// statement that failed (empty for connection-level failures).
#pragma once

#include <string>

#include "platform/sys/Exceptions.h"

class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(const std::string& message, std::string sqlState = {}, std::string statement = {})
        : Exception(message), sqlState_(std::move(sqlState)), statement_(std::move(statement)) {}
    // A failure found on this side of the connection (the data layer's own checks, a lost
    // connection, a refused login): the technical text, and the Portuguese one a clerk reads.
    static EDatabaseError Local(const std::string& message, const std::string& userMessage, std::string sqlState = {},
                                std::string statement = {}) {
        return EDatabaseError(message, userMessage, std::move(sqlState), std::move(statement), 0);
    }

    const std::string& SQLState() const { return sqlState_; }
    const std::string& Statement() const { return statement_; }

private:
    EDatabaseError(const std::string& message, const std::string& userMessage, std::string sqlState,
                   std::string statement, int)
        : Exception(message, userMessage), sqlState_(std::move(sqlState)), statement_(std::move(statement)) {}
    std::string sqlState_;
    std::string statement_;
};
