// The Christmas event on the whole game, headless: the menu boxes' timers, openings and days,
// and the gifts falling in campaign matches, hit by real arrows.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "combat/arrow.hpp"
#include "combat/combat_templates.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/local_date.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/platform/settings.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_layout.hpp"
#include "live/gift_noel.hpp"
#include "live/noel_manager.hpp"
#include "live/noel_rules.hpp"
#include "match/coin_effect.hpp"
#include "match/manager.hpp"
#include "match/ui_manager.hpp"
#include "support/game_harness.hpp"
#include "support/profile_days.hpp"

namespace {

using G = GamePlayVariable;

// The date the injected clock gives and the one the profiles store as the last event day; the
// reset cases are written as offsets from it.
const LocalDate kToday{2026, 12, 25};

// ---------------------------------------------------------------- rules

TEST(NoelRules, DropChanceRisesFromATenthToThreeTenthsOverAboutSevenMinutes) {
    // 0.1 x 1.08^(t / 30): 1.08^7.133 = 1.7313 and 1.08^14.267 = 2.9979.
    EXPECT_NEAR(NoelRules::DropChance(false, 0.f), 0.1f, 1e-6f);
    EXPECT_NEAR(NoelRules::DropChance(false, 214.f), 0.17313f, 2e-4f);
    EXPECT_NEAR(NoelRules::DropChance(false, 428.f), 0.29979f, 2e-4f);
    // 600 s would give 0.1 x 1.08^20, about 0.47, so this is the cap at work.
    EXPECT_FLOAT_EQ(NoelRules::DropChance(false, 600.f), 0.3f);
    // Here the power leaves the range of a float, and the cap still has to give 0.3.
    EXPECT_FLOAT_EQ(NoelRules::DropChance(false, 1e9f), 0.3f);
    // Not a number falls back to the base chance; passed on, it would make each later comparison
    // with it false.
    EXPECT_FLOAT_EQ(NoelRules::DropChance(false, std::numeric_limits<float>::quiet_NaN()), 0.1f);
    // The day's first gift always falls.
    EXPECT_FLOAT_EQ(NoelRules::DropChance(true, 0.f), 1.f);
    EXPECT_FLOAT_EQ(NoelRules::DropChance(true, 428.f), 1.f);
}

// The countdown has minutes and seconds and no hours: 3725 s is 62 x 60 + 5, shown as "62 05".
// Negative time is shown as zero.
TEST(NoelRules, CountdownAndAmounts) {
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{599, "09 59"}, {600, "10 00"}, {65, "01 05"}, {3725, "62 05"}, {0, "00 00"}, {-7, "00 00"}};
    for (const auto& c : cases) EXPECT_EQ(NoelRules::CountdownText(c.seconds), c.text) << c.seconds;
    // Ten minutes with 0.5 s counted: the half second rounds up.
    EXPECT_EQ(NoelRules::SecondsLeft(10, 0.5f), 599);
    EXPECT_TRUE(NoelRules::IsDrawnAmount(1, 35));
    EXPECT_FALSE(NoelRules::IsDrawnAmount(1, 49));
    EXPECT_FALSE(NoelRules::IsDrawnAmount(2, 0));
    EXPECT_TRUE(NoelRules::IsDrawnAmount(3, 198));
    // The two names differ in one character, an underscore for box 2 and a hyphen for box 3. They
    // are compared literally, so don't bring them into line with each other.
    EXPECT_STREQ(NoelRules::InTimeAnimation(2), "in_time");
    EXPECT_STREQ(NoelRules::InTimeAnimation(3), "in-time");
}

// ---------------------------------------------------------------- the game

struct NoelGame {
    std::unique_ptr<GameHarness> h;

