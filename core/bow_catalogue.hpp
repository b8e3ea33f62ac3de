#pragma once
// The authored bows (content/bows.json): the list indexed by bow id, and the coin price of each
// bow-store page's random unlock.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "core/bow_record.hpp"

struct BowCatalogue {
    // Ids 0-29 are the ordinary bows; from 30 the special ones.
    static constexpr int kOrdinaryBowCount = 30;

    std::vector<BowRecord> bows;
    // One entry per page of the bow store's strip (six bows a page); 0 = no random unlock.
    std::vector<int> valueAccessory;

    // Reads the file; a file that is missing or not JSON gives an empty catalogue (logged).
    static BowCatalogue Load(const std::string& path);
    static BowCatalogue LoadDefault() { return Load(DefaultPath()); }
    static std::string DefaultPath();
    // Same from JSON text; `source` names it in log lines.
    static BowCatalogue Parse(const std::string& text, const std::string& source);
    static BowCatalogue FromJson(const nlohmann::json& doc, const std::string& source);
};
