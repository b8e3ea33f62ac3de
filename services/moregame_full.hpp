#pragma once
// The full-screen cross-promotion panel: one game of the full list on a dark backdrop, with its
// picture for the screen's orientation; its close button destroys the panel.
#include "engine/ui/image.hpp"
#include "services/moregame_view.hpp"

class MoregameFull : public MoregameView {
  public:
    qv::Ref<qv::Image> imgBlack;  // the dark backdrop

    void Awake() override;
    void OnClick() override;
    // Destroys the panel.
    void OnClickClose() override;

    // The two templates ("MoreGameFullVer", "MoreGameFullHor") built from content/ui.
    static void RegisterTemplates();
    // Finds the parts under a built panel and wires its buttons.
    void Bind();

  protected:
    bool ListReady() const override;
    void NextGame() override;
    // Also the backdrop and the picture's first child (its close button).
    void SetShownParts(bool shown) override;
};
