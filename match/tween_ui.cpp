#include "match/tween_ui.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/node.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/font_library.hpp"
#include "engine/render/text_renderer.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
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
        // A floating text pops in, a little past its size and back.
        floating = node()->GetComponent<qv::TextRenderer>() != nullptr;
        qv::DOScale(node(), fullScale, timeTweenY).SetEase(floating ? qv::Ease::OutBack : qv::Ease::Linear);
        if (floating) {
            std::erase_if(shownFloating, [this](const qv::Ref<TweenUI>& t) { return !t || t.get() == this || !t->floating; });
            shownFloating.emplace_back(this);
            // Placed clear at once, before its first frame is drawn.
            KeepClear(shownFloating.size() - 1);
        }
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
    floating = false;
    std::erase_if(shownFloating, [this](const qv::Ref<TweenUI>& t) { return !t || t.get() == this; });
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

bool TweenUI::FloatingRect(qv::Vec2& centre, qv::Vec2& half) const {
    const auto* t = node()->GetComponent<qv::TextRenderer>();
    if (!t || t->text.empty()) return false;
    // Measured at 100 pixels to the em, then to world units at the text's full size.
    if (!measured_ || t->bold != measuredBold_ || t->text != measuredText_) {
        measured100_ = qv::TextMeasure(t->text, 100.f, t->bold);
        measuredText_ = t->text;
        measuredBold_ = t->bold;
        measured_ = true;
    }
    const qv::Vec2 m = measured100_;
    const float em = t->fontSize / 100.f;
    half = {m.x * em * std::fabs(fullScale.x) * 0.5f, m.y * em * std::fabs(fullScale.y) * 0.5f};
    centre = node()->GetPosition().xy();
    return true;
}

void TweenUI::LateUpdate() {
    if (!floating || !node()->activeInHierarchy()) return;
    // One pass over all of them, oldest first, by whichever comes first in the frame.
    if (laidOutFrame == qv::Time::frameCount) return;
    laidOutFrame = qv::Time::frameCount;
    std::erase_if(shownFloating, [](const qv::Ref<TweenUI>& t) { return !t || !t->floating; });
    for (size_t i = 0; i < shownFloating.size(); ++i) shownFloating[i]->KeepClear(i);
}

void TweenUI::KeepClear(size_t index) {
    if (!node()->activeInHierarchy()) return;
    qv::Vec2 c, h;
    if (!FloatingRect(c, h)) return;
    const qv::Vec2 start = c;
    // Clear of the texts shown before this one: up over any it meets.
    for (size_t i = 0; i < index; ++i) {
        TweenUI* o = shownFloating[i].get();
        qv::Vec2 oc, oh;
        if (!o || !o->node()->activeInHierarchy() || !o->FloatingRect(oc, oh)) continue;
        if (std::fabs(c.x - oc.x) < h.x + oh.x && std::fabs(c.y - oc.y) < h.y + oh.y + kTextGap)
            c.y = oc.y + oh.y + h.y + kTextGap;
    }
    // Inside the view.
    if (const qv::Camera* cam = qv::Camera::main) {
        const qv::Vec2 view = cam->HalfExtents();
        const qv::Vec2 at = cam->node()->GetPosition().xy();
        const float left = at.x - view.x + kScreenMargin + h.x, right = at.x + view.x - kScreenMargin - h.x;
        const float bottom = at.y - view.y + kScreenMargin + h.y, top = at.y + view.y - kTopStrip - h.y;
        if (left <= right) c.x = std::clamp(c.x, left, right);
        if (bottom <= top) c.y = std::clamp(c.y, bottom, top);
    }
    if (c == start) return;
    const qv::Vec3 p = node()->GetPosition();
    node()->SetPosition({c.x, c.y, p.z});
    // A thrown number stops going where it may not: its body is moved there and loses that way.
    if (auto* rb = node()->GetComponent<qv::Rigidbody2D>(); rb && rb->simulated()) {
        qv::Vec2 v = rb->velocity();
        if (c.x != start.x) v.x = 0.f;
        if (c.y < start.y) v.y = std::min(v.y, 0.f);
        rb->SetVelocity(v);
        rb->MovePosition(c);
    }
}
