// The revive countdown and its two buttons.
#include "match/revive_controller.hpp"

#include <cmath>
#include <string>

#include "combat/player_controller.hpp"
#include "core/game_controller.hpp"
#include "core/stored_numbers.hpp"
#include "core/game_play_variable.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "match/manager.hpp"
#include "match/ui_manager.hpp"
#include "services/bridge_controller.hpp"
#include "services/pelmar_coi_lam_cc_gi_ko_biet.hpp"

void ReviveController::Awake() {
    // The first controller to wake keeps the place; OnDestroy clears it only if it is the one
    // registered.
    if (!instance) instance = this;
}

void ReviveController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Resets everything an earlier offer may have left, including a pending video request, and starts
// the countdown last, once the panel is ready.
void ReviveController::OnStart() {
    const GameController* gc = GameController::instance;
    if (qv::Text* t = level.get()) t->text = UIManager::LevelLine(gc ? gc->level : 1);
    // The fighter that just died is still player 1 here; the revived one moves like it did.
    if (Manager* m = Manager::instance)
        if (PlayerController* p = m->player1.get()) isMove = p->isMove;
    UIManager::SetShown(noThankBtn, false);
    UIManager::SetShown(revivePanel, true);
    if (qv::Image* ring = progress.get()) ring->fillAmount = 1.f;
    curTime = 0.f;
    isRequesting = false;
    if (qv::Text* t = time.get()) t->text = std::to_string(static_cast<int>(std::ceil(timeCountDown)));
    isCountDown = true;
}

void ReviveController::Update() {
    if (!isCountDown) return;
    curTime += qv::Time::deltaTime;
    // The test is strict, so at exactly the full time the panel still gets one frame showing 0.
    if (curTime > timeCountDown) {
        isCountDown = false;
        Lose();
        return;
    }
    if (curTime >= kNoThanksAfter) UIManager::SetShown(noThankBtn, true);
    const float left = timeCountDown - curTime;
    if (qv::Image* ring = progress.get()) ring->fillAmount = timeCountDown > 0.f ? left / timeCountDown : 0.f;
    // Rounded up, so 4.2 seconds left reads 5 and the last second reads 1 rather than 0.
    if (qv::Text* t = time.get()) t->text = std::to_string(static_cast<int>(std::ceil(left)));
}

// Shared by the timeout and the refusal. Dropping the request makes a late video answer do
// nothing. It leaves isCountDown alone, so both callers stop the countdown first; otherwise Update
// could lose the level a second time.
void ReviveController::Lose() {
    isRequesting = false;
    if (UIManager* ui = UIManager::instance) ui->OnLoseGameModeCampain();
    if (Manager* m = Manager::instance) m->OnEndLoseGameCampain();
    UIManager::SetShown(revivePanel, false);
}

void ReviveController::PressedReviveBtn() {
    BridgeController* bridge = BridgeController::instance;
    if (!bridge) {
        qv::Log::Warning("revive: no service bridge, the countdown goes on");
        return;
    }
    // The callbacks may run after this object is gone, so they hold a reference and check it
    // instead of capturing this.
    qv::Ref<ReviveController> self(this);
    // Raised before the request, because every callback ignores an answer that arrives while the
    // flag is down.
    isRequesting = true;
    // The countdown waits while the video is asked for and shown.
    isCountDown = !bridge->ShowRewardedAd(
        [self] {
            ReviveController* r = self.get();
            if (!r || !r->isRequesting) return;
            // Lowered before the reward is given, so a repeated answer cannot count or spawn
            // twice.
            r->isRequesting = false;
            qv::Log::Info("Watch Ads revive");
            StoredNumbers::AddToCounter(GamePlayVariable::countWatchAds);
            ++r->revives;
            // The fighter returns as player 1, moving or standing as the dead one did; the
            // countdown is not restarted.
            if (Manager* m = Manager::instance) m->SpawnStickManPlayer(true, r->isMove, true);
            UIManager::SetShown(r->revivePanel, false);
        },
        [self] { if (ReviveController* r = self.get()) r->ResumeAfterVideo(); },
        // No video could be shown: carry on as after a video closed early.
        [self] { if (ReviveController* r = self.get()) r->ResumeAfterVideo(); });
}

void ReviveController::ResumeAfterVideo() {
    // Only an offer still waiting on its video counts on.
    if (!isRequesting) return;
    isRequesting = false;
    isCountDown = true;
}

void ReviveController::NoThanksBtn() {
    isCountDown = false;
    Lose();
    if (auto* tracker = PelmarCoiLamCCGiKoBiet::instance) tracker->NayThiAnNoThanks();
}

void ReviveController::PlayOpenSound() {
    const GameController* gc = GameController::instance;
    // Silent when the stored setting is anything but 1; without a game state the sound plays.
    if (gc && gc->music != 1) return;
    if (qv::AudioSource* a = audio.get()) a->Play();
}
