#pragma once
// The one door from game code to the outside services: rewarded videos, rating, sharing and the
// maker's pages. Each operation decides when the caller's callbacks run: a rewarded video runs
// exactly one of them at most once, one frame after the provider's report; rate, share and the
// pages run theirs at once, before the outside action starts and whatever becomes of it.
#include <functional>

#include "core/execution_order.hpp"
#include "engine/core/behaviour.hpp"

class BridgeController : public qv::Behaviour {
  public:
    static inline BridgeController* instance = nullptr;
    using Callback = std::function<void()>;

    int ExecutionOrder() const override { return ExecutionOrder::BridgeController; }
    void Awake() override;
    void OnDestroy() override;

    // Starts a rewarded video. Later at most one of the callbacks runs: onRewarded for a video
    // watched to its end, onClosed for one left early, onFailed when no video could be shown (so
    // a waiting panel can carry on). Any of them may be absent. Always true: the request went out.
    bool ShowRewardedAd(Callback onRewarded, Callback onClosed, Callback onFailed = nullptr);
    void RateGame(Callback onRateRewarded = nullptr);
    void ShareGame(Callback onShareRewarded = nullptr);
    void ShowFacebook(Callback onOpenFBRewarded = nullptr);
    void ShowInstagram(Callback onInstaRewarded = nullptr);
    void ShowTwitter(Callback onTwitterRewarded = nullptr);
    void PublishHighScore(int score);
    void ShowLeaderBoard();

  private:
    qv::Routine ReportFailure(Callback onFailed);
    bool duplicate_ = false;
};
