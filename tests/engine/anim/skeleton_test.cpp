#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "anim_fixture.hpp"
#include "engine/anim/animation_state.hpp"
#include "engine/anim/skeleton.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/log.hpp"

using namespace qv;

namespace {

void ExpectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

TEST(SkeletonTest, WorldTransformsFollowTheBoneChain) {
    auto data = anim_test::ArmData();
    ASSERT_TRUE(data);
    Skeleton sk(data);
    sk.UpdateWorldTransform();
    ExpectNear(sk.FindBone("upper")->WorldPosition(), {10, 0});
    ExpectNear(sk.FindBone("hand")->WorldPosition(), {10, 5});  // 5 along the upper bone, turned 90
    EXPECT_NEAR(sk.FindBone("hand")->WorldRotation(), 90.f, 1e-4f);
    // The hand's x scale stretches its local x before the turn.
    ExpectNear(sk.FindBone("hand")->LocalToSkeleton({1, 0}), {10, 7});

    // A posed bone carries its children.
    sk.FindBone("upper")->rotation = 0;
    sk.FindBone("root")->x = 1;
    sk.UpdateWorldTransform();
    ExpectNear(sk.FindBone("hand")->WorldPosition(), {16, 0});
}

TEST(SkeletonTest, TimelinesSampleLinearSteppedAndBezierKeys) {
    auto data = anim_test::ArmData();
    ASSERT_TRUE(data);
    Skeleton sk(data);
    const float setup = 90.f;
    struct Case {
        const char* anim;
        float time;
        float rotation;  // offset from the setup rotation
    };
    const Case cases[] = {
        {"raise", 0.25f, 22.5f}, {"raise", 1.f, 90.f}, {"raise", 3.f, 90.f},  // held after its last key
        {"wave", 0.99f, 0.f},    {"wave", 1.f, 40.f},                          // stepped
        {"smooth", 0.5f, 45.f},                                                // symmetric ease-in-out
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.anim) + " @" + std::to_string(c.time));
        sk.ResetToBase();
        const Animation* a = data->FindAnimation(c.anim);
        ASSERT_TRUE(a);
        a->Apply(sk, a->LocalTime(c.time, false), 1.f, true);
        EXPECT_NEAR(sk.FindBone("upper")->rotation, setup + c.rotation, 1e-3f);
    }
    // The bezier eases in: slower than linear at a quarter.
    sk.ResetToBase();
    data->FindAnimation("smooth")->Apply(sk, 0.25f, 1.f, true);
    EXPECT_LT(sk.FindBone("upper")->rotation, setup + 22.5f - 5.f);

    // Translate adds to the setup position, scale multiplies it, colour tints the slot.
    sk.ResetToBase();
    data->FindAnimation("wave")->Apply(sk, 0.5f, 1.f, true);
    Bone* hand = sk.FindBone("hand");
    EXPECT_NEAR(hand->x, 5.f + 2.f, 1e-4f);
    EXPECT_NEAR(hand->y, -1.f, 1e-4f);
    EXPECT_NEAR(hand->scaleX, 2.f * 1.5f, 1e-4f);
    EXPECT_NEAR(hand->scaleY, 2.f, 1e-4f);
    EXPECT_NEAR(sk.FindSlot("head")->color.a, 0.5f, 1e-4f);
}

// The plain search a bezier key's ease is defined by: halve [0, 1] 24 times for x(s) = t, then y(s).
float PlainBezier(const KeyCurve& c, float t) {
    auto bez = [](float s, float p1, float p2) {
        float u = 1.f - s;
        return 3.f * u * u * s * p1 + 3.f * u * s * s * p2 + s * s * s;
    };
    t = std::clamp(t, 0.f, 1.f);
    float lo = 0.f, hi = 1.f, s = t;
    for (int i = 0; i < 24; ++i) {
        s = 0.5f * (lo + hi);
        if (bez(s, c.cx1, c.cx2) < t)
            lo = s;
        else
            hi = s;
    }
    return bez(s, c.cy1, c.cy2);
}

