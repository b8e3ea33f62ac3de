// The campaign level: its values by level, where the fighters stand, the respawn tables, and the
// steps of a win and of a loss.
#include <cmath>
#include <map>
#include <set>

#include "match/manager_rules.hpp"
#include "combat/add_outfit_stick_man.hpp"
#include "combat/helmet.hpp"
#include "combat/oufit_controller.hpp"
#include "combat/outfit_art.hpp"
#include "match/live_features.hpp"
#include "support/test_log.hpp"
#include "tests/match/manager_fixture.hpp"

namespace {

// One expected row of the level table, in the argument order of the checks below: the kill target,
// the enemy's health, the boss's health and damage, then the obstacle and moving-fight chances in
// percent. The levels sit on both sides of the places where a formula changes, 30/31 and 100/101,
// so a shifted boundary shows up as a wrong row.
struct LevelRow {
    int level;
    float expEnough, hpEnemy, hpBoss, damageBoss;
    int barrier, moving;
};

// The numbers can be worked out by hand. Boss health is the start plus 3 per level after the
// first: 20 + 3 * 29 = 107 at level 30, while level 200 would give 617 and is cut to 450. Boss
// damage is 3 + 0.05 * 1.05^(level - 1) in the early rows, so 3.0525 at level 2; past level 100 it
// grows by a flat 0.05, which gives 9.261936 + 100 * 0.05 = 14.261936 at level 200.
TEST(ManagerLevelTest, ValuesByLevel) {
    // startExpEnough 5, startHp 20.
    const LevelRow rows[] = {
        {1, 5.f, 6.f, 20.f, 3.05f, 0, 0},
        {2, 5.f, 6.f, 23.f, 3.0525f, 9, 4},
        {30, 16.f, 6.f, 107.f, 3.f + 0.05f * 4.1161342f, 50, 50},
        {31, 16.f, 9.f, 110.f, 3.f + 0.05f * 4.3219409f, 50, 50},
        {100, 23.f, 13.f, 317.f, 9.261936f, 50, 50},
        {101, 23.f, 13.15f, 320.f, 9.311936f, 50, 50},
        {200, 33.f, 28.f, 450.f, 14.261936f, 50, 50},
    };
    for (const LevelRow& r : rows) {
        SCOPED_TRACE(r.level);
        EXPECT_EQ(ManagerRules::ExpEnough(r.level, 5.f), r.expEnough);
        // Enemy health and boss damage are compared with a tolerance because they come from
        // fractional float steps, such as 13 + 0.15 * 100 = 28 at level 200. The other columns are
        // whole numbers and must match exactly.
        EXPECT_NEAR(ManagerRules::HpEnemy(r.level), r.hpEnemy, 1e-4f);
        EXPECT_EQ(ManagerRules::HpBoss(r.level, 20.f), r.hpBoss);
        EXPECT_NEAR(ManagerRules::DamageBoss(r.level), r.damageBoss, 1e-4f);
        EXPECT_EQ(ManagerRules::BarrierChance(r.level), r.barrier);
        EXPECT_EQ(ManagerRules::MovingFightChance(r.level), r.moving);
    }
    // The boss's health is capped at 450 for any start up to 450, and is whole.
    for (float start : {1.f, 20.f, 37.5f, 450.f}) EXPECT_EQ(ManagerRules::HpBoss(200, start), 450.f) << start;
    // Two steps above a start of 20.5 make 26.5, and the result is the whole number 26, not 27.
    EXPECT_EQ(ManagerRules::HpBoss(3, 20.5f), 26.f);
    // Level 1's target is the start rounded, halves to the even number.
    EXPECT_EQ(ManagerRules::ExpEnough(1, 4.5f), 4.f);
    EXPECT_EQ(ManagerRules::ExpEnough(1, 5.5f), 6.f);
    // Single precision: 1.05 stored as a float.
    EXPECT_EQ(ManagerRules::PowF(1.05f, 2.f), static_cast<float>(static_cast<double>(1.05f) * static_cast<double>(1.05f)));
}

// Levels 1, 31 and 101 take one sample from each stretch of the tables. The expected values come
// from ManagerRules itself, so this test checks that starting a level stores and hands on those
// values; ValuesByLevel checks the numbers.
TEST(ManagerLevelTest, StartSetsTheLevelValuesAndClearsTheFlags) {
    for (int level : {1, 31, 101}) {
        SCOPED_TRACE(level);
        MatchScene::Setup s;
        s.level = level;
        MatchScene m(s);
        // The flags and the score toward the target are dirtied first. Left at their defaults,
        // they would pass the checks below even if starting a level reset nothing.
        m.manager->isEndGame = m.manager->isRevive = m.manager->isSpawnBoss = true;
        m.gc->exp = 7;
        m.StartLevel();
        EXPECT_TRUE(qv::Log::Contains("Level :" + std::to_string(level)));
        EXPECT_FALSE(m.manager->isEndGame || m.manager->isRevive || m.manager->isSpawnBoss);
        EXPECT_EQ(m.gc->exp, 0);
        EXPECT_EQ(m.gc->modePlay, Mode::Endless);
        EXPECT_EQ(m.manager->expEnough, ManagerRules::ExpEnough(level, 5.f));
        EXPECT_EQ(m.manager->hpEnemy, ManagerRules::HpEnemy(level));
        EXPECT_EQ(m.manager->hpBoss, ManagerRules::HpBoss(level, 20.f));
        EXPECT_EQ(m.manager->damageBoss, ManagerRules::DamageBoss(level));
        // One enemy, two from level 31 on, each with the level's health; the player holds its bow.
        const auto enemies = m.Enemies();
        // Two enemies also mean that the level was drawn as a still fight, since a moving one has
        // a single enemy, as MovingFightPutsTheFeetUnderTheBody shows. Levels 31 and 101 have a 50
        // % moving chance, so this count depends on the scene's seed and on the order in which
        // random numbers are drawn.
        ASSERT_EQ(enemies.size(), level >= 31 ? 2u : 1u);
        for (EnemyController* e : enemies) {
            EXPECT_EQ(e->hp, m.manager->hpEnemy);
            EXPECT_EQ(e->curHp, e->hp);
            EXPECT_EQ(e->damage, 3.f);
            ASSERT_TRUE(e->bow);
            EXPECT_EQ(e->bow->damage, 3.f);
            EXPECT_GT(e->node()->GetPosition().x, 0.f);  // the second stands on the same side
        }
        ASSERT_TRUE(m.manager->player1);
        EXPECT_TRUE(m.manager->player1->bow);
        EXPECT_EQ(m.manager->player1->ID, 1);
        // Both chances are 0 at level 1, so the hidden obstacle and the still player hold whatever
        // the seed.
        if (level == 1) {
            EXPECT_FALSE(m.arena.barrier->node()->activeSelf());
            EXPECT_FALSE(m.manager->player1->isMove);
        }
    }
}

// Loads values over the defaults of 5 and 20 and tells two kinds of bad input apart: a value of
// the wrong type is skipped, while a number outside the range is pulled to the nearest bound, here
// 9000 to 450.
TEST(ManagerLevelTest, AuthoredStartValuesAreReadAndBadOnesKeepTheDefaults) {
    MatchScene m;
    EXPECT_EQ(m.manager->startExpEnough, 5.f);
    EXPECT_EQ(m.manager->startHp, 20.f);
    const std::string path = "/tmp/quiver_match_test.json";
    {
        FILE* f = fopen(path.c_str(), "w");
        fputs("{\"startExpEnough\": \"many\", \"startHp\": 9000}", f);
        fclose(f);
    }
    // The log is emptied before loading, so any line found afterwards was written by this load and
    // not by the scene's construction.
    qv::Log::Clear();
    m.manager->LoadAuthoredFrom(path);
    std::remove(path.c_str());
    EXPECT_EQ(m.manager->startExpEnough, 5.f);  // wrong type: kept
    EXPECT_EQ(m.manager->startHp, 450.f);       // out of range: the nearest bound
    EXPECT_FALSE(qv::Log::Lines().empty());
    m.manager->LoadAuthoredFrom("/tmp/no_such_quiver_file.json");
    // A missing file leaves the values as they are at that moment: startHp stays at the 450 from
    // the load before and does not fall back to 20.
    EXPECT_EQ(m.manager->startHp, 450.f);
}

// ---------------------------------------------------------------- placement

struct PlacementCase {
    // tutorial is copied to isPlayTutorial, where 0 means that the tutorial is still running.
    // control 1 mirrors the field, with the player on the right and the enemies on the left.
    int tutorial, control;
};

// Runs four combinations with three seeds. During the tutorial the places are fixed and must be
// the same for each seed; afterwards they are drawn, so the checks are ranges.
TEST(ManagerPlacementTest, DuringAndAfterTheTutorialAndMirrored) {
    for (const PlacementCase c : {PlacementCase{0, 0}, {0, 1}, {1, 0}, {1, 1}}) {
        for (uint64_t seed : {3u, 4u, 5u}) {
            SCOPED_TRACE("tutorial " + std::to_string(c.tutorial) + " control " + std::to_string(c.control) +
                         " seed " + std::to_string(seed));
            MatchScene::Setup s;
            s.isPlayTutorial = c.tutorial;
            s.control = c.control;
            s.seed = seed;
            MatchScene m(s);
            m.StartLevel();
            // Multiplying an x by side folds the mirrored field back onto the normal one, so one
            // set of bounds serves both. With control 1 the player at 13 becomes 13 * -1 = -13,
            // the same place as with control 0.
            const float side = c.control == 1 ? -1.f : 1.f;
            PlayerController* p = m.manager->player1.get();
            ASSERT_TRUE(p);
            const qv::Vec3 pp = p->node()->localPosition();
            EXPECT_EQ(p->dirFire, c.control == 1 ? DirectionFire::Left : DirectionFire::Right);
            EXPECT_EQ(p->node()->localScale().x, c.control == 1 ? -1.f : 1.f);
            EXPECT_EQ(p->node()->localScale().y, 1.f);
            auto enemies = m.Enemies();
            ASSERT_EQ(enemies.size(), 1u);
            EnemyController* e = enemies[0];
            const qv::Vec3 ep = e->node()->localPosition();
            EXPECT_EQ(e->dirFire, c.control == 1 ? DirectionFire::Right : DirectionFire::Left);
            EXPECT_EQ(e->node()->localScale().x, c.control == 1 ? 1.f : -1.f);
            if (c.tutorial == 0) {
                // Both at their templates' places.
                EXPECT_EQ(pp.x, -13.f * side);
                EXPECT_EQ(pp.y, -7.5f);
                EXPECT_EQ(ep.x, 13.f * side);
                EXPECT_EQ(ep.y, -7.5f);
                EXPECT_EQ(e->idPostion, 0);
            } else {
                EXPECT_GE(pp.x * side, -15.f);
                EXPECT_LE(pp.x * side, -9.f);
                EXPECT_GE(pp.y, -7.5f);
                EXPECT_LE(pp.y, -2.f);
                // The enemy's height is fixed by the row it drew and just its x varies inside that
                // row's range. The row is read back through idPostion, so this also checks that
                // the stored index agrees with where the enemy stands.
                const PostionEnemy& row = e->postionEnemys[static_cast<std::size_t>(e->idPostion)];
                EXPECT_EQ(ep.y, row.minXAndY.y);
                EXPECT_GE(ep.x * side, row.minXAndY.x);
                EXPECT_LE(ep.x * side, row.maxXAndY.x);
            }
            // Everyone faces the other: the bows point across the field.
            m.Step(2);
            EXPECT_GT((p->bow->BowShaft->GetPosition().x - pp.x) * side, 0.f);
            EXPECT_LT((e->bow->BowShaft->GetPosition().x - ep.x) * side, 0.f);
        }
    }
}

// The live features as a test sees them: it counts the daily bonus checks.
struct CountingLiveFeatures : LiveFeatures {
    int dailyBonus = 0;
    // Registers itself for as long as it lives. The tests declare it after the scene it watches,
    // so it is taken out again before that scene is destroyed.
    CountingLiveFeatures() { LiveFeatures::Set(this); }
    ~CountingLiveFeatures() override { LiveFeatures::Clear(this); }
    void DailyBonusOnStart() override { ++dailyBonus; }
};

// Index 7 is the eighth outfit, since the list counts from 0 and the template names from 1, as
// TemplateName(8) below shows. The test follows the outfit from the record to the dressed player,
// then tries the two cases in which nothing is worn.
TEST(ManagerPlacementTest, OutfitDressesThePlayerAndAddsItsHealthAndUpgrades) {
    MatchScene m;
    ASSERT_GE(m.gc->outfitOfPlayers.size(), 8u);
    // Outfit 8 wears a helmet.
    const OutfitRecord& rec = m.gc->outfitOfPlayers[7];
    m.gc->currentOutfit = 7;
    // The list is sized to the outfits before level 3 is written at index 7, which keeps the write
    // in range and leaves the other outfits at level 0.
    UpgradeManager::instance->outfitLevel.assign(m.gc->outfitOfPlayers.size(), 0);
    UpgradeManager::instance->outfitLevel[7] = 3;
    m.StartLevel();
    PlayerController* p = m.manager->player1.get();
    ASSERT_TRUE(p);
    OufitController* dresser = p->node()->GetComponentInChildren<OufitController>(true);
    ASSERT_TRUE(dresser);
    EXPECT_EQ(dresser->node()->parent(), p->node());
    EXPECT_EQ(dresser->stickMan.get(), p);
    EXPECT_EQ(dresser->nameOutfit, rec.nameOutfit);
    auto* hooks = p->node()->GetComponent<AddOutfitStickMan>();
    // Each piece must hang from the body hook that its own bodyPart_StickMan value selects. The
    // value is used directly as an index, so the order of the hooks and the order of the enum have
    // to stay in step.
    for (const OutfitPart& part : dresser->outfitParts)
        EXPECT_EQ(part.bodyPart->parent(), hooks->body[static_cast<std::size_t>(part.bodyPart_StickMan)].get());
    EXPECT_EQ(hooks->torsoSprite->tint, rec.skin);
    ASSERT_TRUE(p->helmet);
    EXPECT_EQ(p->helmet->GetComponent<Helmet>()->stickMan.get(), p);
    // Health is the plain fighter's 6, plus the outfit's fixed bonus, plus its upgrade step times
    // the upgrade level of 3 set above.
    EXPECT_FLOAT_EQ(p->hp, 6.f + static_cast<float>(rec.hpAdded) + rec.hpUpgraded * 3.f);
    EXPECT_EQ(p->curHp, p->hp);  // the bar starts full

    // A template that cannot dress leaves the fighter plain, with one line; the two-player mode
    // wears none.
    qv::Templates::Register(OutfitArt::TemplateName(8), [](qv::Node&) {});
    qv::Log::Clear();
    PlayerController* plain = m.manager->SpawnStickManPlayer(true, false, false);
    EXPECT_FLOAT_EQ(plain->hp, 6.f);
    EXPECT_FALSE(plain->helmet);
    EXPECT_EQ(LogCount("has no outfit component"), 1);
    m.gc->modePlay = Mode::PvP;
    EXPECT_EQ(m.manager->SpawnStickManPlayer(true, false, false)->hp, 6.f);
    // Puts the real templates back. The registry is reached through static calls and outlives this
    // scene, so a later test could otherwise be handed the empty outfit registered above.
    OutfitArt::RegisterAll(m.gc->outfitOfPlayers);
}

TEST(ManagerPlacementTest, MovingFightPutsTheFeetUnderTheBody) {
    // Level 200 draws a moving fight half the time: find both outcomes.
    bool sawMoving = false, sawStill = false;
    // Tries seeds until both kinds of fight have turned up and stops there. With a 50 % chance a
    // handful of seeds is normally enough; if one kind does not come up in 39 seeds, the two
    // checks after the loop fail.
    for (uint64_t seed = 1; seed < 40 && !(sawMoving && sawStill); ++seed) {
        MatchScene::Setup s;
        s.level = 200;
        s.seed = seed;
        MatchScene m(s);
        m.StartLevel();
        PlayerController* p = m.manager->player1.get();
        ASSERT_TRUE(p);
        const auto enemies = m.Enemies();
        if (p->isMove) {
            sawMoving = true;
            // One enemy only, moving too; in both the feet ride with the body.
            ASSERT_EQ(enemies.size(), 1u);
            for (StickMan* f : {static_cast<StickMan*>(p), static_cast<StickMan*>(enemies[0])}) {
                EXPECT_TRUE(f->isMove);
                // In a moving fight the root has one child, because the feet hang under the body;
                // in a still fight body and feet are two children side by side, which is the count
                // of 2 checked further down.
                EXPECT_EQ(f->node()->childCount(), 1);
                qv::Node* body = f->node()->GetChild(0);
                ASSERT_TRUE(body->Find("Feet"));
                // The left foot's world height is taken before and after 30 frames. The fighter
                // gives the foot no other lift here, so a change shows that it rides with the
                // body; the direction is left open because it depends on where in the movement the
                // fighter is.
                const float feetBefore = f->bodyPart[static_cast<int>(BodyPart_StickMan::L_Foot)]->node()->GetPosition().y;
                m.Step(30);
                const float feetAfter = f->bodyPart[static_cast<int>(BodyPart_StickMan::L_Foot)]->node()->GetPosition().y;
                EXPECT_NE(feetBefore, feetAfter);
            }
        } else {
            sawStill = true;
            EXPECT_EQ(enemies.size(), 2u);
            EXPECT_EQ(p->node()->childCount(), 2);
        }
    }
    EXPECT_TRUE(sawMoving);
    EXPECT_TRUE(sawStill);
}

TEST(ManagerPlacementTest, ObstacleShownByItsDraw) {
    int shown = 0, hidden = 0;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        MatchScene::Setup s;
        s.level = 200;
        s.seed = seed;
        MatchScene m(s);
        // A leftover count is planted before the start, so finding 0 on a shown obstacle proves
        // that it was reset and did not merely begin that way.
        m.arena.barrier->countMove = 7;
        m.StartLevel();
        if (m.arena.barrier->node()->activeSelf()) {
            ++shown;
            EXPECT_EQ(m.arena.barrier->countMove, 0);  // started afresh
        } else {
            ++hidden;
        }
    }
    // 50 % at level 200.
    EXPECT_GT(shown, 5);
    EXPECT_GT(hidden, 5);
}

