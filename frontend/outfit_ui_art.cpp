/*
 * Builds a resting stick figure from interface images. PartFrame places a body part from the
 * fighter's rig, PartArt draws it in its own frame and ToFigure moves the primitives into the
 * figure; outfit pieces take the same path with the arena's drawing. Build gathers the results as
 * layers, sorts them, makes one child image per layer and hands the body images to
 * AddOutfitStickMan for the skin tint. RegisterTemplates wraps Build in named templates, and Put
 * swaps a holder's content for a copy of one.
 */
#include "frontend/outfit_ui_art.hpp"

#include <algorithm>
#include <cmath>

#include "combat/add_outfit_stick_man.hpp"
#include "combat/fighter_template.hpp"
#include "combat/outfit_art.hpp"
#include "combat/pose_rules.hpp"
#include "core/game_enums.hpp"
#include "core/outfit_record.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/templates.hpp"
#include "engine/render/shape_renderer.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_rect.hpp"

namespace OutfitUIArt {

namespace {

using qv::Color;
using qv::ShapePrimitive;
using qv::Vec2;
using BP = BodyPart_StickMan;

// Draw order of the parts, back to front, as the arena's fighter draws them.
constexpr int kBackLeg = 1, kTorso = 2, kFrontLeg = 3, kHead = 4, kBowArm = 7, kStringArm = 8;

// The resting pose: the bow arm (front) hangs forward a little, the string arm behind.
constexpr float kBowUpper = -70.f, kBowLower = -45.f;
// Degrees count from +x with -90 straight down, so the bow arm's -70 and -45 lean forward, while
// these lean back by 15 and 5.
constexpr float kStringUpper = -105.f, kStringLower = -95.f;

Vec2 Dir(float deg) { return {std::cos(deg * qv::kDeg2Rad), std::sin(deg * qv::kDeg2Rad)}; }
float AngleOf(Vec2 v) { return std::atan2(v.y, v.x) * qv::kRad2Deg; }
Vec2 Turn(Vec2 p, float deg) {
    const float r = deg * qv::kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// The knee of a leg from hip to ankle with two bones of `bone`, bent forward (+x).
Vec2 Knee(Vec2 hip, Vec2 ankle, float bone) {
    const Vec2 d = hip - ankle;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    const Vec2 mid = (hip + ankle) * 0.5f;
    // A leg stretched to its full length or beyond stays straight. The test also keeps the root
    // below from going negative and the division by len from hitting zero.
    if (len <= 0.f || len >= 2.f * bone) return mid;
    // Half the leg and the knee's offset form a right triangle with the bone: bone 1 and len 1.6
    // give sqrt(1 - 0.64) = 0.6.
    const float h = std::sqrt(bone * bone - 0.25f * len * len);
    Vec2 n{-d.y / len, d.x / len};  // perpendicular to the leg
    // Of the two perpendiculars, the one towards +x makes the knee point the way the figure faces.
    if (n.x < 0.f) n = n * -1.f;
    return mid + n * h;
}

// A leg bone along local y with its +y end at `top`.
Frame LegFrame(Vec2 bottom, Vec2 top) { return {(bottom + top) * 0.5f, AngleOf(top - bottom) - 90.f}; }

// Both bones of a limb share one order, so within a limb the order of insertion in Build decides
// which lies on top.
int OrderOf(BP part) {
    switch (part) {
        case BP::Head: return kHead;
        case BP::Torso: return kTorso;
        case BP::L_ArmUpper:
        case BP::L_ArmLower: return kBowArm;
        case BP::R_ArmUpper:
        case BP::R_ArmLower: return kStringArm;
        case BP::L_LegUpper:
        case BP::L_LegLower:
        case BP::L_Foot: return kFrontLeg;
        default: return kBackLeg;
    }
}

// The part's own drawing in its frame, in the fighter's colours.
std::vector<ShapePrimitive> PartArt(BP part, const FighterTemplateData& d, const FighterRig& rig) {
    std::vector<ShapePrimitive> out;
    auto limb = [&](Vec2 a, Vec2 b, float w) { out.push_back(ShapePrimitive::MakeCapsule(a, b, w, d.body).Outline(d.outlineColour, rig.outline)); };
    const float leg = PoseRules::kLegBone;
    // Arms and feet are drawn along local x, torso and legs along local y. The turns in PartFrame
    // rely on this: an arm uses its angle as it is, while LegFrame takes off 90 degrees.
    switch (part) {
        case BP::Head:
            out.push_back(ShapePrimitive::MakeCircle({0, 0}, rig.headRadius, d.body).Outline(d.outlineColour, rig.outline));
            out.push_back(ShapePrimitive::MakeCircle({rig.headRadius * 0.42f, rig.headRadius * 0.18f}, rig.headRadius * 0.13f, d.eye).Named("eye"));
            break;
        case BP::Torso: limb({0, -rig.torso * 0.5f}, {0, rig.torso * 0.5f}, rig.torsoWidth); break;
        case BP::L_ArmUpper: limb({-rig.upperArm * 0.5f, 0}, {rig.upperArm * 0.5f, 0}, rig.limbWidth); break;
        case BP::L_ArmLower: limb({-rig.foreArm * 0.5f, 0}, {rig.foreArm * 0.5f, 0}, rig.limbWidth); break;
        case BP::R_ArmUpper:
        case BP::R_ArmLower: limb({-rig.stringArm * 0.5f, 0}, {rig.stringArm * 0.5f, 0}, rig.limbWidth); break;
        case BP::L_Foot:
        case BP::R_Foot: {
            // Shortened by limbWidth to leave room for the capsule's round ends.
            const float half = (rig.footLength - rig.limbWidth) * 0.5f;
            limb({-half, 0}, {half, 0}, rig.limbWidth);
            break;
        }
        default: limb({0, -leg * 0.5f}, {0, leg * 0.5f}, rig.limbWidth); break;
    }
    return out;
}

struct Layer {
    int order;
    std::string name;
    std::vector<ShapePrimitive> art;
    int bodyPart;  // the part it draws, -1 for an outfit piece
};

// The fallback is static because a reference to it is returned when "playerTemplate" is not found.
const FighterTemplateData& BodyColours() {
    static const FighterTemplateData fallback;
    const FighterTemplateData* d = FighterTemplates::Get("playerTemplate");
    return d ? *d : fallback;
}

}  // namespace

std::string TemplateName(int outfitId) { return OutfitArt::UITemplateName(outfitId); }

// Works out the joints first, then puts each limb's frame at the middle of its bone, since PartArt
// draws bones centred on the origin. The lower arms hang from the elbows found here, so a change
// to an upper arm's angle or length moves them too. A number that is no body part gets the origin
// without a turn.
Frame PartFrame(int bodyPart) {
    const FighterRig& rig = FighterTemplates::Rig();
    const float pelvis = rig.bodyHeight;
    const float leg = PoseRules::kLegBone;
    const Vec2 bowShoulder{0.05f, pelvis + rig.shoulder}, stringShoulder{-0.05f, pelvis + rig.shoulder};
    const Vec2 bowElbow = bowShoulder + Dir(kBowUpper) * rig.upperArm;
    const Vec2 stringElbow = stringShoulder + Dir(kStringUpper) * rig.stringArm;
    const Vec2 hipFront{rig.hipSpread, pelvis}, hipBack{-rig.hipSpread, pelvis};
    const Vec2 ankleFront{rig.footSpread, rig.ankleHeight}, ankleBack{-rig.footSpread, rig.ankleHeight};
    const Vec2 kneeFront = Knee(hipFront, ankleFront, leg), kneeBack = Knee(hipBack, ankleBack, leg);
    // The foot's centre lies ahead of the ankle: a foot of length 1 reaches 0.2 behind it and 0.8
    // in front.
    const float footMid = rig.footLength * 0.3f;
    switch (static_cast<BP>(bodyPart)) {
        case BP::Head: return {{0, pelvis + rig.torso + rig.neck + rig.headRadius}, 0};
        case BP::Torso: return {{0, pelvis + rig.torso * 0.5f}, 0};
        case BP::L_ArmUpper: return {bowShoulder + Dir(kBowUpper) * (rig.upperArm * 0.5f), kBowUpper};
        case BP::L_ArmLower: return {bowElbow + Dir(kBowLower) * (rig.foreArm * 0.5f), kBowLower};
        case BP::R_ArmUpper: return {stringShoulder + Dir(kStringUpper) * (rig.stringArm * 0.5f), kStringUpper};
        case BP::R_ArmLower: return {stringElbow + Dir(kStringLower) * (rig.stringArm * 0.5f), kStringLower};
        case BP::L_LegUpper: return LegFrame(kneeFront, hipFront);
        case BP::R_LegUpper: return LegFrame(kneeBack, hipBack);
        case BP::L_LegLower: return LegFrame(ankleFront, kneeFront);
        case BP::R_LegLower: return LegFrame(ankleBack, kneeBack);
        case BP::L_Foot: return {{rig.footSpread + footMid, rig.ankleHeight * 0.5f}, 0};
        case BP::R_Foot: return {{-rig.footSpread + footMid, rig.ankleHeight * 0.5f}, 0};
    }
    return {};
}

// Turns about the frame's origin first, then shifts: with a frame at (2, 3) turned by 90 degrees,
// the point (1, 0) lands on (2, 4).
ShapePrimitive ToFigure(ShapePrimitive p, const Frame& f) {
    auto move = [&](Vec2 v) { return Turn(v, f.rotation) + f.position; };
    p.centre = move(p.centre);
    for (Vec2& v : p.points) v = move(v);
    // Moving the centre and points does not turn a shape that keeps an angle of its own, so the
    // frame's turn is added to that angle here.
    switch (p.kind) {
        case qv::ShapeKind::Rect:
        case qv::ShapeKind::RoundedRect:
        case qv::ShapeKind::Ellipse:
        case qv::ShapeKind::Star: p.rotation += f.rotation; break;
        case qv::ShapeKind::Arc: p.startAngle += f.rotation; break;
        default: break;
    }
    return p;
}

void Build(qv::Node& root, const OutfitRecord* outfit) {
    const FighterRig& rig = FighterTemplates::Rig();
    const FighterTemplateData& colours = BodyColours();
    root.AddComponent<qv::UIRect>()->Stretch();
    auto* dress = root.AddComponent<AddOutfitStickMan>();

    std::vector<Layer> layers;
    // The body goes in before the pieces; the stable sort below needs this to keep a piece above
    // its part when their orders are equal.
    for (int part = 0; part < kBodyPartCount; ++part) {
        const Frame f = PartFrame(part);
        Layer l{OrderOf(static_cast<BP>(part)), std::string(BodyPartName(static_cast<BP>(part))), {}, part};
        for (ShapePrimitive& p : PartArt(static_cast<BP>(part), colours, rig)) l.art.push_back(ToFigure(std::move(p), f));
        layers.push_back(std::move(l));
    }
    if (outfit) {
        for (const OutfitPartRecord& piece : outfit->outfitParts) {
            // The arena's own drawing of the piece, in the frame of the part that carries it.
            qv::ShapeRenderer art;
            const int offset = OutfitArt::DrawPiece(art, piece);
            const int part = static_cast<int>(piece.bodyPart_StickMan);
            const Frame f = PartFrame(part);
            // The offset counts from the carrying part's order: +1 on the torso gives 2 + 1 = 3,
            // level with the front leg but above it, as pieces are inserted later.
            Layer l{OrderOf(piece.bodyPart_StickMan) + offset,
                    "piece_" + piece.shape + "@" + std::string(BodyPartName(piece.bodyPart_StickMan)), {}, -1};
            for (ShapePrimitive& p : art.primitives) l.art.push_back(ToFigure(std::move(p), f));
            layers.push_back(std::move(l));
        }
    }
    // Back to front; a piece lies over its own part at the same order.
    std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.order < b.order; });

