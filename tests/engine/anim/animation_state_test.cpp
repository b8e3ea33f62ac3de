#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim_fixture.hpp"
#include "engine/anim/animation_state.hpp"
#include "engine/core/log.hpp"

using namespace qv;

namespace {

struct StateTest : ::testing::Test {
    std::shared_ptr<const SkeletonData> data = anim_test::ArmData();
    std::unique_ptr<Skeleton> sk;
    std::unique_ptr<AnimationState> state;
    std::vector<std::string> log;
    void SetUp() override {
        ASSERT_TRUE(data);
        sk = std::make_unique<Skeleton>(data);
        state = std::make_unique<AnimationState>(data);
        state->onStart = [this](TrackEntry& e) { log.push_back("start " + e.name); };
        state->onComplete = [this](TrackEntry& e) { log.push_back("complete " + e.name); };
        state->onEnd = [this](TrackEntry& e) { log.push_back("end " + e.name); };
        state->onEvent = [this](TrackEntry& e, const AnimationEvent& ev) {
            log.push_back("event " + e.name + " " + ev.name + " " + std::to_string(ev.intValue) + " " + ev.stringValue);
        };
    }
    // Steps of 1/16 s, applying after each like the component does.
    void Run(float seconds) {
        int n = static_cast<int>(seconds * 16.f + 0.5f);
        for (int i = 0; i < n; ++i) {
            state->Update(1.f / 16.f);
            state->Apply(*sk);
        }
    }
    float UpperRotation() const { return sk->FindBone("upper")->rotation - 90.f; }
    int Count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
};

TEST_F(StateTest, LoopingTrackWrapsAndCompletesEachLoop) {
    state->SetAnimation(0, "raise", true);
    state->Apply(*sk);
    Run(2.25f);
    auto cur = state->GetCurrent(0);
    EXPECT_FLOAT_EQ(cur->AnimationTime(), 0.25f);
    EXPECT_NEAR(UpperRotation(), 22.5f, 1e-3f);
    EXPECT_EQ(Count("complete raise"), 2);
    EXPECT_EQ(Count("event raise release 7 twang"), 2);  // at 0.5 and 1.5
}

TEST_F(StateTest, OneShotCompletesOnceAndHoldsItsLastPose) {
    auto e = state->SetAnimation(0, "attack", false);  // an alias of "raise"
    ASSERT_TRUE(e);
    int entryCompletes = 0;
    e->onComplete = [&](TrackEntry&) { ++entryCompletes; };
    state->Apply(*sk);
    Run(3.f);
    EXPECT_EQ(entryCompletes, 1);
    EXPECT_EQ(Count("complete attack"), 1);
    EXPECT_EQ(Count("event attack release 7 twang"), 1);
    EXPECT_TRUE(e->IsComplete());
    EXPECT_NEAR(UpperRotation(), 90.f, 1e-3f);
    EXPECT_EQ(sk->FindSlot("hand")->attachment, "open");
    state->ClearTrack(0);
    EXPECT_EQ(log.back(), "end attack");
    EXPECT_TRUE(e->ended);
}

TEST_F(StateTest, QueuedAnimationWithADelayStartsOnTime) {
    // The menu figure: shoot once, then idle again 1.5 s after the shot began.
    state->SetAnimation(0, "raise", false);
    auto next = state->AddAnimation(0, "smooth", true, 1.5f);
    ASSERT_TRUE(next);
    state->Apply(*sk);
    Run(1.4375f);
    EXPECT_EQ(state->GetCurrent(0)->name, "raise");
    EXPECT_NEAR(UpperRotation(), 90.f, 1e-3f);  // held at the end of "raise"
    Run(0.0625f);
    ASSERT_EQ(state->GetCurrent(0), next);
    EXPECT_NEAR(next->trackTime, 0.f, 1e-5f);
    Run(0.25f);
    EXPECT_NEAR(next->trackTime, 0.25f, 1e-5f);
    // "start" of the queued one after "complete" of the first; "end" of the first once replaced.
    auto s = std::find(log.begin(), log.end(), "start smooth");
    auto c = std::find(log.begin(), log.end(), "complete raise");
    auto en = std::find(log.begin(), log.end(), "end raise");
    ASSERT_NE(s, log.end());
    EXPECT_LT(c, s);
    EXPECT_GT(en, s);
}

TEST_F(StateTest, ZeroOrNegativeDelayCountsFromThePreviousEnd) {
    struct Case {
        const char* first;
        bool firstLoops;
        float playedBefore;  // of the first, when the second is queued
        float delay;
        float startsAt;      // on the first entry's clock
    };
    const Case cases[] = {
        {"raise", false, 0.f, 0.f, 1.f},
        {"raise", false, 0.f, -0.25f, 0.75f},
        {"wave", false, 0.f, 0.f, 0.5f},      // wave -> raise mixes 0.5 s: the fade ends at wave's end
        {"raise", true, 1.25f, 0.f, 2.f},     // a loop: at the end of the loop it is in
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + std::to_string(c.delay));
        state->ClearTracks();
        auto first = state->SetAnimation(0, c.first, c.firstLoops);
        state->Apply(*sk);
        Run(c.playedBefore);
        auto second = state->AddAnimation(0, "raise", false, c.delay);
        ASSERT_TRUE(second);
        Run(c.startsAt - c.playedBefore - 0.0625f);
        EXPECT_EQ(state->GetCurrent(0), first);
        Run(0.0625f);
        EXPECT_EQ(state->GetCurrent(0), second);
    }
}

