#pragma once
// Draws a posed skeleton's attachments into a draw list, slot by slot in draw order.
#include "engine/anim/skeleton.hpp"
#include "engine/core/draw_list.hpp"

namespace qv {

// `toPixels` maps skeleton units to target pixels (y down); world transforms must be up to date.
// Returns the number of attachments drawn.
int DrawSkeleton(const Skeleton& skeleton, DrawList& out, const Mat2D& toPixels, Color tint = Color::White());

}  // namespace qv
