// The autoplay player in the bow store: after a won level it buys the dearest spin it can pay
// for, upgrades the bows its spare pieces allow and takes up the strongest bow it owns, all by
// swiping the strip and tapping as a finger does.
#include <algorithm>
#include <cmath>

#include "app/autoplay_player.hpp"
#include "combat/upgrade_manager.hpp"
#include "core/game_controller.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_event_system.hpp"
#include "engine/ui/ui_rect.hpp"
#include "frontend/bow_ui.hpp"
#include "frontend/super_scroll_ui.hpp"
#include "match/ui_manager.hpp"

namespace {

constexpr int kSpinsPerVisit = 3;

// Damage of one shot of a bow with its levels.
float ShotOf(int id) {
    const GameController* gc = GameController::instance;
    if (!gc || id < 0 || id >= static_cast<int>(gc->bows.size())) return 0.f;
    return UIManager::BowDamageWithLevel(id) * static_cast<float>(gc->bows[static_cast<size_t>(id)].ArrowsPerShot());
}

int PageOf(int id) { return std::min(id / 6, 5); }

}  // namespace

int AutoplayPlayer::SpinPage() const {
    const UIManager* ui = UIManager::instance;
    const GameController* gc = GameController::instance;
    const SuperScrollUI* strip = ui ? ui->scrollBowStorePanel.get() : nullptr;
    if (!gc || !strip) return -1;
    int best = -1;
    for (int p = 0; p < static_cast<int>(strip->valueAccessory.size()); ++p) {
        const int price = strip->valueAccessory[static_cast<size_t>(p)];
        if (price > 0 && price <= gc->gold && (best < 0 || price > strip->valueAccessory[static_cast<size_t>(best)])) best = p;
    }
    return best;
}

int AutoplayPlayer::StrongestOwnedBow() const {
    const UIManager* ui = UIManager::instance;
    if (!ui) return -1;
    int best = -1;
    for (const qv::Ref<BowUI>& c : ui->bowUI)
        if (const BowUI* cell = c.get(); cell && cell->canUse && (best < 0 || ShotOf(cell->ID) > ShotOf(best))) best = cell->ID;
    return best;
}

int AutoplayPlayer::UpgradableBow() const {
    const UIManager* ui = UIManager::instance;
    const UpgradeManager* um = UpgradeManager::instance;
    if (!ui || !um) return -1;
    for (const qv::Ref<BowUI>& c : ui->bowUI) {
        const BowUI* cell = c.get();
        if (!cell || !cell->canUse || cell->ID >= static_cast<int>(um->bowPiece.size())) continue;
        const int level = um->BowLevelOf(cell->ID);
        if (level < UIManager::kMaxBowLevel && um->bowPiece[static_cast<size_t>(cell->ID)] - 1 >= BowUI::PiecesNeeded(level))
            return cell->ID;
    }
    return -1;
}

bool AutoplayPlayer::WantsBowStore() const {
    const GameController* gc = GameController::instance;
    if (!gc || !UIManager::instance || !UIManager::instance->bowStorePanel) return false;
    const int strongest = StrongestOwnedBow();
    return SpinPage() >= 0 || UpgradableBow() >= 0 || (strongest >= 0 && ShotOf(strongest) > ShotOf(gc->currentBow));
}

void AutoplayPlayer::StartSwipe(qv::Vec2 from, qv::Vec2 to) {
    gesture_ = Gesture::Swipe;
    gestureFrame_ = 0;
    swipeFrom_ = fingerAt_ = from;
    swipeTo_ = to;
    swipeFrames_ = qv::Random::Range(12, 20);
    qv::Input::InjectTouchDown(settings_.fingerId, from);
    ++taps_;
}

bool AutoplayPlayer::ReachPage(int page) {
    UIManager* ui = UIManager::instance;
    return ReachPage(ui ? ui->scrollBowStorePanel.get() : nullptr, page);
}

