// The autoplay player in the outfit store: back on the menu with an owned outfit that gives more
// health than the one worn, or coins for an upgrade, it opens the store, wears that outfit, buys
// its upgrades while the coins allow, and goes back, all by tapping as a finger does.
#include <algorithm>

#include "app/autoplay_player.hpp"
#include "app/run_report.hpp"
#include "combat/upgrade_manager.hpp"
#include "core/game_controller.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_event_system.hpp"
#include "engine/ui/ui_rect.hpp"
#include "frontend/accessory_ui.hpp"
#include "frontend/super_scroll_ui.hpp"
#include "match/ui_manager.hpp"

namespace {

constexpr int kUpgradesPerVisit = 2;

bool CanUpgradeWorn() {
    const UIManager* ui = UIManager::instance;
    const GameController* gc = GameController::instance;
    const UpgradeManager* um = UpgradeManager::instance;
    if (!ui || !gc || !um || gc->currentOutfit < 0 || !ui->OwnsOutfit(gc->currentOutfit)) return false;
    const int price = UIManager::OutfitUpgradePrice(gc->currentOutfit);
    return um->OutfitLevelOf(gc->currentOutfit) < UIManager::kMaxOutfitLevel && price > 0 && price <= gc->gold;
}

}  // namespace

int AutoplayPlayer::BestOwnedOutfit() const {
    const UIManager* ui = UIManager::instance;
    const GameController* gc = GameController::instance;
    if (!ui || !gc) return -1;
    int best = -1;
    for (int i = 0; i < static_cast<int>(gc->outfitOfPlayers.size()); ++i)
        if (ui->OwnsOutfit(i) && (best < 0 || UIManager::OutfitHealth(i) > UIManager::OutfitHealth(best))) best = i;
    return best;
}

bool AutoplayPlayer::WantsOutfitStore() const {
    const UIManager* ui = UIManager::instance;
    const GameController* gc = GameController::instance;
    if (!ui || !gc || !ui->outfitPanel) return false;
    const int best = BestOwnedOutfit();
    const bool better = best >= 0 && (gc->currentOutfit < 0 || UIManager::OutfitHealth(best) > UIManager::OutfitHealth(gc->currentOutfit));
    return better || CanUpgradeWorn();
}

bool AutoplayPlayer::TapOutfitCell(int id) {
    UIManager* ui = UIManager::instance;
    AccessoryUI* cell = ui ? ui->OutfitCellOf(id) : nullptr;
    SuperScrollUI* strip = ui ? ui->scrollOutfitPanel.get() : nullptr;
    if (!cell || !strip) return false;
    const int page = cell->isBonusOutfit ? strip->pageCount() - 1 : (id - 1) / 6;
    if (!ReachPage(strip, page)) return false;
    if (qv::Time::time < storeActAt_) return false;
    const qv::UIRect* rect = cell->node()->GetComponent<qv::UIRect>();
    if (!rect) return false;
    // On the figure, clear of the bubble's corner.
    const qv::Vec2 at = rect->screenCenter() + qv::Vec2{qv::Random::Range(-30.f, 30.f), qv::Random::Range(-40.f, 0.f)};
    qv::Graphic* hit = qv::UIEventSystem::Raycast(at);
    if (!hit || !hit->node()->IsChildOf(cell->node())) return false;
    StartTap(at);
    storeActAt_ = qv::Time::time + qv::Random::Range(0.45f, 0.9f);
    return true;
}

bool AutoplayPlayer::DeclineWeakerOutfit() {
    UIManager* ui = UIManager::instance;
    GameController* gc = GameController::instance;
    if (!ui || !gc || ui->isEquipBow || !qv::IsShown(ui->getNewWeaponPanel)) return false;
    if (outfitNoThanks_.path.empty()) outfitNoThanks_.path = "Card/noThank";
    const int offered = ui->idCurrentOutfitUnlock - 1;
    // An outfit announced that gives no more health than the one worn is left in the store.
    if (gc->currentOutfit < 0 || UIManager::OutfitHealth(offered) > UIManager::OutfitHealth(gc->currentOutfit)) return false;
    PressIfReady(outfitNoThanks_, ui->getNewWeaponPanel.get());
    return true;
}

bool AutoplayPlayer::HandleOutfitStore() {
    UIManager* ui = UIManager::instance;
    GameController* gc = GameController::instance;
    if (!ui || !gc || !ui->outfitPanel) return false;
    if (outfitBtn_.path.empty()) {
        outfitBtn_.path = "OutfitStoreBtn";
        outfitBack_.path = "Back";
        outfitUpgrade_.path = "Showcase/upgradeBtnOutfitStore";
        outfitDetailsClose_.path = "Card/Close";
    }
    if (qv::IsShown(ui->outfitPanel)) {
        qv::Node* panel = ui->outfitPanel.get();
        if (!inOutfitVisit_) {
            inOutfitVisit_ = true;  // opened some other way: the visit is the same
            visitOutfitUpgrades_ = 0;
        }
        if (qv::IsShown(ui->infoCharOutfitPanel)) return PressIfReady(outfitDetailsClose_, ui->infoCharOutfitPanel.get()) || true;
        if (const SuperScrollUI* strip = ui->scrollOutfitPanel.get(); strip && strip->isSpinning()) return true;
        // 1. The owned outfit that gives the most health, worn.
        if (const int best = BestOwnedOutfit();
            best >= 0 && best != gc->currentOutfit &&
            (gc->currentOutfit < 0 || UIManager::OutfitHealth(best) > UIManager::OutfitHealth(gc->currentOutfit))) {
            TapOutfitCell(best + 1);
            return true;
        }
        // 2. Its upgrades, while the coins allow (a few a visit).
        if (visitOutfitUpgrades_ < kUpgradesPerVisit && CanUpgradeWorn()) {
            if (PressIfReady(outfitUpgrade_, panel)) ++visitOutfitUpgrades_;
            return true;
        }
        // 3. Back to the menu.
        if (PressIfReady(outfitBack_, panel)) {
            inOutfitVisit_ = false;
            outfitVisitedFor_ = levelsPlayed_;
        }
        return true;
    }
    inOutfitVisit_ = false;
    // On the menu, once a level: the store when there is something to do there.
    if (outfitVisitedFor_ == levelsPlayed_ || !qv::IsShown(ui->mainPanel) || !WantsOutfitStore()) return false;
    if (PressIfReady(outfitBtn_, ui->mainPanel.get())) {
        visitOutfitUpgrades_ = 0;
        return true;
    }
    return outfitBtn_.seenAt >= 0.f;
}

void AutoplayPlayer::FillOutfits(RunReport& report) const {
    const UIManager* ui = UIManager::instance;
    const GameController* gc = GameController::instance;
    if (!ui || !gc) return;
    for (int i = 0; i < static_cast<int>(gc->outfitOfPlayers.size()); ++i)
        if (ui->OwnsOutfit(i)) ++report.outfitsOwned;
    report.outfitUpgrades = ui->outfitUpgrades;
}
