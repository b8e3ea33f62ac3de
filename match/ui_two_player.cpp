// The two-player match's interface: its HUD (scores above each player, the clock, the back
// button) and its end panel (the result with its jingle, both scores and head shots, share,
// replay and home).
#include <string>
#include <utility>

#include "core/game_controller.hpp"
#include "core/stored_numbers.hpp"
#include "core/game_play_variable.hpp"
#include "core/language_manager.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_layout.hpp"
#include "match/manager.hpp"
#include "match/mode2_player_controller.hpp"
#include "match/ui_bind.hpp"
#include "match/two_player_sides.hpp"
#include "match/ui_manager.hpp"
#include "services/bridge_controller.hpp"

namespace {

using qv::Node;

using UIBind::At;
using UIBind::Get;

// The match length the panel is authored with, in minutes.
constexpr int kMatchMinutes = 1;

// The label is taken as a Ref and tested here, so callers can pass labels that were never bound.
void SetNumber(const qv::Ref<qv::Text>& text, int value) {
    if (qv::Text* t = text.get()) t->text = std::to_string(value);
}

}  // namespace

// Finds the HUD and the end panel under the root and keeps their labels. The two halves are
// independent: a missing panel leaves its own labels unset, and the methods below test a label
// before writing to it.
void UIManager::BindMode2Player(Node* root) {
    Node* hud = At(root, "mode2PlayerPanel");
    if (hud) {
        mode2PlayerPanel = hud;
        // Authored for player 1 on the left; the start-up swaps them for a player 1 on the right.
        scorePlayer1TxtMode2Player = Get<qv::Text>(hud, "ScoreLeft/Score");
        scorePlayer2TxtMode2Player = Get<qv::Text>(hud, "ScoreRight/Score");
        timeMode2PlayerTxt = Get<qv::Text>(hud, "Clock/timeMode2PlayerTxt");
        markLeftMode2Player = Get<qv::Text>(hud, "ScoreLeft/Mark");
        markRightMode2Player = Get<qv::Text>(hud, "ScoreRight/Mark");
        auto* clock = hud->AddComponent<Mode2PlayerController>();
        clock->timeMode2Player = kMatchMinutes;
        mode2PlayerController = clock;
    }
    Node* end = At(root, "endgamePvPPanel");
    if (end) {
        endgamePvPPanel = end;
        noticeEndgameModePvP = Get<qv::Text>(end, "Card/Ribbon/noticeEndgameModePvP");
        score1EndPvP = Get<qv::Text>(end, "Card/Player1/Score1Value");
        headShot1EndPvP = Get<qv::Text>(end, "Card/Player1/HeadShot1Value");
        score2EndPvP = Get<qv::Text>(end, "Card/Player2/Score2Value");
        headShot2EndPvP = Get<qv::Text>(end, "Card/Player2/HeadShot2Value");
    }

    // The listeners outlive this call, so they hold a Ref by value and test it at the press; a
    // press with no manager behind it does nothing.
    qv::Ref<UIManager> self(this);
    // The handler is passed as a member pointer, so one helper serves the four buttons. A button
    // that is not found is skipped without a warning.
    auto bind = [&](Node* r, const char* path, void (UIManager::*op)()) {
        if (auto* b = Get<qv::Button>(r, path))
            b->onClick.AddListener([self, op] {
                if (UIManager* u = self.get()) (u->*op)();
            });
    };
    bind(hud, "backBtn", &UIManager::PressedBackBtnMode2Player);
    bind(end, "Card/shareEndPvp", &UIManager::PressedShareBtnEndGamePvP);
    bind(end, "Card/replayEndPvP", &UIManager::PressedReplayBtnEndGamePvP);
    bind(end, "Card/menuEndPvp", &UIManager::PressedHomeBtnEndGamePvP);

}

// ---------------------------------------------------------------- HUD

void UIManager::OnStartMode2Player() {
    // Brings the HUD to its opening state, for a replay as well. The labels are set to "0"
    // directly and the controller's scores are not touched here, so those have to be reset
    // elsewhere.
    SetShown(item, false);
    SetShown(goldPanel, false);
    if (qv::Text* t = scorePlayer1TxtMode2Player.get()) t->text = "0";
    if (qv::Text* t = scorePlayer2TxtMode2Player.get()) t->text = "0";
    // Each score box marked for the player on its side.
    const bool player1Left = !GameController::instance || GameController::instance->control == 0;
    // The marks belong to sides, while the score labels belong to players. With control 1,
    // player1Left is false: the left box compares true with false and gets player 2's mark, the
    // right box compares false with false and gets player 1's. A missing controller counts as
    // player 1 on the left.
    for (auto [mark, left] : {std::pair{markLeftMode2Player.get(), true}, std::pair{markRightMode2Player.get(), false}}) {
        if (!mark) continue;
        const bool p1 = left == player1Left;
        mark->text = TwoPlayerSides::MarkText(p1);
        mark->color = TwoPlayerSides::Mark(p1);
    }
    if (GameController* gc = GameController::instance) gc->isPlayMode2Player = true;
}

