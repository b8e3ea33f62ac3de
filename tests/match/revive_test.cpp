// The revive offer: its countdown, the decline button, the video that brings the fighter back,
// and the cases that make no offer.
#include <algorithm>

#include "services/pelmar_coi_lam_cc_gi_ko_biet.hpp"
#include "ui_test_scene.hpp"

namespace {

// A key that was not stored reads 0, so a count of 1 in the checks below means exactly one event.
int Pref(const char* key) { return qv::PlayerPrefs::GetInt(key, 0); }

constexpr const char* kRevive = "ReviveCanvas/revivePanel";
constexpr const char* kLose = "EndPanelsCanvas/endLoseModeCampainPanel";

// Holds one running level for a test. The constructor starts it, swaps in a moving fighter when
// asked, and takes the ReviveController last, once the level is up. The rc pointer is borrowed and
// is not refreshed afterwards.
class Revive {
public:
    explicit Revive(const char* adsMode = "instant", bool moving = false) : u(Make(adsMode)) {
        u.StartLevel();
        if (moving) {
            // A moving fight's player, as the level start makes one.
            if (PlayerController* p = u.player()) u.scene->Destroy(p->node());
            u.Step();
            u.manager->SpawnStickManPlayer(true, true, false);
        }
        u.Step();
        rc = ReviveController::instance;
    }
    // Static because it runs while u is being initialised, before the object has a usable member.
    // The level number comes back as the card's "Level 4".
    static UIScene::Setup Make(const char* adsMode) {
        UIScene::Setup s;
        s.level = 4;
        s.adsMode = adsMode;
        return s;
    }
    // The player's fighter falls; the offer (or the loss) comes 3 s later.
    void KillPlayer(const std::function<void()>& meanwhile = nullptr) {
        PlayerController* p = u.player();
        ASSERT_NE(p, nullptr);
        // Cleared so that no shield takes the blow. This matters on a second call, since a revived
        // fighter comes back shielded.
        p->isShield = false;
        p->GetHit(1000.f, "Torso", nullptr, nullptr, 0.f);
        ASSERT_TRUE(p->isDie);
        // The waits add up to 3.05 s, just past the 3 s delay, so on return the countdown has run
        // about 0.05 s. The meanwhile step falls at 1 s, when the fighter is dead but nothing is
        // offered yet.
        u.StepSeconds(1.f);
        if (meanwhile) meanwhile();
        u.StepSeconds(2.05f);
    }
    UIScene u;
    ReviveController* rc = nullptr;
};

TEST(ReviveOffer, TheFirstDeathOpensACountdownFromFiveThatLosesOnTheFirstFrameAfterIt) {
    Revive r;
    r.KillPlayer();
    ASSERT_TRUE(r.u.Shown(kRevive));
    EXPECT_TRUE(r.u.manager->isRevive);
    EXPECT_EQ(r.rc->timeCountDown, 5.f);
    EXPECT_EQ(r.u.TextAt(std::string(kRevive) + "/Card/level"), "Level 4");
    std::vector<std::string> shown{r.u.TextAt(std::string(kRevive) + "/Card/Ring/timeTxt")};
    qv::Image* ring = r.rc->progress.get();
    // About 0.05 s of 5 s has run by now, which leaves a fill near 0.99.
    EXPECT_GT(ring->fillAmount, 0.98f);
    float lastFill = ring->fillAmount;
    while (r.u.Shown(kRevive)) {
        // Taken before the step, so that the closing frame can be bracketed: the old time is at
        // most 5 and the new one is above it.
        const float before = r.rc->curTime;
        r.u.Step();
        if (!r.u.Shown(kRevive)) {
            // Lost exactly on the frame the countdown passed its length.
            EXPECT_LE(before, 5.f);
            EXPECT_GT(r.rc->curTime, 5.f);
            break;
        }
        EXPECT_LE(ring->fillAmount, lastFill);
        lastFill = ring->fillAmount;
        const std::string t = r.u.TextAt(std::string(kRevive) + "/Card/Ring/timeTxt");
        if (t != shown.back()) shown.push_back(t);
        ASSERT_LT(r.rc->curTime, 6.f);
    }
    // The text rounds the remaining time up: 4.95 s left reads "5" and the last part of a second
    // reads "1", so "0" is not in the list.
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    EXPECT_TRUE(r.u.Shown(kLose));
    EXPECT_EQ(Pref(GamePlayVariable::countPlayModeCampain), 1) << "the level ended as lost";
    EXPECT_FALSE(r.rc->isCountDown);
}

TEST(ReviveOffer, TheDeclineButtonComesAtThreeSecondsOfCountingNotOfWaiting) {
    Revive r("video");
    r.KillPlayer();
    ASSERT_TRUE(r.u.Shown(kRevive));
    const std::string decline = std::string(kRevive) + "/Card/noThankBtn";
    r.u.StepSeconds(1.f);
    EXPECT_FALSE(r.u.Shown(decline));
    // A video is asked for and left early: the counting stops meanwhile.
    r.u.Tap(std::string(kRevive) + "/Card/continueBtn");
    EXPECT_FALSE(r.rc->isCountDown);
    ASSERT_TRUE(r.u.StepUntil([&] { return r.u.overlay->isVideoShown(); }, 2.f));
    // The overlay is up here, and 1.5 s of frames must leave this value unchanged.
    const float paused = r.rc->curTime;
    r.u.StepSeconds(1.5f);
    EXPECT_FLOAT_EQ(r.rc->curTime, paused);
    EXPECT_FALSE(r.u.Shown(decline));
    r.u.overlay->closeButton->onClick.Invoke();
    ASSERT_TRUE(r.u.StepUntil([&] { return r.rc->isCountDown; }, 1.f));
    EXPECT_TRUE(r.u.Shown(kRevive)) << "an early close pays nothing";
    // Goes by curTime, so the time spent in the video does not bring the button nearer. The check
    // after the loop allows two frames of overshoot.
    while (r.rc->curTime < 3.f) {
        EXPECT_FALSE(r.u.Shown(decline)) << r.rc->curTime;
        r.u.Step();
    }
    EXPECT_TRUE(r.u.Shown(decline));
    EXPECT_LT(r.rc->curTime, 3.f + 2.f * UIScene::kFrame);

    // The play tracker hears the decline.
    r.u.scene->CreateNode("Tracker")->AddComponent<PelmarCoiLamCCGiKoBiet>();
    // Emptied right before the tap, so the single line counted below belongs to this decline.
    qv::Log::Clear();
    r.u.Tap(decline);
    EXPECT_FALSE(r.u.Shown(kRevive));
    EXPECT_TRUE(r.u.Shown(kLose));
    EXPECT_EQ(std::count(qv::Log::Lines().begin(), qv::Log::Lines().end(), "An NoThanks"), 1);
    EXPECT_EQ(Pref(GamePlayVariable::countPlayModeCampain), 1);
}

TEST(ReviveOffer, AWatchedVideoBringsTheFighterBackShieldedAndASecondDeathLosesAtOnce) {
    Revive r;
    r.KillPlayer();
    r.u.Tap(std::string(kRevive) + "/Card/continueBtn");
    ASSERT_TRUE(r.u.StepUntil([&] { return !r.u.Shown(kRevive); }, 2.f));
    EXPECT_TRUE(qv::Log::Contains("Watch Ads revive"));
    EXPECT_EQ(Pref(GamePlayVariable::countWatchAds), 1);
    PlayerController* p = r.u.player();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isDie);
    EXPECT_TRUE(p->isShield);
    EXPECT_FLOAT_EQ(p->curHp, p->hp);
    EXPECT_FALSE(r.rc->isCountDown);
    EXPECT_EQ(r.rc->revives, 1);
    EXPECT_FALSE(r.u.Shown(kLose));
    EXPECT_EQ(r.u.gc->stateGame, StateGame::RunningGame);

