// The board's score and its big gift (15 heal, 15 shield, 5000 coins and three pieces of the
// mission bow, equipped), once per board.
#include <algorithm>
#include <string>

#include "combat/upgrade_manager.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/language_manager.hpp"
#include "core/prefs_array_store.hpp"
#include "core/stored_numbers.hpp"
#include "engine/anim/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "live/daily_bonus_manager.hpp"
#include "match/ui_manager.hpp"

using G = GamePlayVariable;

namespace {

constexpr int kGiftHeal = 15, kGiftShield = 15, kGiftCoins = 5000, kGiftBowPieces = 3;
constexpr float kScoreWaitSeconds = 2.f, kScoreStepSeconds = 0.02f;
constexpr int kScoreSteps = 10;

// Loops `name` on the box unless it already loops it.
void LoopBox(const qv::Ref<qv::SkeletonAnimation>& box, const char* name) {
    qv::SkeletonAnimation* a = box.get();
    if (!a) return;
    if (qv::TrackEntryPtr cur = a->state().GetCurrent(0); cur && cur->loop && cur->name == name) return;
    a->SetAnimation(0, name, true);
}

bool IsBigGiftAvailable(int score) { return qv::PlayerPrefs::GetInt(G::isRewarded, 0) == 0 && score >= DailyBonusManager::kScoreReward; }

// The label (the score followed by "/1000") and the bar's fill.
void ShowScoreReward(DailyBonusManager& dm, int shown) {
    if (qv::Text* t = dm.progressRewardTxt.get()) t->text = std::to_string(shown) + "/" + std::to_string(DailyBonusManager::kScoreReward);
    if (qv::Image* bar = dm.progressReward.get())
        bar->fillAmount = std::clamp(static_cast<float>(shown) / static_cast<float>(DailyBonusManager::kScoreReward), 0.f, 1.f);
}

// The line under the bar says what there is to do: claim more, open the gift, or that this
// board's gift is taken (a full bar over "claim missions" read as a fault).
void SetScoreHint(DailyBonusManager& dm, bool available) {
    qv::Node* panel = dm.dailyMissionPanel.get();
    qv::Node* hint = panel ? panel->Find("Card/Score/Hint") : nullptr;
    qv::Text* t = hint ? hint->GetComponent<qv::Text>() : nullptr;
    if (!t) return;
    const bool taken = qv::PlayerPrefs::GetInt(G::isRewarded, 0) != 0;
    t->textKey = available ? "missionScoreHintReady" : taken ? "missionScoreHintTaken" : "missionScoreHint";
    t->text = available ? "Tap the gift to open it!" : taken ? "This board's gift is taken" : "Claim missions to fill the bar";
    LanguageManager::Localise(hint);
}

// The gift button available (white, clickable, the box "in-time") or not (the lock colour at
// half alpha, not clickable, the box "idle").
void SetRewardButton(DailyBonusManager& dm, bool available) {
    if (qv::Image* img = dm.rewardBtn.get()) {
        img->color = available ? qv::Color::White() : dm.lockGift.WithAlpha(0.5f);
        if (auto* b = img->node()->GetComponent<qv::Button>()) b->interactable = available;
    }
    LoopBox(dm.giftBoxAnimMissionPanel, available ? "in-time" : "idle");
    SetScoreHint(dm, available);
    if (available) qv::PlayerPrefs::SetInt(G::canReward, 1);
}

}  // namespace

int DailyBonusManager::BoardScore() const {
    int sum = 0;
    for (int d = 0; d < kMissionDays; ++d) {
        const std::vector<int> states = MissionStore::ReadStates(d);
        for (int r = 0; r < kMissionRows; ++r)
            if (states[static_cast<size_t>(r)] == kMissionClaimed)
                if (const MissionConvertlanguage* m = MissionRecordOf(d, r)) sum = StoredNumbers::Add(sum, m->score);
    }
    return sum;
}

void DailyBonusManager::LoadScoreReward() {
    const int sum = BoardScore();
    curScoreReward = sum;
    ShowScoreReward(*this, sum);
    SetRewardButton(*this, IsBigGiftAvailable(sum));
}

