#pragma once
// A fading ribbon behind a moving node (arrows). Samples the node's world position once per
// frame in LateUpdate; points older than `time` seconds of game time drop off.
#include <vector>

#include "engine/render/renderable.hpp"

namespace qv {

class TrailRenderer : public Renderable {
public:
    float time = 0.4f;  // seconds a point lives
    float startWidth = 0.15f;  // at the head (world units)
    float endWidth = 0.f;      // at the tail
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0.f);
    bool emitting = true;
    float minVertexDistance = 0.1f;  // world units between kept points
    bool roundCaps = true;

    struct Point {
        Vec2 position;
        float time;
    };
    void Clear();
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vec3 GetPosition(int index) const;
    const std::vector<Point>& points() const { return points_; }

    // A pooled object shown again starts without the streak from where it was hidden.
    void OnEnable() override;
    void LateUpdate() override;
    void Draw(DrawList& out, const RenderContext& ctx) override;

private:
    void DropOld(float now);
    std::vector<Point> points_;
    Vec2 head_;
    bool hasHead_ = false;
};

}  // namespace qv
