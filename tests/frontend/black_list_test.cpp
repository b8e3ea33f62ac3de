// The black list's panels: the list with its stamps, the completion with its wheel, trade,
// refreshes, second spin and leaving; the prize stored once with the next run, and offered again
// after a stop before it was paid.
#include "frontend/main_menu_scene.hpp"

#include "engine/render/font_library.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_rect.hpp"

#include <algorithm>
#include <set>

#include "core/prefs_array_store.hpp"
#include "engine/prefs/memory_store.hpp"
#include "frontend/black_list_draw.hpp"
#include "frontend/black_list_ui.hpp"
#include "frontend/black_list_wheel.hpp"
#include "frontend/complete_black_list_anim.hpp"
#include "match/ui_effect.hpp"
#include "support/grouping_store.hpp"
#include "support/test_log.hpp"

namespace {

using G = GamePlayVariable;
using W = BlackListWheel;

constexpr const char* kPanel = "CompleteBlackListCanvas/completeBlackListPanel/";

// A profile in the run 10 to 13 (targets stored), at `level`.
MenuScene::Setup InRun(int level, std::function<void()> more = {}) {
    MenuScene::Setup s;
    s.level = level;
    s.gold = 1000;
    s.profile = [more] {
        qv::Settings::Override("ads.loadDelaySeconds", "0.2");
        qv::PlayerPrefs::SetInt(G::startLv, 10);
        qv::PlayerPrefs::SetInt(G::endLv, 13);
        PrefsArrayStore::SetIntArray(G::bowBoss, {3, 4, 5, 6});
        PrefsArrayStore::SetIntArray(G::outfitBoss, {9, 10, 11, 12});
        if (more) more();
    };
    return s;
}

// Outfits earned on the way to the profile's level are announced at start-up: closed first.
void CloseAnnouncements(MenuScene& m) {
    for (int k = 0; k < 20 && m.Shown("NewWeaponCanvas/getNewWeaponPanel"); ++k) {
        m.Tap("NewWeaponCanvas/getNewWeaponPanel/Card/noThank");
        m.StepSeconds(0.5f);
    }
}

std::vector<BlackListUI*> Cards(qv::Node* parent) {
    std::vector<BlackListUI*> out;
    if (parent)
        for (const auto& c : parent->children())
            if (!c->destroyPending())
                if (auto* card = c->GetComponent<BlackListUI>()) out.push_back(card);
    return out;
}

// The run 10 to 13 just finished: its last level was won, the level is now 14 and the completion
// is called as the win does.
struct Completion {
    MenuScene m;
    explicit Completion(MenuScene::Setup s = InRun(13)) : m(s) {
        CloseAnnouncements(m);
        m.gc->level = 14;
        m.ui->OnCompleteBlackListPanel(true);
    }
    UIManager& ui() { return *m.ui; }
    // Until the wheel has stopped and its trade offer is shown.
    bool WaitForTrade() {
        return m.StepUntil([&] { return MenuScene::Shown(ui().tradeCompleteBlackList.get()); }, 10.f);
    }
    void Tap(const std::string& p) { m.Tap(kPanel + p); }
    // The prize's own panel (the coins' or the new bow's) shown over it, closed.
    bool ClosePrizePanels() {
        m.StepSeconds(0.3f);
        if (MenuScene::Shown(ui().getNewWeaponPanel.get())) m.Tap("NewWeaponCanvas/getNewWeaponPanel/Card/equip");
        return m.StepUntil([&] { return !MenuScene::Shown(ui().EffectGoldGiftPanel.get()); }, 5.f);
    }
};

}  // namespace

// ---------------------------------------------------------------- the wheel's numbers

