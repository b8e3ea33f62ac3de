#pragma once
// The game scene's interface: one object owning every panel, reached through `instance`. Its
// members are grouped by panel; each panel's operations live in their own file beside this one
// (match/ui_<panel>.cpp, frontend/ui_<panel>.cpp).
#include <array>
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
class SkeletonAnimation;
class ParticleSystem;
class AudioSource;
}  // namespace qv

class SoundAndAudioManager;
class Mode2PlayerController;
class BowUI;
class BlackListUI;
class CompleteBlackListAnim;
class BowUIAnim;
class SuperScrollUI;
class InfoCharStoreUI;
class StoreCell;
class AccessoryUI;
class CharacterPreviewAnim;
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

    // ---- main menu (frontend/ui_main_panel.cpp; its text setters are match/ui_main_panel_texts.cpp) ----
    qv::Ref<qv::Node> mainPanel, bgMainPanel, bgInGame;
    qv::Ref<qv::Text> bestScoreTxtMainPanel, levelTxtMainPanel;
    // LanguageManager.best + ": " + the best score.
    void SetBestScoreTxtMainPanel();
    // LanguageManager.level + " " + the level.
    void SetLevelTxtMainPanel();
    // The picture of bgMainPanel and its cloud images (equal lengths), set by ChangeBGInGame.
    qv::Ref<qv::Image> bgImgMainPanel;
    std::vector<qv::Ref<qv::Image>> cloudImg1, cloudImg2;
    // Collection bars (fills, 0 to 1) and the stores' badges; they come with their stores'
    // buttons, and each is skipped while it does not exist.
    qv::Ref<qv::Image> progressBlackListMainPanel, progressBowStoreMainPanel, progressOutfitMainPanel;
    qv::Ref<qv::Node> noticeBowStore, noticeOutfitStore;
    // Owned bows (an id once per copy received, from "BowUnlocked"), owned outfits (ids from 1,
    // "OutfitUnlocked"), and the bow store's ordinary bows not yet owned and its bow cells in id
    // order (filled by the bow store).
    std::vector<int> bowUnlockeds, outfitUnlockeds;
    std::vector<qv::Ref<BowUI>> bowlockeds;
    std::vector<qv::Ref<BowUI>> bowUI;
    std::vector<int> curGoldBonus = std::vector<int>(4, 0);  // the black list's gift amounts
    int giftRewarded = -2;                                    // the black list's gift not rolled
    // The bars and badges of the main panel; every way back to it calls this.
    void OnHome();
    bool SetNoticeBowStorePanel();
    bool SetNoticeOutfitStorePanel();
    void PressedModeCampainBtnMainPanel();
    void PressedMode2PlayerBtnMainPanel();
    void PressedSettingBtnMainPanel();
    // The maker's other games in the browser (a setting holds the address).
    void PressedIconVormelMainPanel();
    // The run's background (GameController.rdBG) on the menu's and the match's pictures and clouds.
    void ChangeBGInGame();
    // Steps 2 to 12 of the start-up (step 1, the item bar's place, is Start's own), run right
    // after Start by the menu's start component.
    void StartMainPanel();
    // The rating prompt's rule, at the end of every outfit check: it opens when no earned outfit
    // waits to be announced, this is the fifth match end of the run, the player has not rated and
    // it has not been shown in this run.
    void OpenRatePanelIfDue();

    // ---- bow store (frontend/ui_bow_store.cpp: opening, cells, selection, details; the
    // upgrade in ui_bow_store_upgrade.cpp; receiving a bow and the video offer in
    // ui_bow_store_reward.cpp; building in ui_bow_store_build.cpp) ----
    qv::Ref<qv::Node> bowStorePanel, watchAdsBowStorePanel;
    // Its rows in order: rows of six ordinary bows (a page each), then the special rows.
    qv::Ref<qv::Node> contentBowStorePanel;
    qv::Ref<SuperScrollUI> scrollBowStorePanel;  // the strip over the rows
    int bowSelected = 0;                          // the last bow touched
    qv::Ref<qv::Text> bowSelectedTxtBowStorePanel, infoNameBowStorePanel;
    // Where the selected bow's and arrow's store pictures go (the picture animates between them),
    // and where its large picture goes.
    qv::Ref<qv::Node> bowParentSelectedBowStore, arrowParentSelectedBowStore, weaponSelectedBowStore;
    qv::Ref<BowUIAnim> animBowSelectedBowStore;
    qv::Ref<InfoCharStoreUI> infoObjBowStorePanel;  // the bubble over an owned ordinary bow
    qv::Ref<qv::Node> infoCharBowStorePanel;        // the details panel
    qv::Ref<qv::Image> progressHpBowStore, progressDmgBowStore;
    std::vector<qv::Ref<qv::Image>> progressHealthBowStore, progressDamageBowStore;  // ten segments each
    qv::Ref<qv::Text> infoDamageBowStorePanel, infoRangeBowStorePanel;
    std::vector<qv::Ref<qv::Node>> amountArrowBowStore;  // five arrow icons
    qv::Ref<qv::Button> upgradeBtnBowStore, infoUpgradeBtnBowStore;
    qv::Ref<qv::Text> pieceBowBowStore, infoPieceBowBowStore;
    qv::Ref<qv::Node> upgradeBowPanel;
    qv::Ref<qv::Text> nameUpgradePanel, damageAddedTxtUpgradePanel;
    qv::Ref<qv::Node> bowParentUpgradePanel, arrowParentUpgradePanel;
    qv::Color enoughUpgrade{1.f, 1.f, 1.f, 1.f}, notCanUpgrade{1.f, 1.f, 1.f, 0.35f};
    std::vector<qv::Color> colorLevelUpgrade;  // by level group: 0, 1-5, 6
    std::vector<qv::Color> colorLevelHp;       // by segment value
    static constexpr int kWatchAdsBowStoreCoins = 70;
    int bowUpgrades = 0;  // upgrades bought in this run
    static constexpr int kMaxBowLevel = 6;
    // The health the player's fighter really has in a match with the worn outfit: the
    // fighter's own 6, the outfit's bonus and its levels' (the same figure everywhere).
    static float PlayerHealthWithOutfit();
    // Damage of a bow per arrow with its upgrade levels.
    static float BowDamageWithLevel(int ID);

    void PressedBowStoreBtnMainPanel();
    void PressedBackBtnBowStorePanel();
    void OnStartBowStorePanel();
    void PressedBowBtnBowStorePanel(BowUI& cell);
    void SetValueInfoBowSelecetedBowStorePanel(int ID, bool isUpgrade = false);
    void SetValueUpgradeBowSelectedBowStorePanel(int ID);
    void PressedUpgraBowBowStore();
    qv::Routine SetAnimProgressInfoHpBowStorePanel(float progress, float start);
    static std::vector<int> CaculateProgressDamageAndHPOutfitStore(int target);
    // One copy of the bow, stored with its marker in one profile transaction (a caller that
    // charges for it holds its own transaction around both), then announced on the new-weapon
    // panel.
    void GetBowUnlockBowStorePanel(BowUI& cell);
    // The storing half: the copy in bowUnlockeds, bowPiece and "BowUnlocked"; the cell owned and
    // out of bowlockeds.
    void StoreBowCopy(BowUI& cell);
    // The showing half: the new-weapon panel with the bow (nothing is stored here).
    void ShowNewBowGetNewWeaponPanel(BowUI& cell);
    void PressedInfoBtnBowStorePanel();
    void PressedCloseInfoBowStorePanel();
    void PressedCloseUpgradePanel();
    // Esc: the topmost of the upgrade card, the details and the store closes as with its own
    // button; false when the store is not open.
    bool BackKeyBowStore();
    void PressedWatchVideoBowStorePanel();
    // The video was watched: "WatchAds" and the 70 coins stored together, then shown.
    void OnRewardedWatchVideoBowStorePanel();
    // The cell of a bow id, or null.
    BowUI* BowCellOf(int ID) const;
    // The store's strip, page prices set, when one is open (the coin change refreshes it).
    bool IsBowStoreOpen() const;
    // The selected pictures of a bow under the given holders (old ones go back to the pool).
    void ReplaceBowPictures(int ID, qv::Node* bowParent, qv::Node* arrowParent);
    void ReplaceLargePicture(int ID, qv::Node* holder);
    // Bow or outfit store, whichever is open: SuperScrollUI.SetUnlockBtn() after a coin change.
    void SetUnlockBtnOpenStore();
    // "COMING SOON" in the player's language.
    static std::string ComingSoonText();
    // Refresh after the new-weapon panel equipped a bow while the store is open.
    void RefreshBowStoreEquipped(int ID);
    void BuildBowStore();
    // The cells, one per bow of the game state's catalogue, and the page prices: made once the
    // game state has loaded it (the start-up's step 9).
    void BuildBowCells();
    void BindBowStorePanel(qv::Node* root);

    // ---- outfit store (frontend/ui_outfit_store.cpp: opening, cells, selection, bars, wearing;
    // the missions' check and receiving an outfit in ui_outfit_store_unlock.cpp; the upgrade and
    // the video offer in ui_outfit_store_upgrade.cpp; building in ui_outfit_store_build.cpp) ----
    qv::Ref<qv::Node> outfitPanel, watchAdsOutfitPanel;
    // Its rows in order: three rows of six ordinary outfits (a page each), then the bonus rows.
    qv::Ref<qv::Node> contentOutfitPanel;
    qv::Ref<SuperScrollUI> scrollOutfitPanel;  // the strip over the rows, in its outfit mode
    std::vector<qv::Ref<AccessoryUI>> outfitUI;      // the cells in id order (index = id - 1)
    std::vector<qv::Ref<AccessoryUI>> outfitLockeds;  // ordinary outfits not owned, in id order
    qv::Ref<AccessoryUI> curOutfitSelectedOutfitPanel;
    qv::Color useColorOutfitPanel{1.f, 0.82f, 0.25f, 1.f};  // the worn outfit's cell
    qv::Ref<CharacterPreviewAnim> animOutfit;
    qv::Ref<qv::Text> outfitSelectedTxtOutfitPanel;
    qv::Ref<InfoCharStoreUI> infoObjOutfitPanel;  // the bubble over a locked mission outfit
    qv::Ref<qv::Node> infoCharOutfitPanel;        // the mission details panel
    qv::Ref<qv::Text> missionInfoCharOutfitPanel, progressTxtInfoOutfitPanel;
    qv::Ref<qv::Image> progressInfoCharOutfitPanel;
    qv::Ref<qv::Image> progressDmgOutfit, progressHpOutfit;
    std::vector<qv::Ref<qv::Image>> progressDamageOutfitStore, progressHpOutfitStore;  // ten segments each
    qv::Ref<qv::Button> upgradeBtnOutfitStore;
    qv::Ref<qv::Text> goldEnoughUpgradeOutfitStore;
    static constexpr int kWatchAdsOutfitStoreCoins = 70;
    static constexpr int kMaxOutfitLevel = 6;
    int outfitUpgrades = 0;  // upgrades bought in this run
    // The health the fighter has in a match wearing outfit `index` (-1 none) at its level.
    static float OutfitHealth(int index);
    // 2^L x costUpgrade for outfit `index` at level L; 0 for no outfit.
    static int OutfitUpgradePrice(int index);
    // Owned: in outfitUnlockeds, or a bonus outfit (every player has those).
    bool OwnsOutfit(int index) const;

    void PressedOutFitBtnMainPanel();
    void PressedBackBtnOutFitPanel();
    void OnStartOutfitPanel();
    // A cell tapped (called by the strip).
    void PressedOutfitBtnOutfitPanel(StoreCell& cell);
    void SetValueUpgradeOutfitSelectedOufitStorePanel(int index);
    void SetValueInfoOutfitSelectedOutfitStorePanel(int index, bool isUpgrade = false);
    void PressedUpgradeOutfitStore();
    void PressedWatchVideooutfitPanel();
    // The video was watched: "WatchAds" and the 70 coins stored together, then shown.
    void OnRewardedWatchVideoOutfitPanel();
    void PressedInfoBtnOutfitPanel();
    void PressedCloseInfoOutfitPanel();
    // Esc: the mission details, else the store, closes as with its own button; false when the
    // store is not open.
    bool BackKeyOutfitStore();
    // The storing half of receiving an outfit: the id in outfitUnlockeds and "OutfitUnlocked",
    // the cell owned and out of outfitLockeds. Nothing happens for an outfit already owned.
    void StoreOutfitCopy(StoreCell& cell);
    // The id in outfitUnlockeds and "OutfitUnlocked" (once).
    void StoreOutfitId(int ID);
    // The spin's winner (stored with its charge) announced when the spin ends.
    void ShowOutfitSpinWon(StoreCell& cell);
    bool IsOutfitStoreOpen() const;
    AccessoryUI* OutfitCellOf(int ID) const;
    // The store's bars, segments, price and preview for outfit `index` (-1 none).
    void ShowOutfitFigures(int index);
    void BuildOutfitStore();
    void BindOutfitStorePanel(qv::Node* root);
    // The cells, one per outfit of the game state's catalogue, the page prices and the outfits'
    // pictures: made once the game state has loaded it (the start-up's step 9).
    void BuildOutfitCells();

    // ---- timed gift on the main panel (frontend/ui_time_gift.cpp) ----
    bool isGiftCollected = false;  // authored: while set the timer does not count
    int timeGift = 5;              // current interval, minutes ("TimeOfGift")
    int timeGiftCur = 0;           // seconds left
    qv::Ref<qv::Image> giftMainPanel;  // the gift button's picture: takes touches only when ready
    qv::Ref<qv::Node> raysGiftMainPanel;  // the glow behind it, shown only when the gift is ready
    qv::Ref<qv::SkeletonAnimation> giftAnim;
    bool isRunGiftAnim = false;  // the box animation for the current state is set
    int stateGift = 0;           // 0 waiting, 1 ready
    qv::Ref<qv::Text> timeGiftTxt;
    // Every physics step: the gift timer.
    void FixedUpdate() override;
    void SetTimeGiftText();
    // The countdown and the button for the stored timer, without counting (the start-up shows
    // the stored state at once).
    void ShowTimeGift(float elapsed);
    void SetGiftBtnMainPanel(bool isActive);
    void PressedGiftBtnMainPanel();

    // ---- settings panel (frontend/ui_settings_panel.cpp) ----
    qv::Ref<qv::Node> settingPanel;
    qv::Ref<qv::Text> controlTxtSettingPanel, languageTxtSettingPanel;
    // The two states of each switch: index 0 shown while it is on, index 1 while it is off.
    std::array<qv::Ref<qv::Node>, 2> soundSettingPanel, musicSettingPanel;
    qv::Ref<qv::Text> fbTxtSettingPanel, insTxtSettingPanel;
    qv::Ref<qv::Node> fbImgSettingPanel, insImgSettingPanel;  // coin badges of the follow rewards
    void SetControlSettingPanel();
    void SetSoundSettingPanel();
    void SetMusicSettingPanel();
    void SetLanguageSettingPanel();
    void SetFbTxtSettingPanel();
    void SetInsTxtSettingPanel();
    void PressedControlBtnSettingPanel();
    void PressedSoundBtnSettingPanel();
    void PressedMusicBtnSettingPanel();
    void PressedLanguageBtnSettingPanel(bool isLeft);
    void PressedFBBtnSettingPanel();
    void PressedInsBtnSettingPanel();
    void PressedTermOfService();
    void PressedPrivacyPolicy();
    void PressedBackBtnSettingPanel();
    // A follow reward's callback: pays once per flag ("isShareFb", "isShareIns").
    void PayFollowReward(const char* flagKey, bool isFb);
    // "ENG", "RUS", "GER" for 0, 1, 2.
    static const char* LanguageCode(int language);

    // ---- two-player mode (match/ui_two_player.cpp; the clock is Mode2PlayerController's) ----
    qv::Ref<qv::Node> mode2PlayerPanel;
    qv::Ref<qv::LineRenderer> lineHintFire2;
    qv::Ref<qv::Node> endHintFire2, startHintFire2;
    // The text above player 1 and the one above player 2: swapped whenever the side changes.
    qv::Ref<qv::Text> scorePlayer1TxtMode2Player, scorePlayer2TxtMode2Player;
    qv::Ref<qv::Text> markLeftMode2Player, markRightMode2Player;  // "P1" / "P2" under the score boxes
    qv::Ref<qv::Text> timeMode2PlayerTxt;
    qv::Ref<Mode2PlayerController> mode2PlayerController;
    qv::Ref<qv::Node> endgamePvPPanel;
    qv::Ref<qv::Text> noticeEndgameModePvP, score1EndPvP, score2EndPvP, headShot1EndPvP, headShot2EndPvP;
    void OnStartMode2Player();
    void SetScoreTxtPlayer(bool isPlayer1);
    void SetTimeTxtMode2Player(int time);
    void ConvertScoreTxtMode2PlayerFollowControl();
    void PressedBackBtnMode2Player();
    void OnEndGamePvP();
    void PressedShareBtnEndGamePvP();
    void PressedReplayBtnEndGamePvP();
    void PressedHomeBtnEndGamePvP();
    // The result line: player + " 1 " + win, player + " 2 " + win, or draw.
    static std::string ResultLine(int score1, int score2);

    // ---- coin counter and the coin change (ui_coin_effect.cpp) ----
    // Every change of the coin balance is stored at once: the balance, "Gold" and (for gains)
    // "MaxGold". RunEffectGold / EffectCoinMoneyPanel store a change and count the counter to it;
    // coins thrown to the counter are stored as they are thrown and counted up as they arrive.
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
    // Counts the counter up from what it shows to the stored balance (a reward stored earlier).
    void ShowStoredGold();
    qv::Routine CountUpToStoredGold();
    // A flying coin reached the counter: it counts up by the coin's coins (stored when it was
    // thrown), never past the stored balance. Coins arriving together each add their own.
    void ShowArrivedGold(int coins);
    qv::Routine CountUpArrivedGold(int coins);
    // One count-up step's sound (on the match's coin source when there is one).
    void PlayCoinAddSound();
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
    qv::Ref<qv::Text> bestScoreValueEndWin;  // the best score beside its "Best Score" caption
    qv::Ref<qv::Node> animEndWinGame;  // the next boss's preview
    qv::Ref<qv::Node> fxWin;           // fireworks for a win without a scratch
    qv::Ref<qv::Node> watchAdsWinGame;
    // Coins still on their way pay at once when an end panel takes the screen.
    void LandCoinsInFlight();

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
    // The end panels' video offer: 70 coins stored with the "WatchAds" count when the video
    // pays, once per opening, then shown on the reward panel.
    void WatchAdsForCoins(const qv::Ref<qv::Node>& videoButton, const char* logLine);
    // The video paid: logs the line and pays, unless the button is already hidden (paid).
    void OnRewardedWatchAdsForCoins(const qv::Ref<qv::Node>& videoButton, const std::string& logLine);
    // Back to the main menu from an end panel.
    void GoHomeFromEndPanel(const qv::Ref<qv::Node>& panel);

    // ---- reward panel (ui_reward_panel.cpp) ----
    qv::Ref<qv::Node> EffectGoldGiftPanel;
    qv::Ref<qv::Text> goldAddEffectGoldGift;
    qv::Ref<qv::ParticleSystem> effectGoldGoldGift;
    // For an amount already stored, in one transaction with what earned it: writes "+" and the
    // amount, plays the box sound, shows the panel and plays its effect; the panel's animation
    // credits nothing, its end (EndAnimation.End) only counts the shown balance up.
    void ShowPaidRewardPanel(int amount);
    void OpenRewardPanel(qv::Node& panel, int amount);
    // Esc on the reward panel ends its animation at once (the amount is stored already); false
    // when it is not shown.
    bool BackKeyRewardPanel();

    // ---- new-weapon panel (ui_new_weapon_panel.cpp; opened by the stores) ----
    qv::Ref<qv::Node> getNewWeaponPanel, newBowPanel, effectNewBow, newBowGetNewWeaponPanel,
        animGetNewWeapon;
    qv::Ref<qv::Text> nameNewWeapon;
    // ---- the animated character on panels (ui_character_preview.cpp) ----
    // animGetNewWeapon and animEndWinGame each carry a standing CharacterPreviewAnim (built with
    // the panels; a store builds its own with CharacterPreviewAnim::AddTo).
    void BuildCharacterPreviews();
    // Dresses the preview on `preview` by the outfit's and the bow's animation ids and starts
    // its cycle (SetSkinAndWeapon, then OnStart with the same ids).
    void StartCharacterPreview(qv::Node& preview, const std::string& skin, const std::string& weapon);
    bool isEquipBow = false;
    int idCurrentBowUnlock = 0;
    int idCurrentOutfitUnlock = 0;
    bool isOpenWatchAdsPanel = false;
    std::vector<int> newOutfits;  // outfit ids still waiting to be announced
    void PressedEquipGetNewWeaponPanel();
    void PressedNoThankGetNewWeaponPanel();
    // Esc on the new-weapon panel is No thanks; false when it is not shown.
    bool BackKeyNewWeapon();

    // ---- rating prompt (ui_rate_panel.cpp) ----
    qv::Ref<qv::Node> ratePanel;
    void OpenRatePanel();
    void PressedRateNowRatePanel();
    void PressedLaterNowRatePanel();
    // Esc on the rating prompt is Later; false when it is not shown.
    bool BackKeyRatePanel();

    // ---- pause panel (ui_pause_panel.cpp) ----
    // A campaign match stops while it shows: game time stands still (match clock, routines,
    // flight, the revive countdown), input is not taken. Restart and menu end the match as a loss.
    qv::Ref<qv::Node> pausePanel, pauseBtnModeCampain;
    qv::Ref<qv::Text> musicTxtPausePanel, soundTxtPausePanel;
    bool isPause = false;
    // A campaign match is running and nothing else holds the screen.
    bool CanPause() const;
    void PressedPauseBtnModeCampain();
    void PressedResumeBtnPausePanel();
    void PressedRestartBtnPausePanel();
    void PressedHomeBtnPausePanel();
    void PressedMusicBtnPausePanel();
    void PressedSoundBtnPausePanel();
    void SetTextsPausePanel();
    void LoseFromPause();

    // ---- revive panel (its ReviveController runs it) ----
    qv::Ref<qv::Node> revivePanel;

    // ---- tutorial (match/tutorial_hand.*) ----
    qv::Ref<qv::Node> animTutorial;  // the hand demonstrating the first shot
    qv::Ref<qv::Node> tay0, tay1;    // its markers: tay1 shown = finger down there, tay0 = lifted

    // ---- black list (the run in frontend/black_list_draw.cpp; the list panel in
    // frontend/ui_black_list.cpp; the completion panel in frontend/ui_black_list_complete.cpp,
    // its wheel in ui_black_list_wheel.cpp, its trade and refresh in ui_black_list_trade.cpp) ----
    // The targets of the run startLv..endLv, one per level in level order: bow ids and outfit
    // indices ("BowBoss", "OutfitBoss").
    std::vector<int> bowBlackLists, outfitBlackLists;
    // The finished run's targets, shown on the completion panel.
    std::vector<int> oldBowBlackLists, oldOutfitBlackLists;
    bool isRandomGift = false;  // the black list's gift spin is running
    // A new run of wanted bosses from the current level (stored at once).
    void RandomBlackList();
    // The start-up's black-list steps: the targets from "BowBoss" and "OutfitBoss", and a new
    // run when there are none, the run is passed or the stored lists are damaged.
    void LoadBlackLists();

    // ---- video-reward ladder (frontend/ui_watch_ads_bonus.cpp: the ladder and its browsing;
    // ui_watch_ads_bonus_reward.cpp: paying a rung and its reward panel;
    // ui_watch_ads_bonus_recompense.cpp: the compensation gift; ui_watch_ads_bonus_build.cpp;
    // the rungs' authored data in frontend/watch_ads_bonus_rungs.*) ----
    static constexpr int kRungsWatchAdsBonus = 5;
    // The day's bows, one id per rung (the copy of "IDBowBonusWatAdsBonusPanel").
    std::vector<int> idBowBonusWatAdsBonusPanel;
    // The day's bows as stored when they are five bows of the catalogue; otherwise (none drawn
    // yet today, or a damaged list: logged) five new ones drawn by the rungs' rules and stored.
    // Sets idBowBonusWatAdsBonusPanel either way; true when a new set was drawn.
    bool LoadBowsOfDayWatchAdsBonusPanel();
    // The bow of the current rung (the day's bows drawn first if need be), or -1 when no rung is
    // left (GameController.countWatchAdsBonus outside 0 .. 4).
    int BowOfCurrentRungWatchAdsBonusPanel();
    // Bows in the catalogue (the store's cells, else the game state's list).
    int BowCountWatchAdsBonusPanel() const;
    qv::Ref<qv::Node> watchAdsBonusPanel;
    // Per rung: its page, tab, tab glow, still-to-receive and received markers, bow place.
    std::array<qv::Ref<qv::Node>, kRungsWatchAdsBonus> contentWatchAdsBonusPanel, btnTabWatchAdsBonusPanel,
        glowBtntWatchAdsBonusPanel, claimTabWatchAdsBonusPanel, unClaimTabWatchAdsBonusPanel,
        bowParentWatchAdsBonusPanel;
    int curBonusWatAdsBonusPanel = 0;  // the rung shown
    int rungsPaidWatchAdsBonus = 0;    // rungs paid in this run (the run report counts them)
    qv::Ref<qv::Node> leftBtnWatchAdsBonusPanel, rightBtnWatchAdsBonusPanel;
    qv::Ref<qv::Text> raycastWatchAdsBonusPanel;  // the watch button (a text that takes touches)
    qv::Ref<qv::Node> maskWatchAdsBonusPanel;     // cover over the watch button
    qv::Ref<qv::Text> txtWatchAdsBonusPanel;      // the lock message
    // The buttons opening the ladder from the main, win and lose panels.
    qv::Ref<qv::Node> watchAdsBonusIcon, watchAdsBonusIconWinPanel, watchAdsBonusIconLosePanel;
    // (isOpenWatchAdsPanel sits with the new-weapon panel's fields.)
    // Builds and shows the ladder on the current rung.
    void OnStartWatchAdsBonusPanel();
    // The day step opens the ladder by itself (its buttons follow the count first).
    void ShowWatchAdsBonusPanel();
    void PressedWatchAdsBonusMainPanel();
    void PressedWatchAdsBonusWinPanel();
    void PressedWatchAdsBonusLosePanel();
    // The three ladder buttons shown exactly while rungs remain (countWatchAdsBonus < 5).
    void SetWatchAdsBonusIcons();
    void PressedTabBtnWatchAdsBonusPanel(int tabIndex);
    void PressedLeftBtnWatchAdsBonusPanel();
    void PressedRightBtnWatchAdsBonusPanel();
    void PressedWatchAdsBonusBtn();
    // Pays the current rung: its bow, items and coins and the rung itself in one profile
    // transaction, then the reward panel. Pays nothing when no rung is left.
    void GetVideoRewardWatchAdsBonusPanel(bool isOpenWatchAds);
    void PressedBackWatchAdsBonusPanel();
    // Esc ("back") on the ladder's panels: the compensation gift is taken as with OK, the reward
    // panel closes as with No thanks, the ladder as with its close button. False when none is up.
    bool BackKeyWatchAdsBonus();

    // The ladder's reward panel.
    qv::Ref<qv::Node> getVideoRewardPanel, bowParentGetVideoRewardPanel;
    qv::Ref<qv::Node> healGetVideoRewardPanel, shieldGetVideoRewardPanel, coin1GetVideoRewardPanel,
        coin2GetVideoRewardPanel;
    qv::Ref<qv::Text> healBonusGetVideoRewardPanel, shieldBonusGetVideoRewardPanel;
    int rungGetVideoRewardPanel = -1;  // the rung the panel shows, -1 while it is closed
    // Shows the reward of the rung being paid (countWatchAdsBonus before it rises).
    void OnStartGetVideoRewardPanel();
    void PressedEquipGetVideoRewardPanel();
    void PressedNoThanksGetVideoRewardPanel();

    // The one-time compensation gift.
    qv::Ref<qv::Node> recompensePanel;
    // The compensation check: the panel when the gift is not dealt with and the level is past 1;
    // at level 1 the gift is marked dealt with at once ("IsReceiveRecompense" 1). The panel's OK
    // stores the marker with the gift.
    void CheckRecompense();
    void OnStartRecompense();
    void PressedOkRecompensePanel();
    void BuildWatchAdsBonus();
    void BindWatchAdsBonusPanel(qv::Node* root);
    // The list panel: one card per target (from the card template), the defeated ones stamped.
    qv::Ref<qv::Node> blackListPanel, contentParentBlackList, rewardBtnBlackList;
    qv::Ref<qv::Node> blackListBtnMainPanel;  // the main panel's button (its bar is progressBlackListMainPanel)
    static constexpr const char* kBlackListCardLayout = "ui/black_list_card.json";
    std::string contentBlackList = kBlackListCardLayout;  // the card template (a layout)
    static constexpr float kCardStepSeconds = 0.25f;
    void PressedBlackListBtnMainPanel();
    void OnStartBlackListPanel(bool isComplete);
    void PressedBackBtnBlackListPanel();
    // Esc: the completion panel leaves only when its Back button is shown (a spin, a prize or a
    // trade still to settle keeps it, and Esc does nothing); else the list closes as with Back.
    // False when neither is open.
    bool BackKeyBlackList();
    // A card for target (bow, outfit) under `parent`, its stamp hidden; null when no template.
    BlackListUI* MakeBlackListCard(qv::Node* parent, int bowId, int outfitIndex);
    // The number of targets of a run startLv..endLv with the given lists (0 for a bad range, at
    // most the shorter list) and how many of them are defeated at `level`.
    static int BlackListTargets(int startLv, int endLv, size_t bows, size_t outfits);
    static int BlackListDefeated(int level, int startLv, int endLv, int targets);

    // The completion panel.
    qv::Ref<qv::Node> completeBlackListPanel, contentCompleteBlackList;
    qv::Ref<CompleteBlackListAnim> animCompleteBlackList;
    std::vector<qv::Ref<qv::Image>> gift;        // five highlight frames, one per prize
    std::vector<qv::Ref<qv::Node>> giftRewardedImg;  // five "taken" marks
    std::vector<int> goldBonus = std::vector<int>(4, 0);  // authored base amounts of prizes 0 to 3
    std::vector<qv::Ref<qv::Text>> goldBonusTxt;
    qv::Ref<qv::Node> bowCompleteBlackList;
    int rdBowCompleteBlackList = 1;
    qv::Ref<qv::Node> spinCompleteBlackList, spinAgain, claimCompleteBlackList, refreshCompleteBlackList,
        freeRefreshCompleteBlackList, watchAdsRefreshCompleteBlackList, backCompleteBlackList;
    qv::Ref<qv::Node> tradeCompleteBlackList, coinFromTrade, bowFromTrade, coinToTrade, bowToTradeParent, bowToTrade;
    qv::Ref<qv::Text> coinFromTradeTxt, coinToTradeTxt;
    int curGift = 0;       // steps made; the lit prize is curGift mod 5
    float curTime = 0.f;
    int rd = 0;            // the step the wheel stops at
    bool isSpinAgain = false;
    int countRefresh = 0;
    // What a completion still owes, re-checked by every handler that pays or spins: a spin not
    // yet started (the free one, or the one a video bought), a spin waiting to turn, a prize
    // waiting to be settled (paid or traded, once), a trade's video on its way.
    bool blackListSpinOwed = false, blackListSpinStarting = false, blackListPrizeOwed = false;
    // What "BlackListPrize" holds now: 0 nothing owed, 1 the free spin's prize, 2 the prize of
    // the spin a video bought.
    int blackListPrizeStage = 0;
    int blackListTakenBefore = -2;  // the prize taken before the owed spin (the wheel skips it)
    int blackListTradeRung = -1;    // the ladder's rung the trade offers, -1 for the coin trade
    int litGiftCompleteBlackList = -1;  // the frame lit by the wheel
    // Run figures for the report: completions and the prizes taken ("120 coins", "bow 7",
    // "ladder rung 2", "240 coins by video").
    int blackListRuns = 0;
    std::vector<std::string> wheelPrizes;

    void OnCompleteBlackListPanel(bool isRandom);
    qv::Routine OnCompleteBlackListPanelRoutine(bool isRandom);
    // A finished run whose prize was not settled when the game stopped: its panel again.
    // Returns whether one was found (start-up, step 10).
    bool ReopenPendingBlackListPrize();
    void PressedClaimBtnCompleteBlackList();
    // Starts the owed spin after waitTime; a start with no spin owed, or while one is starting,
    // turning or waiting for its prize to be settled, does nothing.
    void RandomGiftCompleteBlackList(float waitTime);
    qv::Routine RandomGiftCompleteBlackListRoutine(float waitTime);
    qv::Routine EndRandomGiftCompleteBlackList();
    // The wheel's step of this frame (while isRandomGift).
    void Update() override;
    void UpdateWheelCompleteBlackList(float deltaTime);
    void OnTradeCompleteBlackList();
    void PressedYesTrade();
    void OnRewardedTradeCompleteBlackList();
    void PressedNoTrade();
    // Pays the won prize; then the closing steps.
    void EndCompleteBlackList();
    // Coins stored with the prize's settlement (and, for a video's coins, the video counter),
    // then shown on the reward panel.
    void PayCoinsCompleteBlackList(int coins, const char* what, bool byVideo = false);
    // After a prize is settled: spin again while isSpinAgain, back, the taken mark.
    void CloseSettledPrizeCompleteBlackList();
    void PressedSpinAgainCompleteBlackListPanel();
    void OnRewardedSpinAgainCompleteBlackList();
    void PressedRefreshBtnCompleteBlackListPanel();
    void OnRewardedRefreshCompleteBlackList();
    void RefreshBonus();
    // A rewarded video for one of the panel's offers; its handler re-checks the offer.
    void ShowVideoCompleteBlackList(const char* what, void (UIManager::*onRewarded)());
    void PressedBackBtnCompleteBlackListPanel();
    // The four amounts' texts and the bow prize's picture as they are.
    void SetGoldBonusTxtCompleteBlackList();
    void SetBowPrizeCompleteBlackList();
    // The completion's state into "BlackListPrize" (what is owed, the prize taken, the
    // refreshes, the amounts, the bow) while a prize is owed; cleared once it is settled.
    void StorePendingBlackListPrize(int stage);
    // The prize is settled: the marker cleared and the next run stored (inside the caller's
    // transaction with what paid it).
    void SettleBlackListPrize();
    // The panel as the completion's state stands (opened by the routine or by a start-up that
    // found a prize owed): its buttons, amounts, bow prize, marks and the finished run's cards.
    void ShowCompleteBlackListPanel();
    void BuildCompleteBlackListCards();
    qv::Routine StartCompleteBlackListAnimAfter(float seconds);
    // The ladder's bow offered by the trade, or -1 when the trade is for coins (the ladder is
    // spent, or its stored list cannot be read).
    int LadderTradeBowCompleteBlackList();
    // Coins the trade gives and the won prize's amount.
    int TradeCoinsCompleteBlackList() const;
    int PrizeCoinsCompleteBlackList() const;
    void BuildBlackList();
    void BindBlackListPanel(qv::Node* root);
    void BindCompleteBlackListPanel(qv::Node* root);

    // ---- the outfit store's checks used by other panels (frontend/ui_outfit_store*.cpp) ----
    // Outfit store: the outfits earned since the last check (ends with the rating prompt's rule).
    void UpdateListOutfitUnlockeds();
    // Outfit store: announces an earned outfit on the new-weapon panel.
    void GetOutfitUnlockOutfitPanel(int outfitId);
    // Outfit store: the store is open and an outfit was equipped: its preview and selection follow.
    void RefreshOutfitStoreEquipped(int outfitId);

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
    void BindPausePanel(qv::Node* root);
    // The menus beside the panels above (frontend/ui_main_panel.cpp): the main panel and its
    // background, the settings panel and the two-player panels from content/ui, bound and wired,
    // with the start component that runs StartMainPanel. The arena gives the match's background
    // (bgInGame). Call after Build.
    void BuildMenus(const Arena* arena = nullptr);
    void BindMainPanel(qv::Node* root);
    void BindSettingPanel(qv::Node* root);
    void BindMode2Player(qv::Node* root);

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
    // A clip through the interface's source when effects are on.
    static void PlayOther(qv::AudioClipPtr SoundAndAudioManager::*clip);

private:
    qv::RoutineHandle progressBarRoutine;
};
