/*
 * Maps points between world, screen and draw-list pixels. The mappings share ViewToWorld (or its
 * inverse) and pixelsPerUnit(height), so they agree on pose and scale, while width only moves the
 * centre. Overloads without a size use Screen's.
 */
#include "engine/render/camera.hpp"

#include "engine/core/application.hpp"
#include "engine/core/node.hpp"

namespace qv {

void Camera::Awake() {
    // A camera tagged MainCamera replaces the current one, so of several tagged the last to wake
    // wins.
    if (!main || node()->tag == "MainCamera") main = this;
}

void Camera::OnDestroy() {
    // No successor is picked; the next camera to wake fills the empty place.
    if (main == this) main = nullptr;
}

Mat2D Camera::ViewToWorld() const {
    if (!node()) return {};
    Vec3 p = node()->GetPosition();
    return Mat2D::TRS(p.xy(), node()->GetRotation(), {1, 1});
}

float Camera::pixelsPerUnit(int height) const {
    // The floor keeps a zero or negative size from dividing by zero or flipping the view; size 10
    // at height 720 gives 720 / 20 = 36.
    float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
    return static_cast<float>(height > 0 ? height : 1) / (2.f * size);
}
float Camera::pixelsPerUnit() const { return pixelsPerUnit(Screen::height); }

float Camera::aspect() const {
    return Screen::height > 0 ? static_cast<float>(Screen::width) / static_cast<float>(Screen::height) : 1.f;
}

Vec2 Camera::HalfExtents() const { return {orthographicSize * aspect(), orthographicSize}; }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen, int width, int height) const {
    float ppu = pixelsPerUnit(height);
    Vec2 view{(screen.x - width * 0.5f) / ppu, (screen.y - height * 0.5f) / ppu};
    Vec2 w = ViewToWorld().Apply(view);
    float camZ = node() ? node()->GetPosition().z : 0.f;
    return {w.x, w.y, camZ + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, int width, int height) const {
    float ppu = pixelsPerUnit(height);
    Vec2 view = ViewToWorld().Inverse().Apply(world.xy());
    float camZ = node() ? node()->GetPosition().z : 0.f;
    return {view.x * ppu + width * 0.5f, view.y * ppu + height * 0.5f, world.z - camZ};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ScreenToWorldPoint(screen, Screen::width, Screen::height); }
Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return WorldToScreenPoint(world, Screen::width, Screen::height); }

Mat2D Camera::WorldToPixels(int width, int height) const {
    float ppu = pixelsPerUnit(height);
    // View units to pixels: scale, flip y, centre on the target.
    Mat2D toPixels{ppu, 0, 0, -ppu, width * 0.5f, height * 0.5f};
    // The right factor acts first: world to view, then view to pixels.
    return toPixels * ViewToWorld().Inverse();
}
Mat2D Camera::WorldToPixels() const { return WorldToPixels(Screen::width, Screen::height); }

}  // namespace qv
