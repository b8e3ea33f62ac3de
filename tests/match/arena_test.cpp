// The arena of the game scene: what it builds and hands over, the ground line, the pictures on
// every screen shape, the clouds that go with the picked background, the drag lines, its layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "combat/barrier_controller.hpp"
#include "combat/cloud_controller.hpp"
#include "combat/create_edge.hpp"
#include "combat/shake_camera.hpp"
#include "core/content_files.hpp"
#include "core/game_controller.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/shape_art.hpp"
#include "engine/render/software_target.hpp"
#include "match/arena.hpp"

using qv::Vec2;
using qv::Vec3;

namespace {

// Checks what BuildArena assembles by querying its objects and colliders, rendering to a software
// target and reading pixels back, and comparing the result with the layout and content files.
// Build creates camera, game state and arena under an inactive root, Wake activates that root and
// runs one frame, and Step runs further frames. Tests of art or layout data can do without Wake,
// while those that cast rays or look at the picked background need it. The raw pointers lead into
// the scene, so they are good only until the scene is replaced or TearDown destroys it.
class ArenaTest : public ::testing::Test {
  protected:
    // SDL reads this variable when its video starts, so it is set before the first test; the dummy
    // driver needs no display.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    // Resets the process-wide state that one test could leave to the next. The memory store starts
    // with no saved values, and the cleared log lets a test search for lines logged since its own
    // start.
    void SetUp() override {
        qv::PlayerPrefs::SetStore(qv::PlayerPrefs::MakeMemoryStore());
        qv::Log::SetEcho(false);
        qv::Log::Clear();
        qv::Time::Reset();
        qv::Random::InitState(7);
        qv::Screen::width = 1280;
        qv::Screen::height = 720;
    }
    // The scene goes here and not in the fixture's destructor, so whatever its nodes log on their
    // way out still falls under the switched-off echo.
    void TearDown() override {
        scene.reset();
        qv::Screen::width = 1280;
        qv::Screen::height = 720;
        qv::Log::SetEcho(true);
    }
    // The game scene's order: camera, game state, then the arena; dormant until Wake.
    void Build() {
        // Build may run more than once in a test, as in the seed loop. The new scene is
        // constructed first, then the assignment destroys the old one, and camNode, camera and
        // game dangle until they are set again below.
        scene = std::make_unique<qv::Scene>();
        scene->MakeActive();
        scene->AddSystem<qv::PhysicsWorld>();
        scene->root()->SetActive(false);
        camNode = scene->CreateNode("Main Camera");
        camNode->tag = "MainCamera";
        camNode->SetLocalPosition({0.f, 0.f, -10.f});
        camera = camNode->AddComponent<qv::Camera>();
        camera->backgroundColor = qv::Color(1.f, 0.f, 1.f, 1.f);  // shows wherever nothing is drawn
        game = scene->CreateNode("GameController")->AddComponent<GameController>();
        game->LoadAuthoredContent();
        arena = BuildArena(*scene);
    }
    void Wake() {
        scene->root()->SetActive(true);
        Step(1);
    }
    // Time advances by a fixed 1/60 s a frame, whatever the real clock does, so 10 frames are
    // always a sixth of a second.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) scene->Frame(1.f / 60.f);
    }

    std::unique_ptr<qv::Scene> scene;
    qv::Node* camNode = nullptr;
    qv::Camera* camera = nullptr;
    GameController* game = nullptr;
    Arena arena;
};

