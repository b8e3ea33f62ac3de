#pragma once
// A headless scene with one canvas and an event system, and helpers to press and drag at screen
// points through the same input path the game uses.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/scroll_strip.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_event_system.hpp"
#include "engine/ui/ui_rect.hpp"

namespace qv::test {

struct UIFixture : ::testing::Test {
    std::unique_ptr<Scene> scene;
    Canvas* canvas = nullptr;
    UIEventSystem* events = nullptr;

    void SetUp() override {
        Time::Reset();
        Input::Reset();
        Log::SetEcho(false);
        Log::Clear();
        Screen::width = 1280;
        Screen::height = 720;
        scene = std::make_unique<Scene>();
        scene->MakeActive();
        canvas = scene->CreateNode("Canvas")->AddComponent<Canvas>();
        events = scene->CreateNode("EventSystem")->AddComponent<UIEventSystem>();
    }
    void TearDown() override {
        scene.reset();
        Input::Reset();
        Log::SetEcho(true);
    }

    // An element under `parent` (the canvas when null) with a rect.
    UIRect* Element(const char* name, Vec2 pos, Vec2 size, Node* parent = nullptr) {
        Node* n = (parent ? parent : canvas->node())->CreateChild(name);
        auto* r = n->AddComponent<UIRect>();
        r->SetAnchoredPosition(pos);
        r->SetSizeDelta(size);
        return r;
    }
    // A button centred at a canvas point of the 1280 x 720 reference (the canvas centre is 0, 0).
    Button* MakeButton(const char* name, Vec2 pos, Vec2 size, Node* parent = nullptr) {
        UIRect* r = Element(name, pos, size, parent);
        r->node()->AddComponent<Image>();
        return r->node()->AddComponent<Button>();
    }

    // One frame: input first, then the scene.
    void Step(float dt = 1.f / 60.f) {
        Input::BeginFrame();
        scene->Frame(dt);
    }
    void Down(int finger, Vec2 p) { Input::InjectTouchDown(finger, p); Step(); }
    void Move(int finger, Vec2 p) { Input::InjectTouchMove(finger, p); Step(); }
    void Up(int finger, Vec2 p) { Input::InjectTouchUp(finger, p); Step(); Step(); }
    void Tap(Vec2 p, int finger = 0) { Down(finger, p); Up(finger, p); }
};

}  // namespace qv::test
