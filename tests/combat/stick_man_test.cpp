// A fighter's health, status effects and items, its feedback and its removal.
#include <cmath>

#include "core/game_play_variable.hpp"
#include "engine/physics/hinge_joint2d.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "tests/combat/combat_fixture.hpp"

namespace {

// The burn runs on game time, not on frames, so its total must not depend on the frame rate or on
// who burns. Three fighters are lit in the same frame to compare their ticks.
TEST(StickManTest, BurnTicksForABossAndForOthers) {
    CombatScene arena;
    TestFighter* boss = arena.Spawn("test_boss", {10, -7.5f, 0}, false, 5, 0, false);
    TestFighter* enemy = arena.Enemy({4, -7.5f, 0});
    TestFighter* player = arena.Player();
    ASSERT_TRUE(boss->isBoss);
    // Both values are raised together, so the boss starts at full health and the losses below can
    // be read as 40 minus what is left.
    boss->hp = boss->curHp = 40.f;
    arena.Step(1);
    for (StickMan* f : {static_cast<StickMan*>(boss), static_cast<StickMan*>(enemy), static_cast<StickMan*>(player)})
        f->GetFireArrow(2.f);
    arena.StepSeconds(0.5f);
    // Mid-burn every loss is a whole number of 0.02 s ticks of game time, the same for everyone,
    // although frames of 1/60 s do not fall on the ticks.
    const float bossTicks = (40.f - boss->curHp) / 0.02f;
    const float enemyTicks = (6.f - enemy->curHp) / 0.011f;
    // Half a second holds 0.5 / 0.02 = 25 ticks; the tolerance allows one more or less, because
    // the last frame may end on either side of a tick.
    EXPECT_NEAR(bossTicks, 25.f, 1.05f);
    EXPECT_NEAR(bossTicks, std::round(bossTicks), 0.05f);
    EXPECT_NEAR(enemyTicks, bossTicks, 0.05f);
    // The 100 ticks take 2 s: still burning a frame before, out a frame after.
    arena.StepSeconds(1.45f);
    // About 1.95 s have passed, so some ticks are still due: the flame must burn and the loss must
    // be short of the full 1.1.
    EXPECT_TRUE(enemy->effectSmallFire->isEmitting());
    EXPECT_GT(enemy->curHp, 6.f - 1.1f + 1e-3f);
    arena.StepSeconds(0.1f);
    EXPECT_FALSE(enemy->effectSmallFire->isEmitting()) << "the flame goes out with the burn";
    // A survivor of the full burn: 2 for the boss, 1.1 for the others.
    EXPECT_NEAR(boss->curHp, 38.f, 1e-3f);
    EXPECT_NEAR(enemy->curHp, 6.f - 1.1f, 1e-3f);
    EXPECT_NEAR(player->curHp, 6.f - 1.1f, 1e-3f);
    arena.StepSeconds(2.f);
    EXPECT_NEAR(enemy->curHp, 6.f - 1.1f, 1e-3f) << "and burns no more";
}

TEST(StickManTest, BurnThatKillsCountsAsABodyKill) {
    CombatScene arena;
    TestFighter* e = arena.Enemy();
    arena.Step(1);
    e->curHp = 0.05f;
    // The arrow's damage of 3 does not speed this burn, as the enemy is no boss and loses 0.011 a
    // tick. Its 0.05 health lasts four ticks and the fifth kills it after about 0.1 s, within the
    // wait below.
    e->GetFireArrow(3.f);
    arena.StepSeconds(0.2f);
    EXPECT_TRUE(e->isDie);
    // No body part was struck, so a death by fire is booked under the same name as a torso hit.
    EXPECT_EQ(e->lastBonus, "Torso");
    EXPECT_FALSE(e->bodyPart[1]->isHeld());
    EXPECT_TRUE(e->effectDeadFire) << "the big flame";
    EXPECT_FALSE(e->healthBar) << "the bar went back";
}

TEST(StickManTest, NobodyLosesAfterTheResult) {
    CombatScene arena;
    arena.host.endGame = true;
    TestFighter* p = arena.Player();
    arena.Step(1);
    p->GetHit(100.f, "Torso", nullptr, nullptr, 0.f);
    // After the result a deadly loss is held at 1 instead of killing. Hits and bombs take separate
    // calls, so each is checked.
    EXPECT_FLOAT_EQ(p->curHp, 1.f);
    EXPECT_FALSE(p->isDie);
    p->GetBomb(100.f);
    EXPECT_FLOAT_EQ(p->curHp, 1.f);
    EXPECT_FALSE(p->isDie);
    // The hold depends on the host's flag at the moment of the hit: once it is cleared, the same
    // fighter can die again.
    arena.host.endGame = false;
    p->GetHit(5.f, "Head", nullptr, nullptr, 0.f);
    EXPECT_TRUE(p->isDie);
}

TEST(StickManTest, OverlappingFreezesThawWithTheFirstTimer) {
    CombatScene arena;
    TestFighter* e = arena.Enemy();
    arena.Step(1);
    e->GetIceArrow(3.f);
    EXPECT_TRUE(e->isFreeze);
    EXPECT_TRUE(e->effectFreeze->activeSelf());
    arena.StepSeconds(1.f);
    e->GetIceArrow(3.f);
    // This is 2.9 s after the first freeze and 1.9 s after the second. The second hit does not
    // extend the first: its own 3 s would last until 4 s, yet the thaw comes at 3 s. The shield
    // behaves the other way and restarts.
    arena.StepSeconds(1.9f);
    EXPECT_TRUE(e->isFreeze);
    arena.StepSeconds(0.2f);  // 3 s after the first hit
    EXPECT_FALSE(e->isFreeze);
    EXPECT_FALSE(e->effectFreeze->activeSelf());
    // The sway stands still while frozen.
    e->GetIceArrow(1.f);
    const float y = e->stickManAnimation->torso->localPosition().y;
    // The wait ends 3.6 s after the first hit, before the second hit's 3 s would run out at 4 s,
    // and inside the new freeze of 1 s. The fighter is therefore frozen the whole time the sway is
    // watched.
    arena.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(e->stickManAnimation->torso->localPosition().y, y);
}

TEST(StickManTest, HealAndShieldPaymentsAtZeroItems) {
    struct Case {
        bool shield;
        int gold;
        bool works;
    } cases[] = {{false, 99, false}, {false, 100, true}, {true, 99, false}, {true, 100, true}};
    for (const Case& c : cases) {
        CombatScene arena;
        TestFighter* p = arena.Player();
        arena.Step(1);
        // With no items owned, gold is the only way to pay, so each case tests the price of 100:
        // 99 is refused and 100 just pays.
        arena.gc->heal = arena.gc->shield = 0;
        arena.gc->gold = c.gold;
        // The saved gold is set beside the live one so that a refused use can be seen to leave
        // both alone.
        qv::PlayerPrefs::SetInt(GamePlayVariable::gold, c.gold);
        p->curHp = 2.f;
        if (c.shield)
            p->GetShieldItem(5.f, false);
        else
            p->GetHealItem(false);
        arena.StepSeconds(0.5f);
        const char* what = c.shield ? "shield" : "heal";
        EXPECT_EQ(arena.gc->gold, c.works ? c.gold - 100 : c.gold) << what << " " << c.gold;
        EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::gold, -1), c.works ? c.gold - 100 : c.gold) << what;
        if (c.shield)
            EXPECT_EQ(p->isShield, c.works) << c.gold;
        else
            EXPECT_FLOAT_EQ(p->curHp, c.works ? p->hp : 2.f) << c.gold;
        // Only a use that was paid for counts; a refusal must leave the counter at 0.
        EXPECT_EQ(qv::PlayerPrefs::GetInt(c.shield ? GamePlayVariable::countUseShield : GamePlayVariable::countUseHeal, 0),
                  c.works ? 1 : 0);
    }
}

