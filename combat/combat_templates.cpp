/*
 * Builds the combat objects in code and registers each builder under a template name, so a spawned
 * copy is assembled from nodes, physics parts and vector art. RegisterAll is the entry point: it
 * sets the layer rule, loads the effects, then registers feedback, fighters, bows and outfits.
 * Bows and arrows share one BowRecord and one set of geometry constants, which is what makes the
 * arrow's tail meet the string at both draw anchors. Builders also hand the parts they create to
 * the Arrow or BowScript component, which works through those pointers afterwards.
 */
#include "combat/combat_templates.hpp"

#include <algorithm>
#include <cmath>

#include "combat/arrow.hpp"
#include "combat/heath_bar.hpp"
#include "combat/bow_script.hpp"
#include "combat/combat_layers.hpp"
#include "combat/effect_library.hpp"
#include "combat/fighter_template.hpp"
#include "combat/outfit_art.hpp"
#include "combat/floating_feedback.hpp"
#include "combat/world_images.hpp"
#include "core/bow_catalogue.hpp"
#include "core/bow_record.hpp"
#include "core/game_controller.hpp"
#include "core/outfit_catalogue.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/node.hpp"
#include "engine/core/templates.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/physics/swept_trigger.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/shape_renderer.hpp"
#include "engine/render/text_renderer.hpp"
#include "engine/render/trail_renderer.hpp"
#include "engine/ui/image.hpp"

namespace {

using qv::Color;
using qv::Node;
using qv::Vec2;

// Arrow geometry (local units, +x forward): the origin is the nock point the bow places; the
// tail sits 1.25 behind it on the string, the point 0.85 ahead.
constexpr float kArrowTail = -1.25f;
constexpr float kArrowTip = 0.85f;
// Bow geometry: the shaft stands this far from the shoulder, the string this far behind the grip.
constexpr float kBowRadius = 1.5f;
// Used for both the limb tips and, through them, the string and the draw anchors, so changing it
// moves all of them together.
constexpr float kStringBack = 0.3f;

// Draw order of the bow's parts against the fighter's (fighter_builder.cpp).
constexpr int kBowOrder = 5;
// Above the bow's 5, so a nocked arrow is drawn over the limbs; the trail takes one less and stays
// under its arrow.
constexpr int kArrowOrder = 9;
constexpr int kStringOrder = 9;

// Scales the colour channels only; alpha is kept, so a translucent limb gets an equally
// translucent outline.
Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Samples the bow's centre line at 13 points, lower tip first and upper tip last; BuildBow relies
// on that order when it takes front() and back() as the string's ends. A larger curve gives a
// deeper belly and tips set further forward.
std::vector<Vec2> BowLimbs(float length, float curve) {
    const float h = length * 0.5f;
    const float bulge = 0.12f + 0.22f * curve;
    std::vector<Vec2> pts;
    // From the lower tip through the grip to the upper tip; a recurve flicks its tips forward.
    const int n = 12;
    // The bound is inclusive so that t reaches exactly 1 and the upper tip lies at half the
    // length, mirroring the lower one.
    for (int i = 0; i <= n; ++i) {
        const float t = -1.f + 2.f * static_cast<float>(i) / n;
        const float y = t * h;
        // At the grip (t = 0) the cosine is 1 and x equals bulge; at the tips it is about 0 and x
        // falls to -0.3. With curve 0 the line therefore runs from -0.3 through 0.12 and back to
        // -0.3.
        float x = bulge * std::cos(t * 1.5707964f) - kStringBack * std::pow(std::fabs(t), 2.2f);
        // The flick ramps from nothing at 0.85 to curve * 0.25 at the tip. With 12 steps the
        // points next to the tips have |t| of about 0.83, so just the two end points move: for
        // curve 1, from -0.3 to -0.05.
        if (std::fabs(t) > 0.85f) x += curve * 0.25f * (std::fabs(t) - 0.85f) / 0.15f;
        pts.push_back({x, y});
    }
    return pts;
}

}  // namespace