TEST(BlackListWheel, TheDrawnCountAndThePrizeTakenDecideWhereItStops) {
    struct Case {
        float r;
        int taken, end, prize;
    } cases[] = {
        {0.5f, W::kNone, 21, 1},  // the first spin
        {0.5f, 1, 20, 0},         // 21 again with prize 1 taken: one step short
        {0.1f, 0, 21, 1},         // 20 with prize 0 taken: from 1, over every multiple of 5
        {0.0f, W::kNone, 24, 4},  // the rare bow
        {0.035f, 4, 23, 3},
        {0.3f, W::kNone, 21, 1},  // the boundaries belong to the next band
        {0.58f, W::kNone, 22, 2},
        {0.82f, W::kNone, 23, 3},
        {1.0f, 3, 22, 2},
    };
    for (const Case& c : cases) {
        const int count = W::StopCount(c.r);
        EXPECT_EQ(W::EndStep(count, c.taken), c.end) << "r " << c.r << " taken " << c.taken;
        EXPECT_EQ(W::PrizeAt(W::EndStep(count, c.taken)), c.prize) << "r " << c.r << " taken " << c.taken;
    }
}

TEST(BlackListWheel, NoSpinLightsOrStopsOnThePrizeTaken) {
    for (int taken = W::kNone; taken < W::kPrizes; ++taken) {
        if (taken == -1) continue;
        for (int count = 20; count <= 24; ++count) {
            int step = W::StartStep(taken);
            EXPECT_NE(W::PrizeAt(step), taken);
            const int stop = W::StopStep(count, taken);
            while (step < stop) {
                step = W::NextStep(step, taken);
                EXPECT_NE(W::PrizeAt(step), taken) << "count " << count << " taken " << taken;
            }
            // About twenty steps of 0.1 s, and never past the longest draw.
            EXPECT_GE(step, 19);
            EXPECT_LE(step, 24);
        }
    }
}

TEST(BlackListWheel, RefreshRanges) {
    struct Case {
        int base, refresh, low, high;
    } cases[] = {
        {100, 1, 200, 399}, {100, 3, 200, 399}, {100, 4, 400, 799}, {100, 9, 400, 799},
        {0, 1, 0, 0},       {0, 4, 0, 0},       {-50, 2, 0, 0},  // no base: nothing to multiply, no empty range
    };
    for (const Case& c : cases) {
        const auto [low, high] = W::RefreshRange(c.base, c.refresh);
        EXPECT_EQ(low, c.low) << c.base << " #" << c.refresh;
        EXPECT_EQ(high, c.high) << c.base << " #" << c.refresh;
        for (int k = 0; k < 50; ++k) {
            const int v = W::DrawRefresh(c.base, c.refresh);
            EXPECT_GE(v, c.low);
            EXPECT_LE(v, c.high);
        }
    }
}

TEST(BlackListWheel, TheEdgesOfARunCountNoTargetsRatherThanFail) {
    EXPECT_EQ(UIManager::BlackListTargets(10, 13, 4, 4), 4);
    EXPECT_EQ(UIManager::BlackListTargets(10, 9, 4, 4), 0) << "m + 1 = 0";
    EXPECT_EQ(UIManager::BlackListTargets(10, 5, 4, 4), 0) << "m + 1 < 0";
    EXPECT_EQ(UIManager::BlackListTargets(10, 13, 2, 4), 2) << "a short stored list shows what it has";
    EXPECT_EQ(UIManager::BlackListDefeated(12, 10, 13, 4), 2);
    EXPECT_EQ(UIManager::BlackListDefeated(7, 10, 13, 4), 1) << "a level below the run wraps, never negative";
    EXPECT_EQ(UIManager::BlackListDefeated(12, 10, 9, 0), 0);
    EXPECT_EQ(UIManager::BlackListDefeated(13, 10, 13, 2), 2) << "never more than the cards shown";
}

// ---------------------------------------------------------------- the list panel