// Picks the label by player and not by side, so it relies on
// ConvertScoreTxtMode2PlayerFollowControl having matched the labels to the sides. The number is
// read from the controller, which must be updated before this call.
void UIManager::SetScoreTxtPlayer(bool isPlayer1) {
    const GameController* gc = GameController::instance;
    if (!gc) return;
    SetNumber(isPlayer1 ? scorePlayer1TxtMode2Player : scorePlayer2TxtMode2Player, isPlayer1 ? gc->score1 : gc->score2);
}

void UIManager::SetTimeTxtMode2Player(int time) {
    if (qv::Text* t = timeMode2PlayerTxt.get()) t->text = Mode2PlayerController::ClockText(time);
}

// Exchanges the two references and moves nothing on screen: after one call player 1's score is
// written to the ScoreRight label. A second call undoes the first, so it must run once per change
// of sides. The marks are left out because OnStartMode2Player works out their text from the
// control setting.
void UIManager::ConvertScoreTxtMode2PlayerFollowControl() { std::swap(scorePlayer1TxtMode2Player, scorePlayer2TxtMode2Player); }

// Leaves a match from the HUD without opening the end panel. The interface returns to the main
// menu even when there is no controller to update.
void UIManager::PressedBackBtnMode2Player() {
    GameController* gc = GameController::instance;
    if (gc) {
        gc->stateGame = StateGame::StartGame;
        gc->isPlayMode2Player = false;
    }
    SetShown(mainPanel, true);
    SetShown(bgMainPanel, true);
    SetShown(item, false);
    SetShown(bgInGame, false);
    SetShown(mode2PlayerPanel, false);
    SetShown(goldPanel, true);
    SetCoinCounterTouchable(true);
    // The match counts as played.
    if (Manager* m = Manager::instance) m->OnEndGamePvP();
    OnHome();
}

// ---------------------------------------------------------------- end panel

std::string UIManager::ResultLine(int score1, int score2) {
    // Equality is settled first, so one comparison is enough to name the winner below. The number
    // carries its own spaces: with the words "Player" and "wins!", a score of 3 to 2 gives "Player
    // 1 wins!".
    if (score1 == score2) return LanguageManager::Word(&LanguageManager::draw, "draw", "Draw!");
    const std::string player = LanguageManager::Word(&LanguageManager::player, "player", "Player");
    const std::string win = LanguageManager::Word(&LanguageManager::win, "win", "wins!");
    return player + (score1 > score2 ? " 1 " : " 2 ") + win;
}

// The music stops before the jingle starts. The scores are read after the Manager's own end step,
// so that step must leave them in place; a reset there would show on this panel.
void UIManager::OnEndGamePvP() {
    StopMusic();
    if (Manager* m = Manager::instance) m->OnEndGamePvP();
    const GameController* gc = GameController::instance;
    // Without a controller both scores are 0, which the lines below present as a draw.
    const int s1 = gc ? gc->score1 : 0, s2 = gc ? gc->score2 : 0;
    if (qv::Text* t = noticeEndgameModePvP.get()) t->text = ResultLine(s1, s2);
    // The same equality test as in ResultLine, so the jingle and the text agree.
    PlayOther(s1 == s2 ? &SoundAndAudioManager::endGameDraw : &SoundAndAudioManager::endGameWin);
    SetNumber(score1EndPvP, s1);
    SetNumber(headShot1EndPvP, gc ? gc->headShot1 : 0);
    SetNumber(score2EndPvP, s2);
    SetNumber(headShot2EndPvP, gc ? gc->headShot2 : 0);
    SetShown(endgamePvPPanel, true);
    UpdateListOutfitUnlockeds();
    OnHome();
}

// The counter goes up inside the callback, which ShareGame runs before the sharing starts. It
// therefore counts presses that reached the bridge, whether or not anything was shared; without a
// bridge nothing is counted.
void UIManager::PressedShareBtnEndGamePvP() {
    BridgeController* bridge = BridgeController::instance;
    if (!bridge) {
        qv::Log::Warning("two-player: no service bridge; nothing is shared");
        return;
    }
    bridge->ShareGame([] { StoredNumbers::AddToCounter(GamePlayVariable::countShareGame); });
}

// Starts another match on the same HUD. The state is RunningGame before the Manager starts the
// match, and the HUD is reset after it.
void UIManager::PressedReplayBtnEndGamePvP() {
    GameController* gc = GameController::instance;
    SetShown(endgamePvPPanel, false);
    if (gc) gc->stateGame = StateGame::RunningGame;
    if (Manager* m = Manager::instance) m->OnStartGameMode2Player();
    OnStartMode2Player();
    // OnEndGamePvP stopped the music, so it is started again here, provided the sound setting is
    // 1.
    if (gc && gc->sound == 1) RestartMusic();
}

// Switches the same panels as the back button, but does not call the Manager's end step or OnHome:
// both already ran when OnEndGamePvP opened this panel.
void UIManager::PressedHomeBtnEndGamePvP() {
    GameController* gc = GameController::instance;
    SetShown(endgamePvPPanel, false);
    if (gc) gc->stateGame = StateGame::StartGame;
    SetShown(mainPanel, true);
    SetShown(bgMainPanel, true);
    SetShown(item, false);
    SetShown(bgInGame, false);
    SetShown(mode2PlayerPanel, false);
    SetShown(goldPanel, true);
    SetCoinCounterTouchable(true);
    if (gc && gc->sound == 1) RestartMusic();
}