// Assembles an arrow at rest: its body is out of the simulation and its sweep and trail are off,
// so a nocked arrow neither falls nor hits anything by sweeping. Each part is stored in the Arrow
// component as it is made.
void CombatTemplates::BuildArrow(Node& root, const BowRecord& r) {
    root.tag = "Arrow";
    root.layer = CombatLayers::Arrow;
    auto* arrow = root.AddComponent<Arrow>();
    arrow->gravity = 1.f;
    arrow->timeReset = 4.f;
    arrow->layerPlayerAndArrow = CombatLayers::PlayerAndArrowMask;
    auto* rb = root.AddComponent<qv::Rigidbody2D>();
    rb->SetBodyType(qv::RigidbodyType2D::Kinematic);
    rb->SetMass(0.2f);
    rb->SetSimulated(false);
    arrow->rigid = rb;
    auto* col = root.AddComponent<qv::BoxCollider2D>();
    col->SetIsTrigger(true);
    col->SetSize({0.6f, 0.16f});
    // The box is 0.6 long and centred at 0.55, so it covers 0.25 to 0.85 and ends exactly at the
    // point; the shaft behind it has no collider.
    col->SetOffset({kArrowTip - 0.3f, 0.f});
    auto* sweep = root.AddComponent<qv::SweptTrigger>();
    sweep->radius = 0.06f;
    // The swept circle is centred at 0.8 with radius 0.06, so it leads the point by just 0.01.
    sweep->offset = {kArrowTip - 0.05f, 0.f};
    sweep->SetEnabled(false);  // on while the arrow flies
    arrow->sweep = sweep;
    auto* trail = root.AddComponent<qv::TrailRenderer>();
    trail->time = 0.22f;
    trail->startWidth = 0.12f;
    trail->endWidth = 0.f;
    trail->startColor = Color(1, 1, 1, 0.55f);
    trail->endColor = Color(1, 1, 1, 0.f);
    trail->sortingOrder = kArrowOrder - 1;
    trail->SetEnabled(false);
    arrow->trailRenderer = trail;
    arrow->audioSource = root.AddComponent<qv::AudioSource>();

    const Color outline(0.08f, 0.08f, 0.1f, 0.9f);
    Node* head = root.CreateChild("Head");
    head->SetLocalPosition({kArrowTip - 0.16f, 0, 0});
    auto* headArt = head->AddComponent<qv::ShapeRenderer>();
    headArt->sortingOrder = kArrowOrder;
    headArt->Add(qv::ShapePrimitive::MakePolygon({{-0.12f, 0.15f}, {0.18f, 0.f}, {-0.12f, -0.15f}, {-0.05f, 0.f}}, r.art.head)
                     .Outline(outline, 0.03f));
    arrow->headSprite = headArt;
    // The order is kept beside the renderer, so the arrow has the resting value at hand if its
    // drawing order is changed.
    arrow->headSortingOrder = kArrowOrder;

    Node* shaft = root.CreateChild("Shaft");
    auto* shaftArt = shaft->AddComponent<qv::ShapeRenderer>();
    shaftArt->sortingOrder = kArrowOrder;
    shaftArt->Add(qv::ShapePrimitive::MakeCapsule({kArrowTail, 0}, {kArrowTip - 0.2f, 0}, 0.1f, r.art.shaft).Outline(outline, 0.03f));
    // One vane on each side of the shaft: s mirrors the outer edge across the x axis while the
    // inner edge stays on it.
    for (float s : {1.f, -1.f})
        shaftArt->Add(qv::ShapePrimitive::MakePolygon(
            {{kArrowTail + 0.05f, 0.f}, {kArrowTail + 0.32f, 0.f}, {kArrowTail + 0.12f, 0.15f * s}, {kArrowTail - 0.04f, 0.15f * s}},
            r.art.fletching));
    arrow->shaftSprite = shaftArt;
    arrow->shaftSortingOrder = kArrowOrder;
}

