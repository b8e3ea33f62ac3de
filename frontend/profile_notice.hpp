#pragma once
// Sits on the main menu's canvas. The one notice the main panel shows when the profile cannot be saved (a read-only folder, a
// full disk, a file in use, a damaged file set aside): it asks the store how it is doing about
// twice a second and shows the matching text in the player's language, or hides.
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/prefs/prefs.hpp"

class ProfileNotice : public qv::Behaviour {
public:
    // The text key for a store state; "" when there is nothing to tell.
    static const char* TextKey(qv::PrefsHealth health);

    void Start() override;
    void Update() override;

private:
    void Show(qv::PrefsHealth health);

    float lastCheck_ = 0.f;
    qv::PrefsHealth shown_ = qv::PrefsHealth::Saving;
};
