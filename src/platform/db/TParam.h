// Named parameters of a statement (":name"), typed as the caller sets them.
#pragma once

#include <string>
#include <vector>

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/Variant.h"

class TParam {
public:
    explicit TParam(std::string name, TFieldType dataType = ftUnknown) : name_(std::move(name)), dataType_(dataType) {}

    const std::string& Name() const { return name_; }
    TFieldType DataType() const { return dataType_; }
    void SetDataType(TFieldType type) { dataType_ = type; }

    const Variant& Value() const { return value_; }
    bool IsNull() const { return value_.IsNull(); }
    double AsFloat() const { return value_.AsFloat(); }
    int AsInteger() const { return static_cast<int>(value_.AsInteger()); }
    std::string AsString() const { return value_.AsString(); }
    TDateTime AsDateTime() const { return value_.AsDateTime(); }

    void SetAsFloat(double value);
    void SetAsInteger(int value);
    void SetAsString(const std::string& value);
    void SetAsDateTime(TDateTime value);
    void SetAsBoolean(bool value);
    // The variant's own type decides the parameter's type (null keeps the type).
    void SetValue(const Variant& value);
    void SetAsVariant(const Variant& value) { SetValue(value); }
    // Null, keeping the type.
    void Clear() { value_ = Variant(); }

    // Numbers travel as float8, whole numbers as int8, date-times as timestamp; texts untyped.
    TBoundValue Bound() const;

private:
    std::string name_;
    TFieldType dataType_;
    Variant value_;
};

class TParams {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TParam& operator[](int index) { return items_.at(static_cast<size_t>(index)); }
    const TParam& operator[](int index) const { return items_.at(static_cast<size_t>(index)); }
    TParam& Items(int index) { return (*this)[index]; }
    TParam* FindParam(const std::string& name);    // without regard to case
    TParam& ParamByName(const std::string& name);  // EDatabaseError naming it when absent
    void Clear() { items_.clear(); }
    TParam& Add(const std::string& name, TFieldType dataType = ftUnknown);
    // Keeps the type and value of every parameter of the same name in other.
    void AssignValues(const TParams& other);

private:
    std::vector<TParam> items_;
};

// A statement with ":name" parameters turned into libpq's "$n" form. Names are found outside
// string literals, quoted identifiers, comments and "::" casts; every occurrence of one name
// (without regard to case) becomes the same "$n". Names keep their first spelling.
struct TParsedStatement {
    std::string sql;
    std::vector<std::string> names;
};
TParsedStatement ParseStatementParams(const std::string& sql);

// One past the end of the string literal, quoted identifier, comment or dollar-quoted text that
// starts at position i of a statement, as the server reads them; i itself when none starts there.
size_t SkipQuotedOrComment(const std::string& sql, size_t i);
