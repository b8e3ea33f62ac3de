// The rating prompt.
#include "core/game_play_variable.hpp"
#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "match/ui_manager.hpp"
#include "services/bridge_controller.hpp"

void UIManager::OpenRatePanel() { SetShown(ratePanel, true); }

// The panel closes on both paths, but without a bridge nothing is stored about the rating.
void UIManager::PressedRateNowRatePanel() {
    BridgeController* bridge = BridgeController::instance;
    if (!bridge) {
        qv::Log::Warning("rating: no service bridge");
        SetShown(ratePanel, false);
        return;
    }
    qv::Ref<UIManager> self(this);
    // RateGame runs this before the rating page is requested, so isRate records the press and not
    // a rating given.
    bridge->RateGame([self] {
        qv::PlayerPrefs::SetInt(GamePlayVariable::isRate, 1);
        if (UIManager* ui = self.get()) UIManager::SetShown(ui->ratePanel, false);
    });
}

void UIManager::PressedLaterNowRatePanel() { SetShown(ratePanel, false); }

// False passes the key on; true means the panel was up and took it.
bool UIManager::BackKeyRatePanel() {
    if (!IsShown(ratePanel)) return false;
    PressedLaterNowRatePanel();
    return true;
}
