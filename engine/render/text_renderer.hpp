#pragma once
// Text placed in the world (damage numbers, banners): the node's position is the anchor, its
// rotation turns the text, its scale sizes it. Mirrored nodes keep the text readable.
#include <string>

#include "engine/render/renderable.hpp"

namespace qv {

class TextRenderer : public Renderable {
public:
    std::string text;
    float fontSize = 1.f;  // world units (the em height) before the node's scale
    Color color = Color::White();
    TextAlign alignment = TextAlign::Center;
    TextVAlign verticalAlignment = TextVAlign::Middle;
    bool bold = false;
    Color outlineColor = Color::Clear();  // alpha > 0 draws an outline
    float maxWidth = 0.f;                 // world units; > 0 wraps

    void Draw(DrawList& out, const RenderContext& ctx) override;
};

}  // namespace qv
