// The one-time compensation gift for players who were already playing: offered once in the life
// of a profile, at the places that run the compensation check.
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/text.hpp"
#include "frontend/watch_ads_bonus_rungs.hpp"
#include "match/ui_bind.hpp"
#include "match/ui_manager.hpp"

void UIManager::CheckRecompense() {
    if (qv::PlayerPrefs::GetInt(GamePlayVariable::isReceiveRecompense, 0) != 0) return;
    const GameController* gc = GameController::instance;
    if (gc && gc->level > 1) {
        // The marker is stored with the gift when it is taken: a kill before that offers it again.
        OnStartRecompense();
        return;
    }
    // A new player never sees it.
    qv::PlayerPrefs::SetInt(GamePlayVariable::isReceiveRecompense, 1);
}

void UIManager::OnStartRecompense() {
    qv::Node* panel = recompensePanel.get();
    if (!panel) return;
    const WatchAdsBonusRungs& gift = WatchAdsBonusRungs::Get();
    if (auto* t = UIBind::Get<qv::Text>(panel, "Card/Heal/Amount")) t->text = "x" + std::to_string(gift.recompenseHeal);
    if (auto* t = UIBind::Get<qv::Text>(panel, "Card/Shield/Amount")) t->text = "x" + std::to_string(gift.recompenseShield);
    if (auto* t = UIBind::Get<qv::Text>(panel, "Card/Coins/Amount")) t->text = "+" + std::to_string(gift.recompenseCoins);
    SetShown(panel, true);
}

void UIManager::PressedOkRecompensePanel() {
    if (!IsShown(recompensePanel)) return;
    SetShown(recompensePanel, false);
    GameController* gc = GameController::instance;
    // Paid once: a second tap, or a gift already taken, finds the marker set.
    if (qv::PlayerPrefs::GetInt(GamePlayVariable::isReceiveRecompense, 0) == 0 && gc) {
        const WatchAdsBonusRungs& gift = WatchAdsBonusRungs::Get();
        {
            qv::PrefsTransaction tx;
            gc->StoreItemsGain(gift.recompenseHeal, gift.recompenseShield);
            ApplyGoldChange(gift.recompenseCoins);
            qv::PlayerPrefs::SetInt(GamePlayVariable::isReceiveRecompense, 1);
        }
        ShowStoredGold();
    }
    OnHome();
}
