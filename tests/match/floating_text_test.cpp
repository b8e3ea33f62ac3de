// The fighters' floating texts (damage numbers, the head-shot banner) stay on screen and never
// lie on top of each other.
#include "engine/render/camera.hpp"
#include "match/tween_ui.hpp"
#include "ui_test_scene.hpp"

namespace {

// Strikes an enemy standing near the right edge with a head hit and a torso hit in one frame, then
// follows the texts for 50 frames. Each frame gathers the texts that report a rectangle, as centre
// and half size, and checks them against the camera's left, right and top edges, then pair by pair
// against each other. The camera's place and extents are read once before the loop, so the limits
// hold for a camera that stays still.
TEST(FloatingTexts, AHeadShotAtTheScreensEdgeKeepsItsTextsInViewAndApart) {
    UIScene::Setup s;
    s.level = 4;
    UIScene u(s);
    u.StartLevel();
    u.StepSeconds(0.5f);
    EnemyController* e = u.FirstEnemy();
    ASSERT_NE(e, nullptr);
    const qv::Vec3 at = e->node()->localPosition();
    e->node()->SetLocalPosition({16.5f, at.y, at.z});  // at the right edge
    u.Step();
    e->GetHit(0.5f, "Head", nullptr, nullptr, 0.f);
    e->GetHit(0.5f, "Torso", nullptr, nullptr, 0.f);
    qv::Camera* cam = qv::Camera::main;
    const qv::Vec2 view = cam->HalfExtents();
    const qv::Vec2 c = cam->node()->GetPosition().xy();
    int seen = 0;
    for (int frame = 0; frame < 50; ++frame) {
        u.Step();
        std::vector<TweenUI*> texts;
        u.scene->root()->GetComponentsInChildren<TweenUI>(texts, false);
        std::vector<std::pair<qv::Vec2, qv::Vec2>> rects;
        for (TweenUI* t : texts) {
            qv::Vec2 centre, half;
            if (!t->node()->activeInHierarchy() || !t->FloatingRect(centre, half)) continue;
            rects.push_back({centre, half});
            EXPECT_GE(centre.x - half.x, c.x - view.x - 1e-3f) << "frame " << frame;
            EXPECT_LE(centre.x + half.x, c.x + view.x + 1e-3f) << "frame " << frame;
            EXPECT_LE(centre.y + half.y, c.y + view.y + 1e-3f) << "frame " << frame;
        }
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const auto& [a, ah] = rects[i];
                const auto& [b, bh] = rects[j];
                // Boxes overlap when their centres are nearer than the summed half sizes on both
                // axes; with half widths 1 and 2, centres 3 apart only touch and pass.
                const bool overlap = std::fabs(a.x - b.x) < ah.x + bh.x && std::fabs(a.y - b.y) < ah.y + bh.y;
                EXPECT_FALSE(overlap) << "frame " << frame << " " << a.x << "," << a.y << " " << ah.x << "," << ah.y << " vs " << b.x << "," << b.y << " " << bh.x << "," << bh.y;
            }
        // Keeps the highest count of any frame, because with no rectangles at all the checks above
        // would pass unnoticed.
        seen = std::max(seen, static_cast<int>(rects.size()));
    }
    EXPECT_EQ(seen, 3) << "the banner and two numbers";
}

}  // namespace
