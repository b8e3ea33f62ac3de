// Pictures of the mission panel for a person to look at (scripts/mission_screenshots.sh): the
// first week's board and a weekly board, each with rows not done, done and claimed (their
// progress in colour spans), in English, Russian and German, and the big gift's panel. Each is
// reached through the player's own taps on the main panel and the mission panel.
#include <cstdio>
#include <string>

#include "../frontend/main_menu_scene.hpp"
#include "core/local_date.hpp"
#include "core/prefs_array_store.hpp"

namespace {

using G = GamePlayVariable;

const LocalDate kToday{2027, 3, 10};
const char* kSuffix[] = {"_en", "_ru", "_de"};

bool Shoot(MenuScene& m, const std::string& dir, const std::string& name) {
    const std::string path = dir + "/" + name + ".png";
    const bool ok = m.Screenshot(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

// A menu on kToday with the missions at mission day `dayMission`, stepped today.
MenuScene::Setup At(int language, int dayMission, const std::function<void()>& more) {
    MenuScene::Setup s;
    s.language = language;
    s.gold = 1250;
    s.level = 4;
    s.profile = [dayMission, more] {
        qv::PlayerPrefs::SetInt(G::isFirstMission, 1);
        qv::PlayerPrefs::SetInt(G::dayMission, dayMission);
        qv::PlayerPrefs::SetInt(G::isReceiveRecompense, 1);
        LocalDate::WritePref(G::lastOpenDayMission, kToday);
        for (const char* key : G::days) PrefsArrayStore::SetIntArray(key, {0, 0, 0, 0, 0, 0});
        qv::PlayerPrefs::SetInt(G::countPlayModeCampain, 1);
        qv::PlayerPrefs::SetInt(G::countUseHeal, 1);
        PrefsArrayStore::SetIntArray(G::bowUnlocked, {0, 1, 2, 2});
        if (more) more();
    };
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    LocalDate::SetClock([] { return kToday; });
    bool ok = true;
    for (int language = 0; language < 3; ++language) {
        const std::string suffix = kSuffix[language];
        {
            // The first week's third day: the days before it with claimed and waiting rows.
            MenuScene m(At(language, 3, [] {
                PrefsArrayStore::SetIntArray(G::days[0], {2, 2, 1, 2, 2, 0});
                PrefsArrayStore::SetIntArray(G::days[1], {2, 0, 2, 0, 0, 0});
                PrefsArrayStore::SetIntArray(G::days[2], {2, 0, 0, 0, 0, 0});
            }));
            m.Tap(MenuScene::Main("MissionBtn"));
            m.StepSeconds(0.5f);
            ok &= Shoot(m, dir, "missions_first_week" + suffix);
            if (language == 0) {
                m.Tap("DailyMissionCanvas/dailyMissionPanel/Card/Week/Tabs/day1");
                m.StepSeconds(0.3f);
                ok &= Shoot(m, dir, "missions_first_week_day1" + suffix);
            }
        }
        {
            // The second weekly board's fourth day.
            MenuScene m(At(language, 11, [] {
                for (int d = 0; d < 7; ++d) PrefsArrayStore::SetIntArray(G::daysWeek[d], {d % 4, d % 6, d % 6, d % 3, d % 4, 0});
                PrefsArrayStore::SetIntArray(G::countMission, {3, 8, 14, 2, 20, 0, 26});
                PrefsArrayStore::SetIntArray(G::days[0], {2, 2, 2, 2, 2, 2});
                PrefsArrayStore::SetIntArray(G::days[1], {2, 0, 2, 1, 2, 0});
                PrefsArrayStore::SetIntArray(G::days[2], {0, 2, 2, 0, 2, 0});
                PrefsArrayStore::SetIntArray(G::days[3], {0, 2, 0, 0, 0, 0});
                qv::PlayerPrefs::SetInt(G::countPassLevel, 1);
            }));
            m.Tap(MenuScene::Main("MissionBtn"));
            m.StepSeconds(0.5f);
            ok &= Shoot(m, dir, "missions_weekly" + suffix);
            // The seven-day gift's bubble while its icon is held.
            if (language == 0) {
                qv::Node* icon = m.Find("DailyMissionCanvas/dailyMissionPanel/Card/Score/gift7Day");
                const qv::Vec2 at = icon->GetComponent<qv::UIRect>()->screenCenter();
                qv::Input::InjectTouchDown(950, at);
                m.Step(3);
                ok &= Shoot(m, dir, "missions_gift_bubble" + suffix);
                qv::Input::InjectTouchUp(950, at);
                m.Step(2);
            }
        }
    }
    for (int language = 0; language < 3; ++language) {
        // A board past 1000 points: the big gift, opened from its box.
        MenuScene m(At(language, 7, [] {
            for (int d = 0; d < 7; ++d) PrefsArrayStore::SetIntArray(G::days[d], {2, 2, 2, 2, 2, 2});
        }));
        m.Tap(MenuScene::Main("MissionBtn"));
        m.StepSeconds(0.5f);
        ok &= Shoot(m, dir, "missions_gift_ready" + std::string(kSuffix[language]));
        m.Tap("DailyMissionCanvas/dailyMissionPanel/Card/Score/rewardBtn");
        m.StepSeconds(0.6f);
        ok &= Shoot(m, dir, "big_gift" + std::string(kSuffix[language]));
    }
    LocalDate::SetClock(nullptr);
    return ok ? 0 : 1;
}
