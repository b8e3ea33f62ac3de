#pragma once
// A small cross-promotion view (an icon in a menu): one game of the small list at a time,
// optionally rotating; a tap opens its store page.
#include "services/moregame_view.hpp"

class MoregameItemUi : public MoregameView {
  public:
    void OnClick() override;
    // Hides the view.
    void OnClickClose() override;

  protected:
    bool ListReady() const override;
    void NextGame() override;
};
