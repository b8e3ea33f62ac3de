/*
 * Reads plain JSON in one pass into flat arrays, refusing whatever it leaves to the slower
 * document reader, such as escapes or very long integers. Read starts Value on the root, which
 * recurses into lists and objects and moves at_ forward as it goes. Children wait on the pending
 * stacks until their container closes, then are copied out as one contiguous run that the
 * container names by first and count. Strings and keys are views into the text, so it must outlive
 * the tree.
 */
#include "engine/core/json_tree.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qv {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Continuation bytes of a well-formed UTF-8 sequence (the document reader rejects any other).
bool InRange(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }
}  // namespace

// A linear search over the object's own run of members. Null means either that the key is absent
// or that the item is not an object.
const JsonTree::Item* JsonTree::Field(const Item& object, std::string_view key) const {
    if (object.type != Type::Object) return nullptr;
    for (uint32_t i = object.first, end = object.first + object.count; i < end; ++i)
        if (members_[i].key == key) return &items_[members_[i].item];
    return nullptr;
}

// False means only that this reader does not take the text, which may still be valid JSON. The
// arrays can then hold finished inner values without a root, so use the tree only after true.
bool JsonTree::Read(std::string_view text) {
    text_ = text;
    at_ = 0;
    largestEntries_ = 0;
    items_.clear();
    members_.clear();
    pendingItems_.clear();
    pendingMembers_.clear();
    // About one value in every 12 bytes of an authored layout: one allocation for most files.
    items_.reserve(text.size() / 12 + 8);
    members_.reserve(text.size() / 16 + 8);
    Item root;
    SkipSpace();
    if (!Value(root, 0)) return false;
    SkipSpace();
    // Anything left after the root refuses the text, which also catches a literal that runs on,
    // such as "truex" at the top level.
    if (at_ != text_.size()) return false;
    // Containers store their children when they close, so the root comes last in items_.
    items_.push_back(root);
    return true;
}

// Steps past a comma or the closing bracket and sets `more` accordingly. A trailing comma passes
// here, but the caller then needs another entry and fails on the bracket.
bool JsonTree::AfterEntry(char close, bool& more) {
    SkipSpace();
    if (at_ >= text_.size()) return false;
    if (text_[at_] == ',') {
        ++at_;
        SkipSpace();
        more = true;
        return true;
    }
    if (text_[at_] != close) return false;
    ++at_;
    more = false;
    return true;
}

void JsonTree::SkipSpace() {
    while (at_ < text_.size()) {
        char c = text_[at_];
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
        ++at_;
    }
}

bool JsonTree::Literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
}

// Gives the bytes between the quotes as a view, without copying. That works only because a string
// with an escape is refused: its value would differ from its bytes.
bool JsonTree::String(std::string_view& out) {
    // at_ is on the opening quote.
    size_t start = ++at_;
    const size_t n = text_.size();
    while (at_ < n) {
        const auto c = static_cast<unsigned char>(text_[at_]);
        if (c == '"') {
            out = text_.substr(start, at_ - start);
            ++at_;
            return true;
        }
        if (c == '\\' || c < 0x20) return false;  // escapes go to the document reader
        if (c < 0x80) {
            ++at_;
            continue;
        }
        // The well-formed UTF-8 sequences.
        auto next = [&](size_t k, unsigned char lo, unsigned char hi) {
            return at_ + k < n && InRange(static_cast<unsigned char>(text_[at_ + k]), lo, hi);
        };
        // The lead byte fixes the length and the range of the second byte, which shuts out
        // overlong forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4). For example C3
        // A9 gives 2; a truncated or malformed sequence leaves 0.
        size_t len = 0;
        if (InRange(c, 0xC2, 0xDF)) len = next(1, 0x80, 0xBF) ? 2 : 0;
        else if (c == 0xE0) len = next(1, 0xA0, 0xBF) && next(2, 0x80, 0xBF) ? 3 : 0;
        else if (InRange(c, 0xE1, 0xEC) || c == 0xEE || c == 0xEF) len = next(1, 0x80, 0xBF) && next(2, 0x80, 0xBF) ? 3 : 0;
        else if (c == 0xED) len = next(1, 0x80, 0x9F) && next(2, 0x80, 0xBF) ? 3 : 0;
        else if (c == 0xF0) len = next(1, 0x90, 0xBF) && next(2, 0x80, 0xBF) && next(3, 0x80, 0xBF) ? 4 : 0;
        else if (InRange(c, 0xF1, 0xF3)) len = next(1, 0x80, 0xBF) && next(2, 0x80, 0xBF) && next(3, 0x80, 0xBF) ? 4 : 0;
        else if (c == 0xF4) len = next(1, 0x80, 0x8F) && next(2, 0x80, 0xBF) && next(3, 0x80, 0xBF) ? 4 : 0;
        if (len == 0) return false;
        at_ += len;
    }
    return false;
}