    // The fixed seed makes the drawn amounts, waits and drops repeat from run to run. The clock
    // comes before the harness, as the day check at the start reads it.
    explicit NoelGame(const std::function<void()>& profile = {}, uint64_t seed = 3) {
        LocalDate::SetClock([] { return kToday; });
        GameHarness::Options o;
        o.seed = seed;
        o.profile = [profile] {
            qv::PlayerPrefs::SetInt(G::isPlayTutorial, 1);
            ProfileDays::TodayBegun();
            // The test's own keys are written last, so they can undo the defaults: the tutorial
            // case sets isPlayTutorial back to 0 this way.
            if (profile) profile();
        };
        h = std::make_unique<GameHarness>(o);
    }
    // The game goes first, while the test clock is still in place. Resetting is harmless when a
    // test has already dropped the harness itself.
    ~NoelGame() {
        h.reset();
        LocalDate::SetClock(nullptr);
    }
    NoelManager& nm() const { return *NoelManager::instance; }
    // Boxes are numbered from 1 in paths, stored keys and handler calls, but from 0 in the
    // manager's arrays: box 2 is giftNoel[1].
    static std::string Box(int gift) { return "UIManager/MainMenuCanvas/mainPanel/Noel/gift" + std::to_string(gift) + "/"; }
    qv::Node* Find(const std::string& p) const { return h->Find(p); }
    // A node that does not exist reads the same as a hidden one, and a node hidden by a parent
    // counts as hidden too.
    bool Shown(const std::string& p) const {
        qv::Node* n = Find(p);
        return n && n->activeInHierarchy();
    }
    static int Gold() { return qv::PlayerPrefs::GetInt(G::gold, 0); }
    // A borrowed pointer to the current gift. Tests take it while the gift is falling and keep it,
    // because the manager's own reference may move on.
    GiftNoel* Gift() const { return nm().currentGift.get(); }
};

// A profile whose box `gift` is ready now, with `count` openings today and `amount` to pay.
std::function<void()> ReadyBox(int gift, int count, int amount) {
    // Captured by value, as the closure runs later, while the harness writes the profile.
    return [gift, count, amount] {
        const std::string n = std::to_string(gift);
        qv::PlayerPrefs::SetInt(G::isFirstGetGiftNoel, 1);
        // With today stored, the start makes no day reset, which would set the count written below
        // back to 0.
        LocalDate::WritePref(G::lastOpenDayNoel, kToday);
        // The key is put together from the box's number and has to match the constants the tests
        // read back, such as G::countGiftNoel2.
        qv::PlayerPrefs::SetInt("CountGiftNoel" + n, count);
        qv::PlayerPrefs::SetInt("GiftNoel" + n, amount);
        // Two hours counted, past the wait of a box, so it opens in the first frames and no time
        // has to be played.
        qv::PlayerPrefs::SetFloat("TimeGift" + n, 7200.f);
    };
}

TEST(NoelMenu, ThreeBoxesCountDownOnTheTimedGiftsClockAndShowTheirAmounts) {
    NoelGame g;
    ASSERT_TRUE(g.h->started());
    ASSERT_NE(NoelManager::instance, nullptr);
    for (int gift = 1; gift <= 3; ++gift) {
        EXPECT_TRUE(g.Shown(NoelGame::Box(gift) + "giftBtnNoel")) << gift;
        const NoelRules::AmountRange r = NoelRules::AmountOf(gift);
        // The lower bound belongs to the range and the upper one does not.
        EXPECT_GE(g.nm().giftNoel[gift - 1], r.min);
        EXPECT_LT(g.nm().giftNoel[gift - 1], r.end);
        // A drawn amount is stored only when the box is opened.
        EXPECT_FALSE(qv::PlayerPrefs::HasKey("GiftNoel" + std::to_string(gift)));
    }
    g.h->StepSeconds(3.f);
    // Three seconds of play are three seconds on each timer, and the label shows what is left.
    EXPECT_NEAR(qv::PlayerPrefs::GetFloat(G::timeGift1, 0.f), 3.f, 0.05f);
    EXPECT_NEAR(qv::PlayerPrefs::GetFloat(G::timeGift3, 0.f), 3.f, 0.05f);
    auto* t1 = qv::UILayout::Find<qv::Text>(g.Find("MainMenuCanvas"), "mainPanel/Noel/gift1/Timer/timeGiftTxt");
    ASSERT_NE(t1, nullptr);
    // The waits are kept in minutes, so the label starts from timeGift x 60 and has lost the three
    // seconds played.
    EXPECT_EQ(t1->text, NoelRules::CountdownText(g.nm().timeGift[0] * 60 - 3));
    auto* a2 = qv::UILayout::Find<qv::Text>(g.Find("MainMenuCanvas"), "mainPanel/Noel/gift2/Amount/giftTxt");
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->text, "+" + std::to_string(g.nm().giftNoel[1]));
    // Waiting boxes take no touch.
    const int gold = NoelGame::Gold();
    g.h->Tap(NoelGame::Box(1) + "giftBtnNoel");
    EXPECT_EQ(NoelGame::Gold(), gold);
    // A box that is waiting stays Idle after the tap: the press neither pays nor restarts its
    // timer.
    EXPECT_EQ(g.nm().stateGift[0], StateGift::Idle);
}

