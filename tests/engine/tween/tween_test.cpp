/*
 * Runs single tweens on scene nodes frame by frame and checks values, callback counts and handle
 * state at exact times. A tween is started through the DO functions or Tweens, advanced by
 * Scene::Frame, and ends by completing, by being killed or by losing its target or scene. Handles
 * may be kept past that end, and several tests call them afterwards to show that nothing runs
 * twice. Most tweens here are linear, so an expected value is just the start plus the elapsed
 * share of the distance.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/tween/node_tweens.hpp"
#include "engine/tween/tween_runner.hpp"
#include "engine/tween/tweens.hpp"

using namespace qv;

namespace {

// Frames of 1/16 s: exact in binary (so timings compare exactly) and under the frame-time cap.
constexpr float kDt = 0.0625f;

// SetUp gives each test a clock at zero, an empty log and a new active scene with one node.
struct TweenTest : ::testing::Test {
    std::unique_ptr<Scene> scene;
    Node* node = nullptr;
    void SetUp() override {
        Time::Reset();
        Log::Clear();
        scene = std::make_unique<Scene>();
        scene->MakeActive();
        node = scene->CreateNode("box");
    }
    // Callbacks often capture the test's locals by reference, and those are gone by now.
    // Destroying the scene must therefore run no tween callback, which HandlesOutliveTheirScene
    // checks.
    void TearDown() override { scene.reset(); }
    void Run(float seconds, float dt = kDt) {
        // Rounds to the nearest whole frame, so 0.4375 s is 7 frames of 1/16 s.
        int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) scene->Frame(dt);
    }
};

TEST_F(TweenTest, LinearMoveReachesItsEndOnTimeAndCompletesOnce) {
    int completes = 0, starts = 0, kills = 0;
    Tween t = DOLocalMoveX(node, 10.f, 1.f)
                  .SetEase(Ease::Linear)
                  .OnStart([&] { ++starts; })
                  .OnComplete([&] { ++completes; })
                  .OnKill([&] { ++kills; });
    Run(0.5f);
    EXPECT_FLOAT_EQ(node->localPosition().x, 5.f);
    EXPECT_TRUE(t.IsPlaying());
    Run(0.5f);
    EXPECT_FLOAT_EQ(node->localPosition().x, 10.f);
    Run(1.f);
    // The tween is already finished and killed, so neither call may run OnComplete or OnKill
    // again.
    t.Complete();
    t.Kill(true);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);  // auto-killed on completion
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayHoldsTheStartValueUntilItPasses) {
    node->SetLocalPositionX(2.f);
    bool started = false;
    DOLocalMoveX(node, 10.f, 1.f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { started = true; });
    node->SetLocalPositionX(4.f);  // moved during the delay: the tween starts from here
    // One frame short of the 0.5 s delay, so OnStart must not have run.
    Run(0.4375f);
    EXPECT_FALSE(started);
    EXPECT_FLOAT_EQ(node->localPosition().x, 4.f);
    Run(kDt);
    EXPECT_TRUE(started);
    EXPECT_FLOAT_EQ(node->localPosition().x, 4.f);
    Run(0.5f);
    EXPECT_TRUE(started);
    // The start is read when the delay ends, so the path is 4 to 10 and its middle is 7, not the 6
    // that a start of 2 would give.
    EXPECT_FLOAT_EQ(node->localPosition().x, 7.f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(node->localPosition().x, 10.f);
}

// Expected x for a linear move from 0 to 10 that takes 1 s per loop.
struct LoopCase {
    LoopType type;
    int loops;
    float atOneAndHalf;  // x after 1.5 s
    float atEnd;
};

TEST_F(TweenTest, LoopsCountAndEndWhereTheirKindSays) {
    // Restart jumps back to 0 for each loop. Yoyo turns round, so an even count ends at 0 and an
    // odd one at 10. Incremental goes on from where the last loop ended: 10 + 5 = 15 at 1.5 s and
    // 30 after three.
    const LoopCase cases[] = {
        {LoopType::Restart, 3, 5.f, 10.f},
        {LoopType::Yoyo, 2, 5.f, 0.f},
        {LoopType::Yoyo, 3, 5.f, 10.f},
        {LoopType::Incremental, 3, 15.f, 30.f},
    };
    for (const auto& c : cases) {
        // The failure trace is the loop type's number times ten plus the loop count, which is
        // different for each row.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
        Node* n = scene->CreateNode("looper");
        int steps = 0, completes = 0;
        Tween t = DOLocalMoveX(n, 10.f, 1.f)
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnStepComplete([&] { ++steps; })
                      .OnComplete([&] { ++completes; });
        Run(1.5f);
        EXPECT_FLOAT_EQ(n->localPosition().x, c.atOneAndHalf);
        EXPECT_EQ(t.CompletedLoops(), 1);
        // The rest of the tween: with 3 loops, another 1.5 s.
        Run(static_cast<float>(c.loops) - 1.5f);
        EXPECT_FLOAT_EQ(n->localPosition().x, c.atEnd);
        Run(1.f);
        // The step callback fires for the last loop too, next to the single OnComplete.
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, EndlessYoyoKeepsSwingingUntilKilled) {
    // The pulsing button: 1 -> 1.5 and back for ever.
    Tween t = DOScale(node, 1.5f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    // 10.25 s is 20.5 loops of 0.5 s. Twenty are complete, an even number, so the scale is growing
    // again and half way from 1 to 1.5.
    Run(10.25f);
    EXPECT_FLOAT_EQ(node->localScale().x, 1.25f);
    // The single-number form of DOScale leaves z alone.
    EXPECT_FLOAT_EQ(node->localScale().z, 1.f);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(t.CompletedLoops(), 20);
    EXPECT_EQ(DOKill(node), 1);
    Run(0.25f);
    EXPECT_FLOAT_EQ(node->localScale().x, 1.25f);
}

TEST_F(TweenTest, KillTargetStopsOnlyThatTargetsTweens) {
    Node* other = scene->CreateNode("other");
    int completes = 0, kills = 0;
    DOLocalMoveX(node, 10.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    DOScale(node, 2.f, 1.f).SetEase(Ease::Linear).OnKill([&] { ++kills; });
    DOLocalMoveX(other, 10.f, 1.f).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_TRUE(Tweens::IsTweening(node));
    // The count covers both tweens on node. A plain kill runs OnKill but not OnComplete, and
    // leaves the values where they were at 0.5 s.
    EXPECT_EQ(Tweens::Kill(node), 2);
    EXPECT_FALSE(Tweens::IsTweening(node));
    Run(1.f);
    EXPECT_FLOAT_EQ(node->localPosition().x, 5.f);
    EXPECT_FLOAT_EQ(node->localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(other->localPosition().x, 10.f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 2);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    int completes = 0;
    DOLocalMoveY(node, 4.f, 1.f).OnComplete([&] { ++completes; });
    Run(0.25f);
    // Passing true moves the tween to its end value and runs OnComplete before it goes.
    EXPECT_EQ(Tweens::Kill(node, true), 1);
    EXPECT_FLOAT_EQ(node->localPosition().y, 4.f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweenQuietly) {
    Node* doomed = scene->CreateNode("coin");
    // Only the parent is destroyed below, so this child shows that a tween also ends when its
    // target goes with an ancestor.
    Node* child = scene->CreateNode("glint", doomed);
    int completes = 0, kills = 0;
    Tween a = DOScale(doomed, 0.2f, 1.f).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    Tween b = DOLocalJump(child, {3, 0, 0}, 2.f, 1, 1.f).OnComplete([&] { ++completes; });
    Run(0.25f);
    scene->Destroy(doomed);  // gone at the end of this frame
    Run(2.f);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_EQ(completes, 0);
    // OnKill still runs for a tween whose target has gone; OnComplete does not, as the end was
    // never reached.
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    // Handles of dead tweens are harmless.
    a.Kill(true);
    b.Restart();
    a.Complete();
}

TEST_F(TweenTest, TargetDestroyedFromItsOwnUpdateCallbackIsNotTouchedAgain) {
    Node* doomed = scene->CreateNode("text");
    Tween t = DOLocalMoveY(doomed, 5.f, 1.f);
    // The flag lives in the mutable closure and keeps a second call from using doomed after it was
    // destroyed. The runner must not write to the node once this callback returns.
    t.OnUpdate([this, doomed, fired = false]() mutable {
        if (!fired) {
            fired = true;
            scene->DestroyImmediate(doomed);
        }
    });
    Run(1.5f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, GenericTweenTiedToAComponentDiesWithIt) {
    struct Fader : Behaviour {
        Color color = Color::White();
    };
    auto* fader = node->AddComponent<Fader>();
    Ref<Fader> ref(fader);
    // The last argument ties the tween to the component. Getter and setter go through a Ref and
    // test it, so neither touches the component after it is destroyed.
    Tween t = Tweens::ToAlpha([ref] { return ref ? ref->color : Color{}; },
                              [ref](Color c) { if (ref) ref->color = c; }, 0.f, 1.f, fader)
                  .SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_FLOAT_EQ(fader->color.a, 0.5f);
    // Only alpha is tweened; the other channels keep their values.
    EXPECT_FLOAT_EQ(fader->color.r, 1.f);
    scene->Destroy(fader);
    Run(1.f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, JumpReachesItsEndWithTheRightApex) {
    struct JumpCase {
        Vec3 from, to;
        float power;
        int jumps;
        float peakAt;  // seconds of a 1 s jump at which a hop peaks
    };
    const JumpCase cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 10.f, 1, 0.5f},  // the boss entrance: one hop of 10
        {{0, 0, 0}, {10, 4, 0}, 3.f, 1, 0.5f},   // the apex is measured from the straight path
        {{0, 0, 0}, {8, 0, 0}, 2.f, 2, 0.25f},   // two hops, the first peaks at a quarter
    };
    for (const auto& c : cases) {
        Node* n = scene->CreateNode("jumper");
        n->SetLocalPosition(c.from);
        DOLocalJump(n, c.to, c.power, c.jumps, 1.f).SetEase(Ease::Linear);
        Run(c.peakAt);
        // The height is the straight path at that moment plus the full power. In the second case
        // that is 4 * 0.5 + 3 = 5.
        EXPECT_FLOAT_EQ(n->localPosition().y, c.from.y + (c.to.y - c.from.y) * c.peakAt + c.power);
        // All cases start at x = 0, so the share of to.x is the whole position.
        EXPECT_FLOAT_EQ(n->localPosition().x, c.to.x * c.peakAt);
        // Both branches stop at 0.75 s. Two hops take 0.5 s each, so that is the second peak; a
        // single hop is on its way down but still above the path.
        if (c.jumps == 2) {
            Run(0.25f);  // between the hops it touches the path
            EXPECT_NEAR(n->localPosition().y, 0.f, 1e-5f);
            Run(0.25f);
        } else {
            Run(0.25f);
        }
        EXPECT_GT(n->localPosition().y, c.from.y + (c.to.y - c.from.y) * 0.75f);
        // At least the 0.25 s that remain; a two-hop jump gets 0.75 s, and the extra frames must
        // not move it.
        Run(1.f - c.peakAt);
        EXPECT_EQ(n->localPosition(), c.to);
    }
}

TEST_F(TweenTest, WorldJumpAndMoveWorkUnderAMovedParent) {
    Node* parent = scene->CreateNode("parent");
    parent->SetLocalPosition({5, 5, 0});
    Node* kid = scene->CreateNode("kid", parent);
    DOJump(kid, {9, 5, 0}, 1.f, 1, 1.f).SetEase(Ease::Linear);
    Run(0.5f);
    // The kid starts at world (5, 5), so half way to (9, 5) it is at x = 7, and the hop of 1 lifts
    // it to y = 6.
    EXPECT_NEAR(kid->GetPosition().x, 7.f, 1e-5f);
    EXPECT_NEAR(kid->GetPosition().y, 6.f, 1e-5f);
    Run(0.5f);
    // The target was a world position; under the parent at x = 5 it becomes local x = 4.
    EXPECT_NEAR(kid->localPosition().x, 4.f, 1e-5f);
    DOMove(kid, Vec2{5, 0}, 0.5f);
    Run(0.5f);
    EXPECT_NEAR(kid->GetPosition().y, 0.f, 1e-5f);
    EXPECT_NEAR(kid->localPosition().y, -5.f, 1e-5f);
}

TEST_F(TweenTest, RotationsTakeTheShortWayOrTheFullTurn) {
    node->SetLocalRotation(10.f);
    // From 10 to 350 the short way is 20 degrees backwards, so the tween passes 0 and ends at -10.
    // The angle is not wrapped back to 350.
    DOLocalRotate(node, 350.f, 1.f).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(node->localRotation(), 0.f, 1e-4f);
    Run(0.5f);
    EXPECT_NEAR(node->localRotation(), -10.f, 1e-4f);

    Node* boss = scene->CreateNode("boss");
    // The short way from 0 to -360 would be no turn at all; this mode goes through the whole
    // circle.
    DOLocalRotate(boss, -360.f, 0.5f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_FLOAT_EQ(boss->localRotation(), -180.f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(boss->localRotation(), -360.f);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheGameIsPaused) {
    Node* menu = scene->CreateNode("menu");
    DOLocalMoveX(node, 10.f, 1.f).SetEase(Ease::Linear);
    // SetUpdate(true) puts this tween on unscaled time, so a time scale of 0 does not stop it.
    DOLocalMoveX(menu, 10.f, 1.f).SetEase(Ease::Linear).SetUpdate(true);
    Time::timeScale = 0.f;
    Run(0.5f);
    EXPECT_FLOAT_EQ(node->localPosition().x, 0.f);
    EXPECT_FLOAT_EQ(menu->localPosition().x, 5.f);
    Time::timeScale = 2.f;  // fast game: the unscaled tween keeps its pace
    // Scaled time moves 0.5 s, taking node to 5, while the menu gets 0.25 s and goes from 5 to
    // 7.5.
    Run(0.25f);
    EXPECT_FLOAT_EQ(node->localPosition().x, 5.f);
    EXPECT_FLOAT_EQ(menu->localPosition().x, 7.5f);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameShowsItsStartThenMovesNextFrame) {
    struct Maker : Behaviour {
        bool made = false;
        void Update() override {
            if (made) return;
            made = true;
            node()->SetLocalScale({0, 0, 1});
            DOScale(node(), 1.f, 0.5f).SetEase(Ease::Linear);
        }
    };
    node->AddComponent<Maker>();
    // The tween is made inside this frame's Update and is not advanced until the next one. That
    // frame adds 0.0625 of 0.5 s, which is 0.125.
    scene->Frame(kDt);
    EXPECT_FLOAT_EQ(node->localScale().x, 0.f);
    scene->Frame(kDt);
    EXPECT_FLOAT_EQ(node->localScale().x, 0.125f);
    Run(0.4375f);
    EXPECT_FLOAT_EQ(node->localScale().x, 1.f);
}

TEST_F(TweenTest, FromAndRelativeSetTheirStartAndEnd) {
    node->SetLocalPositionX(5.f);
    // From swaps the ends: the given 0 becomes the start and the current 5 the end.
    DOLocalMoveX(node, 0.f, 1.f).SetEase(Ease::Linear).From();
    EXPECT_FLOAT_EQ(node->localPosition().x, 0.f);  // set at once
    Run(1.f);
    EXPECT_FLOAT_EQ(node->localPosition().x, 5.f);

    node->SetLocalPositionY(2.f);
    // Relative makes 3 an offset from the current 2, so the move ends at 5.
    DOLocalMoveY(node, 3.f, 1.f).SetRelative();
    Run(1.f);
    EXPECT_FLOAT_EQ(node->localPosition().y, 5.f);
}

TEST_F(TweenTest, PauseRestartAndAutoKillOff) {
    int completes = 0;
    // With auto-kill off the finished tween stays active, which is what lets Restart play it
    // again. It then has to be killed by hand.
    Tween t = DOLocalMoveX(node, 8.f, 1.f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completes; });
    Run(0.25f);
    t.Pause();
    Run(1.f);
    EXPECT_FLOAT_EQ(node->localPosition().x, 2.f);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    // The paused second did not count, so 0.75 s is exactly what is left.
    Run(0.75f);
    EXPECT_FLOAT_EQ(node->localPosition().x, 8.f);
    EXPECT_TRUE(t.IsActive());  // kept: auto-kill is off
    EXPECT_TRUE(t.IsComplete());
    t.Restart();
    // Restart puts the start value back at once, before another frame runs.
    EXPECT_FLOAT_EQ(node->localPosition().x, 0.f);
    Run(1.f);
    EXPECT_FLOAT_EQ(node->localPosition().x, 8.f);
    EXPECT_EQ(completes, 2);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, PunchScaleSwingsAndSettlesBack) {
    node->SetLocalScale({1, 1, 1});
    DOPunchScale(node, {0.5f, 0.5f, 0}, 1.f, 4, 0.5f).SetEase(Ease::Linear);
    float maxX = 1.f, minX = 1.f;
    for (int i = 0; i < 64; ++i) {
        // 64 frames of 1/64 s are exactly the 1 s of the punch, sampled finely enough to catch its
        // swings.
        scene->Frame(1.f / 64.f);
        maxX = std::max(maxX, node->localScale().x);
        minX = std::min(minX, node->localScale().x);
    }
    // A punch of 0.5 could reach 1.5 at most; the bound leaves room for swings that fade and for
    // peaks between frames.
    EXPECT_GT(maxX, 1.3f);
    EXPECT_LT(minX, 1.f);
    EXPECT_GT(minX, 0.8f);  // back swings are softened by the elasticity
    EXPECT_FLOAT_EQ(node->localScale().x, 1.f);
}

TEST_F(TweenTest, ColourTweenAndRoutineWaitingForIt) {
    struct Waiter : Behaviour {};
    auto* owner = node->AddComponent<Waiter>();
    Color c = Color::White();
    Tween t = Tweens::To([&] { return c; }, [&](Color v) { c = v; }, Color{1, 1, 1, 0.3f}, 0.5f)
                  .SetEase(Ease::Linear)
                  .SetLoops(12, LoopType::Yoyo);
    bool resumed = false;
    // The flag is passed as a parameter because a coroutine frame keeps its parameters, while
    // captures would stay in the lambda object.
    auto wait = [](Tween tw, bool& flag) -> Routine {
        co_await tw.WaitForCompletion();
        flag = true;
    };
    owner->StartCoroutine(wait(t, resumed));
    Run(0.25f);
    // A quarter second is half of the first loop: half way from 1 to 0.3 is 0.65.
    EXPECT_NEAR(c.a, 0.65f, 1e-5f);
    // Brings the total to 6 s, which is 12 loops of 0.5 s, so the tween completes in the last of
    // these frames.
    Run(5.75f);
    EXPECT_FALSE(resumed);
    Run(kDt);  // the routine resumes on the frame after the tween completed
    EXPECT_TRUE(resumed);
    EXPECT_FLOAT_EQ(c.a, 1.f);  // an even number of yoyo loops ends at the start
}

TEST_F(TweenTest, CallbacksMayMakeAndKillTweens) {
    Node* other = scene->CreateNode("other");
    // The callback runs while the runner is working through its tweens, so killing them all and
    // adding one there must not upset that pass.
    DOLocalMoveX(node, 1.f, 0.25f).OnComplete([&] {
        Tweens::KillAll();
        DOLocalMoveX(other, 4.f, 0.5f).SetEase(Ease::Linear);
    });
    DOLocalMoveY(node, 5.f, 2.f);
    Run(0.25f);
    EXPECT_EQ(Tweens::ActiveCount(), 1);  // only the one made in the callback
    Run(0.5f);
    EXPECT_FLOAT_EQ(other->localPosition().x, 4.f);
}

TEST_F(TweenTest, TweensWithoutAScene) {
    scene.reset();
    Scene* none = Scene::Active();
    ASSERT_EQ(none, nullptr);
    float v = 0;
    Log::SetEcho(false);
    // With no active scene there is nothing to run the tween, so the handle comes back inactive
    // and a log line says so.
    Tween t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f);
    Log::SetEcho(true);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(Log::Contains("no scene"));
    // Chained calls on the inactive handle must still be accepted.
    t.SetEase(Ease::Linear).SetLoops(2).Kill();
}

TEST_F(TweenTest, HandlesOutliveTheirScene) {
    Tween t = DOLocalMoveX(node, 10.f, 1.f).OnKill([] { FAIL() << "no game code runs once the scene is gone"; });
    Run(0.25f);
    scene.reset();
    // The handle outlives the runner too, so asking it or killing it must not reach into the
    // destroyed scene.
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);
}

TEST_F(TweenTest, ExplicitRunnerIsTheOneUsed) {
    Scene other;
    auto* runner = other.AddSystem<TweenRunner>();
    Node* n = other.CreateNode("n");
    // The tween goes to the runner of the scene that owns its target, so the fixture's scene
    // counts none.
    DOLocalMoveX(n, 1.f, 1.f);
    EXPECT_EQ(runner->ActiveCount(), 1);
    EXPECT_EQ(&TweenRunner::Of(other), runner);
    EXPECT_EQ(Tweens::ActiveCount(scene.get()), 0);
    // Leaves the fixture's scene active before other is destroyed at the end of the test.
    scene->MakeActive();
}

}  // namespace
