/*
 * Converts dates, numbers and texts into one another in Brazilian notation. Date readers go
 * through Split, which cuts a day count into a day and milliseconds, while date parsing ends in
 * EncodeDate and EncodeTime, where the ranges are checked. FormatFloat picks a section of its
 * format, parses it into a NumberPattern and applies that to the rounded digits. Typed decimals
 * are first rewritten in C notation and then read independently of the process locale. Try
 * functions report failure as false, their StrTo partners throw EConvertError, and the Def ones
 * return a fallback. Now can be redirected through a stored provider.
 */
#include "platform/sys/SysUtils.h"

#include <locale.h>  // NOLINT(modernize-deprecated-headers): newlocale is POSIX, declared here

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <vector>

namespace {

constexpr long long kMsPerDay = 86400000LL;
// Day 0 of TDateTime (30/12/1899) counted from 1970-01-01.
constexpr long long kEpochOffsetDays = 25569;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March here, so January and February belong to the year before and the
    // leap day comes last, where it shifts no other month.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months from March repeat the lengths 31, 30, 31, 30, 31, which add up to 153 days per five
    // months; the integer division reproduces them. 1 January gives (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 moves the origin from 1 March of year
    // 0 to 1970-01-01. For that date era is 4 and doe is 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years and 400-year eras. Both must keep
// the same constants, or dates would not survive a round trip.
void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365. The last term matters on the final day of an
    // era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts from March as 0, so 10 and 11 are January and February; the next line gives those
    // two back to the following calendar year.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12, since it indexes the table directly.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Whole milliseconds since day 0; the time of day of a negative date counts forward as well.
void Split(TDateTime value, long long& day, long long& msOfDay) {
    // Only 01/01/0001 to 31/12/9999 are dates; beyond them the day count would not even fit.
    if (!(value > -693594.0 && value < 2958466.0)) throw EConvertError("Data inválida");
    // NaN has already failed the negated range test above. Truncation goes toward zero, so -1.25
    // is day -1 at 06:00, not day -2 at 18:00.
    const double whole = std::trunc(value);
    long long ms = std::llround(std::fabs(value - whole) * kMsPerDay);
    day = static_cast<long long>(whole);
    // Rounding can fill up the whole day: 0.9999999999 becomes 86400000 ms, which is carried to
    // day 1 at 00:00 so that no hour 24 appears.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        day += value < 0 ? -1 : 1;
    }
    msOfDay = ms;
}

// The width is a minimum; longer numbers are not cut.
std::string Pad(long long v, int width) {
    std::string s = std::to_string(v);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    return s;
}

std::function<TDateTime()>& NowProvider() {
    // A static inside the function is built on first use, so it is ready even for calls made
    // during static initialisation. While it holds no function, Now reads the system clock.
    static std::function<TDateTime()> provider;
    return provider;
}

// Blanks and control characters: what a paste may bring around a typed value.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }

// ---- FormatFloat pieces -----------------------------------------------------------------

std::vector<std::string> SplitSections(const std::string& format) {
    // There is at least one section, even for an empty format. Quotes are copied along with the
    // text because ParsePattern reads them again; a semicolon between quotes does not split.
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char c : format) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

// One section of a format, taken apart. The fraction is rounded to decimals digits, then loses
// trailing zeros down to minDecimals; prefix and suffix are literal text.
struct NumberPattern {
    std::string prefix, suffix;
    int minIntDigits = 0;
    bool grouping = false;
    int decimals = 0;
    int minDecimals = 0;
};

// Reads a section from left to right as prefix, number, suffix. "#,##0.0#" gives grouping, one
// minimum integer digit, two decimals and one minimum decimal. In the format the point marks the
// decimals and the comma the grouping, whatever separators are printed.
NumberPattern ParsePattern(const std::string& section) {
    NumberPattern p;
    bool inNumber = false, afterNumber = false, afterPoint = false;
    char quote = 0;
    for (char c : section) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                (inNumber || afterNumber ? p.suffix : p.prefix) += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            // A quote ends the number, so later placeholder characters are plain suffix text.
            if (inNumber) afterNumber = true, inNumber = false;
            continue;
        }
        const bool placeholder = c == '0' || c == '#' || c == '.' || c == ',';
        if (placeholder && !afterNumber) {
            inNumber = true;
            if (c == '.') {
                afterPoint = true;
            } else if (c == ',') {
                if (!afterPoint) p.grouping = true;
            } else if (afterPoint) {
                ++p.decimals;
                // The last '0' decides: "0.#0" requires both decimals, because a digit before a
                // required one cannot be dropped.
                if (c == '0') p.minDecimals = p.decimals;
            } else if (c == '0') {
                ++p.minIntDigits;
            }
            continue;
        }
        if (inNumber) afterNumber = true, inNumber = false;
        (afterNumber ? p.suffix : p.prefix) += c;
    }
    return p;
}

