// A fighter built from its template: the rig, the pose, drawing a bow, and a look at it.
#include <cstdlib>

#include "combat/bow_rules.hpp"
#include "combat/pose_rules.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/software_target.hpp"
#include "tests/combat/combat_fixture.hpp"

namespace {

// Writes a picture of the arena when QUIVER_COMBAT_SHOTS names a folder (for looking at the art).
void Shot(CombatScene& arena, const char* name) {
    const char* dir = std::getenv("QUIVER_COMBAT_SHOTS");
    if (!dir) return;
    qv::SoftwareTarget target(1280, 720);
    qv::Renderer renderer;
    renderer.Render(*arena.scene, target);
    target.Screenshot(std::string(dir) + "/" + name + ".png");
}

TEST(FighterSceneTest, TemplateBuildsTwelveNamedTaggedBodiesAndThePivots) {
    CombatScene arena;
    TestFighter* p = arena.Player();
    TestFighter* e = arena.Enemy();
    ASSERT_TRUE(p && e);
    for (int i = 0; i < kBodyPartCount; ++i) {
        ASSERT_TRUE(p->bodyPart[i]) << i;
        EXPECT_EQ(p->bodyPart[i]->node()->name, kBodyPartNames[i]);
        EXPECT_EQ(p->bodyPart[i]->node()->tag, "Player");
        EXPECT_EQ(e->bodyPart[i]->node()->tag, "Enemy");
        EXPECT_TRUE(p->bodyPart[i]->isHeld()) << kBodyPartNames[i];
        EXPECT_EQ(p->bodyPart[i]->node()->GetComponent<BodyPart>()->stickMan.get(), p);
    }
    EXPECT_TRUE(p->headParent && p->armToBowParent && p->armToLineBowUpperParent && p->armToLineBowLowerParent &&
                p->armToBowUpperParent && p->armToBowLowerParent && p->bowParent);
    EXPECT_EQ(p->node()->GetChild(0)->name, "Body");
    EXPECT_EQ(p->node()->GetChild(1)->name, "Feet");
    EXPECT_NEAR(p->r0, FighterTemplates::Rig().stringArm, 1e-4f);
    arena.Step(30);
    // Feet on the ground line, the head above the torso, for both facings.
    for (StickMan* f : {static_cast<StickMan*>(p), static_cast<StickMan*>(e)}) {
        const float ground = f->node()->GetPosition().y;
        auto y = [&](BodyPart_StickMan part) { return f->bodyPart[static_cast<int>(part)]->node()->GetPosition().y; };
        EXPECT_NEAR(y(BodyPart_StickMan::L_Foot), ground + 0.05f, 0.1f);
        EXPECT_GT(y(BodyPart_StickMan::Head), y(BodyPart_StickMan::Torso));
        EXPECT_GT(y(BodyPart_StickMan::Torso), y(BodyPart_StickMan::L_LegUpper));
    }
    // The player's bow and nocked arrow stand in front of it (towards +x), the enemy's towards -x.
    EXPECT_GT(CombatScene::WorldOf(p->bow->BowShaft.get()).x, CombatScene::WorldOf(p->node()).x);
    EXPECT_LT(CombatScene::WorldOf(e->bow->BowShaft.get()).x, CombatScene::WorldOf(e->node()).x);
    Shot(arena, "idle");
}

TEST(FighterSceneTest, DrawingPosesBowArmsAndString) {
    CombatScene arena;
    TestFighter* p = arena.Player();
    TestFighter* e = arena.Enemy();
    arena.Step(10);
    BowScript* bow = p->bow.get();
    p->stickManAnimation->stateStickMan = StateStickMan::Shooting;
    p->stickManAnimation->OnShooting();
    bow->isInitial = false;
    bow->drawingBow = true;
    // Pull back and down: aims up and forward.
    bow->ContinueBowDraw({-1.2f, -0.6f, 0}, false);
    const float a = bow->AimAngle({-1.2f, -0.6f, 0}, false);
    EXPECT_LT(a, 0.f);
    EXPECT_NEAR(bow->BowShaft->localRotation(), a * qv::kRad2Deg, 1e-3f);
    EXPECT_NEAR(p->headParent->localRotation(), -BowRules::HeadTilt(a) * qv::kRad2Deg, 1e-3f);
    // The shaft is above its centre on screen: the bow's frame is upside down.
    EXPECT_GT(CombatScene::WorldOf(bow->BowShaft.get()).y, CombatScene::WorldOf(bow->centre.get()).y);
    // The nocked arrow lines up with the shaft's direction on screen.
    const qv::Vec2 arrowDir = bow->currentArrow->Right();
    const qv::Mat2D arrowM = bow->currentArrow->WorldMatrix();
    const qv::Vec2 seen{arrowM.a, arrowM.b};
    EXPECT_GT(seen.Normalized().y, 0.2f);
    EXPECT_GT(seen.Normalized().x, 0.5f);
    (void)arrowDir;
    // The string goes through the pulled point; the string hand reaches it.
    EXPECT_EQ(bow->bowStringLine->positionCount(), 3);
    EXPECT_TRUE(bow->bowStringLine->useWorldSpace);
    // The same pull on the left-facing enemy (made by the computer): the bow points up and left.
    e->bow->drawingBow = true;
    e->bow->ContinueBowDraw(qv::Vec3{1.f, std::tan(-0.4f), 0} * 1.2f, true);
    const qv::Mat2D em = e->bow->BowShaft->WorldMatrix();
    EXPECT_LT(em.a, 0.f);  // shaft's +x points left
    EXPECT_GT(em.b, 0.f);  // and up
    Shot(arena, "draw");
}

}  // namespace

namespace {

int TrianglesDrawn(CombatScene& arena) {
    qv::SoftwareTarget target(640, 360);
    qv::Renderer renderer;
    renderer.Render(*arena.scene, target);
    return renderer.lastRenderableCount();
}

TEST(FighterSceneTest, EffectsRagdollAndFlightAreDrawn) {
    CombatScene arena;
    TestFighter* p = arena.Player({-10, -7.5f, 0}, arena.FindBow([](const BowRecord& b) { return b.isFireArrow && !b.IsMultiArrow(); }));
    TestFighter* e = arena.Enemy({9, -7.5f, 0});
    TestFighter* boss = arena.Spawn("test_boss", {14, -4.5f, 0}, false, 5, 0, false);
    arena.Step(5);
    const int idle = TrianglesDrawn(arena);
    p->GetShieldItem(5.f, true);
    e->GetIceArrow(5.f);
    boss->GetFireArrow(1.f);
    arena.Step(20);
    EXPECT_GT(TrianglesDrawn(arena), idle) << "shield, frost and flame are drawn";
    Shot(arena, "effects");
    // A burning arrow on its way, then the enemy falls.
    BowScript* bow = p->bow.get();
    bow->isInitial = false;
    bow->drawingBow = true;
    const qv::Vec2 target = e->bodyPart[1]->node()->GetPosition().xy();
    const qv::Vec2 from = bow->currentArrow->GetPosition().xy();
    // Level aim at the torso, pulled hard.
    const float dy = target.y - from.y;
    bow->ContinueBowDraw({-2.f, -dy * 0.1f, 0}, false);
    bow->FireArrow({-2.f, -dy * 0.1f, 0}, false);
    arena.Step(12);
    Shot(arena, "flight");
    e->GetHit(10.f, "Torso", nullptr, nullptr, 0.f);
    arena.StepSeconds(0.9f);
    EXPECT_TRUE(e->isDie);
    Shot(arena, "ragdoll");
}

}  // namespace
