/*
 * Plays the game by itself, as a person with one finger would, and counts what the run achieved.
 * BeforeFrame drives it: it follows the level counters, carries on a tap, swipe or drag already
 * begun, and otherwise lets HandlePanels or PlayMatch start the next one. Input goes in as
 * injected touches, so a gesture spans several frames, and the single gesture_ state keeps two
 * from overlapping. Buttons are found by path under their panel and pressed after a human delay
 * kept in a Watch. Begin saves the counters' starting values, and Fill reports the differences.
 */
#include "app/autoplay_player.hpp"

#include "app/autoplay_aim.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <algorithm>
#include <cmath>

#include "app/run_report.hpp"
#include "app/run_stats.hpp"
#include "combat/arrow.hpp"
#include "combat/ballistic_solution.hpp"
#include "combat/bow_script.hpp"
#include "combat/player_controller.hpp"
#include "combat/stick_man.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_event_system.hpp"
#include "engine/ui/ui_rect.hpp"
#include "live/gift_noel.hpp"
#include "live/daily_bonus_manager.hpp"
#include "live/noel_manager.hpp"
#include "match/manager.hpp"
#include "match/revive_controller.hpp"
#include "frontend/bow_ui.hpp"
#include "frontend/super_scroll_ui.hpp"
#include "match/ui_manager.hpp"
#include "services/video_overlay.hpp"

namespace {

using G = GamePlayVariable;

float Now() { return qv::Time::time; }

int Counter(const char* key) { return qv::PlayerPrefs::GetInt(key, 0); }

// A normal deviate from the game's random source (Box-Muller).
float Normal() {
    // The floor keeps the logarithm finite when the random value is 0; it also limits the deviate
    // to about 5.26 either way.
    const float u1 = std::max(qv::Random::Value(), 1e-6f);
    const float u2 = qv::Random::Value();
    return std::sqrt(-2.f * std::log(u1)) * std::cos(6.2831853f * u2);
}

// Eases a gesture in and out: the slope is zero at both ends, so a quarter of the time covers
// about 0.16 of the way.
float Smooth(float t) {
    t = qv::Mathf::Clamp01(t);
    return t * t * (3.f - 2.f * t);
}

// Keeps a touch 2 pixels inside the screen's edges: x = -40 becomes 2.
qv::Vec2 OnScreen(qv::Vec2 p) {
    return {qv::Mathf::Clamp(p.x, 2.f, static_cast<float>(qv::Screen::width) - 2.f),
            qv::Mathf::Clamp(p.y, 2.f, static_cast<float>(qv::Screen::height) - 2.f)};
}

qv::Vec2 WorldOfBody(const StickMan& s, BodyPart_StickMan part) {
    qv::Rigidbody2D* rb = s.bodyPart[static_cast<int>(part)].get();
    return rb ? rb->node()->GetPosition().xy() : s.node()->GetPosition().xy();
}


}  // namespace

AutoplayPlayer::AutoplayPlayer() : AutoplayPlayer(Settings{}) {}

AutoplayPlayer::AutoplayPlayer(Settings settings) : settings_(settings) {
    // The order must match the Panel enumerators, because the loop below uses the enumerator's
    // value as the index. A new Panel value needs its path in the same place, or other buttons get
    // the wrong path and the loop reads past the array's end.
    const char* paths[] = {"Card/Later",     "Card/equip",         "Card/continueBtn", "Card/noThankBtn", "Card/nextLevel",
                           "Card/replayEndLose", "Modes/modeCampain", "item/HealBtn",     "item/ShieldBtn",
                           "Noel/gift1/giftBtnNoel", "Noel/gift2/giftBtnNoel", "Noel/gift3/giftBtnNoel",
                           "Card/menuEndWin", "BowStoreBtn", "Back", "unlock", "Showcase/Upgrade/upgradeBtnBowStore",
                           "Card/Ok", "Card/Close", "Card/okBtn", "Card/menuEndLose", "MissionBtn",
                           "Card/WatchBtn/raycastWatchAdsBonusPanel", "Card/Back", "Card/Equip", "Card/NoThanks", "Card/OkBtn"};
    for (int i = 0; i < static_cast<int>(Panel::Count); ++i) watches_[static_cast<size_t>(i)].path = paths[i];
    // Rows and day tabs are numbered from 1 in the panel and from 0 here: index 0 looks for row1.
    for (size_t r = 0; r < missionClaims_.size(); ++r) missionClaims_[r].path = "Card/Rows/row" + std::to_string(r + 1) + "/Claim";
    for (size_t d = 0; d < missionTabs_.size(); ++d) missionTabs_[d].path = "Card/Week/Tabs/day" + std::to_string(d + 1);
    missionReward_.path = "Card/Score/rewardBtn";
    missionBack_.path = "Card/Back";
    missionGiftClaim_.path = "Card/Claim";
    const char* blackList[] = {"Card/spinCompleteBlackList/claimCompleteBlackList", "Card/spinAgain", "Card/refreshCompleteBlackList",
                               "Card/backCompleteBlackList", "tradeCompleteBlackList/Dialog/Yes", "tradeCompleteBlackList/Dialog/No",
                               "BlackListBtn", "Back"};
    for (int i = 0; i < static_cast<int>(BlackListButton::Count); ++i) blackListWatches_[static_cast<size_t>(i)].path = blackList[i];
}