// Assembles a bow around its shoulder pivot. The root carries the script, and the shaft child
// carries body, collider, art, anchors and string, so all of these move together if the shaft
// leaves the bow.
void CombatTemplates::BuildBow(Node& root, const BowRecord& r) {
    auto* bow = root.AddComponent<BowScript>();
    bow->ApplyRecord(r);
    // The name comes from the same helper RegisterBows uses, so bow and arrow of one id stay
    // paired.
    bow->Arrow = qv::Template(ArrowTemplateName(r.id));
    bow->hintFire = qv::Template(hintFire);
    bow->bowUI = qv::Template("bowUI_" + std::to_string(r.id));
    bow->arrowUI = qv::Template("arrowUI_" + std::to_string(r.id));
    // The bow hangs upside down (its angles are negative upwards); a left-facing fighter's
    // facing frames set the x scale (StickMan::SyncFacing).
    root.SetLocalScale({1, -1, 1});

    Node* centre = root.CreateChild("Centre");
    bow->centre = centre;
    Node* shaft = root.CreateChild("BowShaft");
    shaft->SetLocalPosition({kBowRadius, 0, 0});
    shaft->layer = CombatLayers::Debris;
    bow->BowShaft = shaft;

    auto* rb = shaft->AddComponent<qv::Rigidbody2D>();
    rb->SetBodyType(qv::RigidbodyType2D::Dynamic);
    rb->SetMass(2.f);
    // Out of the simulation from the start, so the dynamic body does not fall away from the hand
    // while the bow is held.
    rb->SetSimulated(false);
    bow->rigid = rb;
    auto* col = shaft->AddComponent<qv::BoxCollider2D>();
    col->SetSize({0.35f, r.art.length});

    auto* art = shaft->AddComponent<qv::ShapeRenderer>();
    art->sortingOrder = kBowOrder;
    const std::vector<Vec2> limbs = BowLimbs(r.art.length, r.art.curve);
    // Added before the limbs so that it lies beneath them; being 0.34 wide against 0.13, it shows
    // as a rim of about 0.1 on either side. A glow with zero alpha adds no shape at all.
    if (r.art.glow.a > 0.f) art->Add(qv::ShapePrimitive::MakePolyline(limbs, 0.34f, r.art.glow));
    art->Add(qv::ShapePrimitive::MakePolyline(limbs, 0.13f, r.art.limb).Outline(Darker(r.art.limb, 0.35f), 0.035f));
    // The x offset repeats the bulge formula of BowLimbs, which is where the limb passes t = 0.
    // The two must change together, as must the ArmFollow anchor below, or grip and hand leave the
    // bow.
    art->Add(qv::ShapePrimitive::MakeRoundedRect({0.12f + 0.22f * r.art.curve, 0.f}, {0.2f, 0.42f}, 0.06f, r.art.grip));

    const float h = r.art.length * 0.5f;
    const Vec2 top = limbs.back(), bottom = limbs.front();
    // Anchors are children of the shaft, so their positions are in shaft space, the same space as
    // the limb points.
    auto anchor = [&](const char* name, Vec2 p) {
        Node* n = shaft->CreateChild(name);
        n->SetLocalPosition({p.x, p.y, 0});
        return n;
    };
    bow->TopAnchor = anchor("TopAnchor", top);
    bow->BottomAnchor = anchor("BottomAnchor", bottom);
    const float stringX = (top.x + bottom.x) * 0.5f;
    // An arrow's origin is 1.25 ahead of its tail, so this is where it sits with the tail on the
    // resting string. With curve 0 the string is at -0.3 and the anchor at 0.95; full draw is one
    // unit further back, at -0.05.
    bow->MinDrawAnchor = anchor("MinDrawAnchor", {stringX - kArrowTail, 0});
    bow->MaxDrawAnchor = anchor("MaxDrawAnchor", {stringX - kArrowTail - 1.f, 0});
    bow->armFollow = anchor("ArmFollow", {0.12f + 0.22f * r.art.curve, 0});

    Node* string = anchor("String", top);
    auto* line = string->AddComponent<qv::LineRenderer>();
    line->SetWidth(0.04f);
    line->SetColor(r.art.string);
    line->sortingOrder = kStringOrder;
    line->useWorldSpace = false;
    // Points are local to the string node, which sits on the upper tip. Both tips share the same
    // x, so going straight down by the full length ends on the lower tip.
    const qv::Vec3 rest[2] = {{0, 0, 0}, {0, -2.f * h, 0}};
    line->SetPositions(rest, 2);
    bow->bowStringLine = line;
}

void CombatTemplates::RegisterBows(const std::vector<BowRecord>& bows) {
    for (const BowRecord& r : bows) {
        // The record is captured by value because the builder runs later, when the vector may be
        // gone; RegisterAll can pass in a temporary catalogue.
        qv::Templates::Register(BowTemplateName(r.id), [r](Node& root) { BuildBow(root, r); });
        qv::Templates::Register(ArrowTemplateName(r.id), [r](Node& root) { BuildArrow(root, r); });
    }
}

