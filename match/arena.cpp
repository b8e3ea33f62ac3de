/*
 * Builds the match arena: a layout of built-in values is overlaid with what arena.json supplies,
 * and that layout is turned into nodes for the camera, background, clouds, ground, screen edges,
 * obstacle and drag hints. BuildArena hands back an Arena holding references to the pieces, so
 * match code needs no search by name. Pictures are bound in two steps: the first background while
 * building, then the one the game state picked, through ArenaBackground once the scene starts. The
 * drag line draws itself as a row of dots between its points, in world space. Bad layout data is
 * logged and the value already held stays, so building can go on.
 */
#include "match/arena.hpp"

#include <algorithm>
#include <cmath>

#include "combat/barrier_controller.hpp"
#include "combat/cloud_controller.hpp"
#include "combat/create_edge.hpp"
#include "combat/shake_camera.hpp"
#include "core/content_files.hpp"
#include "core/game_controller.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/painter.hpp"
#include "engine/render/shape_art.hpp"
#include "engine/render/shape_renderer.hpp"

using qv::Color;
using qv::Vec2;
using qv::Vec3;

namespace {

// Back to front inside the background layer: the picture, the far clouds, the near clouds.
constexpr int kOrderPicture = 0;
// The cloud orders also set depth: BuildCloudLayer places a layer at z = 5 - order, so the far
// clouds sit at z 4 and the near ones at z 3. Renumbering moves them in z as well.
constexpr int kOrderFarClouds = 1;
constexpr int kOrderNearClouds = 2;
// The obstacle stands with the fighters; arrows stuck in it draw behind it (order -1).
constexpr int kOrderBarrier = 0;
// Drag lines over everything in the world, markers over their line.
constexpr int kOrderDragLine = 20;
constexpr int kOrderDragMarker = 21;

// ---- reading the layout ----

bool ReadPoint(const nlohmann::json& o, const char* key, Vec2& out, const std::string& where) {
    // `out` is written only on success, so the caller's value stands as the fallback. A missing
    // key is normal and silent; a value of the wrong shape is logged together with the point being
    // kept.
    auto it = o.find(key);
    if (it == o.end()) return false;
    const auto& v = *it;
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        out = {v[0].get<float>(), v[1].get<float>()};
        return true;
    }
    qv::Log::Warning(where + ": \"" + key + "\" is not a point [x, y]; keeping [" + std::to_string(out.x) + ", " +
                     std::to_string(out.y) + "]");
    return false;
}

// Null means "keep what you have", whether the key is absent or holds the wrong type; only the
// second is logged. The pointer looks into `doc`, so it must not outlive it.
const nlohmann::json* Section(const nlohmann::json& doc, const char* key, const std::string& where) {
    auto it = doc.find(key);
    if (it == doc.end()) return nullptr;
    if (!it->is_object()) {
        qv::Log::Warning(where + ": \"" + key + "\" is not an object; built-in values kept");
        return nullptr;
    }
    return &*it;
}

// A list replaces the built-in clouds as a whole and is not merged with them: two entries give two
// clouds, and an empty list gives a layer without any. Only a value that is not a list leaves
// `out` alone.
void ReadClouds(const nlohmann::json& list, const std::string& where, std::vector<ArenaLayout::CloudSpot>& out) {
    if (!list.is_array()) {
        qv::Log::Warning(where + " is not a list; built-in clouds kept");
        return;
    }
    // Gathered apart and moved over at the end, so the built-in spots are not mixed with the ones
    // read.
    std::vector<ArenaLayout::CloudSpot> read;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = where + " " + std::to_string(i);
        if (!list[i].is_object()) {
            qv::Log::Warning(at + " is not an object (skipped)");
            continue;
        }
        JsonFields f(list[i], at);
        ArenaLayout::CloudSpot c;
        // The result is not needed: without a usable position the cloud stays at the spot's
        // default place and is still added.
        ReadPoint(list[i], "position", c.position, at);
        c.scale = f.Float("scale", 1.f, 0.05f, 1.15f);
        c.mirrored = f.Has("mirrored") ? f.Bool("mirrored", false) : false;
        c.speed = f.Float("speed", 0.5f, 0.f, 20.f);
        read.push_back(c);
    }
    out = std::move(read);
}