void AutoplayPlayer::PrepareProfile() {
    // A fresh profile plays the tutorial like a new player: the hand's demonstration shot is
    // watched, the item tutorial's heal is pressed. QUIVER_AUTOPLAY_SKIP_TUTORIAL=1 starts after it.
    if (qv::PlayerPrefs::HasKey(G::isFirstPlay)) return;
    // Only the exact text 1 skips the tutorial; an unset variable or another value leaves the key
    // unwritten.
    const char* skip = std::getenv("QUIVER_AUTOPLAY_SKIP_TUTORIAL");
    if (skip && std::string(skip) == "1") qv::PlayerPrefs::SetInt(G::isPlayTutorial, 1);
}

// ---------------------------------------------------------------- the frame

void AutoplayPlayer::BeforeFrame() {
    if (done_) return;
    if (!GameController::instance) return;  // still loading
    if (!begun_) {
        // The counters are read once the game scene's managers have started (its first frame):
        // a new day's step resets them.
        if (firstSceneFrame_ < 0) firstSceneFrame_ = qv::Time::frameCount;
        if (qv::Time::frameCount == firstSceneFrame_) return;
        Begin();
    }
    TrackLevels();
    if (done_) {
        // A finger still down is lifted now, since later calls return at the top and would leave
        // the touch held.
        if (gesture_ != Gesture::None) Release(fingerAt_);
        return;
    }
    if (gesture_ != Gesture::None) {
        ContinueGesture();
        return;
    }
    // Panels come first: a button or a covering panel takes the frame before a shot is considered.
    if (HandlePanels()) return;
    if (InRunningMatch()) PlayMatch();
}

void AutoplayPlayer::Begin() {
    begun_ = true;
    // The saved counters outlive a run, so results are differences from here: 40 levels at the
    // start and 43 later mean 3 played.
    basePlayed_ = Counter(G::countPlayModeCampain);
    baseWon_ = Counter(G::countPassLevel);
    baseEnemies_ = Counter(G::enemyCount);
    baseHeadshots_ = Counter(G::headshotCount);
    baseArrows_ = Counter(G::arrowShootedCount);
    lastProgressAt_ = Now();
}

void AutoplayPlayer::TrackLevels() {
    if (Now() < nextTrackAt_) return;
    nextTrackAt_ = Now() + 0.25f;
    const int played = Counter(G::countPlayModeCampain) - basePlayed_;
    const int won = Counter(G::countPassLevel) - baseWon_;
    if (played != levelsPlayed_) {
        lastProgressAt_ = Now();
        // For long runs and soaks: what the game holds as the levels go by.
        const qv::Node* n = GameController::instance ? GameController::instance->node() : nullptr;
        const qv::Scene* scene = n ? n->scene() : nullptr;
        char line[160];
        std::snprintf(line, sizeof line, "autoplay: level %d ended: %d live nodes, %.1f MB resident", played,
                      scene ? scene->liveNodeCount() : 0, RunStats::ResidentMegabytes());
        qv::Log::Info(line);
    }
    // Stored after the comparison above, which needs the old value, and before the check below,
    // where MissionVisitOwed reads it.
    levelsPlayed_ = played;
    levelsWon_ = won;
    // A target of 0 or less sets no limit, and such a run ends through the time limit below. A
    // mission visit still owed postpones the end until it is made or its own wait runs out.
    if (settings_.levels > 0 && levelsPlayed_ >= settings_.levels && !MissionVisitOwed()) {
        qv::Log::Info("autoplay: " + std::to_string(levelsPlayed_) + " levels played, " + std::to_string(levelsWon_) + " won");
        done_ = true;
    } else if (Now() - lastProgressAt_ > settings_.giveUpSeconds) {
        qv::Log::Error("autoplay: no level ended in " + std::to_string(static_cast<int>(settings_.giveUpSeconds)) +
                       " s of play; the run stops");
        done_ = true;
    }
}

// ---------------------------------------------------------------- the finger

