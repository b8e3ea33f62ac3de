// Pictures of the daily calendar for a person to look at (scripts/daily_screenshots.sh): the first
// day's coins and the fifth day's bow, each over the lose panel of the run's first match as a
// player sees it, in English, Russian and German.
#include <cstdio>
#include <string>

#include "core/local_date.hpp"
#include "frontend/main_menu_scene.hpp"
#include "live/daily_bonus_manager.hpp"
#include "match/manager.hpp"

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
    const char* suffixes[] = {"_en", "_ru", "_de"};
    bool ok = true;
    for (int language = 0; language < 3; ++language)
        for (int day : {1, 5}) {
            MenuScene::Setup s;
            s.language = language;
            s.profile = [day] {
                // Day 1: the very first check; day 5: four gifts taken, the last one yesterday.
                qv::PlayerPrefs::SetInt(GamePlayVariable::isFirstGetGift, day == 1 ? 0 : 1);
                qv::PlayerPrefs::SetInt(GamePlayVariable::day, day - 1);
                LocalDate::WritePref(GamePlayVariable::lastOpenDay, LocalDate::Today().AddDays(-1));
            };
            MenuScene m(s);
            m.Tap(MenuScene::Main("Modes/modeCampain"));
            m.StepSeconds(1.f);
            Manager::instance->OnEndLoseGameCampain();
            m.ui->OnLoseGameModeCampain();
            m.StepSeconds(1.2f);
            ok &= Shoot(m, dir, "calendar_day" + std::to_string(day) + suffixes[language]);
        }
    return ok ? 0 : 1;
}