// Decimal digits of |value| rounded half away from zero to the given decimals.
void RoundedDigits(double value, int decimals, std::string& intPart, std::string& fracPart) {
    // Exact expansion with spare digits, then rounding by hand: printf would round ties to even.
    const int spare = 25;
    // The largest double has 309 digits before the point, so 400 leaves room for them and the
    // point. The value must be finite, which FormatFloat ensures, as the code below relies on
    // finding a point.
    std::vector<char> buf(400 + static_cast<size_t>(decimals) + spare);
    const auto written = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value), std::chars_format::fixed,
                                       decimals + spare);
    std::string s(buf.data(), written.ptr);
    const size_t point = s.find('.');
    std::string digits = s.substr(0, point) + s.substr(point + 1);
    const size_t intLen = point;
    const size_t keep = intLen + static_cast<size_t>(decimals);
    // The first dropped digit decides: 0.125 to two decimals has '5' there and gives 0.13, while
    // 2.675 is stored slightly lower, shows '4' and gives 2.67.
    const bool roundUp = digits[keep] >= '5';
    digits.resize(keep);
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[static_cast<size_t>(i)] == '9') {
                digits[static_cast<size_t>(i)] = '0';
            } else {
                ++digits[static_cast<size_t>(i)];
                break;
            }
        }
        // The carry ran through every digit: 9.5 without decimals goes from "9" to "0" and then to
        // "10". The integer length is therefore worked out again from the new size.
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    const size_t newIntLen = digits.size() - static_cast<size_t>(decimals);
    intPart = digits.substr(0, newIntLen);
    fracPart = digits.substr(newIntLen);
    size_t firstNonZero = intPart.find_first_not_of('0');
    // A zero integer part becomes empty, so only minIntDigits puts zeros there: "#.00" shows no
    // digit before the separator for 0.5.
    intPart = firstNonZero == std::string::npos ? "" : intPart.substr(firstNonZero);
}

std::string ApplyPattern(const NumberPattern& p, double value, bool withSign) {
    std::string intPart, fracPart;
    RoundedDigits(value, p.decimals, intPart, fracPart);
    while (static_cast<int>(fracPart.size()) > p.minDecimals && !fracPart.empty() && fracPart.back() == '0')
        fracPart.pop_back();
    // Zero is judged after rounding, so -0.001 with two decimals prints without a minus sign.
    const bool isZero = intPart.empty() && fracPart.find_first_not_of('0') == std::string::npos;
    while (static_cast<int>(intPart.size()) < p.minIntDigits) intPart.insert(intPart.begin(), '0');
    if (p.grouping) {
        std::string grouped;
        const int n = static_cast<int>(intPart.size());
        for (int i = 0; i < n; ++i) {
            // A separator goes wherever a multiple of three digits remains: for seven digits,
            // before indexes 1 and 4. Padding zeros were added earlier and are grouped too.
            if (i > 0 && (n - i) % 3 == 0) grouped += kThousandSeparator;
            grouped += intPart[static_cast<size_t>(i)];
        }
        intPart = grouped;
    }
    std::string out = p.prefix;
    if (withSign && value < 0 && !isZero) out += '-';
    out += intPart;
    if (!fracPart.empty()) out += kDecimalSeparator + fracPart;
    return out + p.suffix;
}

}  // namespace

// ---- dates ------------------------------------------------------------------------------