void AutoplayPlayer::StartTap(qv::Vec2 point) {
    gesture_ = Gesture::Tap;
    gestureFrame_ = 0;
    tapPoint_ = fingerAt_ = point;
    // A tap lasts a few frames, like a fingertip's.
    tapHold_ = qv::Random::Range(3, 7);
    qv::Input::InjectTouchDown(settings_.fingerId, point);
    ++taps_;
}

// The common end of taps, swipes and drags: with gesture_ back at None, BeforeFrame can choose
// again.
void AutoplayPlayer::Release(qv::Vec2 point) {
    qv::Input::InjectTouchUp(settings_.fingerId, point);
    fingerAt_ = point;
    gesture_ = Gesture::None;
}

void AutoplayPlayer::StartDrag() {
    PlayerController* p = Manager::instance ? Manager::instance->player1.get() : nullptr;
    if (!p) return;
    gesture_ = Gesture::Drag;
    gestureFrame_ = 0;
    dragStart_ = fingerAt_ = ChooseTouchDown(*p);
    dragMoveFrames_ = qv::Random::Range(9, 17);
    dragHoldFrames_ = qv::Random::Range(3, 7);
    // This shot's aim: now and then the head; the hand's error shrinks with practice.
    aimHead_ = qv::Random::Value() < 0.1f + 0.2f * (1.f - Practice());
    // Practice() falls from 1 towards 0.35, so the torso spread shrinks from 1.3 units towards
    // about 0.46 and the head's from 0.8 towards 0.28.
    const float sigma = (aimHead_ ? 0.8f : 1.3f) * Practice();
    // Drawn once for the whole shot: the aim is recomputed every frame, and a new error each time
    // would make the finger shake.
    aimOffset_ = {0.f, Normal() * sigma};
    qv::Input::InjectTouchDown(settings_.fingerId, dragStart_);
    ++shots_;
}

void AutoplayPlayer::ContinueGesture() {
    ++gestureFrame_;
    if (gesture_ == Gesture::Tap) {
        if (gestureFrame_ >= tapHold_) Release(tapPoint_);
        return;
    }
    if (gesture_ == Gesture::Swipe) {
        // The finger slides over the strip, rests a moment and lifts.
        if (gestureFrame_ <= swipeFrames_) {
            // With swipeFrames_ at 10 the finger arrives on frame 10, rests through 11 and 12 and
            // lifts on 13.
            fingerAt_ = swipeFrom_ + (swipeTo_ - swipeFrom_) * Smooth(static_cast<float>(gestureFrame_) / static_cast<float>(swipeFrames_));
            qv::Input::InjectTouchMove(settings_.fingerId, fingerAt_);
        } else if (gestureFrame_ > swipeFrames_ + 2) {
            Release(swipeTo_);
        }
        return;
    }
    Manager* m = Manager::instance;
    PlayerController* p = m ? m->player1.get() : nullptr;
    BowScript* bow = p ? p->bow.get() : nullptr;
    qv::Camera* cam = qv::Camera::main;
    // The fight can end or the player die during a pull, so this is checked every frame and the
    // finger is lifted where it is.
    if (!p || p->isDie || !bow || !cam || !InRunningMatch()) {
        Release(fingerAt_);
        return;
    }
    // Re-aimed every frame from where the nocked arrow now sits, as the eye follows the bow.
    const qv::Vec2 launch = bow->currentArrow ? bow->currentArrow->GetPosition().xy() : bow->node()->GetPosition().xy();
    qv::Vec2 aim;
    // A gift is followed while it can still be hit; after that the same pull turns to a fighter.
    if (GiftNoel* g = giftTarget_.get(); g && g->isTarget()) {
        aim = GiftAimPoint(*g, launch);
    } else {
        giftTarget_.reset();
        StickMan* t = target_.get();
        if (!t || t->isDie) target_ = t = ChooseTarget(*p);
        if (!t) {
            // Nothing left to shoot at: the finger goes back to where it started (too short to fire).
            Release(dragStart_);
            return;
        }
        aim = AimPoint(*t, launch);
    }
    const qv::Vec3 d = DragFor(*bow, launch, aim);
    // Once the bow is drawing, its own start point is the origin of the pull; before that the
    // touch point is converted to world space.
    const qv::Vec3 startWorld =
        bow->drawingBow ? bow->startPos : cam->ScreenToWorldPoint({dragStart_.x, dragStart_.y, 0.f});
    const qv::Vec3 endScreen = cam->WorldToScreenPoint(startWorld + d);
    const qv::Vec2 end = OnScreen(endScreen.xy());
    // With 12 move frames and 5 hold frames, the finger slides on frames 1 to 12, stays on the end
    // point on 13 to 17 and lifts on 18. The end point is recomputed each frame, so the slide
    // bends towards a moving aim.
    if (gestureFrame_ <= dragMoveFrames_) {
        const float s = Smooth(static_cast<float>(gestureFrame_) / static_cast<float>(dragMoveFrames_));
        fingerAt_ = dragStart_ + (end - dragStart_) * s;
        qv::Input::InjectTouchMove(settings_.fingerId, fingerAt_);
    } else if (gestureFrame_ <= dragMoveFrames_ + dragHoldFrames_) {
        fingerAt_ = end;
        qv::Input::InjectTouchMove(settings_.fingerId, fingerAt_);
    } else {
        Release(end);
    }
}

