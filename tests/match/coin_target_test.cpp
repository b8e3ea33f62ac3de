// Where a flying coin heads: the coin counter's centre seen through the main camera, found anew
// every frame, so a counter that moves (or scales) is followed.
#include "match/coin_effect.hpp"
#include "tests/match/ui_test_scene.hpp"

namespace {

qv::Vec3 SeenCentre(const qv::Node& n) {
    const qv::Vec2 s = n.GetComponent<qv::UIRect>()->screenCenter();
    return qv::Camera::main->ScreenToWorldPoint({s.x, s.y, 0.f});
}

TEST(CoinTarget, TheCountersCentreThroughTheCameraWhereverItIs) {
    UIScene u;
    u.StartLevel();
    qv::Node* counter = u.ui->goldMainPanel.get();
    ASSERT_NE(counter, nullptr);
    auto* rect = counter->GetComponent<qv::UIRect>();
    ASSERT_NE(rect, nullptr);
    qv::Vec3 at;
    ASSERT_TRUE(CoinEffect::TargetWorldPoint(*counter, at));
    const qv::Vec3 want = SeenCentre(*counter);
    EXPECT_EQ(at.x, want.x);
    EXPECT_EQ(at.y, want.y);
    // Moved by code, then grown about a corner: the next look follows each time.
    rect->SetAnchoredPosition(rect->anchoredPosition() + qv::Vec2{-120.f, -40.f});
    ASSERT_TRUE(CoinEffect::TargetWorldPoint(*counter, at));
    EXPECT_EQ(at.x, SeenCentre(*counter).x);
    EXPECT_EQ(at.y, SeenCentre(*counter).y);
    EXPECT_LT(at.x, want.x);
    rect->SetPivot({0.f, 0.f});
    counter->SetLocalScale({2.f, 2.f, 1.f});
    const qv::Vec3 before = at;
    ASSERT_TRUE(CoinEffect::TargetWorldPoint(*counter, at));
    EXPECT_EQ(at.x, SeenCentre(*counter).x);
    EXPECT_EQ(at.y, SeenCentre(*counter).y);
    EXPECT_NE(at.x, before.x);
}

TEST(CoinTarget, AWorldNodeIsItsPositionAndARectWithoutCanvasCannotBePlaced) {
    UIScene u;
    u.StartLevel();
    qv::Node* world = u.scene->CreateNode("chest");
    world->SetLocalPosition({3.f, -2.f, 0.f});
    qv::Vec3 at;
    ASSERT_TRUE(CoinEffect::TargetWorldPoint(*world, at));
    EXPECT_EQ(at.x, 3.f);
    EXPECT_EQ(at.y, -2.f);
    qv::Node* loose = u.scene->CreateNode("loose panel");
    loose->AddComponent<qv::UIRect>();
    EXPECT_FALSE(CoinEffect::TargetWorldPoint(*loose, at));
}

}  // namespace
