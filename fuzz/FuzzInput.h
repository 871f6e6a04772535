// What the fuzz targets share: the fuzzer's bytes split into text fields, and a check that stops
// the run on a broken promise so the fuzzer keeps the input that broke it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// Fields are separated by NUL bytes, so one input drives several arguments and a corpus file
// stays readable; a missing field reads as empty.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : bytes_(reinterpret_cast<const char*>(data), size) {}
    std::string Next() {
        if (at_ > bytes_.size()) return {};
        const size_t end = bytes_.find('\0', at_);
        std::string field = bytes_.substr(at_, end == std::string::npos ? std::string::npos : end - at_);
        at_ = end == std::string::npos ? bytes_.size() + 1 : end + 1;
        return field;
    }
    const std::string& All() const { return bytes_; }

private:
    std::string bytes_;
    size_t at_ = 0;
};

// Text with its control and non-ASCII bytes escaped, for a finding's report.
inline std::string Shown(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

inline void Check(bool ok, const std::string& promise, const std::string& detail = {}) {
    if (ok) return;
    std::fprintf(stderr, "broken: %s\n%s\n", promise.c_str(), Shown(detail).c_str());
    std::abort();
}

}  // namespace fuzz