// ---------------------------------------------------------------- panels

qv::Node* AutoplayPlayer::PanelOf(Panel p) const {
    UIManager* ui = UIManager::instance;
    if (!ui) return nullptr;
    // Several buttons share a panel; the path in their Watch tells them apart. A null result makes
    // Pressable answer false, so callers need no check of their own.
    switch (p) {
        case Panel::Rate:
            return ui->ratePanel.get();
        case Panel::NewWeapon:
            return ui->getNewWeaponPanel.get();
        case Panel::ReviveVideo:
        case Panel::ReviveDecline:
            return ui->revivePanel.get();
        case Panel::NextLevel:
            return ui->endWinModeCampainPanel.get();
        case Panel::Replay:
            return ui->endLoseModeCampainPanel.get();
        case Panel::HomeWin:
            return ui->endWinModeCampainPanel.get();
        case Panel::HomeLose:
            return ui->endLoseModeCampainPanel.get();
        case Panel::StoreBack:
        case Panel::StoreUnlock:
        case Panel::StoreUpgrade:
            return ui->bowStorePanel.get();
        case Panel::UpgradeOk:
            return ui->upgradeBowPanel.get();
        case Panel::DetailsClose:
            return ui->infoCharBowStorePanel.get();
        case Panel::BowStoreBtn:
        case Panel::MissionBtn:
        case Panel::Campaign:
        case Panel::NoelBox1:
        case Panel::NoelBox2:
        case Panel::NoelBox3:
            return ui->mainPanel.get();
        case Panel::Heal:
        case Panel::Shield:
            return ui->modeCampainPanel.get();
        case Panel::DailyOk:
            return DailyBonusManager::instance ? DailyBonusManager::instance->dailyBonusPanel.get() : nullptr;
        case Panel::LadderWatch:
        case Panel::LadderBack:
            return ui->watchAdsBonusPanel.get();
        case Panel::LadderEquip:
        case Panel::LadderNoThanks:
            return ui->getVideoRewardPanel.get();
        case Panel::RecompenseOk:
            return ui->recompensePanel.get();
        case Panel::Count:
            break;
    }
    return nullptr;
}

// Answers whether a finger could press the button now: shown, interactable, its centre on the
// screen and not covered. The centre is tested because that is the point PressIfReady taps.
bool AutoplayPlayer::Pressable(Watch& w, qv::Node* panel) {
    if (!panel || !panel->activeInHierarchy()) return false;
    // The found node is kept between calls and searched for again when it is gone or lies under
    // another panel.
    if (!w.node || !w.node->IsChildOf(panel)) w.node = panel->Find(w.path);
    qv::Node* n = w.node.get();
    if (!n || !n->activeInHierarchy()) return false;
    const qv::Button* b = n->GetComponent<qv::Button>();
    const qv::UIRect* rect = n->GetComponent<qv::UIRect>();
    if (!b || !rect || !b->IsInteractable()) return false;
    const qv::Vec2 c = rect->screenCenter();
    if (c.x < 0.f || c.y < 0.f || c.x > static_cast<float>(qv::Screen::width) || c.y > static_cast<float>(qv::Screen::height))
        return false;
    // What a finger would touch there: the button, not a panel sliding over it.
    qv::Graphic* hit = qv::UIEventSystem::Raycast(c);
    // The graphic hit may be a child of the button, such as a label, so its parents are searched
    // too.
    for (qv::Node* k = hit ? hit->node() : nullptr; k; k = k->parent())
        if (k == n) return true;
    return false;
}

bool AutoplayPlayer::ReadyToPress(Panel p) { return ReadyToPress(watches_[static_cast<size_t>(p)], PanelOf(p)); }

bool AutoplayPlayer::PressIfReady(Panel p) { return PressIfReady(watches_[static_cast<size_t>(p)], PanelOf(p)); }

