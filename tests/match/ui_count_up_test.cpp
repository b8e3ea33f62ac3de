// The coin and score count-ups: the balance and its keys change at once, the numbers count to
// them in steps 0.025 s apart.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>

#include "match/coin_effect.hpp"
#include "match/tween_ui.hpp"
#include "ui_test_scene.hpp"

namespace {

// Reads -1 for a missing key, so an expected 0 proves that the key was really written.
int Pref(const char* key) { return qv::PlayerPrefs::GetInt(key, -1); }

// Turns the numbers seen into the change from one to the next: from 1000, the values 1002 and 1004
// give 2 and 2. Comparing changes shows how an amount was split, not just where it ended.
std::vector<int> Diffs(int start, const std::vector<int>& seen) {
    std::vector<int> d;
    int prev = start;
    for (int v : seen) {
        d.push_back(v - prev);
        prev = v;
    }
    return d;
}

struct CoinCase {
    const char* name;
    int start;
    int change;
    std::vector<int> steps;  // what the counter shows, as changes; empty: at once
};

class CoinCountUp : public ::testing::TestWithParam<CoinCase> {};

TEST_P(CoinCountUp, BalanceAndKeysAtOnceCounterInSteps) {
    const CoinCase& c = GetParam();
    UIScene::Setup s;
    s.gold = c.start;
    // RunEffectGold adds gains to this total but takes no charges off it: a gain of 25 makes it
    // 5025, a charge leaves it at 5000.
    s.profile = [] { qv::PlayerPrefs::SetInt(GamePlayVariable::maxGold, 5000); };
    UIScene u(s);
    qv::Text* counter = u.ui->goldTxtMainPanel.get();
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(counter->text, std::to_string(c.start));
    qv::AudioSystem::ClearPlayed();

    u.ui->RunEffectGold(c.change);
    // The balance and the profile are right before a single step is shown.
    EXPECT_EQ(u.gc->gold, c.start + c.change);
    EXPECT_EQ(Pref(GamePlayVariable::gold), c.start + c.change);
    EXPECT_EQ(Pref(GamePlayVariable::maxGold), 5000 + (c.change > 0 ? c.change : 0));

    // Only the charge of 5 takes this branch. The counter jumps together with the balance, so 30
    // more frames show no change and no tick is played.
    if (c.steps.empty()) {
        EXPECT_EQ(counter->text, std::to_string(c.start + c.change)) << "a small charge shows at once";
        EXPECT_TRUE(u.WatchNumber(counter, 30).empty());
        EXPECT_EQ(qv::AudioSystem::CountPlayed("coinAdd"), 0);
        return;
    }
    EXPECT_EQ(counter->text, std::to_string(c.start)) << "the counter starts from the old balance";
    const std::vector<int> seen = u.WatchNumber(counter, 40);
    EXPECT_EQ(Diffs(c.start, seen), c.steps);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), c.start + c.change);
    // A tick per step, on the match manager's coin source.
    EXPECT_EQ(qv::AudioSystem::CountPlayed("coinAdd"), static_cast<int>(c.steps.size()));
}