// The press stores everything and the reward panel just shows it. The checks therefore come once
// right after the tap and once after the animation, with the same gold.
TEST(NoelMenu, AnOpeningStoresItsCoinsWithTheBoxsCountersAtThePressAndPaysOnce) {
    NoelGame g(ReadyBox(2, 0, 77));
    ASSERT_TRUE(g.h->started());
    // The manager turns a full timer into the Open state while frames run, so a tap before that
    // would find the box closed.
    g.h->StepFrames(2);
    ASSERT_EQ(g.nm().stateGift[1], StateGift::Open);
    const int gold = NoelGame::Gold();
    g.h->Tap(NoelGame::Box(2) + "giftBtnNoel");
    // Stored at once, together: the coins, the count, the timer and the next amount.
    EXPECT_EQ(NoelGame::Gold(), gold + 77);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::countGiftNoel2, 0), 1);
    // The two hours are gone: the timer starts again from zero at the press, allowing for the
    // frames the tap itself takes.
    EXPECT_LT(qv::PlayerPrefs::GetFloat(G::timeGift2, -1.f), 0.2f);
    const int next = qv::PlayerPrefs::GetInt(G::giftNoel2, 0);
    EXPECT_TRUE(NoelRules::IsDrawnAmount(2, next)) << next;
    // The next amount is drawn and stored at once, and the box shows that same number, so a
    // restart can't draw it again.
    EXPECT_EQ(g.nm().giftNoel[1], next);
    EXPECT_EQ(g.nm().boxesOpened, 1);
    // A second press, on the same frame or later, finds the box waiting.
    g.nm().PressedGiftBtnNoel(2);
    g.nm().PressedGiftBtnNoel(2);
    // The reward panel shows "+77" and, when it ends, only shows what is stored.
    UIManager* ui = UIManager::instance;
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->goldAddEffectGoldGift);
    EXPECT_EQ(ui->goldAddEffectGoldGift->text, "+77");
    g.h->StepSeconds(4.f);
    EXPECT_EQ(NoelGame::Gold(), gold + 77);
    // The counter on screen ends on the stored amount, with no 77 added a second time by the
    // panel.
    EXPECT_EQ(ui->shownGold, gold + 77);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::countGiftNoel2, 0), 1);
}

// Starts with four openings counted today, so a single tap reaches the day's limit of five.
TEST(NoelMenu, FifthOpeningClosesTheBoxUntilALaterDay) {
    NoelGame g(ReadyBox(1, 4, 40));
    ASSERT_TRUE(g.h->started());
    g.h->StepFrames(2);
    const int gold = NoelGame::Gold();
    g.h->Tap(NoelGame::Box(1) + "giftBtnNoel");
    EXPECT_EQ(NoelGame::Gold(), gold + 40);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::countGiftNoel1, 0), 5);
    // Closed: labels hidden, no touch taken, even with its timer full again.
    qv::PlayerPrefs::SetFloat(G::timeGift1, 7200.f);
    g.h->StepSeconds(1.f);
    EXPECT_FALSE(g.Shown(NoelGame::Box(1) + "Timer"));
    EXPECT_FALSE(g.Shown(NoelGame::Box(1) + "Amount"));
    // Box 2 has not reached its limit and keeps its labels, so the closing is per box.
    EXPECT_TRUE(g.Shown(NoelGame::Box(2) + "Timer"));
    g.h->Tap(NoelGame::Box(1) + "giftBtnNoel");
    EXPECT_EQ(NoelGame::Gold(), gold + 40);
}