bool AutoplayPlayer::ReachPage(SuperScrollUI* strip, int page) {
    if (!strip) return false;
    const float target = -static_cast<float>(page * strip->sizeX);
    if (strip->curContent == page && std::abs(strip->ContentX() - target) < 1.f) return true;
    // A look at the strip between swipes; the last snap settles first.
    if (qv::Time::time < storeActAt_) return false;
    const qv::UIRect* rect = strip->node()->GetComponent<qv::UIRect>();
    if (!rect) return false;
    const qv::Vec2 c = rect->screenCenter();
    // About half a page, toward the page wanted.
    const float dir = strip->curContent < page ? -1.f : 1.f;
    const float reach = qv::Random::Range(0.38f, 0.55f) * static_cast<float>(strip->sizeX);
    const qv::Vec2 from{c.x - dir * reach * 0.5f, c.y + qv::Random::Range(-60.f, 60.f)};
    StartSwipe(from, {from.x + dir * reach, from.y + qv::Random::Range(-15.f, 15.f)});
    storeActAt_ = qv::Time::time + 0.9f + qv::Random::Range(0.f, 0.4f);
    return false;
}

bool AutoplayPlayer::TapBowCell(int id) {
    UIManager* ui = UIManager::instance;
    BowUI* cell = ui ? ui->BowCellOf(id) : nullptr;
    if (!cell || !ReachPage(PageOf(id))) return false;
    if (qv::Time::time < storeActAt_) return false;
    const qv::UIRect* rect = cell->node()->GetComponent<qv::UIRect>();
    if (!rect) return false;
    // A little below the middle, clear of the bubble in the corner.
    const qv::Vec2 at = rect->screenCenter() + qv::Vec2{qv::Random::Range(-30.f, 30.f), qv::Random::Range(-40.f, -10.f)};
    qv::Graphic* hit = qv::UIEventSystem::Raycast(at);
    if (!hit || !hit->node()->IsChildOf(cell->node())) return false;
    StartTap(at);
    storeActAt_ = qv::Time::time + qv::Random::Range(0.45f, 0.9f);
    return true;
}

bool AutoplayPlayer::HandleBowStore() {
    UIManager* ui = UIManager::instance;
    GameController* gc = GameController::instance;
    if (!ui || !gc || !qv::IsShown(ui->bowStorePanel)) {
        inStoreVisit_ = false;
        return false;
    }
    if (!inStoreVisit_) {
        // Opened some other way: the visit is the same.
        inStoreVisit_ = true;
        visitSpins_ = 0;
    }
    // Panels over the store are closed first.
    if (qv::IsShown(ui->upgradeBowPanel)) return PressIfReady(Panel::UpgradeOk) || true;
    if (qv::IsShown(ui->infoCharBowStorePanel)) return PressIfReady(Panel::DetailsClose) || true;
    SuperScrollUI* strip = ui->scrollBowStorePanel.get();
    if (strip && strip->isSpinning()) return true;
    // 1. The dearest spin it can pay for.
    if (visitSpins_ < kSpinsPerVisit) {
        const int page = SpinPage();
        if (page >= 0) {
            if (!ReachPage(page)) return true;
            if (PressIfReady(Panel::StoreUnlock)) ++visitSpins_;
            return true;
        }
    }
    // 2. Every bow its pieces can upgrade: held, then upgraded.
    if (const int up = UpgradableBow(); up >= 0) {
        if (gc->currentBow != up) {
            TapBowCell(up);
            return true;
        }
        PressIfReady(Panel::StoreUpgrade);
        return true;
    }
    // 3. The strongest bow it owns, held.
    if (const int best = StrongestOwnedBow(); best >= 0 && best != gc->currentBow && ShotOf(best) > ShotOf(gc->currentBow)) {
        TapBowCell(best);
        return true;
    }
    // 4. Back to the menu.
    if (PressIfReady(Panel::StoreBack)) inStoreVisit_ = false;
    return true;
}
