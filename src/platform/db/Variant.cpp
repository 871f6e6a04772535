/*
 * Converts a nullable tagged value to the type a caller asks for. Each reader switches on the
 * index of the stored alternative and leaves text parsing and formatting to SysUtils, so Brazilian
 * notation applies and unreadable text raises EConvertError.
 */
#include "platform/db/Variant.h"

#include <cmath>

Variant Variant::FromDateTime(TDateTime value) {
    Variant v;
    // The wrapper gives dates an index of their own; a bare day count would be stored as Float.
    v.value_ = DateTimeValue{value};
    return v;
}

Variant::Type Variant::VarType() const {
    // The indexes follow the order of the alternatives in value_, so reordering those changes
    // every switch here.
    switch (value_.index()) {
        case 1: return Type::Float;
        case 2: return Type::Integer;
        case 3: return Type::String;
        case 4: return Type::DateTime;
        default: return Type::Null;
    }
}

double Variant::AsFloat() const {
    switch (value_.index()) {
        case 1: return std::get<double>(value_);
        case 2: return static_cast<double>(std::get<std::int64_t>(value_));
        case 3: return StrToFloat(std::get<std::string>(value_));
        case 4: return std::get<DateTimeValue>(value_).days;
        default: return 0;
    }
}

std::int64_t Variant::AsInteger() const {
    switch (value_.index()) {
        case 2: return std::get<std::int64_t>(value_);
        case 3: {
            long long v;
            // Whole texts are read without passing through a double, which would turn
            // "9007199254740993" into ...992. Only the rest, such as "2,5", is parsed as a float
            // and rounded, here to 3.
            if (TryStrToInt(std::get<std::string>(value_), v)) return v;
            return static_cast<std::int64_t>(std::llround(StrToFloat(std::get<std::string>(value_))));
        }
        case 0: return 0;
        default: return static_cast<std::int64_t>(std::llround(AsFloat()));
    }
}

std::string Variant::AsString() const {
    switch (value_.index()) {
        case 1: return FloatToStr(std::get<double>(value_));
        case 2: return std::to_string(std::get<std::int64_t>(value_));
        case 3: return std::get<std::string>(value_);
        case 4: return DateTimeToStr(std::get<DateTimeValue>(value_).days);
        default: return {};
    }
}

TDateTime Variant::AsDateTime() const {
    if (value_.index() == 3) return StrToDateTime(std::get<std::string>(value_));
    return AsFloat();
}

bool Variant::AsBoolean() const {
    if (value_.index() == 3) {
        const std::string s = LowerCase(Trim(std::get<std::string>(value_)));
        if (s == "true" || s == "t" || s == "s" || s == "y") return true;
        if (s == "false" || s == "f" || s == "n" || s.empty()) return false;
    }
    // Other texts must be numbers: "2" is true, "0" is false.
    return AsFloat() != 0;
}
