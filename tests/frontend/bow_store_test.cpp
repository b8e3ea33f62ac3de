// The bow store: its cells on a fresh and a stocked profile, selecting, the bars, upgrades, the
// random spin with its charge, the strip's drag and snap, the video offer.
#include "frontend/main_menu_scene.hpp"

#include <cstdlib>

#include "core/prefs_array_store.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/random.hpp"
#include "engine/prefs/prefs.hpp"
#include "frontend/bow_ui.hpp"
#include "frontend/info_char_store_ui.hpp"
#include "frontend/super_scroll_ui.hpp"

namespace {

using G = GamePlayVariable;

// A profile that owns the given copies ("BowUnlocked"), levels and coins; the store opened.
struct Store {
    MenuScene m;
    explicit Store(std::vector<int> copies = {0}, int gold = 0, std::vector<int> levels = {}, uint64_t seed = 5)
        : m(Setup(std::move(copies), gold, std::move(levels), seed)) {
        m.Tap(MenuScene::Main("BowStoreBtn"));
    }
    static MenuScene::Setup Setup(std::vector<int> copies, int gold, std::vector<int> levels, uint64_t seed) {
        MenuScene::Setup s;
        s.gold = gold;
        s.seed = seed;
        s.profile = [copies, levels] {
            qv::Settings::Override("ads.loadDelaySeconds", "0.2");
            PrefsArrayStore::SetIntArray(G::bowUnlocked, copies);
            if (!levels.empty()) PrefsArrayStore::SetIntArray(G::bowLevel, levels);
        };
        return s;
    }
    UIManager& ui() { return *m.ui; }
    SuperScrollUI& strip() { return *m.ui->scrollBowStorePanel; }
    BowUI& cell(int id) { return *m.ui->BowCellOf(id); }
    std::string text(const qv::Ref<qv::Text>& t) { return t ? t->text : "<none>"; }
    // A tap on a cell through the strip: the page it is on first.
    void TapCell(int id) {
        const int page = std::min(id / 6, 5);
        strip().curContent = page;
        strip().SetContentX(-static_cast<float>(page * strip().sizeX));
        m.Step();
        const qv::Vec2 c = cell(id).node()->GetComponent<qv::UIRect>()->screenCenter();
        qv::Input::InjectTouchDown(951, c);
        m.Step();
        qv::Input::InjectTouchUp(951, c);
        m.Step();
    }
    static std::vector<int> Stored(const char* key) { return PrefsArrayStore::GetIntArray(key); }
};

TEST(BowStore, AFreshProfileOwnsBowZeroAndTheBonusBowsAndNothingElse) {
    Store s;
    EXPECT_TRUE(MenuScene::Shown(s.ui().bowStorePanel.get()));
    EXPECT_FALSE(MenuScene::Shown(s.ui().mainPanel.get()));
    ASSERT_EQ(s.ui().bowUI.size(), 35u);
    EXPECT_TRUE(s.cell(0).canUse);
    EXPECT_EQ(s.text(s.cell(0).pieceBowTxt), "0/3");
    EXPECT_EQ(s.text(s.cell(0).levelBowTxt), "+0");
    for (int id = 1; id < 30; ++id) EXPECT_FALSE(s.cell(id).canUse) << id;
    EXPECT_EQ(s.ui().bowlockeds.size(), 29u);
    for (int id = 30; id < 34; ++id) {
        EXPECT_TRUE(s.cell(id).canUse) << id;
        EXPECT_FALSE(MenuScene::Shown(s.cell(id).mask.get())) << id;
        // Owned without a copy: no spare piece, not minus one.
        EXPECT_EQ(s.text(s.cell(id).pieceBowTxt), "0/3") << id;
    }
    EXPECT_FALSE(s.cell(34).canUse);
    EXPECT_TRUE(MenuScene::Shown(s.cell(34).mask.get()));
    // The equipped bow is shown with its name; its upgrade is not possible.
    EXPECT_EQ(s.text(s.ui().bowSelectedTxtBowStorePanel), "Twig Bow");
    EXPECT_EQ(s.text(s.ui().pieceBowBowStore), "0/3");
    EXPECT_FALSE(s.ui().upgradeBtnBowStore->interactable);
    // Back to the menu: the collection bar counts bow 0 and the four bonus bows.
    s.m.Tap("BowStoreCanvas/bowStorePanel/Back");
    EXPECT_TRUE(MenuScene::Shown(s.ui().mainPanel.get()));
    EXPECT_FLOAT_EQ(s.ui().progressBowStoreMainPanel->fillAmount, 5.f / 35.f);
}

TEST(BowStore, TheMissionBowIsUsableWhileTheWeeklyRewardIsHeld) {
    MenuScene::Setup st = Store::Setup({0}, 0, {}, 5);
    auto base = st.profile;
    st.profile = [base] {
        base();
        qv::PlayerPrefs::SetInt(G::isRewarded, 1);
    };
    MenuScene m(st);
    m.Tap(MenuScene::Main("BowStoreBtn"));
    BowUI* mission = m.ui->BowCellOf(34);
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(mission->isDailyMission);
    EXPECT_TRUE(mission->canUse);
    EXPECT_FALSE(MenuScene::Shown(mission->mask.get()));
}

TEST(BowStore, ThreeSparePiecesUpgradeBowThreeToLevelOneAndAreSpent) {
    Store s({0, 3, 3, 3, 3});
    EXPECT_EQ(s.text(s.cell(3).pieceBowTxt), "3/3");
    s.TapCell(3);
    EXPECT_EQ(s.m.gc->currentBow, 3);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::curBow, -1), 3);
    EXPECT_EQ(s.ui().bowSelected, 3);
    // An owned ordinary bow gets the bubble over its cell.
    EXPECT_TRUE(MenuScene::Shown(s.ui().infoObjBowStorePanel->node()));
    EXPECT_TRUE(s.ui().upgradeBtnBowStore->interactable);
    const float before = UIManager::BowDamageWithLevel(3);
    // Two presses in one frame upgrade once.
    s.ui().PressedUpgraBowBowStore();
    s.ui().PressedUpgraBowBowStore();
    EXPECT_EQ(UpgradeManager::instance->bowLevel[3], 1);
    EXPECT_EQ(UpgradeManager::instance->bowPiece[3], 1);
    EXPECT_EQ(Store::Stored(G::bowUnlocked), (std::vector<int>{0, 3}));
    EXPECT_EQ(Store::Stored(G::bowLevel)[3], 1);
    EXPECT_EQ(s.ui().bowUnlockeds, (std::vector<int>{0, 3}));
    EXPECT_EQ(s.text(s.cell(3).pieceBowTxt), "0/6");
    EXPECT_EQ(s.text(s.cell(3).levelBowTxt), "+1");
    EXPECT_EQ(s.text(s.ui().pieceBowBowStore), "0/6");
    EXPECT_FALSE(s.ui().upgradeBtnBowStore->interactable);
    EXPECT_TRUE(MenuScene::Shown(s.ui().upgradeBowPanel.get()));
    EXPECT_EQ(s.text(s.ui().nameUpgradePanel), "Longbow +1");
    EXPECT_NEAR(UIManager::BowDamageWithLevel(3), before * 1.3f, 1e-4f);
    EXPECT_EQ(s.ui().bowUpgrades, 1);
}