TEST(StickManTest, OwnedItemsAreUsedAndSaved) {
    CombatScene arena;
    // A reference, not a copy, so the later check reads the counter as it stands after the heal.
    const int& refreshed = arena.host.itemTextRefreshes;
    TestFighter* p = arena.Player();
    TestFighter* e = arena.Enemy();
    arena.Step(1);
    arena.gc->heal = 2;
    arena.gc->gold = 0;
    p->curHp = 1.f;
    p->GetHealItem(false);
    EXPECT_EQ(arena.gc->heal, 1);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::heal, -1), 1);
    EXPECT_FLOAT_EQ(p->curHp, 6.f);
    EXPECT_EQ(refreshed, 1);
    // A computer fighter's free heal gives 5 and no more than full.
    e->curHp = 0.5f;
    // The true marks the heal as free, which gives 5 instead of a full refill: 0.5 becomes 5.5,
    // and the next one would reach 10.5 but stops at 6.
    e->GetHealItem(true);
    EXPECT_FLOAT_EQ(e->curHp, 5.5f);
    e->GetHealItem(true);
    EXPECT_FLOAT_EQ(e->curHp, 6.f);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::countUseHeal, 0), 1) << "only the human's uses count";
    // A dead fighter takes nothing.
    e->isDie = true;
    e->curHp = 1.f;
    e->GetHealItem(true);
    EXPECT_FLOAT_EQ(e->curHp, 1.f);
}

