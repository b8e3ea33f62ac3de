// The timed gift on the main panel. Its timer counts the time spent in the game scene in physics
// steps and is stored after every step, so it survives a restart and a crash; the countdown and
// the button change only while the main panel is shown.
#include <string>

#include "core/game_play_variable.hpp"
#include "engine/anim/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "frontend/time_gift_rules.hpp"
#include "match/ui_manager.hpp"

void UIManager::FixedUpdate() {
    if (instance != this) return;
    SetTimeGiftText();
}

void UIManager::SetTimeGiftText() {
    float elapsed = qv::PlayerPrefs::GetFloat(GamePlayVariable::timeGift, 0.f);
    bool corrected = false;
    elapsed = TimeGiftRules::UsableElapsed(elapsed, corrected);
    if (corrected) {
        qv::Log::Warning("gift: the stored timer \"TimeGift\" was not a usable time; it starts again from 0");
        qv::PlayerPrefs::SetFloat(GamePlayVariable::timeGift, elapsed);
    }
    if (!isGiftCollected) {
        elapsed += qv::Time::fixedDeltaTime;
        qv::PlayerPrefs::SetFloat(GamePlayVariable::timeGift, elapsed);
    }
    ShowTimeGift(elapsed);
}

void UIManager::ShowTimeGift(float elapsed) {
    if (!IsShown(mainPanel)) return;
    timeGiftCur = TimeGiftRules::SecondsLeft(timeGift, elapsed);
    if (timeGiftCur <= 0) {
        if (stateGift == 0) isRunGiftAnim = false;
        SetGiftBtnMainPanel(true);
    } else {
        if (stateGift == 1) isRunGiftAnim = false;
        SetGiftBtnMainPanel(false);
    }
    if (qv::Text* t = timeGiftTxt.get()) {
        // Shown at every fixed step, changed once a second: worded again only when it changes.
        static int wordedFor = 0;
        static std::string worded;
        if (worded.empty() || timeGiftCur != wordedFor) {
            worded = TimeGiftRules::CountdownText(timeGiftCur);
            wordedFor = timeGiftCur;
        }
        t->text = worded;
    }
}

void UIManager::SetGiftBtnMainPanel(bool isActive) {
    if (qv::Image* img = giftMainPanel.get()) img->SetRaycastTarget(isActive);
    SetShown(raysGiftMainPanel, isActive);
    stateGift = isActive ? 1 : 0;
    if (isRunGiftAnim) return;
    if (qv::SkeletonAnimation* anim = giftAnim.get()) anim->SetAnimation(0, isActive ? "open" : "idle", true);
    isRunGiftAnim = true;
}

void UIManager::PressedGiftBtnMainPanel() {
    // The button takes touches only while the gift is ready; nothing else may claim it early.
    if (stateGift != 1) return;
    const int amount = TimeGiftRules::RewardAmount(qv::Random::Range(TimeGiftRules::kDrawMin, TimeGiftRules::kDrawEnd));
    timeGift = TimeGiftRules::NextInterval(timeGift);
    {
        // The coins, the next interval and the restarted timer are stored together: a kill
        // leaves the gift either paid and waiting again, or still ready.
        qv::PrefsTransaction tx;
        ApplyGoldChange(amount);
        qv::PlayerPrefs::SetInt(GamePlayVariable::timeOfGift, timeGift);
        qv::PlayerPrefs::SetFloat(GamePlayVariable::timeGift, 0.f);
    }
    // Waiting again at once (what the next step would show), so a second tap pays nothing.
    isRunGiftAnim = false;
    SetGiftBtnMainPanel(false);
    ShowPaidRewardPanel(amount);
}