TEST(BowStore, LevelFiveGoesToSixAndThenShowsComingSoonWhateverPiecesArrive) {
    std::vector<int> copies{0};
    for (int k = 0; k < 19; ++k) copies.push_back(7);
    std::vector<int> levels(35, 0);
    levels[7] = 5;
    Store s(copies, 0, levels);
    s.TapCell(7);
    EXPECT_EQ(s.text(s.ui().pieceBowBowStore), "18/18");
    s.ui().PressedUpgraBowBowStore();
    EXPECT_EQ(UpgradeManager::instance->bowLevel[7], 6);
    EXPECT_EQ(s.text(s.ui().pieceBowBowStore), "COMING SOON");
    EXPECT_EQ(s.text(s.ui().infoPieceBowBowStore), "COMING SOON");
    // More copies do not light the buttons again.
    for (int k = 0; k < 30; ++k) s.ui().StoreBowCopy(s.cell(7));
    s.ui().SetValueUpgradeBowSelectedBowStorePanel(7);
    EXPECT_EQ(s.text(s.ui().pieceBowBowStore), "COMING SOON");
    EXPECT_FALSE(s.ui().upgradeBtnBowStore->interactable);
    EXPECT_FALSE(s.ui().infoUpgradeBtnBowStore->interactable);
    s.ui().PressedUpgraBowBowStore();
    EXPECT_EQ(UpgradeManager::instance->bowLevel[7], 6);
}