// Each case stores a different last event day and starts the game once. A later day sets the
// opening counts and the in-match gift count to 0; the same day, or a stored day in the future,
// leaves them alone.
TEST(NoelMenu, DayResetAtStartOnlyOnALaterDay) {
    struct Case {
        const char* name;
        LocalDate stored;
        bool reopens;
    } cases[] = {{"same day", kToday, false},
                 {"next day", kToday.AddDays(-1), true},
                 {"a month ago", kToday.AddDays(-31), true},
                 {"clock set back", kToday.AddDays(2), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NoelGame g([&c] {
            // The trailing call writes the keys right here. It has to come before the date below,
            // because it stores today as the last event day.
            ReadyBox(1, 5, 40)();
            qv::PlayerPrefs::SetInt(G::countGiftNoelIngame, 1);
            LocalDate::WritePref(G::lastOpenDayNoel, c.stored);
        });
        ASSERT_TRUE(g.h->started());
        g.h->StepFrames(2);
        // The default of -1 tells a missing key apart from a count that was really set to 0.
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::countGiftNoel1, -1), c.reopens ? 0 : 5);
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::countGiftNoelIngame, -1), c.reopens ? 0 : 1);
        EXPECT_EQ(g.Shown(NoelGame::Box(1) + "Timer"), c.reopens);
        // The timer was already full, so a box whose count is cleared is open straight away
        // without a new wait.
        EXPECT_EQ(g.nm().stateGift[0], c.reopens ? StateGift::Open : StateGift::Idle);
        // Timers and amounts do not change with the day.
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::giftNoel1, 0), 40);
        if (c.reopens) {
            // The new day is stored with the reset; otherwise each further start on the same day
            // would clear the counts again.
            EXPECT_EQ(LocalDate::ReadPref(G::lastOpenDayNoel, {}), kToday);
        }
    }
}

// Broken times start again from zero, an amount outside the box's range is drawn anew, and an
// unreadable date becomes today.
TEST(NoelMenu, StoredValuesTheBoxesCannotUseAreReplacedWithALogLine) {
    NoelGame g([] {
        qv::PlayerPrefs::SetFloat(G::timeGift1, std::numeric_limits<float>::quiet_NaN());
        qv::PlayerPrefs::SetFloat(G::timeGift2, -40.f);
        qv::PlayerPrefs::SetFloat(G::timeGift3, std::numeric_limits<float>::infinity());
        qv::PlayerPrefs::SetInt(G::giftNoel1, 100000);
        qv::PlayerPrefs::SetInt(G::isFirstGetGiftNoel, 1);
        qv::PlayerPrefs::SetString(G::lastOpenDayNoel, "not a date");
    });
    ASSERT_TRUE(g.h->started());
    g.h->StepSeconds(1.f);
    for (const char* key : {G::timeGift1, G::timeGift2, G::timeGift3}) {
        const float t = qv::PlayerPrefs::GetFloat(key, -1.f);
        // One second was played after the repair, so a timer restarted at zero must be just past
        // 1. The finite check is needed because infinity would pass as positive.
        EXPECT_TRUE(std::isfinite(t) && t >= 0.f && t < 1.5f) << key << " = " << t;
        EXPECT_TRUE(GameHarness::LogContains(std::string("\"") + key + "\" was not a usable time")) << key;
    }
    EXPECT_TRUE(NoelRules::IsDrawnAmount(1, g.nm().giftNoel[0]));
    EXPECT_TRUE(GameHarness::LogContains("\"GiftNoel1\" = 100000"));
    EXPECT_EQ(LocalDate::ReadPref(G::lastOpenDayNoel, {}), kToday);
}

// ---------------------------------------------------------------- falling gifts

// Starts a campaign match from the menu.
void StartCampaign(NoelGame& g) { ASSERT_TRUE(g.h->Tap("UIManager/MainMenuCanvas/mainPanel/Modes/modeCampain")); }

// A player's arrow launched at `at`, flying right at `speed`.
::Arrow* LaunchArrow(qv::Vec2 at, float speed) {
    // Takes a pooled arrow, as the game does. The result may be null, so callers check it before
    // going on.
    qv::Node* n = qv::ObjectPool::instance->Spawn(qv::Template(CombatTemplates::ArrowTemplateName(0)), nullptr);
    if (!n) return nullptr;
    ::Arrow* a = n->GetComponent<::Arrow>();
    a->OnPreStart(0);
    a->ownArrow = OwnArrow::Player;
    n->SetPosition({at.x, at.y, 0.f});
    a->horizontalSpeed = speed;
    a->verticalSpeed = 0.f;
    // Started last: owner, position and speeds are already in place when the flight begins. With
    // no vertical speed the arrow sets off level, to the right.
    a->OnStart(10.f, 0.f);
    return a;
}