// ---------------------------------------------------------------- respawn tables

struct Expect {
    // One allowed outcome of a respawn: the row and the span of x on it. A lo equal to hi stands
    // for a single fixed place.
    int row;
    float lo, hi;  // x range (inclusive)
};

// Runs the table many times and checks that every outcome is one of the expected cases, and that
// each case occurs.
void CheckTable(int idPosY, qv::Vec2 prev, bool isMove, int control, const std::vector<Expect>& cases, bool forBoss = false) {
    // The first pair is the enemy side's range, 8 to 15.5; the second is row 2's own range, 10 to
    // 15, which the boss cases use. The values are positive for control 1 too, as the function
    // does the mirroring.
    const ManagerRules::EnemySide side{8.f, 15.5f, 10.f, 15.f};
    std::vector<int> seen(cases.size(), 0);
    // A fixed seed makes the 400 draws repeatable, so a failure comes back in the same way on the
    // next run.
    qv::Random::InitState(99);
    for (int i = 0; i < 400; ++i) {
        const ManagerRules::Place p = ManagerRules::ChooseRespawnPlace(idPosY, prev, isMove, control, side, forBoss);
        bool matched = false;
        for (std::size_t c = 0; c < cases.size(); ++c)
            if (p.row == cases[c].row && p.x >= cases[c].lo - 1e-4f && p.x <= cases[c].hi + 1e-4f) {
                ++seen[c];
                matched = true;
                break;
            }
        // A failed ASSERT leaves this helper but not the test that called it, so the remaining
        // tables are still checked. The printed row and x tell which outcome was not expected.
        ASSERT_TRUE(matched) << "row " << p.row << " x " << p.x;
    }
    // Matching alone would also pass if one branch were never taken, so each listed case must have
    // been drawn at least once.
    for (std::size_t c = 0; c < cases.size(); ++c) EXPECT_GT(seen[c], 0) << "case " << c;
}

