#pragma once
// The game scene's interface: one object owning every panel, reached through `instance`. Its
// members are grouped by panel; each panel's operations live in their own file beside this one
// (match/ui_<panel>.cpp, frontend/ui_<panel>.cpp).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/execution_order.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace qv {
class Scene;
class Node;
class Text;
class Image;
class Button;
class LineRenderer;
class ParticleSystem;
class AudioSource;
}  // namespace qv

class SoundAndAudioManager;
struct Arena;

class UIManager : public qv::Behaviour {
public:
    static inline UIManager* instance = nullptr;

    int ExecutionOrder() const override { return ExecutionOrder::UIManager; }
    void Awake() override;
    // Takes the item bar's authored place, links the fighters to the HUD.
    void Start() override;
    void OnDestroy() override;

    // ---- in-match world interface ----
    // Parent of the fighters' floating texts and health bars (drawn in the world, with them).
    qv::Ref<qv::Node> canvasInGame;

    // ---- main menu (its panel is built by the front end; the end panels use these) ----
    qv::Ref<qv::Node> mainPanel, bgMainPanel, bgInGame;
    qv::Ref<qv::Text> bestScoreTxtMainPanel, levelTxtMainPanel;
    // LanguageManager.best + ": " + the best score.
    void SetBestScoreTxtMainPanel();
    // LanguageManager.level + " " + the level.
    void SetLevelTxtMainPanel();

    // ---- two-player HUD (built with the two-player mode; the win panel hides it) ----
    qv::Ref<qv::Node> mode2PlayerPanel;
    qv::Ref<qv::LineRenderer> lineHintFire2;
    qv::Ref<qv::Node> endHintFire2, startHintFire2;

    // ---- coin counter and the coin change (ui_coin_effect.cpp) ----
    // Every change of the coin balance goes through RunEffectGold / EffectCoinMoneyPanel: the
    // balance, "Gold" and (for gains) "MaxGold" change at once, and the counter counts to it.
    qv::Ref<qv::Node> goldPanel;                      // the coin counter
    qv::Ref<qv::Text> goldTxtMainPanel;               // its number
    qv::Ref<qv::Node> goldMainPanel;                  // where flying coins fly to
    qv::Ref<qv::ParticleSystem> goldEffectMainPanel;  // burst when a coin arrives
    int shownGold = 0;                                // the number the counter shows now

    // Starts the count-up; isSound is not used.
    void RunEffectGold(int goldAdded, bool isSound = false);
    qv::Routine EffectCoinMoneyPanel(int coinAdd, bool isSound = false);
    // The counter's text: the number alone.
    void SetGoldTxtMainPanel(int gold);
    // Shows and plays the burst on the coin counter (a coin or a reward arrived).
    void PlayGoldEffect();

    // The balance change itself (field and keys), without the count-up: what a coin change does
    // when no interface exists (tests, a scene being built).
    static void ApplyGoldChange(int coinAdd);
    // A change from anywhere: the count-up when the interface exists, else ApplyGoldChange.
    static void ChangeGold(int coinAdd);
    // The steps a count-up of `amount` shows: ten steps of amount / 10 with the rest on the last
    // when |amount| > 9, single +1 steps for 1 to 9, none for 0 and for a charge of 1 to 9 (that
    // one is shown at once).
    static std::vector<int> CountUpSteps(int amount);
    static constexpr float kCountUpStepSeconds = 0.025f;

    // ---- campaign HUD (ui_campaign_hud.cpp) ----
    qv::Ref<qv::Node> modeCampainPanel;
    qv::Ref<qv::Text> scoreTxtModeCampainPanel, levelTxtModeCampainPanel;
    // The experience bar's fill (0 to 1); its parent is the bar's holder.
    qv::Ref<qv::Image> progressBarModeCampainPanel;
    qv::Ref<qv::Text> healTxtModeCampainPanel, shieldTxtModeCampainPanel;
    qv::Ref<qv::Image> healImgModeCampainPanel, shieldImgModeCampainPanel;
    qv::Ref<qv::Node> valueHealModeCampain, valueShieldModeCampain;  // price tags
    qv::Ref<qv::Node> item;                                          // the item bar
    qv::Vec3 startPosItem{0, 0, 0};
    // Boss banner: its first child is the part that slides in; nameBoss the boss's name; the
    // boss's health bar (a fill) stays on it while the boss fights.
    qv::Ref<qv::Node> animBoss;
    qv::Ref<qv::Text> nameBoss;
    qv::Ref<qv::Image> healthBarModeCampainPanel;
    // Player 1's aim drag (world space): line, end marker, start marker.
    qv::Ref<qv::LineRenderer> lineHintFire1;
    qv::Ref<qv::Node> endHintFire1, startHintFire1;

