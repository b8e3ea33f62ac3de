// The two-player match from the main menu: its clock, scores and head shots, the end panel with
// its result and jingle, and the ways out (back, replay, home).
#include "frontend/main_menu_scene.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/renderable.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "match/mode2_player_controller.hpp"

namespace {

std::string Clock(const MenuScene& m) { return m.ui->timeMode2PlayerTxt ? m.ui->timeMode2PlayerTxt->text : "<none>"; }

// Enters the match as a player does, through the menu button, and checks that both fighters exist
// before a test touches them. A failed ASSERT leaves this helper alone: the calling test still
// runs on.
void StartMatch(MenuScene& m) {
    m.Tap(MenuScene::Main("Modes/mode2Player"));
    ASSERT_EQ(m.gc->modePlay, Mode::PvP);
    ASSERT_TRUE(m.manager->player1.get() && m.manager->player2.get());
}

bool EndPanelShown(const MenuScene& m) { return MenuScene::Shown(m.ui->endgamePvPPanel.get()); }

// Time left is rounded up to whole seconds, capped at 60 and floored at 0. After 55.4 s of 60
// there are 4.6 s left, shown as 5; after 59.5 s of 120 there are 60.5 s left, which the cap turns
// into 60.
TEST(TwoPlayerClock, ShownSecondsAndTexts) {
    struct Case {
        int matchSeconds;
        float elapsed;
        int shown;
        const char* text;
    } cases[] = {
        {60, 0.f, 60, "01 00"},    {60, 0.99f, 60, "01 00"}, {60, 1.f, 59, "00 59"},  {60, 55.4f, 5, "00 05"},
        {60, 59.9f, 1, "00 01"},   {60, 60.f, 0, "00 00"},   {60, 75.f, 0, "00 00"},
        // A longer match shows at most one minute until its last minute.
        {120, 0.f, 60, "01 00"},   {120, 59.5f, 60, "01 00"}, {120, 61.f, 59, "00 59"}, {180, 100.f, 60, "01 00"},
    };
    for (const auto& c : cases) {
        const int shown = Mode2PlayerController::ShownSeconds(c.matchSeconds, c.elapsed);
        EXPECT_EQ(shown, c.shown) << c.matchSeconds << " s match after " << c.elapsed;
        EXPECT_EQ(Mode2PlayerController::ClockText(shown), c.text);
    }
    EXPECT_EQ(Mode2PlayerController::ClockText(-3), "00 00");
}

TEST(TwoPlayerClock, AOneMinuteMatchCountsDownAndEndsOnTheEndPanel) {
    MenuScene m;
    StartMatch(m);
    m.Step(1);
    EXPECT_EQ(Clock(m), "01 00");
    m.StepSeconds(1.f);
    EXPECT_EQ(Clock(m), "00 59");
    m.StepSeconds(54.f);
    EXPECT_EQ(Clock(m), "00 05");
    EXPECT_FALSE(EndPanelShown(m));
    // Some five seconds remain, so the limit of 6 leaves about one second to spare. A match that
    // fails to end stops the test here.
    ASSERT_TRUE(m.StepUntil([&] { return EndPanelShown(m); }, 6.f));
    EXPECT_EQ(Clock(m), "00 00");
    EXPECT_EQ(m.gc->stateGame, StateGame::EndGame);
    EXPECT_FALSE(m.gc->isPlayMode2Player);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::countPlayMode2Player, 0), 1);
    EXPECT_EQ(m.gc->countPlay, 1);
    // One more frame before looking for fighters, so the test does not demand that they are gone
    // in the same frame that shows the panel.
    m.Step(1);
    EXPECT_TRUE(m.arena.characterTF->children().empty());
    // The clock stays where it stopped.
    m.StepSeconds(2.f);
    EXPECT_EQ(Clock(m), "00 00");
}

TEST(TwoPlayerClock, ALongerMatchShowsOneMinuteUntilItsLastMinute) {
    MenuScene m;
    ASSERT_TRUE(m.ui->mode2PlayerController.get());
    // The length is in minutes: 2 gives the 120 s match of the table above. It is set before the
    // match starts, so that the clock runs with it from the beginning.
    m.ui->mode2PlayerController->timeMode2Player = 2;
    StartMatch(m);
    m.StepSeconds(30.f);
    EXPECT_EQ(Clock(m), "01 00");
    // 62.5 s played leave 57.5, which rounds up to 58.
    m.StepSeconds(32.5f);  // half a second clear of the boundary: the clock starts on the next frame
    EXPECT_EQ(Clock(m), "00 58");
    EXPECT_FALSE(EndPanelShown(m));
    EXPECT_TRUE(m.StepUntil([&] { return EndPanelShown(m); }, 60.f));
}

