// A value that may be null, holding a double, a whole number, a text or a date-time; what
// fields, parameters and the utility routines pass around.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/sys/SysUtils.h"

class Variant {
public:
    enum class Type { Null, Float, Integer, String, DateTime };

    Variant() = default;  // null
    Variant(double value) : value_(value) {}
    Variant(int value) : value_(static_cast<std::int64_t>(value)) {}
    Variant(std::int64_t value) : value_(value) {}
    Variant(const std::string& value) : value_(value) {}
    Variant(std::string&& value) : value_(std::move(value)) {}
    Variant(const char* value) : value_(std::string(value)) {}
    static Variant Null() { return Variant(); }
    static Variant FromDateTime(TDateTime value);

    Type VarType() const;
    bool IsNull() const { return value_.index() == 0; }

    // Null reads as 0 and as ""; a text that is not a number raises EConvertError.
    double AsFloat() const;
    std::int64_t AsInteger() const;  // floats round half away from zero
    std::string AsString() const;    // numbers with the decimal comma, dates as "dd/mm/yyyy"
    TDateTime AsDateTime() const;
    bool AsBoolean() const;

    // Same type and value; two nulls are equal.
    bool operator==(const Variant& other) const { return value_ == other.value_; }
    bool operator!=(const Variant& other) const { return !(*this == other); }

private:
    struct DateTimeValue {
        TDateTime days;
        bool operator==(const DateTimeValue& o) const { return days == o.days; }
    };
    std::variant<std::monostate, double, std::int64_t, std::string, DateTimeValue> value_;
};
