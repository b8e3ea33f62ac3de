/*
 * Prepares the application in Awake, then follows one asynchronous scene load frame by frame until
 * it is done. Awake writes the first-run preferences before Start asks for scene 1, so the load
 * begins with those keys in place. The load runs as a coroutine that copies the operation's
 * progress into loadingImg and releases the held activation. The resolution and language helpers
 * use none of the manager's state.
 */
#include "core/loading_manager.hpp"

#include <cctype>
#include <cmath>
#include <string>

#include "core/game_enums.hpp"
#include "core/game_play_variable.hpp"
#include "core/local_date.hpp"
#include "core/prefs_array_store.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"

std::optional<Resolution> LoadingManager::LimitedResolution(int screenWidth, int screenHeight) {
    // A width of exactly 1280 is still left alone.
    if (screenWidth <= 1280) return std::nullopt;
    if (screenHeight <= 0) {
        qv::Log::Warning("screen of " + std::to_string(screenWidth) + "x" + std::to_string(screenHeight) +
                         " pixels has no height; resolution left alone");
        return std::nullopt;
    }
    // Both sizes become floats before the division; in integers 1920 / 1080 would be 1. A
    // 2560x1080 screen gives 1706.67, rounded to a width of 1707.
    float w = static_cast<float>(screenWidth) / static_cast<float>(screenHeight) * 720.f;
    return Resolution{static_cast<int>(std::nearbyint(w)), 720};
}

int LoadingManager::LanguageFromLocale(std::string_view locale) {
    // The language is the part before the territory, code set or modifier: "de" of "de_AT.UTF-8".
    std::string lang;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        // tolower is undefined for negative values other than EOF, hence the cast through unsigned
        // char.
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lang == "ru") return static_cast<int>(TypeLanguage::Russian);
    if (lang == "de") return static_cast<int>(TypeLanguage::German);
    // Any other language, an empty locale and "C" all end here.
    return static_cast<int>(TypeLanguage::English);
}

bool LoadingManager::RunFirstStartDefaults() {
    using G = GamePlayVariable;
    using qv::PlayerPrefs;
    // This flag is what protects a player's progress: without the early return every start would
    // reset gold, level and best score.
    if (PlayerPrefs::GetInt(G::isFirstPlay) != 0) return false;
    PrefsArrayStore::SetIntArray(G::bowUnlocked, {0});
    PlayerPrefs::SetInt(G::isFirstPlay, 1);
    PlayerPrefs::SetInt(G::day, 0);
    LocalDate::WritePref(G::lastOpenDay, LocalDate::Today());
    PlayerPrefs::SetInt(G::sound, 1);
    PlayerPrefs::SetInt(G::audio, 1);
    PlayerPrefs::SetInt(G::level, 1);
    PlayerPrefs::SetInt(G::bestScore, 0);
    PlayerPrefs::SetInt(G::gold, 0);
    PlayerPrefs::SetInt(G::language, LanguageFromLocale(qv::Application::systemLanguage));
    PlayerPrefs::SetInt(G::heal, 1);
    PlayerPrefs::SetInt(G::shield, 1);
    PlayerPrefs::SetInt(G::timeOfGift, 5);
    PlayerPrefs::SetInt(G::curBow, 0);
    // Outfit ids start at 1 and list indexes at 0, so -1 matches no outfit.
    PlayerPrefs::SetInt(G::curOutfit, -1);
    qv::Log::Info("first start: profile defaults written");
    return true;
}

void LoadingManager::Awake() {
    // The first manager to wake keeps the role; a later one leaves the pointer alone.
    if (!instance) instance = this;
    qv::Application::targetFrameRate = 60;
    if (auto r = LimitedResolution(qv::Screen::width, qv::Screen::height)) {
        // The player's choice of window or full screen stands; only the line count changes.
        qv::Screen::SetResolution(r->width, r->height, qv::Screen::fullScreen);
    }
    RunFirstStartDefaults();
}

void LoadingManager::Start() {
    LoadLevel(1);
}

void LoadingManager::OnDestroy() {
    // Only the registered manager clears the pointer, so destroying a duplicate does not
    // unregister the first.
    if (instance == this) instance = nullptr;
}

void LoadingManager::LoadLevel(int scene) {
    StartCoroutine(LoadingRoutine(scene));
}

qv::Routine LoadingManager::LoadingRoutine(int scene) {
    // Calling an empty std::function throws, so an unset loader is turned into a null operation
    // and reported below. The local pointer also keeps this operation alive if another LoadLevel
    // replaces operation_.
    std::shared_ptr<SceneLoadOperation> op = loadSceneAsync ? loadSceneAsync(scene) : nullptr;
    if (!op) {
        qv::Log::Error("scene " + std::to_string(scene) + " cannot be loaded: no loader for it");
        co_return;
    }
    operation_ = op;
    // Set before the first poll, so that the load stops at the held value and the bar can be
    // filled before the scene changes.
    op->allowSceneActivation = false;
    while (!op->isDone()) {
        float progress = op->progress();
        loadingImg = progress;
        // A held-back load stops at exactly this value: the scene is ready to go live.
        if (progress == SceneLoadOperation::kHeldProgress) {
            loadingImg = 1.f;
            op->allowSceneActivation = true;
        }
        // Gives the frame back to the engine; without it the loop would spin inside a single
        // frame.
        co_await qv::NextFrame{};
    }
}