TDateTime EncodeDate(int year, int month, int day) {
    // The month is tested before DaysInMonth uses it as an index; the order of these conditions
    // matters.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        throw EConvertError("Data inválida: " + Pad(day, 2) + "/" + Pad(month, 2) + "/" + Pad(year, 4));
    return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                               kEpochOffsetDays);
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        throw EConvertError("Hora inválida");
    // The result is a fraction of a day from 0 up to but not including 1: 12:00 gives 43200000 /
    // 86400000 = 0.5.
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / kMsPerDay;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    long long d, ms;
    Split(value, d, ms);
    CivilFromDays(d - kEpochOffsetDays, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
    long long d, ms;
    Split(value, d, ms);
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

TDateTime DateOf(TDateTime value) {
    long long d, ms;
    // Going through Split keeps the day in step with DecodeDate when the time rounds up to
    // midnight.
    Split(value, d, ms);
    return static_cast<double>(d);
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
    // Before day 0 the time is subtracted, as Split expects: day -1 at 06:00 is -1.25. Adding
    // would give -0.75, which reads as day 0 at 18:00.
    return date < 0 ? date - std::fabs(time) : date + std::fabs(time);
}

// Replaces runs of the same letter, in either case, by date parts. 'm' is always the month and 'n'
// the minute; literal words need quotes, or letters such as 'd' in them would be replaced.
std::string FormatDateTime(const std::string& format, TDateTime value) {
    int y, m, d, h, n, s, z;
    DecodeDate(value, y, m, d);
    DecodeTime(value, h, n, s, z);
    std::string out;
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c == '"' || c == '\'') {
            const size_t end = format.find(c, i + 1);
            // An unclosed quote takes the rest of the format as literal text.
            out += format.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? format.size() : end + 1;
            continue;
        }
        size_t run = 1;
        const char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        while (i + run < format.size() && std::tolower(static_cast<unsigned char>(format[i + run])) == lc) ++run;
        switch (lc) {
            case 'd': out += run >= 2 ? Pad(d, 2) : std::to_string(d); break;
            case 'm': out += run >= 2 ? Pad(m, 2) : std::to_string(m); break;
            // One or two letters give the year within its century, so 2005 prints as "05"; three
            // or more give four digits.
            case 'y': out += run >= 3 ? Pad(y, 4) : Pad(y % 100, 2); break;
            case 'h': out += run >= 2 ? Pad(h, 2) : std::to_string(h); break;
            case 'n': out += run >= 2 ? Pad(n, 2) : std::to_string(n); break;
            case 's': out += run >= 2 ? Pad(s, 2) : std::to_string(s); break;
            case 'z': out += run >= 3 ? Pad(z, 3) : std::to_string(z); break;
            default: out += format.substr(i, run); break;
        }
        i += run;
    }
    return out;
}

std::string DateToStr(TDateTime value) { return FormatDateTime("dd/mm/yyyy", value); }
std::string TimeToStr(TDateTime value) { return FormatDateTime("hh:nn:ss", value); }

std::string DateTimeToStr(TDateTime value) {
    long long d, ms;
    Split(value, d, ms);
    // The time is left out at exactly midnight, judged on the rounded milliseconds. Milliseconds
    // themselves are not printed, so reading the text back loses them.
    return ms == 0 ? DateToStr(value) : FormatDateTime("dd/mm/yyyy hh:nn:ss", value);
}

// Digits fill the part at index, and the one separator allowed there moves to the next. "5/3/24
// 14:30" gives 5, 3, 24, 14, 30, 0 and ends with index 4. Use value only after true: a refused
// time may leave the date in it.
bool TryStrToDateTime(const std::string& text, TDateTime& value) {
    const std::string t = Trim(text);
    int parts[6] = {0, 0, 0, 0, 0, 0};
    int digits[6] = {0, 0, 0, 0, 0, 0};
    int index = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            // Four digits at most per part, which refuses longer years and keeps the sums small.
            if (digits[index] >= 4) return false;
            parts[index] = parts[index] * 10 + (c - '0');
            ++digits[index];
            continue;
        }
        const char expected = index < 2 ? '/' : index == 2 ? ' ' : ':';
        // No separator may follow an empty part or the seconds, so index stays inside both arrays.
        if (c != expected || digits[index] == 0 || index == 5) return false;
        if (c == ' ')
            while (i + 1 < t.size() && t[i + 1] == ' ') ++i;
        ++index;
    }
    // A date may stand alone, but a time needs at least hour and minute; index 3 means an hour
    // only. Seconds may be left out.
    if (index < 2 || index == 3 || digits[index] == 0) return false;
    int year = parts[2];
    // Years of one or two digits fall between 1950 and 2049: 49 is 2049 and 50 is 1950. Three
    // digits are taken literally.
    if (digits[2] <= 2) year += year < 50 ? 2000 : 1900;
    try {
        value = EncodeDate(year, parts[1], parts[0]);
        if (index >= 4) value = ComposeDateTime(value, EncodeTime(parts[3], parts[4], parts[5], 0));
    } catch (const EConvertError&) {
        return false;
    }
    return true;
}

