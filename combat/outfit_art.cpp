/*
 * Turns outfit records into templates whose pieces are drawn from simple shapes. RegisterAll
 * registers a builder per record; when it runs, Build puts an OufitController on the root and
 * makes one child node per part. DrawPiece picks the drawing by body part and shape name, and
 * returns a sorting order relative to that part, which OufitController::SetOutfit later makes
 * absolute. Sizes come mostly from FighterTemplates::Rig, so the art follows the loaded
 * proportions as they are when the outfit is built.
 */
#include "combat/outfit_art.hpp"

#include <cmath>

#include "combat/combat_layers.hpp"
#include "combat/fighter_template.hpp"
#include "combat/helmet.hpp"
#include "combat/oufit_controller.hpp"
#include "combat/pose_rules.hpp"
#include "core/outfit_record.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/templates.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/shape_renderer.hpp"

namespace {

using qv::Color;
using qv::ShapePrimitive;
using qv::Vec2;

// Factors below 1 darken and those above 1 lighten. Alpha is kept and nothing is clamped: 0.9 at
// 1.4 gives 1.26.
Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Pieces keep a dark edge so they read against the fighter's light rim and any sky.
ShapePrimitive Edged(ShapePrimitive p, Color c) { return p.Outline(Shade(c, 0.45f).WithAlpha(1.f), 0.035f); }

// Points of an arc round `centre` from `from` to `to` degrees (counter-clockwise, 0 along +x).
std::vector<Vec2> Arc(Vec2 centre, float r, float from, float to, int steps = 14) {
    // Yields steps + 1 points with both ends included: 0 to 180 in 14 steps gives 15 points, the
    // eighth at 90 degrees. When `to` is below `from` the arc runs clockwise, which the plume uses
    // to come back along its inner edge.
    std::vector<Vec2> pts;
    for (int i = 0; i <= steps; ++i) {
        // The factor converts degrees to radians.
        const float a = (from + (to - from) * static_cast<float>(i) / static_cast<float>(steps)) * 0.017453292f;
        pts.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return pts;
}

// Order matters: the outline goes from the last point of a straight to the first point of b, so
// the two lists must run the same way round.
std::vector<Vec2> Joined(std::vector<Vec2> a, const std::vector<Vec2>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Head pieces: the head is a circle of radius r round the origin, looking along +x.
void Dome(qv::ShapeRenderer& art, float r, Color c, Color a, float lift = -0.02f) {
    // The half circle closes along a flat base at height lift.
    art.Add(Edged(ShapePrimitive::MakePolygon(Arc({0, lift}, r + 0.08f, 0, 180), c), c));
    // The band straddles that base and is wider than the bowl: 2r + 0.24 against 2r + 0.16, so it
    // sticks out 0.04 on either side.
    art.Add(ShapePrimitive::MakeRect({0, lift + 0.02f}, {2.f * r + 0.24f, 0.12f}, a));
}

void DrawHead(qv::ShapeRenderer& art, const std::string& shape, Color c, Color a) {
    // Positions are mostly multiples of r and margins are fixed amounts, so with a much larger
    // head the shapes grow but the margins do not.
    const float r = FighterTemplates::Rig().headRadius;
    if (shape == "headband") {
        art.Add(Edged(ShapePrimitive::MakeRect({0, 0.14f}, {2.f * r + 0.06f, 0.15f}, c), c));
        // The two tails of the knot hang at negative x, behind a head that looks along +x.
        art.Add(Edged(ShapePrimitive::MakePolygon({{-r, 0.2f}, {-r - 0.38f, 0.02f}, {-r - 0.3f, -0.06f}, {-r, 0.1f}}, c), c));
        art.Add(Edged(ShapePrimitive::MakePolygon({{-r, 0.16f}, {-r - 0.26f, -0.16f}, {-r - 0.16f, -0.2f}, {-r + 0.02f, 0.08f}}, c), c));
    } else if (shape == "hood") {
        // Over the crown and the back of the head, open at the face, with a point behind.
        std::vector<Vec2> outer = Arc({0, 0}, r + 0.1f, 35, 250);
        outer.push_back({-r - 0.35f, r * 0.6f});
        // The arcs meet at 35 degrees, so the edge runs unbroken from -80 to 250 degrees, then out
        // to the point behind, and closes from there.
        art.Add(Edged(ShapePrimitive::MakePolygon(Joined(Arc({0, 0}, r + 0.1f, -80, 35), outer), c), c));
        art.Add(ShapePrimitive::MakeArc({0, 0}, r + 0.05f, -70, 110, 0.06f, a));
    } else if (shape == "cap") {
        art.Add(Edged(ShapePrimitive::MakePolygon(Arc({0, 0.04f}, r + 0.05f, 0, 180), c), c));
        // The peak is centred at 0.8r, which pushes it out past the front of the face.
        art.Add(Edged(ShapePrimitive::MakeRoundedRect({r * 0.8f, 0.06f}, {r + 0.2f, 0.1f}, 0.04f, a), a));
    } else if (shape == "helmet") {
        Dome(art, r, c, a);
        art.Add(ShapePrimitive::MakeRect({r * 0.72f, -0.08f}, {0.09f, 0.3f}, a));
    } else if (shape == "horned_helmet") {
        // Horns take the accent when it is visible and bright enough. An accent of (0.3, 0.3, 0.3)
        // sums to 0.9, under 1.2, and gives the pale default instead.
        const Color horn = a.a > 0 && (a.r + a.g + a.b) > 1.2f ? a : Color(0.96f, 0.92f, 0.8f, 1.f);
        art.Add(Edged(ShapePrimitive::MakePolygon({{r * 0.35f, r * 0.7f}, {r * 0.9f, r * 1.05f}, {r * 1.15f, r * 1.6f}, {r * 0.7f, r * 0.9f}, {r * 0.2f, r * 0.85f}}, horn), horn));
        // The same points as the first horn with x negated; a change to one has to be made to
        // both.
        art.Add(Edged(ShapePrimitive::MakePolygon({{-r * 0.35f, r * 0.7f}, {-r * 0.9f, r * 1.05f}, {-r * 1.15f, r * 1.6f}, {-r * 0.7f, r * 0.9f}, {-r * 0.2f, r * 0.85f}}, horn), horn));
        Dome(art, r, c, Shade(c, 0.7f));
        art.Add(ShapePrimitive::MakeRect({r * 0.72f, -0.08f}, {0.09f, 0.3f}, Shade(c, 0.7f)));
    } else if (shape == "kabuto") {
        // Bowl, flared neck guard behind, golden crest in front.
        art.Add(Edged(ShapePrimitive::MakePolygon({{-r * 0.2f, 0.0f}, {-r - 0.35f, -r * 0.55f}, {-r - 0.2f, -r * 0.85f}, {-r * 0.1f, -0.2f}}, c), c));
        Dome(art, r, c, a);
        art.Add(Edged(ShapePrimitive::MakePolygon({{r * 0.2f, r + 0.05f}, {-r * 0.25f, r * 1.75f}, {r * 0.15f, r * 1.15f}, {r * 0.55f, r * 1.75f}}, a), a));
    } else if (shape == "tricorn") {
        art.Add(Edged(ShapePrimitive::MakePolygon({{-r - 0.3f, 0.12f}, {r + 0.35f, 0.12f}, {r + 0.15f, 0.5f}, {r * 0.5f, r + 0.32f}, {-r * 0.4f, r + 0.34f}, {-r - 0.15f, 0.5f}}, c), c));
        art.Add(ShapePrimitive::MakePolyline({{-r - 0.3f, 0.12f}, {r + 0.35f, 0.12f}}, 0.07f, a));
        art.Add(ShapePrimitive::MakeCircle({r * 0.1f, r * 0.72f}, 0.09f, a));
    } else if (shape == "mask") {
        // Over the lower face; the eye stays free.
        art.Add(Edged(ShapePrimitive::MakePolygon(Joined({{-r * 0.2f, 0.02f}}, Arc({0, 0}, r + 0.04f, -100, 5, 8)), c), c));
        // An accent with zero alpha counts as not given, here and in the other pieces that test
        // a.a, so the strap falls back to the main colour.
        art.Add(ShapePrimitive::MakeRect({-r * 0.55f, -0.02f}, {r * 0.7f, 0.08f}, a.a > 0 ? a : c));
    } else if (shape == "crown") {
        // After the two base corners the points alternate between peaks and notches: 1.3r, 0.9r,
        // 1.45r, 0.9r, 1.3r. The edge must keep this order or the polygon would cross itself.
        std::vector<Vec2> pts{{-r * 0.85f, r * 0.45f}, {r * 0.85f, r * 0.45f}, {r * 0.95f, r * 1.3f}, {r * 0.5f, r * 0.9f},
                              {0, r * 1.45f}, {-r * 0.5f, r * 0.9f}, {-r * 0.95f, r * 1.3f}};
        art.Add(Edged(ShapePrimitive::MakePolygon(pts, c), c));
        art.Add(ShapePrimitive::MakeCircle({0, r * 0.68f}, 0.08f, a));
        art.Add(ShapePrimitive::MakeCircle({r * 0.55f, r * 0.62f}, 0.05f, a));
        art.Add(ShapePrimitive::MakeCircle({-r * 0.55f, r * 0.62f}, 0.05f, a));
    } else if (shape == "crest_helmet") {
        // A plume from the brow over the crown to the nape.
        art.Add(Edged(ShapePrimitive::MakePolygon(Joined(Arc({-0.05f, 0.05f}, r + 0.4f, 10, 200, 12), Arc({-0.05f, 0.05f}, r + 0.08f, 200, 10, 12)), a), a));
        // The band is a darker shade of the bowl because the accent is already spent on the plume.
        Dome(art, r, c, Shade(c, 0.7f));
        art.Add(ShapePrimitive::MakePolygon({{r * 0.6f, -0.02f}, {r + 0.1f, -0.02f}, {r * 0.9f, -r * 0.6f}, {r * 0.6f, -r * 0.5f}}, Shade(c, 0.8f)));
    } else if (shape == "great_helm") {
        art.Add(Edged(ShapePrimitive::MakeRoundedRect({0, 0}, {2.f * r + 0.16f, 2.f * r + 0.14f}, 0.22f, c), c));
        art.Add(ShapePrimitive::MakeRect({r * 0.5f, r * 0.12f}, {r * 0.9f, 0.08f}, Color(0.05f, 0.05f, 0.07f, 1.f)));
        art.Add(ShapePrimitive::MakeRect({r * 0.5f, -r * 0.35f}, {0.07f, r * 0.6f}, a));
    } else if (shape == "headdress") {
        // A striped cloth over the crown falling behind to the shoulders.
        art.Add(Edged(ShapePrimitive::MakePolygon(Joined(Arc({0, 0}, r + 0.08f, -5, 170), {{-r - 0.3f, -r * 1.5f}, {-r * 0.2f, -r * 1.3f}, {0, -0.1f}}), c), c));
        // The stripes lie at radii r + 0.07, r - 0.02 and r - 0.11, the first just inside the
        // cloth's edge at r + 0.08.
        for (int i = 0; i < 3; ++i)
            art.Add(ShapePrimitive::MakeArc({0, 0}, r - 0.02f - 0.09f * static_cast<float>(i) + 0.09f, 10, 150, 0.04f, a));
        art.Add(ShapePrimitive::MakeRect({0, r * 0.05f}, {2.f * r + 0.2f, 0.1f}, a));
    } else if (shape == "santa_hat") {
        art.Add(Edged(ShapePrimitive::MakePolygon({{-r * 0.9f, r * 0.4f}, {r * 0.9f, r * 0.4f}, {r * 0.2f, r * 1.35f}, {-r * 0.9f, r * 1.7f}}, c), c));
        // A dark accent would not read as fur: (0.2, 0.5, 0.2) sums to 0.9, under 1.5, and becomes
        // white.
        const Color fur = a.a > 0 && (a.r + a.g + a.b) > 1.5f ? a : Color::White();
        art.Add(ShapePrimitive::MakeRoundedRect({0, r * 0.42f}, {2.f * r + 0.12f, 0.2f}, 0.09f, fur));
        // Sits at the hat's tip, (-0.9r, 1.7r) in the polygon above, and has to move with it.
        art.Add(ShapePrimitive::MakeCircle({-r * 0.95f, r * 1.68f}, 0.13f, fur));
    } else if (shape == "elf_hat") {
        art.Add(Edged(ShapePrimitive::MakePolygon({{-r * 0.95f, r * 0.35f}, {r * 0.95f, r * 0.35f}, {-r * 0.2f, r * 1.4f}, {-r * 1.6f, r * 2.1f}}, c), c));
        // Any visible accent is taken here, with no brightness test as for the fur above.
        art.Add(ShapePrimitive::MakeRoundedRect({0, r * 0.38f}, {2.f * r + 0.1f, 0.16f}, 0.07f, a.a > 0 ? a : Color::White()));
        // Centred exactly on the last polygon point, the tip of the hat.
        art.Add(ShapePrimitive::MakeCircle({-r * 1.6f, r * 2.1f}, 0.09f, Color(1.f, 0.85f, 0.2f, 1.f)));
    } else {
        // An unknown name adds no shapes; the piece's node still exists and is still hung on the
        // head.
        qv::Log::Warning("outfit art: no head piece \"" + shape + "\"");
    }
}

// Torso pieces: the torso is a capsule along y, half its length h above and below the origin.
int DrawTorso(qv::ShapeRenderer& art, const std::string& shape, Color c, Color a) {
    // With the built-in torso of 1.7, h is 0.85, so the vest below is 2 * 0.85 - 0.35 = 1.35 tall.
    const float h = FighterTemplates::Rig().torso * 0.5f;
    if (shape == "vest") {
        art.Add(Edged(ShapePrimitive::MakeRoundedRect({0, 0.05f}, {0.56f, 2.f * h - 0.35f}, 0.16f, c), c));
        // Buttons at heights 0.45, 0.13 and -0.19, set off-centre towards +x, the side the fighter
        // faces.
        for (int i = 0; i < 3; ++i) art.Add(ShapePrimitive::MakeCircle({0.17f, 0.45f - 0.32f * static_cast<float>(i)}, 0.045f, a));
        return 0;
    }
    if (shape == "cape") {
        // Hangs behind the whole figure from the shoulders.
        art.Add(Edged(ShapePrimitive::MakePolygon({{0.18f, h - 0.02f}, {-0.22f, h + 0.08f}, {-0.95f, -h - 0.75f}, {-0.45f, -h - 0.95f}, {0.05f, -h - 0.5f}}, c), c));
        art.Add(ShapePrimitive::MakeCircle({0.1f, h - 0.06f}, 0.1f, a.a > 0 ? a : Shade(c, 1.4f)));
        // Relative to the torso's own order: on a torso drawn at 5 the cape lands at 2.
        return -3;
    }
    if (shape == "armor") {
        art.Add(Edged(ShapePrimitive::MakeRoundedRect({0, 0.2f}, {0.64f, 2.f * h - 0.45f}, 0.12f, c), c));
        // Plates at heights 0.45, 0.09 and -0.27, slightly narrower than the 0.64 body so that its
        // edge shows.
        for (int i = 0; i < 3; ++i) art.Add(ShapePrimitive::MakeRect({0, 0.45f - 0.36f * static_cast<float>(i)}, {0.6f, 0.06f}, a));
        return 0;
    }
    if (shape == "coat" || shape == "robe") {
        // Long enough to cover the thighs: drawn over the front leg.
        const float bottom = shape == "robe" ? -h - 1.15f : -h - 0.55f;
        // The hem is wider than the 0.28 half width at the shoulders. With h at 0.85 the robe ends
        // at -2.0 and the coat at -1.4.
        const float flare = shape == "robe" ? 0.55f : 0.4f;
        art.Add(Edged(ShapePrimitive::MakePolygon({{-0.28f, h - 0.05f}, {0.28f, h - 0.05f}, {flare, bottom}, {-flare, bottom}}, c), c));
        art.Add(ShapePrimitive::MakeRect({0, -h + 0.2f}, {0.62f, 0.12f}, a));
        art.Add(ShapePrimitive::MakePolyline({{0.05f, h - 0.05f}, {0.12f, -h + 0.15f}}, 0.06f, a));
        return 2;
    }
    if (shape == "sash") {
        art.Add(Edged(ShapePrimitive::MakePolygon({{-0.2f, h - 0.05f}, {0.02f, h - 0.05f}, {0.26f, -h + 0.25f}, {0.06f, -h + 0.25f}}, c), c));
        art.Add(ShapePrimitive::MakeRect({0, -h + 0.3f}, {0.5f, 0.14f}, a.a > 0 ? a : c));
        return 0;
    }
    qv::Log::Warning("outfit art: no torso piece \"" + shape + "\"");
    return 0;
}

}  // namespace

// Adds the piece's shapes to art and returns the sorting order relative to its body part. Just
// torso pieces can return something other than 0; body parts other than Head and Torso share the
// limb shapes below, whichever limb they are.
int OutfitArt::DrawPiece(qv::ShapeRenderer& art, const OutfitPartRecord& piece) {
    const Color c = piece.color;
    const Color a = piece.accent;
    const FighterRig& rig = FighterTemplates::Rig();
    switch (piece.bodyPart_StickMan) {
        case BodyPart_StickMan::Head:
            DrawHead(art, piece.shape, c, a);
            return 0;
        case BodyPart_StickMan::Torso:
            return DrawTorso(art, piece.shape, c, a);
        default:
            break;
    }
    // Limbs: arms and feet lie along x, legs along y, each centred on its body part.
    if (piece.shape == "bracer") {
        // With a forearm of 0.72 the cuff is 0.396 long and centred at 0.086, so it spans about
        // -0.11 to 0.28 and stays short of both ends at 0.36.
        art.Add(Edged(ShapePrimitive::MakeRoundedRect({rig.foreArm * 0.12f, 0}, {rig.foreArm * 0.55f, rig.limbWidth + 0.12f}, 0.06f, c), c));
        art.Add(ShapePrimitive::MakeRect({rig.foreArm * 0.12f, 0}, {0.06f, rig.limbWidth + 0.12f}, a));
    } else if (piece.shape == "pauldron") {
        // The 200 degree arc is a little more than a half circle, so the cap curls round the arm
        // near its -x end.
        art.Add(Edged(ShapePrimitive::MakePolygon(Arc({-rig.upperArm * 0.32f, -0.04f}, 0.26f, -10, 190), c), c));
        art.Add(ShapePrimitive::MakeArc({-rig.upperArm * 0.32f, -0.04f}, 0.22f, 10, 160, 0.05f, a));
    } else if (piece.shape == "greave") {
        // The leg bone length comes from the pose rules because the rig has no field for it.
        const float len = PoseRules::kLegBone;
        art.Add(Edged(ShapePrimitive::MakeRoundedRect({0, -0.05f}, {rig.limbWidth + 0.12f, len * 0.7f}, 0.07f, c), c));
        // The knee plate's edge is darkened from the main colour, not from its own fill, so it
        // matches the greave's edge.
        art.Add(Edged(ShapePrimitive::MakeCircle({0, len * 0.38f}, 0.14f, a.a > 0 ? a : Shade(c, 1.3f)), c));
    } else if (piece.shape == "boot") {
        art.Add(Edged(ShapePrimitive::MakeRoundedRect({0.02f, 0.03f}, {rig.footLength + 0.12f, rig.limbWidth + 0.1f}, 0.1f, c), c));
        // The shaft stands over the heel, behind the centre of a foot that points along +x.
        art.Add(Edged(ShapePrimitive::MakeRoundedRect({-rig.footLength * 0.3f, 0.2f}, {0.3f, 0.3f}, 0.06f, c), c));
        // Without a visible accent the boot has no trim at all, where other pieces substitute a
        // colour.
        if (a.a > 0) art.Add(ShapePrimitive::MakeRect({-rig.footLength * 0.3f, 0.33f}, {0.32f, 0.07f}, a));
    } else {
        qv::Log::Warning("outfit art: no limb piece \"" + piece.shape + "\"");
    }
    return 0;
}

// Fills in an outfit under root but leaves the controller's stickMan unset; it has to be assigned
// before SetOutfit is called.
void OutfitArt::Build(qv::Node& root, const OutfitRecord& record) {
    auto* dresser = root.AddComponent<OufitController>();
    dresser->outfitUI = qv::Template(UITemplateName(record.id));
    dresser->idAnim = record.idAnim;
    dresser->skin = record.skin;
    dresser->nameOutfit = record.nameOutfit;
    dresser->hpAdded = record.hpAdded;
    dresser->hpUpgraded = record.hpUpgraded;
    dresser->costUpgrade = record.costUpgrade;
    const float r = FighterTemplates::Rig().headRadius;
    for (const OutfitPartRecord& p : record.outfitParts) {
        qv::Node* piece = root.CreateChild(p.shape);
        auto* art = piece->AddComponent<qv::ShapeRenderer>();
        // Still relative at this point; SetOutfit adds the order of the body part that carries the
        // piece.
        art->sortingOrder = DrawPiece(*art, p);
        if (p.helmet) {
            // Its own body, held on the head while the fighter lives; arrows meet it first.
            piece->tag = "Helmet";
            piece->layer = CombatLayers::Fighter;
            // This body is also what marks the piece for OufitController::AddHelmet, which skips
            // head pieces without one.
            auto* rb = piece->AddComponent<qv::Rigidbody2D>();
            rb->SetBodyType(qv::RigidbodyType2D::Dynamic);
            rb->SetConstraints(qv::RigidbodyConstraints2D::FreezeAll);
            rb->SetMass(1.5f);
            // With a head radius of 0.42 the circle is 0.52, so it reaches 0.1 beyond the head all
            // round.
            piece->AddComponent<qv::CircleCollider2D>()->SetRadius(r + 0.1f);
            // Stored here because AddHelmet finds this component later and sets nothing but its
            // fighter.
            piece->AddComponent<Helmet>()->countBlockArrow = p.countBlockArrow;
        }
        // The node stored is the piece itself; the enum value names the fighter's part it will
        // hang on.
        dresser->outfitParts.push_back({p.bodyPart_StickMan, piece, art});
    }
}

// Each builder captures its own copy of the record, so the vector need not outlive this call, and
// later edits to it do not reach templates already registered.
void OutfitArt::RegisterAll(const std::vector<OutfitRecord>& outfits) {
    for (const OutfitRecord& o : outfits)
        qv::Templates::Register(TemplateName(o.id), [o](qv::Node& root) { Build(root, o); });
}
