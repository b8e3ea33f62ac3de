/*
 * Builds tweens that read and write a node's position, scale or rotation. Each factory turns away
 * a null node with a warning and an empty Tween, then builds a core and registers it with the
 * node, which is what lets DOKill find it. Plain moves and scales go through Make as a getter and
 * setter pair, and rotations add a step that picks the direction of the turn. Jumps and punches
 * have their own cores, because their path is more than a blend of two values. All of them hold
 * the node through a NodeRef and check it at each use, so a tween may outlive its node.
 */
#include "engine/tween/node_tweens.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/tween/value_tween.hpp"

namespace qv {
namespace {

bool Check(Node* node, const char* what) {
    if (node) return true;
    Log::Warning(std::string("tween: ") + what + " on a missing node is ignored");
    return false;
}

// T decides how many components are tweened together. A duration that is negative or not a number
// becomes 0, as the comparison fails for both.
template <class T>
Tween Make(Node* node, std::function<T()> get, std::function<void(T)> set, T end, float duration) {
    auto core = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end);
    core->duration = duration > 0.f ? duration : 0.f;
    return Tweens::Register(core, node, nullptr);
}

// The handle the lambdas hold: reads as empty once the node is destroyed.
using NodeRef = Ref<Node>;

// Moves along a straight line and adds the hop height to y. The start is read in Startup, not in
// the constructor, so it is the place the node has when Startup runs. At least one hop is made,
// even if 0 or fewer are asked for.
class JumpTween : public TweenCore {
public:
    JumpTween(NodeRef node, bool local, Vec3 end, float power, int jumps)
        : node_(node), local_(local), end_(end), power_(power), jumps_(std::max(1, jumps)) {}

protected:
    Vec3 Get() const {
        Node* n = node_.get();
        return n ? (local_ ? n->localPosition() : n->GetPosition()) : Vec3{};
    }
    void Startup() override { start_ = Get(); }
    void ApplyLoop(int loop, double timeInLoop) override {
        Node* n = node_.get();
        if (!n) return;
        Vec3 change = end_ - start_;
        // Incremental loops continue from where the last one ended: from 0 to 3, loop 2 starts at
        // 6. The other loop types begin again at start_.
        Vec3 base = loopType == LoopType::Incremental ? start_ + change * static_cast<float>(loop) : start_;
        float e = EasedFraction(loop, timeInLoop);
        // Here e is not clamped, so an overshooting ease carries the node past the end of the
        // path. The hop phase below is clamped, so no extra hop appears there.
        Vec3 p = base + change * e;
        // Each hop is a parabola over the straight path, peaking at jumpPower halfway through it.
        float phase = std::clamp(e, 0.f, 1.f) * static_cast<float>(jumps_);
        // The fraction of the current hop. With 2 jumps, e = 0.75 gives phase 1.5 and s = 0.5, the
        // top of the second hop; at e = 0.5, s is 0 and the node touches the straight path.
        float s = phase - std::floor(phase);
        if (phase >= static_cast<float>(jumps_)) s = 0.f;
        p.y += power_ * 4.f * s * (1.f - s);
        if (local_)
            n->SetLocalPosition(p);
        else
            n->SetPosition(p);
    }

private:
    NodeRef node_;
    bool local_;
    Vec3 start_, end_;
    float power_;
    int jumps_;
};

// Swings one field around its starting value with a sine that fades to nothing. Every step is
// computed from start_, not from the current value, so errors do not add up, but changes made to
// that field by others meanwhile are overwritten.
class PunchTween : public TweenCore {
public:
    PunchTween(NodeRef node, bool scale, Vec3 punch, int vibrato, float elasticity)
        : node_(node), scale_(scale), punch_(punch), vibrato_(std::max(1, vibrato)),
          elasticity_(std::clamp(elasticity, 0.f, 1.f)) {}

protected:
    // Field and SetField must choose by the same flag, or the start would be read from one
    // property and written to another.
    Vec3 Field(const Node* n) const { return scale_ ? n->localScale() : n->localPosition(); }
    void SetField(Node* n, Vec3 v) const { scale_ ? n->SetLocalScale(v) : n->SetLocalPosition(v); }
    void Startup() override {
        if (Node* n = node_.get()) start_ = Field(n);
    }
    void ApplyLoop(int loop, double timeInLoop) override {
        Node* n = node_.get();
        if (!n) return;
        float p = EasedFraction(loop, timeInLoop);
        // vibrato counts half waves, so odd swings go towards the punch and even ones away from
        // it. With 10, p = 0.05 gives a swing of 1, and p = 0.15 gives -1, which elasticity then
        // scales.
        float swing = std::sin(p * static_cast<float>(vibrato_) * kPi);
        if (swing < 0.f) swing *= elasticity_;
        // The fade factor reaches 0 at p = 1, which brings the field back to start_ whatever the
        // sine is. At p = 0.05 it is 0.95.
        SetField(n, start_ + punch_ * (swing * (1.f - std::clamp(p, 0.f, 1.f))));
    }

private:
    NodeRef node_;
    bool scale_;
    Vec3 punch_, start_;
    int vibrato_;
    float elasticity_;
};

// Shared by the world and local forms; the flag is captured so that getter and setter use the same
// space.
Tween Rotate(Node* node, float endDegrees, float duration, RotateMode mode, bool local) {
    NodeRef r(node);
    auto get = [r, local]() -> float {
        Node* n = r.get();
        return n ? (local ? n->localRotation() : n->GetRotation()) : 0.f;
    };
    auto set = [r, local](float v) {
        if (Node* n = r.get()) {
            if (local)
                n->SetLocalRotation(v);
            else
                n->SetRotation(v);
        }
    };
    auto core = std::make_shared<ValueTween<float>>(get, set, endDegrees);
    core->duration = duration > 0.f ? duration : 0.f;
    // The lambda is stored inside the core, so it captures a raw pointer: a shared one would make
    // the core own itself and never be freed. The pointer stays valid as long as the lambda does.
    if (mode == RotateMode::Fast)
        core->adjust = [core = core.get()](float& start, float& end) {
            // Turning from 350 to 10 has a difference of 20, so the end becomes 370 and the node
            // does not go back through 180. A relative end is an amount to turn, so it is left
            // whole: 270 stays 270.
            if (!core->relative) end = start + Mathf::DeltaAngle(start, end);
        };
    return Tweens::Register(core, node, nullptr);
}

}  // namespace

