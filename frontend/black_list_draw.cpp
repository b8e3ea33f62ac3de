/*
 * Works out a run's targets by plain arithmetic from the level and the bow groups, without a
 * random source, and carries them between the game state, the interface's lists and the
 * preferences. Draw computes, DrawIntoGame and StoreRun do the two kinds of writing, and
 * RandomBlackList chains them. LoadBlackLists goes the other way and falls back to RandomBlackList
 * when the stored lists cannot serve. It judges them by gc.level, gc.startLv and gc.endLv, so
 * those must be filled in before it runs.
 */
#include "frontend/black_list_draw.hpp"

#include <string>

#include "core/game_play_variable.hpp"
#include "core/prefs_array_store.hpp"
#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "match/ui_manager.hpp"

namespace {
// The % operator keeps the sign of a, so a negative remainder is lifted by n: a run from level 0
// starts at index -1, and Mod(-1, 18) = 17. n must be above 0.
int Mod(int a, int n) {
    const int r = a % n;
    return r < 0 ? r + n : r;
}
}  // namespace

int BlackListDraw::RunLength(int level) {
    if (level < 10) return 3;
    if (level <= 21) return 4;
    return 5;
}

std::vector<int> BlackListDraw::BowGroup(int level, const BowGroups& groups) {
    // Negative levels are put in band 0 explicitly, since -18 / 18 = -1 would otherwise fall
    // through to default and pick bow3Together.
    switch (level < 0 ? 0 : level / 18) {
        case 0:
            return groups.bow1;
        case 1:
            return groups.bow2Discrete;
        case 2: {
            std::vector<int> joined = groups.bow2Together;
            joined.insert(joined.end(), groups.bow3Discrete.begin(), groups.bow3Discrete.end());
            return joined;
        }
        default:
            return groups.bow3Together;
    }
}

BlackListDraw::Run BlackListDraw::Draw(int level, const BowGroups& groups) {
    Run run;
    const int n = RunLength(level);
    run.startLv = level;
    run.endLv = level + n - 1;
    // Chosen once from the first level, so a run that crosses a band keeps its group: one from
    // level 17 covers 17 to 20 and takes all four bows from bow1.
    const std::vector<int> group = BowGroup(level, groups);
    if (group.empty())
        qv::Log::Warning("black list: no bows in the group of level " + std::to_string(level) + "; the bosses carry bow 0");
    for (int i = 0; i < n; ++i) {
        // One less than the target's level, so level 1 takes entry 0 of both cycles. From level 17
        // with a group of 5, k runs from 16 to 19: bow entries 1, 2, 3, 4 and outfits 16, 17, 0,
        // 1.
        const int k = level + i - 1;
        // The empty test has to come before Mod, which would divide by a size of 0.
        run.bows.push_back(group.empty() ? 0 : group[static_cast<std::size_t>(Mod(k, static_cast<int>(group.size())))]);
        run.outfits.push_back(Mod(k, kOutfitCount));
    }
    return run;
}

BowGroups BlackListDraw::GroupsOf(const GameController& gc) {
    BowGroups g;
    g.bow1 = gc.bow1;
    g.bow2Together = gc.bow2Together;
    g.bow2Discrete = gc.bow2Discrete;
    g.bow3Discrete = gc.bow3Discrete;
    g.bow3Together = gc.bow3Together;
    return g;
}

void BlackListDraw::DrawIntoGame(GameController& gc, UIManager* ui) {
    const Run run = Draw(gc.level, GroupsOf(gc));
    gc.startLv = run.startLv;
    gc.endLv = run.endLv;
    if (ui) {
        ui->bowBlackLists = run.bows;
        ui->outfitBlackLists = run.outfits;
    }
}

void BlackListDraw::StoreRun(const GameController& gc, const std::vector<int>& bows, const std::vector<int>& outfits) {
    // The range and both lists belong together: LoadBlackLists discards lists whose length differs
    // from the range.
    qv::PrefsTransaction tx;
    qv::PlayerPrefs::SetInt(GamePlayVariable::startLv, gc.startLv);
    qv::PlayerPrefs::SetInt(GamePlayVariable::endLv, gc.endLv);
    PrefsArrayStore::SetIntArray(GamePlayVariable::bowBoss, bows);
    PrefsArrayStore::SetIntArray(GamePlayVariable::outfitBoss, outfits);
}

void BlackListDraw::RandomBlackList(GameController& gc, UIManager* ui) {
    DrawIntoGame(gc, ui);
    if (ui) {
        StoreRun(gc, ui->bowBlackLists, ui->outfitBlackLists);
    } else {
        // DrawIntoGame had nowhere to keep the lists, so they are drawn again. gc.level is
        // unchanged, so they match the range it has just set.
        const Run run = Draw(gc.level, GroupsOf(gc));
        StoreRun(gc, run.bows, run.outfits);
    }
}

void BlackListDraw::RandomBlackList() {
    if (!GameController::instance) {
        qv::Log::Error("black list: no game state; no run is drawn");
        return;
    }
    RandomBlackList(*GameController::instance, UIManager::instance);
}

void BlackListDraw::LoadBlackLists(GameController& gc, UIManager& ui) {
    ui.bowBlackLists = PrefsArrayStore::GetIntArray(GamePlayVariable::bowBoss);
    ui.outfitBlackLists = PrefsArrayStore::GetIntArray(GamePlayVariable::outfitBoss);
    // Both are ordinary cases and redraw without a warning; only the mismatch below is logged.
    if (ui.bowBlackLists.empty() || gc.endLv < gc.level) {
        RandomBlackList(gc, &ui);
        return;
    }
    // Both ends count: levels 12 to 15 need four bows and four outfits.
    const int span = gc.endLv - gc.startLv + 1;
    const bool fits = span > 0 && static_cast<int>(ui.bowBlackLists.size()) == span &&
                      static_cast<int>(ui.outfitBlackLists.size()) == span;
    if (!fits) {
        qv::Log::Warning("black list: the stored targets (" + std::to_string(ui.bowBlackLists.size()) + " bows, " +
                         std::to_string(ui.outfitBlackLists.size()) + " outfits) do not match levels " +
                         std::to_string(gc.startLv) + " to " + std::to_string(gc.endLv) + "; a new run is drawn");
        RandomBlackList(gc, &ui);
    }
}

void BlackListDraw::LoadBlackLists() {
    // The interface is required here, unlike in RandomBlackList, because the lists are read
    // straight into it.
    if (!GameController::instance || !UIManager::instance) {
        qv::Log::Error("black list: no game state or interface; the targets are not loaded");
        return;
    }
    LoadBlackLists(*GameController::instance, *UIManager::instance);
}

void UIManager::RandomBlackList() {
    if (GameController* gc = GameController::instance)
        BlackListDraw::RandomBlackList(*gc, this);
    else
        qv::Log::Error("black list: no game state; no run is drawn");
}

void UIManager::LoadBlackLists() {
    if (GameController* gc = GameController::instance)
        BlackListDraw::LoadBlackLists(*gc, *this);
    else
        qv::Log::Error("black list: no game state; the targets are not loaded");
}
