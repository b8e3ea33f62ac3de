#pragma once
// The game scene as the game opens it, on the main menu, built by the game's own steps on an
// in-memory profile past its first run. Tests press buttons by path, step frames and physics
// steps, and render the frame to look at it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "combat/player_controller.hpp"
#include "combat/upgrade_manager.hpp"
#include "core/game_play_variable.hpp"
#include "core/language_manager.hpp"
#include "core/local_date.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/settings.hpp"
#include "engine/platform/url_opener.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_rect.hpp"
#include "services/bridge_controller.hpp"
#include "services/face_book.hpp"
#include "support/profile_days.hpp"
#include "support/scene_fixture.hpp"

class MenuScene : public SceneFixture {
public:
    struct Setup {
        uint64_t seed = 5;
        int level = 1;
        int control = 0;
        int gold = 0;
        int language = 0;
        int sound = 1;
        // More keys before the game state loads its profile.
        std::function<void()> profile;
        // The profile store; empty: a fresh one in memory.
        std::shared_ptr<qv::PrefsStore> store;
    };

    MenuScene() : MenuScene(Setup{}) {}
    explicit MenuScene(const Setup& setup) {
        Build(setup.seed, GameSceneOptions{}, [&setup] {
            if (setup.store) qv::PlayerPrefs::SetStore(setup.store);
            qv::Settings::Override("ads.mode", "instant");
            // A profile past its first run: the tutorial is done, the first-run defaults are written.
            qv::PlayerPrefs::SetInt(GamePlayVariable::level, setup.level);
            qv::PlayerPrefs::SetInt(GamePlayVariable::isPlayTutorial, 1);
            qv::PlayerPrefs::SetInt(GamePlayVariable::control, setup.control);
            qv::PlayerPrefs::SetInt(GamePlayVariable::gold, setup.gold);
            qv::PlayerPrefs::SetInt(GamePlayVariable::language, setup.language);
            qv::PlayerPrefs::SetInt(GamePlayVariable::sound, setup.sound);
            qv::PlayerPrefs::SetInt(GamePlayVariable::audio, 1);
            qv::PlayerPrefs::SetInt(GamePlayVariable::timeOfGift, 5);
            qv::PlayerPrefs::SetInt(GamePlayVariable::curOutfit, -1);
            // Today's daily gift is taken: a first match hands over without the calendar.
            qv::PlayerPrefs::SetInt(GamePlayVariable::isFirstGetGift, 1);
            LocalDate::WritePref(GamePlayVariable::lastOpenDay, LocalDate::Today());
            ProfileDays::TodayBegun();
            if (setup.profile) setup.profile();
        });
    }

    // Physics steps alone, as the frame loop runs them (the gift counts in these).
    void FixedSteps(int steps) {
        for (int i = 0; i < steps; ++i) ui->FixedUpdate();
    }

    // The centre of an element in screen pixels (x from the left).
    float ScreenX(const qv::Node* n) const {
        auto* r = n ? n->GetComponent<qv::UIRect>() : nullptr;
        return r ? r->screenCenter().x : -1.f;
    }

    static constexpr const char* kMain = "MainMenuCanvas/mainPanel/";
    static constexpr const char* kSettings = "SettingsCanvas/settingPanel/Card/";
    static constexpr const char* kTwoPlayer = "TwoPlayerCanvas/";
    static std::string Main(const std::string& p) { return kMain + p; }
    static std::string Settings(const std::string& p) { return kSettings + p; }
    static std::string TwoPlayer(const std::string& p) { return kTwoPlayer + p; }
};
