/*
 * Builds a game scene directly from the game's build steps, without the app around it, and steps
 * it at a fixed frame time. Build resets the shared globals, runs the steps, picks up the main
 * controllers and wakes the scene; the destructor clears those globals again for the next test.
 * Lookups start at the interface manager's node, so they find nothing in a scene built without it.
 */
#include "support/scene_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/software_target.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_rect.hpp"
#include "support/test_globals.hpp"

SceneFixture::~SceneFixture() {
    qv::Input::Reset();
    // The scene goes before the globals, so its objects are not torn down after the state they
    // share.
    scene.reset();
    ClearTestGlobals();
}

void SceneFixture::Build(uint64_t seed, const GameSceneOptions& options, const std::function<void()>& profile) {
    ResetTestGlobals(seed);
    if (profile) profile();
    scene = std::make_unique<qv::Scene>();
    scene->MakeActive();
    GameSceneBuild build = GameSceneBuildSteps(*scene, options);
    for (auto& step : build.steps) step();
    // Read only after the steps have run, since they are what fills the arena.
    arena = *build.arena;
    if (qv::Node* n = scene->Find("GameController")) gc = n->GetComponent<GameController>();
    if (qv::Node* n = scene->Find("UIManager")) ui = n->GetComponent<UIManager>();
    if (qv::Node* n = scene->Find("Manager")) manager = n->GetComponent<Manager>();
    ActivateGameScene(*scene);
    Step(1);
}

void SceneFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        qv::Input::BeginFrame();
        scene->Frame(kFrame);
    }
}

// A quotient just above a whole number, such as 30.00001 for half a second, would round up to 31
// frames; the small subtraction keeps it at 30.
void SceneFixture::StepSeconds(float s) { Step(static_cast<int>(std::ceil(s / kFrame - 1e-4f))); }

bool SceneFixture::StepUntil(const std::function<bool()>& condition, float seconds) {
    for (int n = 0; n <= static_cast<int>(seconds / kFrame); ++n) {
        if (condition()) return true;
        Step();
    }
    return false;
}

qv::Node* SceneFixture::Find(const std::string& path) const {
    qv::Node* root = ui ? ui->node() : nullptr;
    return root ? qv::UILayout::Find(root, path) : nullptr;
}

std::string SceneFixture::TextAt(const std::string& path) const {
    auto* t = Get<qv::Text>(path);
    return t ? t->text.str() : std::string("<missing ") + path + ">";
}

void SceneFixture::Tap(const std::string& path, int finger) {
    auto* r = Get<qv::UIRect>(path);
    // A failed ASSERT leaves only this method, so the calling test carries on without the tap.
    ASSERT_NE(r, nullptr) << path;
    const qv::Vec2 p = r->screenCenter();
    qv::Input::InjectTouchDown(finger, p);
    Step();
    qv::Input::InjectTouchUp(finger, p);
    Step();
}

bool SceneFixture::Screenshot(const std::string& path) {
    qv::SoftwareTarget target(1280, 720);
    if (!target.valid()) return false;
    qv::Renderer r;
    r.Render(*scene, target);
    return target.Screenshot(path);
}
