#pragma once
// Draws the interface pictures (qv::Image) on its node and its direct children in the world, in
// child order, each filling a rect of `size` world units centred on its node: a floating health
// bar is the same fill picture as the HUD's, only placed over a fighter.
#include "engine/render/renderable.hpp"

class WorldImages : public qv::Renderable {
public:
    qv::Vec2 size{5.f, 0.8f};
    // The children's rect is this much smaller on each side: a frame around a fill.
    qv::Vec2 childInset{0.f, 0.f};
    void Draw(qv::DrawList& out, const qv::RenderContext& ctx) override;
};