TEST_F(ArenaTest, BuildsEveryPieceAndHandsItOverWithTheLevelPiecesHidden) {
    Build();
    Wake();
    // Fatal checks, because the lines below dereference these handles.
    ASSERT_TRUE(arena.root && arena.background && arena.bgImg && arena.cloudLayer1 && arena.cloudLayer2);
    ASSERT_TRUE(arena.ground && arena.groundCollider && arena.edges && arena.barrier && arena.shakeCamera);
    ASSERT_TRUE(arena.characterTF && arena.poolTF);
    ASSERT_TRUE(arena.lineHintFire1 && arena.lineHintFire2);
    ASSERT_TRUE(arena.startHintFire1 && arena.endHintFire1 && arena.startHintFire2 && arena.endHintFire2);

    EXPECT_EQ(arena.camera.get(), camera) << "the scene's own camera is used";
    EXPECT_FLOAT_EQ(camera->orthographicSize, 10.f);
    EXPECT_EQ(arena.shakeCamera->node(), camNode);
    EXPECT_EQ(arena.shakeCamera->cam.get(), camNode);
    EXPECT_EQ(ShakeCamera::instance, arena.shakeCamera.get());

    EXPECT_EQ(game->bgImg.get(), arena.bgImg.get()) << "the game state shows its pick through the arena";
    EXPECT_EQ(arena.bgImg->sortingLayer, "Background");
    EXPECT_EQ(arena.characterTF->childCount(), 0);
    EXPECT_EQ(arena.poolTF->childCount(), 0);

    // Shown by a level or a drag, not at start.
    EXPECT_FALSE(arena.barrier->node()->activeSelf());
    for (qv::Node* n : {arena.lineHintFire1->node(), arena.lineHintFire2->node(), arena.startHintFire1.get(),
                        arena.endHintFire1.get(), arena.startHintFire2.get(), arena.endHintFire2.get()})
        EXPECT_FALSE(n->activeSelf()) << n->name;
    EXPECT_EQ(arena.lineHintFire1->positionCount(), 2);
    EXPECT_EQ(arena.lineHintFire1->sortingLayer, "Foreground");
    EXPECT_EQ(arena.startHintFire2->GetComponent<qv::ShapeRenderer>()->sortingLayer, "Foreground");

    // Walls at the edges of this 16:9 view.
    EXPECT_NEAR(arena.edges->rightCollider->GetPosition().x, 10.f * 16.f / 9.f + arena.edges->colDepth * 0.5f, 1e-3f);

    // Two cloud layers, far behind near, every cloud of a layer driven by it.
    const ArenaLayout layout = ArenaLayout::Load();
    // Compared with the layout loaded again, not with fixed counts, so a cloud added to the layout
    // needs no change here.
    EXPECT_EQ(arena.cloudLayer1->clouds.size(), layout.farClouds.size());
    EXPECT_EQ(arena.cloudLayer2->clouds.size(), layout.nearClouds.size());
    ASSERT_EQ(arena.cloudImg1.size(), layout.farClouds.size());
    ASSERT_EQ(arena.cloudImg2.size(), layout.nearClouds.size());
    // Back to front the order is background, far clouds, near clouds; the first near cloud stands
    // for its layer.
    for (auto& c : arena.cloudImg1) EXPECT_LT(c->sortingOrder, arena.cloudImg2[0]->sortingOrder);
    EXPECT_GT(arena.cloudImg1[0]->sortingOrder, arena.bgImg->sortingOrder);
}

TEST_F(ArenaTest, TheGroundLineIsWhereTheFightersStandAndArrowsStickInIt) {
    Build();
    Wake();
    EXPECT_EQ(arena.ground->tag, "Ground");
    EXPECT_FLOAT_EQ(arena.groundTop, -7.5f);
    EXPECT_NEAR(arena.groundCollider->bounds().max().y, arena.groundTop, 1e-4f);
    // What a falling arrow or body meets, all the way across the widest screens.
    for (float x : {-36.f, -13.f, 0.f, 13.f, 36.f}) {
        SCOPED_TRACE(x);
        // The ray runs from y 0 down to -20 and meets the line after 7.5 units. The outer x of 36
        // lies just past the half width of a 32:9 view, 10 * 32 / 9 = 35.6.
        qv::RaycastHit2D hit = qv::Physics2D::Raycast({x, 0.f}, {0.f, -1.f}, 20.f);
        ASSERT_TRUE(hit);
        EXPECT_TRUE(hit.collider->CompareTag("Ground"));
        EXPECT_NEAR(hit.point.y, arena.groundTop, 1e-3f);
    }

    // The fighters' templates put their feet on that line (their rows above it stand higher).
    auto doc = ContentFiles::ReadJson(ContentFiles::Path("fighters/fighters.json"));
    ASSERT_TRUE(doc);
    for (const char* t : {"playerTemplate", "enemyTemplate", "bossTemplate"}) {
        SCOPED_TRACE(t);
        const auto& tpl = (*doc)["templates"][t];
        ASSERT_TRUE(tpl.is_object());
        // Index 1 is the y of each pair. A change to the arena's ground line has to be made in the
        // fighters' file too, or this fails.
        EXPECT_FLOAT_EQ(tpl["position"][1].get<float>(), arena.groundTop);
        EXPECT_FLOAT_EQ(tpl["minXAndMinY"][1].get<float>(), arena.groundTop);
    }
    EXPECT_FLOAT_EQ((*doc)["templates"]["enemyTemplate"]["extra"]["postionEnemys"][0]["minXAndY"][1].get<float>(),
                    arena.groundTop);
}

