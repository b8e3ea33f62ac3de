// The main panel: building the menus, the start-up of the interface, the way back to the menu
// (OnHome), the mode buttons, the backgrounds and the rating prompt's rule.
#include <cmath>
#include <functional>
#include <string>

#include "combat/upgrade_manager.hpp"
#include "core/content_files.hpp"
#include "core/prices.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/language_manager.hpp"
#include "core/prefs_array_store.hpp"
#include "engine/anim/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/platform/settings.hpp"
#include "engine/platform/url_opener.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/shape_art.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_layout.hpp"
#include "frontend/profile_notice.hpp"
#include "match/skeleton_graphic.hpp"
#include "frontend/time_gift_rules.hpp"
#include "frontend/ui_update.hpp"
#include "match/arena.hpp"
#include "match/live_features.hpp"
#include "match/manager.hpp"
#include "match/ui_effect.hpp"
#include "match/ui_bind.hpp"
#include "match/ui_fit_text.hpp"
#include "match/ui_manager.hpp"
#include "services/moregame_item_ui.hpp"

namespace {

using qv::Node;

using UIBind::At;
using UIBind::Get;
using UIBind::OnClick;


// Runs the menu's start-up right after the interface's own start, before the daily features
// start (they read what it sets up).
class MainMenuStart : public qv::Behaviour {
public:
    int ExecutionOrder() const override { return ExecutionOrder::UIManager + 1; }
    void Start() override {
        if (UIManager* ui = node()->GetComponent<UIManager>(); ui && UIManager::instance == ui) ui->StartMainPanel();
    }
};

// Reads an id list of the profile; a value that is not an int array reads as empty (the store
// logs it) and the start goes on.
std::vector<int> ReadIds(const char* key) { return PrefsArrayStore::GetIntArray(key); }

}  // namespace

// ---------------------------------------------------------------- building

void UIManager::BuildMenus(const Arena* arena) {
    Node* root = node();
    if (arena) bgInGame = arena->background;
    Node* menu = qv::UILayout::Load(ContentFiles::Path("ui/main_panel.json"), root);
    Node* settings = qv::UILayout::Load(ContentFiles::Path("ui/settings_panel.json"), root);
    Node* twoPlayer = qv::UILayout::Load(ContentFiles::Path("ui/two_player.json"), root);
    if (!menu) qv::Log::Error("interface: ui/main_panel.json could not be built");
    BindMainPanel(menu);
    BindSettingPanel(settings);
    BindMode2Player(twoPlayer);
    BuildBowStore();
    BuildOutfitStore();
    BuildBlackList();
    for (Node* n : {menu, settings, twoPlayer}) {
        UIEffect::AttachAll(n);
        FitText::AttachTo(n);
        LanguageManager::Localise(n);
    }
    BuildWatchAdsBonus();
    if (!root->GetComponent<MainMenuStart>()) root->AddComponent<MainMenuStart>();
    if (menu && !menu->GetComponent<ProfileNotice>()) menu->AddComponent<ProfileNotice>();
}