    // The helper takes off the shield the revive gave. The loss count ends at 1 because the first
    // death, being revived, was not counted as a loss.
    r.KillPlayer();
    EXPECT_FALSE(r.u.Shown(kRevive)) << "one offer per level";
    EXPECT_TRUE(r.u.Shown(kLose));
    EXPECT_EQ(Pref(GamePlayVariable::countPlayModeCampain), 1);
}

// The flag is set by hand at 1 s, between the death and the 3 s mark. It holds back the loss panel
// as well as the offer.
TEST(ReviveOffer, ABossDeathFirstSuppressesTheOffer) {
    Revive r;
    // The boss falls in the same exchange, before the offer would come.
    r.KillPlayer([&] { r.u.manager->isEndGame = true; });
    EXPECT_FALSE(r.u.Shown(kRevive));
    EXPECT_FALSE(r.u.Shown(kLose));
    EXPECT_FALSE(r.u.manager->isRevive);
}

TEST(ReviveOffer, ARevivedFighterInAMovingFightMovesAgain) {
    Revive r("instant", true);
    ASSERT_TRUE(r.u.player()->isMove);
    r.KillPlayer();
    // The controller still knows that the fallen fighter was a moving one, and the revived fighter
    // must come back with the same setting.
    EXPECT_TRUE(r.rc->isMove);
    r.u.Tap(std::string(kRevive) + "/Card/continueBtn");
    ASSERT_TRUE(r.u.StepUntil([&] { return !r.u.Shown(kRevive); }, 2.f));
    PlayerController* p = r.u.player();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isDie);
    EXPECT_TRUE(p->isMove);
    const float y0 = p->bodyRoot()->GetPosition().y;
    r.u.StepSeconds(1.f);
    EXPECT_NE(p->bodyRoot()->GetPosition().y, y0) << "it patrols";
}