TEST_F(ArenaTest, EveryBackgroundDrawsItsGroundBandOnTheGroundLine) {
    qv::ShapeArtLibrary::Clear();  // parse afresh, so a broken file logs here
    Build();
    // Read without Wake, so the background and cloud lists must be filled by the end of Build.
    ASSERT_EQ(game->bg.size(), 4u);
    for (const std::string& name : game->bg) {
        SCOPED_TRACE(name);
        auto art = qv::ShapeArtLibrary::Get(name);
        ASSERT_FALSE(art->empty());
        // Points into the art's own list, so it is valid only while art is held. If two primitives
        // had the name, the later one would be used.
        const qv::ShapePrimitive* band = nullptr;
        for (const auto& p : *art)
            if (p.name == "ground") band = &p;
        ASSERT_NE(band, nullptr) << "the ground band is named \"ground\"";
        EXPECT_EQ(band->kind, qv::ShapeKind::Rect);
        // Centre plus half the height is the band's top edge. Art coordinates are compared with
        // world units directly, which fits a picture drawn at the origin at scale 1.
        EXPECT_NEAR(band->centre.y + band->size.y * 0.5f, arena.groundTop, 1e-3f);
        EXPECT_LT(band->centre.y - band->size.y * 0.5f, -10.5f) << "below the bottom of a kicked view";
        // 80 wide reaches 40 to each side, more than the 35.6 of a 32:9 view plus the shift of a
        // kick.
        EXPECT_GE(band->size.x, 80.f);
    }
    // Nothing authored for the arena was skipped as broken.
    for (size_t i = 0; i < game->bg.size(); ++i)
        for (const std::string& name : {game->cloud1[i], game->cloud2[i]}) EXPECT_FALSE(qv::ShapeArtLibrary::Get(name)->empty()) << name;
    EXPECT_FALSE(qv::ShapeArtLibrary::Get("barrier")->empty());
    // The log was cleared in SetUp, before the art was parsed, so a complaint from any of the
    // pictures fetched above is still in it.
    for (const std::string& line : qv::Log::Lines()) EXPECT_EQ(line.find("ShapeArt"), std::string::npos) << line;
}

TEST_F(ArenaTest, BackgroundsFillTheWholeScreenOfEveryShapeAndLookClearlyDifferent) {
    Build();
    Wake();
    struct Shape {
        int w, h;
        const char* name;
    } shapes[] = {{640, 360, "16:9"}, {840, 360, "21:9"}, {1280, 360, "32:9"}};
    std::vector<qv::PixelImage::Rgba> means;
    for (int r = 0; r < 4; ++r) {
        ASSERT_TRUE(arena.backgroundSwitch->Show(r));
        for (const Shape& s : shapes) {
            SCOPED_TRACE(std::string(game->bg[static_cast<size_t>(r)]) + " " + s.name);
            // At the far end of a kick, so the edges are covered even then.
            camNode->SetLocalPosition({0.25f, -0.25f, -10.f});
            // The view is 20 units high on each target, so only its width follows the shape: half
            // widths of 17.8, 23.3 and 35.6 units.
            qv::SoftwareTarget target(s.w, s.h);
            ASSERT_TRUE(target.valid());
            qv::Renderer renderer;
            renderer.Render(*scene, target);
            qv::PixelImage img;
            ASSERT_TRUE(target.ReadPixels(img));
            int uncovered = 0;
            double sum[3] = {0, 0, 0};
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) {
                    const auto p = img.At(x, y);
                    // The camera's background colour of 1, 0, 1 arrives as exactly 255, 0, 255 in
                    // bytes.
                    if (p.r == 255 && p.g == 0 && p.b == 255) ++uncovered;
                    sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
                }
            EXPECT_EQ(uncovered, 0);
            // One shape is enough for the average colour, and taking just one keeps means[i] in
            // step with game->bg[i].
            if (s.w == 640) {
                const double n = static_cast<double>(img.width) * img.height;
                means.push_back({static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
                                 static_cast<uint8_t>(sum[2] / n), 255});
            }
        }
    }
    ASSERT_EQ(means.size(), 4u);
    for (size_t i = 0; i < means.size(); ++i)
        for (size_t j = i + 1; j < means.size(); ++j) {
            // Bytes are promoted to int before the subtraction, so a negative difference does not
            // wrap. Averages of (100, 150, 200) and (90, 130, 180) differ by 10 + 20 + 20 = 50 and
            // pass; exactly 40 fails.
            const int d = std::abs(means[i].r - means[j].r) + std::abs(means[i].g - means[j].g) +
                          std::abs(means[i].b - means[j].b);
            EXPECT_GT(d, 40) << game->bg[i] << " and " << game->bg[j] << " look alike";
        }
}