// Follows one gift through its whole life: the sure first drop, the fall, the landing, the time on
// the ground and the return to the pool.
TEST(NoelFall, FirstCampaignMatchOfTheDayDropsAGiftAfterOneSecondThatFallsTenSecondsAndLies4) {
    NoelGame g;
    ASSERT_TRUE(g.h->started());
    StartCampaign(g);
    const float start = qv::Time::time;
    ASSERT_TRUE(g.h->StepUntil([&] { return g.nm().isFalling; }, 3.f));
    EXPECT_NEAR(qv::Time::time - start, 1.f, 0.1f);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::countGiftNoelIngame, 0), 1);
    GiftNoel* gift = g.Gift();
    ASSERT_NE(gift, nullptr);
    const qv::Vec3 from = gift->node()->GetPosition();
    // Two markers span the fall. The gift starts at minX's height, somewhere between the two in x,
    // and comes to rest at maxX's height.
    EXPECT_NEAR(from.y, g.nm().minX->GetPosition().y, 1e-3f);
    EXPECT_GE(from.x, g.nm().minX->GetPosition().x);
    EXPECT_LE(from.x, g.nm().maxX->GetPosition().x);
    EXPECT_TRUE(gift->isTarget());
    const float dropped = qv::Time::time;
    // The limit is longer than the fall, so a gift that never lands fails here and not in the
    // timing check.
    ASSERT_TRUE(g.h->StepUntil([&] { return !gift->inAir(); }, 12.f));
    EXPECT_NEAR(qv::Time::time - dropped, NoelRules::kFallSeconds, 0.05f);
    EXPECT_NEAR(gift->node()->GetPosition().y, g.nm().maxX->GetPosition().y, 1e-3f);
    // The flag drops at the landing, while the box is still lying there, so it tells of gifts in
    // the air and not of visible ones.
    EXPECT_FALSE(g.nm().isFalling);
    // Landed: no longer a target, and an arrow through it pays nothing.
    EXPECT_FALSE(gift->trigger->enabled());
    const int gold = NoelGame::Gold();
    const qv::Vec3 at = gift->node()->GetPosition();
    ::Arrow* through = LaunchArrow({at.x - 1.5f, at.y + 0.7f}, 30.f);
    ASSERT_NE(through, nullptr);
    // Six frames at 60 a second and speed 30 carry the arrow 3 units: from 1.5 left of the box to
    // about 1.5 right of it, clean across.
    g.h->StepFrames(6);
    EXPECT_EQ(g.nm().giftsShot, 0);
    // It flew on through: the box took no hit.
    EXPECT_TRUE(through->isFly);
    EXPECT_GT(through->node()->GetPosition().x, at.x + 1.f);
    EXPECT_TRUE(gift->node()->activeInHierarchy());
    // The arrow's six frames already used 0.1 s on the ground, so this stops about 0.1 s before
    // the box goes, and the next 0.3 s pass that moment.
    g.h->StepSeconds(NoelRules::kGroundSeconds - 0.2f);
    EXPECT_TRUE(gift->node()->activeInHierarchy());
    g.h->StepSeconds(0.3f);
    EXPECT_FALSE(gift->node()->activeInHierarchy());
    EXPECT_EQ(NoelGame::Gold(), gold);
}

