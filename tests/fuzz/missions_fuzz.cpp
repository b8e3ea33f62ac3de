// The authored mission files (content/missions.json, content/missions_week.json): any bytes read
// as both; a file that is taken gives a description in every language.
#include "fuzz_target.hpp"
#include "live/daily_mission_data.hpp"

QUIVER_FUZZ_TARGET(missions) {
    const std::string text(fuzz::Text(data, size));
    if (auto firstWeek = MissionContent::ParseFirstWeek(text, "fuzz"))
        for (const DataMission& day : firstWeek->dataMissions)
            for (const auto& m : day.mission)
                for (int language = -1; language <= 3; ++language) (void)m.Description(language);
    (void)MissionContent::ParseWeek(text, "fuzz");
    return 0;
}
