#pragma once
// Invisible walls just outside the left, right and bottom edges of the view, so ragdolls and
// dropped bows stay on screen. The top is open: a high shot may leave and fall back in.
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace qv {
class Node;
class Camera;
}  // namespace qv

class CreateEdge : public qv::Behaviour {
  public:
    static constexpr int kWallLayer = 12;

    int layerGift = 0;        // layer mask of the gift boxes; the walls do not read it
    float colDepth = 4.f;     // thickness of a wall, world units
    float zPosition = 0.f;    // depth the walls stand at
    qv::Vec2 screenSize;      // half the visible width and half the visible height
    qv::Ref<qv::Node> bottomCollider, leftCollider, rightCollider;
    qv::Ref<qv::Node> topCollider;  // never made: there is no top wall
    qv::Vec3 cameraPos;       // the main camera's position when the walls were built

    // Builds the walls from the main camera's view.
    void Awake() override;
    // A window resized since the walls were placed gets them moved to its new edges.
    void LateUpdate() override;

  private:
    void PlaceWalls(const qv::Camera& camera);
    qv::Camera* FindCamera() const;
    int placedWidth_ = 0, placedHeight_ = 0;
};