TDateTime StrToDateTime(const std::string& text) {
    TDateTime v;
    if (!TryStrToDateTime(text, v)) throw EConvertError("'" + text + "' não é uma data válida");
    return v;
}

TDateTime StrToDate(const std::string& text) { return StrToDateTime(text); }

TDateTime Now() {
    // A provider replaces the clock for Date as well, which is built on Now.
    if (NowProvider()) return NowProvider()();
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    // A leap second, reported as 60, is held at 59 because EncodeTime would refuse it. Plain
    // addition is enough for dates from day 0 on.
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), ms);
}

TDateTime Date() { return DateOf(Now()); }

// Passing an empty function brings the system clock back.
void SetNowProvider(std::function<TDateTime()> provider) { NowProvider() = std::move(provider); }

// ---- numbers ----------------------------------------------------------------------------

std::string FormatFloat(const std::string& format, double value) {
    // Neither has decimal digits for RoundedDigits to work on.
    if (std::isnan(value) || std::isinf(value)) return FloatToStr(value);
    const std::vector<std::string> sections = SplitSections(format);
    if (format.empty()) return FloatToStr(value);
    // A section of its own for negatives prints no automatic minus; its text must show the sign,
    // as "(0.00)" does. A missing or empty section falls back to the first, with the sign.
    if (value < 0 && sections.size() >= 2 && !sections[1].empty())
        return ApplyPattern(ParsePattern(sections[1]), value, false);
    if (value == 0 && sections.size() >= 3 && !sections[2].empty())
        return ApplyPattern(ParsePattern(sections[2]), value, false);
    return ApplyPattern(ParsePattern(sections[0]), value, true);
}

std::string FloatToStr(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    char buf[64];
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 prints as 0.3 with the decimal
    // separator. From 1e15 on the exponent form appears, as "1E+15".
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string s(buf, written.ptr);
    for (char& c : s) {
        if (c == '.') c = kDecimalSeparator;
        if (c == 'e') c = 'E';
    }
    return s;
}

std::string IntToStr(long long value) { return std::to_string(value); }

namespace {

bool Digito(char c) { return c >= '0' && c <= '9'; }

// The digits of a whole part typed the Brazilian way: plain ("1234") or grouped by thousands
// with dots ("1.234.567", the first group of one to three digits); false for a dot elsewhere.
bool ParteInteira(std::string_view text, std::string& digits) {
    digits.clear();
    if (text.find('.') == std::string_view::npos) {
        for (char c : text)
            if (!Digito(c)) return false;
        // An empty text is accepted with no digits, which lets NotacaoC read ",5"; callers must
        // test for emptiness themselves.
        digits = text;
        return true;
    }
    size_t group = 0;
    bool first = true;
    // The loop runs one step past the end so that the last group is checked like the others:
    // "1.23" and "1." fail there, "1234.567" already at its first dot.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            if (first ? group == 0 || group > 3 : group != 3) return false;
            first = false;
            group = 0;
        } else if (Digito(text[i])) {
            digits += text[i];
            ++group;
        } else {
            return false;
        }
    }
    return true;
}

// A number typed the Brazilian way in C notation ("-1234.5e3"), or empty when it is none.
std::string NotacaoC(const std::string& text) {
    const std::string t = Trim(text);
    std::string_view v(t);
    std::string c;
    if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
        // A plus sign is dropped because std::from_chars does not accept one in front.
        if (v[0] == '-') c += '-';
        v.remove_prefix(1);
    }
    size_t exp = v.find_first_of("eE");
    std::string_view mantissa = v.substr(0, exp), expoente = exp == v.npos ? std::string_view() : v.substr(exp + 1);
    const size_t comma = mantissa.find(',');
    std::string inteira, fracao;
    if (!ParteInteira(mantissa.substr(0, comma), inteira)) return {};
    if (comma != mantissa.npos) {
        fracao = mantissa.substr(comma + 1);
        for (char ch : fracao)
            if (!Digito(ch)) return {};
    }
    // A comma or a sign alone has no digits and is no number; either side of the comma may be
    // missing, so ",5" becomes "0.5" and "5," becomes "5".
    if (inteira.empty() && fracao.empty()) return {};
    c += (inteira.empty() ? "0" : inteira) + (fracao.empty() ? "" : "." + fracao);
    if (exp != v.npos) {
        if (!expoente.empty() && (expoente[0] == '+' || expoente[0] == '-')) {
            c += std::string("e") + expoente[0];
            expoente.remove_prefix(1);
        } else {
            c += 'e';
        }
        // An exponent mark must be followed by digits: "1e" and "1e+" are refused.
        if (expoente.empty()) return {};
        for (char ch : expoente)
            if (!Digito(ch)) return {};
        c += expoente;
    }
    return c;
}

}  // namespace

