/*
 * Measures store time and fired arrows against randomly drawn limits and writes a log line when
 * one is met; the other events are logged directly. Update counts nothing until OnStartShop has
 * run, and OnFireArrow compares with the limit OnStartGame drew, using the arrow total kept in
 * GameController.
 */
#include "services/pelmar_coi_lam_cc_gi_ko_biet.hpp"

#include "core/game_controller.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"

using qv::Log;

void PelmarCoiLamCCGiKoBiet::Awake() {
    if (!instance) instance = this;
}

void PelmarCoiLamCCGiKoBiet::OnDestroy() {
    // A later tracker being destroyed must not clear the registration of the first.
    if (instance == this) instance = nullptr;
}

void PelmarCoiLamCCGiKoBiet::Update() {
    if (!isOpenShop) return;
    curTime += qv::Time::deltaTime;
    if (curTime > timeShop) {
        LaiConDemThoiGianVaoShopNua();
        // Closing the flag limits the log line to one for each OnStartShop.
        isOpenShop = false;
    }
}

void PelmarCoiLamCCGiKoBiet::OnStartShop() {
    curTime = 0.f;
    timeShop = qv::Random::Range(3.f, 5.f);
    isOpenShop = true;
}

void PelmarCoiLamCCGiKoBiet::OnStartGame() { arrowFire = qv::Random::Range(10, 30); }

void PelmarCoiLamCCGiKoBiet::OnFireArrow(int countArrowFire) {
    // A shot of no arrows is no shot: counting it could meet a threshold of 0 without a firing.
    if (countArrowFire <= 0) return;
    GameController* gc = GameController::instance;
    if (!gc) return;
    gc->countArrow += countArrowFire;
    if (gc->countArrow == arrowFire) DemCungBanRaLamCCAk();
}

void PelmarCoiLamCCGiKoBiet::NayThiAnReward() { Log::Info("An Reward"); }
void PelmarCoiLamCCGiKoBiet::NayThiAnNoThanks() { Log::Info("An NoThanks"); }
void PelmarCoiLamCCGiKoBiet::LaiConDemThoiGianVaoShopNua() { Log::Info("Vao Shop du thoi gian"); }
void PelmarCoiLamCCGiKoBiet::DemCungBanRaLamCCAk() { Log::Info("ban Du Cung"); }