TEST(SkeletonTest, BezierKeysGiveTheSameEaseAsThePlainSearch) {
    // Handles from the content's eases to the flat extremes (x stands still at an end or in the
    // middle), and one outside the unit square the loader would refuse.
    const float handles[][4] = {{0.25f, 0.1f, 0.25f, 1.f}, {0.42f, 0.f, 1.f, 1.f}, {0.f, 0.f, 0.58f, 1.f},
                                {0.f, 0.f, 0.f, 1.f},      {1.f, 0.f, 1.f, 1.f},   {1.f, 0.f, 0.f, 1.f},
                                {0.f, 0.f, 1.f, 1.f},      {0.5f, 1.3f, 0.5f, -0.4f}, {0.333f, 0.2f, 0.667f, 0.9f},
                                {1.4f, 0.f, -0.2f, 1.f}};
    std::vector<float> times = {0.f, 1.f, -0.f, 1e-7f, 1e-30f, 0.5f, 1.f - 6e-8f, 1.f - 1e-4f, -3.f, 7.f};
    for (int i = 0; i <= 4000; ++i) times.push_back(static_cast<float>(i) / 4000.f);
    for (int i = 1; i <= 1000; ++i) times.push_back(std::nextafter(static_cast<float>(i) / 1000.f, 0.f));
    for (const auto& h : handles) {
        KeyCurve c;
        c.kind = KeyCurve::Kind::Bezier;
        c.cx1 = h[0], c.cy1 = h[1], c.cx2 = h[2], c.cy2 = h[3];
        int differ = 0;
        for (float t : times) {
            const float want = PlainBezier(c, t);
            // Asked twice, and again after another time: a remembered answer is the same answer.
            if (c.Apply(t) != want || c.Apply(t) != want) ++differ;
            c.Apply(0.377f);
            if (c.Apply(t) != want) ++differ;
        }
        EXPECT_EQ(differ, 0) << "handles " << h[0] << " " << h[1] << " " << h[2] << " " << h[3];
    }
}

int Triangles(const Skeleton& sk) {
    DrawList dl;
    DrawSkeleton(sk, dl, Mat2D{});
    return dl.triangleCount();
}

TEST(SkeletonTest, SkinsAndAttachmentsChangeWhatIsDrawn) {
    Log::SetEcho(false);
    auto data = anim_test::ArmData();
    ASSERT_TRUE(data);
    Skeleton sk(data);
    sk.UpdateWorldTransform();
    DrawList dl;
    EXPECT_EQ(DrawSkeleton(sk, dl, Mat2D{}), 4);  // limb, fist, head, label; no hat without a skin
    ASSERT_EQ(dl.texts().size(), 1u);
    EXPECT_EQ(dl.texts()[0].utf8, "Robin");
    EXPECT_EQ(dl.texts()[0].color, Color(1, 1, 1, 1));
    const int plain = dl.triangleCount();

    // The knight skin adds its two-piece hat over the default skin.
    ASSERT_TRUE(sk.SetSkin("knight"));
    dl.Clear();
    EXPECT_EQ(DrawSkeleton(sk, dl, Mat2D{}), 4);  // the hat slot has no attachment set yet
    ASSERT_TRUE(sk.SetAttachment("hat", "hat"));
    dl.Clear();
    EXPECT_EQ(DrawSkeleton(sk, dl, Mat2D{}), 5);
    const int withHat = dl.triangleCount();
    EXPECT_EQ(withHat, plain + 1 + 2);  // a triangle and a rectangle

    // Skins combine; a later one replaces the head with a square.
    ASSERT_TRUE(sk.SetSkins({"knight", "cloak"}));
    EXPECT_EQ(sk.CurrentAttachment(sk.FindSlotIndex("head"))->type, AttachmentType::Rect);
    EXPECT_NE(Triangles(sk), withHat);

    // Hiding a slot, and refusals that leave the slot as it was.
    ASSERT_TRUE(sk.SetAttachment("hand", ""));
    EXPECT_EQ(sk.FindSlot("hand")->attachment, "");
    EXPECT_FALSE(sk.SetAttachment("hand", "claw"));
    EXPECT_TRUE(Log::Contains("slot \"hand\" has no attachment \"claw\""));
    EXPECT_FALSE(sk.SetAttachment("tail", "fist"));
    EXPECT_FALSE(sk.SetSkin("pirate"));
    EXPECT_TRUE(Log::Contains("no skin \"pirate\""));
    EXPECT_EQ(sk.FindSlot("hand")->attachment, "");

    // The hat went with its skin.
    ASSERT_TRUE(sk.SetSkin("default"));
    EXPECT_EQ(sk.CurrentAttachment(sk.FindSlotIndex("hat")), nullptr);
    Log::SetEcho(true);
}