TEST(BowStore, TheTenSegmentsAlwaysSumToTheTarget) {
    struct Case {
        int target;
        std::vector<int> segments;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {6, {1, 1, 1, 1, 1, 1, 0, 0, 0, 0}},
        {25, {3, 3, 3, 3, 3, 3, 3, 3, 1, 0}},
        {99, {10, 10, 10, 10, 10, 10, 10, 10, 10, 9}},
        {-4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(UIManager::CaculateProgressDamageAndHPOutfitStore(c.target), c.segments) << c.target;
}

TEST(BowStore, ADragSnapsBackAtTenPercentAndAdvancesAtTwentyButNeverPastTheLastPage) {
    const int w = 620, pages = 6;
    struct Case {
        const char* what;
        float x, d;
        bool move;
        int page;
    };
    const Case cases[] = {
        {"10% toward later pages", -0.1f * w, -60.f, true, 0},
        {"20% toward later pages", -0.2f * w, -120.f, true, 1},
        {"10% toward earlier pages", -2.f * w + 0.1f * w, 60.f, true, 2},
        {"20% toward earlier pages", -2.f * w + 0.2f * w, 120.f, true, 1},
        {"on past the last page", -5.f * w - 0.3f * w, -180.f, false, 5},
        {"a long drag far past the last page", -9.f * w, -2000.f, false, 5},
        {"a long drag back from far past the end", -9.f * w, 300.f, true, 5},
        {"pulled before the first page", 0.2f * w, 120.f, false, 0},
    };
    for (const Case& c : cases) {
        const SuperScrollUI::Snap s = SuperScrollUI::SnapFor(c.x, c.d, w, pages);
        EXPECT_EQ(s.move, c.move) << c.what;
        EXPECT_EQ(s.page, c.page) << c.what;
        EXPECT_LE(s.page, pages - 1) << c.what;
    }
}

TEST(BowStore, TheStripFollowsTheFingerSnapsToThePageAndATapIsNotADrag) {
    Store s;
    SuperScrollUI& strip = s.strip();
    const qv::Vec2 c = strip.node()->GetComponent<qv::UIRect>()->screenCenter();
    // A finger dragging a third of a page to the left: the content goes with it.
    qv::Input::InjectTouchDown(952, c);
    s.m.Step();
    for (int k = 1; k <= 10; ++k) {
        qv::Input::InjectTouchMove(952, {c.x - 21.f * k, c.y});
        s.m.Step();
    }
    EXPECT_NEAR(strip.ContentX(), -210.f, 1.f);
    qv::Input::InjectTouchUp(952, {c.x - 210.f, c.y});
    s.m.Step();
    EXPECT_EQ(strip.curContent, 1);
    s.m.StepSeconds(1.5f);
    EXPECT_NEAR(strip.ContentX(), -620.f, 0.5f);
    EXPECT_EQ(strip.scrollHorizontal[1]->color, strip.isContent);
    EXPECT_EQ(strip.scrollHorizontal[0]->color, strip.notContent);
    // The page's price is on the button.
    EXPECT_EQ(strip.valueUnlock->text, std::to_string(s.m.gc->bowPagePrices[1]));
    // A tap that trembles a few pixels selects the cell and leaves the strip where it is.
    const qv::Vec2 cell = s.cell(6).node()->GetComponent<qv::UIRect>()->screenCenter();
    qv::Input::InjectTouchDown(953, cell);
    s.m.Step();
    qv::Input::InjectTouchMove(953, {cell.x + 6.f, cell.y + 3.f});
    s.m.Step();
    qv::Input::InjectTouchUp(953, {cell.x + 6.f, cell.y + 3.f});
    s.m.Step();
    EXPECT_EQ(s.ui().bowSelected, 6);
    EXPECT_NEAR(strip.ContentX(), -620.f, 0.5f);
    // Not owned: nothing is equipped.
    EXPECT_EQ(s.m.gc->currentBow, 0);
}

}  // namespace

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "engine/prefs/sqlite_store.hpp"

namespace {

const char* kUnlock = "BowStoreCanvas/bowStorePanel/unlock";

TEST(BowStoreSpin, APageOfSixSpinsThirteenToEighteenStepsForTheBowStoredAtThePress) {
    Store s({0}, 250);
    const int price = s.m.gc->bowPagePrices[0];
    ASSERT_GT(price, 0);
    EXPECT_TRUE(s.ui().scrollBowStorePanel->unlock->interactable);
    qv::AudioSystem::ClearPlayed();
    s.m.Tap(kUnlock);
    SuperScrollUI& strip = s.strip();
    ASSERT_TRUE(strip.isSpinning());
    EXPECT_GE(strip.rdAccessory, 12);
    EXPECT_LE(strip.rdAccessory, 17);
    // Charged and given at the press, in the profile too.
    EXPECT_EQ(s.m.gc->gold, 250 - price);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::gold, 0), 250 - price);
    const int won = strip.rdAccessory % 6;
    EXPECT_EQ(Store::Stored(G::bowUnlocked), (std::vector<int>{0, won}));
    EXPECT_FALSE(MenuScene::Shown(strip.unlock->node()));
    // A second press while it runs pays nothing.
    strip.PressedUnlockBowBtn();
    EXPECT_EQ(s.m.gc->gold, 250 - price);
    EXPECT_EQ(strip.spins, 1);
    // The cells look alike until the frame stops.
    EXPECT_EQ(s.cell(won).shopSlotImg->color, s.cell(won).lockColor);
    s.m.StepSeconds(0.6f);
    EXPECT_TRUE(MenuScene::Shown(strip.randomSpin->node()));
    ASSERT_TRUE(s.m.StepUntil([&] { return !strip.isSpinning(); }, 6.f));
    EXPECT_EQ(qv::AudioSystem::CountPlayed("spin"), strip.rdAccessory + 1);
    EXPECT_FALSE(MenuScene::Shown(strip.randomSpin->node()));
    EXPECT_TRUE(MenuScene::Shown(s.ui().getNewWeaponPanel.get()));
    EXPECT_EQ(s.ui().nameNewWeapon->text, s.cell(won).nameBow);
    EXPECT_EQ(s.ui().idCurrentBowUnlock, won);
    EXPECT_TRUE(s.cell(won).canUse);
    EXPECT_EQ(Store::Stored(G::bowUnlocked), (std::vector<int>{0, won}));
    // Equip takes the new bow into the store's selection.
    s.ui().PressedEquipGetNewWeaponPanel();
    EXPECT_EQ(s.m.gc->currentBow, won);
    EXPECT_EQ(s.ui().bowSelected, won);
}

