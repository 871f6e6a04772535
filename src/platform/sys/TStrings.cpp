/*
 * Keeps an ordered list of text lines and reads it as plain lines or as name=value pairs. Methods
 * that change the list edit lines_ first and then call Changed(), so an OnChange handler sees the
 * finished result. The pair methods find their line through IndexOfName and edit it through the
 * line methods, which notify for them.
 */
#include "platform/sys/TStrings.h"

#include <stdexcept>

#include "platform/sys/SysUtils.h"

TStringList::TStringList(std::initializer_list<std::string> lines) : lines_(lines) {}

const std::string& TStringList::operator[](int index) const {
    if (index < 0 || index >= Count()) throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    return lines_[static_cast<size_t>(index)];
}

// The element is read only for its bounds check: a bad index throws before anything changes or
// OnChange runs.
void TStringList::SetStrings(int index, const std::string& line) {
    (void)(*this)[index];
    lines_[static_cast<size_t>(index)] = line;
    Changed();
}

void TStringList::Clear() {
    lines_.clear();
    Changed();
}

int TStringList::Add(const std::string& line) {
    lines_.push_back(line);
    Changed();
    return Count() - 1;
}

void TStringList::Insert(int index, const std::string& line) {
    // An index equal to Count() appends, which operator[] would reject, hence the separate check.
    if (index < 0 || index > Count()) throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    lines_.insert(lines_.begin() + index, line);
    Changed();
}

void TStringList::Delete(int index) {
    (void)(*this)[index];
    lines_.erase(lines_.begin() + index);
    Changed();
}

void TStringList::Assign(const TStringList& other) {
    // Assigning a list to itself returns early and fires no OnChange.
    if (&other == this) return;
    lines_ = other.lines_;
    Changed();
}

void TStringList::AddStrings(std::span<const char* const> lines) {
    lines_.insert(lines_.end(), lines.begin(), lines.end());
    Changed();
}

void TStringList::AddStrings(std::span<const std::string> lines) {
    lines_.insert(lines_.end(), lines.begin(), lines.end());
    Changed();
}

int TStringList::IndexOf(const std::string& line) const {
    for (int i = 0; i < Count(); ++i)
        if (lines_[static_cast<size_t>(i)] == line) return i;
    return -1;
}

std::string TStringList::Text() const {
    std::string text;
    for (const auto& line : lines_) text += line + "\n";
    return text;
}

// "a\r\n\nb\n" gives "a", "" and "b": blank lines are kept, but a final line break opens no extra
// line.
void TStringList::SetText(const std::string& text) {
    lines_.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines_.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
    Changed();
}

int TStringList::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(Names(i), name)) return i;
    return -1;
}

std::string TStringList::Names(int index) const {
    const std::string& line = (*this)[index];
    const size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string TStringList::Values(const std::string& name) const {
    const int i = IndexOfName(name);
    if (i < 0) return {};
    const std::string& line = lines_[static_cast<size_t>(i)];
    // The value starts after the first '=', so "a=b=c" gives "b=c".
    return line.substr(line.find('=') + 1);
}

// Only the first line with this name is touched, and removing an absent name notifies nobody.
void TStringList::SetValues(const std::string& name, const std::string& value) {
    const int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
    } else if (i >= 0) {
        SetStrings(i, name + "=" + value);
    } else {
        Add(name + "=" + value);
    }
}

void TStringList::Changed() {
    if (OnChange) OnChange();
}
