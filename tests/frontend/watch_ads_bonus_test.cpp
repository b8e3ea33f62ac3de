// The video ladder as the player meets it on the main menu: opening it on the current rung,
// browsing and the lock messages, paying a rung in one profile transaction, the reward panel,
// the ladder's buttons, and the compensation gift.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "combat/upgrade_manager.hpp"
#include "core/game_play_variable.hpp"
#include "core/prefs_array_store.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/text.hpp"
#include "frontend/main_menu_scene.hpp"

namespace {

using G = GamePlayVariable;

// A memory profile that remembers which transaction each key was last written in (0: none).
class GroupingStore : public qv::PrefsStore {
public:
    std::optional<Value> Read(const std::string& key) const override { return inner_->Read(key); }
    void Write(const std::string& key, const Value& value) override {
        // A later write of the same key replaces its number, so the map tells only about the last
        // write. Two keys with the same number above 0 were last written in the same transaction.
        group[key] = open_ ? groups_ : 0;
        inner_->Write(key, value);
    }
    // Erasing leaves the key's number in place, so an entry in the map does not prove that the key
    // still has a value.
    void Erase(const std::string& key) override { inner_->Erase(key); }
    void EraseAll() override { inner_->EraseAll(); }
    std::vector<std::string> Keys() const override { return inner_->Keys(); }
    void BeginTransaction() override {
        open_ = true;
        // Counting up before any write gives the first transaction number 1, which keeps 0 free
        // for writes made outside one. The inner store is not told of transactions: it takes each
        // write at once.
        ++groups_;
    }
    void CommitTransaction() override { open_ = false; }
    std::map<std::string, int> group;

private:
    std::shared_ptr<qv::PrefsStore> inner_ = qv::PlayerPrefs::MakeMemoryStore();
    bool open_ = false;
    int groups_ = 0;
};

const std::string kPanel = "WatchAdsBonusCanvas/watchAdsBonusPanel/Card/";
const std::string kReward = "WatchAdsBonusCanvas/getVideoRewardPanel/Card/";
const std::string kRecompense = "WatchAdsBonusCanvas/recompensePanel/Card/";
// Indexed by rung: rung 0 pays bow 3, rung 2 pays bow 12, rung 4 pays bow 21. Setup stores these
// in the profile, so the tests know each bow in advance.
const std::vector<int> kDay = {3, 9, 12, 16, 21};

struct Ladder {
    struct Options {
        int rungs = 0;  // "CountWatchAdsBonus"
        int level = 3;
        int language = 0;
        int recompense = 1;  // "IsReceiveRecompense"
        int gold = 100;
        std::shared_ptr<qv::PrefsStore> store;
        // The comma operator assigns first and then yields the object itself, so the setters can
        // be chained on a temporary such as Ladder::O().Rungs(4).Level(1).
        Options& Rungs(int v) { return rungs = v, *this; }
        Options& Level(int v) { return level = v, *this; }
        Options& Language(int v) { return language = v, *this; }
        Options& Recompense(int v) { return recompense = v, *this; }
        Options& Store(std::shared_ptr<qv::PrefsStore> v) { return store = std::move(v), *this; }
    };
    using O = Options;
    MenuScene m;
    explicit Ladder(const Options& o) : m(Setup(o)) { m.StepSeconds(1.1f); }  // the first video loads
    static MenuScene::Setup Setup(const Options& o) {
        MenuScene::Setup s;
        s.level = o.level;
        s.language = o.language;
        s.gold = o.gold;
        s.store = o.store;
        // The options are captured by value because the function is handed back inside the setup
        // and outlives the reference this call was given.
        s.profile = [o] {
            qv::PlayerPrefs::SetInt(G::countWatchAdsBonus, o.rungs);
            qv::PlayerPrefs::SetInt(G::isReceiveRecompense, o.recompense);
            PrefsArrayStore::SetIntArray(G::idBowBonusWatAdsBonusPanel, kDay);
        };
        return s;
    }
    UIManager& ui() { return *m.ui; }
    bool Shown(const std::string& path) const { return m.Shown(path); }
    // Gives the path of the tab itself, without a closing slash: tests tap it as it stands or
    // append a child such as "/claimTabWatchAdsBonusPanel".
    std::string Tab(int r) const { return kPanel + "Tabs/btnTabWatchAdsBonusPanel" + std::to_string(r); }
    void Open() { m.Tap(MenuScene::Main("watchAdsBonusIcon")); }
    // Watches the shown rung's video through its button and waits for the reward panel.
    bool Watch() {
        m.Tap(kPanel + "WatchBtn/raycastWatchAdsBonusPanel");
        // False means that the reward panel did not come up within 2 seconds, so callers assert
        // the result before they look at the panel or the stored rewards.
        return m.StepUntil([&] { return MenuScene::Shown(ui().getVideoRewardPanel.get()); }, 2.f);
    }
    // Reads the stored profile, not the game's values in memory. A missing key reads as 0, the
    // same as a stored 0.
    int Pref(const char* key) const { return qv::PlayerPrefs::GetInt(key, 0); }
};

}  // namespace

