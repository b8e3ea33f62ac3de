// Builds a stick man from its template data (see fighter_template.hpp for the layout).
#include <string>

#include "combat/add_outfit_stick_man.hpp"
#include "combat/body_part.hpp"
#include "combat/shield.hpp"
#include "combat/combat_layers.hpp"
#include "combat/effect_library.hpp"
#include "combat/fighter_template.hpp"
#include "combat/pose_rules.hpp"
#include "combat/stick_man.hpp"
#include "combat/stick_man_animation.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/node.hpp"
#include "engine/physics/capsule_collider2d.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/hinge_joint2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/shape_renderer.hpp"

namespace {

using qv::Color;
using qv::Node;
using qv::Vec2;
using qv::Vec3;

// Draw order inside a fighter, back to front.
enum Order { kBackLeg = 1, kTorso = 2, kFrontLeg = 3, kHead = 4, kBowArm = 7, kStringArm = 8, kOverlay = 12 };

Node* Child(Node& parent, const std::string& name, Vec3 local) {
    Node* n = parent.CreateChild(name);
    n->SetLocalPosition(local);
    return n;
}

// Holds the references one build needs and the helpers that give a node its body, collider, shape
// and joint. Body records each part in fighter.bodyPart and Hinge is handed entries from it, so a
// part must be built before the one that hangs on it.
struct Builder {
    Node& root;
    const FighterTemplateData& data;
    StickMan& fighter;
    const FighterRig& rig;
    AddOutfitStickMan* outfit = nullptr;

    qv::Rigidbody2D* Body(Node& n, BodyPart_StickMan part, float mass) {
        // The node takes the name of its body part here, replacing whatever name Child gave it.
        n.name = std::string(BodyPartName(part));
        n.tag = data.tag;
        n.layer = CombatLayers::Fighter;
        auto* rb = n.AddComponent<qv::Rigidbody2D>();
        rb->SetBodyType(qv::RigidbodyType2D::Dynamic);
        // With position and rotation frozen, physics leaves the part where the pose puts it; the
        // hinges matter only once these constraints are lifted.
        rb->SetConstraints(qv::RigidbodyConstraints2D::FreezeAll);
        rb->SetMass(mass);
        rb->SetAngularDrag(1.5f);
        n.AddComponent<BodyPart>()->stickMan = &fighter;
        fighter.bodyPart[static_cast<int>(part)] = rb;
        // outfit stays null until Build adds the component, hence the test here and in Limb.
        if (outfit) outfit->body[static_cast<int>(part)] = &n;
        return rb;
    }

    // Draws a capsule between two points in the node's own space and lists it in spriteBody. The
    // torso does not go through here, because its shape is kept apart in torsoSprite.
    qv::ShapeRenderer* Limb(Node& n, Vec2 a, Vec2 b, float width, int order) {
        auto* sr = n.AddComponent<qv::ShapeRenderer>();
        sr->sortingOrder = order;
        sr->Add(qv::ShapePrimitive::MakeCapsule(a, b, width, data.body).Outline(data.outlineColour, rig.outline));
        if (outfit) outfit->spriteBody.push_back(sr);
        return sr;
    }

    // A bone along local +x (arms) with its body at the middle.
    void ArmBone(Node& n, BodyPart_StickMan part, float length, int order) {
        Body(n, part, rig.massArm);
        auto* col = n.AddComponent<qv::CapsuleCollider2D>();
        col->SetDirection(qv::CapsuleDirection2D::Horizontal);
        // The extra limbWidth carries the collider half a width past each end of the bone, so
        // neighbouring bones overlap at their joint and leave no gap for an arrow.
        col->SetSize({length + rig.limbWidth, rig.limbWidth});
        Limb(n, {-length * 0.5f, 0}, {length * 0.5f, 0}, rig.limbWidth, order);
    }

    // A bone along local y (legs) with its body at the middle.
    void LegBone(Node& n, BodyPart_StickMan part, float length, int order) {
        Body(n, part, rig.massLeg);
        auto* col = n.AddComponent<qv::CapsuleCollider2D>();
        col->SetDirection(qv::CapsuleDirection2D::Vertical);
        // The same allowance as for the arms, with length and width swapped because the bone
        // stands upright.
        col->SetSize({rig.limbWidth, length + rig.limbWidth});
        Limb(n, {0, -length * 0.5f}, {0, length * 0.5f}, rig.limbWidth, order);
    }