TEST(NoelFall, ATripleShotThroughOneGiftBurstsItOnceIntoThreeOrFourCoins) {
    NoelGame g;
    ASSERT_TRUE(g.h->started());
    StartCampaign(g);
    ASSERT_TRUE(g.h->StepUntil([&] { return g.nm().isFalling; }, 3.f));
    GiftNoel* gift = g.Gift();
    ASSERT_NE(gift, nullptr);
    // Lets the gift drop into the scene before its position is read, as the arrows are placed from
    // it.
    g.h->StepSeconds(2.f);
    const int gold = NoelGame::Gold();
    const qv::Vec3 at = gift->node()->GetPosition();
    // Three arrows a hair apart, all inside the box after the same step.
    const float y = at.y + 0.7f;
    // Same x and speed for all three, so they reach the box together. At 40 units a second they
    // move about 0.67 a frame and cover the 1.2 in two frames.
    for (float dy : {-0.15f, 0.f, 0.15f}) ASSERT_NE(LaunchArrow({at.x - 1.2f, y + dy}, 40.f), nullptr);
    g.h->StepFrames(3);
    // Three hits, one burst: the count of gifts shot goes up by one, not once per arrow.
    EXPECT_EQ(g.nm().giftsShot, 1);
    EXPECT_FALSE(gift->node()->activeInHierarchy());
    EXPECT_FALSE(g.nm().isFalling);
    // The coins fly to the counter and pay one each.
    g.h->StepSeconds(7.f);
    const int paid = NoelGame::Gold() - gold;
    EXPECT_TRUE(paid == 3 || paid == 4) << paid;
}

// A kill of the game while a burst gift's coins fly (the scene dropped before they arrive)
// leaves every coin it burst into in the profile.
TEST(NoelFall, AKillOfTheGameWhileTheGiftsCoinsFlyKeepsThem) {
    NoelGame g;
    ASSERT_TRUE(g.h->started());
    StartCampaign(g);
    ASSERT_TRUE(g.h->StepUntil([&] { return g.nm().isFalling; }, 3.f));
    g.h->StepSeconds(1.f);
    GiftNoel* gift = g.Gift();
    ASSERT_NE(gift, nullptr);
    // Counts the coins now on screen in the whole scene. Pooled ones that are inactive are left
    // out.
    auto flying = [&] {
        std::vector<CoinEffect*> coins;
        g.h->scene().root()->GetComponentsInChildren<CoinEffect>(coins, false);
        int n = 0;
        for (CoinEffect* c : coins) n += c->node()->activeInHierarchy();
        return n;
    };
    // Coins already flying for another reason are subtracted below, so just the gift's own are
    // counted.
    const int before = flying();
    const int gold = NoelGame::Gold();
    // Burst by a direct call, so no arrow's flight comes between reading the gold and the burst.
    g.nm().OnGiftExplosion(*gift->node());
    const int coins = flying() - before;
    ASSERT_TRUE(coins == 3 || coins == 4) << coins;
    EXPECT_EQ(NoelGame::Gold(), gold + coins) << "stored as it burst";
    g.h->StepSeconds(1.f);
    // Proves that the kill really falls in mid-flight. If the coins had landed by now, the last
    // check would pass without testing anything.
    ASSERT_EQ(flying() - before, coins) << "still on their way";
    // Drops the whole game with the coins still in the air. The prefs outlive it, so the gold can
    // still be read afterwards.
    g.h.reset();
    EXPECT_EQ(NoelGame::Gold(), gold + coins);
}

TEST(NoelFall, HitsReportedTwiceInOneStepStillBurstOnce) {
    // Three hits reaching the box in one step, however the step reports them.
    NoelGame g;
    ASSERT_TRUE(g.h->started());
    StartCampaign(g);
    ASSERT_TRUE(g.h->StepUntil([&] { return g.nm().isFalling; }, 3.f));
    g.h->StepSeconds(1.f);
    const int gold = NoelGame::Gold();
    GiftNoel* gift = g.Gift();
    ASSERT_NE(gift, nullptr);
    // The first call takes the gift out of play; the other two must see that and do nothing, or
    // each would add its own coins.
    for (int i = 0; i < 3; ++i) g.nm().OnGiftExplosion(*gift->node());
    EXPECT_EQ(g.nm().giftsShot, 1);
    g.h->StepSeconds(7.f);
    const int paid = NoelGame::Gold() - gold;
    EXPECT_TRUE(paid == 3 || paid == 4) << paid;
}

