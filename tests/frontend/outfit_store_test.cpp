// The outfit store: its cells and missions from the stored counters, the check on the way back
// to the menu and its announcements, wearing, the mission details in three languages, the
// upgrade and its price, the spin page, the video offer, and the faults it mends.
#include "frontend/main_menu_scene.hpp"

#include "combat/stick_man.hpp"
#include "engine/render/font_library.hpp"
#include "core/prefs_array_store.hpp"
#include "frontend/accessory_ui.hpp"
#include "frontend/info_char_store_ui.hpp"
#include "frontend/super_scroll_ui.hpp"
#include "live/daily_bonus_manager.hpp"
#include "match/character_preview_anim.hpp"
#include "match/manager.hpp"
#include "support/grouping_store.hpp"

namespace {

using G = GamePlayVariable;
// Both paths end in a slash so that a button's name can be appended. One side must be wrapped in
// std::string first, since two C strings cannot be joined with +.
constexpr const char* kPanel = "OutfitStoreCanvas/outfitPanel/";
constexpr const char* kNewWeapon = "NewWeaponCanvas/getNewWeaponPanel/Card/";

// Wraps a built menu scene with the steps the store tests share. The scene is built in the member
// initialiser, so everything the profile needs must be passed to the constructor; whatever a test
// writes to the prefs later counts as progress made after the start-up.
struct Outfits {
    MenuScene m;
    explicit Outfits(std::function<void()> profile = {}, int gold = 0, int language = 0) : m(Setup(std::move(profile), gold, language)) {}
    // Static, because it runs before the scene member exists. It also serves a test that adds its
    // own store to the result before building the scene.
    static MenuScene::Setup Setup(std::function<void()> profile, int gold, int language) {
        MenuScene::Setup s;
        s.gold = gold;
        s.language = language;
        s.profile = std::move(profile);
        return s;
    }
    UIManager& ui() { return *m.ui; }
    // Takes the outfit's id, which starts at 1, and dereferences the result at once, so the id
    // must belong to an existing cell.
    AccessoryUI& cell(int id) { return *m.ui->OutfitCellOf(id); }
    void Open() { m.Tap(MenuScene::Main("OutfitStoreBtn")); }
    void Back() { m.Tap(std::string(kPanel) + "Back"); }
    // A tap on a cell through the strip, its page brought in first.
    void TapCell(int id) {
        SuperScrollUI& strip = *m.ui->scrollOutfitPanel;
        // A page holds six cells and ids start at 1: id 3 gives (3 - 1) / 6 = 0, the first page,
        // and id 9 gives 8 / 6 = 1, the second. The strip's content then moves left by that many
        // page widths.
        const int page = (id - 1) / 6;
        strip.curContent = page;
        strip.SetContentX(-static_cast<float>(page * strip.sizeX));
        // The frame lets the moved strip settle before the cell's centre is read; otherwise the
        // touch could land where the cell used to be.
        m.Step();
        const qv::Vec2 c = cell(id).node()->GetComponent<qv::UIRect>()->screenCenter();
        // Press and release share one touch id and fall in separate frames, so the input sees a
        // whole tap.
        qv::Input::InjectTouchDown(952, c);
        m.Step();
        qv::Input::InjectTouchUp(952, c);
        m.Step();
    }
    // All three must agree: the panel is open, it holds this id, and it shows this outfit's name.
    // The name sits at index id - 1.
    bool Announcing(int id) {
        return MenuScene::Shown(m.ui->getNewWeaponPanel.get()) && m.ui->idCurrentOutfitUnlock == id &&
               m.ui->nameNewWeapon->text == m.gc->outfitOfPlayers[static_cast<size_t>(id - 1)].nameOutfit;
    }
    static std::vector<int> Stored(const char* key) { return PrefsArrayStore::GetIntArray(key); }
    std::string text(const qv::Ref<qv::Text>& t) { return t ? t->text : "<none>"; }
};

// Of the twenty cells only 19 and 20 are usable without any stored unlock, which leaves eighteen
// in the locked list. Twenty cells at six to a page need four pages, hence the four page marks.
TEST(OutfitStore, AFreshProfileOwnsTheBonusOutfitsAndShowsEachMissionsProgressFromTheCounters) {
    Outfits o([] {
        qv::PlayerPrefs::SetInt(G::arrowShootedCount, 37);
        qv::PlayerPrefs::SetInt(G::level, 4);
    });
    o.Open();
    ASSERT_EQ(o.ui().outfitUI.size(), 20u);
    EXPECT_TRUE(MenuScene::Shown(o.ui().outfitPanel.get()));
    for (int id = 1; id <= 18; ++id) EXPECT_FALSE(o.cell(id).canUse) << id;
    EXPECT_TRUE(o.cell(19).canUse);
    EXPECT_TRUE(o.cell(20).canUse);
    EXPECT_EQ(o.ui().outfitLockeds.size(), 18u);
    const SuperScrollUI& strip = *o.ui().scrollOutfitPanel;
    ASSERT_EQ(strip.scrollHorizontal.size(), 4u);
    EXPECT_EQ(strip.scrollHorizontal[0]->color, strip.isContent) << "the page in view is marked at once";
    EXPECT_EQ(strip.scrollHorizontal[1]->color, strip.notContent);
    // A mission page shows progress; the spin page shows none and its price on the button.
    EXPECT_EQ(o.text(o.cell(2).mission), "37/100");
    // 37 arrows of the 100 asked for fill 0.37 of the bar.
    EXPECT_NEAR(o.cell(2).progressBar->fillAmount, 0.37f, 1e-4f);
    EXPECT_EQ(o.text(o.cell(5).mission), "3/5") << "levels passed: Level 4 means three";
    EXPECT_TRUE(MenuScene::Shown(o.cell(2).missionBox.get()));
    // Cell 8 lies on the second page, (8 - 1) / 6 = 1, which is the spin page and has no mission
    // box.
    EXPECT_FALSE(MenuScene::Shown(o.cell(8).missionBox.get()));
    // No outfit worn: the upgrade is not possible.
    EXPECT_EQ(o.text(o.ui().goldEnoughUpgradeOutfitStore), "COMING SOON");
    EXPECT_FALSE(o.ui().upgradeBtnOutfitStore->interactable);
}

// The stored level is the one to be played next, so levels passed are one fewer: level 10 means
// nine and misses a target of ten, while level 11 means ten and meets it. The check runs on the
// way back to the menu, so the stored list must still be empty while the store is open.
TEST(OutfitMissions, AKillNBossOutfitIsEarnedAtTheNextReturnToTheMenuNotWhenTheStoreOpens) {
    Outfits o;
    // The target is set here so that the test does not depend on the outfit's own number.
    o.cell(5).countMission = 10;
    qv::PlayerPrefs::SetInt(G::level, 10);
    o.Open();
    o.Back();
    EXPECT_FALSE(MenuScene::Shown(o.ui().getNewWeaponPanel.get())) << "nine levels passed of ten";
    qv::PlayerPrefs::SetInt(G::level, 11);
    // The game state keeps its own copy of the level, so it is raised together with the stored
    // one.
    o.m.gc->level = 11;
    o.Open();
    EXPECT_TRUE(Outfits::Stored(G::outfitUnlocked).empty()) << "opening the store grants nothing";
    o.Back();
    EXPECT_TRUE(o.Announcing(5));
    EXPECT_EQ(Outfits::Stored(G::outfitUnlocked), std::vector<int>{5});
    EXPECT_EQ(o.ui().outfitUnlockeds, std::vector<int>{5});
}

// Outfit 3 is left unearned on purpose, so the announcements must step over a gap, from 2 to 4.
// Each press of noThank moves on to the next waiting outfit, and equip closes the panel here
// because 4 is the last.
TEST(OutfitMissions, OutfitsEarnedTogetherAreStoredAtOnceAndAnnouncedOneAfterAnotherInIdOrder) {
    Outfits o;
    // Four days played, 100 arrows shot, ten head shots: outfits 1, 2 and 4 at once.
    qv::PlayerPrefs::SetInt(G::headshotCount, 10);
    qv::PlayerPrefs::SetInt(G::day, 4);
    qv::PlayerPrefs::SetInt(G::arrowShootedCount, 100);
    o.Open();
    o.Back();
    EXPECT_EQ(o.ui().newOutfits, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(Outfits::Stored(G::outfitUnlocked), (std::vector<int>{1, 2, 4})) << "all stored before any is shown";
    EXPECT_TRUE(o.Announcing(1));
    o.m.Tap(std::string(kNewWeapon) + "noThank");
    EXPECT_TRUE(o.Announcing(2));
    o.m.Tap(std::string(kNewWeapon) + "noThank");
    EXPECT_TRUE(o.Announcing(4));
    o.m.Tap(std::string(kNewWeapon) + "equip");
    EXPECT_FALSE(MenuScene::Shown(o.ui().getNewWeaponPanel.get()));
    // Worn outfits are kept as an index from 0, so id 4 is stored as 3. The default of -5 differs
    // from the -1 that stands for no outfit, so a key that was never written would show up as
    // such.
    EXPECT_EQ(o.m.gc->currentOutfit, 3);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::curOutfit, -5), 3);
    // Nothing is earned twice.
    o.Open();
    o.Back();
    EXPECT_TRUE(o.ui().newOutfits.empty());
    EXPECT_EQ(Outfits::Stored(G::outfitUnlocked), (std::vector<int>{1, 2, 4}));
}

