// Pictures of the black list for a person to look at (scripts/black_list_screenshots.sh): the
// main panel's button with the run's bar, the list panel with its stamps landed, the completion panel with the wheel turning and with the
// trade dialog, in English, Russian and German. Each is reached by the player's own taps.
#include <cstdio>
#include <string>

#include "core/prefs_array_store.hpp"
#include "frontend/main_menu_scene.hpp"

namespace {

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
    for (int language : {0, 1, 2}) {
        const std::string suffix = language == 0 ? "_en" : language == 1 ? "_ru" : "_de";
        MenuScene::Setup s;
        s.level = 12;
        s.language = language;
        s.profile = [] {
            qv::PlayerPrefs::SetInt(GamePlayVariable::startLv, 10);
            qv::PlayerPrefs::SetInt(GamePlayVariable::endLv, 13);
            PrefsArrayStore::SetIntArray(GamePlayVariable::bowBoss, {3, 4, 5, 6});
            PrefsArrayStore::SetIntArray(GamePlayVariable::outfitBoss, {9, 10, 11, 12});
        };
        MenuScene m(s);
        m.StepSeconds(0.5f);
        // Outfits earned on the way to level 12 are announced first.
        for (int k = 0; k < 20 && m.Shown("NewWeaponCanvas/getNewWeaponPanel"); ++k) {
            m.Tap("NewWeaponCanvas/getNewWeaponPanel/Card/noThank");
            m.StepSeconds(0.5f);
        }
        // Outfits earned on the way to level 12 are announced first.
        for (int k = 0; k < 20 && m.Shown("NewWeaponCanvas/getNewWeaponPanel"); ++k) {
            m.Tap("NewWeaponCanvas/getNewWeaponPanel/Card/noThank");
            m.StepSeconds(0.5f);
        }
        ok &= Shoot(m, dir, "main" + suffix);
        m.Tap(MenuScene::Main("BlackListBtn"));
        m.StepSeconds(2.f);
        ok &= Shoot(m, dir, "black_list" + suffix);
        m.Tap("BlackListCanvas/blackListPanel/Back");
        // The run finished: the completion panel, its last stamp, the wheel turning.
        m.gc->level = 14;
        m.ui->OnCompleteBlackListPanel(true);
        m.StepSeconds(1.6f);
        ok &= Shoot(m, dir, "complete_stamped" + suffix);
        m.StepUntil([&] { return m.ui->isRandomGift; }, 6.f);
        m.StepSeconds(1.2f);
        ok &= Shoot(m, dir, "wheel_turning" + suffix);
        m.StepUntil([&] { return m.Shown(m.ui->tradeCompleteBlackList.get()); }, 8.f);
        m.StepSeconds(0.3f);
        ok &= Shoot(m, dir, "trade" + suffix);
    }
    return ok ? 0 : 1;
}
