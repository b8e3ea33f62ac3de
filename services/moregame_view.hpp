#pragma once
// What the two cross-promotion views share: the picture view, the game shown, the loading flag
// and the rotation. MoregameItemUi shows the small list; MoregameFull the full-screen panel.
#include <memory>
#include <optional>

#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"
#include "engine/core/picture.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/raw_image.hpp"
#include "services/moregame_infor.hpp"

class MoregameView : public qv::Behaviour {
  public:
    bool UseNativeSize = false;
    qv::Ref<qv::RawImage> IconView;
    std::optional<MoregameInfor> Infor;  // the game shown
    bool IsLoading = false;
    bool isAutoRandom = false;
    float timeRepeat = 5.f;  // seconds between rotation steps
    bool _isInited = false;

    // Takes its parts from the element it sits on when they are not set: the child "IconView"
    // (a button: the picture goes on it, a tap opens the game) and an optional "Close" button.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // Starts showing games once the view's list is ready (nothing while a picture is loading).
    void Load();
    // A picture arrived for the view: show it.
    void ShowPicture(std::shared_ptr<const qv::Picture> picture);
    // The picture could not be had: the view stays hidden until the next rotation step.
    void PictureFailed();

    virtual void OnClick() = 0;
    virtual void OnClickClose() = 0;

  protected:
    // Wires a button under the view to one of its operations.
    void BindButton(qv::Node* button, void (MoregameView::*op)());
    virtual bool ListReady() const = 0;
    virtual void NextGame() = 0;
    // Shows or hides what the view draws.
    virtual void SetShownParts(bool shown);
    qv::Routine Rotation();
    qv::RoutineHandle rotation_;
};