// The caller must ensure that at_ is inside the text. The grammar is walked by hand first, because
// from_chars alone would take forms JSON forbids.
bool JsonTree::Number(Item& out) {
    const size_t start = at_, n = text_.size();
    bool negative = false;
    if (text_[at_] == '-') negative = true, ++at_;
    if (at_ >= n || !IsDigit(text_[at_])) return false;
    // A leading zero ends the integer part, so "012" stops after the 0 and the caller fails on the
    // 1.
    if (text_[at_] == '0') {
        ++at_;
    } else {
        while (at_ < n && IsDigit(text_[at_])) ++at_;
    }
    const size_t intEnd = at_;
    bool whole = true;
    if (at_ < n && text_[at_] == '.') {
        whole = false;
        ++at_;
        if (at_ >= n || !IsDigit(text_[at_])) return false;
        while (at_ < n && IsDigit(text_[at_])) ++at_;
    }
    if (at_ < n && (text_[at_] == 'e' || text_[at_] == 'E')) {
        whole = false;
        ++at_;
        if (at_ < n && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
        if (at_ >= n || !IsDigit(text_[at_])) return false;
        while (at_ < n && IsDigit(text_[at_])) ++at_;
    }
    if (whole) {
        const size_t digitsStart = start + (negative ? 1 : 0);
        // Up to 18 digits stay below 10^18, which fits a signed 64-bit integer, so neither the
        // sum, the cast nor the negation below can overflow. The sign is not counted: "-42" has
        // two digits and gives -42.
        if (intEnd - digitsStart > 18) return false;  // may not fit: the document reader decides
        uint64_t v = 0;
        for (size_t i = digitsStart; i < intEnd; ++i) v = v * 10 + static_cast<uint64_t>(text_[i] - '0');
        if (negative) {
            out.type = Type::Integer;
            out.integer = -static_cast<int64_t>(v);
        } else {
            out.type = Type::Unsigned;
            out.unsignedInt = v;
        }
        return true;
    }
    // Correctly rounded, as the document reader's strtod; overflow, underflow and the like go to it.
    double d = 0;
    auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + at_, d);
    // The conversion must end exactly where the walk above did, so no part of the number is
    // silently dropped.
    if (ec != std::errc() || end != text_.data() + at_ || !std::isfinite(d)) return false;
    out.type = Type::Float;
    out.number = d;
    return true;
}

