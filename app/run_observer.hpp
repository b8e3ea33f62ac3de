#pragma once
// Watches a run for the report: the profile's own counters at the start of the game scene and
// at the end, and the game state's numbers at the end.
#include "app/run_report.hpp"

namespace qv {
class Scene;
}

class RunObserver {
public:
    // When the game scene starts (after the first-run defaults and the profile load).
    void Begin();
    // Every frame of the game scene.
    void Frame(const qv::Scene& scene);
    // Fills the played part of the report from what changed since Begin.
    void Finish(RunReport& report) const;

private:
    bool begun_ = false;
    int playedAtStart_ = 0, wonAtStart_ = 0, enemiesAtStart_ = 0, headshotsAtStart_ = 0, arrowsAtStart_ = 0;
    int levelAtStart_ = 0;
    int peakNodes_ = 0;
    // The daily counters restart on a new day; a drop is counted from zero.
    int played_ = 0, won_ = 0;
    int lastPlayed_ = 0, lastWon_ = 0;
};
