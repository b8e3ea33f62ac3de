/*
 * Runs a boss card's animations as coroutines: Slide brings in the poster, and Stamp lands the
 * defeat stamp and then calls one of two completion steps. The last card's step adds a pause and
 * then starts the completion panel's animation through UIManager. The card's own sounds are gated
 * by EffectsOn.
 */
#include "frontend/black_list_ui.hpp"

#include "core/game_controller.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/node.hpp"
#include "engine/tween/node_tweens.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui_rect.hpp"
#include "frontend/complete_black_list_anim.hpp"
#include "match/ui_manager.hpp"

namespace {
// Anything but 1, or no game state at all, keeps the card silent.
bool EffectsOn() { return GameController::instance && GameController::instance->music == 1; }
}  // namespace

void BlackListUI::Awake() {
    // A source assigned before the card wakes is kept.
    if (!audio) audio = node()->GetComponent<qv::AudioSource>();
}

qv::Node* BlackListUI::holder() const {
    qv::Node* stamp = defeatRect.get();
    return stamp ? stamp->parent() : nullptr;
}

void BlackListUI::OnStartBlackList(float waitTime) { StartCoroutine(Slide(waitTime)); }

qv::Routine BlackListUI::Slide(float waitTime) {
    if (waitTime > 0.f) co_await qv::WaitForSeconds(waitTime);
    qv::Node* poster = anim.get();
    if (!poster) co_return;
    // Laid out where it starts first, so the element follows the move that follows.
    if (auto* r = poster->GetComponent<qv::UIRect>()) (void)r->rect();
    // The tween starts from wherever the poster stands, so it must be placed at its starting x
    // beforehand.
    qv::Tween t = qv::DOLocalMoveX(poster, 0.f, kSlideSeconds).SetEase(qv::Ease::Linear);
    co_await t.WaitForCompletion();
    OnSound();
}

void BlackListUI::SetBossDefeat(float waitTime) { StartCoroutine(Stamp(waitTime, false)); }
void BlackListUI::SetEndBossDefeat(float waitTime) { StartCoroutine(Stamp(waitTime, true)); }

qv::Routine BlackListUI::Stamp(float waitTime, bool isEnd) {
    qv::Node* stamp = defeatRect.get();
    if (!stamp) co_return;
    // Hidden before the wait, so a stamp left from an earlier showing is not seen during waitTime.
    qv::SetShown(stamp, false);
    qv::SetShown(holder(), false);
    if (waitTime > 0.f) co_await qv::WaitForSeconds(waitTime);
    // Fetched again because the reference may have been emptied during the wait; the earlier
    // pointer must not be used past it.
    stamp = defeatRect.get();
    if (!stamp) co_return;
    // Sized while still hidden, so the stamp first appears at its starting size.
    stamp->SetLocalScale({stampStartScale, stampStartScale, 1.f});
    qv::SetShown(holder(), true);
    qv::SetShown(stamp, true);
    qv::Tween t = qv::DOScale(stamp, 1.f, kStampSeconds).SetEase(qv::Ease::Linear);
    co_await t.WaitForCompletion();
    if (isEnd)
        OnCompleteSetEndBossDefeat();
    else
        OnCompleteSetBossDefeat();
}

void BlackListUI::ShowDefeat() {
    qv::Node* stamp = defeatRect.get();
    if (!stamp) return;
    // Set explicitly, since Stamp enlarges the stamp before shrinking it and may have left it at
    // another size.
    stamp->SetLocalScale({1.f, 1.f, 1.f});
    qv::SetShown(holder(), true);
    qv::SetShown(stamp, true);
}

// Only the parent is hidden and the stamp's own state stays as it was, which is why isDefeatShown
// asks for activeInHierarchy.
void BlackListUI::HideDefeat() { qv::SetShown(holder(), false); }

bool BlackListUI::isDefeatShown() const {
    const qv::Node* stamp = defeatRect.get();
    return stamp && stamp->activeInHierarchy();
}

void BlackListUI::OnSound() {
    if (qv::AudioSource* a = audio.get(); a && EffectsOn()) a->Play();
}

void BlackListUI::OnCompleteSetBossDefeat() {
    SoundAndAudioManager* sm = SoundAndAudioManager::instance;
    if (qv::AudioSource* a = audio.get(); a && sm && EffectsOn()) a->PlayOneShot(sm->dongDau);
}

void BlackListUI::OnCompleteSetEndBossDefeat() {
    OnCompleteSetBossDefeat();
    CompleteEndBossDefeat();
}

void BlackListUI::CompleteEndBossDefeat() { StartCoroutine(EndBossDefeat()); }

qv::Routine BlackListUI::EndBossDefeat() {
    co_await qv::WaitForSeconds(kCompleteWait);
    UIManager::PlayOther(&SoundAndAudioManager::blackListComplete);
    if (UIManager* ui = UIManager::instance)
        if (CompleteBlackListAnim* a = ui->animCompleteBlackList.get()) {
            a->SetBool("IsRun", true);
            a->Restart();
        }
}
