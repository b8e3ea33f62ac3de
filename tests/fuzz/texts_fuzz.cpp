// The texts of one language (content/texts/*.json).
#include "core/content_files.hpp"
#include "core/language_manager.hpp"
#include "fuzz_target.hpp"

// Parses the bytes once, then reads the same document at every language index, so one input covers
// all languages.
QUIVER_FUZZ_TARGET(texts) {
    auto doc = ContentFiles::ParseJson(std::string(fuzz::Text(data, size)), "fuzz");
    if (!doc) return 0;
    for (int i = 0; i < LanguageListAsset::kLanguageCount; ++i) (void)LanguageListAsset::FromJson(*doc, i, "fuzz");
    return 0;
}