TEST_F(ArenaTest, TheCloudsGoWithTheBackgroundTheGameStatePicked) {
    // Seeds until the pick is not the first background, which the arena shows before start.
    for (uint64_t seed = 1; seed < 40; ++seed) {
        // Seeded before Build and Wake so that the pick follows from the seed. Each round makes a
        // whole new scene, and the one that ends the loop is the one checked below.
        qv::Random::InitState(seed);
        Build();
        Wake();
        if (game->rdBG != 0) break;
    }
    // Fails if seeds 1 to 39 all picked background 0, since the checks below could not then tell
    // the pick from what was shown before start.
    ASSERT_NE(game->rdBG, 0);
    const size_t r = static_cast<size_t>(game->rdBG);
    EXPECT_EQ(arena.bgImg->art, game->bg[r]);
    for (auto& c : arena.cloudImg1) EXPECT_EQ(c->art, game->cloud1[r]);
    for (auto& c : arena.cloudImg2) EXPECT_EQ(c->art, game->cloud2[r]);
    for (auto& c : arena.cloudImg1) EXPECT_FALSE(c->primitives.empty());

    // Four backgrounds make 0 to 3 valid; this tries one past the end and the next line one before
    // the start.
    EXPECT_FALSE(arena.backgroundSwitch->Show(4)) << "no such background";
    EXPECT_FALSE(arena.backgroundSwitch->Show(-1));
    EXPECT_EQ(arena.bgImg->art, game->bg[r]) << "a bad index changes nothing";
}

// Half the width of a piece of art, from its primitives' extents.
float HalfWidth(const qv::ShapeArtData& art) {
    // The farthest any edge lies from x 0, so off-centre art counts by its longer side: a circle
    // at x 2 with radius 1.5 spans 0.5 to 3.5 and gives 3.5. Empty art gives 0.
    float half = 0.f;
    for (const auto& p : art) {
        float lo = 0.f, hi = 0.f;
        switch (p.kind) {
            case qv::ShapeKind::Circle:
                lo = p.centre.x - p.radius, hi = p.centre.x + p.radius;
                break;
            case qv::ShapeKind::Rect:
            case qv::ShapeKind::RoundedRect:
            case qv::ShapeKind::Ellipse:
                // Half of size.x is the true reach only for a shape that is not turned.
                EXPECT_FLOAT_EQ(p.rotation, 0.f);
                lo = p.centre.x - p.size.x * 0.5f, hi = p.centre.x + p.size.x * 0.5f;
                break;
            default:
                // Non-fatal, because ASSERT macros cannot be used in a function that returns a
                // value. The shape then adds nothing to the width, but the test has failed.
                ADD_FAILURE() << "cloud art uses a shape this test does not measure";
        }
        half = std::max({half, std::fabs(lo), std::fabs(hi)});
    }
    return half;
}

TEST_F(ArenaTest, EveryCloudIsNarrowEnoughThatItsWrapIsNeverSeen) {
    Build();
    const ArenaLayout layout = ArenaLayout::Load();
    float farScale = 0.f, nearScale = 0.f;
    for (const auto& c : layout.farClouds) farScale = std::max(farScale, c.scale);
    for (const auto& c : layout.nearClouds) nearScale = std::max(nearScale, c.scale);
    for (size_t i = 0; i < game->bg.size(); ++i) {
        SCOPED_TRACE(game->bg[i]);
        // All clouds of a layer take the picked background's art, so each picture is measured at
        // the layer's largest scale: a half width of 4 at scale 1.1 counts as 4.4.
        const float far = HalfWidth(*qv::ShapeArtLibrary::Get(game->cloud1[i])) * farScale;
        const float near = HalfWidth(*qv::ShapeArtLibrary::Get(game->cloud2[i])) * nearScale;
        EXPECT_LT(far, CloudController::kWrapMargin);
        EXPECT_LT(near, CloudController::kWrapMargin);
        EXPECT_GT(near, 2.f) << "a cloud, not a speck";
    }
    // The largest scale the layout accepts still fits.
    EXPECT_LT(HalfWidth(*qv::ShapeArtLibrary::Get(game->cloud2[0])) * 1.15f, CloudController::kWrapMargin);
}