// Registers the health bar, the two floating texts, the coin and the hint dot. Their sorting
// orders of 30 to 40 keep them in front of bows and arrows.
void CombatTemplates::RegisterFeedback() {
    qv::Templates::Register(healthBar, [](Node& root) {
        root.layer = CombatLayers::Effect;
        root.AddComponent<HeathBar>();
        auto* draw = root.AddComponent<WorldImages>();
        // A dark frame with a light rim around the fill, so the bar reads against any ledge.
        draw->size = {5.4f, 1.1f};
        draw->childInset = {0.22f, 0.22f};
        draw->sortingOrder = 30;
        auto* back = root.AddComponent<qv::Image>();
        back->shape = qv::ImageShape::RoundedRect;
        back->cornerRadius = 0.45f;
        back->color = Color(0.06f, 0.08f, 0.12f, 0.95f);
        back->outlineWidth = 0.16f;
        back->outlineColor = Color(1, 1, 1, 0.95f);
        Node* fill = root.CreateChild("Fill");
        auto* bar = fill->AddComponent<qv::Image>();
        bar->shape = qv::ImageShape::RoundedRect;
        bar->cornerRadius = 0.25f;
        bar->color = Color(0.98f, 0.27f, 0.25f, 1.f);
        bar->useGradient = true;
        bar->gradientColor = Color(0.75f, 0.08f, 0.1f, 1.f);
        bar->fillMethod = qv::FillMethod::Horizontal;
        bar->fillAmount = 1.f;
    });
    // Shared base of the floating texts. It returns the body so a caller can adjust the physics
    // after the common set-up; grow becomes the text's timeTweenY.
    auto floatingText = [](Node& root, const char* text, float size, Color colour, float grow) {
        root.layer = CombatLayers::Effect;
        auto* t = root.AddComponent<qv::TextRenderer>();
        t->text = text;
        t->fontSize = size;
        t->color = colour;
        t->bold = true;
        t->outlineColor = Color(0.05f, 0.05f, 0.08f, 1.f);
        t->sortingOrder = 40;
        auto* rb = root.AddComponent<qv::Rigidbody2D>();
        rb->SetBodyType(qv::RigidbodyType2D::Dynamic);
        rb->SetGravityScale(4.f);
        rb->SetMass(0.1f);
        root.AddComponent<FloatingText>()->timeTweenY = grow;
        return rb;
    };
    // The helper is captured by copy since it is a local of this function and the template
    // outlives the call.
    qv::Templates::Register(damageGotTxt, [floatingText](Node& root) { floatingText(root, "-0", 26.f, Color::White(), 0.12f); });
    qv::Templates::Register(headShotTxt, [floatingText](Node& root) {
        // Replaces the helper's gravity scale of 4 with 0, so unlike a damage number this text is
        // not pulled down.
        floatingText(root, "HEADSHOT!", 30.f, Color(1.f, 0.78f, 0.15f, 1.f), 0.2f)->SetGravityScale(0.f);
        root.AddComponent<qv::AudioSource>();
    });
    qv::Templates::Register(coinEffect, [](Node& root) {
        root.layer = CombatLayers::Debris;
        auto* art = root.AddComponent<qv::ShapeRenderer>();
        art->sortingOrder = 35;
        art->Add(qv::ShapePrimitive::MakeCircle({0, 0}, 0.32f, Color(1.f, 0.8f, 0.18f, 1.f)).Outline(Color(0.6f, 0.38f, 0.05f, 1.f), 0.06f));
        art->Add(qv::ShapePrimitive::MakeRing({0, 0}, 0.22f, 0.05f, Color(1.f, 0.93f, 0.55f, 1.f)));
        art->Add(qv::ShapePrimitive::MakeRect({0, 0}, {0.07f, 0.24f}, Color(0.75f, 0.5f, 0.08f, 1.f)));
        auto* rb = root.AddComponent<qv::Rigidbody2D>();
        rb->SetBodyType(qv::RigidbodyType2D::Dynamic);
        rb->SetMass(0.05f);
        // The coin's body starts out of the simulation, so a newly built coin hangs where it is
        // put until something switches it on.
        rb->SetSimulated(false);
        auto* col = root.AddComponent<qv::CircleCollider2D>();
        col->SetRadius(0.3f);
        col->SetBounciness(0.35f);
        root.AddComponent<FlyingCoin>();
    });
    qv::Templates::Register(hintFire, [](Node& root) {
        root.tag = "HintFire";
        root.layer = CombatLayers::Effect;
        auto* dot = root.AddComponent<qv::ShapeRenderer>();
        dot->sortingOrder = 30;
        dot->Add(qv::ShapePrimitive::MakeCircle({0, 0}, 0.1f, Color(1, 1, 1, 0.85f)).Outline(Color(0, 0, 0, 0.35f), 0.03f));
    });
}

void CombatTemplates::SetUpLayers() { qv::Physics2D::IgnoreLayerCollision(CombatLayers::Fighter, CombatLayers::Fighter, true); }

// Prefers the running game's bow and outfit lists. Each list falls back to its own default
// catalogue when there is no game controller or that list is empty, so one can come from the game
// while the other comes from content.
void CombatTemplates::RegisterAll() {
    SetUpLayers();
    EffectLibrary::Load();
    RegisterFeedback();
    FighterTemplates::Load();
    if (GameController* gc = GameController::instance; gc && !gc->bows.empty())
        RegisterBows(gc->bows);
    else
        RegisterBows(BowCatalogue::LoadDefault().bows);
    if (GameController* gc = GameController::instance; gc && !gc->outfitOfPlayers.empty())
        OutfitArt::RegisterAll(gc->outfitOfPlayers);
    else
        OutfitArt::RegisterAll(OutfitCatalogue::Load(OutfitCatalogue::DefaultPath()).outfits);
}
