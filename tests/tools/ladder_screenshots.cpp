// Pictures of the video ladder for a person to look at (scripts/ladder_screenshots.sh): the ladder
// on rung 0, a locked rung, the reward panel after rung 0's video, the ladder opened from the
// win panel, the lose panel's button, and the compensation gift, in English, Russian and German.
#include <cstdio>
#include <string>

#include "core/game_play_variable.hpp"
#include "core/prefs_array_store.hpp"
#include "frontend/main_menu_scene.hpp"
#include "match/manager.hpp"
#include "match/ui_manager.hpp"

namespace {

bool Shoot(MenuScene& m, const std::string& dir, const std::string& name) {
    const std::string path = dir + "/" + name + ".png";
    const bool ok = m.Screenshot(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

MenuScene::Setup Profile(int language, int rungs, int level) {
    MenuScene::Setup s;
    s.language = language;
    s.level = level;
    s.gold = 120;
    s.profile = [rungs] {
        qv::PlayerPrefs::SetInt(GamePlayVariable::countWatchAdsBonus, rungs);
        PrefsArrayStore::SetIntArray(GamePlayVariable::idBowBonusWatAdsBonusPanel, {4, 10, 13, 15, 21});
    };
    return s;
}

const std::string kPanel = "WatchAdsBonusCanvas/watchAdsBonusPanel/Card/";

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    bool ok = true;
    for (int language : {0, 1, 2}) {
        const std::string lang = language == 0 ? "_en" : language == 1 ? "_ru" : "_de";
        {
            MenuScene m(Profile(language, 0, 3));
            m.StepSeconds(1.1f);  // the first video loads
            m.Tap(MenuScene::Main("watchAdsBonusIcon"));
            m.StepSeconds(0.3f);
            ok &= Shoot(m, dir, "ladder_rung0" + lang);
            m.Tap(kPanel + "Tabs/btnTabWatchAdsBonusPanel3");
            m.StepSeconds(0.3f);
            ok &= Shoot(m, dir, "ladder_locked_rung3" + lang);
            m.Tap(kPanel + "Tabs/btnTabWatchAdsBonusPanel0");
            m.Tap(kPanel + "WatchBtn/raycastWatchAdsBonusPanel");
            m.StepSeconds(0.6f);
            ok &= Shoot(m, dir, "ladder_reward_rung0" + lang);
        }
        {
            MenuScene m(Profile(language, 2, 6));
            m.Tap(MenuScene::Main("Modes/modeCampain"));
            m.StepSeconds(1.f);
            Manager::instance->OnEndWinGameCampain();
            m.StepSeconds(1.5f);
            // An outfit the level earned is announced first; the picture is of the win panel.
            for (int i = 0; i < 5 && UIManager::IsShown(m.ui->getNewWeaponPanel); ++i) {
                m.ui->PressedNoThankGetNewWeaponPanel();
                m.StepSeconds(0.5f);
            }
            ok &= Shoot(m, dir, "ladder_win_panel_button" + lang);
            m.ui->PressedWatchAdsBonusWinPanel();
            m.StepSeconds(0.3f);
            ok &= Shoot(m, dir, "ladder_rung2_over_win_panel" + lang);
            qv::PlayerPrefs::SetInt(GamePlayVariable::isReceiveRecompense, 0);
            m.Tap(kPanel + "Back");
            m.StepSeconds(0.3f);
            ok &= Shoot(m, dir, "recompense" + lang);
        }
        {
            MenuScene m(Profile(language, 1, 4));
            m.Tap(MenuScene::Main("Modes/modeCampain"));
            m.StepSeconds(1.f);
            Manager::instance->OnEndLoseGameCampain();
            m.ui->OnLoseGameModeCampain();
            m.StepSeconds(1.5f);
            ok &= Shoot(m, dir, "ladder_lose_panel_button" + lang);
        }
    }
    return ok ? 0 : 1;
}
