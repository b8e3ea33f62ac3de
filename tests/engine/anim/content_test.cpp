/*
 * Plays the shipped character and giftbox data through the whole pipeline: SkeletonData::Get
 * yields shared data, a Skeleton holds the pose, an AnimationState advances time and applies it,
 * and DrawSkeleton turns the pose into vertices. World transforms have to be updated after a pose
 * is applied and before it is drawn; the last test leaves that out because it only counts events.
 * Each test builds its own Skeleton, so poses don't leak from one test to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation_state.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/log.hpp"

using namespace qv;

// The shipped skeletons: they load, carry the names the menus ask for, and every animation poses
// and draws at every moment without faults.
namespace {

struct ContentCase {
    const char* skeleton;
    std::vector<std::string> animations;  // names and aliases the game plays
    std::vector<std::string> skins;
};

// Spellings such as in-time and in_time are both listed because each must resolve by itself.
const ContentCase kContent[] = {
    {"character", {"idle", "shoot", "win", "idle01", "attack", "update"}, {"default", "empty", "set1", "set2", "santa"}},
    {"giftbox", {"idle", "open", "in-time", "in_time", "in-time_open", "open_idle"}, {"default"}},
};

TEST(AnimContentTest, ShippedSkeletonsLoadAndDrawEveryAnimation) {
    for (const auto& c : kContent) {
        SCOPED_TRACE(c.skeleton);
        auto data = SkeletonData::Get(c.skeleton);
        ASSERT_TRUE(data);
        EXPECT_EQ(SkeletonData::Get(c.skeleton), data);  // cached
        for (const auto& s : c.skins) EXPECT_TRUE(data->FindSkin(s)) << s;
        for (const auto& name : c.animations) {
            SCOPED_TRACE(name);
            const Animation* a = data->FindAnimation(name);
            ASSERT_TRUE(a);
            EXPECT_GT(a->duration, 0.f);
            for (const auto& skin : c.skins) {
                // A new skeleton and state for each skin, so no pose or track time carries over
                // from the skin before.
                Skeleton sk(data);
                ASSERT_TRUE(sk.SetSkin(skin));
                AnimationState state(data);
                state.SetAnimation(0, name, true);
                // Runs about half a second past the end so the loop's wrap is posed too. Update
                // comes first, so the first pose drawn is at 0.1 s, not at 0.
                for (float t = 0; t <= a->duration + 0.5f; t += 0.1f) {
                    state.Update(0.1f);
                    state.Apply(sk);
                    sk.UpdateWorldTransform();
                    DrawList dl;
                    EXPECT_GT(DrawSkeleton(sk, dl, Mat2D{}), 2);
                    for (const auto& v : dl.vertices()) ASSERT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y));
                }
            }
        }
    }
}

TEST(AnimContentTest, TheFigureFitsItsFrameAndStandsOnTheGround) {
    auto data = SkeletonData::Get("character");
    ASSERT_TRUE(data);
    Skeleton sk(data);
    sk.UpdateWorldTransform();
    DrawList dl;
    DrawSkeleton(sk, dl, Mat2D{});
    // The limits start inside out so the first vertex sets both ends. With nothing drawn they stay
    // at 1e9 and the checks below fail.
    float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f;
    for (const auto& v : dl.vertices()) {
        minY = std::min(minY, v.pos.y);
        maxY = std::max(maxY, v.pos.y);
        minX = std::min(minX, v.pos.x);
        maxX = std::max(maxX, v.pos.x);
    }
    // Feet on y = 0 (give or take the line caps), about 190 units tall, centred on the root.
    EXPECT_NEAR(minY, 0.f, 5.f);
    EXPECT_NEAR(maxY, 190.f, 15.f);
    EXPECT_LT(maxX - minX, 160.f);
}

TEST(AnimContentTest, OutfitsAndBowsDressTheFigure) {
    auto data = SkeletonData::Get("character");
    ASSERT_TRUE(data);
    Skeleton sk(data);
    sk.UpdateWorldTransform();
    auto count = [&] {
        DrawList dl;
        return DrawSkeleton(sk, dl, Mat2D{});
    };
    const int bare = count();
    for (const char* outfit : {"set1", "set2", "santa"}) {
        ASSERT_TRUE(sk.SetSkin(outfit));
        EXPECT_GT(count(), bare) << outfit;  // the pieces of its outfit
    }
    // Comes straight after santa: the count returns to bare only if SetSkin drops the previous
    // outfit instead of adding to it.
    ASSERT_TRUE(sk.SetSkin("empty"));
    EXPECT_EQ(count(), bare);
    // The weapon names the outfit store builds ("bowl/bow" + id, "arrow/" + id and the special bows).
    for (const char* bow : {"0", "1", "2", "3", "4", "5"}) {
        // The empty skin is still on here, so these names must resolve without an outfit.
        EXPECT_TRUE(sk.SetAttachment("bow", std::string("bowl/bow") + bow));
        EXPECT_TRUE(sk.SetAttachment("arrow", std::string("arrow/") + bow));
    }
    for (auto [b, a] : {std::pair{"bowl/VIP", "arrow/VIP"}, {"bowl/pine_bow", "arrow/pine_arrow"},
                        {"bowl/reindeer_bow", "arrow/reindeer_arrow"}}) {
        EXPECT_TRUE(sk.SetAttachment("bow", b));
        EXPECT_TRUE(sk.SetAttachment("arrow", a));
    }
}

TEST(AnimContentTest, TheShotFiresItsEventAndTheBoxItsOpening) {
    for (auto [skeleton, anim, event] : {std::tuple{"character", "attack", "shoot"}, {"giftbox", "in-time_open", "open"}}) {
        auto data = SkeletonData::Get(skeleton);
        ASSERT_TRUE(data);
        Skeleton sk(data);
        AnimationState state(data);
        int fired = 0;
        state.onEvent = [&](TrackEntry&, const AnimationEvent& e) { fired += e.name == event; };
        state.SetAnimation(0, anim, false);
        // 120 steps of 1/60 s play two seconds without looping, so a count of exactly one also
        // catches an event fired twice.
        for (int i = 0; i < 120; ++i) {
            state.Update(1.f / 60.f);
            state.Apply(sk);
        }
        EXPECT_EQ(fired, 1) << skeleton;
    }
}

}  // namespace