// The rows stand at heights -7.5, -4.5 and -1.5 for 0, 1 and 2. Still enemies change row, and the
// bounds fit a distance of 5 from the last place, clipped to the side: from 14 a lower row ends at
// 14 - 5 = 9, and from 9 a higher row begins at 9 + 5 = 14.
TEST(ManagerRespawnTest, EveryRowOfTheTableForControl0) {
    // minX 8, maxX 15.5.
    // Moving: 6.5 on, or 6.5 back when that passes maxX; always row 0.
    CheckTable(2, {9.f, -1.5f}, true, 0, {{0, 15.5f, 15.5f}});
    // 10 + 6.5 = 16.5 passes 15.5, so the step goes back to 3.5. That is nearer the centre than
    // minX: the lower bound of 8 does not apply to a moving enemy.
    CheckTable(2, {10.f, -1.5f}, true, 0, {{0, 3.5f, 3.5f}});
    CheckTable(2, {14.f, -1.5f}, false, 0, {{1, 8.f, 9.f}, {0, 8.f, 15.5f}});
    // From 14 the step up to row 2 would reach 19, which is clipped to 15.5 and leaves a single
    // place. The next line has the same effect at the other end, where 9 - 5 = 4 is raised to 8.
    CheckTable(1, {14.f, -4.5f}, false, 0, {{0, 8.f, 9.f}, {2, 15.5f, 15.5f}});
    CheckTable(1, {9.f, -4.5f}, false, 0, {{0, 8.f, 8.f}, {2, 14.f, 15.5f}});
    CheckTable(0, {9.f, -7.5f}, false, 0, {{2, 8.f, 15.5f}, {1, 14.f, 15.5f}});
    // A row outside the table reads as row 0.
    CheckTable(7, {9.f, -7.5f}, false, 0, {{2, 8.f, 15.5f}, {1, 14.f, 15.5f}});
}