Tween DOMove(Node* node, Vec3 end, float duration) {
    if (!Check(node, "DOMove")) return {};
    NodeRef r(node);
    return Make<Vec3>(node, [r] { return r ? r->GetPosition() : Vec3{}; },
                      [r](Vec3 v) { if (Node* n = r.get()) n->SetPosition(v); }, end, duration);
}

Tween DOMove(Node* node, Vec2 end, float duration) {
    if (!Check(node, "DOMove")) return {};
    NodeRef r(node);
    return Make<Vec2>(node, [r] { return r ? r->GetPosition().xy() : Vec2{}; },
                      [r](Vec2 v) {
                          // z is read again at each write, not remembered from the start, so
                          // something else can move the node in depth while this runs.
                          if (Node* n = r.get()) n->SetPosition({v.x, v.y, n->GetPosition().z});
                      },
                      end, duration);
}

// Only x is tweened; y and z are taken fresh at each write. This lets DOMoveX and DOMoveY run on
// one node at the same time, each with its own ease and duration.
Tween DOMoveX(Node* node, float endX, float duration) {
    if (!Check(node, "DOMoveX")) return {};
    NodeRef r(node);
    return Make<float>(node, [r] { return r ? r->GetPosition().x : 0.f; },
                       [r](float v) {
                           if (Node* n = r.get()) {
                               Vec3 p = n->GetPosition();
                               n->SetPosition({v, p.y, p.z});
                           }
                       },
                       endX, duration);
}

Tween DOMoveY(Node* node, float endY, float duration) {
    if (!Check(node, "DOMoveY")) return {};
    NodeRef r(node);
    return Make<float>(node, [r] { return r ? r->GetPosition().y : 0.f; },
                       [r](float v) {
                           if (Node* n = r.get()) {
                               Vec3 p = n->GetPosition();
                               n->SetPosition({p.x, v, p.z});
                           }
                       },
                       endY, duration);
}

Tween DOLocalMove(Node* node, Vec3 end, float duration) {
    if (!Check(node, "DOLocalMove")) return {};
    NodeRef r(node);
    return Make<Vec3>(node, [r] { return r ? r->localPosition() : Vec3{}; },
                      [r](Vec3 v) { if (Node* n = r.get()) n->SetLocalPosition(v); }, end, duration);
}

Tween DOLocalMove(Node* node, Vec2 end, float duration) {
    if (!Check(node, "DOLocalMove")) return {};
    NodeRef r(node);
    return Make<Vec2>(node, [r] { return r ? r->localPosition().xy() : Vec2{}; },
                      [r](Vec2 v) {
                          if (Node* n = r.get()) {
                              n->SetLocalPosition({v.x, v.y, n->localPosition().z});
                          }
                      },
                      end, duration);
}

Tween DOLocalMoveX(Node* node, float endX, float duration) {
    if (!Check(node, "DOLocalMoveX")) return {};
    NodeRef r(node);
    return Make<float>(node, [r] { return r ? r->localPosition().x : 0.f; },
                       [r](float v) { if (Node* n = r.get()) n->SetLocalPositionX(v); }, endX, duration);
}

