/*
 * Keeps bow and outfit upgrade levels in memory and saves the changed array after each upgrade.
 * Start takes the array lengths from GameController's lists, so those must be filled by then;
 * without a controller bowPiece stays empty and UpgradeBow turns down every id. A bow upgrade also
 * uses up copies from the unlocked list, while an outfit upgrade only raises its level.
 */
#include "combat/upgrade_manager.hpp"

#include <string>

#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/prefs_array_store.hpp"
#include "engine/core/log.hpp"

void UpgradeManager::Awake() {
    if (!instance) instance = this;
}

// Only the registered instance clears the pointer, so destroying a duplicate leaves the first one
// reachable.
void UpgradeManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Never shortens: levels 2, 1 with count 4 become 2, 1, 0, 0, while three levels with count 2 stay
// as they are and give false.
bool UpgradeManager::FitLevels(std::vector<int>& levels, std::size_t count) {
    if (levels.size() >= count) return false;
    levels.resize(count, 0);
    return true;
}

std::vector<int> UpgradeManager::LoadLevels(const char* key, std::size_t count) {
    std::vector<int> levels = PrefsArrayStore::GetIntArray(key);
    const std::size_t stored = levels.size();
    if (FitLevels(levels, count)) {
        // An empty array is filled without a log line, since no levels were stored before.
        if (stored > 0)
            qv::Log::Info(std::string("\"") + key + "\" had " + std::to_string(stored) + " of " +
                          std::to_string(count) + " levels; the rest start at 0");
        PrefsArrayStore::SetIntArray(key, levels);
    }
    return levels;
}

void UpgradeManager::Start() {
    const GameController* gc = GameController::instance;
    const std::size_t bows = gc ? gc->bows.size() : 0;
    const std::size_t outfits = gc ? gc->outfitOfPlayers.size() : 0;
    bowPiece.assign(bows, 0);
    outfitLevel = LoadLevels(GamePlayVariable::outfitLevel, outfits);
    bowLevel = LoadLevels(GamePlayVariable::bowLevel, bows);
}

int UpgradeManager::BowLevelOf(int id) const {
    return id >= 0 && id < static_cast<int>(bowLevel.size()) ? bowLevel[static_cast<std::size_t>(id)] : 0;
}

int UpgradeManager::OutfitLevelOf(int index) const {
    return index >= 0 && index < static_cast<int>(outfitLevel.size()) ? outfitLevel[static_cast<std::size_t>(index)] : 0;
}

void UpgradeManager::UpgradeBow(int ID) {
    // Both lengths are checked because a stored level array may be longer than bowPiece, which
    // matches the catalogue exactly.
    if (ID < 0 || ID >= static_cast<int>(bowLevel.size()) || ID >= static_cast<int>(bowPiece.size())) {
        qv::Log::Warning("UpgradeBow: no bow " + std::to_string(ID));
        return;
    }
    const std::size_t i = static_cast<std::size_t>(ID);
    // Level 0 costs 3 pieces, level 1 costs 6 and level 2 costs 9.
    const int need = 3 * bowLevel[i] + 3;
    bowPiece[i] -= need;
    bowLevel[i] += 1;
    PrefsArrayStore::SetIntArray(GamePlayVariable::bowLevel, bowLevel);

    std::vector<int> stored;
    // Editing the bound list in place keeps the store's view equal to what is saved below;
    // otherwise the reference points at the local copy.
    std::vector<int>& copies = bowUnlockeds ? *bowUnlockeds : (stored = PrefsArrayStore::GetIntArray(GamePlayVariable::bowUnlocked));
    // The first `need` copies go, found from the front and removed from the back.
    std::vector<std::size_t> at;
    for (std::size_t k = 0; k < copies.size() && static_cast<int>(at.size()) < need; ++k)
        if (copies[k] == ID) at.push_back(k);
    // Erasing from the back keeps the remaining indices valid. With copies 4, 1, 4, 4, 4, ID 4 and
    // need 3, indices 3, 2 and 0 go and 1, 4 remain.
    for (auto it = at.rbegin(); it != at.rend(); ++it) copies.erase(copies.begin() + static_cast<std::ptrdiff_t>(*it));
    PrefsArrayStore::SetIntArray(GamePlayVariable::bowUnlocked, copies);
}

// The argument indexes outfitLevel directly, so it is the outfit id minus 1.
void UpgradeManager::UpgradeOutfit(int ID) {
    if (ID < 0 || ID >= static_cast<int>(outfitLevel.size())) {
        qv::Log::Warning("UpgradeOutfit: no outfit level " + std::to_string(ID));
        return;
    }
    outfitLevel[static_cast<std::size_t>(ID)] += 1;
    PrefsArrayStore::SetIntArray(GamePlayVariable::outfitLevel, outfitLevel);
}
