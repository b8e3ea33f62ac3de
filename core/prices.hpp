#pragma once
// Prices and amounts the game charges and pays outside the stores, authored in
// content/prices.json. Read once; a missing file, a field of the wrong type or out of range reads
// as the built-in value (one log line).
#include <string>

struct Prices {
    int itemPrice = 100;          // a heal or shield bought in a match
    int followReward = 100;       // following the maker's page, once per page
    int endPanelVideoCoins = 70;  // the end panels' video offer
    int ratePromptMatch = 5;      // the match end of a run that may ask for a rating

    static const Prices& Get();
    static Prices LoadFrom(const std::string& path);
};