// An amount is split into ten steps of a tenth, rounded toward zero, and the last step takes the
// rest: 25 gives steps of 2, nine of them make 18, and 7 are left. A charge of 13 goes the same
// way, nine times 1 and then 4. A gain of 5 takes five steps of 1, but a charge of 5 has none.
INSTANTIATE_TEST_SUITE_P(
    Amounts, CoinCountUp,
    ::testing::Values(CoinCase{"Gain25", 1000, 25, {2, 2, 2, 2, 2, 2, 2, 2, 2, 7}},
                      CoinCase{"Charge100", 1000, -100, {-10, -10, -10, -10, -10, -10, -10, -10, -10, -10}},
                      CoinCase{"Charge5", 1000, -5, {}},
                      CoinCase{"Gain5", 1000, 5, {1, 1, 1, 1, 1}},
                      CoinCase{"Gain10", 0, 10, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                      CoinCase{"ChargeOf13", 40, -13, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoinCountUpOverlap, TwoCountUpsKeepTheStoredBalanceExact) {
    UIScene::Setup s;
    s.gold = 100;
    UIScene u(s);
    u.ui->RunEffectGold(40);
    u.Step(3);
    // The charge comes three frames into the first count-up. It works from the stored 140, not
    // from the number on the screen, so 140 - 100 leaves 40.
    u.ui->RunEffectGold(-100);
    EXPECT_EQ(u.gc->gold, 40);
    EXPECT_EQ(Pref(GamePlayVariable::gold), 40);
    u.StepSeconds(1.f);
    EXPECT_EQ(u.gc->gold, 40);
    // The counter shows the last step written; both routines end on their own totals.
    EXPECT_EQ(u.ui->goldTxtMainPanel->text, "40");
}

TEST(ScoreCountUp, ThreePointsInSingleStepsWithTheBestScorePassedAtTheStart) {
    UIScene::Setup s;
    s.profile = [] {
        qv::PlayerPrefs::SetInt(GamePlayVariable::bestScore, 2);
        qv::PlayerPrefs::SetInt(GamePlayVariable::curScore, 0);
    };
    UIScene u(s);
    // The main menu's best-score line (the menu binds its own).
    qv::Node* line = u.scene->CreateNode("BestLine");
    u.ui->bestScoreTxtMainPanel = line->AddComponent<qv::Text>();
    u.StartLevel();
    qv::Text* score = u.ui->scoreTxtModeCampainPanel.get();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->text, "0");

    u.ui->RunEffectScoreModeCampain(3);
    EXPECT_EQ(u.gc->score, 3);
    EXPECT_EQ(Pref(GamePlayVariable::curScore), 3);
    EXPECT_EQ(u.gc->bestScore, 3) << "passed at the start of the count-up";
    EXPECT_EQ(Pref(GamePlayVariable::bestScore), 3);
    // The best-score line changes in full with the stored value, while the run score on the HUD
    // still reads 0 and has its steps to come.
    EXPECT_EQ(u.ui->bestScoreTxtMainPanel->text, "Best: 3");
    EXPECT_EQ(score->text, "0");
    EXPECT_EQ(Diffs(0, u.WatchNumber(score, 20)), (std::vector<int>{1, 1, 1}));
}

TEST(ScoreCountUp, TwentyFivePointsInTenStepsAndABestScoreNotPassedStays) {
    UIScene::Setup s;
    s.profile = [] {
        qv::PlayerPrefs::SetInt(GamePlayVariable::bestScore, 500);
        qv::PlayerPrefs::SetInt(GamePlayVariable::curScore, 40);
    };
    UIScene u(s);
    u.StartLevel();
    qv::Text* score = u.ui->scoreTxtModeCampainPanel.get();
    EXPECT_EQ(score->text, "40") << "the HUD starts from the stored run score";
    u.ui->RunEffectScoreModeCampain(25);
    EXPECT_EQ(Pref(GamePlayVariable::curScore), 65);
    EXPECT_EQ(u.gc->bestScore, 500);
    EXPECT_EQ(Pref(GamePlayVariable::bestScore), 500);
    EXPECT_EQ(Diffs(40, u.WatchNumber(score, 40)), (std::vector<int>{2, 2, 2, 2, 2, 2, 2, 2, 2, 7}));
}

}  // namespace

namespace {

TEST(FlyingCoin, TumblesShrinksFliesToTheCounterWhichCountsItsStoredCoinUp) {
    UIScene::Setup s;
    s.gold = 20;
    UIScene u(s);
    u.StartLevel();
    EnemyController* e = u.FirstEnemy();
    ASSERT_NE(e, nullptr);
    qv::AudioSystem::ClearPlayed();
    e->SpawnCoinEffect(3);
    // The coins are stored as they are thrown; the counter shows them only as they arrive.
    EXPECT_EQ(u.gc->gold, 23);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::gold, 0), 23);
    std::vector<qv::Node*> coins;
    for (auto& c : u.arena.poolTF->children())
        if (c->activeSelf() && c->GetComponent<CoinEffect>()) coins.push_back(c.get());
    // Raw pointers to the coins are kept for the rest of the test. That works because a spent coin
    // is switched off and stays in the pool instead of being destroyed.
    ASSERT_EQ(coins.size(), 3u);
    auto* coin = coins[0]->GetComponent<CoinEffect>();
    EXPECT_GE(coin->speed, coin->minSpeed);
    EXPECT_LE(coin->speed, coin->maxSpeed);
    // Thrown out and falling for 2 s, resting a moment, then off to the counter.
    u.StepSeconds(2.1f);
    EXPECT_FALSE(coin->isRun);
    EXPECT_EQ(u.ui->goldTxtMainPanel->text, "20");
    u.StepSeconds(0.3f);
    EXPECT_TRUE(coin->isRun);
    qv::Vec3 counter;
    // The counter belongs to the interface and the coin to the world, so the counter's place is
    // turned into a world point before distances are measured. The point comes back through the
    // second argument.
    ASSERT_TRUE(CoinEffect::TargetWorldPoint(*u.ui->goldMainPanel, counter));
    const float d0 = qv::Vec2::Distance(coins[0]->GetPosition().xy(), counter.xy());
    u.Step(5);
    EXPECT_LT(qv::Vec2::Distance(coins[0]->GetPosition().xy(), counter.xy()), d0);
    EXPECT_LT(coins[0]->localScale().x, 1.f) << "it shrinks on the way";
    // Each arriving coin adds its own one, with a tick, up to the stored balance and no further.
    std::vector<int> seen;
    ASSERT_TRUE(u.StepUntil(
        [&] {
            // Notes a number when it differs from the last one, and ends the wait once the counter
            // reads 23 and the three coins are switched off, in whatever order they arrive.
            const int shown = std::atoi(u.ui->goldTxtMainPanel->text.c_str());
            if (seen.empty() || seen.back() != shown) seen.push_back(shown);
            return shown == 23 && !coins[2]->activeSelf() && !coins[1]->activeSelf() && !coins[0]->activeSelf();
        },
        5.f));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << ::testing::PrintToString(seen);
    EXPECT_EQ(seen.front(), 20);
    EXPECT_EQ(seen.back(), 23) << "never past the stored balance";
    EXPECT_EQ(qv::AudioSystem::CountPlayed("coinAdd"), 3);
    // The scale has to be restored for reuse: a coin left small would be thrown small the next
    // time.
    EXPECT_FLOAT_EQ(coins[0]->localScale().x, 1.f);
    u.StepSeconds(1.f);
    EXPECT_EQ(u.ui->goldTxtMainPanel->text, "23");
    EXPECT_EQ(u.gc->gold, 23) << "stored once";
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::gold, 0), 23);
}