TEST(BowStoreSpin, EveryCandidateOfAPageIsDrawnAboutEquallyOften) {
    qv::Random::InitState(11);
    std::map<int, int> counts;
    const int spins = 6000;
    for (int k = 0; k < spins; ++k) {
        const int rd = SuperScrollUI::DrawSteps(6);
        ASSERT_GE(rd, 12);
        ASSERT_LE(rd, 17);
        ++counts[rd % 6];
    }
    ASSERT_EQ(counts.size(), 6u);
    for (auto [cell, n] : counts) EXPECT_NEAR(n, spins / 6, spins / 6 * 0.12) << cell;
    EXPECT_EQ(SuperScrollUI::DrawSteps(1), 0);
}

TEST(BowStoreSpin, APageWithNothingToSpinForChargesNothing) {
    Store s({0}, 500);
    SuperScrollUI& strip = s.strip();
    // In outfit mode the candidates are the page's outfits not owned: none here.
    strip.isOutfit = true;
    s.m.ui->outfitLockeds.clear();
    strip.PressedUnlockBowBtn();
    EXPECT_FALSE(strip.isSpinning());
    EXPECT_EQ(s.m.gc->gold, 500);
    EXPECT_EQ(Store::Stored(G::bowUnlocked), (std::vector<int>{0}));
}

