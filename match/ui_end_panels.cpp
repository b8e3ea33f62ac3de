// The lose and win panels of a campaign level and their buttons.
#include <string>

#include "core/bow_record.hpp"
#include "core/prices.hpp"
#include "core/stored_numbers.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/outfit_record.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "match/manager.hpp"
#include "match/tween_ui.hpp"
#include "engine/core/scene.hpp"
#include "match/coin_effect.hpp"
#include "match/ui_manager.hpp"
#include "services/bridge_controller.hpp"
#include "services/pelmar_coi_lam_cc_gi_ko_biet.hpp"

namespace {

// The button is shown before its scaling starts; OnRewardedWatchAdsForCoins ends the scaling and
// hides it again. A button without TweenUI is simply shown.
void ShowVideoButton(const qv::Ref<qv::Node>& button) {
    UIManager::SetShown(button, true);
    if (qv::Node* b = button.get())
        if (auto* t = b->GetComponent<TweenUI>()) t->OnStartScaleUpdateWatchAds();
}

// The share counter is raised in the callback handed to the bridge, not at the press. Without a
// bridge nothing is shared or counted.
void ShareCounted(bool instagram) {
    BridgeController* bridge = BridgeController::instance;
    if (!bridge) {
        qv::Log::Warning("share: no service bridge");
        return;
    }
    auto counted = [] { StoredNumbers::AddToCounter(GamePlayVariable::countShareGame); };
    if (instagram)
        bridge->ShowInstagram(counted);
    else
        bridge->ShareGame(counted);
}

}  // namespace

// Maps a level onto a position in the black lists, starting over after endLv. With levels 1 to 10
// the span is 10, so level 12 gives 11 % 10 = 1, the same entry as level 2.
int UIManager::BlackListIndex(int level, int startLv, int endLv) {
    const int span = endLv - startLv + 1;
    // An empty or reversed range would make the remainder below divide by zero or use a negative
    // span.
    if (span <= 0) return 0;
    const int i = (level - startLv) % span;
    // The remainder keeps the sign of the level difference: level 0 in a range of 1 to 10 gives
    // -1, which becomes 9.
    return i < 0 ? i + span : i;
}

// ---------------------------------------------------------------- lose panel

void UIManager::LandCoinsInFlight() {
    if (qv::Scene* scene = node()->scene())
        if (qv::Node* root = scene->root()) CoinEffect::ArriveAll(*root);
}

void UIManager::OnLoseGameModeCampain() {
    GameController* gc = GameController::instance;
    LandCoinsInFlight();
    // The music stops before the end sound plays and stays off until a button that leaves the
    // panel calls RestartMusic.
    StopMusic();
    PlayOther(&SoundAndAudioManager::endGameLose);
    ShowVideoButton(watchAdsLoseGame);
    if (gc) gc->stateGame = StateGame::EndGame;
    SetShown(modeCampainPanel, false);
    SetShown(endLoseModeCampainPanel, true);
    // The lost run's score is gone; the panel shows the best one.
    if (qv::Text* t = scoreTxtEndLoseGameModeCampain.get()) t->text = std::to_string(gc ? gc->bestScore : 0);
    if (qv::Text* t = levelTxtEndLoseGameModeCampain.get()) t->text = LevelLine(gc ? gc->level : 1);
    OnHome();
    UpdateListOutfitUnlockeds();
}

void UIManager::PressedShareBtnLoseGameModeCampain() { ShareCounted(false); }

void UIManager::PressedAdsBtnLoseGameModeCampain() {
    WatchAdsForCoins(watchAdsLoseGame, "Watch Ads bonus coin end lose game");
}

void UIManager::PressedRestartLoseGameModeCampain() {
    GameController* gc = GameController::instance;
    // The manager goes first because OnStartModeCampain reads the saved score, the level and the
    // item counts; whatever the manager changes in them is then what the HUD shows.
    if (Manager* m = Manager::instance) m->OnStartGameModeCampain();
    OnStartModeCampain();
    if (gc) gc->stateGame = StateGame::RunningGame;
    SetShown(modeCampainPanel, true);
    SetShown(endLoseModeCampainPanel, false);
    RestartMusic();
}

void UIManager::PressedHomeLoseGameModeCampain() { GoHomeFromEndPanel(endLoseModeCampainPanel); }

// ---------------------------------------------------------------- win panel

