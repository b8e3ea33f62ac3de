#include "match/tween_ui.hpp"

#include "engine/core/node.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/tween/node_tweens.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/tween/ui_tweens.hpp"
#include "engine/ui/graphic.hpp"

void TweenUI::Awake() {
    // The size the element is drawn at: a grow-in ends there (texts in the world are authored
    // small, interface elements at 1).
    fullScale = node()->localScale();
    if (fullScale.x == 0.f || fullScale.y == 0.f) fullScale = {1, 1, 1};
}

void TweenUI::OnEnable() { Begin(); }

void TweenUI::Start() { Begin(); }

void TweenUI::Begin() {
    if (isScale) node()->SetLocalScale({0.f, 0.f, fullScale.z});
    if (isPingPongMove) {
        qv::DOKill(node());
        node()->SetLocalPosition({0.f, 0.f, node()->localPosition().z});
        qv::DOLocalMoveX(node(), isLeft ? -10.f : 5.f, kSwaySeconds)
            .SetEase(qv::Ease::Linear)
            .SetLoops(-1, qv::LoopType::Yoyo);
    }
}

void TweenUI::OnStart(float timeWait) {
    // A spawner that sized the element just before (the head-shot banner) sets its full size.
    const qv::Vec3 now = node()->localScale();
    if (now.x != 0.f && now.y != 0.f) fullScale = now;
    if (isScale) {
        node()->SetLocalScale({0.f, 0.f, fullScale.z});
        qv::DOScale(node(), fullScale, timeTweenY).SetEase(qv::Ease::Linear);
        // A text thrown by its own body already moves; only a still one is lifted.
        auto* rb = node()->GetComponent<qv::Rigidbody2D>();
        if (!rb || !rb->simulated() || rb->bodyType() != qv::RigidbodyType2D::Dynamic)
            qv::DOLocalMoveY(node(), node()->localPosition().y + kRise, timeTweenY).SetEase(qv::Ease::Linear);
    }
    StopCoroutine(giveBack);
    giveBack = StartCoroutine(GiveBackAfter(timeWait));
}

qv::Routine TweenUI::GiveBackAfter(float seconds) {
    co_await qv::WaitForSeconds(seconds);
    qv::DOKill(node());
    node()->SetLocalScale(fullScale);
    if (qv::ObjectPool* pool = qv::ObjectPool::instance)
        pool->Recycle(node());
    else if (node()->scene())
        node()->scene()->Destroy(node());
}

void TweenUI::OnStartTweenColor() {
    qv::Graphic* g = node()->GetComponent<qv::Graphic>();
    if (!g) return;
    qv::Tweens::Kill(g);
    qv::DOColor(g, qv::Color(1, 1, 1, 0.3f), 0.1f)
        .SetEase(qv::Ease::Linear)
        .SetLoops(12, qv::LoopType::Yoyo)
        .OnComplete([ref = qv::Ref<qv::Graphic>(g)] {
            if (qv::Graphic* p = ref.get()) p->color = qv::Color::White();
        });
}

void TweenUI::Pulse(float to) {
    qv::DOKill(node());
    node()->SetLocalScale({1, 1, 1});
    qv::DOScale(node(), to, kPulseSeconds).SetEase(qv::Ease::Linear).SetLoops(-1, qv::LoopType::Yoyo);
}

void TweenUI::OnStartScaleUpdate() { Pulse(kPulseScale); }
void TweenUI::OnStartScaleUpdateWatchAds() { Pulse(kPulseScaleWatchAds); }

void TweenUI::OnEndScaleUpdate() {
    qv::DOKill(node());
    node()->SetLocalScale({1, 1, 1});
}
void TweenUI::OnEndScaleUpdateWatchAds() { OnEndScaleUpdate(); }