TEST(BlackListPanel, StampsTheBeatenTargetsOneAfterAnother) {
    MenuScene m(InRun(12));
    CloseAnnouncements(m);
    // The main panel's bar: two of four levels beaten.
    EXPECT_FLOAT_EQ(m.ui->progressBlackListMainPanel->fillAmount, 0.5f);
    m.Tap(MenuScene::Main("BlackListBtn"));
    ASSERT_TRUE(MenuScene::Shown(m.ui->blackListPanel.get()));
    EXPECT_FALSE(MenuScene::Shown(m.ui->mainPanel.get()));
    EXPECT_FALSE(MenuScene::Shown(m.ui->rewardBtnBlackList.get()));
    std::vector<BlackListUI*> cards = Cards(m.ui->contentParentBlackList.get());
    ASSERT_EQ(cards.size(), 4u);
    // Each card names its target's outfit, left to right.
    for (int j = 0; j < 4; ++j) {
        qv::Text* name = cards[static_cast<size_t>(j)]->node()->Find("Content/Name")->GetComponent<qv::Text>();
        EXPECT_EQ(name->text, m.gc->outfitOfPlayers[static_cast<size_t>(9 + j)].nameOutfit);
    }
    auto stamped = [&] {
        std::vector<bool> s;
        for (BlackListUI* c : cards) s.push_back(c->isDefeatShown());
        return s;
    };
    m.StepSeconds(1.2f);
    EXPECT_EQ(stamped(), (std::vector<bool>{false, false, false, false}));
    m.StepSeconds(0.1f);  // 1.3 s
    EXPECT_EQ(stamped(), (std::vector<bool>{true, false, false, false}));
    m.StepSeconds(0.25f);  // 1.55 s
    EXPECT_EQ(stamped(), (std::vector<bool>{true, true, false, false}));
    m.StepSeconds(2.f);
    EXPECT_EQ(stamped(), (std::vector<bool>{true, true, false, false}));
    // The posters have slid in.
    for (BlackListUI* c : cards) EXPECT_NEAR(c->anim->localPosition().x, 0.f, 1e-3f);
    EXPECT_EQ(m.TextAt("BlackListCanvas/blackListPanel/Progress"), "Defeated 2/4");
    m.Tap("BlackListCanvas/blackListPanel/Back");
    EXPECT_FALSE(MenuScene::Shown(m.ui->blackListPanel.get()));
    EXPECT_TRUE(MenuScene::Shown(m.ui->mainPanel.get()));
}

TEST(BlackListPanel, ThePostersLabelsKeepInsideTheirBoxesInEveryLanguage) {
    for (int language : {0, 1, 2}) {
        MenuScene::Setup s = InRun(12);
        s.language = language;
        MenuScene m(s);
        CloseAnnouncements(m);
        m.ui->PressedBlackListBtnMainPanel();
        m.StepSeconds(0.2f);
        const std::vector<BlackListUI*> cards = Cards(m.ui->contentParentBlackList.get());
        ASSERT_EQ(cards.size(), 4u) << "language " << language;
        for (BlackListUI* card : cards)
            for (const char* label : {"Content/Wanted", "Content/Name", "Content/Defeat/Stamp/Label"}) {
                qv::Node* n = card->node()->Find(label);
                ASSERT_TRUE(n) << label;
                auto* t = n->GetComponent<qv::Text>();
                auto* rect = n->GetComponent<qv::UIRect>();
                ASSERT_TRUE(t && rect) << label;
                EXPECT_LE(qv::TextMeasure(t->text, t->fontSize, t->bold).x, rect->size().x)
                    << "language " << language << " " << label << " \"" << t->text << "\"";
            }
    }
}

TEST(BlackListPanel, ABadStoredRangeShowsNoCardsAndDoesNotFail) {
    MenuScene m(InRun(12));
    m.gc->startLv = 12;
    m.gc->endLv = 10;
    m.ui->OnStartBlackListPanel(false);
    EXPECT_TRUE(Cards(m.ui->contentParentBlackList.get()).empty());
    EXPECT_GE(LogCount("cards are shown"), 1);
}

// ---------------------------------------------------------------- completion

