#pragma once
// The battlefield of the game scene: the sky and background picture, two drifting cloud layers,
// the ground the fighters stand on (its collider tagged "Ground"), the screen walls, the moving
// obstacle (hidden until a level places it), the camera's kick, the parents of the fighters and
// of pooled objects, and the drag-line markers of both players (hidden until a drag).
//
// The layout is authored in content/arena.json; the pictures are art files in content/art/
// named by content/game.json.
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/render/line_renderer.hpp"

namespace qv {
class Scene;
class Node;
class Camera;
class ShapeArt;
class ShapeRenderer;
class BoxCollider2D;
}  // namespace qv

class ShakeCamera;
class CreateEdge;
class BarrierController;
class CloudController;

struct ArenaLayout {
    // The view: 20 world units tall, centred on the origin.
    float orthographicSize = 10.f;
    float smoothTimeX = 0.12f, smoothTimeY = 0.12f;

    // The ground: its top is the line the fighters stand on; it reaches well below the screen
    // and far beyond either side, so nothing falls past it on any screen shape.
    float groundTop = -7.5f;
    float groundDepth = 5.f;
    float groundWidth = 400.f;

    // Screen walls.
    float colDepth = 4.f;
    float zPosition = 0.f;

    // The moving obstacle.
    qv::Vec2 barrierPosition{0.f, 0.5f};
    qv::Vec2 barrierSize{0.8f, 3.6f};
    qv::Vec2 barrierMinAndMaxY{-4.f, 5.f};
    float barrierSpeedMove = 2.f;
    float barrierSpeedRotate = 120.f;
    std::string barrierArt = "barrier";

    // One cloud of a layer: where it starts, its size (the art is about 8.6 units wide at 1) and
    // whether it is drawn mirrored, and how fast it drifts.
    struct CloudSpot {
        qv::Vec2 position;
        float scale = 1.f;
        bool mirrored = false;
        float speed = 0.5f;
    };
    std::vector<CloudSpot> farClouds, nearClouds;

    // A player's drag line and its two end markers.
    struct DragLook {
        qv::Color lineStart{1.f, 1.f, 1.f, 0.45f};
        qv::Color lineEnd{1.f, 1.f, 1.f, 0.9f};
        qv::Color marker{1.f, 1.f, 1.f, 0.95f};
        float width = 0.16f;     // dot diameter, world units
        float spacing = 0.5f;    // between dot centres
        float markerRadius = 0.42f;
    };
    DragLook player1, player2;

    // Built-in values (the same as the authored file).
    static ArenaLayout Defaults();
    // content/arena.json; a missing or bad file or field is logged and keeps the built-in value.
    static ArenaLayout Load();
    static ArenaLayout LoadFrom(const std::string& path);
};

// A line of round dots from its first position to its last: the drag line between where a drag
// began and where the finger is now. Set its positions like any line renderer's; widths are the
// dot diameters, colours run from the first dot to the last.
class DragLineRenderer : public qv::LineRenderer {
  public:
    float dotSpacing = 0.5f;  // world units between dot centres
    static constexpr int kMaxDots = 400;
    void Draw(qv::DrawList& out, const qv::RenderContext& ctx) override;
};

// Shows the clouds that go with the background the game state picked at start (the picture
// itself the game state shows through `bgImg`).
class ArenaBackground : public qv::Behaviour {
  public:
    qv::Ref<qv::ShapeArt> bgImg;
    std::vector<qv::Ref<qv::ShapeArt>> cloudImg1, cloudImg2;
    // Loads background r and its clouds from the game state's lists; false when r is not one.
    bool Show(int r);
    void Start() override;
};

// Everything the match manager and the interface take from the arena.
struct Arena {
    qv::Ref<qv::Node> root;  // "Arena"
    qv::Ref<qv::Camera> camera;
    qv::Ref<ShakeCamera> shakeCamera;

    qv::Ref<qv::Node> background;  // the sky node
    qv::Ref<qv::ShapeArt> bgImg;   // bound to GameController::bgImg
    qv::Ref<ArenaBackground> backgroundSwitch;
    qv::Ref<CloudController> cloudLayer1, cloudLayer2;  // far, near
    std::vector<qv::Ref<qv::ShapeArt>> cloudImg1, cloudImg2;

    qv::Ref<qv::Node> ground;  // tagged "Ground"
    qv::Ref<qv::BoxCollider2D> groundCollider;
    float groundTop = 0.f;     // world y of the ground line

    qv::Ref<CreateEdge> edges;
    qv::Ref<BarrierController> barrier;  // hidden; OnStart() then show it

    qv::Ref<qv::Node> characterTF;  // parent of the fighters of the running match
    qv::Ref<qv::Node> poolTF;       // parent of pooled short-lived objects

    // Drag lines (two positions: start, finger) and markers, hidden at start.
    qv::Ref<DragLineRenderer> lineHintFire1, lineHintFire2;
    qv::Ref<qv::Node> startHintFire1, endHintFire1, startHintFire2, endHintFire2;
};

// Builds the arena into the scene (a build step of the game scene). Uses the scene's camera, or
// makes one; binds the game state's `bgImg` when the scene has a game state.
Arena BuildArena(qv::Scene& scene);
Arena BuildArena(qv::Scene& scene, const ArenaLayout& layout);
