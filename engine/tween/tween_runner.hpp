#pragma once
// The scene system that plays a scene's tweens, once per frame after LateUpdate.
// Added with scene.AddSystem<TweenRunner>() or, lazily, by the first tween made for the scene.
#include <memory>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/tween/tween_core.hpp"

namespace qv {

class TweenRunner : public SceneSystem {
public:
    TweenRunner();
    ~TweenRunner() override;

    // The scene's runner, added if it has none yet.
    static TweenRunner& Of(Scene& scene);

    void LateFrame(Scene& scene, float dt) override;

    void Add(std::shared_ptr<TweenCore> tween);

    // Over the free (not sequenced) tweens whose target is `targetId`; they return how many they touched.
    int Kill(uint64_t targetId, bool complete = false);
    int Complete(uint64_t targetId);
    int Pause(uint64_t targetId);
    int Play(uint64_t targetId);
    bool IsTweening(uint64_t targetId) const;
    int KillAll(bool complete = false);
    // Tweens alive (not yet killed), and those of them playing now.
    int ActiveCount() const;
    int PlayingCount() const;

private:
    template <class F>
    int ForTarget(uint64_t targetId, F&& f);
    void Prune();

    std::vector<std::shared_ptr<TweenCore>> tweens_;
    std::vector<std::shared_ptr<TweenCore>> pending_;  // made while the runner was updating
    double lastUnscaled_ = 0;
    bool updating_ = false;
};

}  // namespace qv
