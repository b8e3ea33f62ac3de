/*
 * Runs tweens on interface and shape components through a real scene and compares the results with
 * hand-computed values. The fixture makes a fresh active scene, and its frame loop is what moves
 * the tweens on. The tests cover values halfway and at the end, stopping a tween through its
 * target, and destroying the target's node.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/render/shape_renderer.hpp"
#include "engine/tween/renderable_tweens.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/tween/ui_tweens.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

using namespace qv;

namespace {

struct UiTweenTest : ::testing::Test {
    std::unique_ptr<Scene> scene;
    void SetUp() override {
        Time::Reset();
        scene = std::make_unique<Scene>();
        scene->MakeActive();
    }
    void Run(float seconds) {
        // A sixteenth of a second is exact in binary, so summed frame times carry no rounding
        // error: 0.5 s is 8 frames, 0.75 s is 12.
        for (int i = 0; i < static_cast<int>(seconds * 16.f + 0.5f); ++i) scene->Frame(1.f / 16.f);
    }
};

TEST_F(UiTweenTest, ColoursFadesAndFillsReachTheirEnds) {
    Node* panel = scene->CreateNode("panel");
    auto* group = panel->AddComponent<CanvasGroup>();
    auto* frame = scene->CreateNode("frame", panel)->AddComponent<Image>();
    auto* label = scene->CreateNode("label", panel)->AddComponent<Text>();
    auto* bar = scene->CreateNode("bar", panel)->AddComponent<Image>();
    auto* shape = scene->CreateNode("cloud")->AddComponent<ShapeRenderer>();
    label->color = Color(1, 0, 0, 1);
    bar->fillAmount = 1.f;

    // The prize frame's blink: to white at alpha 0.3 and back, 12 times.
    DOColor(frame, Color(1, 1, 1, 0.3f), 0.1f).SetEase(Ease::Linear).SetLoops(12, LoopType::Yoyo);
    DOFade(label, 0.f, 1.f).SetEase(Ease::Linear);
    DOFade(group, 0.f, 1.f).SetEase(Ease::Linear);
    DOFillAmount(bar, 0.25f, 1.f).SetEase(Ease::Linear);
    DOFade(shape, 0.5f, 1.f).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_FLOAT_EQ(label->color.a, 0.5f);
    EXPECT_FLOAT_EQ(label->color.r, 1.f);  // fading keeps the colour
    EXPECT_FLOAT_EQ(label->color.g, 0.f);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    // Halfway from 1 to 0.25 is 1 - 0.75 * 0.5 = 0.625.
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.625f);
    EXPECT_FLOAT_EQ(shape->tint.a, 0.75f);
    Run(0.75f);
    // The blink takes 12 * 0.1 = 1.2 s and 1.25 s have run. An even number of yoyo loops ends on
    // the starting colour, so alpha is 1 again.
    EXPECT_FLOAT_EQ(frame->color.a, 1.f);
    EXPECT_FLOAT_EQ(label->color.a, 0.f);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.25f);
    EXPECT_FLOAT_EQ(shape->tint.a, 0.5f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(UiTweenTest, KillByComponentAndComponentDestroyed) {
    auto* img = scene->CreateNode("button")->AddComponent<Image>();
    DOColor(img, Color::Black(), 1.f);
    EXPECT_TRUE(Tweens::IsTweening(img));
    // Kill returns the number of tweens it stopped on this target.
    EXPECT_EQ(Tweens::Kill(img), 1);
    auto* shape = scene->CreateNode("puff")->AddComponent<ShapeRenderer>();
    Tween t = DOFade(shape, 0.f, 1.f);
    Run(0.25f);
    scene->Destroy(shape->node());
    Run(1.f);
    EXPECT_FALSE(t.IsActive());
}

}  // namespace
