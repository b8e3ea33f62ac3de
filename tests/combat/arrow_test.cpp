// Arrows in a scene: the flight rule, what they stick in and whom they hurt.
#include <cmath>

#include "combat/arrow_rules.hpp"
#include "combat/combat_layers.hpp"
#include "combat/stick_man_rules.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/text_renderer.hpp"
#include "tests/combat/combat_fixture.hpp"

namespace {

// These tests fire loose arrows in a full combat scene and read the outcome from the arrow's state
// and the fighters' health. The usual path is to let the scene settle for two frames, find the
// world position of a body part, shoot at it, step past the flight time and check. PartAt looks
// the part up by its enum value, which must match the order of the fighter's bodyPart array.
// Positions are read just before each shot, because fighters can move between frames. Fighters
// here start with 6 health, so the expected values are 6 less the hits.
qv::Vec2 PartAt(StickMan* f, BodyPart_StickMan part) { return CombatScene::WorldOf(f->bodyPart[static_cast<int>(part)]->node()); }

// An arrow without gravity, aimed from `from` at `to`, fast.
Arrow* ShootAt(CombatScene& arena, qv::Vec2 from, qv::Vec2 to, OwnArrow own, int id, float damage, int bowId = 0) {
    // Scaled to length 1, so the speed is 30 whatever the distance, and 10 units take about 20
    // frames. The two points must differ, or there is no direction to fly in.
    const qv::Vec2 d = (to - from).Normalized();
    Arrow* a = arena.LooseArrow(bowId, from, d * 30.f, own, id, damage);
    // Gravity is cleared on the finished arrow, so it keeps to the straight line and hits the part
    // it was aimed at.
    a->gravity = 0.f;
    return a;
}

// Takes only active texts with the damage template's name, so hidden pooled copies are left out.
// They come in child order, and the tests rely on the newest number being last.
std::vector<qv::TextRenderer*> DamageTexts(CombatScene& arena) {
    std::vector<qv::TextRenderer*> out;
    for (auto& ch : arena.ui->canvasInGame->children())
        if (ch->activeSelf() && ch->name == CombatTemplates::damageGotTxt)
            if (auto* t = ch->GetComponent<qv::TextRenderer>()) out.push_back(t);
    return out;
}

TEST(ArrowTest, FlightFollowsTheStepRuleExactly) {
    CombatScene arena;
    const qv::Vec2 start{-15, 5};
    Arrow* a = arena.LooseArrow(0, start, {18.f, 6.f}, OwnArrow::Player, 1, 3.f);
    // Flight advances in fixed steps, which need not match the number of frames, so the steps are
    // counted and not taken to be 45.
    const long steps0 = qv::Time::fixedStepCount;
    arena.Step(45);
    const int n = static_cast<int>(qv::Time::fixedStepCount - steps0);
    ASSERT_GT(n, 30);
    ASSERT_TRUE(a->isFly);
    // Compares the arrow, moved step by step, with the rule's displacement for n steps taken at
    // once, so an error repeated in each step would add up and show.
    const qv::Vec2 expect = start + ArrowRules::DisplacementAfter(n, 18.f, 6.f, a->gravity, qv::Time::fixedDeltaTime);
    const qv::Vec2 at = CombatScene::WorldOf(a->node());
    EXPECT_NEAR(at.x, expect.x, 1e-3f);
    EXPECT_NEAR(at.y, expect.y, 1e-3f);
    EXPECT_NEAR(a->verticalSpeed, 6.f - a->gravity * qv::Time::fixedDeltaTime * n, 1e-4f);
    // Turned along its path after the frame's updates.
    EXPECT_NEAR(a->node()->GetRotation(), std::atan2(a->verticalSpeed, 18.f) * qv::kRad2Deg, 1e-3f);
}

TEST(ArrowTest, HitsByTagOwnerAndMode) {
    // Each row gives the target, the arrow's owner and the mode, then two separate outcomes: a
    // player's arrow in the own side sticks but does no harm.
    struct Case {
        const char* what;
        bool targetIsEnemy;  // shoot at the enemy (else at the human fighter)
        OwnArrow own;
        bool pvp;
        bool jump;
        bool sticks, hurts;
    } cases[] = {
        {"player's arrow in an enemy", true, OwnArrow::Player, false, false, true, true},
        {"enemy's arrow passes through enemies", true, OwnArrow::Enemy, false, false, false, false},
        {"enemy's arrow in the player", false, OwnArrow::Enemy, false, false, true, true},
        {"own arrow in one's own side sticks harmlessly", false, OwnArrow::Player, false, false, true, false},
        {"two-player: the other player is hurt", false, OwnArrow::Player, true, false, true, true},
        {"a boss jumping in is untouchable", true, OwnArrow::Player, false, true, false, false},
    };
    for (const Case& c : cases) {
        CombatScene arena;
        arena.gc->modePlay = c.pvp ? Mode::PvP : Mode::Endless;
        TestFighter* target = c.targetIsEnemy ? arena.Enemy({6, -7.5f, 0}) : arena.Spawn("test_player", {6, -7.5f, 0}, false, 2, 0, true);
        target->isJump = c.jump;
        arena.Step(2);
        const qv::Vec2 torso = PartAt(target, BodyPart_StickMan::Torso);
        Arrow* a = ShootAt(arena, {torso.x - 12.f, torso.y}, torso, c.own, 9, 1.f);
        // A Ref, so that the check after the flight can tell a destroyed arrow from one that is
        // merely switched off.
        qv::Ref<qv::Node> arrow = a->node();
        // The 12 units take about 24 frames at speed 30, which leaves some 16 frames for the hit
        // to take effect.
        arena.Step(40);
        ASSERT_TRUE(arrow) << c.what;
        // An arrow that stuck has counted one collision and hangs under what it hit. One still in
        // flight is a child of the scene's root.
        EXPECT_EQ(a->countCollider == 1 && arrow->parent() != arena.scene->root(), c.sticks) << c.what;
        EXPECT_FLOAT_EQ(target->curHp, c.hurts ? 5.f : 6.f) << c.what;
        if (!c.sticks) {
            // An arrow that passed through may have left the view and been switched off by now, so
            // that counts as flying on too.
            EXPECT_TRUE(a->isFly || !arrow->activeInHierarchy()) << c.what << ": flies on";
        }
    }
}

TEST(ArrowTest, FastArrowCannotSlipPastAThinArm) {
    CombatScene arena;
    TestFighter* e = arena.Enemy({6, -7.5f, 0});
    arena.Step(2);
    // Fast enough to cross an arm's width many times over in one step.
    const qv::Vec2 arm = PartAt(e, BodyPart_StickMan::L_ArmLower);
    // Starts 3 units left of and 3 above the arm. With equal speeds across and down, its path runs
    // straight through the arm's centre.
    Arrow* a = arena.LooseArrow(0, {arm.x - 3.f, arm.y + 30.f * 0.1f}, {}, OwnArrow::Player, 1, 0.5f);
    a->gravity = 0.f;
    // Together with the line below this gives about 85 units per second, or 1.4 units in a
    // sixtieth of a second.
    a->horizontalSpeed = 60.f;
    a->verticalSpeed = -60.f;
    arena.Step(20);
    EXPECT_EQ(a->countCollider, 1);
    EXPECT_LT(e->curHp, 6.f);
}

TEST(ArrowTest, HeadCountsDoubleWithItsNumbers) {
    CombatScene arena;
    TestFighter* e = arena.Enemy({6, -7.5f, 0});
    TestFighter* p = arena.Player({-12, -7.5f, 0});
    arena.Step(2);
    const qv::Vec2 head = PartAt(e, BodyPart_StickMan::Head);
    // A head hit doubles the damage: 1.5 becomes 3, so health goes from 6 to 3. The number shown
    // is ten times the loss, hence -30.
    ShootAt(arena, {head.x - 10.f, head.y}, head, OwnArrow::Player, 1, 1.5f);
    arena.Step(30);
    EXPECT_FLOAT_EQ(e->curHp, 3.f);
    std::vector<qv::TextRenderer*> texts = DamageTexts(arena);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "-30");
    EXPECT_EQ(texts[0]->color, StickManRules::kHeadDamageColor);
    EXPECT_EQ(e->lastBonus, "Head");