// Picks the kind from the first character and, on success, leaves at_ just past the value. The
// depth starts at 0 for the root and grows by one per container, which bounds the recursion.
bool JsonTree::Value(Item& out, int depth) {
    if (at_ >= text_.size() || depth > kMaxDepth) return false;
    const size_t start = at_;
    switch (text_[at_]) {
        case '{': {
            ++at_;
            // The pending stack is shared by all open objects: entries from mark up belong to this
            // one. An inner object cuts the stack back to its own mark before returning, so they
            // stay together.
            const size_t mark = pendingMembers_.size();
            SkipSpace();
            if (at_ < text_.size() && text_[at_] == '}') {
                ++at_;
            } else {
                for (;;) {
                    if (at_ >= text_.size() || text_[at_] != '"') return false;
                    std::string_view key;
                    if (!String(key)) return false;
                    SkipSpace();
                    if (at_ >= text_.size() || text_[at_] != ':') return false;
                    ++at_;
                    SkipSpace();
                    Item v;
                    if (!Value(v, depth + 1)) return false;
                    pendingMembers_.emplace_back(key, v);
                    bool more = false;
                    if (!AfterEntry('}', more)) return false;
                    if (!more) break;
                }
            }
            // Counted before repeated keys are dropped, so {"a":1,"a":2} counts as 2 here although
            // the object ends up with one member.
            largestEntries_ = std::max(largestEntries_, pendingMembers_.size() - mark);
            // The document's order: sorted by key, a repeated key keeping the value read last.
            // Objects hold a few fields: a stable insertion sort, without the buffer stable_sort takes.
            auto begin = pendingMembers_.begin() + static_cast<std::ptrdiff_t>(mark);
            // An empty object must not step past the end, hence the conditional first step. The
            // strict comparison leaves equal keys in reading order, which the loop below relies
            // on.
            for (auto it = begin + (begin != pendingMembers_.end()); it < pendingMembers_.end(); ++it)
                for (auto j = it; j != begin && j->first < (j - 1)->first; --j) std::iter_swap(j, j - 1);
            out.type = Type::Object;
            // Inner objects have already stored their members, and none are read during the loop
            // below, so this run stays contiguous.
            out.first = static_cast<uint32_t>(members_.size());
            for (auto it = begin; it != pendingMembers_.end(); ++it) {
                // Skips an entry when the next has the same key: b:1, a:2, b:3 sorts to a:2, b:1,
                // b:3 and keeps a:2, b:3.
                if (it + 1 != pendingMembers_.end() && (it + 1)->first == it->first) continue;
                members_.push_back({it->first, static_cast<uint32_t>(items_.size())});
                items_.push_back(it->second);
            }
            out.count = static_cast<uint32_t>(members_.size()) - out.first;
            pendingMembers_.resize(mark);
            out.text = text_.substr(start, at_ - start);
            return true;
        }
        case '[': {
            ++at_;
            const size_t mark = pendingItems_.size();
            SkipSpace();
            if (at_ < text_.size() && text_[at_] == ']') {
                ++at_;
            } else {
                for (;;) {
                    Item v;
                    if (!Value(v, depth + 1)) return false;
                    pendingItems_.push_back(v);
                    bool more = false;
                    if (!AfterEntry(']', more)) return false;
                    if (!more) break;
                }
            }
            out.type = Type::Array;
            out.first = static_cast<uint32_t>(items_.size());
            out.count = static_cast<uint32_t>(pendingItems_.size() - mark);
            largestEntries_ = std::max(largestEntries_, static_cast<size_t>(out.count));
            // Copied only now, after any inner containers have added their own children to items_,
            // so this list's entries sit side by side.
            items_.insert(items_.end(), pendingItems_.begin() + static_cast<std::ptrdiff_t>(mark), pendingItems_.end());
            pendingItems_.resize(mark);
            out.text = text_.substr(start, at_ - start);
            return true;
        }
        case '"':
            out.type = Type::String;
            return String(out.text);
        case 't':
            out.type = Type::Bool;
            out.boolean = true;
            return Literal("true");
        case 'f':
            out.type = Type::Bool;
            out.boolean = false;
            return Literal("false");
        case 'n':
            out.type = Type::Null;
            return Literal("null");
        default:
            // Any other character lands here, and Number refuses whatever does not start with a
            // digit or a minus sign.
            return Number(out);
    }
}

}  // namespace qv