// Each current value is passed as its own fallback, so a player's section may name just the fields
// it changes. A null section leaves the whole look as it was.
void ReadDragLook(const nlohmann::json* o, const std::string& where, ArenaLayout::DragLook& look) {
    if (!o) return;
    JsonFields f(*o, where);
    look.lineStart = f.Colour("lineStart", look.lineStart);
    look.lineEnd = f.Colour("lineEnd", look.lineEnd);
    look.marker = f.Colour("marker", look.marker);
    look.width = f.Float("width", look.width, 0.02f, 1.f);
    look.spacing = f.Float("spacing", look.spacing, 0.1f, 5.f);
    look.markerRadius = f.Float("markerRadius", look.markerRadius, 0.1f, 2.f);
}

// ---- building ----

qv::Camera* FindOrMakeCamera(qv::Scene& scene, const ArenaLayout& layout) {
    // The main camera counts only if it belongs to this scene, since the static pointer may still
    // name another scene's. Failing that the scene's own tree is searched, and a camera is made
    // only when there is none.
    qv::Camera* cam = qv::Camera::main && qv::Camera::main->node()->scene() == &scene
                          ? qv::Camera::main
                          : scene.root()->GetComponentInChildren<qv::Camera>(true);
    if (!cam) {
        qv::Node* n = scene.CreateNode("Main Camera");
        n->tag = "MainCamera";
        // Set back to z -10, while the ground, the clouds and the background picture built below
        // lie between z 0 and 10.
        n->SetLocalPosition({0.f, 0.f, -10.f});
        cam = n->AddComponent<qv::Camera>();
    }
    // Applied to a camera that was already there too, so the layout's size wins over the one it
    // had.
    cam->orthographicSize = layout.orthographicSize;
    return cam;
}

// The static instance is used only when it lives in this scene; otherwise the tree is searched,
// which also finds a game state that has not registered itself. The result can be null.
GameController* FindGameState(qv::Scene& scene) {
    if (GameController* gc = GameController::instance; gc && gc->node()->scene() == &scene) return gc;
    return scene.root()->GetComponentInChildren<GameController>(true);
}

qv::ShapeArt* AddArt(qv::Node& n, int order) {
    auto* art = n.AddComponent<qv::ShapeArt>();
    art->sortingLayer = "Background";
    art->sortingOrder = order;
    return art;
}

// Makes one layer node whose controller holds every cloud with its own speed. The arts are
// appended to `arts` without a picture; BuildArena and ArenaBackground load them by name later,
// the same picture for a whole layer.
CloudController* BuildCloudLayer(qv::Node& parent, const char* name, const std::vector<ArenaLayout::CloudSpot>& spots,
                                 int order, std::vector<qv::Ref<qv::ShapeArt>>& arts) {
    qv::Node* layer = parent.CreateChild(name);
    layer->SetLocalPosition({0.f, 0.f, 5.f - static_cast<float>(order)});
    auto* controller = layer->AddComponent<CloudController>();
    for (size_t i = 0; i < spots.size(); ++i) {
        const ArenaLayout::CloudSpot& s = spots[i];
        qv::Node* n = layer->CreateChild("Cloud" + std::to_string(i));
        n->SetLocalPosition({s.position.x, s.position.y, 0.f});
        // A negative x scale flips the picture while its height stays the same.
        n->SetLocalScale({s.mirrored ? -s.scale : s.scale, s.scale, 1.f});
        arts.push_back(AddArt(*n, order));
        controller->clouds.push_back(Cloud{n, s.speed});
    }
    return controller;
}

// Draws the marker from plain shapes, with every size but the line widths taken from markerRadius,
// so one layout value rescales it. The node starts inactive and shows only once something switches
// it on.
qv::Ref<qv::Node> BuildMarker(qv::Node& parent, const char* name, bool isStart, const ArenaLayout::DragLook& look) {
    qv::Node* n = parent.CreateChild(name);
    auto* shape = n->AddComponent<qv::ShapeRenderer>();
    shape->sortingLayer = "Foreground";
    shape->sortingOrder = kOrderDragMarker;
    const float r = look.markerRadius;
    const Color shade{0.f, 0.f, 0.f, 0.28f};
    if (isStart) {
        // Where the drag began: an open ring with a dot, so the pull reads from it.
        shape->AddRing({0.f, 0.f}, r + 0.04f, 0.16f, shade);
        shape->Add(qv::ShapePrimitive::MakeRing({0.f, 0.f}, r, 0.09f, look.marker).Named("ring"));
        shape->Add(qv::ShapePrimitive::MakeCircle({0.f, 0.f}, r * 0.24f, look.marker).Named("dot"));
    } else {
        // The finger: a filled disc, lighter inside.
        shape->AddCircle({0.f, 0.f}, r * 0.82f, shade);
        // The fill takes 35% of the marker's own alpha: player 2's built-in 0.95 gives about 0.33,
        // under a ring at the full 0.95.
        shape->Add(qv::ShapePrimitive::MakeCircle({0.f, 0.f}, r * 0.72f, look.marker.WithAlpha(look.marker.a * 0.35f))
                       .Named("fill"));
        shape->Add(qv::ShapePrimitive::MakeRing({0.f, 0.f}, r * 0.72f, 0.08f, look.marker).Named("ring"));
    }
    n->SetActive(false);
    return n;
}