// Holds a press back until the button's delay has passed. seenAt is -1 while the button is not
// pressable, and an interruption noticed here starts the wait afresh: seen at 10.0 with a delay of
// 0.6, it is ready from 10.6. Handlers also read seenAt to tell a button they are waiting for from
// one that is not there.
bool AutoplayPlayer::ReadyToPress(Watch& w, qv::Node* panel) {
    if (!Pressable(w, panel)) {
        w.seenAt = -1.f;
        return false;
    }
    if (w.seenAt < 0.f) {
        // A moment to see it and reach for it.
        w.seenAt = Now();
        w.delay = qv::Random::Range(0.45f, 0.9f);
    }
    return Now() >= w.seenAt + w.delay;
}

bool AutoplayPlayer::PressIfReady(Watch& w, qv::Node* panel) {
    if (!ReadyToPress(w, panel)) return false;
    const qv::UIRect* rect = w.node ? w.node->GetComponent<qv::UIRect>() : nullptr;
    if (!rect) return false;
    StartTap(rect->screenCenter());
    w.seenAt = -1.f;
    return true;
}

// Runs the handlers in order of priority and stops at the first that takes the frame. True means a
// tap has begun or something on screen is being waited for; either way PlayMatch is not run.
bool AutoplayPlayer::HandlePanels() {
    // A video is playing: it is watched to the end.
    if (VideoOverlay* v = VideoOverlay::instance; v && v->isVideoShown()) return true;
    UIManager* ui = UIManager::instance;
    if (!ui) return false;
    // With the offer gone the flag is cleared, so the next offer tries the video first again.
    if (!qv::IsShown(ui->revivePanel)) reviveAsked_ = false;
    // DeclineWeakerOutfit must see the panel before NewWeapon does, or an outfit no better than
    // the worn one would be equipped.
    if (PressIfReady(Panel::Rate) || DeclineWeakerOutfit() || PressIfReady(Panel::NewWeapon)) return true;
    if (!reviveAsked_ && PressIfReady(Panel::ReviveVideo)) {
        // The revive's video is worth watching; if it cannot be shown, the offer is declined.
        reviveAsked_ = true;
        return true;
    }
    if (reviveAsked_ && PressIfReady(Panel::ReviveDecline)) return true;
    if (qv::IsShown(ui->revivePanel)) return true;
    if (HandleWatchAdsBonus()) return true;
    if (HandleDailyBonus()) return true;
    // Has to come before NextLevel is pressed below, because a mission visit starts from the end
    // panel by going home.
    if (HandleMissions()) return true;
    if (HandleBlackList()) return true;
    if (HandleBowStore()) return true;
    // After a win, a visit to the bow store when there is something to do there.
    if (!storePending_ && ReadyToPress(Panel::NextLevel) && (WantsBowStore() || WantsOutfitStore())) storePending_ = true;
    if (storePending_ && PressIfReady(Panel::HomeWin)) return true;
    if (!storePending_ && (PressIfReady(Panel::NextLevel) || PressIfReady(Panel::Replay))) return true;
    if (storePending_ && qv::IsShown(ui->endWinModeCampainPanel)) return true;
    // Ready Christmas boxes are opened before the next match.
    bool boxReady = false;
    for (Panel box : {Panel::NoelBox1, Panel::NoelBox2, Panel::NoelBox3}) {
        if (PressIfReady(box)) return true;
        // A box seen but still in its delay holds back the campaign button, or the match would
        // start without it.
        boxReady = boxReady || watches_[static_cast<size_t>(box)].seenAt >= 0.f;
    }
    if (boxReady) return true;
    // Home for the outfit store alone: the bow store has nothing to offer.
    if (storePending_ && !qv::IsShown(ui->endWinModeCampainPanel) && !WantsBowStore()) storePending_ = false;
    if (storePending_) {
        if (PressIfReady(Panel::BowStoreBtn)) {
            storePending_ = false;
            inStoreVisit_ = true;
            visitSpins_ = 0;
            ++storeVisits_;
        }
        // Also returned while the button is not ready, so the campaign is not started ahead of the
        // visit.
        return true;
    }
    if (HandleOutfitStore()) return true;
    return PressIfReady(Panel::Campaign);
}

// ---------------------------------------------------------------- the match

bool AutoplayPlayer::InRunningMatch() const {
    // While isPlayTutorial is 0 no match counts as running, so PlayMatch keeps its finger off the
    // bow during the tutorial's demonstration shot.
    const GameController* gc = GameController::instance;
    return gc && Manager::instance && gc->stateGame == StateGame::RunningGame && gc->modePlay == Mode::Endless &&
           gc->isPlayTutorial != 0;
}