TEST(VideoLadder, RungZeroPaysItsBowAHealAndThirtyFiveCoinsAndEquippingReopensOnRungOne) {
    // The test keeps its own pointer to the store, so that it can ask for the transaction numbers
    // after the payment.
    auto store = std::make_shared<GroupingStore>();
    Ladder l(Ladder::O().Store(store));
    l.Open();
    ASSERT_TRUE(l.Shown("WatchAdsBonusCanvas/watchAdsBonusPanel"));
    EXPECT_TRUE(l.Shown(kPanel + "Pages/contentWatchAdsBonusPanel0"));
    EXPECT_FALSE(l.Shown(kPanel + "Pages/contentWatchAdsBonusPanel1"));
    EXPECT_TRUE(l.Shown(kPanel + "Tabs/glowBtntWatchAdsBonusPanel0"));
    EXPECT_FALSE(l.Shown(kPanel + "leftBtnWatchAdsBonusPanel"));
    EXPECT_TRUE(l.Shown(kPanel + "rightBtnWatchAdsBonusPanel"));
    EXPECT_FALSE(l.Shown(kPanel + "WatchBtn/maskWatchAdsBonusPanel"));
    // The options do not set the starting heals and bow pieces, so both are noted before the video
    // and the checks compare against them.
    const int heal = l.m.gc->heal;
    const int pieces = UpgradeManager::instance->bowPiece[3];

    ASSERT_TRUE(l.Watch());
    EXPECT_FALSE(l.Shown("WatchAdsBonusCanvas/watchAdsBonusPanel"));
    // What the panel shows: the heal with "x1", the first coin with "+35", the rung's bow.
    EXPECT_TRUE(l.Shown(kReward + "First/healGetVideoRewardPanel"));
    EXPECT_FALSE(l.Shown(kReward + "First/coin2GetVideoRewardPanel"));
    EXPECT_TRUE(l.Shown(kReward + "Second/coin1GetVideoRewardPanel"));
    EXPECT_FALSE(l.Shown(kReward + "Second/shieldGetVideoRewardPanel"));
    EXPECT_EQ(l.m.TextAt(kReward + "First/healBonusGetVideoRewardPanel"), "x1");
    // The second slot has one amount text for both of its icons. It is named after the shield, but
    // on rung 0 it carries the coins.
    EXPECT_EQ(l.m.TextAt(kReward + "Second/shieldBonusGetVideoRewardPanel"), "+35");
    EXPECT_EQ(l.ui().bowParentGetVideoRewardPanel->children().size(), 1u);
    // What is stored, all in one transaction with the rung.
    EXPECT_EQ(l.Pref(G::heal), heal + 1);
    EXPECT_EQ(l.Pref(G::gold), 135);
    EXPECT_EQ(l.Pref(G::countWatchAdsBonus), 1);
    EXPECT_EQ(l.Pref(G::countWatchAds), 1);
    EXPECT_EQ(UpgradeManager::instance->bowPiece[3], pieces + 1);
    const std::vector<int> owned = PrefsArrayStore::GetIntArray(G::bowUnlocked);
    // A count of exactly 1 also catches the bow being added to the owned list twice, which a plain
    // search would miss.
    EXPECT_EQ(std::count(owned.begin(), owned.end(), 3), 1);
    const int tx = store->group[G::countWatchAdsBonus];
    // Without this check, writes made outside any transaction would all carry 0 and pass the
    // comparison below as if they belonged together.
    EXPECT_NE(tx, 0);
    for (const char* key : {G::heal, G::gold, G::bowUnlocked, G::countWatchAds}) EXPECT_EQ(store->group[key], tx) << key;

    l.m.Tap(kReward + "Equip");
    EXPECT_EQ(l.m.gc->currentBow, 3);
    EXPECT_EQ(l.Pref(G::curBow), 3);
    EXPECT_FALSE(l.Shown("WatchAdsBonusCanvas/getVideoRewardPanel"));
    // The ladder again, on rung 1, rung 0 marked received.
    ASSERT_TRUE(l.Shown("WatchAdsBonusCanvas/watchAdsBonusPanel"));
    EXPECT_TRUE(l.Shown(kPanel + "Pages/contentWatchAdsBonusPanel1"));
    // The node names read the other way round: a received rung shows "unClaimTab" and hides
    // "claimTab", while the current rung shows "claimTab".
    EXPECT_TRUE(l.Shown(l.Tab(0) + "/unClaimTabWatchAdsBonusPanel"));
    EXPECT_FALSE(l.Shown(l.Tab(0) + "/claimTabWatchAdsBonusPanel"));
    EXPECT_TRUE(l.Shown(l.Tab(1) + "/claimTabWatchAdsBonusPanel"));
    EXPECT_TRUE(l.Shown(kPanel + "leftBtnWatchAdsBonusPanel"));
}

