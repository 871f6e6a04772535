// The error of every failing database operation: the server's text, its SQLSTATE and the
// statement that failed (empty for connection-level failures).
#pragma once

#include <string>

#include "platform/sys/Exceptions.h"

class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(const std::string& message, std::string sqlState = {},
                            std::string statement = {})
        : Exception(message), sqlState_(std::move(sqlState)), statement_(std::move(statement)) {}

    const std::string& SQLState() const { return sqlState_; }
    const std::string& Statement() const { return statement_; }

private:
    std::string sqlState_;
    std::string statement_;
};