GiftNoel* AutoplayPlayer::ChooseGift(const PlayerController& player, bool enemyToShoot) {
    NoelManager* nm = NoelManager::instance;
    GiftNoel* g = nm ? nm->currentGift.get() : nullptr;
    if (!g || !g->isTarget() || !g->node()->activeInHierarchy()) return nullptr;
    if (lastGift_.get() == g && giftTries_ >= 2) return nullptr;
    // It must still be in the air when the arrow gets there, after the look and the drag.
    const qv::Vec2 at = g->node()->GetPosition().xy();
    // The height of maxX is taken as the ground. Without it the time left comes out as 0 and the
    // gift is refused below.
    const float ground = nm->maxX ? nm->maxX->GetPosition().y : at.y;
    const float left = g->fallSpeed() > 0.f ? (at.y - ground) / g->fallSpeed() : 0.f;
    const qv::Vec2 me = player.node()->GetPosition().xy();
    const float flight = static_cast<float>(BallisticSolution::StepsFor(qv::Vec2::Distance(at, me))) * qv::Time::fixedDeltaTime;
    // A gift 9 units up, falling at 3 a second, has 3 s left; a flight of 0.8 s plus the 1.2 s
    // margin needs 2 s, so it passes.
    if (left < flight + 1.2f) return nullptr;
    // Seen first: the whole box (about 2.2 units tall) inside the view.
    if (qv::Camera* cam = qv::Camera::main)
        if (at.y + 2.2f > cam->node()->GetPosition().y + cam->orthographicSize) return nullptr;
    // and noticed: a moment passes between a gift coming into view and reaching for the bow.
    if (giftSeen_.get() != g) {
        // The checks above come first, so the delay starts when the gift is in view; a different
        // gift starts a new one.
        giftSeen_ = g;
        giftSeenReadyAt_ = Now() + qv::Random::Range(0.4f, 0.9f);
    }
    if (Now() < giftSeenReadyAt_) return nullptr;
    if (!enemyToShoot) return g;
    // The enemy can wait while the player is well and nothing is coming.
    if (player.curHp < 0.5f * player.hp || IncomingArrow(player)) return nullptr;
    return g;
}

qv::Vec2 AutoplayPlayer::GiftAimPoint(const GiftNoel& gift, qv::Vec2 launch) const {
    // The middle of the wrapped box, where it will be when the arrow arrives.
    qv::Vec2 aim = gift.node()->GetPosition().xy() + qv::Vec2{0.f, 1.f};
    const float flight =
        static_cast<float>(BallisticSolution::StepsFor(qv::Vec2::Distance(aim, launch))) * qv::Time::fixedDeltaTime;
    // The fall is taken as steady: at 3 units a second and a flight of 0.8 s the aim drops by 2.4.
    // The flight time is estimated from the present distance and renewed on each frame of the
    // pull.
    aim.y -= gift.fallSpeed() * flight;
    // The box is smaller than a fighter: half the usual error.
    return aim + aimOffset_ * 0.5f;
}

// Scales the error and the reaction time: 1 before the first shot, about 0.67 after 10, and never
// below 0.35, so some error remains however long the run.
float AutoplayPlayer::Practice() const { return 0.35f + 0.65f * std::pow(0.93f, static_cast<float>(shots_)); }

// Finds the nearest enemy that can be hit, or null when there is none. Of two at the same distance
// the earlier child is kept.
StickMan* AutoplayPlayer::ChooseTarget(const PlayerController& player) const {
    Manager* m = Manager::instance;
    qv::Node* parent = m ? m->characterTF.get() : nullptr;
    if (!parent) return nullptr;
    const qv::Vec2 me = player.node()->GetPosition().xy();
    StickMan* best = nullptr;
    float bestDistance = 0.f;
    for (auto& ch : parent->children()) {
        // A node waiting to be destroyed can still be among the children and must be passed over.
        if (ch->destroyPending() || !ch->activeInHierarchy()) continue;
        StickMan* s = ch->GetComponent<StickMan>();
        // A boss flipping in cannot be hit yet.
        if (!s || s->isPlayer || s->isDie || s->isJump) continue;
        const float d = qv::Vec2::Distance(s->node()->GetPosition().xy(), me);
        if (!best || d < bestDistance) {
            best = s;
            bestDistance = d;
        }
    }
    return best;
}

qv::Vec2 AutoplayPlayer::AimPoint(const StickMan& target, qv::Vec2 launch) const {
    qv::Vec2 aim = WorldOfBody(target, aimHead_ ? BodyPart_StickMan::Head : BodyPart_StickMan::Torso);
    if (target.isMove) {
        // A patrolling target is led by where its patrol takes it during the flight.
        const float flight = static_cast<float>(BallisticSolution::StepsFor(qv::Vec2::Distance(aim, launch))) *
                             qv::Time::fixedDeltaTime;
        // Only the vertical part of the patrol is followed: direction 1 at speed 2 over 0.5 s
        // raises the aim by 1.
        aim.y += target.dirMove.y * target.speed * flight;
    }
    return aim + aimOffset_;
}