TEST_F(ArenaTest, TheObstacleIsSolidGroundForArrowsOnceALevelPlacesIt) {
    Build();
    Wake();
    BarrierController* b = arena.barrier.get();
    b->OnStart();
    b->node()->SetActive(true);
    Step(1);
    // Read after the frame because the layout gives the barrier a height range and a speed; the
    // cast below goes through whatever height it has now.
    const Vec2 at = b->node()->GetPosition().xy();
    EXPECT_NEAR(at.x, 0.f, 1e-5f);
    qv::RaycastHit2D hit = qv::Physics2D::Linecast({-5.f, at.y}, {5.f, at.y});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->node(), b->node());
    EXPECT_TRUE(hit.collider->CompareTag("Ground")) << "arrows stick in it as in the ground";
    // The cast comes from the left, so it meets the left face, 0.4 from the centre at x 0.
    EXPECT_NEAR(hit.point.x, -0.4f, 1e-3f);
    EXPECT_FALSE(b->node()->GetComponent<qv::ShapeArt>()->primitives.empty());

    // Hidden again at the end of a level: arrows fly through where it was.
    b->node()->SetActive(false);
    Step(1);
    EXPECT_FALSE(qv::Physics2D::Linecast({-5.f, at.y}, {5.f, at.y}));
}

TEST_F(ArenaTest, TheDragLineIsARowOfDotsFromTheStartToTheFinger) {
    Build();
    Wake();
    camNode->SetLocalPosition({0.f, 0.f, -10.f});
    const int W = 640, H = 360;
    qv::SoftwareTarget target(W, H);
    qv::Renderer renderer;
    // Reads whatever was rendered into the target last. At 360 pixels for 20 units a unit is 18
    // pixels, so dots are 9 pixels apart and a gap's middle lies 4.5 from its neighbours.
    auto pixel = [&](Vec2 world) {
        const Vec2 px = camera->WorldToPixels(W, H).Apply(world);
        return target.Pixel(static_cast<int>(px.x), static_cast<int>(px.y));
    };
    const Vec2 from{-6.f, 2.f}, to{-1.f, 2.f};  // 5 units: dots at every 0.5, eleven of them
    // No frame is stepped between this render and the next, so clouds and camera stand still and a
    // changed pixel can only come from the line.
    renderer.Render(*scene, target);
    std::vector<qv::PixelImage::Rgba> dotsBefore, gapsBefore;
    for (int k = 0; k <= 10; ++k) dotsBefore.push_back(pixel(from + Vec2(0.5f * k, 0.f)));
    for (int k = 0; k < 10; ++k) gapsBefore.push_back(pixel(from + Vec2(0.5f * k + 0.25f, 0.f)));

    DragLineRenderer* line = arena.lineHintFire1.get();
    // Both ends are set while the line is hidden, so its first render already has them.
    line->SetPosition(0, {from.x, from.y, 0.f});
    line->SetPosition(1, {to.x, to.y, 0.f});
    line->node()->SetActive(true);
    renderer.Render(*scene, target);
    for (int k = 0; k <= 10; ++k) EXPECT_FALSE(pixel(from + Vec2(0.5f * k, 0.f)) == dotsBefore[static_cast<size_t>(k)]) << "dot " << k;
    for (int k = 0; k < 10; ++k) EXPECT_TRUE(pixel(from + Vec2(0.5f * k + 0.25f, 0.f)) == gapsBefore[static_cast<size_t>(k)]) << "gap " << k;

    // A touch that has not moved yet shows one dot; a wild point past the world stays bounded.
    line->SetPosition(1, {from.x, from.y, 0.f});
    const qv::DrawList& one = renderer.Build(*scene, W, H);
    const int withOneDot = one.triangleCount();
    // At a dot every 0.5 this length would ask for about 20 million dots without a limit.
    line->SetPosition(1, {1e7f, 2.f, 0.f});
    const int withLongLine = renderer.Build(*scene, W, H).triangleCount();
    line->node()->SetActive(false);
    const int without = renderer.Build(*scene, W, H).triangleCount();
    EXPECT_GT(withOneDot, without);
    // The counts cover the whole scene, so the one without the line is subtracted. If one dot took
    // 16 triangles, the long line could add at most 16 * kMaxDots.
    EXPECT_LE(withLongLine - without, (withOneDot - without) * DragLineRenderer::kMaxDots);
}