qv::Ref<DragLineRenderer> BuildDragLine(qv::Node& parent, const char* name, const ArenaLayout::DragLook& look) {
    qv::Node* n = parent.CreateChild(name);
    auto* line = n->AddComponent<DragLineRenderer>();
    line->sortingLayer = "Foreground";
    line->sortingOrder = kOrderDragLine;
    // Positions are given in world units, so Draw skips the node's matrix and moving the parent
    // does not shift the line.
    line->useWorldSpace = true;
    line->SetWidth(look.width);
    line->startColor = look.lineStart;
    line->endColor = look.lineEnd;
    line->dotSpacing = look.spacing;
    // Two points, the two ends of the pull; Draw itself copes with any number.
    line->SetPositionCount(2);
    n->SetActive(false);
    return line;
}

}  // namespace

// ---- layout ----

ArenaLayout ArenaLayout::Defaults() {
    // Only the clouds and player 2's colours are set here; the rest, player 1's look included,
    // comes from the struct's own initial values. Near clouds are larger and faster (scale 0.82 to
    // 0.95, speed 0.55 to 0.75) than far ones (0.48 to 0.68, 0.2 to 0.3), which gives the sky its
    // depth.
    ArenaLayout l;
    l.farClouds = {{{-15.f, 7.6f}, 0.62f, false, 0.25f},
                   {{-3.f, 8.5f}, 0.48f, true, 0.2f},
                   {{9.f, 7.1f}, 0.68f, false, 0.3f},
                   {{21.f, 8.1f}, 0.55f, true, 0.22f}};
    l.nearClouds = {{{-9.f, 5.4f}, 0.95f, false, 0.6f}, {{6.5f, 6.3f}, 0.82f, true, 0.75f}, {{20.f, 4.9f}, 0.9f, false, 0.55f}};
    l.player2.lineStart = {1.f, 0.81f, 0.42f, 0.45f};
    l.player2.lineEnd = {1.f, 0.81f, 0.42f, 0.9f};
    l.player2.marker = {1.f, 0.81f, 0.42f, 0.95f};
    return l;
}

ArenaLayout ArenaLayout::Load() { return LoadFrom(ContentFiles::Path("arena.json")); }

