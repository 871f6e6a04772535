// A list of text lines, as statements and name=value parameter lists are kept.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

class TStringList {
public:
    TStringList() = default;
    TStringList(std::initializer_list<std::string> lines);
    // Copies take the lines only; the change handler belongs to the owner of the original.
    TStringList(const TStringList& other) : lines_(other.lines_) {}
    TStringList& operator=(const TStringList& other) {
        Assign(other);
        return *this;
    }

    int Count() const { return static_cast<int>(lines_.size()); }
    const std::string& operator[](int index) const;
    const std::string& Strings(int index) const { return (*this)[index]; }
    void SetStrings(int index, const std::string& line);

    void Clear();
    int Add(const std::string& line);
    void Insert(int index, const std::string& line);
    void Delete(int index);
    void Assign(const TStringList& other);
    // Appends the lines given: a statement kept beside its window as an array of lines is loaded so.
    void AddStrings(std::span<const char* const> lines);
    void AddStrings(std::span<const std::string> lines);
    int IndexOf(const std::string& line) const;  // exact match, -1 when absent

    // Every line followed by a line break; SetText splits at \n or \r\n.
    std::string Text() const;
    void SetText(const std::string& text);

    // name=value lines; names compared without regard to case.
    int IndexOfName(const std::string& name) const;
    std::string Names(int index) const;
    std::string Values(const std::string& name) const;                  // "" when absent
    void SetValues(const std::string& name, const std::string& value);  // "" removes the line

    const std::vector<std::string>& Lines() const { return lines_; }

    // Runs after every change; the owner of a statement closes its query here.
    std::function<void()> OnChange;

private:
    void Changed();
    std::vector<std::string> lines_;
};
