#pragma once
// A label's text. It reads as a std::string wherever one is read, and a write that changes it
// gives it a new stamp (a number no text has had), so whatever is worked out from a text (the fit
// of a label, a measurement) can tell whether it is still the text it was worked out from by
// comparing one number each frame instead of the characters. Writing the text it already holds
// keeps the stamp.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace qv {

class LabelText {
public:
    LabelText() = default;
    LabelText(std::string s) : s_(std::move(s)), stamp_(s_.empty() ? 0 : Next()) {}
    // A copy holds the same characters under the same stamp: a stamp always names one text.
    // Assigning one text to another is a write like any other (there is no move that would leave
    // a text emptied under its old stamp).
    LabelText(const LabelText&) = default;
    LabelText& operator=(const LabelText& o) { return *this = std::string_view(o.s_); }
    LabelText(const char* s) : LabelText(std::string(s)) {}
    LabelText(std::string_view s) : LabelText(std::string(s)) {}

    LabelText& operator=(std::string_view s) {
        if (s != s_) {
            s_.assign(s.data(), s.size());
            stamp_ = Next();
        }
        return *this;
    }
    LabelText& operator=(const std::string& s) { return *this = std::string_view(s); }
    LabelText& operator=(std::string&& s) {
        if (s != s_) {
            s_ = std::move(s);
            stamp_ = Next();
        }
        return *this;
    }
    LabelText& operator=(const char* s) { return *this = std::string_view(s); }
    LabelText& operator+=(std::string_view s) {
        if (!s.empty()) {
            s_.append(s.data(), s.size());
            stamp_ = Next();
        }
        return *this;
    }
    void clear() { *this = std::string_view(); }

    // Changes whenever the characters change.
    uint64_t stamp() const { return stamp_; }

    const std::string& str() const { return s_; }
    operator const std::string&() const { return s_; }
    operator std::string_view() const { return s_; }
    bool empty() const { return s_.empty(); }
    size_t size() const { return s_.size(); }
    size_t length() const { return s_.size(); }
    const char* c_str() const { return s_.c_str(); }
    const char* data() const { return s_.data(); }
    char operator[](size_t i) const { return s_[i]; }
    std::string::const_iterator begin() const { return s_.begin(); }
    std::string::const_iterator end() const { return s_.end(); }
    template <class... A>
    size_t find(A&&... a) const {
        return s_.find(std::forward<A>(a)...);
    }
    template <class... A>
    size_t rfind(A&&... a) const {
        return s_.rfind(std::forward<A>(a)...);
    }
    std::string substr(size_t pos = 0, size_t n = std::string::npos) const { return s_.substr(pos, n); }

    friend bool operator==(const LabelText& a, const LabelText& b) { return a.s_ == b.s_; }
    friend bool operator==(const LabelText& a, std::string_view b) { return a.s_ == b; }
    friend bool operator==(const LabelText& a, const std::string& b) { return a.s_ == b; }
    friend bool operator==(const LabelText& a, const char* b) { return a.s_ == b; }
    friend std::string operator+(const LabelText& a, std::string_view b) { return a.s_ + std::string(b); }
    friend std::string operator+(std::string_view a, const LabelText& b) { return std::string(a) + b.s_; }
    friend std::string operator+(const LabelText& a, const std::string& b) { return a.s_ + b; }
    friend std::string operator+(const std::string& a, const LabelText& b) { return a + b.s_; }
    friend std::string operator+(const LabelText& a, const char* b) { return a.s_ + b; }
    friend std::string operator+(const char* a, const LabelText& b) { return a + b.s_; }
    friend std::ostream& operator<<(std::ostream& os, const LabelText& t) { return os << t.s_; }

private:
    static uint64_t Next() { return ++stamps_; }
    static inline uint64_t stamps_ = 0;
    std::string s_;
    uint64_t stamp_ = 0;
};

}  // namespace qv
