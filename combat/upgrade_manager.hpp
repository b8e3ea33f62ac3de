#pragma once
// The upgrade record both stores share: pieces held per bow, and the upgrade levels of bows and
// outfits (each level adds 30 % of a bow's base damage; outfit levels add health).
#include <cstddef>
#include <vector>

#include "core/execution_order.hpp"
#include "engine/core/behaviour.hpp"

class UpgradeManager : public qv::Behaviour {
public:
    static inline UpgradeManager* instance = nullptr;

    std::vector<int> bowPiece;     // copies held per bow id (filled by the menu's start-up)
    std::vector<int> bowLevel;     // "BowLevel", one entry per bow
    std::vector<int> outfitLevel;  // "OutfitLevel", one entry per outfit (index = outfit id - 1)
    // The bow store's list of copies received (UIManager.bowUnlockeds), bound by the store; while
    // unbound, an upgrade edits the stored "BowUnlocked" array directly.
    std::vector<int>* bowUnlockeds = nullptr;

    int ExecutionOrder() const override { return ExecutionOrder::UpgradeManager; }
    void Awake() override;
    // Start-up, after the game state and before the menu: pieces zeroed, both level arrays read
    // and made full length.
    void Start() override;
    void OnDestroy() override;

    // Spends 3 x level + 3 spare pieces for one level.
    void UpgradeBow(int ID);
    void UpgradeOutfit(int ID);

    // Level of a bow, 0 for an id outside the array.
    int BowLevelOf(int id) const;
    int OutfitLevelOf(int index) const;

    // A stored level array shorter than the catalogue keeps its levels and gets zeros for the
    // rest (replacing it would wipe the player's upgrades). True when it was extended.
    static bool FitLevels(std::vector<int>& levels, std::size_t count);
    // Reads a level array, makes it full length and stores it back when it had to grow.
    static std::vector<int> LoadLevels(const char* key, std::size_t count);
};