TEST(OutfitMissions, EveryWayBackToTheMenuRunsTheCheck) {
    Outfits o;
    qv::PlayerPrefs::SetInt(G::day, 2);
    o.m.Tap(MenuScene::Main("SettingBtn"));
    o.m.Tap(MenuScene::Settings("ok"));
    EXPECT_TRUE(o.Announcing(1)) << "settings back";
    // The first announcement is dismissed before the next outfit is earned, so the second one can
    // only come from the lose panel's check.
    o.m.Tap(std::string(kNewWeapon) + "noThank");
    qv::PlayerPrefs::SetInt(G::enemyCount, 30);
    o.m.Tap(MenuScene::Main("Modes/modeCampain"));
    o.ui().OnLoseGameModeCampain();
    EXPECT_TRUE(o.Announcing(3)) << "the lose panel";
}

// The other ways back to the menu: each runs the check, which announces an outfit just earned.
struct WayBack {
    const char* name;
    std::function<void(Outfits&)> go;
};
class OutfitCheckCallers : public ::testing::TestWithParam<WayBack> {};

TEST_P(OutfitCheckCallers, AnnounceAnOutfitEarnedSinceTheLastCheck) {
    Outfits o;
    // Written after the scene is built, so the start-up cannot have granted the outfit and the
    // announcement must come from the route under test.
    qv::PlayerPrefs::SetInt(G::day, 2);  // Recruit: two days played
    GetParam().go(o);
    EXPECT_TRUE(o.Announcing(1));
    EXPECT_EQ(Outfits::Stored(G::outfitUnlocked), std::vector<int>{1});
}