// A kill of the game while a killed enemy's coins fly (the scene dropped before they arrive)
// leaves them in the profile with the kill's counters: as many coins as were thrown.
TEST(FlyingCoin, AKillOfTheGameMidFlightKeepsTheCoinsThrown) {
    struct Case {
        const char* name;
        // The way to die is a function, since the blast goes through GetBomb while the shots go
        // through GetHit with different body parts. Just the head shot raises the stored headshot
        // count.
        std::function<void(EnemyController&)> kill;
        int headshots;
    };
    const Case cases[] = {
        {"HeadShot", [](EnemyController& e) { e.GetHit(1000.f, "Head", nullptr, nullptr, 0.f); }, 1},
        {"BodyShot", [](EnemyController& e) { e.GetHit(1000.f, "Body", nullptr, nullptr, 0.f); }, 0},
        {"Blast", [](EnemyController& e) { e.GetBomb(1000.f); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIScene::Setup s;
        s.gold = 40;
        s.level = 4;
        UIScene u(s);
        u.StartLevel();
        u.StepSeconds(0.5f);
        EnemyController* e = u.FirstEnemy();
        ASSERT_NE(e, nullptr);
        c.kill(*e);
        int thrown = 0;
        for (auto& n : u.arena.poolTF->children()) thrown += n->activeSelf() && n->GetComponent<CoinEffect>() != nullptr;
        ASSERT_GT(thrown, 0);
        u.StepSeconds(1.f);  // tumbling
        EXPECT_EQ(u.ui->goldTxtMainPanel->text, "40") << "none arrived yet";
        // Drops the scene while the coins are in flight. The stored keys are what is left to read,
        // so a coin stored on arrival would be missing from the sum.
        u.scene.reset();
        EXPECT_EQ(Pref(GamePlayVariable::gold), 40 + thrown);
        // This total takes in the thrown coins, but not the 40 held at the start.
        EXPECT_EQ(Pref(GamePlayVariable::maxGold), thrown);
        EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::headshotCount, 0), c.headshots);
    }
}

