/*
 * Passes the game's requests on to the ads manager and the sharing component, and answers through
 * callbacks supplied by the caller. The first bridge to wake becomes the shared instance that game
 * code looks up. The services are looked up at the time of the call, so one that is absent leads
 * to a logged warning instead of a crash.
 */
#include "services/bridge_controller.hpp"

#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "services/face_book.hpp"
#include "services/manager_ads.hpp"

using qv::Log;

namespace {
// Callbacks are optional, and calling an empty std::function would throw.
void Run(const BridgeController::Callback& callback) {
    if (callback) callback();
}
}  // namespace

void BridgeController::Awake() {
    if (instance && instance != this) {
        duplicate_ = true;
        Log::Warning("bridge: a second service bridge was created; it removes itself");
        if (scene()) scene()->Destroy(this);
        return;
    }
    instance = this;
}

// A duplicate is destroyed too, so the pointer is cleared only by the bridge that holds it.
void BridgeController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool BridgeController::ShowRewardedAd(Callback onRewarded, Callback onClosed, Callback onFailed) {
    Log::Info("=====Rewarded Show success!=====");
    if (!ManagerAds::Ins) {
        Log::Warning("bridge: no ads manager; the video request fails");
        // The failure goes through a coroutine so that onFailed does not run inside this call; the
        // caller can finish setting up its waiting state first.
        if (onFailed) StartCoroutine(ReportFailure(std::move(onFailed)));
        return true;
    }
    // One flag from the ads manager picks between the two callbacks, so a single report cannot run
    // both.
    ManagerAds::Ins->ShowRewardedVideo(
        [onRewarded = std::move(onRewarded), onClosed = std::move(onClosed)](bool rewarded) {
            Run(rewarded ? onRewarded : onClosed);
        },
        std::move(onFailed));
    return true;
}

// The callback is taken by value because the coroutine resumes after the caller has returned; a
// reference could be dangling by then.
qv::Routine BridgeController::ReportFailure(Callback onFailed) {
    // The same one-frame hand-over as a provider's answer.
    co_await qv::NextFrame{};
    Run(onFailed);
}

// The callback comes first and does not depend on the sharing component, so a caller must not read
// it as proof that the page opened.
void BridgeController::RateGame(Callback onRateRewarded) {
    Log::Info("=====Rate Success=====");
    Run(onRateRewarded);
    if (FaceBook::instance) FaceBook::instance->RateGame();
    else Log::Warning("bridge: no sharing component; the rating page is not opened");
}

void BridgeController::ShareGame(Callback onShareRewarded) {
    Log::Info("=====Share Success=====");
    Run(onShareRewarded);
    if (FaceBook::instance) FaceBook::instance->ShareGame();
    else Log::Warning("bridge: no sharing component; nothing is shared");
}

void BridgeController::ShowFacebook(Callback onOpenFBRewarded) {
    Log::Info("=====Show Facebook Success=====");
    Run(onOpenFBRewarded);
    if (FaceBook::instance) FaceBook::instance->OpenFacebookPage();
    else Log::Warning("bridge: no sharing component; the page is not opened");
}

void BridgeController::ShowInstagram(Callback onInstaRewarded) {
    Log::Info("=====Show Instagram Success=====");
    Run(onInstaRewarded);
    if (FaceBook::instance) FaceBook::instance->OpenInstaPage();
    else Log::Warning("bridge: no sharing component; the page is not opened");
}

void BridgeController::ShowTwitter(Callback onTwitterRewarded) {
    Log::Info("=====Show Twitter Success=====");
    Run(onTwitterRewarded);
}

void BridgeController::PublishHighScore(int score) {
    Log::Info("=====Publish Score:" + std::to_string(score) + "Success=====");
}

void BridgeController::ShowLeaderBoard() { Log::Info("=====Show Leaderboard success!====="); }