TEST(ReviveOffer, ARequestThatFailsResumesTheCountdownWhereItPaused) {
    Revive r("no-fill");
    r.KillPlayer();
    r.u.StepSeconds(1.f);
    const float before = r.rc->curTime;
    r.u.Tap(std::string(kRevive) + "/Card/continueBtn");
    EXPECT_FALSE(r.rc->isCountDown) << "paused while the video is asked for";
    ASSERT_TRUE(r.u.StepUntil([&] { return r.rc->isCountDown; }, 3.f)) << "the failure is reported";
    // The wait above may last up to 3 s, but the time may differ from the paused value by five
    // frames at most, so a countdown that kept running would show up here.
    EXPECT_NEAR(r.rc->curTime, before + 2.f * UIScene::kFrame, 3.f * UIScene::kFrame);
    EXPECT_TRUE(r.u.Shown(kRevive));
    // Pressing again retries; the offer still runs out in the end.
    r.u.Tap(std::string(kRevive) + "/Card/continueBtn");
    // Roughly 4 s of the countdown are left, and 8 s leaves room for the second request to fail as
    // well.
    ASSERT_TRUE(r.u.StepUntil([&] { return r.u.Shown(kLose); }, 8.f));
    EXPECT_FALSE(r.u.Shown(kRevive));
    EXPECT_EQ(Pref(GamePlayVariable::countWatchAds), 0);
}

TEST(ReviveOffer, AVideoAnswerAfterTheOfferEndedChangesNothing) {
    Revive r("video");
    r.KillPlayer();
    r.u.Tap(std::string(kRevive) + "/Card/continueBtn");
    ASSERT_TRUE(r.u.StepUntil([&] { return r.u.overlay->isVideoShown(); }, 2.f));
    // The level is lost another way meanwhile (the decline, here pressed by code).
    r.rc->NoThanksBtn();
    ASSERT_TRUE(r.u.Shown(kLose));
    r.u.overlay->closeButton->onClick.Invoke();
    // Longer than the whole 5 s countdown: had the late answer started it again, it would have run
    // out by now and counted a second loss.
    r.u.StepSeconds(7.f);
    EXPECT_FALSE(r.rc->isCountDown);
    EXPECT_FALSE(r.u.Shown(kRevive));
    EXPECT_EQ(Pref(GamePlayVariable::countPlayModeCampain), 1) << "lost once, not twice";
}

}  // namespace