// A new way back to the menu belongs in this list. Some routes tap real buttons and others call
// the handler directly; the daily bonus route goes through its manager's instance and so needs no
// fixture argument.
INSTANTIATE_TEST_SUITE_P(
    Ways, OutfitCheckCallers,
    ::testing::Values(WayBack{"StoreBack", [](Outfits& o) { o.Open(), o.Back(); }},
                      WayBack{"WinPanel",
                              [](Outfits& o) {
                                  o.m.Tap(MenuScene::Main("Modes/modeCampain"));
                                  // A match is started first, and then the win handler is called
                                  // directly in place of playing the level to its end.
                                  o.ui().OnWinGameModeCampain(true);
                              }},
                      WayBack{"BlackListCompletionBack", [](Outfits& o) { o.ui().PressedBackBtnCompleteBlackListPanel(); }},
                      WayBack{"DailyBonusHandOver", [](Outfits&) { DailyBonusManager::instance->HandOver(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Every tap changes the selected name, but only an owned outfit is worn. The bubble appears for
// locked outfits that have a mission and points at the tapped cell, so it must stay hidden for
// outfit 9 and show for outfit 3.
TEST(OutfitStore, TappingAnOwnedOutfitWearsItALockedOneOnlyShowsIt) {
    Outfits o([] { PrefsArrayStore::SetIntArray(G::outfitUnlocked, {1}); });
    o.Open();
    o.TapCell(1);
    // Id 1 is worn as index 0, both in the game state and in the profile.
    EXPECT_EQ(o.m.gc->currentOutfit, 0);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::curOutfit, -5), 0);
    EXPECT_EQ(o.cell(1).shopSlotImg->color, o.ui().useColorOutfitPanel);
    EXPECT_EQ(o.text(o.ui().outfitSelectedTxtOutfitPanel), "Recruit");
    // A locked outfit no mission earns (the spin page): no bubble, nothing worn.
    o.TapCell(9);
    EXPECT_FALSE(MenuScene::Shown(o.ui().infoObjOutfitPanel->node()));
    EXPECT_EQ(o.m.gc->currentOutfit, 0);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::curOutfit, -5), 0);
    EXPECT_EQ(o.text(o.ui().outfitSelectedTxtOutfitPanel), "Pirate");
    EXPECT_FALSE(o.ui().upgradeBtnOutfitStore->interactable) << "not owned: never upgradable";
    // A locked mission outfit: the bubble at its cell, nothing worn.
    o.TapCell(3);
    EXPECT_TRUE(MenuScene::Shown(o.ui().infoObjOutfitPanel->node()));
    EXPECT_EQ(o.ui().infoObjOutfitPanel->target.get(), o.cell(3).pick.get());
    EXPECT_EQ(o.m.gc->currentOutfit, 0);
}

struct DetailsCase {
    int language;
    const char* sentence;
};
class OutfitDetails : public ::testing::TestWithParam<DetailsCase> {};

// The counter is stored before the scene is built, and 12 kills of 30 give the text "12/30" and a
// fill of 12 / 30 = 0.4. Only the sentence depends on the language; the numbers must be the same
// in each case.
TEST_P(OutfitDetails, TheBubbleOpensTheMissionInThePlayersLanguageWithItsProgress) {
    Outfits o([] { qv::PlayerPrefs::SetInt(G::enemyCount, 12); }, 0, GetParam().language);
    o.Open();
    o.TapCell(3);  // Scout: kill 30 enemies
    ASSERT_TRUE(MenuScene::Shown(o.ui().infoObjOutfitPanel->node()));
    const qv::Vec2 at = o.ui().infoObjOutfitPanel->node()->GetComponent<qv::UIRect>()->screenCenter();
    // The bubble is tapped at its own screen centre, with a touch id other than the one TapCell
    // uses, and again with a frame between press and release.
    qv::Input::InjectTouchDown(953, at);
    o.m.Step();
    qv::Input::InjectTouchUp(953, at);
    o.m.Step();
    EXPECT_TRUE(MenuScene::Shown(o.ui().infoCharOutfitPanel.get()));
    EXPECT_EQ(o.text(o.ui().missionInfoCharOutfitPanel), GetParam().sentence);
    EXPECT_EQ(o.text(o.ui().progressTxtInfoOutfitPanel), "12/30");
    EXPECT_NEAR(o.ui().progressInfoCharOutfitPanel->fillAmount, 0.4f, 1e-4f);
}

// The names are chosen by language number, and anything other than 0 or 1 is called German. A
// fourth language needs a name of its own here, because GoogleTest rejects duplicate names.
INSTANTIATE_TEST_SUITE_P(Languages, OutfitDetails,
                         ::testing::Values(DetailsCase{0, "Kill 30 enemies"}, DetailsCase{1, "KУбийство 30 враги"},
                                           DetailsCase{2, "Töten 30 feind"}),
                         [](const auto& info) { return std::string(info.param.language == 0 ? "English" : info.param.language == 1 ? "Russian" : "German"); });

// The price is the base cost doubled once per level: with a cost of 100, level 3 asks 100 x 8 =
// 800, level 4 asks 1600 and level 5 asks 3200. At level 6 there is no further price. The test
// starts one coin short, at 799, to pin the exact limit.
TEST(OutfitUpgrade, ThePriceDoublesLightsOnlyWhenPaidForAndStopsAtLevelSix) {
    Outfits o(
        [] {
            PrefsArrayStore::SetIntArray(G::outfitUnlocked, {4});
            qv::PlayerPrefs::SetInt(G::curOutfit, 3);
            std::vector<int> levels(20, 0);
            levels[3] = 3;
            PrefsArrayStore::SetIntArray(G::outfitLevel, levels);
        },
        799);
    // Set before the store opens, so that the price shown is worked out from this cost.
    o.m.gc->outfitOfPlayers[3].costUpgrade = 100;
    o.Open();
    EXPECT_EQ(o.text(o.ui().goldEnoughUpgradeOutfitStore), "800");
    EXPECT_FALSE(o.ui().upgradeBtnOutfitStore->interactable) << "799 coins";
    // The price and its coin sit side by side in the middle of the button; "COMING SOON" alone.
    qv::Node* button = o.ui().upgradeBtnOutfitStore->node();
    auto centreX = [](qv::Node* n) { return n->GetComponent<qv::UIRect>()->screenCenter().x; };
    // Gives the left and right edges of the drawn price. They are measured from the text around
    // its node's centre, because the node's rectangle need not be as wide as the text in it.
    auto priceLine = [&] {
        qv::Node* price = o.ui().goldEnoughUpgradeOutfitStore->node();
        const float width = qv::TextMeasure(o.ui().goldEnoughUpgradeOutfitStore->text, o.ui().goldEnoughUpgradeOutfitStore->fontSize,
                                            o.ui().goldEnoughUpgradeOutfitStore->bold).x;
        return std::pair<float, float>{centreX(price) - 0.5f * width, centreX(price) + 0.5f * width};
    };
    qv::Node* coin = button->Find("Coin");
    ASSERT_TRUE(coin);
    EXPECT_TRUE(MenuScene::Shown(coin));
    {
        const auto [from, to] = priceLine();
        const float coinHalf = 0.5f * coin->GetComponent<qv::UIRect>()->size().x;
        EXPECT_LT(centreX(coin) + coinHalf, from) << "the coin stands before the price";
        // The middle between the coin's left edge and the price's right edge must lie within a
        // pixel of the button's centre.
        EXPECT_NEAR(0.5f * (centreX(coin) - coinHalf + to), centreX(button), 1.f) << "coin and price centred together";
    }
    // A direct call goes past the disabled button, so the refusal has to come from the handler
    // itself.
    o.ui().PressedUpgradeOutfitStore();
    EXPECT_EQ(o.m.gc->gold, 799) << "the handler checks for itself";

    UIManager::ChangeGold(1);  // 800 now, the price exactly; the open store's button follows the balance
    EXPECT_TRUE(o.ui().upgradeBtnOutfitStore->interactable) << "800 coins";
    // Two taps in one frame: the second finds no coins for a 1600 price.
    o.ui().PressedUpgradeOutfitStore();
    o.ui().PressedUpgradeOutfitStore();
    EXPECT_EQ(o.m.gc->gold, 0);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::gold, -1), 0);
    EXPECT_EQ(Outfits::Stored(G::outfitLevel)[3], 4);
    EXPECT_EQ(o.text(o.ui().goldEnoughUpgradeOutfitStore), "1600");
    EXPECT_FALSE(o.ui().upgradeBtnOutfitStore->interactable);
    EXPECT_EQ(o.text(o.cell(4).levelOutfitTxt), "+4");
    // Two presses but one paid upgrade: the refused press must not be counted.
    EXPECT_EQ(o.ui().outfitUpgrades, 1);

    UIManager::ChangeGold(100000);
    o.ui().PressedUpgradeOutfitStore();  // to 5 for 1600
    o.ui().PressedUpgradeOutfitStore();  // to 6 for 3200
    EXPECT_EQ(Outfits::Stored(G::outfitLevel)[3], 6);
    EXPECT_EQ(o.text(o.ui().goldEnoughUpgradeOutfitStore), "COMING SOON");
    EXPECT_FALSE(o.ui().upgradeBtnOutfitStore->interactable);
    EXPECT_FALSE(MenuScene::Shown(coin));
    EXPECT_NEAR(centreX(o.ui().goldEnoughUpgradeOutfitStore->node()), centreX(button), 1.f);
    // After paying 1600 and 3200 out of 100000 there are 95200 coins left, so only the level limit
    // can refuse the next press.
    const int gold = o.m.gc->gold;
    o.ui().PressedUpgradeOutfitStore();
    EXPECT_EQ(o.m.gc->gold, gold);
    EXPECT_EQ(Outfits::Stored(G::outfitLevel)[3], 6);
}