TEST(VideoLadder, EachRungShowsWhatItPaysOnTheRewardPanel) {
    // The reward panel has two slots. The first shows either the heal or coin2, the second either
    // the shield or coin1, so each row sets exactly one flag of each pair. The texts are what the
    // slots read, and the last three numbers are what the profile must gain.
    const struct {
        int rung;
        bool heal, coin2, shield, coin1;
        const char *first, *second;
        int healAdd, shieldAdd, coins;
    } cases[] = {
        {0, true, false, false, true, "x1", "+35", 1, 0, 35},
        {1, false, true, true, false, "+50", "x1", 0, 1, 50},
        {2, true, false, true, false, "x1", "x1", 1, 1, 0},
        {3, true, false, true, false, "x2", "x2", 2, 2, 0},
        {4, false, true, true, false, "+200", "x3", 0, 3, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("rung " + std::to_string(c.rung));
        // Each case starts from its own profile setup with the count at its rung, so the expected
        // gold is always 100 plus this rung's coins: 135 for rung 0, 300 for rung 4.
        Ladder l(Ladder::O().Rungs(c.rung));
        l.Open();
        const int heal = l.m.gc->heal, shield = l.m.gc->shield;
        ASSERT_TRUE(l.Watch());
        EXPECT_EQ(l.Shown(kReward + "First/healGetVideoRewardPanel"), c.heal);
        EXPECT_EQ(l.Shown(kReward + "First/coin2GetVideoRewardPanel"), c.coin2);
        EXPECT_EQ(l.Shown(kReward + "Second/shieldGetVideoRewardPanel"), c.shield);
        EXPECT_EQ(l.Shown(kReward + "Second/coin1GetVideoRewardPanel"), c.coin1);
        EXPECT_EQ(l.m.TextAt(kReward + "First/healBonusGetVideoRewardPanel"), c.first);
        EXPECT_EQ(l.m.TextAt(kReward + "Second/shieldBonusGetVideoRewardPanel"), c.second);
        EXPECT_EQ(l.Pref(G::heal), heal + c.healAdd);
        EXPECT_EQ(l.Pref(G::shield), shield + c.shieldAdd);
        EXPECT_EQ(l.Pref(G::gold), 100 + c.coins);
        const std::vector<int> owned = PrefsArrayStore::GetIntArray(G::bowUnlocked);
        EXPECT_NE(std::find(owned.begin(), owned.end(), kDay[c.rung]), owned.end());
        EXPECT_EQ(l.Pref(G::countWatchAdsBonus), c.rung + 1);
    }
}

TEST(VideoLadder, OnlyTheCurrentRungCanBeWatchedAndLockedRungsNameTheTierBefore) {
    // With one rung received, tab 0 is done, tab 1 is current and tabs 2 to 4 are locked. A locked
    // tab names the rung just before it: tab 3 asks for silver, which is rung 2. The last two rows
    // check the same rule in other languages.
    const struct {
        int language, tab;
        bool covered;
        const char* lock;  // null: no lock message
    } cases[] = {
        {0, 0, true, nullptr},  // received
        {0, 1, false, nullptr},  // current
        {0, 2, true, "Claim bronze video to open"},
        {0, 3, true, "Claim silver video to open"},
        {0, 4, true, "Claim gold video to open"},
        {2, 3, true, "Hol dir das Silber-Video zum Öffnen"},
        {1, 4, true, "Получите золотое видео, чтобы открыть"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.language) + ", tab " + std::to_string(c.tab));
        Ladder l(Ladder::O().Rungs(1).Language(c.language));
        l.Open();
        l.m.Tap(l.Tab(c.tab));
        // Browsing is allowed on every tab, locked or not: the page and the glow follow the tap,
        // and only the watch button is covered.
        EXPECT_EQ(l.ui().curBonusWatAdsBonusPanel, c.tab);
        EXPECT_TRUE(l.Shown(kPanel + "Pages/contentWatchAdsBonusPanel" + std::to_string(c.tab)));
        EXPECT_TRUE(l.Shown(kPanel + "Tabs/glowBtntWatchAdsBonusPanel" + std::to_string(c.tab)));
        EXPECT_EQ(l.Shown(kPanel + "WatchBtn/maskWatchAdsBonusPanel"), c.covered);
        EXPECT_EQ(l.Shown(kPanel + "txtWatchAdsBonusPanel"), c.lock != nullptr);
        if (c.lock) {
            EXPECT_EQ(l.m.TextAt(kPanel + "txtWatchAdsBonusPanel"), c.lock);
        }
        // A tap on a covered button watches nothing.
        l.m.Tap(kPanel + "WatchBtn/raycastWatchAdsBonusPanel");
        l.m.StepSeconds(0.3f);
        // The same wait serves both outcomes: 0.3 seconds is enough for the current rung's reward
        // panel to appear, so its absence on a covered rung is a real refusal. Only tab 1 raises
        // the count, from 1 to 2.
        EXPECT_EQ(MenuScene::Shown(l.ui().getVideoRewardPanel.get()), !c.covered);
        EXPECT_EQ(l.Pref(G::countWatchAdsBonus), c.covered ? 1 : 2);
    }
}

