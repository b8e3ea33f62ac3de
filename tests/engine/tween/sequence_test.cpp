/*
 * Plays tween sequences by stepping a scene in fixed frames and checks node values and callback
 * times at chosen moments. A sequence is built first and then driven by Run, which calls
 * Scene::Frame; callbacks made by Note write into the fixture's log, so their order and time can
 * be compared. Building has to be finished before the first frame, because a started sequence
 * refuses further edits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/tween/node_tweens.hpp"
#include "engine/tween/tweens.hpp"

using namespace qv;

namespace {

// A sixteenth of a second is exact in binary, so summed frame times hit 0.5 or 1.5 without drift.
constexpr float kDt = 0.0625f;

// SetUp resets the clock and makes a new active scene for each test, so logged times count from
// zero.
struct SequenceTest : ::testing::Test {
    std::unique_ptr<Scene> scene;
    Node* node = nullptr;
    std::vector<std::string> log;
    void SetUp() override {
        Time::Reset();
        Log::Clear();
        scene = std::make_unique<Scene>();
        scene->MakeActive();
        node = scene->CreateNode("card");
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.875 s gives 14 frames.
        int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i) scene->Frame(kDt);
    }
    std::function<void()> Note(std::string what) {
        return [this, what] { log.push_back(what + "@" + std::to_string(Time::time)); };
    }
};

TEST_F(SequenceTest, AppendJoinIntervalAndCallbacksKeepTheirTimes) {
    Sequence s = Tweens::NewSequence();
    s.Append(DOLocalMoveX(node, 10.f, 1.f).SetEase(Ease::Linear))
        .Join(DOScale(node, 2.f, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .AppendCallback(Note("stamp"))
        .Append(DOLocalMoveY(node, 5.f, 1.f).SetEase(Ease::Linear))
        .Insert(0.25f, DOLocalRotate(node, 90.f, 0.5f).SetEase(Ease::Linear))
        .OnComplete(Note("done"));
    // The x move takes 0 to 1 s with the scale joined at 0, the interval runs to 1.5 s, where the
    // stamp fires, and the y move ends at 2.5 s. The inserted turn fills 0.25 to 0.75 s and adds
    // no length.
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(node->localPosition().x, 5.f);
    EXPECT_FLOAT_EQ(node->localScale().x, 2.f);
    EXPECT_FLOAT_EQ(node->localRotation(), 45.f);
    Run(0.875f);  // 1.375 s: in the interval
    EXPECT_FLOAT_EQ(node->localPosition().x, 10.f);
    EXPECT_FLOAT_EQ(node->localPosition().y, 0.f);
    EXPECT_TRUE(log.empty());
    Run(0.125f);
    ASSERT_EQ(log.size(), 1u);
    Run(0.5f);
    EXPECT_FLOAT_EQ(node->localPosition().y, 2.5f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(node->localPosition().y, 5.f);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "stamp@" + std::to_string(1.5f));
    EXPECT_EQ(log[1], "done@" + std::to_string(2.5f));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, PrependIntervalAndDelayShiftEverything) {
    Sequence s = Tweens::NewSequence();
    s.AppendCallback(Note("a")).Append(DOLocalMoveX(node, 4.f, 0.5f).SetEase(Ease::Linear)).PrependInterval(0.25f);
    s.SetDelay(0.25f);
    // 0.25 s prepended plus the 0.5 s move; the sequence's own delay is not part of its duration.
    EXPECT_FLOAT_EQ(s.Duration(), 0.75f);
    // Seven frames, one short of the 0.5 s at which the callback is due.
    Run(0.4375f);
    ASSERT_TRUE(log.empty());
    Run(0.0625f);  // 0.5 s: the delay and the prepended interval have passed
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FLOAT_EQ(node->localPosition().x, 0.f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(node->localPosition().x, 2.f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(node->localPosition().x, 4.f);
}

TEST_F(SequenceTest, ChainedMovesOfOneValueHandOverAndRestartEachLoop) {
    int completes = 0, steps = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(DOLocalMoveX(node, 10.f, 1.f).SetEase(Ease::Linear))
        .Append(DOLocalMoveX(node, 0.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++completes; }))
        .AppendCallback([&] { ++steps; })
        .SetLoops(2, LoopType::Restart);
    Run(1.5f);
    EXPECT_FLOAT_EQ(node->localPosition().x, 5.f);  // the second move starts where the first ended
    Run(1.f);
    EXPECT_FLOAT_EQ(node->localPosition().x, 5.f);  // second loop, first move half way
    // This reaches 4 s, the end of two loops of 2 s. The nested OnComplete and the callback must
    // fire once in each loop.
    Run(1.5f);
    EXPECT_FLOAT_EQ(node->localPosition().x, 0.f);
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, YoyoSequencePlaysBackwards) {
    Sequence s = Tweens::NewSequence();
    s.Append(DOLocalMoveX(node, 4.f, 1.f).SetEase(Ease::Linear))
        .Append(DOLocalMoveY(node, 4.f, 1.f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    // The pass takes 2 s, so 2.5 s is 0.5 s into the way back, at position 1.5 s: x is still 4 and
    // y is 2.
    Run(2.5f);  // back half way through the y move
    EXPECT_FLOAT_EQ(node->localPosition().x, 4.f);
    EXPECT_FLOAT_EQ(node->localPosition().y, 2.f);
    Run(1.f);
    EXPECT_FLOAT_EQ(node->localPosition().x, 2.f);
    EXPECT_FLOAT_EQ(node->localPosition().y, 0.f);
    Run(1.f);
    EXPECT_FLOAT_EQ(node->localPosition().x, 0.f);
}

TEST_F(SequenceTest, NestedSequencesAndDelaysInsideThem) {
    Node* stamp = scene->CreateNode("stamp");
    Sequence inner = Tweens::NewSequence();
    inner.Append(DOScale(stamp, 1.f, 0.25f).SetEase(Ease::Linear)).AppendCallback(Note("thud"));
    Sequence outer = Tweens::NewSequence();
    outer.Append(DOLocalMoveX(node, 2.f, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f)).Append(inner);
    // Set after the scale tween was made. The tween reads its start only when its turn comes, so
    // it runs from 3 to 1.
    stamp->SetLocalScale({3, 3, 1});
    // A nested delay does count: 0.25 + 0.5 for the move and 0.25 for the inner sequence.
    EXPECT_FLOAT_EQ(outer.Duration(), 1.f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(node->localPosition().x, 1.f);
    EXPECT_FLOAT_EQ(stamp->localScale().x, 3.f);
    // At 0.875 s the inner scale is half way, from 3 to 1, so 2.
    Run(0.375f);
    EXPECT_FLOAT_EQ(stamp->localScale().x, 2.f);
    Run(0.125f);
    EXPECT_FLOAT_EQ(stamp->localScale().x, 1.f);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(inner.IsActive());  // killed with the sequence holding it
}

TEST_F(SequenceTest, KillingASequenceStopsItsTweensAndADeadNodeOnlyMutesItsOwn) {
    Node* coin = scene->CreateNode("coin");
    Sequence s = Tweens::NewSequence();
    s.Append(DOScale(coin, 0.2f, 1.f)).AppendCallback(Note("recycle"));
    Run(0.5f);
    scene->Destroy(coin);
    Run(1.f);
    // The sequence has no target of its own, so it runs on and its callback still fires.
    ASSERT_EQ(log.size(), 1u);

    // Given a target, the sequence can be found by Tweens::Kill(node), unlike the one above.
    Sequence t = Tweens::NewSequence(node);
    t.Append(DOLocalMoveX(node, 1.f, 1.f)).AppendCallback(Note("never"));
    Run(0.25f);
    EXPECT_EQ(Tweens::Kill(node), 1);  // the sequence; its nested move goes with it
    Run(1.f);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_LT(node->localPosition().x, 1.f);
}

TEST_F(SequenceTest, EditingAStartedSequenceIsRefusedWithALogLine) {
    Sequence s = Tweens::NewSequence();
    s.Append(DOLocalMoveX(node, 1.f, 1.f));
    Run(0.25f);
    // The refusal is expected, so it is kept from being echoed; the log still records it for
    // Contains.
    Log::SetEcho(false);
    s.Append(DOLocalMoveY(node, 1.f, 1.f));
    Log::SetEcho(true);
    EXPECT_TRUE(Log::Contains("after the sequence started"));
    // Still 1 s, so the refused move was not added.
    EXPECT_FLOAT_EQ(s.Duration(), 1.f);
}

TEST_F(SequenceTest, CallbackOnlySequenceFiresAtOnce) {
    Sequence s = Tweens::NewSequence();
    s.AppendCallback(Note("now"));
    // A sequence of zero length runs its callback and ends within its first frame.
    Run(kDt);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(s.IsActive());
}

}  // namespace
