// The campaign match's pause: game time stands still under it, input is not taken, and restart
// and menu end the match as a loss does.
#include "combat/bow_script.hpp"
#include "ui_test_scene.hpp"

namespace {

// A key that was not saved yet reads as 0, so the tests can compare counters without setting them
// up first.
int Pref(const char* key) { return qv::PlayerPrefs::GetInt(key, 0); }

constexpr const char* kPanel = "PauseCanvas/pausePanel";

// Starts something of each kind that runs on game time, a burn, a countdown and the match clock,
// and records their values under the pause. Three seconds of frames must leave them unchanged;
// half a second after resuming, the burn and the countdown must have moved on. The second half
// matters, since routines killed by the pause would also stand still.
TEST(PausePanel, EverythingOfTheMatchStandsStillUntilResume) {
    UIScene u;
    u.StartLevel();
    u.StepSeconds(0.5f);
    EnemyController* enemy = u.FirstEnemy();
    PlayerController* player = u.player();
    ASSERT_TRUE(enemy && player);
    enemy->GetFireArrow(2.f);  // a burn: a routine of the fight
    ReviveController* revive = ReviveController::instance;
    ASSERT_NE(revive, nullptr);
    revive->OnStart();  // a countdown running
    u.StepSeconds(0.3f);
    // The revive panel covers the HUD's button: Esc pauses (the button's own tap is below).
    u.ui->PressedPauseBtnModeCampain();
    ASSERT_TRUE(u.Shown(kPanel));
    EXPECT_TRUE(u.ui->isPause);
    const float hp = enemy->curHp, counted = revive->curTime, time = qv::Time::time;
    const qv::Vec3 enemyAt = enemy->node()->GetPosition();
    const int arrows = Pref(GamePlayVariable::arrowShootedCount);
    // A drag on the field while paused draws and fires nothing.
    qv::Input::InjectTouchDown(5, {300.f, 300.f});
    u.Step();
    for (int i = 1; i <= 8; ++i) {
        // Eight steps carry the finger 120 pixels left and 64 down, a pull long enough to draw the
        // bow in a running match. The frames still advance under the pause, so the input is
        // delivered and has to be turned away.
        qv::Input::InjectTouchMove(5, {300.f - 15.f * i, 300.f - 8.f * i});
        u.Step();
    }
    EXPECT_FALSE(player->bow->drawingBow);
    qv::Input::InjectTouchUp(5);
    u.StepSeconds(3.f);
    EXPECT_FLOAT_EQ(enemy->curHp, hp) << "the burn waits";
    EXPECT_FLOAT_EQ(revive->curTime, counted) << "the countdown waits";
    EXPECT_FLOAT_EQ(qv::Time::time, time) << "match time stands";
    EXPECT_EQ(enemy->node()->GetPosition(), enemyAt);
    EXPECT_EQ(Pref(GamePlayVariable::arrowShootedCount), arrows);
    // The pause is kept in isPause alone. stateGame stays at RunningGame, so code that asks just
    // for the state cannot tell a paused match from a running one.
    EXPECT_EQ(u.gc->stateGame, StateGame::RunningGame);

    u.Tap(std::string(kPanel) + "/Card/resumePause");
    EXPECT_FALSE(u.Shown(kPanel));
    EXPECT_FALSE(u.ui->isPause);
    u.StepSeconds(0.5f);
    EXPECT_LT(enemy->curHp, hp) << "the burn goes on";
    EXPECT_GT(revive->curTime, counted) << "and the countdown";
}

struct LeaveCase {
    const char* name;
    const char* button;
    // True for restart, where a new match must be running after one frame; false for the menu,
    // where the state returns to StartGame and the HUD is hidden.
    bool backInMatch;
};
// googletest finds this by argument lookup and prints the case's name in a failure in place of the
// raw bytes of the struct.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class PauseLeaves : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(PauseLeaves, AsTheLosePanelWouldAfterALoss) {
    const LeaveCase& c = GetParam();
    UIScene::Setup s;
    s.level = 4;
    UIScene u(s);
    u.StartLevel();
    u.ui->RunEffectScoreModeCampain(12);
    u.StepSeconds(0.5f);
    const int plays = u.gc->countPlay, counted = Pref(GamePlayVariable::countPlayModeCampain);
    // A Ref turns false once its object is destroyed. It is taken before leaving because after a
    // restart player1 already names the new fighter, and only this handle can show that the old
    // one is gone.
    qv::Ref<PlayerController> before = u.manager->player1;
    u.Tap("HudCanvas/modeCampainPanel/pauseBtn");
    u.Tap(std::string(kPanel) + "/Card/" + c.button);
    u.Step();
    EXPECT_FALSE(u.Shown(kPanel));
    EXPECT_FALSE(u.ui->isPause);
    EXPECT_FLOAT_EQ(qv::Time::timeScale, 1.f);
    EXPECT_EQ(u.gc->countPlay, plays + 1);
    EXPECT_EQ(Pref(GamePlayVariable::countPlayModeCampain), counted + 1);
    EXPECT_EQ(u.gc->score, 0) << "a loss starts the score again";
    EXPECT_EQ(u.gc->level, 4) << "and keeps the level";
    EXPECT_FALSE(before) << "the match's fighters are gone";
    EXPECT_FALSE(u.Shown("EndPanelsCanvas/endLoseModeCampainPanel"));
    if (c.backInMatch) {
        EXPECT_EQ(u.gc->stateGame, StateGame::RunningGame);
        EXPECT_NE(u.player(), nullptr);
        EXPECT_TRUE(UIScene::Shown(u.ui->modeCampainPanel.get()));
    } else {
        EXPECT_EQ(u.gc->stateGame, StateGame::StartGame);
        EXPECT_FALSE(UIScene::Shown(u.ui->modeCampainPanel.get()));
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, PauseLeaves,
                         ::testing::Values(LeaveCase{"Restart", "restartPause", true}, LeaveCase{"Menu", "menuPause", false}),
                         [](const ::testing::TestParamInfo<LeaveCase>& i) { return std::string(i.param.name); });

TEST(PausePanel, OnlyARunningCampaignMatchPausesAndTheSwitchesFlip) {
    UIScene u;
    u.ui->PressedPauseBtnModeCampain();  // on the main menu
    EXPECT_FALSE(u.ui->isPause);
    u.StartLevel();
    u.ui->PressedPauseBtnModeCampain();
    ASSERT_TRUE(u.ui->isPause);
    // The names cross over: the musicPause button flips gc->sound and the soundPause button flips
    // gc->music. The label check further down follows the same pairing, with musicPause showing
    // the text for "sound".
    const int music = u.gc->sound, effects = u.gc->music;
    u.Tap(std::string(kPanel) + "/Card/musicPause");
    u.Tap(std::string(kPanel) + "/Card/soundPause");
    EXPECT_NE(u.gc->sound, music);
    EXPECT_NE(u.gc->music, effects);
    EXPECT_EQ(Pref(GamePlayVariable::sound), u.gc->sound);
    LanguageManager* lm = LanguageManager::instance;
    EXPECT_EQ(u.TextAt(std::string(kPanel) + "/Card/musicPause/Label"),
              lm->GetText("sound") + ": " + lm->GetText(u.gc->sound == 1 ? "on" : "off"));
    // The pause is closed before the loss, so the last press is refused because of the end panel
    // and not because the game was already paused.
    u.ui->PressedResumeBtnPausePanel();
    u.ui->OnLoseGameModeCampain();
    u.ui->PressedPauseBtnModeCampain();  // an end panel holds the screen
    EXPECT_FALSE(u.ui->isPause);
}

}  // namespace
