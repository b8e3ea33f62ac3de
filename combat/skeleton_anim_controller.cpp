/*
 * Times a looping attack for a skeletal character. OnStart raises it to the interface layer and
 * sets isRun, Update counts up to each attack and queues the idle loop behind it, and OnEnd stops
 * the count and puts it back behind.
 */
#include "combat/skeleton_anim_controller.hpp"

#include "engine/anim/skeleton_animation.hpp"
#include "engine/core/node.hpp"
#include "engine/core/time.hpp"

void SkeletonAnimController::Awake() {
    if (!skeletonAnimation) skeletonAnimation = node()->GetComponent<qv::SkeletonAnimation>();
}

void SkeletonAnimController::OnStart(int sortingLayer) {
    if (qv::SkeletonAnimation* anim = skeletonAnimation.get()) {
        anim->sortingLayer = "UI";
        anim->sortingOrder = sortingLayer;
        anim->AddAnimation(0, "idle01", true, 0.f);
    }
    curTime = 0.f;
    isRun = true;
}

void SkeletonAnimController::Update() {
    if (!isRun) return;
    curTime += qv::Time::deltaTime;
    if (curTime < kAttackEvery) return;
    // The time beyond the limit is dropped, so attacks come slightly more than kAttackEvery apart,
    // by up to a frame.
    curTime = 0.f;
    if (qv::SkeletonAnimation* anim = skeletonAnimation.get()) {
        anim->SetAnimation(0, "attack", false);
        anim->AddAnimation(0, "idle01", true, kIdleAfterAttack);
    }
}

void SkeletonAnimController::OnEnd() {
    if (qv::SkeletonAnimation* anim = skeletonAnimation.get()) {
        anim->sortingLayer = "Default";
        anim->sortingOrder = -2;
        anim->SetAnimation(0, "idle02", true);
    }
    isRun = false;
}