    // The legs take the plain damage: 1.5 brings health from 3 to 1.5 and shows -15. The head's
    // number is still up, so the new one is the second.
    const qv::Vec2 legs = PartAt(e, BodyPart_StickMan::L_LegLower);
    ShootAt(arena, {legs.x - 10.f, legs.y}, legs, OwnArrow::Player, 1, 1.5f);
    arena.Step(30);
    EXPECT_FLOAT_EQ(e->curHp, 1.5f);
    texts = DamageTexts(arena);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1]->text, "-15");
    EXPECT_EQ(texts[1]->color, StickManRules::kBodyDamageColor);

    // A human fighter loses health without a number.
    const qv::Vec2 ph = PartAt(p, BodyPart_StickMan::Torso);
    ShootAt(arena, {ph.x + 10.f, ph.y}, ph, OwnArrow::Enemy, 3, 1.5f);
    arena.Step(30);
    EXPECT_FLOAT_EQ(p->curHp, 4.5f);
    EXPECT_EQ(DamageTexts(arena).size(), 2u);
}

TEST(ArrowTest, HelmetAbsorbsItsCountThenIsKnockedOff) {
    CombatScene arena;
    TestFighter* e = arena.Enemy({6, -7.5f, 0});
    arena.Step(2);
    // A helmet on the head, the way an outfit puts one on.
    qv::Node* head = e->bodyPart[0]->node();
    qv::Node* helmet = head->CreateChild("Helmet");
    helmet->tag = "Helmet";
    helmet->layer = CombatLayers::Fighter;
    auto* rb = helmet->AddComponent<qv::Rigidbody2D>();
    // The helmet has a body of its own, frozen so that it stays on the head. Knocking it off has
    // to release that body, which isHeld shows below.
    rb->SetConstraints(qv::RigidbodyConstraints2D::FreezeAll);
    helmet->AddComponent<qv::CircleCollider2D>()->SetRadius(0.6f);
    auto* record = helmet->AddComponent<Helmet>();
    record->stickMan = e;
    record->countBlockArrow = 2;
    // The link is needed both ways: the helmet knows its fighter, and the fighter knows its
    // helmet.
    e->helmet = helmet;
    arena.Step(2);
    const qv::Vec2 at = CombatScene::WorldOf(head);
    // The count goes 2, 1, 0 over the first two shots. The third finds it at 0 and takes the
    // helmet off, still without harm. The fourth hits the bare head for 1 doubled, leaving 4.
    for (int shot = 1; shot <= 4; ++shot) {
        ShootAt(arena, {at.x - 10.f, at.y}, at, OwnArrow::Player, 1, 1.f);
        arena.Step(90);
        if (shot <= 2) {
            EXPECT_FLOAT_EQ(e->curHp, 6.f) << "shot " << shot << " is absorbed";
            EXPECT_EQ(record->countBlockArrow, 2 - shot);
            EXPECT_EQ(helmet->parent(), head);
        } else if (shot == 3) {
            EXPECT_FLOAT_EQ(e->curHp, 6.f) << "the third knocks it off";
            // Once knocked off, the helmet hangs under the fighter's node and no longer follows
            // the head.
            EXPECT_EQ(helmet->parent(), e->node());
            EXPECT_FALSE(rb->isHeld());
        } else {
            EXPECT_FLOAT_EQ(e->curHp, 4.f) << "the fourth reaches the head";
        }
    }
}