    // HUD set-up after Manager.OnStartGameModeCampain().
    void OnStartModeCampain();
    // Shows GameController.exp / expEnough on the bar (counting up towards it).
    void SetProgressBarLevel(float expEnough);
    qv::Routine RunProgressBar(float target);
    void SetHealTxtModeCampain();
    void SetShieldTxtModeCampain();
    void PressedHealBtnModeCampain();
    void PressedShieldBtnModeCampain();
    // Score: the number alone.
    void SetScoreTxtModeCampain(int score);
    int shownScore = 0;  // the number the HUD shows now
    void RunEffectScoreModeCampain(int points);
    qv::Routine EffectScoreModeCampain(int points);
    // Boss banner: shown when the boss is called, its sliding part hidden when it has entered.
    void OnBossStartAppear();
    void OnBossEndAppear();

    // ---- lose and win panels (ui_end_panels.cpp) ----
    qv::Ref<qv::Node> endLoseModeCampainPanel;
    qv::Ref<qv::Text> scoreTxtEndLoseGameModeCampain, levelTxtEndLoseGameModeCampain;
    qv::Ref<qv::Node> watchAdsLoseGame;
    qv::Ref<qv::Node> endWinModeCampainPanel;
    qv::Ref<qv::Text> scoreTxtEndWinGameModeCampain, levelTxtEndWinGameModeCampain,
        nameNextBossEndWinGameModeCampain;
    qv::Ref<qv::Node> animEndWinGame;  // the next boss's preview
    qv::Ref<qv::Node> fxWin;           // fireworks for a win without a scratch
    qv::Ref<qv::Node> watchAdsWinGame;
    static constexpr int kEndPanelVideoCoins = 70;

    void OnLoseGameModeCampain();
    void OnWinGameModeCampain(bool isCheckMission);
    void PressedShareBtnLoseGameModeCampain();
    void PressedAdsBtnLoseGameModeCampain();
    void PressedRestartLoseGameModeCampain();
    void PressedHomeLoseGameModeCampain();
    void PressedShareBtnWinGameModeCampain();
    void PressedAdsBtnWinGameModeCampain();
    void PressedResumeWinGameModeCampain();
    void PressedHomeWinGameModeCampain();
    // Black-list index of a level: (level - startLv) mod (endLv - startLv + 1); 0 for a bad range.
    static int BlackListIndex(int level, int startLv, int endLv);
    // The end panels' video offer: 70 coins through the reward panel, once per opening.
    void WatchAdsForCoins(const qv::Ref<qv::Node>& videoButton, const char* logLine);
    // Back to the main menu from an end panel.
    void GoHomeFromEndPanel(const qv::Ref<qv::Node>& panel);

    // ---- reward panel (ui_reward_panel.cpp) ----
    qv::Ref<qv::Node> EffectGoldGiftPanel;
    qv::Ref<qv::Text> goldAddEffectGoldGift;
    qv::Ref<qv::ParticleSystem> effectGoldGoldGift;
    // Writes "+" and the amount, plays the box sound, shows the panel and plays its effect; the
    // panel's animation credits the amount when it ends (EndAnimation.End).
    void ShowRewardPanel(int amount);

    // ---- new-weapon panel (ui_new_weapon_panel.cpp; opened by the stores) ----
    qv::Ref<qv::Node> getNewWeaponPanel, newBowPanel, effectNewBow, newBowGetNewWeaponPanel,
        animGetNewWeapon;
    qv::Ref<qv::Text> nameNewWeapon;
    bool isEquipBow = false;
    int idCurrentBowUnlock = 0;
    int idCurrentOutfitUnlock = 0;
    bool isOpenWatchAdsPanel = false;
    std::vector<int> newOutfits;  // outfit ids still waiting to be announced
    void PressedEquipGetNewWeaponPanel();
    void PressedNoThankGetNewWeaponPanel();

    // ---- rating prompt (ui_rate_panel.cpp) ----
    qv::Ref<qv::Node> ratePanel;
    void OpenRatePanel();
    void PressedRateNowRatePanel();
    void PressedLaterNowRatePanel();

    // ---- revive panel (its ReviveController runs it) ----
    qv::Ref<qv::Node> revivePanel;

