// Conversions and formats shared by every layer: numbers and dates to and from text with the
// Brazilian separators (1.234,56) and the short date format "dd/mm/yyyy", and a settable clock.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/sys/Exceptions.h"

// A date and time: days since 30/12/1899, the fraction being the time of day.
using TDateTime = double;

constexpr char kDecimalSeparator = ',';
constexpr char kThousandSeparator = '.';

// ---- dates ------------------------------------------------------------------------------
TDateTime EncodeDate(int year, int month, int day);  // EConvertError for an invalid date
TDateTime EncodeTime(int hour, int minute, int second, int msec);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);
TDateTime DateOf(TDateTime value);  // the date without its time of day
// A date plus a time of day; before 30/12/1899 the fraction is subtracted, as DecodeTime reads it.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

std::string DateToStr(TDateTime value);      // "dd/mm/yyyy"
std::string TimeToStr(TDateTime value);      // "hh:nn:ss"
std::string DateTimeToStr(TDateTime value);  // "dd/mm/yyyy hh:nn:ss", the date alone at midnight
// Tokens: d dd m mm yy yyyy h hh n nn s ss z zzz, "quoted" or 'quoted' literals, any other char.
std::string FormatDateTime(const std::string& format, TDateTime value);
// "dd/mm/yyyy" (also d/m/yy) with an optional " hh:nn[:ss]"; EConvertError otherwise.
TDateTime StrToDate(const std::string& text);
TDateTime StrToDateTime(const std::string& text);
bool TryStrToDateTime(const std::string& text, TDateTime& value);

// The clock: the machine's local time unless a test replaced it.
TDateTime Now();
TDateTime Date();
// An empty function gives the machine's clock back.
void SetNowProvider(std::function<TDateTime()> provider);

// ---- numbers ----------------------------------------------------------------------------
// Delphi-style number format: sections "positive;negative;zero"; 0 a forced digit, # an
// optional one, '.' the decimal point, ',' anywhere in the integer part turns on thousands
// grouping; "text" and 'text' are literals. Output uses the Brazilian separators.
std::string FormatFloat(const std::string& format, double value);
// Shortest text of up to 15 significant digits with the decimal comma ("1234,5", "12").
std::string FloatToStr(double value);
std::string IntToStr(long long value);
// Accepts "1.234,56", "1234,56", "3.650" and surrounding blanks (a dot only groups thousands);
// EConvertError otherwise.
double StrToFloat(const std::string& text);
bool TryStrToFloat(const std::string& text, double& value);
double StrToFloatDef(const std::string& text, double fallback);
// A whole number, optionally signed, with surrounding blanks; EConvertError otherwise.
long long StrToInt(const std::string& text);
bool TryStrToInt(const std::string& text, long long& value);
long long StrToIntDef(const std::string& text, long long fallback);

// ---- the C notation ("-1234.5", "1e+20", "NaN"), the server's own, whatever the process locale
// The shortest text that reads back as the same double.
std::string FloatToCText(double value);
// A number in C notation, "Infinity" and "NaN" included; false for any other text.
bool TryCTextToFloat(std::string_view text, double& value);
// The same, 0 for a text that is not a number.
double CTextToFloat(std::string_view text);

// ---- texts ------------------------------------------------------------------------------
std::string UpperCase(const std::string& text);             // only a-z change, accented letters keep case
std::string LowerCase(const std::string& text);             // only A-Z change
std::string Trim(const std::string& text);                  // blanks and control characters at both ends
bool SameText(const std::string& a, const std::string& b);  // ASCII case-insensitive equality