TEST(VideoLadder, TheArrowsWalkTheRungsAndStopAtBothEnds) {
    Ladder l(Ladder::O().Rungs(2));
    l.Open();
    std::vector<int> walked;
    for (int i = 0; i < 4; ++i) {
        // The handler is called directly, so it is pressed even after the arrow has been hidden at
        // the end. From rung 2 the walk goes 3, 4 and then stays at 4.
        l.ui().PressedRightBtnWatchAdsBonusPanel();
        walked.push_back(l.ui().curBonusWatAdsBonusPanel);
    }
    EXPECT_EQ(walked, (std::vector<int>{3, 4, 4, 4}));
    EXPECT_FALSE(l.Shown(kPanel + "rightBtnWatchAdsBonusPanel"));
    // Four presses lead from rung 4 to rung 0, and the other two must leave it there.
    for (int i = 0; i < 6; ++i) l.ui().PressedLeftBtnWatchAdsBonusPanel();
    EXPECT_EQ(l.ui().curBonusWatAdsBonusPanel, 0);
    EXPECT_FALSE(l.Shown(kPanel + "leftBtnWatchAdsBonusPanel"));
    // Exactly one page and one glow are shown, the rung's.
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(l.Shown(kPanel + "Pages/contentWatchAdsBonusPanel" + std::to_string(r)), r == 0) << r;
        EXPECT_EQ(l.Shown(kPanel + "Tabs/glowBtntWatchAdsBonusPanel" + std::to_string(r)), r == 0) << r;
    }
}

TEST(VideoLadder, TheFifthVideoHidesTheThreeButtonsAndClosingLeadsToTheCompensationCheck) {
    // Rung 4 is the last one, so one video ends the ladder. Level 1 with the gift still open makes
    // the closing reach the compensation check on its path without a gift.
    Ladder l(Ladder::O().Rungs(4).Level(1).Recompense(0));
    l.Open();
    ASSERT_TRUE(l.Watch());
    EXPECT_EQ(l.Pref(G::countWatchAdsBonus), 5);
    EXPECT_FALSE(MenuScene::Shown(l.ui().watchAdsBonusIcon.get()));
    EXPECT_FALSE(MenuScene::Shown(l.ui().watchAdsBonusIconWinPanel.get()));
    EXPECT_FALSE(MenuScene::Shown(l.ui().watchAdsBonusIconLosePanel.get()));
    // On earlier rungs closing the reward panel brings the ladder back. With all five received
    // there is nothing left to watch, so it must stay closed.
    l.m.Tap(kReward + "NoThanks");
    EXPECT_FALSE(l.Shown("WatchAdsBonusCanvas/watchAdsBonusPanel"));
    // Level 1: nothing is shown, the gift is marked as dealt with.
    EXPECT_FALSE(l.Shown("WatchAdsBonusCanvas/recompensePanel"));
    EXPECT_EQ(l.Pref(G::isReceiveRecompense), 1);
}

TEST(VideoLadder, TheButtonsShowExactlyWhileRungsRemainAtStartUp) {
    // 4 and 5 lie on the two sides of the limit, and 9 shows that a count beyond the ladder hides
    // the buttons as well.
    for (int rungs : {0, 4, 5, 9}) {
        Ladder l(Ladder::O().Rungs(rungs));
        // The win and lose panels' buttons show with their panels.
        for (const qv::Ref<qv::Node>* icon :
             {&l.ui().watchAdsBonusIcon, &l.ui().watchAdsBonusIconWinPanel, &l.ui().watchAdsBonusIconLosePanel})
            EXPECT_EQ((*icon)->activeSelf(), rungs < 5) << rungs;
    }
}

