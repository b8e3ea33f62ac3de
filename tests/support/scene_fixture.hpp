#pragma once
// A game scene for tests, built by the game's own build steps (app/game_scene.cpp) with the
// pieces a test leaves out, on fresh globals: stepping frames, tapping interface elements the
// way a finger does, and reading texts.
#include <functional>
#include <memory>
#include <string>

#include "app/game_scene.hpp"
#include "core/game_controller.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "match/arena.hpp"
#include "match/manager.hpp"
#include "match/ui_manager.hpp"

class SceneFixture {
public:
    static constexpr float kFrame = 1.f / 60.f;

    std::unique_ptr<qv::Scene> scene;
    Arena arena;
    qv::Ref<GameController> gc;
    qv::Ref<UIManager> ui;
    qv::Ref<Manager> manager;

    SceneFixture() = default;
    SceneFixture(const SceneFixture&) = delete;
    SceneFixture& operator=(const SceneFixture&) = delete;
    virtual ~SceneFixture();

    // Fresh globals, then `profile` on the empty profile, then the game's build steps with
    // `options`, the scene woken and one frame stepped (every Start: the profile is loaded).
    void Build(uint64_t seed, const GameSceneOptions& options, const std::function<void()>& profile = {});

    // The match and its panels alone: no sound, texts, menus, services, Christmas event or daily
    // features.
    static GameSceneOptions MatchOnly() {
        GameSceneOptions o;
        o.sound = o.language = o.menus = o.noel = o.daily = o.services = false;
        return o;
    }

    // Frames with the input's frame begun as the app begins it.
    void Step(int frames = 1);
    // Whole frames until at least `seconds` passed.
    void StepSeconds(float seconds);
    // Frames until the condition holds; false after `seconds`.
    bool StepUntil(const std::function<bool()>& condition, float seconds = 10.f);

    // An interface element by path under the interface object.
    qv::Node* Find(const std::string& path) const;
    template <class T>
    T* Get(const std::string& path) const {
        qv::Node* n = Find(path);
        return n ? n->GetComponent<T>() : nullptr;
    }
    // The text at the path, or "<missing path>".
    std::string TextAt(const std::string& path) const;
    static bool Shown(const qv::Node* n) { return n && n->activeInHierarchy(); }
    bool Shown(const std::string& path) const { return Shown(Find(path)); }
    // A finger down and up on an element's centre, as the player taps it: the raycast decides
    // what takes the touch, so a hidden, covered or untouchable button does nothing.
    void Tap(const std::string& path, int finger = 900);
    // Renders the frame as the player would see it and writes it as a PNG.
    bool Screenshot(const std::string& path);
};