qv::Routine DailyBonusManager::SetAnimProgressReward(int curProgress, int prevProgress) {
    co_await qv::WaitForSeconds(kScoreWaitSeconds);
    ShowScoreReward(*this, prevProgress);
    // Ten even steps from the old score to the new; the last one lands on the new score and its
    // fill exactly (a gain under ten used never to move, and the bar could overshoot).
    const long long from = prevProgress, gain = static_cast<long long>(curProgress) - prevProgress;
    for (int i = 1; i <= kScoreSteps; ++i) {
        co_await qv::WaitForSeconds(kScoreStepSeconds);
        const int shown = static_cast<int>(from + gain * i / kScoreSteps);
        ShowScoreReward(*this, shown);
    }
    SetRewardButton(*this, IsBigGiftAvailable(curScoreReward));
}

void DailyBonusManager::PressedRewardButton() {
    // The button is clickable only while the gift is there; a tap that comes anyway opens nothing.
    if (!IsBigGiftAvailable(BoardScore())) {
        qv::Log::Info("missions: the board's big gift is not available (taken, or under " + std::to_string(kScoreReward) +
                      " points)");
        SetRewardButton(*this, false);
        return;
    }
    if (UIManager* ui = UIManager::instance)
        if (qv::Node* panel = GetGiftDailyMissionPanel.get())
            if (qv::Node* holder = panel->Find("Card/Prizes/Bow/picture")) ui->ReplaceLargePicture(kMissionBow, holder);
    UIManager::SetShown(GetGiftDailyMissionPanel, true);
    if (qv::SkeletonAnimation* box = giftBoxAnimGetGiftPanel.get()) box->SetAnimation(0, "in-time", false);
    UIManager::SetShown(dailyMissionPanel, false);
}

void DailyBonusManager::PressedClaimGiftDailyMission() {
    GameController* gc = GameController::instance;
    UIManager* ui = UIManager::instance;
    UpgradeManager* um = UpgradeManager::instance;
    // Taken once per board: a second tap, or a tap once the gift went, pays nothing.
    if (!IsBigGiftAvailable(BoardScore()) || !gc || !ui) {
        qv::Log::Info("missions: the board's big gift is not available; nothing paid");
        SetRewardButton(*this, false);
        UIManager::SetShown(GetGiftDailyMissionPanel, false);
        return;
    }
    {
        // Everything the gift gives and its marker, together.
        qv::PrefsTransaction tx;
        gc->heal = StoredNumbers::Add(gc->heal, kGiftHeal);
        qv::PlayerPrefs::SetInt(G::heal, gc->heal);
        gc->shield = StoredNumbers::Add(gc->shield, kGiftShield);
        qv::PlayerPrefs::SetInt(G::shield, gc->shield);
        UIManager::ApplyGoldChange(kGiftCoins);
        gc->currentBow = kMissionBow;
        qv::PlayerPrefs::SetInt(G::curBow, kMissionBow);
        qv::PlayerPrefs::SetInt(G::isRewarded, 1);
        for (int i = 0; i < kGiftBowPieces; ++i) {
            ui->bowUnlockeds.push_back(kMissionBow);
            if (um && kMissionBow < static_cast<int>(um->bowPiece.size())) um->bowPiece[static_cast<size_t>(kMissionBow)] += 1;
        }
        PrefsArrayStore::SetIntArray(G::bowUnlocked, ui->bowUnlockeds);
    }
    ++bigGiftsTaken;
    ui->ShowStoredGold();
    ui->SetHealTxtModeCampain();
    ui->SetShieldTxtModeCampain();
    SetRewardButton(*this, false);
    UIManager::SetShown(GetGiftDailyMissionPanel, false);
    ui->OnHome();
}

bool DailyBonusManager::BackKeyDaily() {
    // The big gift's panel replaces the mission panel; the calendar opens on its own over the end of a match.
    if (UIManager::IsShown(GetGiftDailyMissionPanel)) {
        PressedClaimGiftDailyMission();
    } else if (UIManager::IsShown(dailyBonusPanel)) {
        if (qv::Button* ok = okBtn.get(); ok && UIManager::IsShown(ok->node())) GetGiftDaily();
    } else if (UIManager::IsShown(dailyMissionPanel)) {
        PressedBackBtnDailyMissionPanel();
    } else {
        return false;
    }
    return true;
}