// The store records which keys were written in one group. The charge and the new level must share
// a group, so that the profile never holds one without the other.
TEST(OutfitUpgrade, TheChargeAndTheLevelItBuysReachTheProfileTogether) {
    auto store = std::make_shared<GroupingStore>();
    MenuScene::Setup s = Outfits::Setup(
        [] {
            PrefsArrayStore::SetIntArray(G::outfitUnlocked, {2});
            qv::PlayerPrefs::SetInt(G::curOutfit, 1);
        },
        1000, 0);
    s.store = store;
    MenuScene m(s);
    m.Tap(MenuScene::Main("OutfitStoreBtn"));
    m.Tap(std::string(kPanel) + "Showcase/upgradeBtnOutfitStore");
    // No level was stored for this outfit, so it starts at 0 and the price is the plain base cost.
    // The test stops here if the tap bought nothing, since the group checked below would then mean
    // nothing.
    ASSERT_EQ(m.gc->gold, 1000 - m.gc->outfitOfPlayers[1].costUpgrade) << "the tap upgraded";
    const std::set<std::string> together = store->GroupOf(G::gold);
    EXPECT_TRUE(together.count(G::outfitLevel)) << "a kill between them would lose the coins or give the level free";
}

TEST(OutfitStore, ThePreviewWalksIntoTheStageEvenWhenNoFrameIsDrawnOnTheWay) {
    // A picture taken without drawing the frames before it (a headless screenshot) lays the
    // figure out for the first time at its end: the figure must be where its walk has taken it.
    Outfits o([] {
        PrefsArrayStore::SetIntArray(G::outfitUnlocked, {8});
        qv::PlayerPrefs::SetInt(G::curOutfit, 7);
    });
    // The second visit shows that the walk also ends in the right place when the store is opened
    // again.
    for (int visit = 0; visit < 2; ++visit) {
        o.Open();
        o.m.StepSeconds(1.5f);  // walked in, not yet shooting
        qv::Node* figure = o.ui().animOutfit->node();
        const qv::Vec2 at = figure->GetComponent<qv::UIRect>()->screenCenter();
        const auto* stage = figure->parent()->GetComponent<qv::UIRect>();
        EXPECT_TRUE(stage->ContainsScreenPoint(at)) << "visit " << visit << ": the figure stands at " << at.x << "," << at.y;
        // An x of 0 relative to the stage is where the walk ends.
        EXPECT_NEAR(figure->localPosition().x, 0.f, 1.f) << "visit " << visit;
        o.Back();
    }
}

