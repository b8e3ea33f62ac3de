#pragma once
// Starts a campaign level by itself on the game scene's first frame, as the main menu's campaign
// button would, for a scene that has no main menu to press.
#include "engine/core/behaviour.hpp"

class CampaignStarter : public qv::Behaviour {
public:
    bool started = false;
    // After every manager's start (the profile is loaded, the interface set up).
    void Update() override;
    // The campaign button's sequence: menu hidden, match background and HUD shown, the level
    // placed, the HUD set up, the match running, the music restarted when sound is on.
    static void StartCampaign();
};
