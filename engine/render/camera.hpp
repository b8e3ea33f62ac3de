#pragma once
// The orthographic camera. Its node gives position and rotation (moving the node shakes the view).
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace qv {

class Camera : public Behaviour {
public:
    // The scene's main camera: the first camera to wake (or one tagged "MainCamera"); cleared when
    // that camera is destroyed.
    static inline Camera* main = nullptr;

    // Half the visible height in world units.
    float orthographicSize = 10.f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};

    void Awake() override;
    void OnDestroy() override;

    // Screen points: pixels of Screen::width x Screen::height, origin bottom-left, y up.
    // z of a screen point is the distance in front of the camera (world z = camera z + screen z).
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // Same, for a frame of another size.
    Vec3 ScreenToWorldPoint(Vec3 screen, int width, int height) const;
    Vec3 WorldToScreenPoint(Vec3 world, int width, int height) const;

    // World units to draw-list pixels (origin top-left, y down) of a target.
    Mat2D WorldToPixels() const;
    Mat2D WorldToPixels(int width, int height) const;
    float pixelsPerUnit() const;
    float pixelsPerUnit(int height) const;
    float aspect() const;
    // Visible world rectangle half extents (x: half width, y: orthographicSize).
    Vec2 HalfExtents() const;

private:
    Mat2D ViewToWorld() const;  // the node's world position and rotation, no scale
};

}  // namespace qv