    // ---- tutorial (match/tutorial_hand.*) ----
    qv::Ref<qv::Node> animTutorial;  // the hand demonstrating the first shot
    qv::Ref<qv::Node> tay0, tay1;    // its markers: tay1 shown = finger down there, tay0 = lifted

    // ---- black list (filled by the front end from "BowBoss" / "OutfitBoss") ----
    std::vector<int> bowBlackLists, outfitBlackLists;
    bool isRandomGift = false;  // the black list's gift spin is running

    // ---- panels the front end and the live features build ----
    // Their operations are reached through these until those panels are written; an empty link
    // is skipped (the campaign plays without them).
    struct PanelLinks {
        std::function<void()> OnHome;
        std::function<void()> UpdateListOutfitUnlockeds;
        std::function<void(int outfitId)> GetOutfitUnlockOutfitPanel;
        std::function<void()> OnStartWatchAdsBonusPanel;
        std::function<void(float wait)> RandomGiftCompleteBlackList;
        // The bow store is open: put the new bow's pictures in and refresh its selection.
        std::function<void(int bowId)> bowStoreEquipped;
        // The outfit store is open: refresh its preview and selection.
        std::function<void(int outfitId)> outfitStoreEquipped;
        // The outfit store's animated preview (Part of the outfit store): set skin and weapon by
        // animation ids on a preview node, then start it. Empty: the win panel shows no preview.
        std::function<void(qv::Node& preview, const std::string& skin, const std::string& weapon)> startPreview;
        // Analytics (PelmarCoiLamCCGiKoBiet): a reward video asked for, the revive declined.
        std::function<void()> NayThiAnReward;
        std::function<void()> NayThiAnNoThanks;
    } links;

    // ---- building (ui_build.cpp) ----
    // Builds the interface of the game scene: the UIManager object with its sound source, the
    // canvases of the coin counter and HUD, end panels, revive, tutorial, reward, new-weapon and
    // rating panels from content/ui, the world root canvasInGame with the tutorial's markers, the
    // bursts over the coin counter and the reward panel, and every button wired (press scale,
    // click). The drag lines are taken from the arena when one is given. Texts are localised
    // when a LanguageManager exists. A panel whose layout cannot be loaded is logged and missing.
    static UIManager* Build(qv::Scene& scene, const Arena* arena = nullptr);
    // The canvas the panels above were built on (the menus may add theirs beside it).
    qv::Ref<qv::Node> canvas;
    // Takes the fields from built layouts under `root` (missing elements are logged, left empty).
    void BindCampaignHud(qv::Node* root);
    void BindEndPanels(qv::Node* root);
    void BindRevivePanel(qv::Node* root);
    void BindTutorial(qv::Node* handRoot, qv::Node* itemRoot);
    // The item tutorial's backdrop and hints belong to the match manager (and the fighters'
    // links); given to it as soon as both exist.
    void BindTutorialItemToManager();
    std::array<qv::Ref<qv::Node>, 4> tutorialItemRoots;  // backdrop, panel, first hint, second hint
    void BindRewardPanel(qv::Node* root);
    void BindNewWeaponPanel(qv::Node* root);
    void BindRatePanel(qv::Node* root);

    // Panel sources and the clip each plays, given their clips when the sound manager is there.
    struct PanelSound {
        qv::Ref<qv::AudioSource> source;
        qv::AudioClipPtr SoundAndAudioManager::*clip;
    };
    std::vector<PanelSound> panelSounds;
    void AssignPanelSounds();

    // ---- helpers shared by the panels (ui_manager.cpp) ----
    static void SetShown(qv::Node* n, bool on);
    static void SetShown(const qv::Ref<qv::Node>& n, bool on) { SetShown(n.get(), on); }
    static bool IsShown(const qv::Ref<qv::Node>& n);
    // LanguageManager.level + " " + level.
    static std::string LevelLine(int level);
    // The sound manager's music source off (an end panel opens).
    static void StopMusic();
    // A new music period when sound is on (a match starts, back to the menu).
    static void RestartMusic();
    // The coin counter takes touches in the menu (it opens the coin store), not in a match.
    void SetCoinCounterTouchable(bool on);
    // Adds 1 to a stored counter ("ShareGameNTime", "WatchAds").
    static void AddToCounter(const char* key);
    // A clip through the interface's source when effects are on.
    static void PlayOther(qv::AudioClipPtr SoundAndAudioManager::*clip);

private:
    qv::RoutineHandle progressBarRoutine;
};
