/*
 * Drives the preview figure round a loop of idle, shot, hold and, for a walking figure, a walk out
 * and back in. Update counts the idle time and fires the shot, EndAnim waits, and then either
 * OnStart begins a standing figure's next count or tweens carry a walking one through
 * OnCompleteTweenEndAnim to OnStartMove. isRun says whether time is being counted, isUpgrading
 * holds Update off during the cheer, and routine_ keeps the pending wait so that StopCycle can
 * cancel it.
 */
#include "match/character_preview_anim.hpp"

#include <charconv>

#include "engine/anim/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/time.hpp"
#include "engine/tween/node_tweens.hpp"
#include "engine/ui/ui_rect.hpp"
#include "match/skeleton_graphic.hpp"

// Turns ids into art names. Outfit "3" gives skin "set3", "1_2" gives "set1_2", and an id with
// both an underscore and "santa" gives "santa"; "0" or a negative number keeps "empty". Bow "2"
// gives "bowl/bow2" and "arrow/2". The bow tests run in order, so a capital V wins over the other
// words.
CharacterPreviewAnim::Look CharacterPreviewAnim::LookOf(const std::string& idOutfit, const std::string& idBow) {
    Look look;
    if (idOutfit.find('_') != std::string::npos) {
        look.skin = idOutfit.find("santa") != std::string::npos ? "santa" : "set" + idOutfit;
    } else {
        // A stored or authored id that is not a whole number shows the bare figure.
        int number = 0;
        // from_chars stops at the first character that is not part of the number, so the end test
        // is what rejects "3a". The id's own text is appended, not the parsed value: "03" becomes
        // "set03".
        const char* first = idOutfit.data();
        const char* last = first + idOutfit.size();
        const auto [end, error] = std::from_chars(first, last, number);
        if (idOutfit.empty() || error != std::errc() || end != last)
            qv::Log::Warning("CharacterPreviewAnim: outfit id \"" + idOutfit + "\" is not a number; the figure wears no outfit");
        else if (number > 0)
            look.skin = "set" + idOutfit;
    }
    if (idBow.find('V') != std::string::npos) {
        look.bow = "bowl/VIP";
        look.arrow = "arrow/VIP";
    } else if (idBow.find("pine") != std::string::npos) {
        look.bow = "bowl/pine_bow";
        look.arrow = "arrow/pine_arrow";
    } else if (idBow.find("reindeer") != std::string::npos) {
        look.bow = "bowl/reindeer_bow";
        look.arrow = "arrow/reindeer_arrow";
    } else {
        look.bow = "bowl/bow" + idBow;
        look.arrow = "arrow/" + idBow;
    }
    return look;
}

// An invalid skeleton counts as none, so callers need a single null test.
qv::SkeletonAnimation* CharacterPreviewAnim::Skeleton() {
    qv::SkeletonAnimation* anim = node()->GetComponent<qv::SkeletonAnimation>();
    return anim && anim->valid() ? anim : nullptr;
}

void CharacterPreviewAnim::SetSkinAndWeapon(const std::string& idOutfit, const std::string& idBow) {
    const Look look = LookOf(idOutfit, idBow);
    qv::SkeletonAnimation* anim = Skeleton();
    if (!anim) {
        qv::Log::Warning("CharacterPreviewAnim: " + node()->name + " has no skeleton to dress");
        return;
    }
    if (!anim->SetSkin(look.skin)) {
        qv::Log::Warning("CharacterPreviewAnim: no skin \"" + look.skin + "\"; the figure wears none");
        anim->SetSkin("empty");
    }
    // Must come before the attachments are set: resetting the slots afterwards would put the
    // set-up bow and arrow back.
    anim->skeleton()->SetSlotsToSetupPose();
    // A weapon the art does not have leaves its slot on the set-up bow and arrow (logged).
    if (attachments.size() >= 2) {
        anim->SetAttachment(attachments[0], look.arrow);
        anim->SetAttachment(attachments[1], look.bow);
    } else {
        qv::Log::Warning("CharacterPreviewAnim: " + node()->name + " names no arrow and bow slots; the figure keeps its set-up weapon");
    }
    anim->Advance(0.f);
}

// ---------------------------------------------------------------- the cycle

void CharacterPreviewAnim::Play(const std::string& animation, bool loop) {
    if (qv::SkeletonAnimation* anim = Skeleton()) anim->SetAnimation(0, animation, loop);
}

// Covers both ways a cycle can be pending, a tween on the node or a waiting routine, so an old one
// cannot move the figure after a restart.
void CharacterPreviewAnim::StopCycle() {
    qv::DOKill(node());
    StopCoroutine(routine_);
    routine_ = {};
}

void CharacterPreviewAnim::LayOutBeforeMoving() {
    // An interface element's first layout puts it at its anchored place, undoing any move made
    // before: a figure whose walk no frame drew on the way (a picture taken at its end) would be
    // back at its start, out of view. Laid out first, the element keeps where the walk puts it.
    if (!node()->GetComponent<qv::UIRect>()) return;
    qv::UIResolved laidOut;
    qv::ResolveUI(node(), laidOut);
}

