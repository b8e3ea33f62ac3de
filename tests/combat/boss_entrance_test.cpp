// The boss's entrance in the arena: it flips in from beyond the edge of its side facing the
// player, dressed and armed as the black list's target of the level, untouchable until it lands;
// a moving fight's boss keeps moving; and what its death pays.
#include <gtest/gtest.h>

#include "combat/add_outfit_stick_man.hpp"
#include "combat/check_teleport.hpp"
#include "combat/fighter_template.hpp"
#include "combat/helmet.hpp"
#include "combat/oufit_controller.hpp"
#include "core/game_play_variable.hpp"
#include "engine/ui/image.hpp"
#include "engine/prefs/prefs.hpp"
#include "support/test_log.hpp"
#include "tests/combat/enemy_scene_fixture.hpp"

namespace {

void WithControl(int control) { qv::PlayerPrefs::SetInt(GamePlayVariable::control, control); }

qv::Image* BossBar(EnemyScene& s) {
    auto* bar = s.scene->CreateNode("BossBar")->AddComponent<qv::Image>();
    bar->fillAmount = 0.25f;
    s.ui->healthBarModeCampainPanel = bar;
    return bar;
}

// Calls the boss and steps to the frame it appears on.
BossController* WaitForBoss(EnemyScene& s, int row, qv::Vec2 prev, bool isMove) {
    s.manager->isSpawnBoss = true;
    s.manager->SpawnStickManBoss(row, prev, isMove);
    s.StepSeconds(0.9f);
    EXPECT_EQ(s.boss(), nullptr) << "the boss comes a second after the call";
    s.StepUntil([&] { return s.boss() != nullptr; }, 0.3f);
    return s.boss();
}

}  // namespace

TEST(BossEntrance, FacesThePlayerAndFlipsInFromBeyondTheEdgeOfItsSide) {
    for (int control = 0; control < 2; ++control) {
        SCOPED_TRACE(control);
        EnemyScene s(40 + control, [control] { WithControl(control); });
        s.StartLevel(4);
        qv::Image* bar = BossBar(s);
        const float side = control == 0 ? 1.f : -1.f;  // the computer's side
        BossController* boss = WaitForBoss(s, 0, {13.f * side, -7.5f}, false);
        ASSERT_TRUE(boss);
        EXPECT_EQ(boss->node()->localScale().x, control == 1 ? 1.f : -1.f);
        EXPECT_EQ(boss->dirFire, control == 1 ? DirectionFire::Right : DirectionFire::Left);
        EXPECT_TRUE(boss->isJump);
        EXPECT_GT(boss->node()->GetPosition().x * side, 0.f) << "it stands on the computer's side";
        // Its body starts beyond the screen edge on that side.
        qv::Node* body = boss->node()->GetChild(0);
        EXPECT_GT(body->GetPosition().x * side, s.gc->width) << "body at " << body->GetPosition().x;
        // Arrows pass through it while it jumps in.
        EXPECT_TRUE(boss->isJump);
        s.StepSeconds(0.55f);
        EXPECT_FALSE(boss->isJump);
        EXPECT_NEAR(body->localPosition().x, 0.f, 1e-3f);
        // It lands standing on its legs: the pelvis as high above the feet as on any fighter.
        EXPECT_NEAR(body->localPosition().y, FighterTemplates::Rig().bodyHeight, 1e-3f);
        // Its health shows on the HUD's boss bar, full at once.
        EXPECT_EQ(boss->healthBar.get(), bar);
        EXPECT_FLOAT_EQ(bar->fillAmount, 1.f);
        EXPECT_FALSE(boss->isMove);
        EXPECT_FLOAT_EQ(boss->hp, s.manager->hpBoss);
        EXPECT_FLOAT_EQ(boss->damage, s.manager->damageBoss);
    }
}

