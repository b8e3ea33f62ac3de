#pragma once
// A store's paged strip (the bow store's, and the outfit store's in its outfit mode): a finger
// drags the pages, a release snaps to a page with a linear tween, page dots show where it is; a
// tap on a cell selects it, a tap on the bubble opens the details; the unlock button buys a
// random spin over the page's candidates.
//
// A tap is never taken for a drag: the strip only moves once the finger travelled the event
// system's drag distance, and a release under 20 units from the touch-down counts as a tap.
//
// The spin's result is drawn and stored with its charge when the button is pressed (one profile
// transaction); the highlight frame then only shows the drawn result.
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/pointer_event.hpp"

namespace qv {
class Node;
class Image;
class Text;
class Button;
}  // namespace qv

class InfoCharStoreUI;
class StoreCell;

class SuperScrollUI : public qv::Behaviour, public qv::UIPointerHandler {
public:
    bool isOutfit = false;
    qv::Ref<qv::Node> contentScroll;  // the pages, moved horizontally
    int sizeX = 620;                  // page width, canvas units
    bool scroll = true;               // the strip follows a finger (off during a spin)
    std::vector<qv::Ref<qv::Image>> scrollHorizontal;  // page dots
    qv::Color isContent{1.f, 0.82f, 0.25f, 1.f}, notContent{1.f, 1.f, 1.f, 0.35f};
    int curContent = 0;
    std::vector<int> valueAccessory;  // coin price of each page's spin; 0 none
    qv::Ref<qv::Button> unlock;
    qv::Ref<qv::Text> valueUnlock;
    qv::Ref<qv::Image> randomSpin;  // the highlight frame
    qv::Ref<InfoCharStoreUI> infoObj;

    // Touch state.
    qv::Vec3 mousePos;
    float startPosXScroll = 0.f;
    bool isClick = false;
    bool isClickBtn = false;
    bool isInfoObjActive = false;
    qv::Ref<StoreCell> curUiClicked, curUIOfInfo;

    // Spin state.
    bool isRandomAccessory = false;
    int rdAccessory = 0;
    int curAccessory = 0;
    float curTime = 0.f;
    std::vector<qv::Ref<StoreCell>> listAccessoryLockeds;

    // Spins bought in this run.
    int spins = 0;

    static constexpr float kTapDistance = 20.f;  // canvas units
    static constexpr float kStepSeconds = 0.1f;

    void OnEnable() override;
    void Update() override;

    void SetValueContentScroll();
    void SetUnlockBtn();
    void PressedUnlockBowBtn();
    qv::Routine UnlockBow();
    qv::Routine EndRandomBowCompleteBlackList();
    void AutoScroll(float posMouseUpX);
    void OnValueScrollChanged(float pointerX);

    // A spin from the press to the end of its announcement.
    bool isSpinning() const { return spinning_; }
    // Back during a spin: the drawn result is shown at once (it is stored already).
    void FinishSpinNow();
    // Puts a store's strip on `stripNode` of `panel`: the pages, their width and dot colours, the
    // panel's "Pages" dots, its "unlock" button and price, the highlight frame and the bubble named
    // `bubbleName` under the strip (given back in `bubble`).
    static SuperScrollUI* BuildOn(qv::Node& panel, qv::Node& stripNode, const qv::Ref<qv::Node>& content,
                                  bool isOutfit, int sizeX, qv::Color isContent, qv::Color notContent,
                                  const char* bubbleName, qv::Ref<InfoCharStoreUI>& bubble);
    // The pages there are (one dot each) and the last one.
    int pageCount() const;
    // Content x now (0 at page 0, -sizeX x k at page k).
    float ContentX() const;
    void SetContentX(float x);

    // Where a release leaves the strip. x: content position; d: release x minus drag start.
    struct Snap {
        bool move = false;   // a tween to `page`
        int page = 0;        // the page curContent becomes
        float distance = 0;  // canvas units the tween covers
        bool refresh = false;  // the page's candidates and button are rebuilt
    };
    static Snap SnapFor(float x, float d, int sizeX, int pages);
    // The drawn step count for n candidates: uniform over 2n..3n-1, 0 for one candidate.
    static int DrawSteps(int n);

    bool HandlesPress() const override { return true; }
    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const qv::PointerEventData& e) override;
    void OnPointerUp(const qv::PointerEventData& e) override;
    void OnBeginDrag(const qv::PointerEventData& e) override;
    void OnDrag(const qv::PointerEventData& e) override;
    void OnEndDrag(const qv::PointerEventData& e) override;

private:
    void GoToPage(int page, float distance);
    void ColourDots();
    void BuildCandidates(int page, std::vector<qv::Ref<StoreCell>>& out) const;
    float CanvasScale() const;
    void ShowWinner();

    bool spinning_ = false;
    bool dragging_ = false;
    bool snapping_ = false;
    bool scrollChanged_ = false;
    float dragStartContentX_ = 0.f;
    std::vector<qv::Ref<StoreCell>> spinCandidates_;  // copied at the press
    qv::Ref<StoreCell> spinWinner_;                   // drawn and stored at the press
    qv::RoutineHandle spinRoutine_, endRoutine_;
};
