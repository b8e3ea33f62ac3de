#pragma once
// The Christmas event: three gift boxes on the main menu that fill up on their own timers and
// pay coins when opened (five openings per box per calendar day), and gift boxes falling between
// the fighters in campaign matches that burst into coins when a player's arrow hits them.
//
// The three menu boxes keep one set of fields each; the arrays are indexed by box (gift 1 at 0).
#include <array>
#include <string>

#include "core/execution_order.hpp"
#include "core/game_enums.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"
#include "engine/core/templates.hpp"

namespace qv {
class Button;
class Node;
class ParticleSystem;
class Scene;
class SkeletonAnimation;
class Text;
}  // namespace qv

class GiftNoel;
class UIManager;

class NoelManager : public qv::Behaviour {
public:
    static inline NoelManager* instance = nullptr;
    static constexpr int kBoxes = 3;

    int ExecutionOrder() const override { return ExecutionOrder::NoelManager; }
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // A player's arrow on a gift box: GiftNoel.OnGiftExplosion() (the daily features' manager,
    // which answers the match for the live features, hands it here).
    void OnGiftExplosion(qv::Node& gift);
    // The menu boxes' timers count in physics steps, on the timed gift's clock.
    void FixedUpdate() override;
    // The falling gifts, by frame time.
    void Update() override;

    // ---- menu boxes ----
    // The animated box, which is also the box's button ("idle"; "in-time", "in_time" for box 2).
    std::array<qv::Ref<qv::SkeletonAnimation>, kBoxes> giftAnim;
    std::array<qv::Ref<qv::Button>, kBoxes> giftBtn;
    std::array<StateGift, kBoxes> stateGift{StateGift::Idle, StateGift::Idle, StateGift::Idle};
    std::array<bool, kBoxes> isRunGiftAnim{};
    // Authored: a set one's timer does not run.
    std::array<bool, kBoxes> isGiftCollected{};
    // Authored: minutes between openings (content/noel.json).
    std::array<int, kBoxes> timeGift{10, 30, 60};
    // Seconds left as last shown.
    std::array<int, kBoxes> timeGiftCur{};
    // The countdown and the amount; each sits in a frame hidden with it (its parent).
    std::array<qv::Ref<qv::Text>, kBoxes> timeGiftTxt, giftTxt;
    // What the next opening of each box pays.
    std::array<int, kBoxes> giftNoel{};

    // gift = 1, 2 or 3.
    void PressedGiftBtnNoel(int gift);
    void SetGiftBtnNoel(bool isActive, int gift);
    void SetTimeGiftText1() { SetTimeGiftText(1); }
    void SetTimeGiftText2() { SetTimeGiftText(2); }
    void SetTimeGiftText3() { SetTimeGiftText(3); }
    void SetTimeGiftText(int gift);
    // The day's reset of the openings and of the falling gift's first-of-the-day.
    void UpdateDate();
    int lastOpenedDays = -1;

    // ---- falling gifts ----
    bool isCountGiftFall = false;  // a wait is armed
    bool isFalling = false;        // a box is in the air
    float curTime = 0.f;
    float waitTime = 0.f;
    // The drop's x range between their x; the box starts at minX's height, lands at maxX's.
    qv::Ref<qv::Node> minX, maxX;
    qv::Template giftNoelTemplate{"giftNoel"};
    // The burst, moved to each box that bursts.
    qv::Ref<qv::ParticleSystem> effectGift;
    // A falling box landed or burst: the next drop may come.
    void OnGiftOnGround();
    // The box now in play (in the air or on the ground), for the flag and the autoplay's eye.
    qv::Ref<GiftNoel> currentGift;

    // ---- the run's figures ----
    int boxesOpened = 0;
    int giftsShot = 0;

    // Builds the event into the scene when content/settings.json has it on ("events.christmas"):
    // the manager with its markers and burst, the falling gift's template, and the three boxes on
    // the main panel (content/ui/noel_boxes.json). Null when the setting is off.
    static NoelManager* Build(qv::Scene& scene, UIManager* ui);
    static bool EnabledInSettings();
    // The authored values of content/noel.json onto this manager (minutes, markers).
    void LoadAuthored();
    // Takes the boxes from a built layout and binds their buttons.
    void BindBoxes(qv::Node* root);

private:
    int Index(int gift) const { return gift - 1; }
    float StoredTimer(int gift);
    void ShowBoxClosed(int gift);
    void DrawAmount(int gift);
    void DropGift();
    // A box left in play when the menu comes back goes to the pool.
    void ClearGiftInPlay();
};