TEST(CompleteBlackList, TheFinishedRunIsStampedAndThePrizeWaitsWithItsRun) {
    Completion c;
    UIManager& ui = c.ui();
    // The next run is drawn at the level reached, but stored only with the prize.
    EXPECT_EQ(c.m.gc->startLv, 14);
    EXPECT_EQ(c.m.gc->endLv, 17);
    EXPECT_EQ(ui.oldBowBlackLists, (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(ui.bowBlackLists, BlackListDraw::Draw(14, BlackListDraw::GroupsOf(*c.m.gc)).bows);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::startLv, 0), 10);
    EXPECT_EQ(PrefsArrayStore::GetIntArray(G::blackListPrize).size(), 8u);
    EXPECT_EQ(PrefsArrayStore::GetIntArray(G::oldOutfitBoss), (std::vector<int>{9, 10, 11, 12}));
    c.m.StepSeconds(0.3f);
    ASSERT_TRUE(MenuScene::Shown(ui.completeBlackListPanel.get()));
    std::vector<BlackListUI*> cards = Cards(ui.contentCompleteBlackList.get());
    ASSERT_EQ(cards.size(), 4u);
    // Three stamped at once, the last one after (k + 1) x 0.25 s.
    EXPECT_EQ(std::vector<bool>({cards[0]->isDefeatShown(), cards[1]->isDefeatShown(), cards[2]->isDefeatShown(),
                                 cards[3]->isDefeatShown()}),
              (std::vector<bool>{true, true, true, false}));
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(c.m.TextAt(std::string(kPanel) + "Card/Wheel/Prize" + std::to_string(i) + "/goldBonusTxt"),
                                             std::to_string(ui.goldBonus[i]));
    EXPECT_GE(ui.rdBowCompleteBlackList, 1);
    EXPECT_LE(ui.rdBowCompleteBlackList, 11);
    EXPECT_GT(ui.bowCompleteBlackList->childCount(), 0) << "the bow prize's picture";
    EXPECT_FALSE(MenuScene::Shown(ui.backCompleteBlackList.get()));
    EXPECT_FLOAT_EQ(ui.claimCompleteBlackList->localScale().x, 0.f) << "the panel's animation brings it in";
    c.m.StepSeconds(1.3f);  // 1.6 s: the panel came at 0.25 s, the last stamp 1.25 s later
    EXPECT_TRUE(cards[3]->isDefeatShown());
    c.m.StepSeconds(1.5f);
    EXPECT_FLOAT_EQ(ui.claimCompleteBlackList->localScale().x, 1.f);
    EXPECT_FLOAT_EQ(ui.refreshCompleteBlackList->localScale().x, 1.f);
}

TEST(CompleteBlackList, OneFreeSpinWhicheverStartsIt) {
    Completion c;
    UIManager& ui = c.ui();
    c.m.StepSeconds(2.3f);  // the buttons are in; the panel's own start is still to come
    ASSERT_TRUE(MenuScene::Shown(ui.claimCompleteBlackList.get()));
    c.Tap("Card/spinCompleteBlackList/claimCompleteBlackList");
    EXPECT_FALSE(MenuScene::Shown(ui.spinCompleteBlackList.get()));
    // The panel's animation ends and asks again, and the effect's event too: nothing new starts.
    ui.animCompleteBlackList->node()->GetComponent<UIEffect>()->EndCompleteBlackListAnim();
    ui.RandomGiftCompleteBlackList(0.25f);
    EXPECT_GE(LogCount("no spin is owed now"), 2);
    c.m.StepSeconds(0.3f);
    ASSERT_TRUE(ui.isRandomGift);
    // It stops once; with nothing taken before, it ends on the prize the steps reached.
    ASSERT_TRUE(c.WaitForTrade());
    EXPECT_EQ(ui.giftRewarded, W::PrizeAt(ui.curGift));
    c.m.StepSeconds(3.f);
    EXPECT_FALSE(ui.isRandomGift);
    EXPECT_EQ(LogCount(": the wheel turns"), 1);
}