// Scores are written straight into the controller and the panel is opened by hand, so the results
// are checked without playing a minute for each. Draws are tried both goalless and at 4 to 4, as
// equality decides, not zero.
TEST(TwoPlayerEnd, ResultLinesAndJingles) {
    struct Case {
        int score1, score2;
        const char* line;
        const char* clip;
    } cases[] = {{3, 1, "Player 1 wins!", "endGameWin"}, {0, 2, "Player 2 wins!", "endGameWin"},
                 {0, 0, "Draw!", "endGameDraw"},        {4, 4, "Draw!", "endGameDraw"}};
    for (const auto& c : cases) {
        MenuScene m;
        StartMatch(m);
        m.Step(2);
        m.gc->score1 = c.score1;
        m.gc->score2 = c.score2;
        // Cleared after the menu tap and the start, so that the counts below hold just the sounds
        // of the end panel.
        qv::AudioSystem::ClearPlayed();
        m.gc->stateGame = StateGame::EndGame;
        m.ui->OnEndGamePvP();
        EXPECT_TRUE(EndPanelShown(m));
        EXPECT_EQ(m.ui->noticeEndgameModePvP->text, c.line);
        EXPECT_EQ(qv::AudioSystem::CountPlayed(c.clip), 1) << c.line;
        EXPECT_EQ(qv::AudioSystem::CountPlayed(std::string(c.clip) == "endGameWin" ? "endGameDraw" : "endGameWin"), 0);
        EXPECT_EQ(m.ui->score1EndPvP->text, std::to_string(c.score1));
        EXPECT_EQ(m.ui->score2EndPvP->text, std::to_string(c.score2));
    }
}

TEST(TwoPlayerEnd, ResultLineInGermanAndRussian) {
    // A static call, made before this test builds a scene; the English line is the one expected
    // until language 2 is set up.
    EXPECT_EQ(UIManager::ResultLine(1, 0), "Player 1 wins!");
    MenuScene::Setup s;
    s.language = 2;
    MenuScene m(s);
    EXPECT_EQ(UIManager::ResultLine(1, 2), "Spieler 2 gewinnt!");
    EXPECT_EQ(UIManager::ResultLine(0, 0), "Unentschieden!");
    EXPECT_EQ(m.TextAt(MenuScene::TwoPlayer("endgamePvPPanel/Card/Player1/player1EndPvP")), "Spieler 1");
    EXPECT_EQ(m.TextAt(MenuScene::TwoPlayer("endgamePvPPanel/Card/Player2/headShot2EndPvP")), "Kopfschüsse");
}

TEST(TwoPlayerEnd, AGoallessMatchRunToTheEndIsADraw) {
    MenuScene m;
    StartMatch(m);
    qv::AudioSystem::ClearPlayed();
    // A 60 s match and 5 s of margin. The test gives no input, and the score is expected to be
    // still 0 to 0 when time runs out.
    ASSERT_TRUE(m.StepUntil([&] { return EndPanelShown(m); }, 65.f));
    EXPECT_EQ(m.ui->noticeEndgameModePvP->text, "Draw!");
    EXPECT_EQ(qv::AudioSystem::CountPlayed("endGameDraw"), 1);
    EXPECT_EQ(m.ui->score1EndPvP->text, "0");
    EXPECT_EQ(m.ui->score2EndPvP->text, "0");
    EXPECT_EQ(m.ui->headShot1EndPvP->text, "0");
    EXPECT_EQ(m.ui->headShot2EndPvP->text, "0");
}