// Starts from the defaults and overwrites section by section, so a missing file, section or field
// costs only its own values and the caller gets a complete layout in every case.
ArenaLayout ArenaLayout::LoadFrom(const std::string& path) {
    ArenaLayout l = Defaults();
    auto doc = ContentFiles::ReadJson(path);
    if (!doc) return l;  // logged by the read
    if (!doc->is_object()) {
        qv::Log::Error(path + ": not an object; the arena keeps its built-in layout");
        return l;
    }
    if (const auto* o = Section(*doc, "camera", path)) {
        JsonFields f(*o, path + ": camera");
        l.orthographicSize = f.Float("orthographicSize", l.orthographicSize, 1.f, 100.f);
        l.smoothTimeX = f.Float("smoothTimeX", l.smoothTimeX, 0.01f, 5.f);
        l.smoothTimeY = f.Float("smoothTimeY", l.smoothTimeY, 0.01f, 5.f);
    }
    if (const auto* o = Section(*doc, "ground", path)) {
        JsonFields f(*o, path + ": ground");
        l.groundTop = f.Float("top", l.groundTop, -100.f, 100.f);
        l.groundDepth = f.Float("depth", l.groundDepth, 0.5f, 100.f);
        l.groundWidth = f.Float("width", l.groundWidth, 10.f, 10000.f);
    }
    if (const auto* o = Section(*doc, "edges", path)) {
        JsonFields f(*o, path + ": edges");
        l.colDepth = f.Float("colDepth", l.colDepth, 0.1f, 100.f);
        l.zPosition = f.Float("zPosition", l.zPosition, -100.f, 100.f);
    }
    if (const auto* o = Section(*doc, "barrier", path)) {
        const std::string at = path + ": barrier";
        JsonFields f(*o, at);
        ReadPoint(*o, "position", l.barrierPosition, at);
        ReadPoint(*o, "size", l.barrierSize, at);
        // Read into a copy, because ReadPoint checks the shape and not the order. [3, -1] and [2,
        // 2] are both refused, and the built-in range survives.
        Vec2 range = l.barrierMinAndMaxY;
        if (ReadPoint(*o, "minAndMaxY", range, at)) {
            if (range.x < range.y)
                l.barrierMinAndMaxY = range;
            else
                qv::Log::Warning(at + ": \"minAndMaxY\" must rise from its first value to its second; built-in kept");
        }
        l.barrierSpeedMove = f.Float("speedMove", l.barrierSpeedMove, 0.f, 50.f);
        l.barrierSpeedRotate = f.Float("speedRotate", l.barrierSpeedRotate, -3600.f, 3600.f);
        l.barrierArt = f.String("art", l.barrierArt);
    }
    if (const auto* o = Section(*doc, "clouds", path)) {
        // Looked up directly and not through Section, which accepts objects only; these two are
        // lists.
        if (auto it = o->find("far"); it != o->end()) ReadClouds(*it, path + ": far cloud", l.farClouds);
        if (auto it = o->find("near"); it != o->end()) ReadClouds(*it, path + ": near cloud", l.nearClouds);
    }
    if (const auto* o = Section(*doc, "dragLines", path)) {
        ReadDragLook(Section(*o, "player1", path + ": dragLines"), path + ": dragLines player1", l.player1);
        ReadDragLook(Section(*o, "player2", path + ": dragLines"), path + ": dragLines player2", l.player2);
    }
    return l;
}

// ---- drag line ----

void DragLineRenderer::Draw(qv::DrawList& out, const qv::RenderContext& ctx) {
    // Measures the line through its points, then walks along it and paints a dot every `spacing`,
    // blending width and colour by the share of the length covered.
    const int n = positionCount();
    if (n == 0 || tint.a <= 0.f) return;
    const qv::Mat2D toWorld = useWorldSpace ? qv::Mat2D{} : node()->WorldMatrix();
    // Shared by all drag lines and refilled on each call, which saves an allocation per frame.
    // Nothing in them may be relied on after Draw returns.
    static std::vector<Vec2> pts;
    static std::vector<float> at;  // distance along the line to each point
    pts.clear();
    at.clear();
    float total = 0.f;
    for (int i = 0; i < n; ++i) {
        const Vec2 p = toWorld.Apply(GetPosition(i).xy());
        // `at` starts at 0 and never falls, which the segment search below relies on.
        if (!pts.empty()) total += Vec2::Distance(pts.back(), p);
        pts.push_back(p);
        at.push_back(total);
    }
    // The lower bound keeps a zero or negative dotSpacing from breaking the division. With a
    // length of 2.6 and a spacing of 0.5 there are floor(5.2) + 1 = 6 dots, the last at 2.5; a
    // line of no length still gets one.
    const float spacing = std::max(0.05f, dotSpacing);
    // Dots from the start every `spacing`; an absurdly long line keeps its first dots only.
    const int dots = std::min(kMaxDots, static_cast<int>(std::floor(total / spacing)) + 1);
    // Kept across dots: `s` only grows, so the search never has to go back. With points at
    // distances 0, 1 and 3, the dot at 1.5 moves `seg` to 1 and lands a quarter of the way along
    // that segment. The search stops at the last segment, so `seg + 1` stays a valid index.
    size_t seg = 0;
    for (int k = 0; k < dots; ++k) {
        const float s = static_cast<float>(k) * spacing;
        while (seg + 2 < pts.size() && at[seg + 1] < s) ++seg;
        Vec2 p = pts[seg];
        if (seg + 1 < pts.size()) {
            const float len = at[seg + 1] - at[seg];
            // Two points in the same place make a segment of no length; the dot then sits on its
            // first point and the division is avoided.
            p = len > 1e-6f ? Vec2::Lerp(pts[seg], pts[seg + 1], (s - at[seg]) / len) : pts[seg];
        }
        // The last dot can fall short of the end, so the end colour and width are reached only
        // when the length is a multiple of the spacing.
        const float t = total > 1e-6f ? s / total : 0.f;
        const float diameter = qv::Mathf::LerpUnclamped(startWidth, endWidth, t) * ctx.pixelsPerUnit;
        const Color c = Color::Lerp(startColor, endColor, t) * tint;
        // At least half a pixel of radius, so thin lines do not vanish when the view is zoomed
        // out.
        qv::PixelPaint::Circle(out, ctx.worldToPixels.Apply(p), std::max(0.5f, diameter * 0.5f), c);
    }
}

