/*
 * Drives a picture view that waits for its list, asks the derived class for a game and stays
 * hidden until a picture is handed to ShowPicture. Start or a later OnEnable calls Load, which
 * runs Rotation as the single routine behind the view. IsLoading blocks a new Load and is cleared
 * by a picture's arrival, a failure or disabling.
 */
#include "services/moregame_view.hpp"

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "services/moregame_manager.hpp"

void MoregameView::Awake() {
    qv::Node* n = node();
    if (!n) return;
    if (!IconView) {
        if (qv::Node* icon = n->FindDeep("IconView")) {
            auto* raw = icon->GetComponent<qv::RawImage>();
            if (!raw) raw = icon->AddComponent<qv::RawImage>();
            IconView = raw;
            BindButton(icon, &MoregameView::OnClick);
        }
    }
    if (qv::Node* close = n->FindDeep("Close")) BindButton(close, &MoregameView::OnClickClose);
}

void MoregameView::BindButton(qv::Node* button, void (MoregameView::*op)()) {
    auto* b = button ? button->GetComponent<qv::Button>() : nullptr;
    if (!b) return;
    // The listener holds a Ref and looks it up at each press, so a press that finds no view does
    // nothing.
    qv::Ref<MoregameView> self(this);
    b->onClick.AddListener([self, op] {
        if (MoregameView* v = self.get()) (v->*op)();
    });
}

void MoregameView::OnEnable() {
    // On the first enable _isInited is still false and Start does the loading; later enables load
    // from here.
    SetShownParts(false);
    if (_isInited) Load();
}

void MoregameView::OnDisable() {
    // The rotation ends with the view; a download still on its way only fills the cache. Left
    // set, the flag would keep the view from ever loading again once it is shown.
    IsLoading = false;
}

void MoregameView::Start() {
    _isInited = true;
    Load();
}

void MoregameView::Load() {
    if (!MoregameManager::Ins || IsLoading) return;
    // The old rotation is stopped first, otherwise two loops would both call NextGame.
    StopCoroutine(rotation_);
    rotation_ = StartCoroutine(Rotation());
}

qv::Routine MoregameView::Rotation() {
    co_await qv::WaitUntil([this] { return ListReady(); });
    if (!isAutoRandom) {
        NextGame();
        co_return;
    }
    // Written as a negated test so that NaN is caught as well as zero and negative values.
    if (!(timeRepeat > 0.f)) {
        // Zero or less would repeat every frame.
        qv::Log::Warning("cross promotion: timeRepeat " + std::to_string(timeRepeat) + " is not above 0; 5 s are used");
        timeRepeat = 5.f;
    }
    for (;;) {
        NextGame();
        co_await qv::WaitForSeconds(timeRepeat);
    }
}

void MoregameView::ShowPicture(std::shared_ptr<const qv::Picture> picture) {
    // Cleared before the early return, so a missing view or picture cannot block later loads.
    IsLoading = false;
    qv::RawImage* view = IconView.get();
    if (!view || !picture) return;
    view->texture = std::move(picture);
    SetShownParts(true);
    if (UseNativeSize) view->SetNativeSize();
}

void MoregameView::PictureFailed() { IsLoading = false; }

void MoregameView::SetShownParts(bool shown) {
    if (qv::RawImage* view = IconView.get())
        if (qv::Node* n = view->node()) n->SetActive(shown);
}
