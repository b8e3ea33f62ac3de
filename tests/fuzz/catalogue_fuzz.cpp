// The bow and outfit catalogues (content/bows.json, content/outfits.json).
#include "core/bow_catalogue.hpp"
#include "core/outfit_catalogue.hpp"
#include "fuzz_target.hpp"

QUIVER_FUZZ_TARGET(catalogue) {
    const std::string text(fuzz::Text(data, size));
    (void)BowCatalogue::Parse(text, "fuzz");
    (void)OutfitCatalogue::Parse(text, "fuzz");
    return 0;
}