TEST(ArrowTest, OwnShieldLetsArrowsOutAnotherStopsThem) {
    CombatScene arena;
    TestFighter* p = arena.Player({-8, -7.5f, 0});
    TestFighter* e = arena.Enemy({8, -7.5f, 0});
    arena.Step(2);
    p->GetShieldItem(5.f, true);
    e->GetShieldItem(5.f, true);
    arena.Step(2);
    // The player's own arrow from inside its bubble flies out...
    const qv::Vec2 from = PartAt(p, BodyPart_StickMan::Torso) + qv::Vec2{1.5f, 0.5f};
    // The arrow carries the player's ID, which ties it to the player's own bubble. The enemy's
    // bubble has a different owner and stops it.
    Arrow* mine = ShootAt(arena, from, from + qv::Vec2{10, 0}, OwnArrow::Player, p->ID, 1.f);
    arena.Step(8);
    EXPECT_TRUE(mine->isFly);
    // ...and vanishes on the enemy's bubble, with a spark, hurting nobody.
    qv::ParticleSystem* spark = e->effectShield->GetChild(0)->GetComponent<qv::ParticleSystem>();
    // Stops in the frame the flight ends, so that the spark is checked while it is still burning.
    // A fixed number of frames could run past it.
    for (int i = 0; i < 60 && mine->isFly; ++i) arena.Step(1);
    EXPECT_FALSE(mine->isFly);
    EXPECT_FALSE(mine->node()->activeInHierarchy());
    EXPECT_TRUE(spark->isAlive());
    arena.Step(20);
    EXPECT_FLOAT_EQ(e->curHp, 6.f);
    EXPECT_FLOAT_EQ(p->curHp, 6.f);
}