TEST(SkeletonTest, InstanceAttachmentsComeBeforeSkins) {
    auto data = anim_test::ArmData();
    Skeleton sk(data);
    Attachment bow;
    bow.name = "bowl/bow7";
    bow.type = AttachmentType::Line;
    bow.points = {{0, -3}, {1, 0}, {0, 3}};
    bow.width = 0.5f;
    sk.AddAttachment("hand", bow);
    ASSERT_TRUE(sk.SetAttachment("hand", "bowl/bow7"));
    EXPECT_EQ(sk.CurrentAttachment(sk.FindSlotIndex("hand"))->type, AttachmentType::Line);
}

TEST(SkeletonTest, AnimationSwitchesAttachmentsAndDrawOrderThenGivesThemBack) {
    auto data = anim_test::ArmData();
    Skeleton sk(data);
    AnimationState state(data);
    state.SetAnimation(0, "swap", false);
    state.Apply(sk);
    EXPECT_EQ(sk.FindSlot("head")->attachment, "");
    EXPECT_EQ(sk.drawOrder()[0], sk.FindSlotIndex("label"));
    EXPECT_EQ(sk.drawOrder()[1], sk.FindSlotIndex("head"));
    EXPECT_EQ(sk.drawOrder().size(), sk.slots().size());
    sk.UpdateWorldTransform();
    DrawList dl;
    EXPECT_EQ(DrawSkeleton(sk, dl, Mat2D{}), 3);
    state.ClearTrack(0);
    state.Apply(sk);
    EXPECT_EQ(sk.FindSlot("head")->attachment, "head");
    EXPECT_EQ(sk.drawOrder()[0], 0);
}

TEST(SkeletonTest, DrawingFollowsTheMatrixAndTints) {
    auto data = anim_test::ArmData();
    Skeleton sk(data);
    sk.UpdateWorldTransform();
    DrawList dl;
    // Twice the size, y flipped, as a world-to-pixels mapping does.
    Mat2D toPixels{2, 0, 0, -2, 100, 100};
    sk.color = Color(1, 1, 1, 0.5f);
    DrawSkeleton(sk, dl, toPixels);
    ASSERT_EQ(dl.texts().size(), 1u);
    EXPECT_NEAR(dl.texts()[0].pos.x, 100.f, 1e-3f);
    EXPECT_NEAR(dl.texts()[0].pos.y, 100.f - 2.f * 26.f, 1e-3f);
    EXPECT_NEAR(dl.texts()[0].sizePx, 6.f, 1e-3f);
    EXPECT_NEAR(dl.texts()[0].rotationDeg, 0.f, 1e-3f);
    // The red fist at the hand, half transparent.
    bool sawFist = false;
    for (const auto& v : dl.vertices())
        if (v.color == Color(1, 0, 0, 0.5f)) {
            sawFist = true;
            // Within the fist: radius 1, stretched twice along the hand (which points up), then x2.
            EXPECT_NEAR(v.pos.x, 120.f, 2.f + 1e-3f);
            EXPECT_NEAR(v.pos.y, 90.f, 4.f + 1e-3f);
        }
    EXPECT_TRUE(sawFist);
}

}  // namespace
