/*
 * Prepares statements and their values for libpq. ParseStatementParams rewrites :name parameters
 * as $1, $2 and so on, and lists the names in that order; it relies on SkipQuotedOrComment to step
 * over text in which a colon means nothing. TParam keeps a value beside its data type, and Bound
 * turns the two into the type OID, text and null flag sent to the server. The values must be
 * passed in the order of the parsed names, since the server sees only the numbers.
 */
#include "platform/db/TParam.h"

#include <cmath>

#include "platform/db/EDatabaseError.h"

namespace {

// libpq type OIDs of the types parameters travel as.
constexpr unsigned int kOidInt8 = 20;
constexpr unsigned int kOidFloat8 = 701;
constexpr unsigned int kOidTimestamp = 1114;
constexpr unsigned int kOidBool = 16;

// The server's notation, whatever the process locale.
std::string FloatText(double v) { return FloatToCText(v); }

std::string TimestampText(TDateTime v) { return FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", v); }

bool IsNameChar(char c) {
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters, so accented names stay whole.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The server reads $ inside a word as part of it (a$b), so no parameter or dollar quote starts after it.
bool IsWordChar(char c) { return IsNameChar(c) || c == '$'; }

// Whether the colon at position at starts a parameter, as the scan below reads it: a name follows,
// no word stands just before it, and it is not the second of a "::" cast (colons pair from the left).
bool StartsParameter(const std::string& sql, size_t at) {
    if (sql[at] != ':' || at + 1 >= sql.size() || !IsNameChar(sql[at + 1])) return false;
    size_t first = at;
    while (first > 0 && sql[first - 1] == ':') --first;
    // Counts the colons just before this one: an even number means they pair off as casts and this
    // one stands alone. In "a::b" the second colon has one before it and is refused; in ":::b" the
    // third has two and starts a parameter.
    return (at - first) % 2 == 0 && (at == 0 || !IsWordChar(sql[at - 1]));
}

}  // namespace

void TParam::SetAsFloat(double value) {
    dataType_ = ftFloat;
    value_ = value;
}

void TParam::SetAsInteger(int value) {
    dataType_ = ftInteger;
    value_ = value;
}

void TParam::SetAsString(const std::string& value) {
    dataType_ = ftString;
    value_ = value;
}

void TParam::SetAsDateTime(TDateTime value) {
    dataType_ = ftDateTime;
    value_ = Variant::FromDateTime(value);
}

void TParam::SetAsBoolean(bool value) {
    dataType_ = ftBoolean;
    // The value is held as 1 or 0, but the boolean type makes Bound send "true" or "false".
    value_ = value ? 1 : 0;
}

// The type follows the value and replaces the one declared before. A null says nothing about its
// type, so the earlier one stays and the null still travels with that type's OID.
void TParam::SetValue(const Variant& value) {
    switch (value.VarType()) {
        case Variant::Type::Float: dataType_ = ftFloat; break;
        case Variant::Type::Integer: dataType_ = ftInteger; break;
        case Variant::Type::String: dataType_ = ftString; break;
        case Variant::Type::DateTime: dataType_ = ftDateTime; break;
        case Variant::Type::Null: break;
    }
    value_ = value;
}

// The OID is chosen before the null check, so a null parameter is typed too. Texts keep OID 0,
// which leaves the server to infer the type from the context, as when a text is compared with a
// date column.
TBoundValue TParam::Bound() const {
    TBoundValue b;
    switch (dataType_) {
        case ftFloat: b.oid = kOidFloat8; break;
        case ftInteger:
        case ftLargeint: b.oid = kOidInt8; break;
        // A plain date also travels as a timestamp, with its time part written out.
        case ftDate:
        case ftDateTime: b.oid = kOidTimestamp; break;
        case ftBoolean: b.oid = kOidBool; break;
        default: b.oid = 0; break;
    }
    if (value_.IsNull()) return b;
    b.isNull = false;
    switch (dataType_) {
        case ftFloat: b.text = FloatText(value_.AsFloat()); break;
        case ftInteger:
        case ftLargeint: b.text = std::to_string(value_.AsInteger()); break;
        case ftDate:
        case ftDateTime: b.text = TimestampText(value_.AsDateTime()); break;
        case ftBoolean: b.text = value_.AsBoolean() ? "true" : "false"; break;
        default:
            // An untyped value goes in the server's own notation, so numbers keep the point.
            if (value_.VarType() == Variant::Type::Float)
                b.text = FloatText(value_.AsFloat());
            else if (value_.VarType() == Variant::Type::DateTime)
                b.text = TimestampText(value_.AsDateTime());
            else
                b.text = value_.AsString();
            break;
    }
    return b;
}

TParam* TParams::FindParam(const std::string& name) {
    for (auto& p : items_)
        if (SameText(p.Name(), name)) return &p;
    return nullptr;
}

TParam& TParams::ParamByName(const std::string& name) {
    TParam* p = FindParam(name);
    if (!p) throw EDatabaseError::Local("Parameter '" + name + "' not found", "Parâmetro " + name + " não encontrado.");
    return *p;
}

// Does not look for an existing parameter of that name; with duplicates, FindParam returns the
// first.
TParam& TParams::Add(const std::string& name, TFieldType dataType) {
    items_.emplace_back(name, dataType);
    return items_.back();
}

// Copies by name, ignoring case. A parameter without a counterpart in the other list keeps its
// value, and the first match wins.
void TParams::AssignValues(const TParams& other) {
    for (auto& p : items_) {
        for (const auto& o : other.items_) {
            if (!SameText(p.Name(), o.Name())) continue;
            p = TParam(p.Name(), o.DataType());
            p.SetValue(o.Value());
            // Set again because SetValue derives the type from the value: a ftDate parameter
            // holding a date value would otherwise end up as ftDateTime.
            p.SetDataType(o.DataType());
            break;
        }
    }
}

// Returns the position just past the quoted text or comment that starts at i, or i itself when
// none starts there. One left unclosed runs to the end of the text, so nothing inside it is taken
// for a parameter.
size_t SkipQuotedOrComment(const std::string& sql, size_t i) {
    const size_t n = sql.size();
    if (i >= n) return i;
    const char c = sql[i];
    if (c == '\'' || c == '"') {
        // Only a lone E before the quote makes an E'...' string, whose backslash escapes; a
        // parameter named E (":E'") does not, as the server then reads "$n'".
        const bool escapes = c == '\'' && i > 0 && (sql[i - 1] == 'E' || sql[i - 1] == 'e') &&
                             (i == 1 || (!IsWordChar(sql[i - 2]) && !StartsParameter(sql, i - 2)));
        for (size_t j = i + 1; j < n; ++j) {
            // In E'a\'b' the backslash steps over the second quote and the string ends at the
            // third. Without the E, the string would end at that second quote.
            if (escapes && sql[j] == '\\') {
                ++j;
            } else if (sql[j] == c) {
                if (j + 1 < n && sql[j + 1] == c)
                    ++j;  // a doubled quote stays inside
                else
                    return j + 1;
            }
        }
        return n;
    }
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
        // Stops at the line break, not past it, so the caller copies the break as ordinary text.
        const size_t end = sql.find_first_of("\r\n", i + 2);
        return end == std::string::npos ? n : end;
    }
    if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
        // Block comments nest.
        int depth = 0;
        for (size_t j = i; j + 1 < n;) {
            if (sql[j] == '/' && sql[j + 1] == '*') {
                ++depth;
                j += 2;
            } else if (sql[j] == '*' && sql[j + 1] == '/') {
                j += 2;
                if (--depth == 0) return j;
            } else {
                ++j;
            }
        }
        return n;
    }
    if (c == '$' && (i == 0 || !IsWordChar(sql[i - 1]))) {
        // Dollar quoting: $$...$$ or $tag$...$tag$; "$1" is no tag.
        size_t j = i + 1;
        while (j < n && IsNameChar(sql[j]) && !(j == i + 1 && sql[j] >= '0' && sql[j] <= '9')) ++j;
        if (j < n && sql[j] == '$') {
            // The tag includes both dollar signs, so $f$ is closed only by another $f$ and a $$
            // within the body is plain text.
            const std::string tag = sql.substr(i, j - i + 1);
            const size_t end = sql.find(tag, j + 1);
            return end == std::string::npos ? n : end + tag.size();
        }
    }
    return i;
}