TEST(CompleteBlackList, APrizeIsPaidOnceAndStoredWithTheNextRun) {
    Completion c;
    UIManager& ui = c.ui();
    ASSERT_TRUE(c.WaitForTrade());
    const int prize = ui.giftRewarded;
    const int gold = c.m.gc->gold;
    const int owed = prize == W::kBowPrize ? 0 : ui.curGoldBonus[static_cast<size_t>(prize)];
    // Two taps on "No" in one frame, and the trade's video reporting in the same frame.
    ui.PressedNoTrade();
    ui.PressedNoTrade();
    ui.OnRewardedTradeCompleteBlackList();
    EXPECT_EQ(c.m.gc->gold, gold + owed);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::gold, 0), gold + owed);
    // Paid with the next run and without the marker.
    EXPECT_FALSE(qv::PlayerPrefs::HasKey(G::blackListPrize));
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::startLv, 0), 14);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::endLv, 0), 17);
    EXPECT_EQ(PrefsArrayStore::GetIntArray(G::bowBoss), ui.bowBlackLists);
    EXPECT_EQ(ui.wheelPrizes.size(), 1u);
    // The closing steps.
    EXPECT_TRUE(MenuScene::Shown(ui.spinAgain.get()));
    EXPECT_TRUE(MenuScene::Shown(ui.backCompleteBlackList.get()));
    EXPECT_TRUE(MenuScene::Shown(ui.giftRewardedImg[static_cast<size_t>(prize)].get()));
}

TEST(CompleteBlackList, TheSecondSpinByVideoNeverStopsOnThePrizeTaken) {
    // Several seeds: the second spin's draw differs, the rule holds for each.
    for (uint64_t seed : {5u, 6u, 7u}) {
        MenuScene::Setup s = InRun(13);
        s.seed = seed;
        Completion c(s);
        UIManager& ui = c.ui();
        ASSERT_TRUE(c.WaitForTrade());
        c.Tap("tradeCompleteBlackList/Dialog/No");
        const int first = ui.giftRewarded;
        ASSERT_TRUE(c.ClosePrizePanels());
        const int watched = qv::PlayerPrefs::GetInt(G::countWatchAds, 0);
        c.Tap("Card/spinAgain");
        // The video's reward.
        ASSERT_TRUE(c.m.StepUntil([&] { return !ui.isSpinAgain; }, 3.f));
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::countWatchAds, 0), watched + 1);
        EXPECT_FALSE(MenuScene::Shown(ui.spinAgain.get()));
        EXPECT_FALSE(MenuScene::Shown(ui.backCompleteBlackList.get())) << "no way out while a spin is owed";
        // The taken prize's frame never lights.
        std::set<int> lit;
        ASSERT_TRUE(c.m.StepUntil([&] {
            for (int i = 0; i < 5; ++i)
                if (MenuScene::Shown(ui.gift[static_cast<size_t>(i)]->node())) lit.insert(i);
            return MenuScene::Shown(ui.tradeCompleteBlackList.get());
        }, 10.f));
        EXPECT_EQ(lit.count(first), 0u) << "seed " << seed;
        EXPECT_NE(ui.giftRewarded, first);
        c.Tap("tradeCompleteBlackList/Dialog/No");
        EXPECT_EQ(ui.wheelPrizes.size(), 2u);
        EXPECT_FALSE(MenuScene::Shown(ui.spinAgain.get())) << "one video spin per completion";
        // Back: the panel closes, nothing is left marked.
        ASSERT_TRUE(c.ClosePrizePanels());
        c.Tap("Card/backCompleteBlackList");
        EXPECT_FALSE(MenuScene::Shown(ui.completeBlackListPanel.get()));
        EXPECT_EQ(ui.giftRewarded, W::kNone);
        for (const auto& mark : ui.giftRewardedImg) EXPECT_FALSE(MenuScene::Shown(mark.get()));
        EXPECT_FALSE(qv::PlayerPrefs::HasKey(G::blackListPrize));
    }
}

TEST(CompleteBlackList, WithTheLadderSpentTheTradeDoublesTheCoins) {
    Completion c(InRun(13, [] { qv::PlayerPrefs::SetInt(G::countWatchAdsBonus, 5); }));
    c.m.gc->countWatchAdsBonus = 5;
    UIManager& ui = c.ui();
    ASSERT_TRUE(c.WaitForTrade());
    const int prize = ui.giftRewarded;
    const bool bow = prize == W::kBowPrize;
    EXPECT_EQ(MenuScene::Shown(ui.bowFromTrade.get()), bow);
    EXPECT_TRUE(MenuScene::Shown(ui.coinToTrade.get()));
    EXPECT_FALSE(MenuScene::Shown(ui.bowToTradeParent.get()));
    const int trade = bow ? 500 : 2 * ui.curGoldBonus[static_cast<size_t>(prize)];
    EXPECT_EQ(ui.coinToTradeTxt->text, std::to_string(trade));
    const int gold = c.m.gc->gold;
    c.Tap("tradeCompleteBlackList/Dialog/Yes");
    c.m.StepSeconds(0.1f);
    // The trade is paid instead of the prize, once: a "No" after it pays nothing.
    ui.PressedNoTrade();
    EXPECT_EQ(c.m.gc->gold, gold + trade);
    EXPECT_FALSE(MenuScene::Shown(ui.tradeCompleteBlackList.get()));
    EXPECT_FALSE(qv::PlayerPrefs::HasKey(G::blackListPrize));
}