// The store's bar and the match must arrive at the same health for the same worn outfit and level.
// The bar is read first, while the store is open, and then compared with the player of a match
// started from the menu.
TEST(OutfitStore, TheHealthBarShowsTheHealthTheFighterHasInAMatch) {
    Outfits o([] {
        PrefsArrayStore::SetIntArray(G::outfitUnlocked, {8});
        qv::PlayerPrefs::SetInt(G::curOutfit, 7);
        std::vector<int> levels(20, 0);
        levels[7] = 3;
        PrefsArrayStore::SetIntArray(G::outfitLevel, levels);
    });
    o.Open();
    // A full bar stands for 60 health, so the fill times 60 gives the health shown; a fill of 0.25
    // would mean 15.
    const float shown = o.ui().progressHpOutfit->fillAmount * 60.f;
    o.Back();
    o.m.Tap(MenuScene::Main("Modes/modeCampain"));
    StickMan* player = o.m.manager->player1.get();
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(shown, player->hp, 1e-3f);
    EXPECT_GT(player->hp, 6.f + 3.f) << "the outfit's bonus and its levels' both count";
}

// The charge and the unlock are written when the spin starts, and the announcement follows when it
// stops, so leaving during the spin loses nothing already paid for. The price is 300: 500 coins
// become 200. The new outfit is appended, so 10 stands last in the stored list and not in id
// order.
TEST(OutfitStore, ThePageSpinChargesAndStoresItsOutfitTogetherAndAnnouncesIt) {
    // Every outfit of the spin page but one is owned: the spin always gives that one.
    Outfits o([] { PrefsArrayStore::SetIntArray(G::outfitUnlocked, {7, 8, 9, 11, 12}); }, 500);
    o.Open();
    SuperScrollUI& strip = *o.ui().scrollOutfitPanel;
    strip.curContent = 1;
    strip.SetContentX(-static_cast<float>(strip.sizeX));
    // The strip was moved by hand, so this call is what brings the list of locked outfits in line
    // with the second page. The assert below makes sure that only one is left to win.
    strip.SetValueContentScroll();
    ASSERT_EQ(strip.listAccessoryLockeds.size(), 1u);
    strip.PressedUnlockBowBtn();
    EXPECT_EQ(o.m.gc->gold, 200);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::gold, -1), 200);
    EXPECT_EQ(Outfits::Stored(G::outfitUnlocked), (std::vector<int>{7, 8, 9, 11, 12, 10})) << "stored with the charge";
    strip.PressedUnlockBowBtn();
    EXPECT_EQ(o.m.gc->gold, 200) << "one spin at a time";
    ASSERT_TRUE(o.m.StepUntil([&] { return !strip.isSpinning(); }, 6.f));
    EXPECT_TRUE(o.Announcing(10));
    EXPECT_TRUE(o.cell(10).canUse);
}

