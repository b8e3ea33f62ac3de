#include <gtest/gtest.h>

#include <memory>

#include "anim_fixture.hpp"
#include "engine/anim/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"

using namespace qv;

namespace {

struct ComponentTest : ::testing::Test {
    std::unique_ptr<Scene> scene;
    void SetUp() override {
        Time::Reset();
        scene = std::make_unique<Scene>();
        scene->MakeActive();
    }
    void Run(float seconds, float dt = 1.f / 16.f) {
        int n = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < n; ++i) scene->Frame(dt);
    }
};

TEST_F(ComponentTest, AdvancesWithTheFrameClockAndDrawsInItsNodesSpace) {
    Node* n = scene->CreateNode("preview");
    n->SetLocalPosition({2, 1, 0});
    auto* anim = n->AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(anim->SetSkeletonData(anim_test::ArmData()));
    anim->scale = 0.5f;
    anim->SetAnimation(0, "raise", false);
    Run(0.5f);
    EXPECT_NEAR(anim->state().GetCurrent(0)->trackTime, 0.5f, 1e-5f);
    Time::timeScale = 0.f;
    Run(0.5f);
    EXPECT_NEAR(anim->state().GetCurrent(0)->trackTime, 0.5f, 1e-5f);
    anim->unscaledTime = true;
    Run(0.25f);
    EXPECT_NEAR(anim->state().GetCurrent(0)->trackTime, 0.6875f, 1e-5f);  // the first unscaled frame only starts the clock
    Time::timeScale = 1.f;

    DrawList dl;
    RenderContext ctx;
    ctx.worldToPixels = Mat2D{10, 0, 0, -10, 640, 360};
    anim->Draw(dl, ctx);
    EXPECT_EQ(anim->lastDrawnAttachments(), 4);
    ASSERT_EQ(dl.texts().size(), 1u);
    // The label sits 26 units above the root: 13 node units, 130 pixels, above the node at (2, 1).
    EXPECT_NEAR(dl.texts()[0].pos.x, 660.f, 1e-3f);
    EXPECT_NEAR(dl.texts()[0].pos.y, 350.f - 130.f, 1e-3f);

    // A bone moved by game code after the update is drawn where it was put.
    anim->FindBone("head")->y = 0;
    dl.Clear();
    anim->Draw(dl, ctx);
    EXPECT_NEAR(dl.texts()[0].pos.y, 350.f - 30.f, 1e-3f);
    EXPECT_NEAR(anim->BoneWorldPosition("head").y, 1.f, 1e-4f);
}

TEST_F(ComponentTest, TemplateFieldsLoadContentOnWake) {
    Node* n = scene->CreateNode("box");
    auto* anim = n->AddComponent<SkeletonAnimation>();
    // Set after creation: Load by name instead.
    ASSERT_TRUE(anim->Load("giftbox"));
    EXPECT_TRUE(anim->HasAnimation("in_time"));
    anim->SetAnimation(0, "in_time", true);
    Run(2.f);
    EXPECT_EQ(anim->state().GetCurrent(0)->name, "in_time");

    struct Prefab : SkeletonAnimation {
        Prefab() {
            skeletonName = "character";
            initialSkin = "set2";
            initialAnimation = "idle01";
        }
    };
    auto* fig = scene->CreateNode("figure")->AddComponent<Prefab>();
    ASSERT_TRUE(fig->valid());
    EXPECT_EQ(fig->state().GetCurrent(0)->name, "idle01");
    ASSERT_EQ(fig->skeleton()->skins().size(), 1u);
    EXPECT_EQ(fig->skeleton()->skins()[0]->name, "set2");
}

TEST_F(ComponentTest, MissingSkeletonDrawsNothingAndCallsAreHarmless) {
    Log::SetEcho(false);
    auto* anim = scene->CreateNode("ghost")->AddComponent<SkeletonAnimation>();
    EXPECT_FALSE(anim->Load("no_such_skeleton"));
    EXPECT_TRUE(Log::Contains("no_such_skeleton"));
    EXPECT_FALSE(anim->valid());
    EXPECT_EQ(anim->SetAnimation(0, "idle", true), nullptr);
    EXPECT_FALSE(anim->SetSkin("set1"));
    EXPECT_FALSE(anim->SetAttachment("bow", "bowl/bow1"));
    EXPECT_EQ(anim->FindBone("root"), nullptr);
    Run(0.25f);
    DrawList dl;
    anim->Draw(dl, RenderContext{});
    EXPECT_EQ(dl.triangleCount(), 0);
    Log::SetEcho(true);
}

TEST_F(ComponentTest, MenuFigureCycleShootsThenIdlesAgain) {
    // Every 4 s: "attack" once, then "idle01" looping again 1.5 s after the attack began.
    auto* fig = scene->CreateNode("figure")->AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(fig->Load("character"));
    fig->SetAnimation(0, "idle01", true);
    int shots = 0;
    fig->state().onEvent = [&](TrackEntry&, const AnimationEvent& e) { shots += e.name == "shoot"; };
    float clock = 0;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        scene->Frame(1.f / 60.f);
        clock += 1.f / 60.f;
        if (clock >= 4.f) {
            clock = 0;
            fig->SetAnimation(0, "attack", false);
            fig->AddAnimation(0, "idle01", true, 1.5f);
        }
    }
    EXPECT_EQ(shots, 2);
    EXPECT_EQ(fig->state().GetCurrent(0)->name, "idle01");
}

}  // namespace

namespace {

TEST_F(ComponentTest, AListenerMaySwapTheSkeletonWhileItIsPlaying) {
    // The completion of the box's opening loads another skeleton from inside the update.
    auto* anim = scene->CreateNode("swap")->AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(anim->Load("giftbox"));
    auto opening = anim->SetAnimation(0, "open", false);
    anim->state().onComplete = [anim](TrackEntry&) {
        anim->Load("character");
        anim->SetAnimation(0, "win", true);
    };
    Run(2.f);
    EXPECT_EQ(anim->skeleton()->data().name, "character");
    EXPECT_EQ(anim->state().GetCurrent(0)->name, "win");
    // The old entry is still readable: it keeps its data alive.
    EXPECT_FLOAT_EQ(opening->duration(), 1.2f);
}

}  // namespace
