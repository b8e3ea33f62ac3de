/*
 * Holds the video ladder's rungs and turns them into a day's bows and display texts. Get loads the
 * authored file once through LoadFrom, which starts from the constructor's built-in ladder and
 * replaces what it can read. DrawBows then picks one bow per rung, IsValidBows judges a stored
 * list before it is used again, and Slots gives the ladder's pages and the reward panel the same
 * texts.
 */
#include "frontend/watch_ads_bonus_rungs.hpp"

#include <algorithm>

#include "core/content_files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"

// Values stand in the order of Rung's fields: bows, heal, shield, coins, lock text key.
WatchAdsBonusRungs::WatchAdsBonusRungs() {
    rungs[0] = {{0, 1, 2, 3, 4, 5}, 1, 0, 35, ""};
    rungs[1] = {{6, 7, 9, 10, 11}, 0, 1, 50, "watchAdsBonusLockIron"};
    rungs[2] = {{12, 13, 14, 15, 16}, 1, 1, 0, "watchAdsBonusLockBronze"};
    rungs[3] = {{12, 13, 14, 15, 16}, 2, 2, 0, "watchAdsBonusLockSilver"};
    rungs[4] = {{18, 19, 20, 21, 23}, 0, 3, 200, "watchAdsBonusLockGold"};
}

WatchAdsBonusRungs WatchAdsBonusRungs::LoadFrom(const std::string& path) {
    WatchAdsBonusRungs out;
    auto doc = ContentFiles::ReadJson(path);
    if (!doc || !doc->is_object()) {
        if (doc) qv::Log::Error(path + ": not a JSON object; the built-in ladder is used");
        return out;
    }
    const auto list = doc->find("rungs");
    if (list == doc->end() || !list->is_array() || list->size() != kRungs) {
        qv::Log::Error(path + ": \"rungs\" is not a list of five; the built-in ladder is used");
        return out;
    }
    const WatchAdsBonusRungs builtIn;
    for (int r = 0; r < kRungs; ++r) {
        const std::string where = path + " rung " + std::to_string(r);
        const nlohmann::json& entry = (*list)[static_cast<size_t>(r)];
        if (!entry.is_object()) {
            qv::Log::Error(where + " is not an object; the built-in rung is used");
            continue;
        }
        JsonFields f(entry, where);
        // Starts from zero, not from the built-in rung: an entry for rung 0 without "heal" pays no
        // heal instead of 1. Only an empty bow list is taken from the built-in ladder.
        Rung rung;
        if (f.Has("bows")) rung.bows = JsonFields::WholeNumbers(entry["bows"], where + " bows", 0, 1000);
        if (rung.bows.empty()) {
            qv::Log::Error(where + ": no bows to draw from; the built-in list is used");
            rung.bows = builtIn.rungs[static_cast<size_t>(r)].bows;
        }
        rung.heal = f.Int("heal", 0, 0, 1000);
        rung.shield = f.Int("shield", 0, 0, 1000);
        rung.coins = f.Int("coins", 0, 0, 1000000);
        rung.lockText = f.String("lockText", "");
        if (rung.heal > 0 && rung.shield > 0 && rung.coins > 0)
            qv::Log::Warning(where + ": pays heal, shield and coins; the reward panel shows only two");
        out.rungs[static_cast<size_t>(r)] = std::move(rung);
    }
    if (const auto rec = doc->find("recompense"); rec != doc->end() && rec->is_object()) {
        JsonFields f(*rec, path + " recompense");
        // Here, unlike in the rungs, a missing field keeps its built-in amount.
        out.recompenseHeal = f.Int("heal", out.recompenseHeal, 0, 1000);
        out.recompenseShield = f.Int("shield", out.recompenseShield, 0, 1000);
        out.recompenseCoins = f.Int("coins", out.recompenseCoins, 0, 1000000);
    }
    return out;
}

// The load happens on the first call, and the returned reference stays valid for the rest of the
// run.
const WatchAdsBonusRungs& WatchAdsBonusRungs::Get() {
    static const WatchAdsBonusRungs rungs = LoadFrom(ContentFiles::Path("watch_ads_bonus.json"));
    return rungs;
}

// If rung 2 draws 14, rung 3 chooses among 12, 13, 15 and 16. One random number is taken per rung,
// in rung order, so changing the order changes what a seed gives.
std::vector<int> WatchAdsBonusRungs::DrawBows() const {
    std::vector<int> drawn;
    drawn.reserve(kRungs);
    for (const Rung& rung : rungs) {
        std::vector<int> pool;
        for (int id : rung.bows)
            if (std::find(drawn.begin(), drawn.end(), id) == drawn.end()) pool.push_back(id);
        if (pool.empty()) pool = rung.bows;  // a list used up by earlier rungs may repeat one
        drawn.push_back(pool[static_cast<size_t>(qv::Random::Range(0, static_cast<int>(pool.size())))]);
    }
    return drawn;
}

// With an empty catalogue (bowCount 0) no id passes, so a stored list is refused.
bool WatchAdsBonusRungs::IsValidBows(const std::vector<int>& ids, int bowCount) {
    return ids.size() == static_cast<size_t>(kRungs) &&
           std::all_of(ids.begin(), ids.end(), [bowCount](int id) { return id >= 0 && id < bowCount; });
}

// A rung with neither heal nor shield shows its coins in both places; one with both shows no
// coins.
std::array<WatchAdsBonusRungs::Slot, 2> WatchAdsBonusRungs::Slots(const Rung& rung) {
    const Slot coins{Slot::Kind::Coins, "+" + std::to_string(rung.coins)};
    return {rung.heal > 0 ? Slot{Slot::Kind::Heal, "x" + std::to_string(rung.heal)} : coins,
            rung.shield > 0 ? Slot{Slot::Kind::Shield, "x" + std::to_string(rung.shield)} : coins};
}