TEST(StickManTest, SecondShieldRestartsTheTime) {
    CombatScene arena;
    TestFighter* p = arena.Player();
    arena.Step(1);
    p->GetShieldItem(5.f, true);
    arena.StepSeconds(3.f);
    p->GetShieldItem(5.f, true);
    // The first shield would have ended at 5 s, but the second was taken at 3 s and ends at 3 + 5
    // = 8 s. The first timer must not take the new shield down early.
    arena.StepSeconds(4.8f);  // 7.8 s after the first: still up
    EXPECT_TRUE(p->isShield);
    EXPECT_TRUE(p->effectShield->activeSelf());
    arena.StepSeconds(0.3f);
    EXPECT_FALSE(p->isShield);
    EXPECT_FALSE(p->effectShield->activeSelf());
}

TEST(StickManTest, HealthBarFallsInStepsAndHealsAtOnce) {
    CombatScene arena;
    TestFighter* e = arena.Enemy();
    arena.Step(1);
    ASSERT_TRUE(e->healthBar);
    EXPECT_FLOAT_EQ(e->healthBar->fillAmount, 1.f);
    e->GetHit(3.f, "Torso", nullptr, nullptr, 0.f);  // to 0.5
    // Health drops from 6 to 3 in one go, but the bar only follows: it loses 0.1 in the call
    // itself and the rest in later steps, until it rests at 0.5.
    EXPECT_NEAR(e->healthBar->fillAmount, 0.9f, 1e-5f) << "the first step at once";
    arena.StepSeconds(0.05f);
    EXPECT_LT(e->healthBar->fillAmount, 0.9f);
    arena.StepSeconds(0.2f);
    EXPECT_NEAR(e->healthBar->fillAmount, 0.5f, 1e-5f);
    e->GetHealItem(true);
    // No time passes between the heal and this check. The 5 points lift 3 to the cap of 6, and the
    // bar must show it without steps.
    EXPECT_NEAR(e->healthBar->fillAmount, 1.f, 1e-5f);
    // The bar hangs below the body root.
    const qv::Vec3 body = e->bodyRoot()->GetPosition();
    const qv::Vec3 bar = e->healthBar->node()->parent()->GetPosition();
    EXPECT_NEAR(bar.x, body.x, 1e-4f);
    EXPECT_NEAR(bar.y, body.y - 3.f, 1e-4f);
}

TEST(StickManTest, TwoPlayerHeadShotsCountForTheShooter) {
    CombatScene arena;
    arena.gc->modePlay = Mode::PvP;
    arena.gc->control = 0;
    TestFighter* left = arena.Player({-8, -7.5f, 0});
    TestFighter* right = arena.Spawn("test_player", {8, -7.5f, 0}, false, 2, 0, true);
    arena.Step(1);
    left->GetHit(1.f, "Head", nullptr, nullptr, 0.f);   // player 1 hit: a head shot for player 2
    right->GetHit(1.f, "Head", nullptr, nullptr, 0.f);  // and one for player 1
    right->GetHit(1.f, "Head", nullptr, nullptr, 0.f);
    // The count goes to the one who shot, not the one who was hit. With control 0 the left side is
    // player 1, so the hit on the left adds to headShot2 and the two on the right to headShot1.
    EXPECT_EQ(arena.gc->headShot2, 1);
    EXPECT_EQ(arena.gc->headShot1, 2);
}