    // The anchor is given in the part's own space. Since part nodes sit at the middle of their
    // bone, callers pass half a length towards the joint, such as (-length / 2, 0) for an arm.
    void Hinge(Node& n, qv::Rigidbody2D* to, Vec2 anchor, float lo, float hi) {
        auto* j = n.AddComponent<qv::HingeJoint2D>();
        j->SetConnectedBody(to);
        j->SetAnchor(anchor);
        j->SetUseLimits(true);
        j->SetLimits({lo, hi});
    }

    void Build() {
        // Thighs and shins share this length, which comes from the pose rules and not from the
        // rig, so the drawn legs match the length the pose is worked out with.
        const float r0 = PoseRules::kLegBone;
        root.tag = data.tag;
        root.SetLocalPosition(data.position);
        // Everything below is laid out facing +x; a left-facing fighter is mirrored by the root's
        // negative x scale, so no offset needs a second version.
        root.SetLocalScale({data.facesLeft ? -1.f : 1.f, 1.f, 1.f});
        fighter.dirFire = data.facesLeft ? DirectionFire::Left : DirectionFire::Right;
        // Decided by the tag alone: a template tagged anything but "Player" builds a computer's
        // fighter.
        fighter.isPlayer = data.tag == "Player";
        fighter.isBoss = data.isBoss;
        // Sets both values so the fighter starts at full health; a later EnemyController::OnStart
        // overwrites them.
        fighter.hp = fighter.curHp = data.hp;
        fighter.healthBarColour = data.healthBar;
        fighter.healthBarGradient = data.healthBarGradient;
        fighter.speed = data.speed;
        fighter.minXAndMinY = data.minXAndMinY;
        fighter.maxXAndMaxY = data.maxXAndMaxY;
        fighter.healthBarTemplate = qv::Template("healthBar");
        fighter.headShotTxtTemplate = qv::Template("headShotTxt");
        fighter.damageGotTxtTemplate = qv::Template("damageGotTxt");
        fighter.coinEffectTemplate = qv::Template("coinEffect");
        fighter.audioSource = root.AddComponent<qv::AudioSource>();
        // Must be added before the first part is built, since Body and Limb register with it only
        // when it is set.
        outfit = root.AddComponent<AddOutfitStickMan>();
        auto* anim = root.AddComponent<StickManAnimation>();
        anim->speed = data.swaySpeed;
        anim->speedAngle = data.swaySpeedAngle;
        anim->stickMan = &fighter;
        fighter.stickManAnimation = anim;

        // ---- the body root: pelvis, torso, head, arms, bow holder, upper legs ----
        Node* body = Child(root, "Body", {0, rig.bodyHeight, 0});
        // Head, both arms, the bow holder and the hips hang from this pivot at the pelvis, so
        // turning it leans them all together. The feet are not under it.
        Node* torsoPivot = Child(*body, "TorsoPivot", {});
        anim->torso = torsoPivot;

        // Raised by half its length, so the pivot lies at the torso's lower end and not at its
        // middle.
        Node* torso = Child(*torsoPivot, "Torso", {0, rig.torso * 0.5f, 0});
        // Kept for the joints below: head, both upper arms and both thighs are hinged to it.
        qv::Rigidbody2D* torsoBody = Body(*torso, BodyPart_StickMan::Torso, rig.massTorso);
        auto* torsoCol = torso->AddComponent<qv::CapsuleCollider2D>();
        torsoCol->SetSize({rig.torsoWidth, rig.torso + rig.torsoWidth});
        {
            auto* sr = torso->AddComponent<qv::ShapeRenderer>();
            sr->sortingOrder = kTorso;
            sr->Add(qv::ShapePrimitive::MakeCapsule({0, -rig.torso * 0.5f}, {0, rig.torso * 0.5f}, rig.torsoWidth, data.body)
                        .Outline(data.outlineColour, rig.outline));
            outfit->torsoSprite = sr;
        }
        // Both fire nodes are children of the torso, a little below its middle, so flames follow
        // it when the fighter falls.
        fighter.effectSmallFireParent = Child(*torso, "SmallFire", {0, -rig.torso * 0.15f, 0});
        fighter.effectDeadFireParent = Child(*torso, "BigFire", {0, -rig.torso * 0.25f, 0});

        // Head on its neck pivot (posed by the bow, tilting with the aim).
        Node* neck = Child(*torsoPivot, "HeadPivot", {0, rig.torso + rig.neck, 0});
        fighter.headParent = neck;
        // The head's centre is one radius above the neck pivot, so it tilts about its lowest
        // point; the hinge anchor at (0, -headRadius) is that same point.
        Node* head = Child(*neck, "Head", {0, rig.headRadius, 0});
        Body(*head, BodyPart_StickMan::Head, rig.massHead);
        head->AddComponent<qv::CircleCollider2D>()->SetRadius(rig.headRadius);
        {
            auto* sr = head->AddComponent<qv::ShapeRenderer>();
            sr->sortingOrder = kHead;
            sr->Add(qv::ShapePrimitive::MakeCircle({0, 0}, rig.headRadius, data.body).Outline(data.outlineColour, rig.outline));
            // Set towards +x, the way the fighter faces, and named so that the shape can be found
            // apart from the head's own circle.
            sr->Add(qv::ShapePrimitive::MakeCircle({rig.headRadius * 0.42f, rig.headRadius * 0.18f}, rig.headRadius * 0.13f, data.eye)
                        .Named("eye"));
            outfit->spriteBody.push_back(sr);
        }
        Hinge(*head, torsoBody, {0, -rig.headRadius}, -rig.neckLimit, rig.neckLimit);

        // Bow arm: one straight piece that points at the bow's grip.
        Node* armFrame = Child(*torsoPivot, "BowArmFrame", {0.05f, rig.shoulder, 0});
        fighter.armFrame = armFrame;
        Node* bowArm = Child(*armFrame, "BowArm", {});
        fighter.armToBowParent = bowArm;
        Node* upperBone = Child(*bowArm, "BowArmUpper", {});
        // The forearm bone is a sibling of the upper one, not its child, so it must be placed at
        // the elbow, upperArm along x, by its own position.
        Node* lowerBone = Child(*bowArm, "BowArmLower", {rig.upperArm, 0, 0});
        fighter.armToBowUpperParent = upperBone;
        fighter.armToBowLowerParent = lowerBone;
        Node* lUpper = Child(*upperBone, "L_ArmUpper", {rig.upperArm * 0.5f, 0, 0});
        ArmBone(*lUpper, BodyPart_StickMan::L_ArmUpper, rig.upperArm, kBowArm);
        Node* lLower = Child(*lowerBone, "L_ArmLower", {rig.foreArm * 0.5f, 0, 0});
        ArmBone(*lLower, BodyPart_StickMan::L_ArmLower, rig.foreArm, kBowArm);
        // The anchor is the near end of the bone, which is the shoulder.
        Hinge(*lUpper, torsoBody, {-rig.upperArm * 0.5f, 0}, -rig.shoulderLimit, rig.shoulderLimit);
        // The upper arm's body can be looked up here because ArmBone stored it a few lines
        // earlier; swapping the order would pass an empty entry.
        Hinge(*lLower, fighter.bodyPart[static_cast<int>(BodyPart_StickMan::L_ArmUpper)].get(), {-rig.foreArm * 0.5f, 0},
              rig.elbowMin, rig.elbowMax);

        // The bow is hung here by the match manager; its circle is centred on the shoulder.
        fighter.bowParent = Child(*torsoPivot, "BowHolder", {0.05f, rig.shoulder, 0});

        // String arm: shoulder bone and forearm as siblings, the forearm placed at the elbow.
        Node* stringFrame = Child(*torsoPivot, "StringArmFrame", {-0.05f, rig.shoulder, 0});
        fighter.stringArmFrame = stringFrame;
        Node* shoulderBone = Child(*stringFrame, "StringArmUpper", {});
        // Upper arm and forearm both use rig.stringArm as their length, so the elbow starts one
        // such length from the shoulder.
        Node* elbowBone = Child(*stringFrame, "StringArmLower", {rig.stringArm, 0, 0});
        // Mind the names: here the Lower field holds the shoulder bone and the Upper field the
        // elbow bone, the other way round from the bow arm's two fields.
        fighter.armToLineBowLowerParent = shoulderBone;
        fighter.armToLineBowUpperParent = elbowBone;
        Node* rUpper = Child(*shoulderBone, "R_ArmUpper", {rig.stringArm * 0.5f, 0, 0});
        ArmBone(*rUpper, BodyPart_StickMan::R_ArmUpper, rig.stringArm, kStringArm);
        Node* rLower = Child(*elbowBone, "R_ArmLower", {rig.stringArm * 0.5f, 0, 0});
        ArmBone(*rLower, BodyPart_StickMan::R_ArmLower, rig.stringArm, kStringArm);
        Hinge(*rUpper, torsoBody, {-rig.stringArm * 0.5f, 0}, -rig.shoulderLimit, rig.shoulderLimit);
        Hinge(*rLower, fighter.bodyPart[static_cast<int>(BodyPart_StickMan::R_ArmUpper)].get(), {-rig.stringArm * 0.5f, 0},
              rig.elbowMin, rig.elbowMax);

        // Upper legs hang from the hips (front leg L, back leg R).
        Node* hipL = Child(*torsoPivot, "HipFront", {rig.hipSpread, 0, 0});
        Node* hipR = Child(*torsoPivot, "HipBack", {-rig.hipSpread, 0, 0});
        // legFrames has a fixed order: front hip, back hip, front ankle, back ankle. The ankles
        // are filled in further down, with the feet.
        fighter.legFrames[0] = hipL;
        fighter.legFrames[1] = hipR;
        Node* lThighBone = Child(*hipL, "L_LegUpperBone", {});
        Node* rThighBone = Child(*hipR, "R_LegUpperBone", {});
        // The animation gets the bone nodes at the joint, not the part nodes, so a rotation swings
        // the thigh about the hip.
        anim->L_LegUpper = lThighBone;
        anim->R_LegUpper = rThighBone;
        // The part sits half a bone below the hip, and its hinge anchor half a bone above its own
        // middle leads back to the hip.
        Node* lThigh = Child(*lThighBone, "L_LegUpper", {0, -r0 * 0.5f, 0});
        Node* rThigh = Child(*rThighBone, "R_LegUpper", {0, -r0 * 0.5f, 0});
        LegBone(*lThigh, BodyPart_StickMan::L_LegUpper, r0, kFrontLeg);
        LegBone(*rThigh, BodyPart_StickMan::R_LegUpper, r0, kBackLeg);
        Hinge(*lThigh, torsoBody, {0, r0 * 0.5f}, rig.hipMin, rig.hipMax);
        Hinge(*rThigh, torsoBody, {0, r0 * 0.5f}, rig.hipMin, rig.hipMax);

        // ---- effects that sit on the whole fighter ----
        const float top = rig.torso + rig.neck + 2.f * rig.headRadius;
        // Measured from the Body node, the crown is at top and the ground at -bodyHeight, so this
        // is the point halfway between. With top 3 and bodyHeight 2, the centre is 0.5 and the
        // full height 5.
        const float centreY = (top - rig.bodyHeight) * 0.5f;
        const float height = top + rig.bodyHeight;
        Node* shield = Child(*body, "Shield", {0, centreY, 0});
        // Has its own tag instead of the fighter's, so a hit on the shield can be told from a hit
        // on the body.
        shield->tag = "Shield";
        shield->layer = CombatLayers::Fighter;
        {
            auto* col = shield->AddComponent<qv::CircleCollider2D>();
            // As a trigger it reports contact without pushing anything away.
            col->SetIsTrigger(true);
            // Half the height plus a margin: a fighter 5 units tall gets a radius of 2.85, which
            // encloses it from ground to crown.
            col->SetRadius(height * 0.5f + 0.35f);
            shield->AddComponent<Shield>()->stickMan = &fighter;
            auto* sr = shield->AddComponent<qv::ShapeRenderer>();
            sr->sortingOrder = kOverlay;
            // The shapes take their size from the collider, so what is seen and what stops a shot
            // stay the same circle if the radius changes.
            sr->Add(qv::ShapePrimitive::MakeCircle({0, 0}, col->radius(), data.shield));
            sr->Add(qv::ShapePrimitive::MakeRing({0, 0}, col->radius(), 0.12f, data.shield.WithAlpha(0.9f)));
            sr->Add(qv::ShapePrimitive::MakeArc({0, 0}, col->radius() * 0.82f, 100.f, 50.f, 0.1f, Color(1, 1, 1, 0.6f)));
            Node* spark = Child(*shield, "Spark", {});
            EffectLibrary::Apply("effectShieldSpark", *spark->AddComponent<qv::ParticleSystem>());
        }
        // Fully built but switched off, so raising the shield only means showing this node.
        shield->SetActive(false);
        fighter.effectShield = shield;

        // The ice block is a picture only, with no collider. It hangs on Body and not on the torso
        // pivot, so it does not lean with the torso.
        Node* freeze = Child(*body, "Frozen", {0, centreY, 0});
        {
            auto* sr = freeze->AddComponent<qv::ShapeRenderer>();
            sr->sortingOrder = kOverlay;
            sr->Add(qv::ShapePrimitive::MakeRoundedRect({0, 0}, {2.3f, height + 0.3f}, 0.35f, Color(0.62f, 0.9f, 1.f, 0.38f))
                        .Outline(Color(0.88f, 0.98f, 1.f, 0.85f), 0.08f));
            sr->Add(qv::ShapePrimitive::MakePolygon({{-0.7f, 0.9f}, {-0.35f, 1.4f}, {-0.45f, 0.7f}}, Color(1, 1, 1, 0.55f)));
            sr->Add(qv::ShapePrimitive::MakePolygon({{0.45f, -1.2f}, {0.8f, -0.6f}, {0.6f, -1.4f}}, Color(1, 1, 1, 0.45f)));
        }
        freeze->SetActive(false);
        fighter.effectFreeze = freeze;

        Node* heal = Child(*body, "Heal", {0, centreY, 0});
        auto* healFx = heal->AddComponent<qv::ParticleSystem>();
        EffectLibrary::Apply("effectHeal", *healFx);
        fighter.effectHeal = healFx;

        // ---- the feet: planted on the ground; lower legs stand on them ----
        Node* feet = Child(root, "Feet", {});
        Node* ankleL = Child(*feet, "AnkleFront", {rig.footSpread, rig.ankleHeight, 0});
        Node* ankleR = Child(*feet, "AnkleBack", {-rig.footSpread, rig.ankleHeight, 0});
        fighter.legFrames[2] = ankleL;
        fighter.legFrames[3] = ankleR;
        // Shins turn about the ankle and reach upwards, the reverse of the thighs; the two bones
        // of a leg meet at the knee only because the pose makes them.
        Node* lShinBone = Child(*ankleL, "L_LegLowerBone", {});
        Node* rShinBone = Child(*ankleR, "R_LegLowerBone", {});
        anim->L_LegLower = lShinBone;
        anim->R_LegLower = rShinBone;
        Node* lShin = Child(*lShinBone, "L_LegLower", {0, r0 * 0.5f, 0});
        Node* rShin = Child(*rShinBone, "R_LegLower", {0, r0 * 0.5f, 0});
        LegBone(*lShin, BodyPart_StickMan::L_LegLower, r0, kFrontLeg);
        LegBone(*rShin, BodyPart_StickMan::R_LegLower, r0, kBackLeg);
        // The knee anchor is the shin's upper end. Thigh and shin have no common bone node, so
        // this joint is what holds the leg together once the bodies are released.
        Hinge(*lShin, fighter.bodyPart[static_cast<int>(BodyPart_StickMan::L_LegUpper)].get(), {0, r0 * 0.5f}, rig.kneeMin,
              rig.kneeMax);
        Hinge(*rShin, fighter.bodyPart[static_cast<int>(BodyPart_StickMan::R_LegUpper)].get(), {0, r0 * 0.5f}, rig.kneeMin,
              rig.kneeMax);

        // The foot's middle lies this far ahead of the ankle. For a foot of length 1 that is 0.3,
        // leaving 0.8 in front of the ankle and 0.2 behind it as the heel.
        const float footMid = rig.footLength * 0.3f;
        Node* lFoot = Child(*feet, "L_Foot", {rig.footSpread + footMid, rig.ankleHeight * 0.5f, 0});
        // footMid is added for the back foot too, so both feet point forwards.
        Node* rFoot = Child(*feet, "R_Foot", {-rig.footSpread + footMid, rig.ankleHeight * 0.5f, 0});
        struct FootSpec {
            Node* node;
            BodyPart_StickMan part, shin;
            int order;
        };
        for (const FootSpec& f : {FootSpec{lFoot, BodyPart_StickMan::L_Foot, BodyPart_StickMan::L_LegLower, kFrontLeg},
                                  FootSpec{rFoot, BodyPart_StickMan::R_Foot, BodyPart_StickMan::R_LegLower, kBackLeg}}) {
            Node* n = f.node;
            Body(*n, f.part, rig.massFoot);
            auto* col = n->AddComponent<qv::CapsuleCollider2D>();
            col->SetDirection(qv::CapsuleDirection2D::Horizontal);
            col->SetSize({rig.footLength, rig.limbWidth});
            // Here the rounded ends are part of the length: the line is shortened by one width so
            // that the drawn foot is as long as its collider, unlike the limbs, whose ends are
            // added on.
            const float half = (rig.footLength - rig.limbWidth) * 0.5f;
            Limb(*n, {-half, 0}, {half, 0}, rig.limbWidth, f.order);
            // Undoes the foot's own offset: footMid back and half the ankle height up from its
            // middle is exactly the ankle.
            Hinge(*n, fighter.bodyPart[static_cast<int>(f.shin)].get(), {-footMid, rig.ankleHeight * 0.5f}, -rig.ankleLimit,
                  rig.ankleLimit);
        }
    }
};

}  // namespace

// Expects the fighter component to be on the root already, as RegisterTemplate arranges. The
// Builder lives only for this call, and what it sets on the fighter can be overridden afterwards.
void BuildFighter(qv::Node& root, const FighterTemplateData& data, StickMan& fighter) {
    Builder b{root, data, fighter, FighterTemplates::Rig()};
    b.Build();
}
