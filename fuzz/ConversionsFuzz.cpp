// Text typed into number and date fields, and arbitrary values shown as text: whole numbers are
// compared with a reading of their own, and every accepted value reads back from what it shows.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "platform/sys/SysUtils.h"

namespace {

bool Blank(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }

// A whole number with surrounding blanks and control characters, within 64 bits, its digits plain
// or grouped by thousands with a dot in every place the Brazilian way writes one ("1.234.567");
// refused otherwise.
bool ReferenceInt(const std::string& text, long long& value) {
    size_t b = 0, e = text.size();
    while (b < e && Blank(text[b])) ++b;
    while (e > b && Blank(text[e - 1])) --e;
    const bool negative = b < e && text[b] == '-';
    if (b < e && (text[b] == '-' || text[b] == '+')) ++b;
    if (b == e) return false;
    std::string digits;
    std::vector<size_t> dots;  // how many digits stand before each dot
    for (size_t i = b; i < e; ++i) {
        if (text[i] == '.') {
            dots.push_back(digits.size());
        } else if (text[i] >= '0' && text[i] <= '9') {
            digits += text[i];
        } else {
            return false;
        }
    }
    if (digits.empty()) return false;
    if (!dots.empty()) {
        // a dot wherever whole thousands stand to its right, and nowhere else
        if (dots.size() != (digits.size() - 1) / 3) return false;
        for (size_t k = 0; k < dots.size(); ++k) {
            const size_t right = digits.size() - dots[k];
            if (dots[k] == 0 || right != 3 * (dots.size() - k)) return false;
        }
    }
    __int128 v = 0;
    for (char c : digits) {
        v = v * 10 + (c - '0');
        if (v > (static_cast<__int128>(1) << 64)) return false;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<long long>::max() || v < std::numeric_limits<long long>::min()) return false;
    value = static_cast<long long>(v);
    return true;
}

void CheckInteger(const std::string& text) {
    long long got = 0, expected = 0;
    const bool ok = TryStrToInt(text, got);
    fuzz::Check(ok == ReferenceInt(text, expected), "a whole number is accepted exactly when it fits", text);
    if (ok) {
        fuzz::Check(got == expected, "the whole number read is the one typed", text);
        fuzz::Check(StrToInt(IntToStr(got)) == got, "a whole number reads back from its text", text);
    }
}

void CheckFloat(const std::string& text) {
    double value = 0;
    if (!TryStrToFloat(text, value)) return;
    fuzz::Check(std::isfinite(value), "an accepted number is finite", text);
    const std::string shown = FloatToStr(value);
    double back = 0;
    fuzz::Check(TryStrToFloat(shown, back), "a number reads back from its text", text + " -> " + shown);
    fuzz::Check(std::fabs(back - value) <= std::fabs(value) * 1e-14, "15 digits survive", text + " -> " + shown);
}

// An accepted date and time shows as text that reads back to the same moment (to the second).
void CheckDateText(const std::string& text) {
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value)) return;
    const std::string shown = DateTimeToStr(value);
    TDateTime back = 0;
    fuzz::Check(TryStrToDateTime(shown, back), "a date reads back from its text", text + " -> " + shown);
    fuzz::Check(std::fabs(back - value) < 0.5 / 86400, "the same day and time", text + " -> " + shown);
    int y, m, d, h, n, s, z;
    DecodeDate(value, y, m, d);
    DecodeTime(value, h, n, s, z);
    fuzz::Check(EncodeDate(y, m, d) == DateOf(value), "the date part decodes to itself", text);
}

// Any day count between 01/01/0001 and 31/12/9999 shows and reads back; others are refused.
void CheckDateValue(double value) {
    std::string shown;
    try {
        shown = DateTimeToStr(value);
    } catch (const EConvertError&) {
        return;
    }
    TDateTime back = 0;
    const std::string context = std::to_string(value) + " -> " + shown;
    fuzz::Check(TryStrToDateTime(shown, back), "a shown date reads back", context);
    const char* const full = "dd/mm/yyyy hh:nn:ss";
    fuzz::Check(FormatDateTime(full, back) == FormatDateTime(full, value), "the same day and second", context);
    // Between -1 and 0 the count names 30/12/1899 as its positive twin does.
    if (value <= -1 || value >= 0)
        fuzz::Check(std::fabs(back - value) < 1.0 / 86400 + std::fabs(value) * 1e-15, "to the second", context);
    FormatDateTime("d/m/yy h:n:s.z \"hh\" dddd mmmm yyyyy zzzz", value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckInteger(text);
    CheckFloat(text);
    CheckDateText(text);
    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        CheckDateValue(value);
    }
    return 0;
}