void UIManager::BindMainPanel(Node* root) {
    // Creation: the gift's interval as stored (first run: 5 minutes).
    timeGift = qv::PlayerPrefs::GetInt(GamePlayVariable::timeOfGift, TimeGiftRules::kFirstInterval);
    if (!TimeGiftRules::IsKnownInterval(timeGift))
        qv::Log::Warning("gift: stored interval \"TimeOfGift\" = " + std::to_string(timeGift) +
                         " minutes is not one the game uses; it runs as stored and the next one is " +
                         std::to_string(TimeGiftRules::kLongestInterval));
    curGoldBonus.assign(4, 0);
    if (!root) return;

    bgMainPanel = At(root, "bgMainPanel");
    bgImgMainPanel = Get<qv::Image>(root, "bgMainPanel/Picture");
    cloudImg1.clear();
    cloudImg2.clear();
    if (Node* clouds = At(root, "bgMainPanel/Clouds"))
        for (const auto& c : clouds->children()) {
            auto* img = c->GetComponent<qv::Image>();
            if (!img) continue;
            if (c->name.rfind("cloudImg1", 0) == 0) cloudImg1.emplace_back(img);
            if (c->name.rfind("cloudImg2", 0) == 0) cloudImg2.emplace_back(img);
        }
    mainPanel = At(root, "mainPanel");
    levelTxtMainPanel = Get<qv::Text>(root, "mainPanel/Record/levelTxtMainPanel");
    bestScoreTxtMainPanel = Get<qv::Text>(root, "mainPanel/Record/bestScoreTxtMainPanel");

    qv::Ref<UIManager> self(this);
    auto bind = [&](const char* path, void (UIManager::*op)()) {
        OnClick(root, path, [self, op] {
            if (UIManager* u = self.get()) (u->*op)();
        });
    };
    bind("mainPanel/Modes/modeCampain", &UIManager::PressedModeCampainBtnMainPanel);
    bind("mainPanel/Modes/mode2Player", &UIManager::PressedMode2PlayerBtnMainPanel);
    bind("mainPanel/SettingBtn", &UIManager::PressedSettingBtnMainPanel);
    bind("mainPanel/iconVormel", &UIManager::PressedIconVormelMainPanel);
    bind("mainPanel/Gift/giftMainPanel", &UIManager::PressedGiftBtnMainPanel);
    // A promoted game beside the maker's icon, changing every few seconds.
    if (Node* promo = At(root, "mainPanel/moregameItem")) {
        auto* view = promo->AddComponent<MoregameItemUi>();
        view->isAutoRandom = true;
        view->timeRepeat = qv::Settings::GetFloat("crossPromotion.timeRepeat", 5.f);
    }

    // The timed gift: the button's picture, the box and its countdown.
    giftMainPanel = Get<qv::Image>(root, "mainPanel/Gift/giftMainPanel");
    raysGiftMainPanel = At(root, "mainPanel/Gift/Rays");
    timeGiftTxt = Get<qv::Text>(root, "mainPanel/Gift/Timer/timeGiftTxt");
    if (Node* box = At(root, "mainPanel/Gift/giftMainPanel/giftAnim")) {
        auto* anim = box->AddComponent<qv::SkeletonAnimation>();
        anim->drawnByOwner = true;
        anim->Load("giftbox");
        giftAnim = anim;
        auto* g = box->AddComponent<SkeletonGraphic>();
        g->skeleton = anim;
        g->scale = 1.05f;
        g->offset = {0.f, 18.f};
    }
    if (Node* rays = At(root, "mainPanel/Gift/Rays")) rays->AddComponent<UIUpdate>()->speed = 40.f;
    isRunGiftAnim = false;
    stateGift = 0;
}

// ---------------------------------------------------------------- start-up