TEST(TwoPlayerScores, HeadShotsCountEveryHitAndAHeadKillScoresTwo) {
    MenuScene m;
    StartMatch(m);
    m.Step(2);
    // This raw pointer is good for the hits below because no frame is stepped between them; a dead
    // player is later replaced by a new object, as the next test shows.
    PlayerController* p2 = m.manager->player2.get();
    ASSERT_GT(p2->curHp, 2.f);
    // Two head hits that do not kill: two head shots for player 1, no points yet.
    p2->GetHit(0.25f, "Head", nullptr, nullptr, 0.f);
    p2->GetHit(0.25f, "Head", nullptr, nullptr, 0.f);
    EXPECT_EQ(m.gc->headShot1, 2);
    EXPECT_EQ(m.gc->score1, 0);
    EXPECT_EQ(m.ui->scorePlayer1TxtMode2Player->text, "0");
    // A head hit that kills: one more head shot and two points, shown above player 1.
    p2->GetHit(1000.f, "Head", nullptr, nullptr, 0.f);
    // The head shots go from 2 to 3 while the score goes from 0 to 2: the killing hit is counted
    // like the others, but the points come from the kill.
    EXPECT_EQ(m.gc->headShot1, 3);
    EXPECT_EQ(m.gc->score1, 2);
    EXPECT_EQ(m.ui->scorePlayer1TxtMode2Player->text, "2");
    // A body kill of player 1: one point for player 2.
    m.manager->player1->GetHit(1000.f, "Torso", nullptr, nullptr, 0.f);
    EXPECT_EQ(m.gc->score2, 1);
    EXPECT_EQ(m.ui->scorePlayer2TxtMode2Player->text, "1");
    EXPECT_EQ(m.gc->headShot2, 0);

    m.gc->stateGame = StateGame::EndGame;
    m.ui->OnEndGamePvP();
    EXPECT_EQ(m.ui->headShot1EndPvP->text, "3");
    EXPECT_EQ(m.ui->headShot2EndPvP->text, "0");
    EXPECT_EQ(m.ui->score1EndPvP->text, "2");
    EXPECT_EQ(m.ui->noticeEndgameModePvP->text, "Player 1 wins!");
}

TEST(TwoPlayerScores, ADeadPlayerComesBackWithAShieldWhileTheClockRuns) {
    MenuScene m;
    StartMatch(m);
    m.Step(2);
    m.manager->player2->GetHit(1000.f, "Torso", nullptr, nullptr, 0.f);
    qv::Ref<PlayerController> dead = m.manager->player2;
    // Both conditions are needed. An empty slot also differs from the dead player, so without the
    // first one the wait could end before anyone has come back.
    ASSERT_TRUE(m.StepUntil([&] { return m.manager->player2.get() && m.manager->player2.get() != dead.get(); }, 5.f));
    EXPECT_TRUE(m.manager->player2->isShield);
    EXPECT_EQ(m.gc->score1, 1);
}

// The two sides read apart: each fighter in its side's colour, each score box marked for the
// player on its side, whichever side player 1 stands on.
TEST(TwoPlayerSidesLook, EachFighterIsTintedAndEachScoreBoxMarkedOnItsSide) {
    // Runs the whole check for both control settings. The expected marks come from where player 1
    // really stands, not from the setting, so the check needs no table of sides.
    for (int control : {0, 1}) {
        SCOPED_TRACE(control);
        MenuScene::Setup s;
        s.control = control;
        MenuScene m(s);
        StartMatch(m);
        m.Step(2);
        PlayerController* p1 = m.manager->player1.get();
        PlayerController* p2 = m.manager->player2.get();
        // A missing part or drawing records a failure and gives white, so the test goes on without
        // a null access and player 1 then fails the comparison with white below.
        auto tintOf = [](PlayerController* p) {
            // The body's own drawing.
            auto* r = p->bodyPart[1] ? p->bodyPart[1]->node()->GetComponent<qv::Renderable>() : nullptr;
            EXPECT_NE(r, nullptr);
            return r ? r->tint : qv::Color::White();
        };
        const qv::Color t1 = tintOf(p1), t2 = tintOf(p2);
        EXPECT_NE(t1, t2);
        EXPECT_NE(t1, qv::Color::White());
        EXPECT_NE(p1->healthBar->color, p2->healthBar->color);
        // The mark above player 1's side says P1, in player 1's colour.
        const bool p1Left = p1->node()->GetPosition().x < 0.f;
        qv::Text* left = m.ui->markLeftMode2Player.get();
        qv::Text* right = m.ui->markRightMode2Player.get();
        ASSERT_TRUE(left && right);
        EXPECT_TRUE(MenuScene::Shown(left->node()));
        EXPECT_EQ(left->text, p1Left ? "P1" : "P2");
        EXPECT_EQ(right->text, p1Left ? "P2" : "P1");
        EXPECT_EQ((p1Left ? left : right)->color, p1->healthBar->color);
        // And the score of player 1 is the one beside its mark.
        EXPECT_EQ(m.ui->scorePlayer1TxtMode2Player->node()->parent(), (p1Left ? left : right)->node()->parent());
    }
}

