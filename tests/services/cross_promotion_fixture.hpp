#pragma once
// A scene with the cross-promotion pieces as the game carries them (the list manager, the video
// and banner controller), a small view on a canvas, and a local server that serves the sheets,
// the pictures and the faults. Desktop entries for "installed" games go to a scratch XDG folder.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/templates.hpp"
#include "engine/core/time.hpp"
#include "engine/net/net.hpp"
#include "engine/platform/analytics.hpp"
#include "engine/platform/settings.hpp"
#include "engine/platform/url_opener.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/ui_layout.hpp"
#include "../engine/net/http_test_server.hpp"
#include "services/cross_promotion_controller.hpp"
#include "services/moregame_full.hpp"
#include "services/moregame_item_ui.hpp"
#include "services/moregame_manager.hpp"

namespace qvtest {

// A picture file made here: a solid colour, PNG or JPEG.
inline std::string PictureFile(int w, int h, uint8_t r, uint8_t g, uint8_t b, bool jpeg = false) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    std::vector<uint8_t> buf(static_cast<size_t>(w) * h * 4 + 65536);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
    if (jpeg) IMG_SaveJPG_RW(s, rw, 0, 90);
    else IMG_SavePNG_RW(s, rw, 0);
    const Sint64 n = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::string(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(n > 0 ? n : 0));
}

struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::string t = (std::filesystem::temp_directory_path() / "quiver-promo-XXXXXX").string();
        path = ::mkdtemp(t.data()) ? std::filesystem::path(t) : std::filesystem::temp_directory_path() / "quiver-promo";
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

class CrossPromotionScene : public ::testing::Test {
  public:
    static constexpr float kFrame = 1.f / 60.f;
    HttpTestServer server;
    ScratchFolder dir;
    std::unique_ptr<qv::Scene> scene;
    MoregameManager* manager = nullptr;
    CrossPromotionController* controller = nullptr;
    std::string savedXdg;
    // Seconds the slowest frame stepped took, less the time this thread stood ready in the run
    // queue waiting for a processor: a busy machine's scheduling does not read as a frame that
    // waited for the network, a worker or a lock (or worked too long).
    double slowestFrame = 0;

    const std::string storePrefix = "https://store.example/app/";

    void SetUp() override {
        qv::Log::SetEcho(false);
        qv::Log::Clear();
        qv::Time::Reset();
        qv::Random::InitState(3);
        qv::PlayerPrefs::SetStore(qv::PlayerPrefs::MakeMemoryStore());
        qv::Settings::Reset();
        qv::Settings::Override("pages.storeAppDetails", storePrefix);
        qv::Settings::Override("crossPromotion.sheetService", server.Base());
        qv::Settings::Override("crossPromotion.sheetKey", "DOC1");
        qv::Settings::Override("crossPromotion.gridIdSmall", "11");
        qv::Settings::Override("crossPromotion.gridIdFull", "22");
        qv::Settings::Override("crossPromotion.timeoutSeconds", "0.5");
        qv::UrlOpener::Reset();
        qv::UrlOpener::SetLaunchEnabled(false);
        qv::Analytics::Close();
        qv::Screen::width = 1280;
        qv::Screen::height = 720;
        qv::Application::persistentDataPath = (dir.path / "profile").string();
        if (const char* x = std::getenv("XDG_DATA_HOME")) savedXdg = x;
        ::setenv("XDG_DATA_HOME", (dir.path / "data").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (dir.path / "none").c_str(), 1);
        MoregameFull::RegisterTemplates();
    }
    void TearDown() override {
        scene.reset();
        qv::Net::Shutdown();
        qv::Settings::Reset();
        qv::UrlOpener::Reset();
        qv::Application::persistentDataPath.clear();
        if (savedXdg.empty()) ::unsetenv("XDG_DATA_HOME");
        else ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
        ::unsetenv("XDG_DATA_DIRS");
        qv::Log::SetEcho(true);
    }

    // "Name,store,picture,..." lines under a header; each game's store page is the prefix and
    // its package id.
    static std::string Sheet(const std::vector<std::string>& lines) {
        std::string text = "name,link,icon,show,full\r\n";
        for (const auto& l : lines) text += l + "\r\n";
        return text;
    }
    void ServeSheets(const std::string& small, const std::string& full) {
        server.Serve("/spreadsheet/ccc?gid=11", small);
        server.Serve("/spreadsheet/ccc?gid=22", full);
    }
    void Install(const std::string& package) {
        std::filesystem::create_directories(dir.path / "data" / "applications");
        std::ofstream(dir.path / "data" / "applications" / (package + ".desktop")) << "[Desktop Entry]\nName=x\n";
    }

    // The scene: the manager and controller on one node, a small view on a canvas.
    void Build(bool withView = true, bool autoRandom = false, float timeRepeat = 5.f) {
        scene = std::make_unique<qv::Scene>();
        scene->MakeActive();
        qv::Node* services = scene->CreateNode("Services");
        controller = services->AddComponent<CrossPromotionController>();
        manager = services->AddComponent<MoregameManager>();
        if (withView) {
            qv::Node* canvas = qv::UILayout::LoadString(
                R"({"name":"Menu","kind":"canvas","children":[{"name":"promo","kind":"group","size":[104,104],
                    "children":[{"name":"IconView","kind":"button","anchor":"stretch"}]}]})",
                scene->root());
            ASSERT_NE(canvas, nullptr);
            qv::Node* promo = canvas->Find("promo");
            item = promo->AddComponent<MoregameItemUi>();
            item->isAutoRandom = autoRandom;
            item->timeRepeat = timeRepeat;
        }
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            const double queued0 = QueuedSeconds();
            qv::Net::Poll();
            scene->Frame(kFrame);
            // Read in this order, a wait between the readings counts against the frame.
            const double queued1 = QueuedSeconds();
            double held = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (queued0 >= 0 && queued1 >= queued0) held -= queued1 - queued0;
            slowestFrame = std::max(slowestFrame, held);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
    // Seconds this thread has stood ready in the run queue (the kernel's schedstat), or -1 where
    // the kernel does not keep them (the frames are then judged on wall time).
    static double QueuedSeconds() {
        std::ifstream in("/proc/thread-self/schedstat");
        unsigned long long ran = 0, queued = 0;
        if (!(in >> ran >> queued)) return -1;
        return static_cast<double>(queued) * 1e-9;
    }
    // Frames until `done` holds; false after `seconds` of real time.
    bool StepUntil(const std::function<bool()>& done, double seconds = 5.0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Step();
        }
        return true;
    }
    bool IconShown() const {
        return item && item->IconView && item->IconView->node()->activeInHierarchy() && item->IconView->texture;
    }
    std::string Shown() const { return item && item->Infor && item->Infor->GameName ? *item->Infor->GameName : ""; }

    MoregameItemUi* item = nullptr;
};

}  // namespace qvtest