TEST_F(StateTest, MixingCrossFadesAndThenEndsTheOldEntry) {
    state->SetAnimation(0, "wave", false);
    state->Apply(*sk);
    Run(1.f);  // wave holds 40
    EXPECT_NEAR(UpperRotation(), 40.f, 1e-3f);
    auto raise = state->SetAnimation(0, "raise", false);
    EXPECT_FLOAT_EQ(raise->mixDuration, 0.5f);
    Run(0.25f);  // half way through the fade: between wave's 40 and raise's 22.5
    EXPECT_NEAR(UpperRotation(), 40.f + (22.5f - 40.f) * 0.5f, 1e-3f);
    // The hand's translation is keyed only by wave: it fades back towards the setup pose.
    EXPECT_NEAR(sk->FindBone("hand")->x, 5.f + 4.f * 0.5f, 1e-3f);
    EXPECT_EQ(Count("end wave"), 0);
    Run(0.3125f);
    EXPECT_EQ(Count("end wave"), 1);
    EXPECT_NEAR(sk->FindBone("hand")->x, 5.f, 1e-3f);
    EXPECT_NEAR(UpperRotation(), 90.f * 0.5625f, 1e-3f);
}

TEST_F(StateTest, EmptyAnimationFadesToTheSetupPose) {
    state->SetAnimation(0, "raise", false);
    state->Apply(*sk);
    Run(1.f);
    state->SetEmptyAnimation(0, 1.f);
    Run(0.5f);
    EXPECT_NEAR(UpperRotation(), 45.f, 1e-3f);
    Run(0.5625f);
    EXPECT_NEAR(UpperRotation(), 0.f, 1e-3f);
    EXPECT_EQ(Count("end raise"), 1);
}

TEST_F(StateTest, ListenersMayQueueFromCompletionAndTimeScaleApplies) {
    // The gift box: open once, then loop the opened pose.
    state->onComplete = [this](TrackEntry& e) {
        log.push_back("complete " + e.name);
        if (e.name == "raise") state->SetAnimation(0, "smooth", true);
    };
    state->timeScale = 2.f;
    state->SetAnimation(0, "raise", false);
    state->Apply(*sk);
    Run(0.5f);
    EXPECT_EQ(state->GetCurrent(0)->name, "smooth");
    Run(0.25f);
    EXPECT_NEAR(state->GetCurrent(0)->trackTime, 0.5f, 1e-5f);
}

TEST_F(StateTest, UnknownNamesAndTracksAreRefusedAndLogged) {
    Log::SetEcho(false);
    state->SetAnimation(0, "raise", true);
    EXPECT_EQ(state->SetAnimation(0, "dance", true), nullptr);
    EXPECT_TRUE(Log::Contains("no animation \"dance\""));
    EXPECT_EQ(state->GetCurrent(0)->name, "raise");
    EXPECT_EQ(state->AddAnimation(-1, "raise", true, 0), nullptr);
    EXPECT_EQ(state->SetAnimation(99, "raise", true), nullptr);
    Log::SetEcho(true);
}

TEST_F(StateTest, HigherTracksLayerOverLowerOnes) {
    state->SetAnimation(0, "wave", true);
    auto top = state->SetAnimation(1, "raise", false);
    top->alpha = 0.5f;
    state->Apply(*sk);
    Run(0.5f);
    // wave keys upper stepped 0 at 0.5; raise at 0.5 is 45; half of it on top.
    EXPECT_NEAR(UpperRotation(), 22.5f, 1e-3f);
    // The hand is only moved by wave.
    EXPECT_NEAR(sk->FindBone("hand")->x, 7.f, 1e-3f);
}

}  // namespace