TEST(ManagerRespawnTest, EveryRowOfTheTableForControl1) {
    // The side is -15.5 ... -8.
    // Moving: the mirror of control 0 (6.5 outwards, or 6.5 back when that passes -maxX); any row.
    // Stepping inwards first would put an enemy that died at -9 at -15.5 and one at -8 at -14.5,
    // but one at -8.5 at -21, beyond the screen's edge (17.8 at 16:9).
    CheckTable(0, {-9.f, -7.5f}, true, 1, {{0, -15.5f, -15.5f}, {1, -15.5f, -15.5f}, {2, -15.5f, -15.5f}});
    CheckTable(0, {-10.f, -7.5f}, true, 1, {{0, -3.5f, -3.5f}, {1, -3.5f, -3.5f}, {2, -3.5f, -3.5f}});
    CheckTable(0, {-8.5f, -7.5f}, true, 1, {{0, -15.f, -15.f}, {1, -15.f, -15.f}, {2, -15.f, -15.f}});
    CheckTable(2, {-14.f, -1.5f}, false, 1, {{1, -9.f, -8.f}, {0, -15.5f, -8.f}});
    CheckTable(1, {-14.f, -4.5f}, false, 1, {{0, -9.f, -8.f}, {2, -15.5f, -15.5f}});
    CheckTable(1, {-9.f, -4.5f}, false, 1, {{0, -8.f, -8.f}, {2, -15.5f, -14.f}});
    // This row is not the mirror of control 0. Row 1 begins at the old place, -9, where the
    // mirrored table would begin at -14, so the two controls need separate expectations.
    CheckTable(0, {-9.f, -7.5f}, false, 1, {{2, -15.5f, -8.f}, {1, -15.5f, -9.f}});
}