TEST(FloatingText, GrowsInAndGoesBackToThePoolAfterItsTime) {
    UIScene u;
    u.StartLevel();
    PlayerController* p = u.player();
    p->SpawnDamageGotTxt(qv::Color::White(), 2.f);
    qv::Node* txt = nullptr;
    for (auto& c : u.ui->canvasInGame->children())
        if (c->activeSelf() && c->GetComponent<TweenUI>()) txt = c.get();
    ASSERT_NE(txt, nullptr) << "the interface animates the fighters' texts";
    auto* t = txt->GetComponent<TweenUI>();
    EXPECT_TRUE(t->isScale);
    // It starts at zero size, so the later check for a size above zero proves the growth.
    EXPECT_EQ(txt->localScale().x, 0.f);
    // After its time the text may be destroyed, so txt must not be read then. The reference gives
    // null for a destroyed node, and the last check accepts either outcome.
    qv::Ref<qv::Node> ref(txt);
    u.StepSeconds(t->timeTweenY + 0.05f);
    EXPECT_GT(txt->localScale().x, 0.f);
    u.StepSeconds(3.f);
    // Pooled copies go back hidden, others are destroyed.
    EXPECT_TRUE(!ref.get() || !ref->activeInHierarchy());
}

}  // namespace

namespace {
TEST(CountUpAtTheTop, CoinsAndPointsStopAtTheLargestBalance) {
    // A profile holding the largest balance: 25 more coins or points stay at the top, never
    // wrap to a negative balance.
    UIScene::Setup s;
    // This is 3 below the top, so adding 25 would pass it by 22.
    s.gold = INT_MAX - 3;
    s.profile = [] {
        qv::PlayerPrefs::SetInt(GamePlayVariable::maxGold, INT_MAX);
        qv::PlayerPrefs::SetInt(GamePlayVariable::curScore, INT_MAX - 3);
        qv::PlayerPrefs::SetInt(GamePlayVariable::bestScore, INT_MAX - 3);
    };
    UIScene u(s);
    u.ui->RunEffectGold(25);
    EXPECT_EQ(u.gc->gold, INT_MAX);
    EXPECT_EQ(Pref(GamePlayVariable::gold), INT_MAX);
    EXPECT_EQ(Pref(GamePlayVariable::maxGold), INT_MAX);
    const std::vector<int> seen = u.WatchNumber(u.ui->goldTxtMainPanel.get(), 40);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), INT_MAX);
    // A sum that wrapped would show as a negative number in one of the steps, even if the last one
    // were right.
    for (int v : seen) EXPECT_GT(v, 0);

    // Set on the controller directly, as no level is started here. The stored best score has the
    // same value, so the 25 points pass it and must stop at the top too.
    u.gc->score = INT_MAX - 3;
    u.ui->RunEffectScoreModeCampain(25);
    EXPECT_EQ(u.gc->score, INT_MAX);
    EXPECT_EQ(Pref(GamePlayVariable::bestScore), INT_MAX);
    u.StepSeconds(1.f);
}
}  // namespace

namespace {
TEST(CountUpAtTheTop, ANegativeStoredBalanceLoadsAsNoCoins) {
    UIScene::Setup s;
    s.gold = -50;
    s.profile = [] { qv::PlayerPrefs::SetInt(GamePlayVariable::heal, -2); };
    UIScene u(s);
    EXPECT_EQ(u.gc->gold, 0);
    EXPECT_EQ(u.gc->heal, 0);
    // The key must read 0, not the old -50: loading writes the corrected balance back to the
    // profile.
    EXPECT_EQ(Pref(GamePlayVariable::gold), 0);
    EXPECT_EQ(Pref(GamePlayVariable::heal), 0);
}
}  // namespace