// The reward handler may be called twice for one offer, and the second call must change nothing:
// 70 coins in all and one more video counted. Going back and opening the store again renews the
// offer.
TEST(OutfitStore, TheVideoOfferPaysOnceAndIsOfferedAgainAtTheNextOpening) {
    Outfits o;
    o.Open();
    const int watched = qv::PlayerPrefs::GetInt(G::countWatchAds, 0);
    o.ui().OnRewardedWatchVideoOutfitPanel();
    o.ui().OnRewardedWatchVideoOutfitPanel();
    EXPECT_EQ(o.m.gc->gold, 70);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::countWatchAds, 0), watched + 1);
    EXPECT_FALSE(MenuScene::Shown(o.ui().watchAdsOutfitPanel.get()));
    o.ui().PressedBackBtnOutFitPanel();
    o.ui().PressedOutFitBtnMainPanel();
    EXPECT_TRUE(MenuScene::Shown(o.ui().watchAdsOutfitPanel.get()));
}

// ---------------------------------------------------------------- mended faults

TEST(OutfitCell, AProgressWithNothingToDivideByFillsNothingAndATargetOfZeroOrLessIsReached) {
    // Dividing by a target of zero would give NaN for 0 / 0 and infinity for 7 / 0, and a negative
    // target would give a negative fill. Each must come out as an empty bar.
    EXPECT_EQ(AccessoryUI::Fill(0, 0), 0.f);
    EXPECT_EQ(AccessoryUI::Fill(7, 0), 0.f);
    EXPECT_EQ(AccessoryUI::Fill(7, -3), 0.f);
    Outfits o;
    for (int target : {0, -4}) {
        AccessoryUI& c = o.cell(2);
        // The cell is locked by hand each time round; otherwise the second target would find it
        // already usable and prove nothing.
        c.canUse = false;
        c.countMission = target;
        // The call returns the cell itself when its mission has just been completed, which is how
        // the caller learns what was earned.
        EXPECT_EQ(c.UpdateMission(false, 0), &c) << target;
        EXPECT_TRUE(c.canUse);
    }
    // Owned, spin-page and None cells keep 0/0: the details bar stays empty, never NaN.
    o.Open();
    o.TapCell(9);
    EXPECT_EQ(o.ui().progressInfoCharOutfitPanel->fillAmount, 0.f);
}

TEST(OutfitCell, ARowWithNoCellsIsSkipped) {
    Outfits o;
    // The row is added without children before the store opens, so both the opening and the check
    // on the way back have to pass over it.
    o.ui().contentOutfitPanel->CreateChild("EmptyRow");
    o.Open();
    EXPECT_TRUE(o.cell(19).canUse);
    EXPECT_TRUE(o.cell(20).canUse);
    o.Back();
    EXPECT_TRUE(MenuScene::Shown(o.ui().mainPanel.get()));
}

}  // namespace
