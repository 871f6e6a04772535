/*
 * Turns the server's date and time text into a Variant, giving null instead of an exception when
 * the text does not fit. DateStyleOf reduces the connection's setting to a style once, and
 * ParseServerDateTime takes that style with each value. The first character picks the reader: a
 * digit leads to DateParts, anything else to PostgresTimestamp. The small readers share one
 * cursor, passed by reference, and each leaves it just past what it consumed, so they must run in
 * the order of the text.
 */
#include "platform/db/ServerDates.h"

#include <cstring>
#include <string_view>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads up to `limit` digits; false when there is none.
bool Number(const char*& p, int& value, int& digits, int limit = 9) {
    // The default limit of nine digits keeps the value within an int (999,999,999); further digits
    // stay at the cursor.
    value = digits = 0;
    while (IsDigit(*p) && digits < limit) value = value * 10 + (*p++ - '0'), ++digits;
    return digits > 0;
}

// "hh:mm:ss[.ffffff]" as a fraction of a day; whatever follows (a zone) is left unread.
bool TimeOfDay(const char*& p, double& time) {
    int h, n, s, digits;
    // The short-circuit order matters: each test moves the cursor on, so a colon is consumed only
    // after its number was read.
    if (!Number(p, h, digits, 2) || *p++ != ':' || !Number(p, n, digits, 2) || *p++ != ':' || !Number(p, s, digits, 2))
        return false;
    double fraction = 0;
    if (*p == '.') {
        double scale = 0.1;
        for (++p; IsDigit(*p); ++p, scale /= 10) fraction += (*p - '0') * scale;
    }
    // "13:04:05.25" is 46800 + 240 + 5.25 = 47045.25 seconds, about 0.5445 of a day.
    time = (h * 3600.0 + n * 60.0 + s + fraction) / 86400.0;
    return true;
}

// Matches the exact spelling, capital first; 0 means no month, so callers also use the result as a
// yes or no.
int MonthByName(std::string_view name) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 0; m < 12; ++m)
        if (name == kMonths[m]) return m + 1;
    return 0;
}

std::string_view Word(const char*& p) {
    while (*p == ' ') ++p;
    const char* start = p;
    while (*p && *p != ' ') ++p;
    return std::string_view(start, static_cast<size_t>(p - start));
}

// "Tue Mar 05 13:04:05.25 2024 [zone]" (month first) or "Tue 05 Mar 13:04:05 2024" (day first).
bool PostgresTimestamp(const char* p, int& y, int& m, int& d, double& time) {
    Word(p);  // day of the week
    const std::string_view a = Word(p), b = Word(p);
    // In "Tue 05 Mar" the first word is no month name, so the two words swap roles.
    const std::string_view monthName = MonthByName(a) ? a : b, dayText = MonthByName(a) ? b : a;
    m = MonthByName(monthName);
    const char* q = dayText.data();
    int digits;
    // The day must fill its whole word: the cursor has to stop exactly where the word ends.
    if (!m || !Number(q, d, digits, 2) || q != dayText.data() + dayText.size()) return false;
    while (*p == ' ') ++p;
    if (!TimeOfDay(p, time)) return false;
    while (*p == ' ') ++p;
    return Number(p, y, digits) && (*p == 0 || *p == ' ');
}

// Three numbers of a date in the order the style writes them.
bool DateParts(const char*& p, const TServerDateStyle& style, int& y, int& m, int& d) {
    int a, b, c, da, db, dc;
    if (!Number(p, a, da)) return false;
    const char separator = *p;
    if (separator != '-' && separator != '/' && separator != '.') return false;
    ++p;
    if (!Number(p, b, db) || *p++ != separator || !Number(p, c, dc)) return false;
    // "2024-03-05" opens with four digits and is year first. "05.03.2024" is day first because of
    // its dots; "03/05/2024" is March 5 unless dayFirst is set, then May 3.
    if (da >= 3) {
        y = a, m = b, d = c;  // year first: ISO, whatever the order setting says
    } else if (separator == '.' || style.dayFirst) {
        d = a, m = b, y = c;
    } else {
        m = a, d = b, y = c;
    }
    return true;
}

bool BeforeChrist(const char* text) {
    const size_t n = std::strlen(text);
    return n >= 3 && std::strcmp(text + n - 3, " BC") == 0;
}

}  // namespace

TServerDateStyle DateStyleOf(const char* dateStyle) {
    TServerDateStyle style;
    // libpq gives null for a setting the server has not reported; the default style then stands.
    if (!dateStyle) return style;
    const std::string_view s(dateStyle);
    if (s.rfind("SQL", 0) == 0)
        style.kind = TServerDateStyle::Sql;
    else if (s.rfind("German", 0) == 0)
        style.kind = TServerDateStyle::German;
    else if (s.rfind("Postgres", 0) == 0)
        style.kind = TServerDateStyle::Postgres;
    style.dayFirst = s.find("DMY") != std::string_view::npos;
    return style;
}

Variant ParseServerDateTime(const char* text, const TServerDateStyle& style, bool timeOnly) {
    const char* p = text;
    double time = 0;
    if (timeOnly) return TimeOfDay(p, time) ? Variant::FromDateTime(time) : Variant();
    if (std::strstr(text, "infinity") || BeforeChrist(text)) return Variant();
    int y = 0, m = 0, d = 0;
    // A date may end the text or be followed by one blank and a time. "2024-03-05x" fails both and
    // becomes null.
    const bool ok = IsDigit(*p) ? DateParts(p, style, y, m, d) && (*p == 0 || (*p++ == ' ' && TimeOfDay(p, time)))
                                : PostgresTimestamp(p, y, m, d, time);
    if (!ok) return Variant();
    TDateTime day;
    try {
        day = EncodeDate(y, m, d);
    } catch (const EConvertError&) {
        return Variant();
    }
    return Variant::FromDateTime(ComposeDateTime(day, time));
}