// ---- background switch ----

bool ArenaBackground::Show(int r) {
    GameController* gc = GameController::instance;
    // Refuses before touching anything, so false means the pictures are as they were.
    if (!gc || r < 0 || r >= static_cast<int>(gc->bg.size())) return false;
    const size_t i = static_cast<size_t>(r);
    // The name is compared first, so showing the current background again does not reload it.
    if (qv::ShapeArt* art = bgImg.get(); art && art->art != gc->bg[i]) art->Load(gc->bg[i]);
    auto load = [](std::vector<qv::Ref<qv::ShapeArt>>& arts, const std::vector<std::string>& names, size_t idx) {
        // The cloud lists may be shorter than the background list or hold empty names; those
        // clouds keep their present picture and Show still returns true.
        if (idx >= names.size() || names[idx].empty()) return;
        for (auto& ref : arts)
            if (qv::ShapeArt* a = ref.get(); a && a->art != names[idx]) a->Load(names[idx]);
    };
    load(cloudImg1, gc->cloud1, i);
    load(cloudImg2, gc->cloud2, i);
    return true;
}

// If rdBG is out of range Show changes nothing, and the first background bound by BuildArena
// stays.
void ArenaBackground::Start() {
    // The game state chose rdBG in its own start, which runs before every other.
    if (GameController* gc = GameController::instance; gc && !gc->bg.empty()) Show(gc->rdBG);
}

// ---- the arena ----

Arena BuildArena(qv::Scene& scene) { return BuildArena(scene, ArenaLayout::Load()); }

