// FormatFloat with arbitrary display formats and values. Any format must not break it; a format
// of placeholders only must show the value rounded to its decimals, grouped by thousands when asked.
#include <charconv>
#include <cmath>
#include <string>

#include "FuzzInput.h"
#include "platform/sys/SysUtils.h"

namespace {

struct PlainFormat {
    bool plain = false;  // only 0 # , . and at most one point
    bool grouping = false;
    int decimals = 0;
};

PlainFormat Describe(const std::string& format) {
    PlainFormat f{!format.empty()};
    bool afterPoint = false;
    for (char c : format) {
        if (c == '.') {
            f.plain = f.plain && !afterPoint;
            afterPoint = true;
        } else if (c == ',') {
            f.grouping = f.grouping || !afterPoint;
        } else if (c == '0' || c == '#') {
            f.decimals += afterPoint;
        } else {
            f.plain = false;
        }
    }
    return f;
}

// The shown text read back: thousands points dropped, the decimal comma as a point.
bool ReadBack(const std::string& shown, double& value) {
    std::string text;
    bool digits = false;
    for (char c : shown) {
        if (c == ',') {
            text += digits ? "." : "0.";  // ",5" reads as 0,5
        } else if (c != '.') {
            text += c;
            digits = digits || (c >= '0' && c <= '9');
        }
    }
    if (text.empty() || text == "-") return value = 0, true;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The whole part of a shown number: groups of three after a first group of one to three digits.
void CheckGrouping(const std::string& shown, bool grouping, const std::string& context) {
    const size_t from = shown[0] == '-' ? 1 : 0;
    const std::string whole = shown.substr(
        from, shown.find(',') == std::string::npos ? std::string::npos : shown.find(',') - from);
    if (whole.find('.') == std::string::npos) {
        fuzz::Check(!grouping || whole.size() <= 3, "a grouping format groups", context);
        return;
    }
    fuzz::Check(grouping, "thousands points only in a grouping format", context);
    size_t group = 0;
    bool first = true;
    for (size_t i = 0; i <= whole.size(); ++i) {
        if (i == whole.size() || whole[i] == '.') {
            fuzz::Check(first ? group >= 1 && group <= 3 : group == 3, "groups of three digits", context);
            first = false;
            group = 0;
        } else {
            ++group;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::string format = input.Next();
    const std::string valueText = input.Next();
    double value = 0;
    std::from_chars(valueText.data(), valueText.data() + valueText.size(), value);
    if (format.size() > 200) return 0;  // long formats only repeat short ones, slowly

    const std::string shown = FormatFloat(format, value);
    const std::string context = format + " | " + valueText + " -> " + shown;
    const PlainFormat f = Describe(format);
    if (!f.plain || !std::isfinite(value) || std::fabs(value) > 1e15) return 0;

    double back = 0;
    fuzz::Check(ReadBack(shown, back), "a placeholder format shows a number", context);
    const double step = std::pow(10.0, -f.decimals);
    fuzz::Check(std::fabs(back - value) <= step / 2 + std::fabs(value) * 1e-15 + 1e-300,
                "the value shown is the value rounded to the format's decimals", context);
    fuzz::Check(shown.find('-') == std::string::npos || (value < 0 && back != 0), "no minus sign before a zero",
                context);
    if (!shown.empty() && shown != "-") CheckGrouping(shown, f.grouping, context);
    // The negative shows as the positive with a minus sign.
    if (value > 0 && back != 0) fuzz::Check(FormatFloat(format, -value) == '-' + shown, "a sign only", context);
    return 0;
}
