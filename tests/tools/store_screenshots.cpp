// Pictures of the bow store for a person to look at (scripts/store_screenshots.sh): the first
// page with an owned bow selected, the last page with the locked mission bow, the details panel,
// the upgrade panel, a spin under way and the new-weapon panel, in English and Russian. Each
// scene is reached through the player's own taps and drags on the store.
#include <cstdio>
#include <string>

#include "core/prefs_array_store.hpp"
#include "frontend/bow_ui.hpp"
#include "frontend/main_menu_scene.hpp"
#include "frontend/super_scroll_ui.hpp"

namespace {

// A finger's tap on a bow's cell, after dragging the strip to its page.
void TapCell(MenuScene& m, int id) {
    SuperScrollUI& strip = *m.ui->scrollBowStorePanel;
    const qv::Vec2 c = strip.node()->GetComponent<qv::UIRect>()->screenCenter();
    const int page = std::min(id / 6, 5);
    while (strip.curContent != page) {
        const float dir = strip.curContent < page ? -1.f : 1.f;
        qv::Input::InjectTouchDown(960, c);
        m.Step();
        for (int k = 1; k <= 12; ++k) {
            qv::Input::InjectTouchMove(960, {c.x + dir * 25.f * static_cast<float>(k), c.y});
            m.Step();
        }
        qv::Input::InjectTouchUp(960, {c.x + dir * 300.f, c.y});
        m.StepSeconds(1.2f);
    }
    const qv::Vec2 at = m.ui->BowCellOf(id)->node()->GetComponent<qv::UIRect>()->screenCenter();
    qv::Input::InjectTouchDown(961, at);
    m.Step();
    qv::Input::InjectTouchUp(961, at);
    m.StepSeconds(0.5f);
}

bool Shoot(MenuScene& m, const std::string& dir, const std::string& name) {
    const std::string path = dir + "/" + name + ".png";
    const bool ok = m.Screenshot(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    bool ok = true;
    for (int language : {0, 1}) {
        const std::string suffix = language == 0 ? "_en" : "_ru";
        MenuScene::Setup s;
        s.gold = 420;
        s.language = language;
        s.profile = [] { PrefsArrayStore::SetIntArray(GamePlayVariable::bowUnlocked, {0, 2, 2, 2, 2, 5, 9, 9}); };
        MenuScene m(s);
        m.Tap(MenuScene::Main("BowStoreBtn"));
        m.StepSeconds(0.5f);
        TapCell(m, 2);
        ok &= Shoot(m, dir, "store_first_owned" + suffix);
        m.ui->PressedInfoBtnBowStorePanel();
        m.StepSeconds(0.3f);
        ok &= Shoot(m, dir, "details" + suffix);
        m.Tap("BowStoreCanvas/infoCharBowStorePanel/Card/Close");
        m.Tap("BowStoreCanvas/bowStorePanel/Showcase/Upgrade/upgradeBtnBowStore");
        m.StepSeconds(0.5f);
        ok &= Shoot(m, dir, "upgrade" + suffix);
        m.Tap("BowStoreCanvas/upgradeBowPanel/Card/Ok");
        TapCell(m, 34);
        ok &= Shoot(m, dir, "store_last_locked" + suffix);
        TapCell(m, 0);
        m.Tap("BowStoreCanvas/bowStorePanel/unlock");
        m.StepSeconds(1.1f);
        ok &= Shoot(m, dir, "spin" + suffix);
        m.StepUntil([&] { return !m.ui->scrollBowStorePanel->isSpinning(); }, 6.f);
        m.StepSeconds(0.4f);
        ok &= Shoot(m, dir, "new_weapon" + suffix);
        m.Tap("NewWeaponCanvas/getNewWeaponPanel/Card/equip");
        m.Tap("BowStoreCanvas/bowStorePanel/Back");
        m.StepSeconds(0.3f);
        ok &= Shoot(m, dir, "main_panel" + suffix);
    }
    return ok ? 0 : 1;
}
