// Fighter templates and effects (content/fighters/fighters.json, content/effects/effects.json).
#include "combat/effect_library.hpp"
#include "combat/fighter_template.hpp"
#include "core/content_files.hpp"
#include "fuzz_target.hpp"

QUIVER_FUZZ_TARGET(fighters) {
    auto doc = ContentFiles::ParseJson(std::string(fuzz::Text(data, size)), "fuzz");
    // Text that gives no document ends here. Any other document goes to both loaders, so each also
    // meets data shaped for the other.
    if (!doc) return 0;
    (void)FighterTemplates::LoadFromJson(*doc, "fuzz");
    (void)EffectLibrary::LoadFromJson(*doc, "fuzz");
    return 0;
}
