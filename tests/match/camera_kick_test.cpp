// The head-shot kick, in the whole game: a head shot on a computer fighter jolts the camera and
// it settles back; a head shot on the player's own fighter leaves the view still.
#include <gtest/gtest.h>

#include "combat/enemy_controller.hpp"
#include "combat/player_controller.hpp"
#include "core/game_play_variable.hpp"
#include "engine/core/node.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/camera.hpp"
#include "match/manager.hpp"
#include "support/game_harness.hpp"
#include "support/profile_days.hpp"

namespace {

// Starts a campaign match in the full game, records where the camera rests, and measures every
// later reading against that one position, so the view has to be back there before the player's
// half of the test begins.
EnemyController* FirstEnemy() {
    Manager* m = Manager::instance;
    if (!m || !m->characterTF) return nullptr;
    for (auto& ch : m->characterTF->children())
        if (auto* e = ch->GetComponent<EnemyController>(); e && !e->isDie) return e;
    return nullptr;
}

// Depth is left out: only movement across the view counts, and a change in z alone gives 0.
float Offset(qv::Vec3 a, qv::Vec3 b) { return qv::Vec2::Distance(a.xy(), b.xy()); }

TEST(CameraKick, AHeadShotOnTheEnemyKicksTheViewAndOneOnThePlayerDoesNot) {
    GameHarness::Options o;
    o.profile = [] {
        qv::PlayerPrefs::SetInt(GamePlayVariable::isPlayTutorial, 1);
        // A day already begun keeps the video ladder from opening over the menu, where the
        // campaign button is tapped next.
        ProfileDays::TodayBegun();
    };
    GameHarness h(o);
    ASSERT_TRUE(h.started());
    ASSERT_TRUE(h.Tap("modeCampain"));
    // FirstEnemy gives null until the manager and a living enemy exist, and the && then stops
    // before Manager::instance is dereferenced.
    ASSERT_TRUE(h.StepUntil([] { return FirstEnemy() && Manager::instance->player1; }, 5.f));
    h.StepSeconds(1.f);
    ASSERT_TRUE(qv::Camera::main);
    qv::Node* cam = qv::Camera::main->node();
    const qv::Vec3 rest = cam->GetPosition();

    EnemyController* enemy = FirstEnemy();
    ASSERT_TRUE(enemy);
    enemy->GetHit(0.01f, "Head", nullptr, nullptr, 20.f);
    h.StepFrames(1);
    EXPECT_GT(Offset(cam->GetPosition(), rest), 0.01f) << "the view jolts";
    h.StepSeconds(1.5f);
    EXPECT_LT(Offset(cam->GetPosition(), rest), 1e-3f) << "and settles back";

    PlayerController* player = Manager::instance->player1.get();
    ASSERT_TRUE(player);
    player->GetHit(0.01f, "Head", nullptr, nullptr, 200.f);
    // Each frame is checked because a jolt that had already settled would escape a single late
    // reading.
    for (int i = 0; i < 10; ++i) {
        h.StepFrames(1);
        EXPECT_LT(Offset(cam->GetPosition(), rest), 1e-3f) << "frame " << i;
    }
}

}  // namespace