void UIManager::StartMainPanel() {
    GameController* gc = GameController::instance;
    // 2. The run's background.
    ChangeBGInGame();
    // 3. Bows received: one entry per copy; every copy beyond the first is a spare piece.
    bowUnlockeds = ReadIds(GamePlayVariable::bowUnlocked);
    if (UpgradeManager* um = UpgradeManager::instance) {
        // An upgrade spends copies from this list (and stores it).
        um->bowUnlockeds = &bowUnlockeds;
        for (int id : bowUnlockeds) {
            if (id < 0 || id >= static_cast<int>(um->bowPiece.size())) {
                qv::Log::Warning("\"BowUnlocked\" names bow " + std::to_string(id) + ", which the catalogue has not; skipped");
                continue;
            }
            um->bowPiece[static_cast<size_t>(id)] += 1;
        }
    }
    // 4. Outfits owned.
    outfitUnlockeds = ReadIds(GamePlayVariable::outfitUnlocked);
    // 5. and 6. The black list's bows and outfits; a new run when there is none or it is passed.
    LoadBlackLists();
    // 7. The video ladder's buttons, while rungs remain today.
    SetWatchAdsBonusIcons();
    // 8. Texts.
    if (LanguageManager* lm = LanguageManager::instance) lm->SetLanguageTxt();
    SetGoldTxtMainPanel(gc ? gc->gold : 0);
    SetBestScoreTxtMainPanel();
    SetLevelTxtMainPanel();
    SetScoreTxtModeCampain(gc ? gc->score : 0);
    SetControlSettingPanel();
    SetSoundSettingPanel();
    SetMusicSettingPanel();
    SetLanguageSettingPanel();
    SetFbTxtSettingPanel();
    SetInsTxtSettingPanel();
    // The two-player score texts are authored for a player 1 on the left.
    if (gc && gc->control == 1) ConvertScoreTxtMode2PlayerFollowControl();
    // 9. The bow store's cells; the outfits' store pictures (the outfit store and the black list).
    BuildBowCells();
    BuildOutfitCells();
    OnStartBowStorePanel();
    // 10. The black list's gift: none rolled; a finished run whose prize was not paid when the
    // game stopped opens its panel again.
    giftRewarded = -2;
    ReopenPendingBlackListPrize();
    // 11. The outfit check, which ends with the rating prompt's rule.
    UpdateListOutfitUnlockeds();
    // The menu is what the game opens on; the match's picture waits for a match.
    SetShown(mainPanel, true);
    SetShown(bgMainPanel, true);
    SetShown(bgInGame, false);
    // The gift as stored, before the first step counts.
    bool corrected = false;
    ShowTimeGift(TimeGiftRules::UsableElapsed(qv::PlayerPrefs::GetFloat(GamePlayVariable::timeGift, 0.f), corrected));
    // 12.
    OnHome();
}

// ---------------------------------------------------------------- back to the menu

void UIManager::OnHome() {
    GameController* gc = GameController::instance;
    if (gc) {
        if (qv::Image* bar = progressBlackListMainPanel.get()) {
            const float span = static_cast<float>(gc->endLv - gc->startLv + 1);
            bar->fillAmount = span != 0.f ? qv::Mathf::Clamp01(static_cast<float>(gc->level - gc->startLv) / span) : 0.f;
        }
        if (qv::Image* bar = progressBowStoreMainPanel.get()) {
            const int owned = (30 - static_cast<int>(bowlockeds.size())) + 4 +
                              (qv::PlayerPrefs::GetInt(GamePlayVariable::isRewarded, 0) == 1 ? 1 : 0);
            bar->fillAmount = qv::Mathf::Clamp01(static_cast<float>(owned) / 35.f);
        }
        if (qv::Image* bar = progressOutfitMainPanel.get())
            bar->fillAmount = qv::Mathf::Clamp01(static_cast<float>(outfitUnlockeds.size() + 2) / 20.f);
    }
    // 4. The mission badge.
    LiveFeatures::Get().UpdateMissionIconOnHome();
    SetShown(noticeOutfitStore, SetNoticeOutfitStorePanel());
    SetShown(noticeBowStore, SetNoticeBowStorePanel());
}

bool UIManager::SetNoticeOutfitStorePanel() {
    const GameController* gc = GameController::instance;
    const UpgradeManager* um = UpgradeManager::instance;
    if (!gc) return false;
    for (int id : outfitUnlockeds) {
        if (id < 1 || id > static_cast<int>(gc->outfitOfPlayers.size())) continue;
        const int level = um ? um->OutfitLevelOf(id - 1) : 0;
        // 2^level x the first level's price, in floating point so a high level cannot overflow.
        const double price = std::ldexp(static_cast<double>(gc->outfitOfPlayers[static_cast<size_t>(id - 1)].costUpgrade), level);
        if (price < static_cast<double>(gc->gold)) return true;
    }
    return false;
}

