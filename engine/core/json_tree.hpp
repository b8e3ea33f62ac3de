#pragma once
// JSON text read into one compact tree in a single pass: the fast path for the content files read
// at start-up (layouts, catalogues). Building nlohmann's document (a map node and a string per key,
// an allocation per value) and walking it cost more than building a panel from it; this reads the
// same values into two flat arrays that point into the text.
//
// It reads only JSON in its plain form: no comments, no escapes in texts, no byte-order mark, no
// whole number beyond 18 digits, no nesting deeper than kMaxDepth. Read returns false on anything
// else and on anything broken, and the caller then reads the text with the document reader, which
// decides what it means and logs what it must. When Read returns true the tree holds exactly the
// values the document reader would hold: objects list their fields in the document's order
// (sorted by key) with a repeated key keeping its last value, whole numbers keep their sign kind,
// other numbers are the nearest double.
#include <cstdint>
#include <string_view>
#include <vector>

namespace qv {

class JsonTree {
public:
    static constexpr int kMaxDepth = 256;

    enum class Type : uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };
    struct Item {
        Type type = Type::Null;
        bool boolean = false;
        int64_t integer = 0;     // Integer (negative whole numbers)
        uint64_t unsignedInt = 0;  // Unsigned (whole numbers from 0)
        double number = 0;       // Float
        // String: its characters. Array and Object: their text from bracket to bracket.
        std::string_view text;
        // Array: items [first, first + count). Object: members [first, first + count).
        uint32_t first = 0, count = 0;
    };
    struct Member {
        std::string_view key;
        uint32_t item = 0;
    };

    // Reads `text`, which must outlive the tree. False: not in the plain form (see above).
    bool Read(std::string_view text);

    const Item& root() const { return items_.back(); }
    const Item& item(uint32_t i) const { return items_[i]; }
    const Member& member(uint32_t i) const { return members_[i]; }
    // The object's field of that name, or null.
    const Item* Field(const Item& object, std::string_view key) const;
    // The most entries any one list or object of the text has, as written (a repeated key
    // counts each time): what a limit on entries is checked against without a second pass.
    size_t largestEntries() const { return largestEntries_; }

private:
    bool Value(Item& out, int depth);
    bool String(std::string_view& out);
    bool Number(Item& out);
    bool Literal(std::string_view word);
    void SkipSpace();
    // After an object's member or an array's item: a comma (more follow) or the closing bracket.
    bool AfterEntry(char close, bool& more);

    std::string_view text_;
    size_t at_ = 0;
    size_t largestEntries_ = 0;
    std::vector<Item> items_;
    std::vector<Member> members_;
    // Elements of the containers being read, innermost last; each container moves its own into
    // the flat arrays when it closes, so every container's elements stand together.
    std::vector<Item> pendingItems_;
    std::vector<std::pair<std::string_view, Item>> pendingMembers_;
};

}  // namespace qv
