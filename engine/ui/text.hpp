#pragma once
// A text label placed in the element's rect by its alignment. Sizes are canvas units, so text
// grows with the canvas and with the node's scale. Localised labels carry their `textKey` for
// the game's language code to fill `text`; the label draws `text` as it stands.
#include <string>

#include "engine/ui/graphic.hpp"
#include "engine/ui/label_text.hpp"

namespace qv {

class Text : public Graphic {
public:
    Text() { raycastTarget_ = false; }

    LabelText text;       // UTF-8
    std::string textKey;  // localisation key, empty for literal text
    float fontSize = 28.f;
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool bold = false;
    bool wrap = false;  // wrap at the rect's width
    Color outlineColor = Color::Clear();  // alpha > 0 draws an outline
    Color shadowColor = Color::Clear();   // alpha > 0 draws a drop shadow
    Vec2 shadowOffset{2, -2};             // canvas units

    void Populate(UIDrawContext& ctx) override;
    // Where the text is anchored in local units for a rect.
    Vec2 AnchorPoint(const LayoutRect& rect) const;
};

}  // namespace qv
