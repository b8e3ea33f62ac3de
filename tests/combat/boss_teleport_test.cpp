// The boss's teleport: the zone opens only for a standing boss from level 31, a player's arrow
// entering it makes the boss jump, and every jump lands on another row of its side.
#include <gtest/gtest.h>

#include "combat/check_teleport.hpp"
#include "combat/combat_templates.hpp"
#include "core/game_play_variable.hpp"
#include "engine/core/object_pool.hpp"
#include "tests/combat/enemy_scene_fixture.hpp"

namespace {

BossController* Boss(EnemyScene& s, int level, bool isMove, int row = 0) {
    s.StartLevel(level);
    s.Immortal();
    const float side = s.gc->control == 0 ? 1.f : -1.f;
    BossController* boss = s.CallBoss(row, {12.f * side, -7.5f}, isMove);
    s.StepSeconds(0.6f);  // its entrance ends
    return boss;
}

// Seconds (of `seconds`) in which the boss's teleport zone was open.
float ZoneOpen(EnemyScene& s, BossController& boss, float seconds) {
    float open = 0.f;
    for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
        s.Step(1);
        if (boss.checkTeleport && boss.checkTeleport->activeInHierarchy()) open += EnemyScene::kFrame;
    }
    return open;
}

Arrow* Loose(EnemyScene& s, qv::Vec2 at, qv::Vec2 speeds, OwnArrow own, int id) {
    qv::Node* n = qv::ObjectPool::instance->Spawn(qv::Template(CombatTemplates::ArrowTemplateName(0)), nullptr);
    auto* a = n->GetComponent<Arrow>();
    a->OnPreStart(id);
    a->ownArrow = own;
    n->SetPosition({at.x, at.y, 0});
    a->horizontalSpeed = speeds.x;
    a->verticalSpeed = speeds.y;
    a->OnStart(1.f, 0.f);
    (void)s;
    return a;
}

}  // namespace

TEST(BossTeleport, TheZoneOpensOnlyForAStandingBossFromLevelThirtyOne) {
    // Level 30: never. Level 100: a standing boss opens it now and then, a moving one never.
    const struct {
        int level;
        bool isMove;
        bool opens;
    } cases[] = {{30, false, false}, {100, true, false}, {100, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.isMove ? " moving" : " standing"));
        EnemyScene s(60 + c.level);
        BossController* boss = Boss(s, c.level, c.isMove);
        ASSERT_TRUE(boss);
        const float open = ZoneOpen(s, *boss, 150.f);
        if (c.opens)
            EXPECT_GT(open, 0.f);
        else
            EXPECT_EQ(open, 0.f);
    }
}

TEST(BossTeleport, EveryJumpLandsOnAnotherRowOfItsSide) {
    for (int control = 0; control < 2; ++control) {
        SCOPED_TRACE(control);
        EnemyScene s(70 + control, [control] { qv::PlayerPrefs::SetInt(GamePlayVariable::control, control); });
        BossController* boss = Boss(s, 40, false, 1);
        ASSERT_TRUE(boss);
        const Manager::EnemyLayout rows = s.manager->EnemySideLayout();
        const float lo = control == 0 ? rows.rowMin[2].x : -rows.rowMax[2].x;
        const float hi = control == 0 ? rows.rowMax[2].x : -rows.rowMin[2].x;
        int reached[3] = {0, 0, 0};
        for (int jump = 0; jump < 24; ++jump) {
            const int from = boss->idPostion;
            s.manager->BossTeleport(boss);
            s.Step(1);
            ASSERT_FALSE(boss->node()->activeSelf()) << "it vanishes";
            ASSERT_TRUE(s.manager->effectTeleport && s.manager->effectTeleport->activeSelf()) << "in a puff";
            s.StepSeconds(0.5f);
            ASSERT_TRUE(boss->node()->activeSelf()) << "and is back half a second later";
            const int to = boss->idPostion;
            EXPECT_NE(to, from);
            ASSERT_GE(to, 0);
            ASSERT_LE(to, 2);
            ++reached[to];
            const qv::Vec3 at = boss->node()->localPosition();
            EXPECT_FLOAT_EQ(at.y, rows.rowMin[to].y);
            EXPECT_GE(at.x, lo - 1e-4f);
            EXPECT_LE(at.x, hi + 1e-4f);
            EXPECT_FALSE(boss->checkTeleport->activeSelf());
        }
        for (int r = 0; r < 3; ++r) EXPECT_GT(reached[r], 0) << "row " << r;
    }
}

TEST(BossTeleport, APlayersArrowThroughTheOpenZoneMakesTheBossJumpAndFliesOn) {
    EnemyScene s(80);
    BossController* boss = Boss(s, 40, false);
    ASSERT_TRUE(boss);
    qv::Node* zone = boss->checkTeleport.get();
    ASSERT_TRUE(zone);
    zone->SetActive(true);
    const qv::Vec2 mid = zone->GetPosition().xy();
    // An enemy's arrow through the zone changes nothing.
    Arrow* theirs = Loose(s, {mid.x - 6.f, mid.y}, {30.f, 0.f}, OwnArrow::Enemy, 9);
    s.StepSeconds(0.4f);
    EXPECT_TRUE(boss->node()->activeSelf());
    EXPECT_TRUE(zone->activeSelf());
    (void)theirs;
    // A player's arrow does; it keeps flying.
    Arrow* mine = Loose(s, {mid.x - 6.f, mid.y}, {30.f, 0.f}, OwnArrow::Player, 1);
    const bool jumped = s.StepUntil([&] { return !boss->node()->activeSelf(); }, 0.5f);
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(mine->isFly);
    s.StepSeconds(0.6f);
    EXPECT_TRUE(boss->node()->activeSelf());
    EXPECT_FALSE(zone->activeSelf());
}

TEST(BossTeleport, TimedStatesEndWithTheJumpAndADeadBossStays) {
    EnemyScene s(81);
    BossController* boss = Boss(s, 40, false);
    ASSERT_TRUE(boss);
    boss->GetShieldItem(5.f, true);
    boss->GetIceArrow(5.f);
    ASSERT_TRUE(boss->isShield && boss->isFreeze);
    s.manager->BossTeleport(boss);
    s.StepSeconds(0.6f);
    ASSERT_TRUE(boss->node()->activeSelf());
    // Their timers ended with the object switched off; the states do not outlive them.
    EXPECT_FALSE(boss->isShield);
    EXPECT_FALSE(boss->isFreeze);
    EXPECT_FALSE(boss->effectShield && boss->effectShield->activeSelf());
    // A dead boss does not jump: its death is what ends the level.
    boss->curHp = 1.f;
    boss->GetHit(3.f, "Torso", nullptr, nullptr, 0.f);
    ASSERT_TRUE(boss->isDie);
    s.manager->BossTeleport(boss);
    s.Step(1);
    EXPECT_TRUE(boss->node()->activeSelf());
    s.StepSeconds(3.1f);
    EXPECT_EQ(s.gc->level, 41);
}