TEST(BowStoreSpin, BackDuringASpinShowsTheStoredBowAtOnce) {
    Store s({0}, 150);
    s.m.Tap(kUnlock);
    ASSERT_TRUE(s.strip().isSpinning());
    const int won = s.strip().rdAccessory % 6;
    s.m.StepSeconds(0.8f);
    s.m.Tap("BowStoreCanvas/bowStorePanel/Back");
    EXPECT_FALSE(s.strip().isSpinning());
    EXPECT_TRUE(MenuScene::Shown(s.ui().mainPanel.get()));
    EXPECT_TRUE(MenuScene::Shown(s.ui().getNewWeaponPanel.get()));
    EXPECT_EQ(s.ui().idCurrentBowUnlock, won);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::gold, 0), 150 - s.m.gc->bowPagePrices[0]);
    EXPECT_EQ(Store::Stored(G::bowUnlocked), (std::vector<int>{0, won}));
}

TEST(BowStoreSpin, TheUnlockButtonFollowsTheCoinsWhileTheStoreIsOpen) {
    Store s({0}, 40);
    qv::Button* unlock = s.strip().unlock.get();
    EXPECT_FALSE(unlock->interactable);
    s.strip().PressedUnlockBowBtn();
    EXPECT_FALSE(s.strip().isSpinning());
    UIManager::ChangeGold(60);
    EXPECT_TRUE(unlock->interactable);
    UIManager::ChangeGold(-1);
    EXPECT_FALSE(unlock->interactable);
}

