#pragma once
// Start order of the game scene's managers (lower starts first, in every phase). The game state
// loads the profile in its Start; everything after it reads the loaded fields, so it goes first.
// Managers take their value from here rather than inventing their own.
struct ExecutionOrder {
    static constexpr int LoadingManager = -1100;
    static constexpr int GameController = -1000;       // loads the profile, groups the bows
    static constexpr int SoundAndAudioManager = -950;  // takes its music source
    static constexpr int LanguageManager = -900;       // texts for the interface
    static constexpr int UpgradeManager = -850;        // piece and level arrays, before the menu's start-up
    static constexpr int BridgeController = -800;      // services facade
    static constexpr int ManagerAds = -790;
    static constexpr int Manager = -700;            // match manager
    static constexpr int UIManager = -600;          // menu start-up: reads all of the above
    static constexpr int DailyBonusManager = -500;  // rolls the calendars after the menu exists
    static constexpr int NoelManager = -490;
    static constexpr int Default = 0;  // fighters, bows, arrows, effects
};
