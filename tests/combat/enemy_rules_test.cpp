// The computer fighters' level rules: waits, shot and hit chances, shields, the teleport's odds
// and rows, and what kills pay.
#include <gtest/gtest.h>

#include <set>

#include "combat/enemy_rules.hpp"

namespace R = EnemyRules;

TEST(EnemyRules, WaitShootAndHitChanceByLevel) {
    const struct {
        int level;
        float wait;
        int shoot;
        float hit;
    } cases[] = {
        {1, 0.6f, 25, 0.0216f},   // 0.5 + 0.1; 0.02 x 1.08
        {19, 0.5f * 0.834514f + 0.1f, 25, 0.08632f},           // still the early formula
        {20, 0.5f * 0.826169f + 0.1f, 20, 0.13729f},  // from 20: 20 / 2 + 10 and 0.1 x 1.008^20 + 0.02
        {100, 0.5f * 0.369730f + 0.1f, 60, 0.24185f},
        {150, 0.5f * 0.223694f + 0.1f, 85, 0.3f},  // the chances capped
        {200, 0.2f, 85, 0.3f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(R::WaitTime(c.level), c.wait, 1e-4f) << c.level;
        EXPECT_EQ(R::ShootThreshold(c.level, 0), c.shoot) << c.level;
        EXPECT_EQ(R::BossShootThreshold(c.level), c.shoot) << c.level;
        EXPECT_NEAR(R::HitChance(c.level, false, 0), c.hit, 2e-5f) << c.level;
        // The revive halves it.
        EXPECT_NEAR(R::HitChance(c.level, true, 0), c.hit * 0.5f, 1e-5f) << c.level;
    }
    // Level 100's 0.242 and level 150's cap, as a player sees them.
    EXPECT_NEAR(R::HitChance(100, false, 0), 0.242f, 5e-4f);
    EXPECT_NEAR(R::HitChance(150, true, 0), 0.15f, 1e-6f);
}

TEST(EnemyRules, TheItemTutorialsShotIsTakenAndHitsForSure) {
    for (int level : {1, 19, 20, 100}) {
        EXPECT_EQ(R::ShootThreshold(level, 1), 100);
        EXPECT_FLOAT_EQ(R::HitChance(level, false, 1), 1.f);
        EXPECT_FLOAT_EQ(R::HitChance(level, true, 1), 1.f);  // not halved: it must hit
        // Once it is taken (autoExactly 2) the level rules are back.
        EXPECT_EQ(R::ShootThreshold(level, 2), R::ShootThreshold(level, 0));
        EXPECT_FLOAT_EQ(R::HitChance(level, false, 2), R::HitChance(level, false, 0));
    }
}

TEST(EnemyRules, ShieldsAndTeleportsStartAtTheirLevels) {
    const float w = 0.5f;
    // Enemies: none up to 30, 5 x wait to 50, then growing by a hundredth a level.
    EXPECT_EQ(R::EnemyShieldThreshold(30, w), 0.f);
    EXPECT_FLOAT_EQ(R::EnemyShieldThreshold(31, w), 2.5f);
    EXPECT_FLOAT_EQ(R::EnemyShieldThreshold(50, w), 2.5f);
    EXPECT_FLOAT_EQ(R::EnemyShieldThreshold(51, w), (0.51f + 5.f) * w);
    EXPECT_FLOAT_EQ(R::EnemyShieldThreshold(4000, w), 30.f * w);
    // Bosses: none up to 10, L / 5 (whole) from 11 to 35, then 0.04 L + 5 up to 20.
    EXPECT_EQ(R::BossShieldThreshold(10, w), 0.f);
    EXPECT_FLOAT_EQ(R::BossShieldThreshold(11, w), 2.f * w);
    EXPECT_FLOAT_EQ(R::BossShieldThreshold(34, w), 6.f * w);
    EXPECT_FLOAT_EQ(R::BossShieldThreshold(1000, w), 20.f * w);
    // At level 40 the wait is about 0.438 s: a whole number below 2.89 means 0, 1 or 2.
    const float w40 = R::WaitTime(40);
    EXPECT_NEAR(w40, 0.438f, 1e-3f);
    EXPECT_NEAR(R::BossShieldThreshold(40, w40), 2.89f, 1e-2f);
    // Teleport zone: never below 31.
    for (int level = 1; level <= 30; ++level) EXPECT_EQ(R::TeleportThreshold(level, 0.6f), 0.f) << level;
    EXPECT_FLOAT_EQ(R::TeleportThreshold(31, w), 2.5f);
    EXPECT_FLOAT_EQ(R::TeleportThreshold(51, w), (51 * 0.2f + 5.f) * w);
    EXPECT_FLOAT_EQ(R::TeleportThreshold(500, w), 30.f * w);
}

TEST(EnemyRules, ATeleportAlwaysLandsOnAnotherRow) {
    for (int row = 0; row < 3; ++row) {
        std::set<int> reached;
        for (int coin = 0; coin < 2; ++coin) {
            const int next = R::TeleportRow(row, coin);
            EXPECT_NE(next, row);
            EXPECT_GE(next, 0);
            EXPECT_LE(next, 2);
            reached.insert(next);
        }
        EXPECT_EQ(reached.size(), 2u) << "both other rows are reachable from row " << row;
    }
    EXPECT_NE(R::TeleportRow(7, 0), 0);  // an unknown row reads as row 0
}

TEST(EnemyRules, KillsPayScoreCoinsAndExperience) {
    // An enemy at level 12.
    const R::KillReward head = R::EnemyKill(12, true);
    EXPECT_EQ(head.points, 24);
    EXPECT_EQ(head.coins, 2);
    EXPECT_EQ(head.exp, 2);
    EXPECT_TRUE(head.headshot);
    const R::KillReward body = R::EnemyKill(12, false);
    EXPECT_EQ(body.points, 12);
    EXPECT_EQ(body.coins, 1);
    EXPECT_EQ(body.exp, 1);
    EXPECT_FALSE(body.headshot);
    const R::KillReward bomb = R::EnemyBombKill(12);
    EXPECT_EQ(bomb.points, 12);
    EXPECT_EQ(bomb.coins, 1);
    EXPECT_EQ(bomb.exp, 1);
    EXPECT_FALSE(bomb.headshot);
    // A boss at level 10: 3 or 4 coins drawn.
    const struct {
        bool head;
        int draw, coins, points;
    } boss[] = {{true, 3, 10, 100}, {true, 4, 14, 100}, {false, 3, 3, 50}, {false, 4, 4, 50}};
    for (const auto& b : boss) {
        const R::KillReward r = R::BossKill(10, b.head, b.draw);
        EXPECT_EQ(r.coins, b.coins) << b.head << " " << b.draw;
        EXPECT_EQ(r.points, b.points);
        EXPECT_EQ(r.exp, 0);
        EXPECT_EQ(r.headshot, b.head);
    }
    const R::KillReward boom = R::BossBombKill(10, 4);
    EXPECT_EQ(boom.points, 50);
    EXPECT_EQ(boom.coins, 4);
    EXPECT_FALSE(boom.headshot);
}
