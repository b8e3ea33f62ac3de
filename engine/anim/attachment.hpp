#pragma once
// What a slot shows: a shape drawn procedurally in its bone's space.
#include <string>
#include <vector>

#include "engine/core/draw_list.hpp"
#include "engine/core/math.hpp"

namespace qv {

enum class AttachmentType {
    Polygon,  // filled polygon through `points`
    Circle,   // filled circle of `radius` about the attachment's origin
    Line,     // thick polyline through `points` (round caps and joins unless `round` is false)
    Rect,     // filled rectangle `width` x `height` centred on the origin, corners rounded by `cornerRadius`
    Text,     // a label, `textSize` units tall, anchored at the origin
    Group,    // several shapes drawn in order (`parts`), placed together
};

struct Attachment {
    std::string name;
    AttachmentType type = AttachmentType::Polygon;
    // Placement in the bone's space: the shape is drawn through this transform.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    Color color = Color::White();

    std::vector<Vec2> points;  // Polygon, Line
    float radius = 0;          // Circle
    float width = 0;           // Line: thickness; Rect: width
    float height = 0;          // Rect
    float cornerRadius = 0;    // Rect
    bool round = true;         // Line
    // Polygon, Circle, Rect: an outline drawn over the fill when outlineWidth > 0.
    float outlineWidth = 0;
    Color outlineColor = Color::Black();

    std::string text;          // Text
    float textSize = 1;
    TextAlign align = TextAlign::Center;
    bool bold = false;

    std::vector<Attachment> parts;  // Group

    Mat2D Local() const { return Mat2D::TRS({x, y}, rotation, {scaleX, scaleY}); }
};

}  // namespace qv