TEST_F(ArenaTest, TheLayoutFileIsTheBuiltInLayoutAndBadValuesKeepIt) {
    const ArenaLayout authored = ArenaLayout::Load();
    const ArenaLayout builtIn = ArenaLayout::Defaults();
    EXPECT_FLOAT_EQ(authored.groundTop, builtIn.groundTop);
    EXPECT_FLOAT_EQ(authored.orthographicSize, 10.f);
    EXPECT_EQ(authored.barrierMinAndMaxY, builtIn.barrierMinAndMaxY);
    EXPECT_FLOAT_EQ(authored.barrierSpeedMove, builtIn.barrierSpeedMove);
    EXPECT_EQ(authored.farClouds.size(), builtIn.farClouds.size());
    EXPECT_EQ(authored.nearClouds.size(), builtIn.nearClouds.size());
    // A clean log shows the values came from the file itself and were not defaults put in for
    // rejected ones, which would compare equal as well.
    for (const std::string& line : qv::Log::Lines()) EXPECT_EQ(line.find("arena.json"), std::string::npos) << line;

    const std::string path = ::testing::TempDir() + "/arena_bad.json";
    {
        // The inner block closes the stream, so the text is on disk before LoadFrom opens the
        // file.
        std::ofstream out(path);
        // Each value is wrong in its own way: a number for an object, a range with its ends
        // swapped, text for a number, a position one element long, a scale far too large, and a
        // list entry that is no object.
        out << R"({ "camera": 3,
                   "barrier": { "minAndMaxY": [5, -4], "speedMove": "fast", "position": [1] },
                   "clouds": { "far": [ { "position": [0, 7], "scale": 9, "speed": 0.3 }, 7 ] } })";
    }
    qv::Log::Clear();
    const ArenaLayout bad = ArenaLayout::LoadFrom(path);
    EXPECT_FLOAT_EQ(bad.orthographicSize, 10.f);
    EXPECT_EQ(bad.barrierMinAndMaxY, builtIn.barrierMinAndMaxY);
    EXPECT_FLOAT_EQ(bad.barrierSpeedMove, builtIn.barrierSpeedMove);
    EXPECT_EQ(bad.barrierPosition, builtIn.barrierPosition);
    // The file's list replaces the built-in clouds and is not merged with them, so one usable
    // entry leaves one cloud.
    ASSERT_EQ(bad.farClouds.size(), 1u) << "the bad entry is skipped";
    EXPECT_LE(bad.farClouds[0].scale, 1.15f) << "kept narrow enough to wrap unseen";
    EXPECT_TRUE(qv::Log::Contains("minAndMaxY"));
    EXPECT_TRUE(qv::Log::Contains("camera"));
    // Entries are numbered from 0, so this names the second one, the bare 7.
    EXPECT_TRUE(qv::Log::Contains("far cloud 1"));
    std::remove(path.c_str());

    qv::Log::Clear();
    const ArenaLayout missing = ArenaLayout::LoadFrom(::testing::TempDir() + "/no_such_arena.json");
    EXPECT_FLOAT_EQ(missing.groundTop, builtIn.groundTop);
    EXPECT_TRUE(qv::Log::Contains("cannot open"));
}

// The fixture's camNode, camera and game stay null here; Wake and Step still work because they use
// only the scene.
TEST_F(ArenaTest, BuiltWithoutAGameStateOrCameraItStillStandsUp) {
    scene = std::make_unique<qv::Scene>();
    scene->MakeActive();
    scene->root()->SetActive(false);
    arena = BuildArena(*scene);
    ASSERT_TRUE(arena.camera);
    EXPECT_EQ(arena.camera->node()->tag, "MainCamera");
    EXPECT_TRUE(qv::Log::Contains("no game state"));
    Wake();
    Step(10);
    EXPECT_EQ(qv::Camera::main, arena.camera.get());
    // The wall's centre is 2 units outside the left edge of the 16:9 view: -17.78 - 2 = -19.78.
    EXPECT_NEAR(arena.edges->leftCollider->GetPosition().x, -10.f * 16.f / 9.f - 2.f, 1e-3f);
}

}  // namespace
