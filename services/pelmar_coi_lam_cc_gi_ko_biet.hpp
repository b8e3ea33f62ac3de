#pragma once
// A tracker of a few play moments that writes diagnostic log lines: time spent in a store,
// arrows fired in the run, and the video and no-thanks choices on the end and revive panels.
#include "engine/core/behaviour.hpp"

class PelmarCoiLamCCGiKoBiet : public qv::Behaviour {
  public:
    // The first tracker created keeps it.
    static inline PelmarCoiLamCCGiKoBiet* instance = nullptr;

    bool isOpenShop = false;
    float curTime = 0.f;
    float timeShop = 0.f;
    int arrowFire = 0;  // the arrow threshold; 0 until OnStartGame draws one

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // A store opened: (re)starts the wait of 3 to 5 s.
    void OnStartShop();
    // Draws the arrow threshold from 10 to 29.
    void OnStartGame();
    // `countArrowFire` arrows just left a bow.
    void OnFireArrow(int countArrowFire);
    // The end panels' video button was pressed, before the video starts.
    void NayThiAnReward();
    // The revive offer was declined.
    void NayThiAnNoThanks();

    void LaiConDemThoiGianVaoShopNua();
    void DemCungBanRaLamCCAk();
};
