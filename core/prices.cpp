/*
 * Loads the prices from a JSON object, with the struct's initial values as fallbacks for its
 * fields.
 */
#include "core/prices.hpp"

#include "core/content_files.hpp"
#include "engine/core/log.hpp"

Prices Prices::LoadFrom(const std::string& path) {
    Prices p;
    auto doc = ContentFiles::ReadJson(path);
    if (!doc || !doc->is_object()) {
        // A null document returns the built-in prices with no line from here.
        if (doc) qv::Log::Error(path + ": not a JSON object; the built-in prices are used");
        return p;
    }
    JsonFields f(*doc, path);
    p.itemPrice = f.Int("itemPrice", p.itemPrice, 0, 1000000);
    p.followReward = f.Int("followReward", p.followReward, 0, 1000000);
    p.endPanelVideoCoins = f.Int("endPanelVideoCoins", p.endPanelVideoCoins, 0, 1000000);
    p.ratePromptMatch = f.Int("ratePromptMatch", p.ratePromptMatch, 1, 1000);
    return p;
}

const Prices& Prices::Get() {
    // Initialised on the first call only, so later edits to the file are not seen until a restart.
    static const Prices prices = LoadFrom(ContentFiles::Path("prices.json"));
    return prices;
}
