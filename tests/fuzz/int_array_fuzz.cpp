// The int-array text stored in the profile ("BowUnlocked" and the like).
#include "core/prefs_array_store.hpp"
#include "fuzz_target.hpp"

QUIVER_FUZZ_TARGET(int_array) {
    const std::string_view text = fuzz::Text(data, size);
    if (auto values = PrefsArrayStore::DecodeIntArray(text, "fuzz")) {
        // What decodes encodes back to the same values.
        auto again = PrefsArrayStore::DecodeIntArray(PrefsArrayStore::EncodeIntArray(*values), "fuzz");
        if (!again || *again != *values) __builtin_trap();
    }
    (void)PrefsArrayStore::Base64Decode(text);
    return 0;
}