TEST(TwoPlayerButtons, BackLeavesToTheMenuAndStillCountsTheMatch) {
    MenuScene m;
    StartMatch(m);
    m.StepSeconds(5.f);
    // Leaves after 5 s, well before the clock runs out. Both counters must still go up by one,
    // with no end panel left showing.
    m.Tap(MenuScene::TwoPlayer("mode2PlayerPanel/backBtn"));
    EXPECT_EQ(m.gc->stateGame, StateGame::StartGame);
    EXPECT_TRUE(MenuScene::Shown(m.ui->mainPanel.get()));
    EXPECT_TRUE(MenuScene::Shown(m.ui->bgMainPanel.get()));
    EXPECT_TRUE(MenuScene::Shown(m.ui->goldPanel.get()));
    EXPECT_FALSE(MenuScene::Shown(m.ui->mode2PlayerPanel.get()));
    EXPECT_FALSE(MenuScene::Shown(m.ui->bgInGame.get()));
    EXPECT_FALSE(EndPanelShown(m));
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::countPlayMode2Player, 0), 1);
    EXPECT_EQ(m.gc->countPlay, 1);
    EXPECT_TRUE(m.arena.characterTF->children().empty());
    // The next match starts its clock afresh.
    StartMatch(m);
    // The match that was left stood at about 55 s; a clock carried over would not read one minute
    // here.
    m.Step(1);
    EXPECT_EQ(Clock(m), "01 00");
    EXPECT_EQ(m.ui->scorePlayer1TxtMode2Player->text, "0");
}

TEST(TwoPlayerButtons, ReplayStartsAFreshMatchAndHomeGoesToTheMenu) {
    MenuScene m;
    StartMatch(m);
    m.Step(2);
    // Gives player 1 two points and a head shot before the end, so the zeros after the replay
    // prove a reset.
    m.manager->player2->GetHit(1000.f, "Head", nullptr, nullptr, 0.f);
    ASSERT_TRUE(m.StepUntil([&] { return EndPanelShown(m); }, 65.f));
    EXPECT_EQ(m.ui->score1EndPvP->text, "2");

    m.Tap(MenuScene::TwoPlayer("endgamePvPPanel/Card/replayEndPvP"));
    EXPECT_FALSE(EndPanelShown(m));
    EXPECT_EQ(m.gc->stateGame, StateGame::RunningGame);
    EXPECT_EQ(m.gc->score1, 0);
    EXPECT_EQ(m.gc->headShot1, 0);
    EXPECT_EQ(m.ui->scorePlayer1TxtMode2Player->text, "0");
    EXPECT_TRUE(m.gc->isPlayMode2Player);
    ASSERT_TRUE(m.manager->player1.get() && m.manager->player2.get());
    m.Step(1);
    EXPECT_EQ(Clock(m), "01 00");

    ASSERT_TRUE(m.StepUntil([&] { return EndPanelShown(m); }, 65.f));
    // Two matches have run to their end, so the count is 2: the replay tap itself adds nothing.
    EXPECT_EQ(m.gc->countPlay, 2);
    m.Tap(MenuScene::TwoPlayer("endgamePvPPanel/Card/menuEndPvp"));
    EXPECT_EQ(m.gc->stateGame, StateGame::StartGame);
    EXPECT_TRUE(MenuScene::Shown(m.ui->mainPanel.get()));
    EXPECT_FALSE(MenuScene::Shown(m.ui->mode2PlayerPanel.get()));
    EXPECT_TRUE(MenuScene::Shown(m.ui->goldPanel.get()));
}

TEST(TwoPlayerButtons, ShareCountsThePress) {
    MenuScene m;
    StartMatch(m);
    m.gc->stateGame = StateGame::EndGame;
    m.ui->OnEndGamePvP();
    m.Tap(MenuScene::TwoPlayer("endgamePvPPanel/Card/shareEndPvp"));
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::countShareGame, 0), 1);
}

}  // namespace