// A number typed the Brazilian way: "1.234,56", "1234,56", "-3.650", blanks around it. A dot only
// groups thousands, so "3.65" or "1234.56" are refused, as are "nan", "inf" and blanks inside.
bool TryStrToFloat(const std::string& text, double& value) {
    const std::string c = NotacaoC(text);
    double v;
    // A result too large for a double, such as "1e999", is refused; one too small is accepted as
    // what strtod gives. value changes only on success.
    if (c.empty() || !TryCTextToFloat(c, v) || std::isinf(v)) return false;
    value = v;
    return true;
}

double StrToFloat(const std::string& text) {
    double v;
    if (TryStrToFloat(text, v)) return v;
    // a dot that groups no thousands might be meant as a decimal point, or not: never guessed
    if (text.find('.') != std::string::npos)
        throw EConvertError("'" + text +
                            "' não é um valor numérico válido: o ponto separa os milhares (1.234,56) e a "
                            "vírgula, os decimais");
    throw EConvertError("'" + text + "' não é um valor numérico válido");
}

double StrToFloatDef(const std::string& text, double fallback) {
    double v;
    return TryStrToFloat(text, v) ? v : fallback;
}

bool TryStrToInt(const std::string& text, long long& value) {
    const std::string trimmed = Trim(text);
    size_t i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == '+' || trimmed[i] == '-')) negative = trimmed[i++] == '-';
    std::string t;
    if (!ParteInteira(std::string_view(trimmed).substr(i), t)) return false;  // "1.200" is twelve hundred
    i = 0;
    if (i == t.size()) return false;
    // The negative side reaches one further, so the lowest long long can be read.
    const unsigned long long limit = static_cast<unsigned long long>(std::numeric_limits<long long>::max()) +
                                     (negative ? 1 : 0);
    unsigned long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        const unsigned digit = static_cast<unsigned>(t[i] - '0');
        // Tested before the multiplication, which would otherwise wrap unnoticed.
        if (v > (limit - digit) / 10) return false;
        v = v * 10 + digit;
    }
    // The negation is done unsigned, where it is defined even for the magnitude 2^63 that has no
    // positive long long.
    value = negative ? static_cast<long long>(0 - v) : static_cast<long long>(v);
    return true;
}

long long StrToInt(const std::string& text) {
    long long v;
    if (!TryStrToInt(text, v)) throw EConvertError("'" + text + "' não é um valor inteiro válido");
    return v;
}

long long StrToIntDef(const std::string& text, long long fallback) {
    long long v;
    return TryStrToInt(text, v) ? v : fallback;
}

// ---- the C notation -----------------------------------------------------------------------

std::string FloatToCText(double value) {
    char buf[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double.
    const auto written = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, written.ptr);
}

bool TryCTextToFloat(std::string_view text, double& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole text must be consumed; "12x" is refused although 12 was read.
    if (error == std::errc() && end == last) return true;
    if (error != std::errc::result_out_of_range) return false;
    // Beyond the doubles: strtod's infinity or zero, read in a C locale of our own.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // strtod_l needs a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    char* stop = nullptr;
    value = strtod_l(copy.c_str(), &stop, cLocale);
    return stop == copy.c_str() + copy.size();
}

double CTextToFloat(std::string_view text) {
    double value = 0;
    // A failed read may leave a partial number in value, so the return decides and 0 is given
    // instead.
    return TryCTextToFloat(text, value) ? value : 0;
}

// ---- texts ------------------------------------------------------------------------------

std::string UpperCase(const std::string& text) {
    std::string s = text;
    // Only ASCII letters change case, here and in LowerCase; SameText therefore tells "É" from
    // "é".
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string LowerCase(const std::string& text) {
    std::string s = text;
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string Trim(const std::string& text) {
    // IsBlank compares unsigned bytes; as signed ones, the bytes of accented letters could count
    // as blanks and be cut. A text of blanks only comes back empty.
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

bool SameText(const std::string& a, const std::string& b) { return LowerCase(a) == LowerCase(b); }