// Meant to run once per scene: the camera and its shake are reused when found, but everything
// under "Arena" is created anew on each call.
Arena BuildArena(qv::Scene& scene, const ArenaLayout& layout) {
    Arena a;
    qv::Node* root = scene.CreateNode("Arena");
    a.root = root;
    a.groundTop = layout.groundTop;

    // Camera and its kick.
    qv::Camera* cam = FindOrMakeCamera(scene, layout);
    a.camera = cam;
    // An existing shake is taken over, so the camera never carries two that both move it.
    ShakeCamera* shake = cam->node()->GetComponent<ShakeCamera>();
    if (!shake) shake = cam->node()->AddComponent<ShakeCamera>();
    shake->cam = cam->node();
    shake->smoothTimeX = layout.smoothTimeX;
    shake->smoothTimeY = layout.smoothTimeY;
    a.shakeCamera = shake;

    // Sky, hills and the ground band: one full-screen picture, behind everything.
    qv::Node* bgNode = root->CreateChild("Background");
    bgNode->SetLocalPosition({0.f, 0.f, 10.f});
    qv::ShapeArt* bgArt = AddArt(*bgNode, kOrderPicture);
    a.background = bgNode;
    a.bgImg = bgArt;

    a.cloudLayer1 = BuildCloudLayer(*root, "CloudsFar", layout.farClouds, kOrderFarClouds, a.cloudImg1);
    a.cloudLayer2 = BuildCloudLayer(*root, "CloudsNear", layout.nearClouds, kOrderNearClouds, a.cloudImg2);

    auto* backgroundSwitch = root->AddComponent<ArenaBackground>();
    backgroundSwitch->bgImg = bgArt;
    // These are copies of the lists, so they must be taken after both cloud layers have filled
    // them.
    backgroundSwitch->cloudImg1 = a.cloudImg1;
    backgroundSwitch->cloudImg2 = a.cloudImg2;
    a.backgroundSwitch = backgroundSwitch;

    // A warning and not a failure: without a game state the arena is still complete, only its
    // background and clouds have no picture.
    if (GameController* gc = FindGameState(scene)) {
        gc->bgImg = bgArt;
        // Until the game state picks one at start, the first background shows.
        if (!gc->bg.empty()) {
            bgArt->Load(gc->bg[0]);
            if (!gc->cloud1.empty() && !gc->cloud1[0].empty())
                for (auto& c : a.cloudImg1) c->Load(gc->cloud1[0]);
            if (!gc->cloud2.empty() && !gc->cloud2[0].empty())
                for (auto& c : a.cloudImg2) c->Load(gc->cloud2[0]);
        }
    } else {
        qv::Log::Warning("Arena: the scene has no game state; no background picture is bound");
    }

    // The ground: its top edge is the line the fighters stand on and arrows stick in.
    qv::Node* ground = root->CreateChild("Ground");
    ground->tag = "Ground";
    // The box is centred on its node, so the node goes half the depth below the top. With a top of
    // -3 and a depth of 4 the centre is at -5 and the ground spans -3 to -7.
    ground->SetLocalPosition({0.f, layout.groundTop - layout.groundDepth * 0.5f, 0.f});
    auto* groundCol = ground->AddComponent<qv::BoxCollider2D>();
    groundCol->SetSize({layout.groundWidth, layout.groundDepth});
    groundCol->SetFriction(0.8f);
    a.ground = ground;
    a.groundCollider = groundCol;

    // Screen walls, built from the camera when the scene wakes.
    qv::Node* edgesNode = root->CreateChild("Edges");
    auto* edges = edgesNode->AddComponent<CreateEdge>();
    edges->colDepth = layout.colDepth;
    edges->zPosition = layout.zPosition;
    a.edges = edges;

    // The moving obstacle, hidden until a level places it.
    qv::Node* barrierNode = root->CreateChild("Barrier");
    // The same tag as the ground, so code that tests for it treats a hit on the obstacle like a
    // hit on the ground.
    barrierNode->tag = "Ground";
    barrierNode->SetLocalPosition({layout.barrierPosition.x, layout.barrierPosition.y, 0.f});
    auto* barrierBody = barrierNode->AddComponent<qv::Rigidbody2D>();
    // Kinematic, so neither gravity nor an arrow's impact pushes it.
    barrierBody->SetBodyType(qv::RigidbodyType2D::Kinematic);
    barrierBody->SetConstraints(qv::RigidbodyConstraints2D::FreezeAll);  // follows its node
    auto* barrierCol = barrierNode->AddComponent<qv::BoxCollider2D>();
    barrierCol->SetSize(layout.barrierSize);
    auto* barrierArt = barrierNode->AddComponent<qv::ShapeArt>();
    barrierArt->sortingLayer = "Default";
    barrierArt->sortingOrder = kOrderBarrier;
    // With no art name the obstacle has no picture but keeps its collider.
    if (!layout.barrierArt.empty()) barrierArt->Load(layout.barrierArt);
    auto* barrier = barrierNode->AddComponent<BarrierController>();
    barrier->speedMove = layout.barrierSpeedMove;
    barrier->speedRotate = layout.barrierSpeedRotate;
    barrier->minAndMaxY = layout.barrierMinAndMaxY;
    // Switched off once it is fully set up; whoever places it goes through `a.barrier` and has to
    // activate the node.
    barrierNode->SetActive(false);
    a.barrier = barrier;

    // Two empty parents, left for match code to fill.
    a.characterTF = root->CreateChild("characterTF");
    a.poolTF = root->CreateChild("poolTF");

    // Each player has a separate line and pair of markers, so both can aim at once in their own
    // colours. All six start hidden.
    qv::Node* hints = root->CreateChild("DragHints");
    a.lineHintFire1 = BuildDragLine(*hints, "lineHintFire1", layout.player1);
    a.startHintFire1 = BuildMarker(*hints, "startHintFire1", true, layout.player1);
    a.endHintFire1 = BuildMarker(*hints, "endHintFire1", false, layout.player1);
    a.lineHintFire2 = BuildDragLine(*hints, "lineHintFire2", layout.player2);
    a.startHintFire2 = BuildMarker(*hints, "startHintFire2", true, layout.player2);
    a.endHintFire2 = BuildMarker(*hints, "endHintFire2", false, layout.player2);
    return a;
}
