#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// The component poses only when its pose is looked at; what it shows must be what posing at every
// update shows. A bare skeleton and state, posed each frame, play the same script beside it.
TEST_F(ComponentTest, ThePoseLookedAtIsThePoseOfTheLastUpdate) {
    auto* anim = scene->CreateNode("lazy")->AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(anim->SetSkeletonData(anim_test::ArmData()));
    Skeleton ref(anim_test::ArmData());
    AnimationState refState(ref.dataPtr());

    // Both sides: the hand's attachment as a listener sees it when "release" fires, and a switch
    // to "swap" when "raise" completes (after this frame's pose was taken).
    std::string seenByListener[2];
    auto script = [](AnimationState& st, std::string& seen, auto handAttachment) {
        st.onEvent = [&seen, handAttachment](TrackEntry&, const AnimationEvent& e) {
            if (e.name == "release") seen = handAttachment();
        };
        st.onComplete = [&st](TrackEntry& e) {
            if (e.name == "raise") st.SetAnimation(0, "swap", false);
        };
    };
    script(anim->state(), seenByListener[0], [anim] { return anim->FindSlot("hand")->attachment; });
    script(refState, seenByListener[1], [&ref] { return ref.FindSlot("hand")->attachment; });
    anim->SetAnimation(0, "wave", true);
    refState.SetAnimation(0, "wave", true);

    const float dt = 1.f / 16.f;
    int compared = 0;
    for (int frame = 1; frame <= 64; ++frame) {
        if (frame == 10) {  // mixes from wave to raise over 0.5 s
            anim->SetAnimation(0, "raise", false);
            refState.SetAnimation(0, "raise", false);
        }
        scene->Frame(dt);
        refState.Update(dt);
        refState.Apply(ref);
        ref.UpdateWorldTransform();
        if (frame == 40) {  // game code sets an attachment after the update
            ASSERT_TRUE(anim->SetAttachment("hand", "fist"));
            ASSERT_TRUE(ref.SetAttachment("hand", "fist"));
        }
        if (frame % 3 != 0 && frame != 40) continue;  // frames nobody looks at are never posed
        SCOPED_TRACE("frame " + std::to_string(frame));
        const Skeleton& got = *anim->skeleton();
        for (size_t b = 0; b < ref.bones().size(); ++b) {
            const Mat2D& w = got.bones()[b].world;
            const Mat2D& r = ref.bones()[b].world;
            EXPECT_EQ(std::vector<float>({w.a, w.b, w.c, w.d, w.tx, w.ty}),
                      std::vector<float>({r.a, r.b, r.c, r.d, r.tx, r.ty}))
                << ref.bones()[b].data->name;
        }
        for (size_t i = 0; i < ref.slots().size(); ++i) {
            EXPECT_EQ(got.slots()[i].attachment, ref.slots()[i].attachment) << ref.slots()[i].data->name;
            EXPECT_EQ(got.slots()[i].color, ref.slots()[i].color) << ref.slots()[i].data->name;
        }
        EXPECT_EQ(got.drawOrder(), ref.drawOrder());
        ++compared;
    }
    EXPECT_EQ(compared, 22);
    EXPECT_EQ(anim->state().GetCurrent(0)->name, "swap");  // the script ran to its end
    EXPECT_EQ(seenByListener[0], seenByListener[1]);
    EXPECT_EQ(seenByListener[1], "open");  // the pose of the release's own frame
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