TEST(CompleteBlackList, TheTradeAtRungTwoPaysTheLaddersRungInsteadOfThePrize) {
    Completion c(InRun(13, [] {
        qv::PlayerPrefs::SetInt(G::countWatchAdsBonus, 2);
        PrefsArrayStore::SetIntArray(G::idBowBonusWatAdsBonusPanel, {1, 6, 12, 13, 18});
        qv::PlayerPrefs::SetInt(G::heal, 0);
        qv::PlayerPrefs::SetInt(G::shield, 0);
    }));
    UIManager& ui = c.ui();
    ASSERT_TRUE(c.WaitForTrade());
    // The ladder's current bow is offered.
    EXPECT_TRUE(MenuScene::Shown(ui.bowToTradeParent.get()));
    EXPECT_FALSE(MenuScene::Shown(ui.coinToTrade.get()));
    EXPECT_GT(ui.bowToTrade->childCount(), 0);
    const int gold = c.m.gc->gold;
    const size_t copies = std::count(ui.bowUnlockeds.begin(), ui.bowUnlockeds.end(), 12);
    c.Tap("tradeCompleteBlackList/Dialog/Yes");
    ASSERT_TRUE(c.m.StepUntil([&] { return !ui.blackListPrizeOwed; }, 3.f));
    // Rung 2: its bow, one heal, one shield, no coins; the wheel's prize is not paid.
    EXPECT_EQ(static_cast<size_t>(std::count(ui.bowUnlockeds.begin(), ui.bowUnlockeds.end(), 12)), copies + 1);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::heal, -1), 1);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::shield, -1), 1);
    EXPECT_EQ(c.m.gc->gold, gold);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::countWatchAdsBonus, 0), 3);
    EXPECT_TRUE(MenuScene::Shown(ui.getVideoRewardPanel.get())) << "the ladder's reward panel shows what came";
    EXPECT_FALSE(ui.isOpenWatchAdsPanel) << "and the ladder does not open after it";
    EXPECT_FALSE(qv::PlayerPrefs::HasKey(G::blackListPrize));
    EXPECT_EQ(ui.wheelPrizes, (std::vector<std::string>{"ladder rung 2"}));
    // A "No" after it pays nothing more.
    ui.PressedNoTrade();
    EXPECT_EQ(c.m.gc->gold, gold);
}

TEST(CompleteBlackList, ATradeOfferReadsADamagedLadderListOnlyAfterDrawingIt) {
    Completion c(InRun(13, [] {
        qv::PlayerPrefs::SetInt(G::countWatchAdsBonus, 1);
        PrefsArrayStore::SetIntArray(G::idBowBonusWatAdsBonusPanel, {1, 99});
    }));
    c.m.gc->countWatchAdsBonus = 1;
    ASSERT_TRUE(c.WaitForTrade());
    const std::vector<int> drawn = PrefsArrayStore::GetIntArray(G::idBowBonusWatAdsBonusPanel);
    ASSERT_EQ(drawn.size(), 5u);
    for (int id : drawn) EXPECT_TRUE(c.ui().BowCellOf(id)) << id;
    EXPECT_TRUE(MenuScene::Shown(c.ui().bowToTradeParent.get()));
}