Tween DOLocalMoveY(Node* node, float endY, float duration) {
    if (!Check(node, "DOLocalMoveY")) return {};
    NodeRef r(node);
    return Make<float>(node, [r] { return r ? r->localPosition().y : 0.f; },
                       [r](float v) { if (Node* n = r.get()) n->SetLocalPositionY(v); }, endY, duration);
}

// A scale of 1, not 0, is the neutral value the getter gives once the node is gone.
Tween DOScale(Node* node, Vec3 end, float duration) {
    if (!Check(node, "DOScale")) return {};
    NodeRef r(node);
    return Make<Vec3>(node, [r] { return r ? r->localScale() : Vec3{1, 1, 1}; },
                      [r](Vec3 v) { if (Node* n = r.get()) n->SetLocalScale(v); }, end, duration);
}

// x and y each travel from their own start to the same end, so an uneven scale evens out on the
// way: from (1, 2) to 3, a linear ease is at (2, 2.5) halfway.
Tween DOScale(Node* node, float end, float duration) {
    if (!Check(node, "DOScale")) return {};
    NodeRef r(node);
    return Make<Vec2>(node, [r] { return r ? r->localScale().xy() : Vec2{1, 1}; },
                      [r](Vec2 v) {
                          if (Node* n = r.get()) {
                              n->SetLocalScale({v.x, v.y, n->localScale().z});
                          }
                      },
                      Vec2{end, end}, duration);
}

Tween DOScaleX(Node* node, float end, float duration) {
    if (!Check(node, "DOScaleX")) return {};
    NodeRef r(node);
    return Make<float>(node, [r] { return r ? r->localScale().x : 1.f; },
                       [r](float v) { if (Node* n = r.get()) n->SetLocalScaleX(v); }, end, duration);
}

Tween DOScaleY(Node* node, float end, float duration) {
    if (!Check(node, "DOScaleY")) return {};
    NodeRef r(node);
    return Make<float>(node, [r] { return r ? r->localScale().y : 1.f; },
                       [r](float v) { if (Node* n = r.get()) n->SetLocalScaleY(v); }, end, duration);
}

Tween DORotate(Node* node, float endDegrees, float duration, RotateMode mode) {
    if (!Check(node, "DORotate")) return {};
    return Rotate(node, endDegrees, duration, mode, false);
}

Tween DOLocalRotate(Node* node, float endDegrees, float duration, RotateMode mode) {
    if (!Check(node, "DOLocalRotate")) return {};
    return Rotate(node, endDegrees, duration, mode, true);
}

// The core is not a ValueTween, so Make cannot be used and the duration is limited here in the
// same way.
Tween DOJump(Node* node, Vec3 end, float jumpPower, int numJumps, float duration) {
    if (!Check(node, "DOJump")) return {};
    auto core = std::make_shared<JumpTween>(NodeRef(node), false, end, jumpPower, numJumps);
    core->duration = duration > 0.f ? duration : 0.f;
    return Tweens::Register(core, node, nullptr);
}

Tween DOLocalJump(Node* node, Vec3 end, float jumpPower, int numJumps, float duration) {
    if (!Check(node, "DOLocalJump")) return {};
    auto core = std::make_shared<JumpTween>(NodeRef(node), true, end, jumpPower, numJumps);
    core->duration = duration > 0.f ? duration : 0.f;
    return Tweens::Register(core, node, nullptr);
}

// The punch is added to the scale, not multiplied: a scale of 1 with a punch of 0.2 and the
// default vibrato is 1.19 at an eased progress of 0.05.
Tween DOPunchScale(Node* node, Vec3 punch, float duration, int vibrato, float elasticity) {
    if (!Check(node, "DOPunchScale")) return {};
    auto core = std::make_shared<PunchTween>(NodeRef(node), true, punch, vibrato, elasticity);
    core->duration = duration > 0.f ? duration : 0.f;
    return Tweens::Register(core, node, nullptr);
}

// Works on the local position, so a moving parent still carries the node along during the punch.
Tween DOPunchPosition(Node* node, Vec3 punch, float duration, int vibrato, float elasticity) {
    if (!Check(node, "DOPunchPosition")) return {};
    auto core = std::make_shared<PunchTween>(NodeRef(node), false, punch, vibrato, elasticity);
    core->duration = duration > 0.f ? duration : 0.f;
    return Tweens::Register(core, node, nullptr);
}

// A null node gives 0 without a warning, unlike the factories, and never reaches Tweens::Kill.
int DOKill(Node* node, bool complete) { return node ? Tweens::Kill(node, complete) : 0; }

}  // namespace qv
