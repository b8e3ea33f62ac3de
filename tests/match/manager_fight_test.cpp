// A campaign fight on its own: the enemy's cycle by level, its aimed shot landing on the player,
// its death paying the player and bringing the next enemy or the boss, and a look at the arena.
#include <cstdlib>

#include "combat/arrow.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/software_target.hpp"
#include "tests/match/manager_fixture.hpp"

namespace {

// Plays campaign fights in MatchScene and checks the enemy's chances by level, its forced hit,
// what a kill pays, and the way on to the next enemy, the boss or the next level. The fights are
// set up through Setup, then StartLevel, then some steps before the fighters are looked up. A kill
// is made by lowering curHp to 1 and calling GetHit with a damage of 3. Payment is checked as soon
// as GetHit returns, while spawns and level changes come later, so the tests step simulated time
// up to them.
TEST(EnemyCycleTest, LevelRules) {
    struct Row {
        int level;
        float wait;
        int shoot;
        float hit;
    };
    // Levels 19 and 20 stand on both sides of a step: the threshold falls from 25 to 20 while the
    // hit chance rises from 0.0863 to 0.1373. Levels 150 and 200 share 85 and 0.3, where both have
    // stopped growing.
    const Row rows[] = {
        {1, 0.6f, 25, 0.0216f}, {19, 0.5f * 0.8345f + 0.1f, 25, 0.0863f}, {20, 0.5f * 0.8262f + 0.1f, 20, 0.1373f},
        {100, 0.2849f, 60, 0.2418f}, {150, 0.2118f, 85, 0.3f}, {200, 0.2f, 85, 0.3f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        EXPECT_NEAR(EnemyController::WaitTime(r.level), r.wait, 2e-4f);
        EXPECT_EQ(EnemyController::ShootThreshold(r.level, 0), r.shoot);
        EXPECT_NEAR(EnemyController::HitChance(r.level, false, 0), r.hit, 2e-4f);
        // Passing true halves the chance, so level 200 gives 0.15 instead of 0.3.
        EXPECT_NEAR(EnemyController::HitChance(r.level, true, 0), r.hit * 0.5f, 2e-4f);
        // The item tutorial's sure hit.
        EXPECT_EQ(EnemyController::ShootThreshold(r.level, 1), 100);
        // The sure hit overrides the halving too: the result is a full 1, not 0.5.
        EXPECT_EQ(EnemyController::HitChance(r.level, true, 1), 1.f);
    }
}

TEST(EnemyCycleTest, SureHitLandsOnThePlayerFromEitherSide) {
    for (int control : {0, 1}) {
        SCOPED_TRACE(control);
        MatchScene::Setup s;
        s.control = control;
        MatchScene m(s);
        m.StartLevel();
        m.manager->autoExactly = 1;
        PlayerController* p = m.manager->player1.get();
        ASSERT_TRUE(p);
        const bool hit = [&] {
            // Runs at most 300 single frames and leaves at the first loss of health, so
            // autoExactly is read right after the hit and not after later shots.
            for (int i = 0; i < 60 * 5; ++i) {
                m.Step(1);
                if (p->curHp < p->hp) return true;
            }
            return false;
        }();
        EXPECT_TRUE(hit);
        EXPECT_EQ(m.manager->autoExactly, 2);
    }
}

TEST(EnemyCycleTest, NoShotDuringTheDemonstration) {
    MatchScene::Setup s;
    s.isPlayTutorial = 0;
    MatchScene m(s);
    m.StartLevel();
    m.manager->autoExactly = 1;
    m.StepSeconds(4.f);
    EXPECT_EQ(m.manager->player1->curHp, m.manager->player1->hp);
    // Unchanged health could also mean a miss; autoExactly still at 1 shows that the sure hit was
    // not spent.
    EXPECT_EQ(m.manager->autoExactly, 1);
}

TEST(EnemyDeathTest, PaysThePlayerAndBringsTheNextEnemy) {
    struct Case {
        const char* part;
        int exp, points, headshots;
    };
    // At level 12 a torso kill pays 1 exp and 12 points; a head kill doubles both, to 2 and 24,
    // and adds one headshot.
    for (const Case c : {Case{"Torso", 1, 12, 0}, Case{"Head", 2, 24, 1}}) {
        SCOPED_TRACE(c.part);
        MatchScene::Setup s;
        s.level = 12;
        MatchScene m(s);
        m.StartLevel();
        m.Step(2);
        EnemyController* e = m.Enemies().at(0);
        // Held as a Ref because the enemy is destroyed before the test ends: the Ref then reads as
        // empty, where the raw pointer e would dangle.
        qv::Ref<EnemyController> first = e;
        const qv::Vec3 at = e->node()->GetPosition();
        const int row = e->idPostion;
        e->curHp = 1.f;
        e->GetHit(3.f, c.part, nullptr, nullptr, 0.f);
        e->GetHit(3.f, c.part, nullptr, nullptr, 0.f);  // a blow on the dead pays nothing more
        EXPECT_EQ(m.gc->exp, c.exp);
        EXPECT_EQ(m.gc->score, c.points);
        EXPECT_EQ(MatchScene::Pref(GamePlayVariable::headshotCount), c.headshots);
        EXPECT_EQ(MatchScene::Pref(GamePlayVariable::enemyCount), 1);
        // The next enemy arrives between 0.9 and 1.1 s after the death. The dead one is still
        // among the fighters, hence one enemy here and two below.
        m.StepSeconds(0.9f);
        EXPECT_EQ(m.Enemies().size(), 1u);
        m.StepSeconds(0.2f);
        // The next one, placed by the table from the dead one's row and place.
        auto enemies = m.Enemies();
        ASSERT_EQ(enemies.size(), 2u);
        EnemyController* next = enemies[1];
        EXPECT_FALSE(next->isDie);
        EXPECT_NE(next, first.get());
        const float dx = next->node()->GetPosition().x - at.x;
        // Only a move from row 0 to row 1 is held to a rule here: the newcomer may not stand to
        // the left of the dead one.
        if (row == 0 && next->idPostion == 1) {
            EXPECT_GE(dx, 0.f);
        }
        // 0.9 + 0.2 + 1.5 makes 2.6 s since the death, just past the time the body lies there.
        m.StepSeconds(1.5f);
        EXPECT_FALSE(first);  // the ragdoll lay 2.5 s
    }
}

TEST(EnemyDeathTest, TheTargetReachedCallsTheBoss) {
    MatchScene m;
    EnemyController::RegisterTemplate("bossTemplate");
    m.StartLevel();
    m.Step(2);
    // One short of the target, so the single exp of a torso kill reaches it exactly.
    m.gc->exp = static_cast<int>(m.manager->expEnough) - 1;
    EnemyController* e = m.Enemies().at(0);
    e->curHp = 1.f;
    e->GetHit(3.f, "Torso", nullptr, nullptr, 0.f);
    m.StepSeconds(1.05f);
    EXPECT_TRUE(m.manager->isSpawnBoss);
    EXPECT_EQ(m.Enemies().size(), 1u);  // only the dead one: the boss comes a second later
    m.StepSeconds(1.f);
    // About 2 s after the death the first enemy's body may still be listed, so the boss is looked
    // for by its flag and not by a count.
    bool boss = false;
    for (StickMan* f : m.Fighters()) boss = boss || f->isBoss;
    EXPECT_TRUE(boss);
}

// Writes a picture of a fight when QUIVER_MATCH_SHOTS names a folder (for looking at it).
TEST(FightPictureTest, ArenaWithThePlayerAndAnEnemy) {
    MatchScene m;
    m.StartLevel();
    m.StepSeconds(3.f);
    EXPECT_EQ(m.Fighters().size(), 2u);
    const char* dir = std::getenv("QUIVER_MATCH_SHOTS");
    if (!dir) return;
    qv::SoftwareTarget target(1280, 720);
    qv::Renderer renderer;
    renderer.Render(*m.scene, target);
    EXPECT_TRUE(target.Screenshot(std::string(dir) + "/fight.png"));
}

}  // namespace

namespace {

TEST(EnemyDeathTest, TutorialHandGoesWithTheFirstKillOnlyAfterTheDemonstration) {
    for (int tutorial : {0, 1}) {
        SCOPED_TRACE(tutorial);
        MatchScene::Setup s;
        s.isPlayTutorial = tutorial;
        MatchScene m(s);
        qv::Node* hand = m.scene->CreateNode("animTutorial");
        m.ui->animTutorial = hand;
        m.StartLevel();
        m.Step(2);
        // Cleared just before the kill, so that a 1 found afterwards comes from the kill.
        m.gc->isSpawnSuperHintFire = 0;
        EnemyController* e = m.Enemies().at(0);
        e->curHp = 1.f;
        e->GetHit(3.f, "Head", nullptr, nullptr, 0.f);
        // With tutorial 0 the hand stays and the flag remains 0; with 1 the hand is hidden and the
        // flag becomes 1, so the loop value doubles as the expected number.
        EXPECT_EQ(hand->activeSelf(), tutorial == 0);
        EXPECT_EQ(m.gc->isSpawnSuperHintFire, tutorial);
        // Kills during the demonstration do not count for the missions.
        EXPECT_EQ(MatchScene::Pref(GamePlayVariable::enemyCount), tutorial);
    }
}

}  // namespace

namespace {

TEST(EnemyDeathTest, TheBossFallingWinsTheLevel) {
    MatchScene::Setup s;
    s.level = 3;
    MatchScene m(s);
    m.StartLevel();
    m.Step(2);
    m.manager->isSpawnBoss = true;
    // Calls the boss directly, without earning the exp target first; the 1.6 s that follow give it
    // time to appear.
    m.manager->SpawnStickManBoss(0, {12.f, -7.5f}, false);
    m.StepSeconds(1.6f);
    StickMan* boss = nullptr;
    for (StickMan* f : m.Fighters())
        if (f->isBoss) boss = f;
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->hp, m.manager->hpBoss);
    // Taken before the blow so that only the boss's pay is measured: 15 at level 3, doubled to 30.
    const int scoreBefore = m.gc->score;
    boss->curHp = 1.f;
    boss->GetHit(3.f, "Head", nullptr, nullptr, 0.f);
    EXPECT_TRUE(m.manager->isEndGame);
    EXPECT_EQ(m.gc->score - scoreBefore, 30);  // 5 x level, doubled for the head
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::headshotCount), 1);
    // The player can no longer die.
    PlayerController* p = m.manager->player1.get();
    p->curHp = 1.f;
    p->GetHit(3.f, "Head", nullptr, nullptr, 0.f);
    EXPECT_FALSE(p->isDie);
    // The level changes between 2.9 and 3.1 s after the boss falls: the first reading still finds
    // 3, the second 4.
    m.StepSeconds(2.9f);
    EXPECT_EQ(m.gc->level, 3);
    m.StepSeconds(0.2f);
    EXPECT_EQ(m.gc->level, 4);
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::countPassLevel), 1);
    m.Step(1);
    EXPECT_TRUE(m.Fighters().empty());
}

}  // namespace
