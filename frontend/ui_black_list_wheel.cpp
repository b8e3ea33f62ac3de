// The completion panel's prize wheel: a spin starts once per spin owed (the free one, the one a
// video bought), turns about twenty steps of 0.1 s lighting one prize after another, skips the
// prize already taken, and ends with the won prize blinking and the trade offer.
#include <string>

#include "core/sound_and_audio_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/image.hpp"
#include "frontend/black_list_wheel.hpp"
#include "match/tween_ui.hpp"
#include "match/ui_manager.hpp"

namespace {
using W = BlackListWheel;
}  // namespace

void UIManager::RandomGiftCompleteBlackList(float waitTime) {
    const std::string call = "UIManager.RandomGiftCompleteBlackList(" + std::to_string(waitTime) + ")";
    if (!blackListSpinOwed || blackListSpinStarting || isRandomGift || blackListPrizeOwed) {
        // The panel's animation and the spin button both start the free spin; the second start,
        // or one with no spin owed, changes nothing.
        qv::Log::Debug(call + ": no spin is owed now");
        return;
    }
    qv::Log::Debug(call + ": the wheel turns");
    blackListSpinOwed = false;
    blackListSpinStarting = true;
    SetShown(spinCompleteBlackList, false);
    SetShown(backCompleteBlackList, false);
    SetShown(spinAgain, false);
    StartCoroutine(RandomGiftCompleteBlackListRoutine(waitTime));
}

qv::Routine UIManager::RandomGiftCompleteBlackListRoutine(float waitTime) {
    if (waitTime > 0.f) co_await qv::WaitForSeconds(waitTime);
    const int count = W::StopCount(qv::Random::Value());
    const int taken = giftRewarded;
    rd = W::StopStep(count, taken);
    curGift = W::StartStep(taken);
    curTime = 0.f;
    litGiftCompleteBlackList = W::PrizeAt(curGift);
    if (litGiftCompleteBlackList < static_cast<int>(gift.size()))
        if (qv::Image* g = gift[static_cast<size_t>(litGiftCompleteBlackList)].get()) {
            qv::Tweens::Kill(g);
            g->color = qv::Color::White();
            SetShown(g->node(), true);
        }
    blackListSpinStarting = false;
    isRandomGift = true;
}

void UIManager::Update() {
    if (isRandomGift) UpdateWheelCompleteBlackList(qv::Time::deltaTime);
}

void UIManager::UpdateWheelCompleteBlackList(float deltaTime) {
    if (!isRandomGift) return;
    if (curGift >= rd) {
        isRandomGift = false;
        StartCoroutine(EndRandomGiftCompleteBlackList());
        return;
    }
    curTime += deltaTime;
    if (curTime <= W::kStepSeconds) return;
    curTime = 0.f;
    curGift = W::NextStep(curGift, giftRewarded);
    const int lit = W::PrizeAt(curGift);
    if (lit < static_cast<int>(gift.size()))
        if (qv::Image* g = gift[static_cast<size_t>(lit)].get()) {
            qv::Tweens::Kill(g);
            g->color = qv::Color::White();
            SetShown(g->node(), true);
        }
    // The frame lit before goes out (the taken prize was stepped over and stays dark).
    if (litGiftCompleteBlackList >= 0 && litGiftCompleteBlackList != lit && litGiftCompleteBlackList < static_cast<int>(gift.size()))
        if (qv::Image* g = gift[static_cast<size_t>(litGiftCompleteBlackList)].get()) SetShown(g->node(), false);
    litGiftCompleteBlackList = lit;
    PlayOther(&SoundAndAudioManager::spin);
}

qv::Routine UIManager::EndRandomGiftCompleteBlackList() {
    isRandomGift = false;
    giftRewarded = W::PrizeAt(curGift);
    // From here the prize waits to be settled: paid or traded, once.
    blackListPrizeOwed = true;
    co_await qv::WaitForSeconds(0.25f);
    if (giftRewarded < static_cast<int>(gift.size()))
        if (qv::Image* g = gift[static_cast<size_t>(giftRewarded)].get())
            if (auto* blink = g->node()->GetComponent<TweenUI>()) blink->OnStartTweenColor();
    co_await qv::WaitForSeconds(1.5f);
    if (blackListPrizeOwed) OnTradeCompleteBlackList();
}
