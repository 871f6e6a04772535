// Reading the server's text of dates and times under any DateStyle the connection's owner chose
// (ISO, SQL, German, Postgres; day or month first), so that the library never has to change it.
#pragma once

#include "platform/db/Variant.h"

struct TServerDateStyle {
    enum Kind { Iso, Sql, German, Postgres };
    Kind kind = Iso;
    bool dayFirst = false;  // DMY order: "SQL, DMY" and "Postgres, DMY"
};

// The style of the connection's DateStyle setting as the server reports it ("SQL, DMY"); ISO
// when unknown.
TServerDateStyle DateStyleOf(const char* dateStyle);

// A date, timestamp (with or without zone: the wall time shown is kept) or time of day in the
// server's text; null for infinity, for dates before Christ and for a text that is not one.
Variant ParseServerDateTime(const char* text, const TServerDateStyle& style, bool timeOnly);
