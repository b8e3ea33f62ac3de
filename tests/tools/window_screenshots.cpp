// Pictures drawn through the game's own window (the accelerated renderer the player sees, not the
// headless software target), for comparing what the window shows before and after a change to
// the window's drawing: the main panel, both stores, the black list and a campaign match, each
// reached by the player's own taps on a fixed-step scene, so two builds draw the same frames
// (scripts/window_screenshots.sh; needs an X server).
#include <cstdio>
#include <memory>
#include <string>

#include "engine/render/renderer.hpp"
#include "engine/render/window_target.hpp"
#include "frontend/main_menu_scene.hpp"

namespace {

bool Shoot(MenuScene& m, qv::WindowTarget& window, const std::string& dir, const std::string& name) {
    const std::string path = dir + "/" + name + ".png";
    qv::Renderer r;
    r.Render(*m.scene, window);
    window.Present();
    const bool ok = window.Screenshot(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

// Opens a panel from the main panel's button, draws it once it has come in, and goes back.
bool ShootPanel(MenuScene& m, qv::WindowTarget& window, const std::string& dir, const std::string& name,
                const std::string& button, const std::string& back, float settle) {
    m.Tap(MenuScene::Main(button));
    m.StepSeconds(settle);
    const bool ok = Shoot(m, window, dir, name);
    m.Tap(back);
    m.StepSeconds(1.f);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    qv::WindowOptions o;
    o.title = "Quiver window pictures";
    o.resizable = false;
    std::unique_ptr<qv::WindowTarget> window = qv::WindowTarget::Create(o);
    if (!window) {
        std::fprintf(stderr, "no window (an X server is needed)\n");
        return 1;
    }
    std::printf("drawing on %s\n", window->kind());
    bool ok = true;
    {
        MenuScene::Setup s;
        s.level = 12;
        s.gold = 5000;
        MenuScene m(s);
        m.StepSeconds(0.5f);
        for (int k = 0; k < 20 && m.Shown("NewWeaponCanvas/getNewWeaponPanel"); ++k) {
            m.Tap("NewWeaponCanvas/getNewWeaponPanel/Card/noThank");
            m.StepSeconds(0.5f);
        }
        ok &= Shoot(m, *window, dir, "main");
        ok &= ShootPanel(m, *window, dir, "bow_store", "BowStoreBtn", "BowStoreCanvas/bowStorePanel/Back", 1.5f);
        ok &= ShootPanel(m, *window, dir, "outfit_store", "OutfitStoreBtn", "OutfitStoreCanvas/outfitPanel/Back",
                         1.5f);
        ok &= ShootPanel(m, *window, dir, "black_list", "BlackListBtn", "BlackListCanvas/blackListPanel/Back", 2.f);
        m.Tap(MenuScene::Main("Modes/modeCampain"));
        m.StepSeconds(1.f);
        ok &= Shoot(m, *window, dir, "match_start");
        m.StepSeconds(4.f);
        ok &= Shoot(m, *window, dir, "match");
    }
    return ok ? 0 : 1;
}