TEST(CompleteBlackList, RefreshesFreeOnceADayThenByVideo) {
    Completion c;
    UIManager& ui = c.ui();
    c.m.StepSeconds(2.6f);
    ASSERT_TRUE(MenuScene::Shown(ui.freeRefreshCompleteBlackList.get()));
    for (int n = 1; n <= 4; ++n) {
        c.Tap("Card/refreshCompleteBlackList");
        // From the second on, the video's reward.
        ASSERT_TRUE(c.m.StepUntil([&] { return ui.countRefresh == n; }, 3.f)) << "refresh " << n;
        c.m.StepSeconds(0.3f);  // the next video loads
        for (int i = 0; i < 4; ++i) {
            const int g = ui.goldBonus[static_cast<size_t>(i)], v = ui.curGoldBonus[static_cast<size_t>(i)];
            EXPECT_GE(v, n < 4 ? 2 * g : 4 * g) << "refresh " << n;
            EXPECT_LE(v, n < 4 ? 4 * g - 1 : 8 * g - 1) << "refresh " << n;
            EXPECT_EQ(c.m.TextAt(std::string(kPanel) + "Card/Wheel/Prize" + std::to_string(i) + "/goldBonusTxt"), std::to_string(v));
        }
        // From the first on, the video face: the free one is used and stored.
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::isFreeRefresh, 0), 1);
        EXPECT_TRUE(MenuScene::Shown(ui.watchAdsRefreshCompleteBlackList.get()));
        EXPECT_FALSE(MenuScene::Shown(ui.freeRefreshCompleteBlackList.get()));
    }
    // The prize still owed is owed at the new amounts.
    const std::vector<int> marker = PrefsArrayStore::GetIntArray(G::blackListPrize);
    ASSERT_EQ(marker.size(), 8u);
    EXPECT_EQ(marker[2], 4);
    EXPECT_EQ(std::vector<int>(marker.begin() + 3, marker.begin() + 7), ui.curGoldBonus);
}

// Every video that pays raises the day's video counter in the transaction that pays it; a
// declined trade raises nothing.
TEST(CompleteBlackList, EveryPayingVideoIsCountedWithWhatItPays) {
    struct Case {
        const char* name;
        int rungs;              // "CountWatchAdsBonus"
        int freeRefreshUsed;    // "IsFreeRefresh"
        const char* press;      // under the panel
        const char* paidKey;    // written by the payment
        int counted;
    } cases[] = {
        {"trade for rung 2", 2, 0, "tradeCompleteBlackList/Dialog/Yes", G::countWatchAdsBonus, 1},
        {"trade for doubled coins", 5, 0, "tradeCompleteBlackList/Dialog/Yes", G::gold, 1},
        {"declined trade", 2, 0, "tradeCompleteBlackList/Dialog/No", nullptr, 0},
        {"refresh by video", 2, 1, "Card/refreshCompleteBlackList", G::blackListPrize, 1},
    };
    for (const Case& c : cases) {
        auto store = std::make_shared<GroupingStore>();
        MenuScene::Setup s = InRun(13, [c] {
            qv::PlayerPrefs::SetInt(G::countWatchAdsBonus, c.rungs);
            PrefsArrayStore::SetIntArray(G::idBowBonusWatAdsBonusPanel, {1, 6, 12, 13, 18});
            qv::PlayerPrefs::SetInt(G::isFreeRefresh, c.freeRefreshUsed);
            qv::PlayerPrefs::SetInt(G::countWatchAds, 0);
        });
        s.store = store;
        Completion done(s);
        done.m.gc->countWatchAdsBonus = c.rungs;
        UIManager& ui = done.ui();
        const bool refresh = std::string(c.press).find("refresh") != std::string::npos;
        if (refresh)
            done.m.StepSeconds(2.6f);  // the panel's animation brings the button in
        else
            ASSERT_TRUE(done.WaitForTrade()) << c.name;
        done.Tap(c.press);
        ASSERT_TRUE(done.m.StepUntil([&] { return refresh ? ui.countRefresh == 1 : !ui.blackListPrizeOwed; }, 3.f)) << c.name;
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::countWatchAds, 0), c.counted) << c.name;
        if (!c.paidKey) continue;
        EXPECT_EQ(store->GroupOf(G::countWatchAds).count(c.paidKey), 1u) << c.name << ": counted apart from the payment";
        // A second report of the same video counts nothing more.
        if (!refresh) {
            ui.OnRewardedTradeCompleteBlackList();
            EXPECT_EQ(qv::PlayerPrefs::GetInt(G::countWatchAds, 0), c.counted) << c.name;
        }
    }
}