// A child plays the spin on a profile file and is killed at a moment of it; the file then holds
// the charge and the bow together, or neither.
TEST(BowStoreSpin, AKillDuringASpinLeavesTheChargeAndTheBowBothStoredOrNeither) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("quiver_spin_kill_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    int bothStored = 0;
    for (int frames : {0, 1, 20, 45, 90, 160}) {
        const std::string file = (dir / ("profile_" + std::to_string(frames) + ".db")).string();
        std::filesystem::remove(file);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            MenuScene::Setup st = Store::Setup({0}, 300, {}, 5);
            st.store = qv::OpenSqliteStore(file);
            MenuScene m(st);
            m.Tap(MenuScene::Main("BowStoreBtn"));
            m.ui->scrollBowStorePanel->PressedUnlockBowBtn();
            m.Step(frames);
            // What the game has stored by this moment reaches the file (the writer thread may
            // otherwise still hold the last few milliseconds), then the kill.
            qv::PlayerPrefs::Save();
            ::raise(SIGKILL);
            ::_exit(3);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << frames;
        auto store = qv::SqliteStore::Open(file);
        ASSERT_TRUE(store) << file;
        auto gold = store->Read(G::gold);
        auto copies = store->Read(G::bowUnlocked);
        ASSERT_TRUE(gold && copies) << frames;
        qv::PlayerPrefs::SetStore(store);
        const std::vector<int> owned = PrefsArrayStore::GetIntArray(G::bowUnlocked);
        const bool charged = gold->i == 200;
        const bool given = owned.size() == 2;
        EXPECT_EQ(charged, given) << "killed " << frames << " frames after the press: gold " << gold->i << ", copies "
                                  << owned.size();
        EXPECT_TRUE(gold->i == 200 || gold->i == 300) << frames;
        bothStored += charged && given;
        qv::PlayerPrefs::SetStore(qv::PlayerPrefs::MakeMemoryStore());
    }
    // The press came before every kill: the spin's result was stored each time.
    EXPECT_EQ(bothStored, 6);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(BowStoreOffers, TheVideoPaysSeventyCoinsOnceStoredWithItsCounterBeforeThePanelShowsThem) {
    Store s({0}, 10);
    s.m.StepSeconds(0.5f);  // the first video loads
    s.m.Tap("BowStoreCanvas/bowStorePanel/watchAdsBowStorePanel");
    ASSERT_TRUE(s.m.StepUntil([&] { return MenuScene::Shown(s.ui().EffectGoldGiftPanel.get()); }, 2.f));
    // Stored at once, with the mission counter; the counter on screen counts up when the panel ends.
    EXPECT_EQ(s.m.gc->gold, 80);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::gold, 0), 80);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::countWatchAds, 0), 1);
    EXPECT_FALSE(MenuScene::Shown(s.ui().watchAdsBowStorePanel.get()));
    EXPECT_TRUE(MenuScene::Shown(s.ui().EffectGoldGiftPanel.get()));
    EXPECT_EQ(s.ui().goldTxtMainPanel->text, "10");
    // A second report of the same video pays nothing.
    s.ui().OnRewardedWatchVideoBowStorePanel();
    EXPECT_EQ(s.m.gc->gold, 80);
    ASSERT_TRUE(s.m.StepUntil([&] { return !MenuScene::Shown(s.ui().EffectGoldGiftPanel.get()); }, 5.f));
    s.m.StepSeconds(0.5f);
    EXPECT_EQ(s.m.gc->gold, 80);
    EXPECT_EQ(s.ui().goldTxtMainPanel->text, "80");
    // The offer comes back with the next opening of the store.
    s.m.Tap("BowStoreCanvas/bowStorePanel/Back");
    s.m.Tap(MenuScene::Main("BowStoreBtn"));
    EXPECT_TRUE(MenuScene::Shown(s.ui().watchAdsBowStorePanel.get()));
}

TEST(BowStoreOffers, TheHealthShownIsTheHealthTheFighterGetsInAMatch) {
    MenuScene::Setup st = Store::Setup({0, 4}, 0, {}, 5);
    auto base = st.profile;
    st.profile = [base] {
        base();
        qv::PlayerPrefs::SetInt(G::curOutfit, 2);
        PrefsArrayStore::SetIntArray(G::outfitUnlocked, {3});  // a worn outfit must be owned
        std::vector<int> levels(20, 0);
        levels[2] = 3;
        PrefsArrayStore::SetIntArray(G::outfitLevel, levels);
    };
    MenuScene m(st);
    const OutfitRecord& o = m.gc->outfitOfPlayers[2];
    const float health = 6.f + static_cast<float>(o.hpAdded) + o.hpUpgraded * 3.f;
    m.Tap(MenuScene::Main("BowStoreBtn"));
    EXPECT_NEAR(m.ui->progressHpBowStore->fillAmount, health / 60.f, 1e-5f);
    // The same figure after a tap on a bow, once its bar has filled.
    m.ui->PressedBowBtnBowStorePanel(*m.ui->BowCellOf(4));
    m.StepSeconds(0.3f);
    EXPECT_NEAR(m.ui->progressHpBowStore->fillAmount, health / 60.f, 1e-5f);
    // And the segments add up to it.
    const std::vector<int> seg = UIManager::CaculateProgressDamageAndHPOutfitStore(static_cast<int>(std::nearbyint(health)));
    int sum = 0;
    for (int v : seg) sum += v;
    EXPECT_EQ(sum, static_cast<int>(std::nearbyint(health)));
    EXPECT_NEAR(UIManager::PlayerHealthWithOutfit(), health, 1e-5f);
}

}  // namespace
