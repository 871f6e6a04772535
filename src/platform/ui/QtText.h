// The one conversion the window layer makes everywhere: our UTF-8 strings into Qt's text.
#pragma once

#include <string>

#include <QString>

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