bool UIManager::SetNoticeBowStorePanel() {
    const UpgradeManager* um = UpgradeManager::instance;
    if (!um) return false;
    for (size_t i = 0; i < bowUI.size() && i < um->bowPiece.size(); ++i)
        if (um->bowPiece[i] - 1 >= um->BowLevelOf(static_cast<int>(i)) * 3 + 3) return true;
    return false;
}

// ---------------------------------------------------------------- mode buttons

void UIManager::PressedModeCampainBtnMainPanel() {
    GameController* gc = GameController::instance;
    Manager* m = Manager::instance;
    if (!m) {
        qv::Log::Error("main menu: no match manager; the campaign cannot start");
        return;
    }
    SetShown(mainPanel, false);
    SetShown(bgMainPanel, false);
    SetShown(item, true);
    SetShown(bgInGame, true);
    SetShown(modeCampainPanel, true);
    m->OnStartGameModeCampain();
    OnStartModeCampain();
    if (gc) gc->stateGame = StateGame::RunningGame;
    if (gc && gc->sound == 1) RestartMusic();
}

void UIManager::PressedMode2PlayerBtnMainPanel() {
    GameController* gc = GameController::instance;
    Manager* m = Manager::instance;
    if (!m) {
        qv::Log::Error("main menu: no match manager; the two-player match cannot start");
        return;
    }
    SetShown(mainPanel, false);
    SetShown(bgMainPanel, false);
    SetShown(item, true);
    SetShown(bgInGame, true);
    SetShown(mode2PlayerPanel, true);
    m->OnStartGameMode2Player();
    OnStartMode2Player();
    if (gc) gc->stateGame = StateGame::RunningGame;
    if (gc && gc->sound == 1) RestartMusic();
}

void UIManager::PressedSettingBtnMainPanel() {
    SetShown(mainPanel, false);
    SetShown(settingPanel, true);
}

void UIManager::PressedIconVormelMainPanel() {
    const std::string url = qv::Settings::MoreGamesUrl();
    if (url.empty()) {
        qv::Log::Warning("main menu: no address for the maker's other games (pages.moreGames)");
        return;
    }
    qv::UrlOpener::Open(url);
}

// ---------------------------------------------------------------- backgrounds

void UIManager::ChangeBGInGame() {
    GameController* gc = GameController::instance;
    if (!gc || gc->bg.empty()) return;
    const int r = gc->rdBG;
    if (r < 0 || r >= static_cast<int>(gc->bg.size())) {
        qv::Log::Warning("background " + std::to_string(r) + " does not exist; the pictures stay as they are");
        return;
    }
    const size_t i = static_cast<size_t>(r);
    // The match's picture and its clouds are the arena's.
    if (Node* bg = bgInGame.get())
        if (Node* arena = bg->parent())
            if (auto* sw = arena->GetComponent<ArenaBackground>()) sw->Show(r);
    auto setArt = [](qv::Image* img, const std::string& name) {
        if (!img || name.empty()) return;
        img->art = *qv::ShapeArtLibrary::Get(name);
        img->shape = qv::ImageShape::Art;
    };
    setArt(bgImgMainPanel.get(), gc->bg[i]);
    for (size_t k = 0; k < cloudImg1.size(); ++k) {
        if (i < gc->cloud1.size()) setArt(cloudImg1[k].get(), gc->cloud1[i]);
        if (k < cloudImg2.size() && i < gc->cloud2.size()) setArt(cloudImg2[k].get(), gc->cloud2[i]);
    }
}

// ---------------------------------------------------------------- rating prompt

void UIManager::OpenRatePanelIfDue() {
    GameController* gc = GameController::instance;
    if (!gc || !newOutfits.empty()) return;
    if (gc->countPlay != Prices::Get().ratePromptMatch || gc->isShowRatePanel) return;
    if (qv::PlayerPrefs::GetInt(GamePlayVariable::isRate, 0) != 0) return;
    OpenRatePanel();
    gc->isShowRatePanel = true;
}