// Walks the side in quarter steps, 31 places for each control. The tightest spot is 9.25: going
// out gives 15.75, too far, so the enemy goes back to 2.75, still on its own side of the centre.
TEST(ManagerRespawnTest, MovingEnemiesStayOnScreenOnBothSides) {
    const ManagerRules::EnemySide side{8.f, 15.5f, 10.f, 15.f};
    for (int control : {0, 1})
        for (float x = 8.f; x <= 15.5f; x += 0.25f) {
            const float prev = control == 1 ? -x : x;
            const ManagerRules::Place p = ManagerRules::ChooseRespawnPlace(0, {prev, -7.5f}, true, control, side);
            EXPECT_LE(std::fabs(p.x), 15.5f) << control << " " << prev;
            EXPECT_GT(p.x * (control == 1 ? -1.f : 1.f), 0.f) << "stays on its side";
        }
}

TEST(ManagerRespawnTest, BossVariantOfRowZero) {
    // Row 2's own range is 10 ... 15; a row-1 boss may stand from 0 to 10 beyond.
    CheckTable(0, {9.f, -7.5f}, false, 0, {{2, 10.f, 15.f}, {1, 9.f, 15.5f}}, true);
    CheckTable(0, {-9.f, -7.5f}, false, 1, {{2, -15.f, -10.f}, {1, -15.5f, -9.f}}, true);
}