qv::Vec3 AutoplayPlayer::DragFor(const BowScript& bow, qv::Vec2 launch, qv::Vec2 aim) const {
    return AutoplayDragFor(bow, launch, aim);
}

qv::Vec2 AutoplayPlayer::ChooseTouchDown(const PlayerController& player) const {
    const float w = static_cast<float>(qv::Screen::width), h = static_cast<float>(qv::Screen::height);
    const bool right = player.facesRight();
    // On the fighter's own half, with room behind for the pull.
    const qv::Vec2 base{(right ? 0.36f : 0.64f) * w + qv::Random::Range(-25.f, 25.f), 0.45f * h + qv::Random::Range(-25.f, 25.f)};
    // Roughly where the pull ends: on a 1280 pixel wide screen, 192 pixels behind the touch.
    const float back = (right ? -1.f : 1.f) * 0.15f * w;
    // Offsets in pixels, tried in this order. The first whose touch and pulled-back point are both
    // clear of the UI is used; with none clear, the base point serves all the same.
    const qv::Vec2 tries[] = {{0, 0}, {0, 70}, {0, -70}, {0, 140}, {0, -140}, {70, 0}, {-70, 0}};
    for (qv::Vec2 t : tries) {
        const qv::Vec2 p = OnScreen(base + t);
        if (!qv::UIEventSystem::IsPointerOverUI(p) && !qv::UIEventSystem::IsPointerOverUI(OnScreen(p + qv::Vec2{back, 0.f})))
            return p;
    }
    return OnScreen(base);
}

// Predicts whether an enemy arrow in flight will reach the player's x within 0.7 s and pass less
// than 2.6 units above or below the torso.
bool AutoplayPlayer::IncomingArrow(const PlayerController& player) const {
    qv::Scene* scene = player.node()->scene();
    if (!scene) return false;
    const qv::Vec2 me = WorldOfBody(player, BodyPart_StickMan::Torso);
    // Flying arrows hang from the scene's root.
    for (auto& ch : scene->root()->children()) {
        if (!ch->activeInHierarchy()) continue;
        const ::Arrow* a = ch->GetComponent<::Arrow>();
        // Zero horizontal speed is ruled out here because the next step divides by it.
        if (!a || !a->isFly || a->ownArrow != OwnArrow::Enemy || a->horizontalSpeed == 0.f) continue;
        const qv::Vec2 at = ch->GetPosition().xy();
        // An arrow 6 units to the right moving at -12 arrives in 0.5 s; a negative time means it
        // is flying away.
        const float t = (me.x - at.x) / a->horizontalSpeed;
        if (t <= 0.f || t > 0.7f) continue;
        const float y = at.y + a->verticalSpeed * t - 0.5f * a->gravity * t * t;
        if (std::fabs(y - me.y) < 2.6f) return true;
    }
    return false;
}

bool AutoplayPlayer::MaybeUseItems(PlayerController& player) {
    const GameController* gc = GameController::instance;
    // One wait serves both items: 1.5 s after either is pressed, and 0.8 s after an incoming arrow
    // goes unnoticed.
    if (!gc || Now() < nextItemAt_) return false;
    // Badly hurt: heal, with an item or, with coins to spare, by buying one.
    if (player.curHp <= 0.45f * player.hp && (gc->heal > 0 || gc->gold >= 300)) {
        // A press that is not ready yet falls through, so its delay does not stop the shooting.
        if (PressIfReady(Panel::Heal)) {
            ++healTaps_;
            nextItemAt_ = Now() + 1.5f;
            return true;
        }
    }
    // With 100 health, healing is considered at 45 or less and a shield below 80.
    const bool canShield = !player.isShield && (gc->shield > 0 || gc->gold >= 500) && player.curHp < 0.8f * player.hp;
    if (!canShield) {
        shieldReactAt_ = -1.f;
        return false;
    }
    // The sky is glanced at every few frames.
    if (shieldReactAt_ < 0.f && qv::Time::frameCount % 5 == 0 && IncomingArrow(player)) {
        // Not every incoming arrow is seen in time.
        if (qv::Random::Value() < 0.7f)
            shieldReactAt_ = Now() + qv::Random::Range(0.12f, 0.3f);
        else
            nextItemAt_ = Now() + 0.8f;
    }
    if (shieldReactAt_ >= 0.f && Now() >= shieldReactAt_) {
        shieldReactAt_ = -1.f;
        if (PressIfReady(Panel::Shield)) {
            ++shieldTaps_;
            nextItemAt_ = Now() + 1.5f;
            return true;
        }
    }
    return false;
}