TEST(NoelFall, LaterDropsWaitAtLeastFiveSecondsAndNeverOverlap) {
    NoelGame g([] {
        // The day's first gift is already counted, so drops follow the random wait and the chance
        // and not the sure drop after one second.
        qv::PlayerPrefs::SetInt(G::isFirstGetGiftNoel, 1);
        LocalDate::WritePref(G::lastOpenDayNoel, kToday);
        qv::PlayerPrefs::SetInt(G::countGiftNoelIngame, 1);
    });
    ASSERT_TRUE(g.h->started());
    // The drop logic alone: a running campaign with the menu away, the chance at its height.
    GameController* gc = GameController::instance;
    // The match state is set by hand, without starting a real one, so no fight can end during the
    // minutes this test runs.
    UIManager::SetShown(UIManager::instance->mainPanel, false);
    gc->modePlay = Mode::Endless;
    gc->stateGame = StateGame::RunningGame;
    qv::Time::realtimeSinceStartup += 1000.0;
    float leftAir = qv::Time::time;
    int drops = 0;
    bool wasFalling = false;
    // At most four minutes of play, or less once four drops are seen.
    for (int frame = 0; frame < 60 * 240 && drops < 4; ++frame) {
        g.h->StepFrames(1);
        const bool falling = g.nm().isFalling;
        // A drop is the frame in which the flag goes from off to on, so one long fall is counted
        // once.
        if (falling && !wasFalling) {
            ++drops;
            // The 0.02 s allows for the frame in which the change is noticed, a little over one
            // step at 60 a second.
            EXPECT_GE(qv::Time::time - leftAir, NoelRules::kWaitMin - 0.02f) << "drop " << drops;
            // Every other gift bursts in the air, the rest land.
            if (drops % 2 == 0) {
                g.h->StepSeconds(1.f);
                g.Gift()->OnGiftExplosion();
            }
        }
        if (!g.nm().isFalling && wasFalling) leftAir = qv::Time::time;
        wasFalling = g.nm().isFalling;
        // Never two in the air.
        int inAir = 0;
        // Looks at the pooled gifts themselves and not at the manager's flag. A gift still lying
        // on the ground may share the screen with a falling one, so just those in the air count.
        for (auto& c : Manager::instance->poolTF->children())
            if (auto* gn = c->GetComponent<GiftNoel>(); gn && c->activeInHierarchy() && gn->inAir()) ++inAir;
        ASSERT_LE(inAir, 1);
    }
    // Three are enough, since a wait may end without a gift: even at its height the chance is 0.3.
    EXPECT_GE(drops, 3);
}

TEST(NoelFall, AGiftThatLeavesPlayInTheAirFreesTheNextDrop) {
    NoelGame g;
    ASSERT_TRUE(g.h->started());
    StartCampaign(g);
    ASSERT_TRUE(g.h->StepUntil([&] { return g.nm().isFalling; }, 3.f));
    // Recycled by someone else mid-fall (a pool sweep, a cleared scene).
    qv::ObjectPool::instance->Recycle(g.Gift()->node());
    // Both flags have to clear when the gift leaves play by this way as well. Left set, they would
    // keep the manager waiting for a gift that is gone.
    EXPECT_FALSE(g.nm().isFalling);
    EXPECT_FALSE(g.nm().isCountGiftFall);
}

TEST(NoelFall, MirroredForAPlayerOnTheRight) {
    for (int control : {0, 1}) {
        SCOPED_TRACE(control);
        NoelGame g([control] { qv::PlayerPrefs::SetInt(G::control, control); });
        ASSERT_TRUE(g.h->started());
        // Markers well off the centre, so the two ranges can't overlap: -6 to -4 as placed, 4 to 6
        // when mirrored. They are moved before the match starts, ahead of the first drop.
        g.nm().minX->SetPosition({-6.f, 11.f, 0.f});
        g.nm().maxX->SetPosition({-4.f, -7.5f, 0.f});
        StartCampaign(g);
        ASSERT_TRUE(g.h->StepUntil([&] { return g.nm().isFalling; }, 3.f));
        const float x = g.Gift()->node()->GetPosition().x;
        if (control == 0) {
            EXPECT_GE(x, -6.f);
            EXPECT_LE(x, -4.f);
        } else {
            EXPECT_GE(x, 4.f);
            EXPECT_LE(x, 6.f);
        }
    }
}