TEST(ManagerRespawnTest, NextEnemyStandsOnItsRowFacingThePlayer) {
    for (int control : {0, 1}) {
        SCOPED_TRACE(control);
        MatchScene::Setup s;
        s.control = control;
        MatchScene m(s);
        m.StartLevel();
        const float side = control == 1 ? -1.f : 1.f;
        // Twelve respawns go through the three starting rows four times each, so the drawn places
        // are sampled from every row. The checks are on the enemy's final place and facing, after
        // the table's answer has been applied to the node.
        for (int i = 0; i < 12; ++i) {
            EnemyController* e = m.manager->RespawnStickManEnemy(i % 3, {11.f * side, -4.5f}, false);
            ASSERT_TRUE(e);
            const qv::Vec3 p = e->node()->localPosition();
            EXPECT_EQ(p.y, e->postionEnemys[static_cast<std::size_t>(e->idPostion)].minXAndY.y);
            EXPECT_GE(p.x * side, 8.f);
            EXPECT_LE(p.x * side, 15.5f);
            EXPECT_EQ(e->node()->localScale().x, -side);
            EXPECT_EQ(e->dirFire, control == 1 ? DirectionFire::Right : DirectionFire::Left);
            EXPECT_EQ(e->hp, 6.f);
        }
    }
}