TEST(ArrowTest, BombThatFindsTheShooterFirstHurtsTheShooter) {
    CombatScene arena;
    // Picks the bow by its properties and not by a fixed index, so the test still holds if the bow
    // table is reordered. Bows with several arrows are left out, so one shot means one bomb.
    const int bombBow = arena.FindBow([](const BowRecord& b) { return b.isBombArrow && !b.IsMultiArrow(); });
    TestFighter* p = arena.Player({-8, -7.5f, 0});
    TestFighter* e = arena.Enemy({12, -7.5f, 0});
    arena.Step(2);
    // Straight down at the shooter's own feet.
    const qv::Vec2 foot = PartAt(p, BodyPart_StickMan::L_Foot);
    // Falls 3 units at 25 per second, so it lands in about 0.12 s, beside the foot and some 20
    // units from the enemy.
    Arrow* a = arena.LooseArrow(bombBow, foot + qv::Vec2{1.2f, 3.f}, {0.f, -25.f}, OwnArrow::Player, p->ID, 2.f);
    a->isBombArrow = true;
    arena.Step(30);
    EXPECT_EQ(p->bombs, 1);
    // Damage 2 taken once from 6 leaves 4. The arrow is the player's own, so this is the blast
    // hurting its shooter.
    EXPECT_FLOAT_EQ(p->curHp, 4.f);
    EXPECT_EQ(e->bombs, 0);
    EXPECT_FLOAT_EQ(e->curHp, 6.f);
}

TEST(ArrowTest, GroundStickingStayClockAndOffScreen) {
    CombatScene arena;
    Arrow* stuck = arena.LooseArrow(0, {0, -5}, {5.f, -20.f}, OwnArrow::Player, 1, 1.f);
    qv::Ref<qv::Node> stuckNode = stuck->node();
    arena.Step(20);
    EXPECT_EQ(stuck->countCollider, 1);
    EXPECT_TRUE(stuck->isReset);
    EXPECT_EQ(stuckNode->parent()->name, "Ground");
    // The stay runs from the moment of sticking, which came before this point, so waiting the full
    // time plus 0.1 s is enough.
    arena.StepSeconds(stuck->timeReset + 0.1f);
    EXPECT_FALSE(stuckNode->activeInHierarchy()) << "recycled after its stay";
    EXPECT_TRUE(arena.pool->PooledCount(CombatTemplates::ArrowTemplateName(0)) > 0);

    // At 40 units per second it would be at x 50 after the second below, far outside the view, so
    // it has to be switched off without having hit anything.
    Arrow* away = arena.LooseArrow(0, {10, 0}, {40.f, 0.f}, OwnArrow::Enemy, 3, 1.f);
    qv::Ref<qv::Node> awayNode = away->node();
    arena.StepSeconds(1.f);
    EXPECT_FALSE(awayNode->activeInHierarchy());
}

