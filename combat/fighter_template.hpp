#pragma once
// The fighter templates as authored data (content/fighters/fighters.json) and the builder that
// turns one into a stick man: twelve Box2D body parts named after BodyPart_StickMan and tagged
// "Player" or "Enemy", held in the computed pose while alive and joined by hinges for the ragdoll;
// the pivots the bow poses; the body root (first child, it patrols) and the feet (second child,
// planted; the match manager re-parents it under the body root for a moving fight); the effect
// holders; the outfit hooks; the procedural drawing (round-capped limbs, a round head).
//
// A kind registers its template with RegisterFighterTemplate<PlayerController>("playerTemplate"):
// the builder adds the kind to the root first, so every StickMan field it fills is the kind's.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "engine/core/templates.hpp"

class StickMan;

// Proportions shared by every fighter (world units, a right-facing fighter standing at its
// root, the root on the ground between its feet).
struct FighterRig {
    float bodyHeight = 2.45f;   // pelvis above the ground
    float torso = 1.7f;         // pelvis to neck
    float neck = 0.12f;
    float headRadius = 0.42f;
    float shoulder = 1.45f;     // shoulder height above the pelvis
    float upperArm = 0.78f;     // bow arm, shoulder to elbow
    float foreArm = 0.72f;      // bow arm, elbow to hand
    float stringArm = 0.78f;    // each bone of the string arm
    float hipSpread = 0.07f;
    float footSpread = 0.42f;
    float ankleHeight = 0.1f;
    float footLength = 0.5f;
    float limbWidth = 0.2f;
    float torsoWidth = 0.3f;
    float outline = 0.05f;      // dark edge that keeps the figure readable on any sky
    // Masses (kg) of the ragdoll pieces, chosen so an arrow's push moves them a few metres a
    // second.
    float massTorso = 20.f, massHead = 8.f, massArm = 6.f, massLeg = 8.f, massFoot = 4.f;
    // Hinge limits (degrees, relative to the pose at death).
    float neckLimit = 45.f;
    float shoulderLimit = 160.f;
    float elbowMin = -150.f, elbowMax = 150.f;
    float hipMin = -110.f, hipMax = 110.f;
    float kneeMin = -140.f, kneeMax = 140.f;
    float ankleLimit = 30.f;
};

// One fighter template.
struct FighterTemplateData {
    std::string name;
    std::string tag = "Player";  // body-part tag: "Player" (human) or "Enemy" (computer)
    bool isBoss = false;
    qv::Vec3 position;           // default spawn point
    bool facesLeft = false;      // authored mirrored (x scale -1): the computer's side
    float hp = 6.f;
    float speed = 2.f;           // patrol speed
    qv::Vec2 minXAndMinY{-14.f, -6.f}, maxXAndMaxY{-6.f, 2.f};
    float swaySpeed = 0.3f;      // StickManAnimation.speed
    float swaySpeedAngle = 0.25f;
    qv::Color body{0.13f, 0.15f, 0.2f, 1.f};
    qv::Color outlineColour{1.f, 1.f, 1.f, 0.85f};
    qv::Color eye{1.f, 1.f, 1.f, 1.f};
    qv::Color shield{0.45f, 0.8f, 1.f, 0.35f};
    // The floating health bar's fill, top to bottom: each kind of fighter has its own.
    qv::Color healthBar{0.98f, 0.27f, 0.25f, 1.f};
    qv::Color healthBarGradient{0.75f, 0.08f, 0.1f, 1.f};
    // Values the kinds read for themselves (enemy rows, draw speeds, ...), as authored.
    nlohmann::json extra = nlohmann::json::object();
};

class FighterTemplates {
public:
    static const FighterRig& Rig();
    // The template's data, or null (logged once) when it is not authored.
    static const FighterTemplateData* Get(const std::string& name);
    static std::vector<std::string> Names();
    // Reads content/fighters/fighters.json (again); a missing or damaged file leaves the
    // built-in proportions and no templates, with a log line.
    static bool Load();
    static bool LoadFromJson(const nlohmann::json& doc, const std::string& source);
};

// Builds the stick man on `root` for a kind already added to it.
void BuildFighter(qv::Node& root, const FighterTemplateData& data, StickMan& fighter);

// `dataName` is the entry in content/fighters (the template's own name when empty).
template <class Kind>
void RegisterFighterTemplate(const std::string& name, const std::string& dataName = "") {
    const std::string entry = dataName.empty() ? name : dataName;
    qv::Templates::Register(name, [entry](qv::Node& root) {
        const FighterTemplateData* data = FighterTemplates::Get(entry);
        Kind* kind = root.AddComponent<Kind>();
        if (data) BuildFighter(root, *data, *kind);
    });
}