TEST(StickManTest, PatrolTurnsAtItsLimits) {
    CombatScene arena;
    TestFighter* e = arena.Enemy({10, -7.5f, 0});
    e->isMove = true;
    e->speed = 4.f;
    e->minXAndMinY = {0, -5.2f};
    e->maxXAndMaxY = {0, -3.f};
    arena.Step(1);
    float lo = 1e9f, hi = -1e9f;
    // At speed 4 the 2.2 units between the limits take 0.55 s, so these 240 frames of 1/60 s cover
    // about seven trips and show both turns several times. Only the y limits are exercised.
    for (int i = 0; i < 240; ++i) {
        arena.Step(1);
        const float y = e->bodyRoot()->GetPosition().y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    EXPECT_GT(hi, -3.2f);
    // The turn comes after the limit is passed, so one frame's travel, 4 / 60 or about 0.07, may
    // show beyond it; the 0.1 leaves room for that.
    EXPECT_LT(hi, -3.f + 0.1f);
    EXPECT_LT(lo, -5.f);
    EXPECT_GT(lo, -5.2f - 0.1f);
}

TEST(StickManTest, RagdollJoinsItsPiecesWhenFreed) {
    CombatScene arena;
    TestFighter* e = arena.Enemy();
    arena.Step(2);
    e->GetHit(20.f, "Torso", nullptr, nullptr, 0.f);
    arena.Step(2);
    int joints = 0;
    for (auto& part : e->bodyPart)
        if (auto* j = part->node()->GetComponent<qv::HingeJoint2D>()) joints += j->jointActive() ? 1 : 0;
    // Pieces joined in a tree need one joint fewer than there are pieces. One more would close a
    // loop, one fewer would let a piece drift off.
    EXPECT_EQ(joints, kBodyPartCount - 1);
    const qv::Vec2 before = CombatScene::WorldOf(e->bodyPart[0]->node());
    arena.StepSeconds(0.8f);  // the test kind removes its dead a second after the death
    // The removal a second after death has not come yet, so the pieces must still exist; without
    // this check the lines below would read through an empty reference.
    ASSERT_TRUE(e->bodyPart[0]);
    const qv::Vec2 after = CombatScene::WorldOf(e->bodyPart[0]->node());
    EXPECT_LT(after.y, before.y - 0.5f) << "the body falls";
    // The pieces stay together: the head is never far from the torso.
    EXPECT_LT(qv::Vec2::Distance(after, CombatScene::WorldOf(e->bodyPart[1]->node())), 2.f);
}

TEST(StickManTest, FighterRemovedWhileItsRoutinesWait) {
    CombatScene arena;
    TestFighter* e = arena.Enemy();
    TestFighter* p = arena.Player();
    arena.Step(1);
    e->GetFireArrow(1.f);
    e->GetIceArrow(3.f);
    e->GetShieldItem(5.f, true);
    e->GetHit(0.5f, "Torso", nullptr, nullptr, 0.f);  // bar animation
    p->bow->isInitial = false;
    p->bow->drawingBow = true;
    p->bow->FireArrow({-1.5f, -0.3f, 0}, false);  // shot routine on the bow
    // The reference does not keep the node alive: it turns empty when the node is destroyed, which
    // is how the test sees the removal.
    qv::Ref<qv::Node> gone = e->node();
    arena.scene->Destroy(e->node());
    arena.scene->Destroy(p->node());
    // The burn's 2 s and the freeze's 3 s both end inside this wait, so a routine that outlived
    // its fighter would wake here and touch something that is gone.
    arena.StepSeconds(4.f);
    EXPECT_FALSE(gone);
    EXPECT_EQ(arena.characterTF->childCount(), 0);
}

TEST(StickManTest, KilledFighterRemovesItselfThroughItsKind) {
    CombatScene arena;
    TestFighter* e = arena.Enemy();
    arena.Step(1);
    qv::Ref<qv::Node> n = e->node();
    e->GetHit(10.f, "Head", nullptr, nullptr, 0.f);
    EXPECT_TRUE(e->isDie);
    // The test kind removes its dead one second after the death, so 1.2 s is enough for the node
    // to go.
    arena.StepSeconds(1.2f);
    EXPECT_FALSE(n);
}

TEST(StickManTest, ThrownCoinsAreStoredAtOnceAndOnceWithoutTheHudsCoins) {
    CombatScene arena;
    TestFighter* e = arena.Enemy();
    arena.Step(1);
    arena.gc->gold = 5;
    e->SpawnCoinEffect(3);
    EXPECT_EQ(arena.gc->gold, 8);
    // Only the live gold was set to 5 above, so a saved 8 shows that the new total is written, not
    // just the 3 added. The maxGold entry takes the earned 3 alone.
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::gold, 0), 8);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::maxGold, 0), 3);
    // The wait gives the thrown coins time to fly; paying on landing as well would make the total
    // 11.
    arena.StepSeconds(2.f);
    EXPECT_EQ(arena.gc->gold, 8) << "the coins' flight pays nothing more";
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::gold, 0), 8);
}

}  // namespace