TEST(BossEntrance, CarriesTheBlackListTargetOfItsLevel) {
    EnemyScene s(44, [] {
        qv::PlayerPrefs::SetInt(GamePlayVariable::startLv, 10);
        qv::PlayerPrefs::SetInt(GamePlayVariable::endLv, 14);
    });
    s.StartLevel(12);
    s.ui->bowBlackLists = {5, 6, 7, 8, 9};
    s.ui->outfitBlackLists = {1, 2, 3, 4, 5};
    BossController* boss = WaitForBoss(s, 0, {12.f, -7.5f}, false);
    ASSERT_TRUE(boss);
    ASSERT_TRUE(boss->bow);
    // Level 12 of a run from 10 to 14 is target 2.
    EXPECT_EQ(boss->bow->node()->name, "bow_7");
    EXPECT_FLOAT_EQ(boss->bow->damage, s.manager->damageBoss);
    // It wears target 2's outfit, helmet included, and the outfit adds no health to a boss.
    auto* dresser = boss->node()->GetComponentInChildren<OufitController>(true);
    ASSERT_TRUE(dresser);
    const OutfitRecord& rec = s.gc->outfitOfPlayers[3];
    EXPECT_EQ(dresser->nameOutfit, rec.nameOutfit);
    auto* hooks = boss->node()->GetComponent<AddOutfitStickMan>();
    for (const OutfitPart& p : dresser->outfitParts)
        EXPECT_EQ(p.bodyPart->parent(), hooks->body[static_cast<std::size_t>(p.bodyPart_StickMan)].get());
    EXPECT_EQ(hooks->torsoSprite->tint, rec.skin);
    ASSERT_TRUE(boss->helmet) << rec.nameOutfit << " has a helmet";
    EXPECT_EQ(boss->helmet->GetComponent<Helmet>()->stickMan.get(), boss);
    EXPECT_FLOAT_EQ(boss->hp, s.manager->hpBoss);
}

TEST(BossEntrance, ABossWithoutATargetComesBareAndDrawsNoRun) {
    // Runs are drawn at start-up and at a completion only: a boss never redraws the list.
    EnemyScene s(45);
    s.StartLevel(7);
    ASSERT_TRUE(s.ui->bowBlackLists.empty());
    const int startLv = s.gc->startLv, endLv = s.gc->endLv;
    BossController* boss = WaitForBoss(s, 0, {12.f, -7.5f}, false);
    ASSERT_TRUE(boss);
    EXPECT_TRUE(s.ui->bowBlackLists.empty());
    EXPECT_EQ(s.gc->startLv, startLv);
    EXPECT_EQ(s.gc->endLv, endLv);
    EXPECT_FALSE(qv::PlayerPrefs::HasKey(GamePlayVariable::bowBoss));
    EXPECT_EQ(boss->bow->node()->name, "bow_0");
    EXPECT_FALSE(boss->node()->GetComponentInChildren<OufitController>(true));
    EXPECT_EQ(LogCount("no black-list target"), 1);
}

TEST(BossEntrance, AMovingFightsBossKeepsMoving) {
    EnemyScene s(46);
    s.StartLevel(5);
    BossController* boss = WaitForBoss(s, 1, {12.f, -4.5f}, true);
    ASSERT_TRUE(boss);
    s.StepSeconds(0.6f);
    EXPECT_TRUE(boss->isMove);
    qv::Node* body = boss->node()->GetChild(0);
    const float y = body->GetPosition().y;
    s.StepSeconds(0.5f);
    EXPECT_NE(body->GetPosition().y, y) << "it patrols";
}

TEST(BossRewards, HeadAndBodyKillsAtLevelTenAndABlast) {
    enum class How { Head, Body, Bomb };
    for (How how : {How::Head, How::Body, How::Bomb}) {
        SCOPED_TRACE(static_cast<int>(how));
        EnemyScene s(50 + static_cast<int>(how));
        s.StartLevel(10);
        BossController* boss = WaitForBoss(s, 0, {12.f, -7.5f}, false);
        ASSERT_TRUE(boss);
        s.StepSeconds(0.6f);
        const int score = s.gc->score, gold = s.gc->gold, exp = s.gc->exp;
        boss->curHp = 1.f;
        if (how == How::Bomb)
            boss->GetBomb(3.f);
        else
            boss->GetHit(3.f, how == How::Head ? "Head" : "Torso", nullptr, nullptr, 0.f);
        boss->GetHit(3.f, "Head", nullptr, nullptr, 0.f);  // a blow on the dead pays nothing more
        EXPECT_TRUE(boss->isDie);
        EXPECT_TRUE(s.manager->isEndGame);
        EXPECT_EQ(s.gc->score - score, how == How::Head ? 100 : 50);
        EXPECT_EQ(s.gc->exp, exp) << "a boss gives no experience";
        EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::headshotCount), how == How::Head ? 1 : 0);
        // Three seconds after its death the level is won.
        s.StepSeconds(2.8f);
        EXPECT_EQ(s.gc->level, 10);
        s.StepSeconds(0.3f);
        EXPECT_EQ(s.gc->level, 11);
        EXPECT_EQ(s.boss(), nullptr);
        // The flying coins pay as they reach the coin counter, after the win too.
        s.StepSeconds(2.f);
        const int coins = s.gc->gold - gold;
        if (how == How::Head)
            EXPECT_TRUE(coins == 10 || coins == 14) << coins;
        else
            EXPECT_TRUE(coins == 3 || coins == 4) << coins;
    }
}
