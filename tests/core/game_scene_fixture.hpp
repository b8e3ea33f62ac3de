#pragma once
// The game state and the sound manager as the game scene carries them: one node with its audio
// source, the sound manager and the game state, plus a main camera.
#include "core/game_controller.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "core_fixture.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/camera.hpp"

class GameSceneTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        qv::AudioSystem::Init(true);
        qv::AudioSystem::ClearPlayed();
    }
    void TearDown() override {
        qv::AudioSystem::ClearPlayed();
        CoreTest::TearDown();
    }

    // Builds the node; the scene starts with the next frame.
    void Build(bool withContent = true) {
        qv::Node* cam = scene.CreateNode("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<qv::Camera>();
        gameState = scene.CreateNode("GameController");
        source = gameState->AddComponent<qv::AudioSource>();
        sound = gameState->AddComponent<SoundAndAudioManager>();
        game = gameState->AddComponent<GameController>();
        if (withContent) game->LoadAuthoredContent();
    }
    void Step(int frames, float dt = 1.f / 60.f) {
        for (int i = 0; i < frames; ++i) scene.Frame(dt);
    }

    qv::Scene scene;
    qv::Node* gameState = nullptr;
    qv::AudioSource* source = nullptr;
    SoundAndAudioManager* sound = nullptr;
    GameController* game = nullptr;
};