TEST(VideoLadder, ARewardArrivingTwicePaysOnce) {
    Ladder l(Ladder::O{});
    l.Open();
    // Two presses in one frame, each with its video: the rung is paid once.
    l.ui().PressedWatchAdsBonusBtn();
    l.ui().PressedWatchAdsBonusBtn();
    l.m.StepSeconds(0.5f);
    EXPECT_EQ(l.Pref(G::countWatchAdsBonus), 1);
    // One payment gives 100 + 35 = 135. Had the second video paid the next rung, the gold would be
    // 185 and the count 2.
    EXPECT_EQ(l.Pref(G::gold), 135);
    // Two taps on the reward panel close it once.
    l.ui().PressedNoThanksGetVideoRewardPanel();
    l.ui().PressedNoThanksGetVideoRewardPanel();
    EXPECT_EQ(l.ui().curBonusWatAdsBonusPanel, 1);
}

TEST(VideoLadder, ACountPastTheLadderOpensItCoveredAndPaysNothing) {
    Ladder spent(Ladder::O().Rungs(7));
    // The menu button is hidden at this count, so the panel is opened by a direct call instead of
    // a tap.
    spent.ui().ShowWatchAdsBonusPanel();
    EXPECT_TRUE(spent.Shown(kPanel + "WatchBtn/maskWatchAdsBonusPanel"));
    // The count of 7 is limited to the last rung, index 4, so that there is a page to show.
    EXPECT_EQ(spent.ui().curBonusWatAdsBonusPanel, 4);
    // Calling the reward handler directly goes past the covered button: the handler itself has to
    // refuse, leaving count, gold and panel untouched.
    spent.ui().GetVideoRewardWatchAdsBonusPanel(true);
    EXPECT_EQ(spent.Pref(G::countWatchAdsBonus), 7);
    EXPECT_EQ(spent.Pref(G::gold), 100);
    EXPECT_FALSE(MenuScene::Shown(spent.ui().getVideoRewardPanel.get()));
}

TEST(VideoLadder, TheCompensationIsOfferedPastLevelOneAndStoredWithItsGiftOnOk) {
    Ladder l(Ladder::O().Level(6).Recompense(0));
    l.Open();
    l.m.Tap(kPanel + "Back");
    EXPECT_FALSE(l.Shown("WatchAdsBonusCanvas/watchAdsBonusPanel"));
    ASSERT_TRUE(l.Shown("WatchAdsBonusCanvas/recompensePanel"));
    EXPECT_EQ(l.m.TextAt(kRecompense + "Coins/Amount"), "+500");
    // Not yet taken: a kill now offers it again.
    EXPECT_EQ(l.Pref(G::isReceiveRecompense), 0);
    const int heal = l.m.gc->heal, shield = l.m.gc->shield;
    l.m.Tap(kRecompense + "OkBtn");
    l.ui().PressedOkRecompensePanel();  // a second tap in the same frame
    EXPECT_EQ(l.Pref(G::isReceiveRecompense), 1);
    EXPECT_EQ(l.Pref(G::heal), heal + 2);
    EXPECT_EQ(l.Pref(G::shield), shield + 2);
    // 100 + 500 = 600. A second payment from the repeated press would give 1100 gold and four
    // heals instead of two.
    EXPECT_EQ(l.Pref(G::gold), 600);
    EXPECT_FALSE(l.Shown("WatchAdsBonusCanvas/recompensePanel"));
    // Once in the life of the profile.
    l.Open();
    l.m.Tap(kPanel + "Back");
    EXPECT_FALSE(l.Shown("WatchAdsBonusCanvas/recompensePanel"));
    EXPECT_EQ(l.Pref(G::gold), 600);
}

TEST(VideoLadder, ClosingTheLadderAtLevelOneShowsNothingAndStoresTheGiftAsSeen) {
    // Here the ladder is left with Back and no video watched, so the check is reached without
    // finishing the rungs. The mark is stored although no gold is paid.
    Ladder l(Ladder::O().Level(1).Recompense(0));
    l.Open();
    l.m.Tap(kPanel + "Back");
    EXPECT_FALSE(l.Shown("WatchAdsBonusCanvas/recompensePanel"));
    EXPECT_EQ(l.Pref(G::isReceiveRecompense), 1);
    EXPECT_EQ(l.Pref(G::gold), 100);
}