// Scans once from left to right. For "a = :id or b = :x or c = :ID" it gives "a = $1 or b = $2 or
// c = $1" with the names id and x: a repeated name, in whatever case, shares one number and keeps
// its first spelling.
TParsedStatement ParseStatementParams(const std::string& sql) {
    TParsedStatement out;
    out.sql.reserve(sql.size());
    const size_t n = sql.size();
    size_t i = 0;
    while (i < n) {
        // Must come before the colon tests, or the ":mi" in a literal such as 'hh:mi' would become
        // a parameter.
        const size_t skipped = SkipQuotedOrComment(sql, i);
        if (skipped > i) {
            out.sql.append(sql, i, skipped - i);
            i = skipped;
            continue;
        }
        const char c = sql[i];
        if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
            out.sql += "::";  // a cast
            // Both colons are consumed together; otherwise the second one in "x::int" would start
            // a parameter named int.
            i += 2;
        } else if (c == ':' && i + 1 < n && IsNameChar(sql[i + 1]) && (i == 0 || !IsWordChar(sql[i - 1]))) {
            size_t j = i + 1;
            while (j < n && IsNameChar(sql[j])) ++j;
            const std::string name = sql.substr(i + 1, j - i - 1);
            size_t index = 0;
            while (index < out.names.size() && !SameText(out.names[index], name)) ++index;
            if (index == out.names.size()) out.names.push_back(name);
            // Numbers start at 1 and positions in names at 0.
            out.sql += "$" + std::to_string(index + 1);
            i = j;
        } else {
            // This also keeps a colon right after a word character, such as the one in the slice
            // v[1:2].
            out.sql += c;
            ++i;
        }
    }
    return out;
}