// ---------------------------------------------------------------- end of a level

TEST(ManagerEndTest, WinStepsAndCounters) {
    // Three wins in a row on one scene, from level 4 to level 7. The saved counters and the log
    // add up across them, so each expected number includes the wins before it.
    MatchScene::Setup s;
    s.level = 4;
    MatchScene m(s);
    m.gc->endLv = 10;
    CountingLiveFeatures live;
    const int& dailyBonus = live.dailyBonus;
    // Counts log lines since the log is not cleared during this test, so the result is a running
    // total: 0 after the first win and 1 after the second.
    auto blackListCompletions = [] { return LogCount("UIManager.OnCompleteBlackListPanel(true)"); };
    m.StartLevel();
    m.Step(5);
    ASSERT_EQ(m.Fighters().size(), 2u);
    // The obstacle, the drag line and the boss sign are switched on by hand, so finding them off
    // afterwards shows that the win itself hid them.
    m.arena.barrier->node()->SetActive(true);
    m.arena.lineHintFire1->node()->SetActive(true);
    m.ui->animBoss->SetActive(true);
    m.manager->OnEndWinGameCampain();
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::countPlayModeCampain), 1);
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::countPassLevel), 1);
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::countWinAbsolute), 1);
    EXPECT_TRUE(m.ui->fxWin->activeSelf());
    EXPECT_FALSE(m.arena.barrier->node()->activeSelf());
    EXPECT_FALSE(m.arena.lineHintFire1->node()->activeSelf());
    EXPECT_FALSE(m.ui->animBoss->activeSelf());
    EXPECT_EQ(m.gc->countPlay, 1);
    EXPECT_EQ(m.gc->level, 5);
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::level), 5);
    EXPECT_EQ(dailyBonus, 1);  // the first match end of the run
    EXPECT_EQ(blackListCompletions(), 0);
    m.Step(1);
    EXPECT_TRUE(m.Fighters().empty());

    // The next win, hurt but healed back to full, at a level past the bounty's range.
    m.gc->endLv = 4;
    m.StartLevel();
    m.Step(2);
    PlayerController* p = m.manager->player1.get();
    // A clean win is judged by the health at the end, not by the damage taken on the way: the
    // player falls to 2, is healed to full and the win still counts as absolute.
    p->curHp = 2.f;
    p->GetHealItem(true);
    m.manager->OnEndWinGameCampain();
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::countWinAbsolute), 2);
    EXPECT_EQ(blackListCompletions(), 1);
    EXPECT_EQ(dailyBonus, 1);
    m.Step(1);

    // A win with a scratch counts the level but not the clean win.
    m.StartLevel();
    m.Step(2);
    m.manager->player1->curHp -= 1.f;
    m.manager->OnEndWinGameCampain();
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::countWinAbsolute), 2);
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::countPassLevel), 3);
    // The first win switched this effect on, so its being off here means that it was also turned
    // off again and does not linger over a win that was not clean.
    EXPECT_FALSE(m.ui->fxWin->activeSelf());
    EXPECT_EQ(m.gc->level, 7);
}

