#include "match/fighter_stand.hpp"

#include <cmath>

#include "combat/stick_man.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/shape_renderer.hpp"

namespace {
const qv::Color kPlank = qv::Color::FromHex("#8a5a2b");
const qv::Color kPlankTop = qv::Color::FromHex("#b07a3e");
const qv::Color kPost = qv::Color::FromHex("#6b4422");
const qv::Color kEdge = qv::Color::FromHex("#3b2612");
constexpr float kPlankWidth = 2.2f;
constexpr float kPlankHeight = 0.32f;
}  // namespace

float FighterStand::GroundTop(const qv::Node& anyNode) {
    qv::Scene* scene = anyNode.scene();
    qv::Node* ground = scene ? scene->FindDeep("Ground") : nullptr;
    if (!ground) return 0.f;
    if (auto* col = ground->GetComponent<qv::Collider2D>()) return col->bounds().max().y;
    return ground->GetPosition().y;
}

void FighterStand::Start() {
    groundTop_ = GroundTop(*node());
    // On the fighter's own node, not a child: the children are the body and the rig, in order.
    auto* shape = node()->AddComponent<qv::ShapeRenderer>();
    // Behind the fighters and in front of the background picture.
    shape->sortingLayer = "Default";
    shape->sortingOrder = -10;
    shape_ = shape;
    LateUpdate();
}

void FighterStand::LateUpdate() {
    // The root is the fighter's standing point: the feet rest at its local y = 0.
    float gap = node()->GetPosition().y - groundTop_;
    if (std::fabs(gap - builtGap_) > 1e-3f) Rebuild(gap);
}

void FighterStand::Rebuild(float gap) {
    builtGap_ = gap;
    qv::ShapeRenderer* shape = shape_.get();
    if (!shape) return;
    shape->primitives.clear();
    // A moving fighter rides its own motion; the ledge is for those who stand still.
    auto* fighter = node()->GetComponent<StickMan>();
    if (gap < kMinGap || (fighter && fighter->isMove)) return;
    const float postX = kPlankWidth * 0.32f;
    const float postW = 0.22f;
    for (float x : {-postX, postX})
        shape->AddRect({x, -gap * 0.5f}, {postW, gap}, kPost);
    shape->Add(qv::ShapePrimitive::MakeRoundedRect({0, -kPlankHeight * 0.5f}, {kPlankWidth, kPlankHeight}, 0.08f, kPlank)
                   .Gradient(kPlankTop, kPlank)
                   .Outline(kEdge, 0.05f));
}