TEST(ArrowTest, GiftAndTeleportZoneReactToPlayerArrowsOnly) {
    CombatScene arena;
    // References, not copies, so the checks at the end read the counts as they stand after both
    // rounds.
    const int& gifts = arena.host.gifts;
    const int& teleports = arena.host.teleports;
    qv::Node* gift = arena.scene->CreateNode("Gift");
    gift->tag = "Gift";
    gift->SetLocalPosition({0, 3, 0});
    gift->AddComponent<qv::CircleCollider2D>()->SetRadius(0.8f);
    qv::Node* zone = arena.scene->CreateNode("Zone");
    zone->tag = "CheckTeleport";
    zone->SetLocalPosition({0, -2, 0});
    auto* zc = zone->AddComponent<qv::CircleCollider2D>();
    zc->SetRadius(1.f);
    // The zone is a trigger, so it notices an arrow without stopping it. The gift above has a
    // solid collider.
    zc->SetIsTrigger(true);
    arena.Step(1);
    // The enemy's arrows go first and fly the same paths as the player's. If they counted, the
    // totals at the end would be 2 and not 1.
    for (OwnArrow own : {OwnArrow::Enemy, OwnArrow::Player}) {
        Arrow* g = arena.LooseArrow(0, {-6, 3}, {30.f, 0.f}, own, 9, 1.f);
        g->gravity = 0.f;
        Arrow* t = arena.LooseArrow(0, {-6, -2}, {30.f, 0.f}, own, 9, 1.f);
        t->gravity = 0.f;
        arena.Step(30);
        if (own == OwnArrow::Player) {
            EXPECT_FALSE(g->node()->activeInHierarchy()) << "a gift stops the arrow";
            EXPECT_TRUE(t->isFly || !t->node()->activeInHierarchy()) << "the zone lets it fly on";
        }
    }
    EXPECT_EQ(gifts, 1);
    EXPECT_EQ(teleports, 1);
}

TEST(ArrowTest, DeadFightersBowAndNockedArrowFallLooseAndHurtNoOne) {
    CombatScene arena;
    TestFighter* e = arena.Enemy({6, -7.5f, 0});
    // The human fighter stands right below where the dead enemy's things fall.
    TestFighter* p = arena.Player({3, -7.5f, 0});
    arena.Step(2);
    // Taken while the enemy still lives, because its death lets go of the arrow and the bow may no
    // longer lead to it.
    qv::Ref<qv::Node> nocked = e->bow->currentArrow;
    Arrow* loose = nocked->GetComponent<Arrow>();
    const qv::Vec2 torso = PartAt(e, BodyPart_StickMan::Torso);
    // Damage 10 against 6 health kills with a single body hit.
    ShootAt(arena, {torso.x + 9.f, torso.y}, torso, OwnArrow::Player, 1, 10.f);
    arena.Step(20);
    ASSERT_TRUE(e->isDie);
    EXPECT_FALSE(e->bodyPart[1]->isHeld()) << "a ragdoll";
    arena.StepSeconds(0.2f);
    EXPECT_TRUE(e->bow->rigid->simulated()) << "the bow falls";
    ASSERT_TRUE(nocked);
    EXPECT_FALSE(loose->isNocked());
    EXPECT_FALSE(loose->isFly);
    EXPECT_EQ(loose->rigid->bodyType(), qv::RigidbodyType2D::Dynamic);
    for (int i = 0; i < 120; ++i) {
        arena.Step(1);
        // The fallen arrow may be switched off or destroyed during these two seconds, so its state
        // is read only while it is still there.
        if (nocked && nocked->activeInHierarchy()) {
            EXPECT_FALSE(loose->isFly);
        }
    }
    // The player stands close to where the bow and arrow drop. Full health shows that touching a
    // loose arrow is not a hit.
    EXPECT_FLOAT_EQ(p->curHp, 6.f);
}

}  // namespace
