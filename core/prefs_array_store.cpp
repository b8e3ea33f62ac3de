/*
 * Stores integer lists as Base64 text under a string key and reads them back. Writing packs a tag
 * byte and four bytes per element, then encodes them; reading reverses those steps and checks the
 * result at each one. GetIntArray answers a damaged value and an absent key alike with an empty
 * list, while DecodeIntArray reports damage as null.
 */
#include "core/prefs_array_store.hpp"

#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"

namespace {
// A character's position is its 6-bit value. SextetOf is the inverse and must stay in step with
// it.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    // The padding sign lands here too, which is why Base64Decode deals with '=' before calling
    // this.
    return -1;
}

void CorruptLine(const std::string& key) {
    qv::Log::Warning("Corrupt preference file for " + key);
}
}  // namespace

std::string PrefsArrayStore::Base64Encode(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Rounds up to whole groups of three: 5 bytes give 7 / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap round for fewer than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest == 1) {
        // One byte fills two characters. The byte 1 becomes 0x010000, whose top sextets are 0 and
        // 16, giving "AQ" before the padding.
        uint32_t v = uint32_t(bytes[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> PrefsArrayStore::Base64Decode(std::string_view text) {
    // Empty text passes and decodes to no bytes; DecodeIntArray then rejects it for lacking a tag.
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int pad = 0;
        int s[4];
        for (int k = 0; k < 4; ++k) {
            char c = text[i + k];
            if (c == '=') {
                // Padding only in the last group, only in its last two places, and only at the end.
                if (!last || k < 2) return std::nullopt;
                ++pad;
                s[k] = 0;
            } else {
                // A symbol after padding within the group, as in "AB=C", is refused.
                if (pad > 0) return std::nullopt;
                s[k] = SextetOf(c);
                if (s[k] < 0) return std::nullopt;
            }
        }
        // Four sextets make 24 bits, and each '=' removes one output byte. "AQ==" gives 0x010000
        // and only the byte 1 is kept.
        uint32_t v = (uint32_t(s[0]) << 18) | (uint32_t(s[1]) << 12) | (uint32_t(s[2]) << 6) | uint32_t(s[3]);
        out.push_back(uint8_t(v >> 16));
        if (pad < 2) out.push_back(uint8_t(v >> 8));
        if (pad < 1) out.push_back(uint8_t(v));
    }
    return out;
}

std::string PrefsArrayStore::EncodeIntArray(const std::vector<int>& values) {
    std::vector<uint8_t> bytes;
    bytes.reserve(1 + 4 * values.size());
    bytes.push_back(static_cast<uint8_t>(ArrayType::Int32));
    for (int v : values) {
        // Two's complement, least significant byte first, whatever the machine's own order.
        uint32_t u = static_cast<uint32_t>(v);
        // 258 is written as the bytes 2, 1, 0, 0, and -1 as four bytes of 255.
        for (int b = 0; b < 4; ++b) bytes.push_back(uint8_t(u >> (8 * b)));
    }
    return Base64Encode(bytes);
}

std::optional<std::vector<int>> PrefsArrayStore::DecodeIntArray(std::string_view text,
                                                                const std::string& key) {
    auto bytes = Base64Decode(text);
    // Not Base64 at all, or no tag byte: as damaged as a bad length.
    if (!bytes || bytes->empty() || (bytes->size() - 1) % 4 != 0) {
        CorruptLine(key);
        return std::nullopt;
    }
    if ((*bytes)[0] != static_cast<uint8_t>(ArrayType::Int32)) {
        qv::Log::Warning(key + " is not a " + "Int32" + " array");
        return std::nullopt;
    }
    size_t n = (bytes->size() - 1) / 4;
    std::vector<int> out(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = bytes->data() + 1 + 4 * i;
        // Each byte is widened to unsigned before shifting; as a plain int, a top byte of 128 or
        // more would not fit after the shift by 24.
        uint32_t u = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
        out[i] = static_cast<int>(u);
    }
    return out;
}

bool PrefsArrayStore::SetIntArray(const std::string& key, const std::vector<int>& values) {
    qv::PlayerPrefs::SetString(key, EncodeIntArray(values));
    return true;
}

std::vector<int> PrefsArrayStore::GetIntArray(const std::string& key) {
    // An absent key returns before decoding, so it is not logged as corrupt.
    if (!qv::PlayerPrefs::HasKey(key)) return {};
    std::string text = qv::PlayerPrefs::GetString(key);
    auto values = DecodeIntArray(text, key);
    return values ? std::move(*values) : std::vector<int>{};
}