TEST(CompleteBlackList, AZeroBaseAmountStaysZeroWhenRefreshed) {
    Completion c;
    c.ui().goldBonus = {0, 150, 200, 300};
    c.ui().RefreshBonus();
    EXPECT_EQ(c.ui().curGoldBonus[0], 0);
    EXPECT_GE(LogCount("has no base amount"), 1);
}

TEST(CompleteBlackList, AnEmptyFinishedRunStillBringsInTheButtonsAndSpins) {
    MenuScene m(InRun(13));
    m.ui->bowBlackLists.clear();
    m.ui->outfitBlackLists.clear();
    m.gc->level = 14;
    m.ui->OnCompleteBlackListPanel(true);
    m.StepSeconds(0.3f);
    ASSERT_TRUE(MenuScene::Shown(m.ui->completeBlackListPanel.get()));
    EXPECT_TRUE(Cards(m.ui->contentCompleteBlackList.get()).empty());
    ASSERT_TRUE(m.StepUntil([&] { return m.ui->isRandomGift; }, 5.f)) << "the panel's animation came and started the spin";
    EXPECT_FLOAT_EQ(m.ui->claimCompleteBlackList->localScale().x, 1.f);
}

TEST(CompleteBlackList, AStopBeforeThePrizeWasPaidOffersItAgainAtTheNextStart) {
    auto store = std::make_shared<qv::MemoryStore>();
    int prizesBefore = 0;
    {
        MenuScene::Setup s = InRun(13);
        s.store = store;
        Completion c(s);
        // Stopped while the wheel turns: nothing was paid.
        ASSERT_TRUE(c.m.StepUntil([&] { return c.ui().isRandomGift; }, 8.f));
        prizesBefore = static_cast<int>(c.ui().wheelPrizes.size());
    }
    EXPECT_EQ(prizesBefore, 0);
    MenuScene::Setup s;
    s.store = store;
    s.level = 14;
    s.gold = 1000;
    MenuScene m(s);
    UIManager& ui = *m.ui;
    ASSERT_TRUE(MenuScene::Shown(ui.completeBlackListPanel.get())) << "the finished run's panel opens again";
    EXPECT_EQ(ui.oldBowBlackLists, (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(Cards(ui.contentCompleteBlackList.get()).size(), 4u);
    EXPECT_TRUE(ui.isSpinAgain);
    // The next run is the one the completion drew.
    EXPECT_EQ(m.gc->startLv, 14);
    m.Tap(std::string(kPanel) + "Card/spinCompleteBlackList/claimCompleteBlackList");
    ASSERT_TRUE(m.StepUntil([&] { return MenuScene::Shown(ui.tradeCompleteBlackList.get()); }, 10.f));
    m.Tap(std::string(kPanel) + "tradeCompleteBlackList/Dialog/No");
    EXPECT_EQ(ui.wheelPrizes.size(), 1u);
    EXPECT_FALSE(qv::PlayerPrefs::HasKey(G::blackListPrize));
}

TEST(CompleteBlackList, AnUnreadableStoredPrizeIsOfferedAsAFreshSpin) {
    MenuScene m(InRun(14, [] {
        PrefsArrayStore::SetIntArray(G::blackListPrize, {7, 7});
        PrefsArrayStore::SetIntArray(G::oldBowBoss, {3, 4});
        PrefsArrayStore::SetIntArray(G::oldOutfitBoss, {9});
    }));
    ASSERT_TRUE(MenuScene::Shown(m.ui->completeBlackListPanel.get()));
    EXPECT_GE(LogCount("cannot be read"), 1);
    EXPECT_EQ(m.ui->curGoldBonus, m.ui->goldBonus);
    EXPECT_TRUE(m.ui->blackListSpinOwed);
    EXPECT_TRUE(Cards(m.ui->contentCompleteBlackList.get()).empty()) << "targets that do not match are not shown";
}
