#pragma once
// The game state of the game scene: the in-memory copy of the profile, loaded once when the scene
// starts, and the global flags of the running match. Other parts read and write its fields
// directly; every change of a profile value writes the field and its key together.
#include <string>
#include <vector>

#include "core/bow_record.hpp"
#include "core/execution_order.hpp"
#include "core/game_enums.hpp"
#include "core/outfit_record.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

namespace qv {
class ShapeArt;
class AudioSource;
}  // namespace qv

// The five lists the bows 0-29 are sorted into by how they fire.
struct BowGroups {
    std::vector<int> bow1, bow2Together, bow2Discrete, bow3Discrete, bow3Together;
};

class GameController : public qv::Behaviour {
  public:
    static inline GameController* instance = nullptr;

    // A change of the coin balance as stored: the field (when the game state exists), "Gold" and,
    // for a gain, "MaxGold". The interface's count-up shows it; this is the change itself.
    static void StoreGoldChange(int coinAdd);
    // Heals and shields received: the fields and "Heal" / "Shield" (saturating), each stored only
    // when it changes.
    void StoreItemsGain(int healAdd, int shieldAdd);
    // The running game's side of the player (0 left), mode and tutorial state; without a game
    // state: the left side, the campaign, the tutorial not done.
    static int Control() { return instance ? instance->control : 0; }
    static bool IsPvP() { return instance && instance->modePlay == Mode::PvP; }
    static bool TutorialDone() { return instance && instance->isPlayTutorial != 0; }

    Mode modePlay = Mode::Endless;
    StateGame stateGame = StateGame::StartGame;
    int startLv = 0, endLv = 0;
    int control = 0;  // 0: the player stands on the left
    int sound = 0;    // background music switch ("Sound")
    int music = 0;    // effects and voices switch ("Audio")
    int language = 0;
    int gold = 0;
    int maxGold = 0;
    int level = 0;
    int bestScore = 0, score = 0;
    int currentBow = 0;
    int currentOutfit = -1;  // index into outfitOfPlayers, -1 none
    int isPlayTutorial = 0;
    int heal = 0, shield = 0;
    int countWatchAdsBonus = 0;
    int exp = 0;
    int score1 = 0, score2 = 0;
    int headShot1 = 0, headShot2 = 0;
    int countPlay = 0;
    int isSpawnSuperHintFire = 0;
    int countArrow = 0;
    bool isShowRatePanel = false;
    int rdBG = 0;
    qv::Ref<qv::ShapeArt> bgImg;  // the scene's background picture
    // Background pictures and the matching cloud layers, indexed alike (art names).
    std::vector<std::string> bg, cloud1, cloud2;
    float height = 0.f;                         // world y of the top edge of the screen
    float width = 0.f;                          // world x of the right edge of the screen
    std::vector<BowRecord> bows;                // index = bow id
    std::vector<OutfitRecord> outfitOfPlayers;  // index = outfit id - 1
    std::vector<int> bow1, bow2Together, bow2Discrete, bow3Discrete, bow3Together;
    bool isPlayMode2Player = false;

    // Bow-store and outfit-store page prices that come with the catalogue.
    std::vector<int> bowPagePrices, outfitPagePrices;

    int ExecutionOrder() const override { return ExecutionOrder::GameController; }
    void Awake() override;
    // Background, screen edges, the profile, the bow groups; before every other manager starts.
    void Start() override;
    void OnDestroy() override;

    // Reads the authored catalogue and backgrounds from content/ (bows.json, outfits.json,
    // game.json) into bows, outfitOfPlayers, bg, cloud1, cloud2 and the page prices. The app calls
    // it while building the scene; missing files are logged and leave the lists empty.
    void LoadAuthoredContent();
    // Step 3 of the start: the profile fields from their keys.
    void LoadProfile();
    // Bows 0-29 by their firing flags, the first matching list wins; ids past the catalogue are
    // skipped with a log line, ids from 30 on are in no list.
    static BowGroups GroupBows(const std::vector<BowRecord>& bows);

  private:
    void ShowBackground();
    void MeasureScreen();
};
