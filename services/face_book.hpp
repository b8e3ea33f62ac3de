#pragma once
// The outside actions behind the service bridge: rating the game in the store, sharing a
// screenshot, and opening the maker's pages. All of them leave the game for another program and
// report nothing back. Addresses are settings; only web addresses are ever opened.
#include "engine/core/behaviour.hpp"

class FaceBook : public qv::Behaviour {
  public:
    // The scene's component (the last one created).
    static inline FaceBook* instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void RateGame();
    // Captures the frame once it is drawn and opens the share sheet with it.
    void ShareGame();
    void OpenFacebookPage();
    void OpenInstaPage();
    // The maker's terms and privacy pages (the settings panel's links).
    void OpenTermsOfService();
    void OpenPrivacyPolicy();

    qv::Routine TakeSSAndShare();

    // Whether the social service stand-in has been started in this run.
    static bool socialInitialized() { return socialInitialized_; }

  private:
    static inline bool socialInitialized_ = false;
};