void UIManager::OnWinGameModeCampain(bool isCheckMission) {
    GameController* gc = GameController::instance;
    LandCoinsInFlight();
    StopMusic();
    ShowVideoButton(watchAdsWinGame);
    PlayOther(&SoundAndAudioManager::endGameWin);
    if (gc) gc->stateGame = StateGame::EndGame;
    if (qv::Text* t = scoreTxtEndWinGameModeCampain.get()) t->text = std::to_string(gc ? gc->score : 0);
    if (qv::Text* t = bestScoreValueEndWin.get()) t->text = std::to_string(gc ? gc->bestScore : 0);
    // The level has already been raised: the panel names the one just won.
    if (qv::Text* t = levelTxtEndWinGameModeCampain.get()) t->text = LevelLine(gc ? gc->level - 1 : 0);
    SetLevelTxtMainPanel();
    SetShown(mode2PlayerPanel, false);
    SetShown(endWinModeCampainPanel, true);

    // The next boss: the black list's target of the level now to be played.
    if (qv::Text* t = nameNextBossEndWinGameModeCampain.get()) t->text.clear();
    if (gc) {
        // The level is already the next one, so this index points at the coming boss. With startLv
        // 1 and the level just raised to 5, the index is 4 while the panel's title names level 4.
        const int i = BlackListIndex(gc->level, gc->startLv, gc->endLv);
        // Both stay null unless their list entry exists and points inside the catalogue. They
        // point into the controller's own vectors, so they must not be kept beyond this call.
        const OutfitRecord* outfit = nullptr;
        const BowRecord* bow = nullptr;
        if (i < static_cast<int>(outfitBlackLists.size())) {
            const int o = outfitBlackLists[static_cast<size_t>(i)];
            if (o >= 0 && o < static_cast<int>(gc->outfitOfPlayers.size())) outfit = &gc->outfitOfPlayers[static_cast<size_t>(o)];
        }
        if (i < static_cast<int>(bowBlackLists.size())) {
            const int b = bowBlackLists[static_cast<size_t>(i)];
            if (b >= 0 && b < static_cast<int>(gc->bows.size())) bow = &gc->bows[static_cast<size_t>(b)];
        }
        if (outfit)
            if (qv::Text* t = nameNextBossEndWinGameModeCampain.get()) t->text = outfit->nameOutfit;
        // Without a known boss the card shows no figure rather than the last one drawn.
        SetShown(animEndWinGame, outfit && bow);
        // The figure needs both outfit and bow, while the name above needs only the outfit. The
        // preview node is made visible before its animation starts.
        if (outfit && bow)
            if (qv::Node* preview = animEndWinGame.get()) StartCharacterPreview(*preview, outfit->idAnim, bow->idAnim);
    }
    if (isCheckMission) {
        OnHome();
        UpdateListOutfitUnlockeds();
    }
}

// Passing true takes the Instagram route, unlike the lose panel's share button; both raise the
// same counter.
void UIManager::PressedShareBtnWinGameModeCampain() { ShareCounted(true); }

void UIManager::PressedAdsBtnWinGameModeCampain() {
    WatchAdsForCoins(watchAdsWinGame, "Watch Ads bonus coin end win game ");
}

// Continues with the next level without OnStartModeCampain, so the pieces that the boss fight
// changed are restored here one by one. The score text and the tutorial hand are left alone.
void UIManager::PressedResumeWinGameModeCampain() {
    GameController* gc = GameController::instance;
    if (gc) gc->stateGame = StateGame::RunningGame;
    SetShown(modeCampainPanel, true);
    SetShown(endWinModeCampainPanel, false);
    if (qv::Image* bar = progressBarModeCampainPanel.get()) SetShown(bar->node()->parent(), true);
    SetHealTxtModeCampain();
    SetShieldTxtModeCampain();
    if (Manager* m = Manager::instance) m->OnStartGameModeCampain();
    // Hides the whole banner, not just its sliding part; OnBossStartAppear shows both again.
    SetShown(animBoss, false);
    if (qv::Text* t = levelTxtModeCampainPanel.get())
        t->text = LevelLine(qv::PlayerPrefs::GetInt(GamePlayVariable::level, gc ? gc->level : 1));
    RestartMusic();
}

void UIManager::PressedHomeWinGameModeCampain() { GoHomeFromEndPanel(endWinModeCampainPanel); }

// ---------------------------------------------------------------- shared

void UIManager::WatchAdsForCoins(const qv::Ref<qv::Node>& videoButton, const char* logLine) {
    // The tracker is told of the press even when there is no bridge to show a video.
    if (auto* tracker = PelmarCoiLamCCGiKoBiet::instance) tracker->NayThiAnReward();
    BridgeController* bridge = BridgeController::instance;
    if (!bridge) {
        qv::Log::Warning("video offer: no service bridge");
        return;
    }
    // The callback may run after this call has returned, so it takes its own copy of the text and
    // Refs to the manager and the button.
    const std::string line = logLine;
    qv::Ref<UIManager> self(this);
    qv::Ref<qv::Node> button = videoButton;
    bridge->ShowRewardedAd(
        [self, button, line] {
            if (UIManager* ui = self.get()) ui->OnRewardedWatchAdsForCoins(button, line);
        },
        nullptr);
}

void UIManager::OnRewardedWatchAdsForCoins(const qv::Ref<qv::Node>& videoButton, const std::string& logLine) {
    // Once per opening: a button already hidden has paid.
    if (!IsShown(videoButton)) return;
    qv::Log::Info(logLine);
    const int coins = Prices::Get().endPanelVideoCoins;
    {
        // The mission counter and the coins are stored together; the panel only shows them.
        qv::PrefsTransaction tx;
        StoredNumbers::AddToCounter(GamePlayVariable::countWatchAds);
        // ApplyGoldChange changes the balance without the counting that ChangeGold would start on
        // the coin counter.
        ApplyGoldChange(coins);
    }
    if (qv::Node* b = videoButton.get())
        if (auto* t = b->GetComponent<TweenUI>()) t->OnEndScaleUpdateWatchAds();
    // Hiding the button is also what closes the offer: a second callback fails the check at the
    // top and pays nothing.
    SetShown(videoButton, false);
    ShowPaidRewardPanel(coins);
}

// Shared by both end panels; the one passed in is the one to close. It undoes the match setup,
// making the coin counter touchable again and hiding the item bar that OnStartModeCampain showed.
void UIManager::GoHomeFromEndPanel(const qv::Ref<qv::Node>& panel) {
    GameController* gc = GameController::instance;
    SetCoinCounterTouchable(true);
    if (gc) gc->stateGame = StateGame::StartGame;
    SetShown(mainPanel, true);
    SetShown(bgMainPanel, true);
    SetShown(item, false);
    SetShown(bgInGame, false);
    SetShown(panel, false);
    SetShown(modeCampainPanel, false);
    SetShown(goldPanel, true);
    RestartMusic();
}