// Taken before any walk moves the node. Each round returns to this stored x, so rounds do not
// drift.
void CharacterPreviewAnim::Awake() { startLocalPosX = node()->localPosition().x; }

void CharacterPreviewAnim::OnEnable() {
    Play("idle01", true);
    // The ids are unused here because the last argument is false. A walking figure waits for its
    // owner to start it.
    if (!isMove) OnStart("0", "0", false);
}

void CharacterPreviewAnim::OnStart(const std::string& idOutfit, const std::string& idBow, bool isSetSkinAndSlot) {
    StopCycle();
    curTime = 0.f;
    isRun = true;
    Play("idle01", true);
    if (isSetSkinAndSlot) SetSkinAndWeapon(idOutfit, idBow);
}

void CharacterPreviewAnim::Update() {
    if (isUpgrading || !isRun) return;
    curTime += qv::Time::deltaTime;
    if (curTime < (isMove ? kIdleWalking : kIdleStanding)) return;
    // Cleared as the shot starts, so one count gives one shot; the count stays off until OnStart
    // or OnStartMove turns it on again.
    isRun = false;
    if (qv::SkeletonAnimation* anim = Skeleton()) {
        anim->SetAnimation(0, "attack", false);
        // Back to breathing once the shot is over, while it holds or walks on.
        anim->AddAnimation(0, "idle01", true, 0.f);
    }
    StartEndAnim();
}

void CharacterPreviewAnim::StartEndAnim() {
    // Replaces a hold still waiting, so two holds cannot both send the figure on.
    StopCoroutine(routine_);
    routine_ = StartCoroutine(EndAnim());
}

qv::Routine CharacterPreviewAnim::EndAnim() {
    co_await qv::WaitForSeconds(kHoldAfterShot);
    // This routine is over: what follows may start the next one.
    routine_ = {};
    if (isMove) {
        // The tween may end after this component is gone, so the callback holds a Ref and tests it
        // rather than using a bare pointer.
        qv::Ref<CharacterPreviewAnim> self(this);
        // Relative to where the figure stands: from x 0 it walks out to 400.
        qv::DOLocalMoveX(node(), node()->localPosition().x + kWalkDistance, kWalkSeconds)
            .SetEase(qv::Ease::Linear)
            .OnComplete([self] {
                if (CharacterPreviewAnim* p = self.get()) p->OnCompleteTweenEndAnim();
            });
    } else {
        OnStart("0", "0", false);
    }
}

void CharacterPreviewAnim::OnCompleteTweenEndAnim() {
    StopCycle();
    LayOutBeforeMoving();
    node()->SetLocalPositionX(startLocalPosX);
    qv::Ref<CharacterPreviewAnim> self(this);
    // The target is measured from the stored start, so a figure made at -400 arrives at 0.
    qv::DOLocalMoveX(node(), startLocalPosX + kWalkDistance, kWalkSeconds)
        .SetEase(qv::Ease::Linear)
        .OnComplete([self] {
            if (CharacterPreviewAnim* p = self.get()) p->OnStartMove();
        });
    Play("idle01", true);
    curTime = 0.f;
    // No counting during the walk in; OnStartMove turns it on at arrival, and the shot follows 2
    // seconds later.
    isRun = false;
}

void CharacterPreviewAnim::OnStartMove() {
    curTime = 0.f;
    isRun = true;
}

void CharacterPreviewAnim::OnUpgradeAnim() {
    StopCycle();
    LayOutBeforeMoving();
    // Keeps Update from firing a shot over the cheer; UpgradeAnim clears it.
    isUpgrading = true;
    node()->SetLocalPositionX(0.f);
    if (qv::SkeletonAnimation* anim = Skeleton()) {
        anim->SetAnimation(0, "update", false);
        anim->AddAnimation(0, "idle01", true, 0.f);
    }
    routine_ = StartCoroutine(UpgradeAnim());
}

// Waits 2 seconds and then starts the usual hold of another 2, so a walking figure leaves about 4
// seconds after the upgrade began.
qv::Routine CharacterPreviewAnim::UpgradeAnim() {
    co_await qv::WaitForSeconds(kHoldAfterShot);
    // Cleared first, because StartEndAnim stops whatever routine_ names, and that would be this
    // running routine.
    routine_ = {};
    StartEndAnim();
    curTime = 0.f;
    isRun = false;
    isUpgrading = false;
}

// ---------------------------------------------------------------- on a panel

CharacterPreviewAnim* CharacterPreviewAnim::AddTo(qv::Node& holder, float scale, float lift, bool walks) {
    // The skeleton goes on first and the preview component last, because the preview's OnEnable
    // looks for the skeleton on this node to play its idle.
    auto* anim = holder.AddComponent<qv::SkeletonAnimation>();
    anim->drawnByOwner = true;
    anim->Load("character");
    auto* graphic = holder.AddComponent<SkeletonGraphic>();
    graphic->skeleton = anim;
    graphic->scale = scale;
    graphic->offset = {0.f, lift};
    return holder.AddComponent<CharacterPreviewAnim>(walks);
}
