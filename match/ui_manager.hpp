#pragma once
// The game scene's interface: one object owning every panel, reached through `instance`. Its
// members are grouped by panel; each panel's operations live in their own file beside this one
// (match/ui_<panel>.cpp, frontend/ui_<panel>.cpp).
#include <vector>

#include "core/execution_order.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace qv {
class Node;
class Text;
class ParticleSystem;
}  // namespace qv

class UIManager : public qv::Behaviour {
public:
    static inline UIManager* instance = nullptr;

    int ExecutionOrder() const override { return ExecutionOrder::UIManager; }
    void Awake() override {
        if (!instance) instance = this;
    }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    // ---- in-match world interface ----
    // Parent of the fighters' floating texts and health bars (drawn in the world, with them).
    qv::Ref<qv::Node> canvasInGame;

    // ---- coin counter and the coin change (ui_coin_effect.cpp) ----
    // Every change of the coin balance goes through RunEffectGold / EffectCoinMoneyPanel: the
    // balance, "Gold" and (for gains) "MaxGold" change at once, and the counter counts to it.
    qv::Ref<qv::Node> goldPanel;                    // the coin counter
    qv::Ref<qv::Text> goldTxtMainPanel;             // its number
    qv::Ref<qv::Node> goldMainPanel;                // where flying coins fly to
    qv::Ref<qv::ParticleSystem> goldEffectMainPanel;  // burst when a coin arrives
    int shownGold = 0;                              // the number the counter shows now

    // Starts the count-up; isSound is not used.
    void RunEffectGold(int goldAdded, bool isSound = false);
    qv::Routine EffectCoinMoneyPanel(int coinAdd, bool isSound = false);
    // The counter's text: the number alone.
    void SetGoldTxtMainPanel(int gold);

    // The balance change itself (field and keys), without the count-up: what a coin change does
    // when no interface exists (tests, a scene being built).
    static void ApplyGoldChange(int coinAdd);
    // A change from anywhere: the count-up when the interface exists, else ApplyGoldChange.
    static void ChangeGold(int coinAdd);
    // The steps a count-up of `amount` shows: ten steps of amount / 10 with the rest on the last
    // when |amount| > 9, single +1 steps for 1 to 9, none for 0 and for a charge of 1 to 9 (that
    // one is shown at once).
    static std::vector<int> CountUpSteps(int amount);
    static constexpr float kCountUpStepSeconds = 0.025f;
};