    // The order number is not passed on to the image, so the order in which the children are
    // created carries it.
    for (Layer& l : layers) {
        qv::Node* n = root.CreateChild(l.name);
        n->AddComponent<qv::UIRect>()->Stretch();
        auto* img = n->AddComponent<qv::Image>();
        img->shape = qv::ImageShape::Art;
        img->art = std::move(l.art);
        // The layers share one box and stretch over the same parent, so they are scaled alike and
        // stay in register.
        img->artBounds = {kBoundsX, kBoundsY, kBoundsW, kBoundsH};
        img->preserveAspect = true;
        img->SetRaycastTarget(false);
        // Outfit pieces are not handed to dress, which receives the body parts alone.
        if (l.bodyPart < 0) continue;
        dress->body[static_cast<size_t>(l.bodyPart)] = n;
        // imgBody fills in drawing order and leaves out the torso, so its index is not a body part
        // number; body[] is the one indexed by part.
        if (l.bodyPart == static_cast<int>(BP::Torso))
            dress->torsoImg = img;
        else
            dress->imgBody.emplace_back(img);
    }
    // Comes after the loop, once the body images have been handed over.
    dress->SetSkinStickManUI(outfit ? outfit->skin : Color::White());
}

void RegisterTemplates(const std::vector<OutfitRecord>& outfits) {
    qv::Templates::Register(TemplateName(0), [](qv::Node& root) { Build(root, nullptr); });
    // The record is captured by value, because the builder runs later, when the caller's vector
    // may be gone.
    for (const OutfitRecord& o : outfits)
        qv::Templates::Register(TemplateName(o.id), [o](qv::Node& root) { Build(root, &o); });
}

qv::Node* Put(qv::Node* holder, int outfitId) {
    if (!holder) return nullptr;
    // Copied out first, so the loop below does not walk the holder's child list while it is
    // removing those children.
    std::vector<qv::Node*> old;
    for (const auto& c : holder->children()) old.push_back(c.get());
    for (qv::Node* c : old) {
        // Gone from view at once, destroyed at the end of the frame.
        c->SetActive(false);
        if (c->scene()) c->scene()->Destroy(c);
    }
    std::string name = TemplateName(outfitId);
    if (!qv::Templates::Has(name)) {
        qv::Log::Warning("outfit picture: no outfit " + std::to_string(outfitId) + "; the undressed figure is shown");
        name = TemplateName(0);
        // An empty catalogue still registers the undressed figure, so Put also works before the
        // outfits have been registered.
        if (!qv::Templates::Has(name)) RegisterTemplates({});
    }
    return qv::Instantiate(qv::Template(name), holder);
}

}  // namespace OutfitUIArt