// In both cases the day's first gift is still due and would fall for certain in a normal campaign
// match, so its absence comes from the mode or the tutorial.
TEST(NoelFall, NoGiftsInTwoPlayerMatchesOrBeforeTheTutorialIsDone) {
    struct Case {
        const char* name;
        const char* button;
        int tutorial;
    } cases[] = {{"two players", "UIManager/MainMenuCanvas/mainPanel/Modes/mode2Player", 1},
                 {"tutorial", "UIManager/MainMenuCanvas/mainPanel/Modes/modeCampain", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NoelGame g([&c] { qv::PlayerPrefs::SetInt(G::isPlayTutorial, c.tutorial); });
        ASSERT_TRUE(g.h->started());
        ASSERT_TRUE(g.h->Tap(c.button));
        // While the tutorial runs (or for six seconds of a two-player match) nothing falls.
        const GameController* gc = GameController::instance;
        // The two-player case keeps its value and runs all 360 frames, six seconds. The tutorial
        // case stops as soon as the tutorial is finished, because gifts are allowed from then on.
        for (int frame = 0; frame < 360 && gc->isPlayTutorial == c.tutorial; ++frame) {
            g.h->StepFrames(1);
            ASSERT_FALSE(g.nm().isFalling) << frame;
        }
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::countGiftNoelIngame, 0), 0);
    }
}

// Each game lives in its own block, so the first is gone before the setting changes and the second
// is built with the event off.
TEST(NoelSettings, TheEventIsOnByDefaultAndASettingTakesItOut) {
    {
        NoelGame g;
        ASSERT_TRUE(g.h->started());
        EXPECT_NE(NoelManager::instance, nullptr);
    }
    qv::Settings::Override("events.christmas", "false");
    {
        NoelGame g;
        ASSERT_TRUE(g.h->started());
        EXPECT_EQ(NoelManager::instance, nullptr);
        // The boxes are missing from the menu altogether, not merely hidden.
        EXPECT_EQ(g.Find("UIManager/MainMenuCanvas/mainPanel/Noel"), nullptr);
        StartCampaign(g);
        // Two seconds pass the moment, one second in, at which the day's first gift would have
        // fallen.
        g.h->StepSeconds(2.f);
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::countGiftNoelIngame, 0), 0);
    }
    // Overrides outlast a game, so they are cleared here, or the tests that follow would run
    // without the event.
    qv::Settings::ClearOverrides();
}

}  // namespace

// ---------------------------------------------------------------- the autoplay player

#include "app/autoplay_player.hpp"
#include "app/run_report.hpp"

namespace {

TEST(NoelAutoplay, OpensReadyBoxesAndShootsFallingGiftsAndReportsBoth) {
    NoelGame g([] {
        ReadyBox(1, 0, 40)();
        // Box 3 gets just a full timer and pays whatever amount is drawn for it. Box 2 is left
        // waiting, which makes two boxes ready in all.
        qv::PlayerPrefs::SetFloat(G::timeGift3, 7200.f);
        // Past the first level's item lesson, which holds the fight.
        qv::PlayerPrefs::SetInt(G::isFirstPlay, 1);
        qv::PlayerPrefs::SetInt(G::level, 3);
        AutoplayPlayer::PrepareProfile();
    }, 3);
    ASSERT_TRUE(g.h->started());
    AutoplayPlayer::Settings s;
    s.levels = 2;
    AutoplayPlayer autoplay(s);
    // The player decides before each frame and the app then runs it. The 600 s of game time end
    // the loop if the run gets stuck, and the check after it tells the two endings apart.
    while (!autoplay.done() && qv::Time::time < 600.f) {
        autoplay.BeforeFrame();
        g.h->app().Step();
    }
    ASSERT_TRUE(autoplay.done());
    // Both ready boxes were opened from the menu, through their buttons.
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::countGiftNoel1, 0), 1);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::countGiftNoel3, 0), 1);
    EXPECT_EQ(g.nm().boxesOpened, 2);
    // The day's first gift falls a second into the first match, with the enemy still far from
    // dangerous: it is aimed at (an aimed arrow may still miss).
    EXPECT_GE(autoplay.giftShotsAimed(), 1);
    RunReport report;
    autoplay.Fill(report, &g.h->scene());
    RunStats noClock;
    const nlohmann::json j = report.ToJson(noClock);
    EXPECT_EQ(j["noel_boxes_opened"], 2);
    // Compared with the manager's own count and not a fixed number, since whether an aimed arrow
    // hits is left open.
    EXPECT_EQ(j["noel_gifts_shot"], g.nm().giftsShot);
}

}  // namespace