// Runs the same boss call twice, once left alone and once cut short by a win, so the first pass
// proves that the boss would have come if the level had gone on.
TEST(ManagerEndTest, WinStopsTheManagersRoutines) {
    for (bool win : {false, true}) {
        SCOPED_TRACE(win);
        MatchScene m;
        EnemyController::RegisterTemplate("bossTemplate");
        m.StartLevel();
        m.Step(2);
        // The fighters of the level start are removed first and given a frame to go, so the count
        // at the end can be read as the boss alone.
        for (StickMan* f : m.Fighters()) f->node()->scene()->Destroy(f->node());
        m.Step(1);
        m.manager->isSpawnBoss = true;
        m.manager->SpawnStickManBoss(0, {12.f, -7.5f}, false);
        if (win) m.manager->OnEndWinGameCampain();
        m.StepSeconds(2.f);
        // The boss's call comes a second later, unless the level ended first.
        const auto fighters = m.Fighters();
        ASSERT_EQ(fighters.size(), win ? 0u : 1u);
        if (!win) {
            EXPECT_EQ(fighters[0]->hp, m.manager->hpBoss);
            EXPECT_FALSE(fighters[0]->isJump);  // the entrance is over
            EXPECT_EQ(fighters[0]->node()->GetChild(0)->localPosition().x, 0.f);
        }
    }
}

TEST(ManagerEndTest, LossStepsScoreResetAndRatingPrompt) {
    MatchScene::Setup s;
    s.level = 4;
    MatchScene m(s);
    CountingLiveFeatures live;
    const int& dailyBonus = live.dailyBonus;
    // Three levels won: the score has grown over them.
    m.gc->score = 120;
    qv::PlayerPrefs::SetInt(GamePlayVariable::curScore, 120);
    m.gc->bestScore = 150;
    qv::PlayerPrefs::SetInt(GamePlayVariable::bestScore, 150);
    m.StartLevel();
    m.Step(2);
    m.arena.barrier->node()->SetActive(true);
    m.manager->OnEndLoseGameCampain();
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::countPlayModeCampain), 1);
    EXPECT_EQ(m.gc->countPlay, 1);
    EXPECT_EQ(dailyBonus, 1);
    EXPECT_FALSE(m.arena.barrier->node()->activeSelf());
    EXPECT_EQ(m.gc->score, 0);
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::curScore), 0);
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::bestScore), 150);
    EXPECT_EQ(m.gc->level, 4);
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::countPassLevel), 0);
    m.Step(1);
    EXPECT_TRUE(m.Fighters().empty());

    // The fifth match end opens the rating prompt once, unless the player has rated.
    m.gc->countPlay = 3;
    m.manager->OnEndLoseGameCampain();
    EXPECT_FALSE(m.gc->isShowRatePanel);
    m.manager->OnEndLoseGameCampain();
    EXPECT_TRUE(m.gc->isShowRatePanel);
    EXPECT_EQ(dailyBonus, 1);

    MatchScene rated;
    qv::PlayerPrefs::SetInt(GamePlayVariable::isRate, 1);
    // Starting from 4 makes the next end the fifth, the one that opened the prompt above, so the
    // saved rating is what holds it back here.
    rated.gc->countPlay = 4;
    rated.manager->OnEndLoseGameCampain();
    EXPECT_FALSE(rated.gc->isShowRatePanel);
}

TEST(ManagerEndTest, TwoPlayerEndClearsTheFieldAndCounts) {
    MatchScene m;
    m.manager->OnStartGameMode2Player();
    m.gc->stateGame = StateGame::RunningGame;
    m.Step(2);
    ASSERT_TRUE(m.manager->player1 && m.manager->player2);
    EXPECT_LT(m.manager->player1->node()->GetPosition().x, 0.f);
    EXPECT_GT(m.manager->player2->node()->GetPosition().x, 0.f);
    EXPECT_EQ(m.manager->player2->dirFire, DirectionFire::Left);
    EXPECT_EQ(m.manager->player2->ID, 2);
    m.manager->OnEndGamePvP();
    // A two-player match has its own saved counter, while countPlay is shared with the campaign,
    // so both kinds of match bring the rating prompt nearer.
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::countPlayMode2Player), 1);
    EXPECT_EQ(m.gc->countPlay, 1);
    m.Step(1);
    EXPECT_TRUE(m.Fighters().empty());
}

}  // namespace
