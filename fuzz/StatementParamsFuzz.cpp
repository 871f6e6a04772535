// The statement parameter scanner on arbitrary text: compared with a reader written apart from it
// as a state machine over the server's quoting rules, and turned back into the text it came from.
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "platform/db/TParam.h"
#include "platform/sys/SysUtils.h"

namespace {

// The cast to unsigned matters: where plain char is signed, bytes from 0x80 up would compare as
// negative and fail the last test. Those bytes count as name characters, so a multi-byte UTF-8
// letter stays whole inside a name.
bool NameChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u >= 0x80;
}
// A dollar sign can continue a word but is no part of a parameter's name. In "a$b$" the first
// dollar therefore opens no quoted text.
bool WordChar(char c) { return NameChar(c) || c == '$'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// The parameter names in order of first appearance, one spelling per name without regard to case.
std::vector<std::string> ReferenceNames(const std::string& s) {
    enum class State { Code, Literal, Identifier, LineComment, BlockComment, Dollar };
    State state = State::Code;
    // Set when a literal opens and read only inside it: whether a backslash hides the character
    // after it.
    bool escapes = false;
    size_t parameterEnd = std::string::npos;  // where the last parameter's name ended
    int depth = 0;
    std::string tag;
    std::vector<std::string> names;
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = s[i];
        // At the ends of the text the neighbours read as '\0', which matches no delimiter and no
        // name character.
        const char next = i + 1 < n ? s[i + 1] : '\0';
        const char prev = i > 0 ? s[i - 1] : '\0';
        switch (state) {
            case State::Code:
                if (c == '-' && next == '-') {
                    state = State::LineComment, ++i;
                } else if (c == '/' && next == '*') {
                    state = State::BlockComment, depth = 1, ++i;
                } else if (c == '\'') {
                    state = State::Literal;
                    // A parameter named E is no E prefix: the server sees "$n'".
                    escapes = (prev == 'e' || prev == 'E') && (i < 2 || !WordChar(s[i - 2])) && parameterEnd != i;
                } else if (c == '"') {
                    state = State::Identifier;
                } else if (c == '$' && (i == 0 || !WordChar(prev))) {
                    // A tag is empty or starts with a non-digit: "$$" and "$ab$" open quoted text,
                    // while "$1$" does not, because j stays on the digit.
                    size_t j = i + 1;
                    if (j < n && NameChar(s[j]) && !Digit(s[j]))
                        while (j < n && NameChar(s[j])) ++j;
                    if (j < n && s[j] == '$') tag = s.substr(i, j - i + 1), state = State::Dollar, i = j;
                } else if (c == ':' && next == ':') {
                    // Both colons of a cast go together; otherwise "x::text" would offer ":text"
                    // as a parameter.
                    ++i;
                } else if (c == ':' && NameChar(next) && (i == 0 || !WordChar(prev))) {
                    // The name may begin with a digit, so ":1" is a parameter, but "a:b" and
                    // "[1:n]" hold none because a word character stands before the colon.
                    size_t j = i + 1;
                    while (j < n && NameChar(s[j])) ++j;
                    const std::string name = s.substr(i + 1, j - i - 1);
                    bool known = false;
                    for (const std::string& k : names) known = known || SameText(k, name);
                    if (!known) names.push_back(name);
                    parameterEnd = j;
                    // Stops on the name's last character, since the loop's own step moves on to j.
                    i = j - 1;
                }
                break;
            case State::Literal:
                // In E'a\'b' the backslash skips the inner quote, so the literal ends at the last
                // one. A doubled quote is skipped as a pair in either kind of literal.
                if (escapes && c == '\\')
                    ++i;
                else if (c == '\'' && next == '\'')
                    ++i;
                else if (c == '\'')
                    state = State::Code;
                break;
            case State::Identifier:
                if (c == '"' && next == '"')
                    ++i;
                else if (c == '"')
                    state = State::Code;
                break;
            case State::LineComment:
                if (c == '\n' || c == '\r') state = State::Code;
                break;
            case State::BlockComment:
                if (c == '/' && next == '*')
                    ++depth, ++i;
                else if (c == '*' && next == '/' && (++i, --depth == 0))
                    state = State::Code;
                break;
            case State::Dollar:
                // The closing tag must match exactly, case included. Near the end of the text
                // compare sees a shorter piece, which cannot equal the tag.
                if (s.compare(i, tag.size(), tag) == 0) i += tag.size() - 1, state = State::Code;
                break;
        }
    }
    return names;
}

// The scanner's output with every "$n" turned back into ":name".
std::string Restored(const TParsedStatement& parsed) {
    // A repeated name comes back in its first spelling: ":Id = :ID" returns as ":Id = :Id". The
    // caller therefore compares without regard to case.
    std::string out;
    const std::string& s = parsed.sql;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '$' && i + 1 < s.size() && Digit(s[i + 1])) {
            size_t j = i + 1;
            // Reading stops once k exceeds the number of names, so a long run of digits cannot
            // overflow it. With two names, "$2" gives k = 2 and the second name; "$0" and "$3"
            // fail the check before the list is indexed.
            size_t k = 0;
            while (j < s.size() && Digit(s[j]) && k <= parsed.names.size()) k = k * 10 + (s[j++] - '0');
            fuzz::Check(k >= 1 && k <= parsed.names.size(), "every $n names a parameter found", s);
            out += ':' + parsed.names[k - 1];
            i = j;
        } else {
            out += s[i++];
        }
    }
    return out;
}

// True even for a "$1" inside a literal or comment. Restored cannot tell such text from a number
// the scanner wrote, so the round trip is checked only without it.
bool HasPositionalParameter(const std::string& s) {
    for (size_t i = 0; i + 1 < s.size(); ++i)
        if (s[i] == '$' && Digit(s[i + 1])) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built with an explicit size, so zero bytes in the input stay part of the statement.
    const std::string sql(reinterpret_cast<const char*>(data), size);
    const TParsedStatement parsed = ParseStatementParams(sql);
    for (const std::string& name : parsed.names) {
        fuzz::Check(!name.empty(), "a parameter has a name", sql);
        for (char c : name) fuzz::Check(NameChar(c), "a name is made of name characters", sql);
    }
    // Vector equality also compares the order and the spelling kept for each name.
    fuzz::Check(parsed.names == ReferenceNames(sql), "parameters found where the server reads code", sql);
    // Written back, the statement is the text it came from: nothing lost, nothing glued together.
    if (!HasPositionalParameter(sql))
        fuzz::Check(LowerCase(Restored(parsed)) == LowerCase(sql), "the statement survives the rewrite", sql);
    // The rewritten statement holds no parameter any more.
    fuzz::Check(ParseStatementParams(parsed.sql).names.empty(), "a rewrite leaves no :name behind", parsed.sql);
    return 0;
}
