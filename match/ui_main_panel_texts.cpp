// The main menu's best-score and level lines, refreshed by the count-ups and the end panels.
#include <string>

#include "core/game_controller.hpp"
#include "core/language_manager.hpp"
#include "engine/ui/text.hpp"
#include "match/ui_manager.hpp"

// Each setter builds its line from the current GameController and returns early while its text is
// unbound. Without a controller the lines show score 0 and level 1.
void UIManager::SetBestScoreTxtMainPanel() {
    qv::Text* t = bestScoreTxtMainPanel.get();
    if (!t) return;
    std::string word;
    // The manager's own word comes first, then its "best" lookup, then plain "Best".
    if (LanguageManager* lm = LanguageManager::instance) word = lm->best.empty() ? lm->GetText("best") : lm->best;
    if (word.empty()) word = "Best";
    const GameController* gc = GameController::instance;
    t->text = word + ": " + std::to_string(gc ? gc->bestScore : 0);
}

void UIManager::SetLevelTxtMainPanel() {
    qv::Text* t = levelTxtMainPanel.get();
    if (!t) return;
    const GameController* gc = GameController::instance;
    t->text = LevelLine(gc ? gc->level : 1);
}
