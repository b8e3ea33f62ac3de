#pragma once
// The black list's run of wanted bosses: three to five consecutive levels starting at the level
// reached, each with its own bow and outfit. A target depends only on its level (the bow from the
// group the level's band of 18 levels fights with, the outfit by the level itself), so a redrawn
// run shows the same bosses for the levels it shares with the old one.
#include <vector>

#include "core/game_controller.hpp"

class UIManager;

struct BlackListDraw {
    static constexpr int kOutfitCount = 18;  // the ordinary outfits a boss can wear (0 to 17)

    // Targets of a run starting at `level`: 3 below level 10, 4 up to level 21, then 5.
    static int RunLength(int level);
    // The bow group of a run starting at `level`: bow1 for levels 0 to 17 (level / 18 = 0),
    // bow2Discrete, then bow2Together followed by bow3Discrete, then bow3Together.
    static std::vector<int> BowGroup(int level, const BowGroups& groups);

    struct Run {
        int startLv = 0, endLv = 0;
        std::vector<int> bows, outfits;  // one per level of the run, in level order
    };
    // Target i is level + i: bow = group[(level + i - 1) mod group size], outfit = (level + i - 1)
    // mod 18. An empty group (a catalogue without such bows) gives bow 0, logged.
    static Run Draw(int level, const BowGroups& groups);

    // RandomBlackList(): a new run from the current level into the game state ("StartLv",
    // "EndLv") and the interface's target lists ("BowBoss", "OutfitBoss"), all stored at once.
    static void RandomBlackList(GameController& gc, UIManager* ui);
    // The same on the scene's game state and interface.
    static void RandomBlackList();
    // The two halves: the new run into the game state and target lists only, and the run they
    // hold now into "StartLv", "EndLv", "BowBoss" and "OutfitBoss" (a completion keeps the next
    // run unstored until its prize is paid, and stores both in one transaction).
    static void DrawIntoGame(GameController& gc, UIManager* ui);
    static void StoreRun(const GameController& gc, const std::vector<int>& bows, const std::vector<int>& outfits);

    // The start-up's black-list steps: the target lists are read from "BowBoss" and "OutfitBoss";
    // an empty list, a run already passed (endLv < level) or lists that do not match the stored
    // range (a damaged profile; logged) draw a new run.
    static void LoadBlackLists(GameController& gc, UIManager& ui);
    static void LoadBlackLists();

    static BowGroups GroupsOf(const GameController& gc);
};
