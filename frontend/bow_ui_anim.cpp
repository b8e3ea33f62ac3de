#include "frontend/bow_ui_anim.hpp"

#include <cmath>

#include "engine/core/node.hpp"
#include "engine/core/time.hpp"

void BowUIAnim::OnStartMove() {
    curTime = 0.f;
    isMove = true;
    isFire = false;
    IsFire = false;
}

void BowUIAnim::OnStartFire() {
    curTime = 0.f;
    isFire = true;
    isMove = false;
    IsFire = true;
}

void BowUIAnim::Update() {
    const float dt = qv::Time::deltaTime;
    if (isMove) {
        curTime += dt;
        if (curTime > timeMove) OnStartFire();
    } else if (isFire) {
        curTime += dt;
        if (curTime > timeFire) OnStartMove();
    }
    // The two animation states, chosen by "IsFire".
    if (IsFire != wasFire_) {
        wasFire_ = IsFire;
        stateTime_ = 0.f;
    }
    stateTime_ += dt;
    qv::Node* b = bow.get();
    qv::Node* a = arrow.get();
    if (!IsFire) {
        // Move: the bow sways gently with the arrow on the string, drawing back a little.
        const float sway = std::sin(stateTime_ * 3.1f);
        if (b) {
            b->SetLocalRotation(4.f * sway);
            b->SetLocalScale({1.f, 1.f, 1.f});
        }
        if (a) {
            a->SetLocalRotation(4.f * sway);
            a->SetLocalPosition({-6.f - 6.f * std::fabs(sway), 0.f, 0.f});
        }
    } else {
        // Fire: a kick of the bow, the arrow leaving along its line and fading back in place.
        const float k = std::min(stateTime_ / 0.25f, 1.f);
        if (b) {
            b->SetLocalRotation(-6.f * (1.f - k));
            const float s = 1.f + 0.08f * (1.f - k);
            b->SetLocalScale({s, s, 1.f});
        }
        if (a) {
            const float fly = stateTime_ < 0.35f ? stateTime_ / 0.35f : 0.f;
            a->SetLocalRotation(0.f);
            a->SetLocalPosition({140.f * fly, 140.f * fly, 0.f});
        }
    }
}
