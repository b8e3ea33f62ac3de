/*
 * Runs the panel's entrance as a coroutine: SetBool stores the flag, and Restart shrinks both
 * buttons to nothing and starts Play if the flag is set. A changed flag has no effect until the
 * next Restart.
 */
#include "frontend/complete_black_list_anim.hpp"

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/tween/node_tweens.hpp"
#include "engine/tween/tween.hpp"
#include "match/ui_effect.hpp"

void CompleteBlackListAnim::SetBool(const std::string& name, bool value) {
    if (name != "IsRun") {
        qv::Log::Warning("black list: the completion panel's animation has no parameter \"" + name + "\"");
        return;
    }
    isRun_ = value;
}

bool CompleteBlackListAnim::GetBool(const std::string& name) const { return name == "IsRun" && isRun_; }

void CompleteBlackListAnim::Restart() {
    // Otherwise the earlier run would still fire its closing event.
    if (playing_) StopCoroutine(playing_);
    playing_ = {};
    isPlaying_ = false;
    for (qv::Node* n : {claim.get(), refresh.get()}) {
        if (!n) continue;
        // A growth still under way would overwrite the scale reset below.
        qv::DOKill(n);
        n->SetLocalScale({0.f, 0.f, 1.f});
    }
    if (!isRun_) return;
    isPlaying_ = true;
    playing_ = StartCoroutine(Play());
}

qv::Routine CompleteBlackListAnim::Play() {
    for (qv::Node* n : {claim.get(), refresh.get()})
        if (n) qv::DOScale(n, 1.f, buttonsInSeconds).SetEase(qv::Ease::OutBack);
    co_await qv::WaitForSeconds(eventSeconds);
    // Cleared first, so isPlaying() is already false while the event runs.
    isPlaying_ = false;
    // The last key frame's event.
    UIEffect* fx = node()->GetComponent<UIEffect>();
    if (!fx) fx = node()->AddComponent<UIEffect>();
    fx->EndCompleteBlackListAnim();
}
