// The revive countdown and its two buttons.
#include "match/revive_controller.hpp"

void ReviveController::Awake() {
    if (!instance) instance = this;
}
void ReviveController::OnDestroy() {
    if (instance == this) instance = nullptr;
}
void ReviveController::Update() {}
void ReviveController::OnStart() {}
void ReviveController::PressedReviveBtn() {}
void ReviveController::NoThanksBtn() {}
void ReviveController::PlayOpenSound() {}
