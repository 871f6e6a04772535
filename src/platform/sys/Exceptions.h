// The exception family every layer raises: a message-carrying base, the silent abort, and
// conversion errors. Database errors derive from Exception in platform/db.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Ends an operation without any message; the event guard drops it.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

[[noreturn]] inline void Abort() { throw EAbort(); }

// A text that is not a number (or date) where one is required.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