// Waits, looks and then starts one shot; ContinueGesture carries out the pull. nextShotAt_ is -1
// while no shot is planned, and a dead player or the lack of a target puts it back to -1, so the
// next chance begins with a fresh look.
void AutoplayPlayer::PlayMatch() {
    Manager* m = Manager::instance;
    // The manager is used unchecked because BeforeFrame calls this after InRunningMatch has found
    // it.
    PlayerController* p = m->player1.get();
    if (!p || p->isDie) {
        nextShotAt_ = -1.f;
        return;
    }
    // The item tutorial holds the fight until heal is pressed.
    if (qv::IsShown(m->tutorialItem)) {
        if (qv::IsShown(m->tutorialItem2) && PressIfReady(Panel::Heal)) ++healTaps_;
        return;
    }
    if (MaybeUseItems(*p)) return;
    BowScript* bow = p->bow.get();
    // All of these must hold before a new pull; otherwise both choices below stay null and the
    // planned shot is dropped.
    const bool ready = bow && p->canFire && !p->isClick && !p->isFreeze && bow->isInitial && bow->currentArrow;
    StickMan* target = ready ? ChooseTarget(*p) : nullptr;
    GiftNoel* gift = ready ? ChooseGift(*p, target != nullptr) : nullptr;
    if (!target && !gift) {
        nextShotAt_ = -1.f;
        return;
    }
    if (nextShotAt_ < 0.f) {
        // A look at the target before reaching for the bow; quicker with practice.
        nextShotAt_ = Now() + qv::Random::Range(0.2f, 0.5f) * (0.5f + 0.5f * Practice());
        return;
    }
    if (Now() < nextShotAt_) return;
    nextShotAt_ = -1.f;
    // Both were chosen again in this frame, after the look, so neither is out of date.
    // ContinueGesture aims at the gift first and falls back on the target if the gift is lost.
    target_ = target;
    giftTarget_ = gift;
    if (gift) {
        // Tries are counted per gift; ChooseGift refuses the same one after two.
        if (lastGift_.get() != gift) giftTries_ = 0;
        lastGift_ = gift;
        ++giftTries_;
        ++giftShots_;
    }
    StartDrag();
}

// ---------------------------------------------------------------- the report

void AutoplayPlayer::Fill(RunReport& report, const qv::Scene* scene) const {
    report.levelsPlayed = levelsPlayed_;
    report.levelsWon = levelsWon_;
    report.levelsLost = levelsPlayed_ - levelsWon_;
    // A boss's death is what wins a level.
    report.bossesKilled = levelsWon_;
    if (begun_) {
        // The differences need the values saved by Begin; before that these fields are left as
        // they came.
        report.enemiesKilled = Counter(G::enemyCount) - baseEnemies_;
        report.headshots = Counter(G::headshotCount) - baseHeadshots_;
        report.arrowsFired = Counter(G::arrowShootedCount) - baseArrows_;
    }
    if (const ReviveController* r = ReviveController::instance) report.revives = r->revives;
    if (const GameController* gc = GameController::instance) {
        report.finalLevel = gc->level;
        report.gold = gc->gold;
        report.score = gc->score;
        report.bestScore = gc->bestScore;
    }
    if (const NoelManager* nm = NoelManager::instance) {
        report.noelBoxesOpened = nm->boxesOpened;
        report.noelGiftsShot = nm->giftsShot;
    }
    if (const UIManager* ui = UIManager::instance) {
        // This adds to the report's number instead of setting it, so Fill expects a fresh report;
        // a second call on the same one would count the bows twice.
        for (const qv::Ref<BowUI>& c : ui->bowUI)
            if (const BowUI* cell = c.get(); cell && cell->canUse) ++report.bowsOwned;
        report.bowUpgrades = ui->bowUpgrades;
        if (const SuperScrollUI* strip = ui->scrollBowStorePanel.get()) report.spins = strip->spins;
        report.blackListRuns = ui->blackListRuns;
        report.wheelPrizes = ui->wheelPrizes;
    }
    // These four sit with the handlers of their panels. FillOutfits also adds to its count of
    // owned outfits.
    FillDaily(report);
    FillMissions(report);
    FillLadder(report);
    FillOutfits(report);
    report.blackListViews = blackListViews_;
    report.frames = qv::Time::frameCount;
    report.simSeconds = qv::Time::time;
    if (scene) report.peakLiveNodes = scene->peakLiveNodeCount();
}
