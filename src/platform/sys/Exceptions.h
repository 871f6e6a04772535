// The exception family every layer raises: a message-carrying base, the silent abort, and
// conversion errors. Database errors derive from Exception in platform/db.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    // A technical message with the Portuguese sentence a clerk is shown instead of it.
    Exception(const std::string& message, std::string userMessage)
        : std::runtime_error(message), userMessage_(std::move(userMessage)) {}
    std::string Message() const { return what(); }
    // What a clerk reads: the sentence given for the message, or the message itself.
    std::string UserMessage() const { return userMessage_.empty() ? Message() : userMessage_; }
    bool HasUserMessage() const { return !userMessage_.empty(); }

private:
    std::string userMessage_;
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
