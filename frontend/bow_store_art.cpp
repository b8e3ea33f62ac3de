#include "frontend/bow_store_art.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/node.hpp"
#include "engine/core/templates.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_rect.hpp"

namespace BowStoreArt {

namespace {

using qv::Color;
using qv::ShapePrimitive;
using qv::Vec2;

// The weakest and the strongest shot of the authored catalogue (damage x arrows): 3 x 1 for the
// first bow, about 8 x 3 for the last.
constexpr float kWeakestShot = 3.f;
constexpr float kStrongestShot = 24.f;

const Color kGold{1.f, 0.82f, 0.25f, 1.f};
const Color kSilver{0.82f, 0.86f, 0.92f, 1.f};
const Color kInk{0.06f, 0.08f, 0.12f, 1.f};

Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
Color Lighter(Color c, float f) { return Color::Lerp(c, Color::White().WithAlpha(c.a), f); }

Vec2 Rotate(Vec2 p, float deg) {
    const float r = deg * qv::kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// The limbs from the lower tip through the grip to the upper tip, the bow standing upright with
// its belly to the right (+x) and the string on the left; `h` is half its height.
std::vector<Vec2> Limbs(float h, float curve, float bulge) {
    std::vector<Vec2> pts;
    const int n = 16;
    for (int i = 0; i <= n; ++i) {
        const float t = -1.f + 2.f * static_cast<float>(i) / n;
        float x = bulge * std::cos(t * 1.5707964f) - 0.08f * std::pow(std::fabs(t), 2.f);
        // A recurve flicks its tips forward.
        if (std::fabs(t) > 0.8f) x += curve * 0.3f * (std::fabs(t) - 0.8f) / 0.2f;
        pts.push_back({x, t * h});
    }
    return pts;
}

struct Shaper {
    float angle = 0.f;  // degrees the whole picture is turned by
    Vec2 offset;
    float scale = 1.f;
    std::vector<ShapePrimitive> out;

    Vec2 P(Vec2 p) const { return Rotate(p * scale, angle) + offset; }
    std::vector<Vec2> P(const std::vector<Vec2>& pts) const {
        std::vector<Vec2> r;
        r.reserve(pts.size());
        for (Vec2 p : pts) r.push_back(P(p));
        return r;
    }
    ShapePrimitive& Add(ShapePrimitive p) {
        out.push_back(std::move(p));
        return out.back();
    }
    ShapePrimitive& Line(const std::vector<Vec2>& pts, float width, Color c) {
        return Add(ShapePrimitive::MakePolyline(P(pts), width * scale, c));
    }
    ShapePrimitive& Capsule(Vec2 a, Vec2 b, float width, Color c) { return Add(ShapePrimitive::MakeCapsule(P(a), P(b), width * scale, c)); }
    ShapePrimitive& Poly(const std::vector<Vec2>& pts, Color c) { return Add(ShapePrimitive::MakePolygon(P(pts), c)); }
    ShapePrimitive& Circle(Vec2 c, float r, Color col) { return Add(ShapePrimitive::MakeCircle(P(c), r * scale, col)); }
    ShapePrimitive& Star(Vec2 c, float r, float inner, int tips, Color col) {
        auto& s = Add(ShapePrimitive::MakeStar(P(c), r * scale, inner * scale, tips, col));
        s.rotation = angle;
        return s;
    }
};

// A flame, an ice crystal or a bomb at a point: the bow's element.
void Element(Shaper& s, const BowRecord& b, Vec2 at, float size) {
    if (b.isFireArrow) {
        s.Poly({{at.x - 0.5f * size, at.y}, {at.x, at.y + 1.4f * size}, {at.x + 0.5f * size, at.y}, {at.x, at.y - 0.45f * size}},
               Color(1.f, 0.45f, 0.08f, 0.95f));
        s.Poly({{at.x - 0.25f * size, at.y}, {at.x, at.y + 0.8f * size}, {at.x + 0.25f * size, at.y}, {at.x, at.y - 0.25f * size}},
               Color(1.f, 0.9f, 0.35f, 1.f));
    } else if (b.isIceArrow) {
        s.Star(at, 0.9f * size, 0.3f * size, 6, Color(0.72f, 0.92f, 1.f, 1.f)).Outline(Color(0.25f, 0.55f, 0.85f, 1.f), 0.04f * s.scale);
    } else if (b.isBombArrow) {
        s.Circle(at, 0.6f * size, Color(0.12f, 0.12f, 0.14f, 1.f)).Outline(Color(1.f, 0.8f, 0.2f, 1.f), 0.05f * s.scale);
        s.Capsule({at.x + 0.35f * size, at.y + 0.35f * size}, {at.x + 0.7f * size, at.y + 0.8f * size}, 0.12f * size,
                  Color(0.6f, 0.45f, 0.3f, 1.f));
        s.Star({at.x + 0.75f * size, at.y + 0.85f * size}, 0.3f * size, 0.12f * size, 5, Color(1.f, 0.85f, 0.2f, 1.f));
    }
}

// The bow upright, centred on 0, `h` half its height.
void DrawBow(Shaper& s, const BowRecord& b, float h) {
    const float t = Strength(b);
    const BowArt& a = b.art;
    const float bulge = 0.16f + 0.28f * a.curve;
    const std::vector<Vec2> limbs = Limbs(h, a.curve, bulge);
    const Vec2 top = limbs.back(), bottom = limbs.front();
    const float limbWidth = 0.13f + 0.07f * t;

    // An aura: the bow's own glow, or one in its limb colour for the strongest bows.
    Color glow = a.glow;
    if (glow.a <= 0.f && t > 0.7f) glow = Lighter(a.limb, 0.4f).WithAlpha(0.35f);
    if (glow.a > 0.f) {
        s.Line(limbs, limbWidth + 0.28f, glow.WithAlpha(std::min(glow.a, 0.45f)));
        s.Line(limbs, limbWidth + 0.14f, glow.WithAlpha(std::min(glow.a + 0.2f, 0.7f)));
    }
    s.Capsule(top, bottom, 0.035f, a.string);
    s.Line(limbs, limbWidth, a.limb).Outline(Darker(a.limb, 0.35f), 0.04f * s.scale);
    // A highlight along the belly gives the limb some roundness.
    std::vector<Vec2> sheen;
    for (std::size_t i = 3; i + 3 < limbs.size(); ++i) sheen.push_back({limbs[i].x + limbWidth * 0.2f, limbs[i].y});
    s.Line(sheen, limbWidth * 0.3f, Lighter(a.limb, 0.35f).WithAlpha(0.8f));

    // Metal tips from the middle of the range, gold on the strongest.
    if (t > 0.2f) {
        const Color tip = t > 0.65f ? kGold : kSilver;
        for (Vec2 p : {top, bottom}) {
            const float dir = p.y > 0 ? 1.f : -1.f;
            s.Poly({{p.x - 0.09f, p.y - 0.16f * dir}, {p.x + 0.1f, p.y - 0.16f * dir}, {p.x + 0.06f, p.y + 0.1f * dir}},
                   tip)
                .Outline(Darker(tip, 0.5f), 0.025f * s.scale);
        }
    }
    // Bands of metal on the limbs of the stronger bows.
    if (t > 0.45f) {
        const Color band = t > 0.65f ? kGold : kSilver;
        for (std::size_t i : {std::size_t(4), limbs.size() - 5})
            s.Capsule({limbs[i].x - limbWidth * 0.7f, limbs[i].y}, {limbs[i].x + limbWidth * 0.7f, limbs[i].y}, 0.06f, band);
    }

    // The grip, wrapped; a gem on it from the upper middle of the range.
    const Vec2 grip{bulge, 0.f};
    s.Add(ShapePrimitive::MakeRoundedRect(s.P(grip), {0.24f * s.scale, 0.5f * s.scale}, 0.08f * s.scale, a.grip))
        .rotation = s.angle;
    for (float y : {-0.14f, 0.f, 0.14f}) s.Capsule({grip.x - 0.1f, y - 0.04f}, {grip.x + 0.1f, y + 0.04f}, 0.035f, Darker(a.grip, 0.6f));
    if (t > 0.35f) {
        const Color gem = b.isFireArrow   ? Color(1.f, 0.35f, 0.15f)
                          : b.isIceArrow  ? Color(0.45f, 0.85f, 1.f)
                          : b.isBombArrow ? Color(1.f, 0.85f, 0.2f)
                                          : Lighter(a.fletching, 0.2f);
        s.Circle({grip.x + 0.02f, 0.f}, 0.09f + 0.03f * t, gem).Outline(t > 0.65f ? kGold : kSilver, 0.03f * s.scale);
    }
    if (b.HasEffect()) Element(s, b, {bulge + 0.18f, h * 0.55f}, 0.16f);
}

// One arrow from tail to tip along +x, `len` long, centred on `at`.
void DrawArrow(Shaper& s, const BowRecord& b, Vec2 at, float len) {
    const BowArt& a = b.art;
    const float tail = at.x - len * 0.5f, tip = at.x + len * 0.5f;
    s.Capsule({tail, at.y}, {tip - 0.12f, at.y}, 0.07f, a.shaft).Outline(Darker(a.shaft, 0.4f), 0.02f * s.scale);
    s.Poly({{tip - 0.2f, at.y + 0.11f}, {tip + 0.04f, at.y}, {tip - 0.2f, at.y - 0.11f}, {tip - 0.14f, at.y}}, a.head)
        .Outline(Darker(a.head, 0.45f), 0.02f * s.scale);
    for (float side : {1.f, -1.f})
        s.Poly({{tail + 0.02f, at.y}, {tail + 0.26f, at.y}, {tail + 0.1f, at.y + 0.12f * side}, {tail - 0.06f, at.y + 0.12f * side}},
               a.fletching);
    if (b.HasEffect()) Element(s, b, {tip - 0.05f, at.y + 0.16f}, 0.08f);
}

}  // namespace

float Strength(const BowRecord& bow) {
    const float shot = bow.damage * static_cast<float>(bow.ArrowsPerShot());
    return std::clamp((shot - kWeakestShot) / (kStrongestShot - kWeakestShot), 0.f, 1.f);
}

int Stars(const BowRecord& bow) { return 1 + std::min(4, static_cast<int>(Strength(bow) * 5.f)); }

std::vector<ShapePrimitive> BowPicture(const BowRecord& bow) {
    Shaper s;
    s.angle = -45.f;  // lying across the cell, tips to the corners
    s.offset = {0.05f, -0.05f};
    s.scale = 1.f;
    DrawBow(s, bow, 0.95f);
    return std::move(s.out);
}

std::vector<ShapePrimitive> ArrowPicture(const BowRecord& bow) {
    Shaper s;
    s.angle = 45.f;
    const int n = bow.ArrowsPerShot();
    for (int i = 0; i < n; ++i) {
        const float y = (static_cast<float>(i) - 0.5f * static_cast<float>(n - 1)) * 0.32f;
        DrawArrow(s, bow, {static_cast<float>(i % 2) * 0.12f, y}, 1.9f);
    }
    return std::move(s.out);
}

std::vector<ShapePrimitive> LargePicture(const BowRecord& bow) {
    Shaper s;
    const float t = Strength(bow);
    const int stars = Stars(bow);
    // Rays behind the strongest bows.
    if (t > 0.5f) {
        auto& rays = s.Star({0.f, 0.05f}, 1.f, 0.35f, 10 + 2 * stars, Lighter(bow.art.limb, 0.5f).WithAlpha(0.18f + 0.2f * t));
        rays.rotation = 9.f;
    }
    s.Circle({0.f, 0.05f}, 0.78f, Darker(bow.art.limb, 0.35f).WithAlpha(0.35f));
    // The bow drawn with its arrows on the string, ready to shoot to the right.
    Shaper b;
    b.scale = 0.8f;
    b.offset = {-0.05f, 0.08f};
    DrawBow(b, bow, 0.95f);
    const int n = bow.ArrowsPerShot();
    for (int i = 0; i < n; ++i) {
        const float y = (static_cast<float>(i) - 0.5f * static_cast<float>(n - 1)) * 0.2f;
        DrawArrow(b, bow, {0.25f, y}, 1.5f);
    }
    for (auto& p : b.out) s.out.push_back(std::move(p));
    // The stars: how strong the bow is.
    for (int i = 0; i < stars; ++i) {
        const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(stars - 1)) * 0.26f;
        s.Star({x, -0.86f}, 0.12f, 0.05f, 5, kGold).Outline(Darker(kGold, 0.45f), 0.02f);
    }
    return std::move(s.out);
}

std::string BowTemplateName(int id) { return "bowUI_" + std::to_string(id); }
std::string ArrowTemplateName(int id) { return "arrowUI_" + std::to_string(id); }
std::string CharacterTemplateName(int id) { return "bowCharacter_" + std::to_string(id); }

void RegisterTemplates(const std::vector<BowRecord>& bows) {
    auto picture = [](std::vector<ShapePrimitive> (*draw)(const BowRecord&), const BowRecord& b) {
        return [draw, b](qv::Node& root) {
            root.AddComponent<qv::UIRect>()->Stretch();
            auto* img = root.AddComponent<qv::Image>();
            img->shape = qv::ImageShape::Art;
            img->art = draw(b);
            img->artBounds = {-1.f, -1.f, 2.f, 2.f};
            img->preserveAspect = true;
            img->SetRaycastTarget(false);
        };
    };
    for (const BowRecord& b : bows) {
        qv::Templates::Register(BowTemplateName(b.id), picture(&BowPicture, b));
        qv::Templates::Register(ArrowTemplateName(b.id), picture(&ArrowPicture, b));
        qv::Templates::Register(CharacterTemplateName(b.id), picture(&LargePicture, b));
    }
}

}  // namespace BowStoreArt
