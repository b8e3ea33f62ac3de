#pragma once
// Int arrays in the preference store: one string value per key, the Base64 text of a type tag
// byte followed by the elements as little-endian 32-bit integers. [0] is "AQAAAAA=", the empty
// array "AQ==".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PrefsArrayStore {
  public:
    // The tag byte's values; the game stores only Int32 arrays.
    enum class ArrayType : uint8_t {
        Float = 0,
        Int32 = 1,
        Bool = 2,
        String = 3,
        Vector2 = 4,
        Vector3 = 5,
        Quaternion = 6,
        Color = 7,
    };

    // Encodes and stores; always true.
    static bool SetIntArray(const std::string& key, const std::vector<int>& values);
    // The stored array; empty when the key is absent or its value is not a valid int array (then
    // one log line names the key and the stored value is left as it is).
    static std::vector<int> GetIntArray(const std::string& key);

    // The text form, on its own (no store involved).
    static std::string EncodeIntArray(const std::vector<int>& values);
    // Null when the text is not a valid int array; `key` only names it in the log line.
    static std::optional<std::vector<int>> DecodeIntArray(std::string_view text, const std::string& key);

    // Standard Base64 (RFC 4648 alphabet, "=" padding). Decoding is strict: null on any other
    // character, a bad length or misplaced padding.
    static std::string Base64Encode(const std::vector<uint8_t>& bytes);
    static std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);
};
