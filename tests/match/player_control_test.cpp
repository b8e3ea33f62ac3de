// The human fighter's input: the campaign drag with its line, the two-player halves with their
// own touches, the gates (interface, freeze, item tutorial), the tutorial hand, and its death.
#include "combat/arrow.hpp"
#include "combat/stick_man_animation.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_rect.hpp"
#include "tests/match/manager_fixture.hpp"

namespace {

// Flying arrows shot by the fighter with this ID.
int FlyingArrows(qv::Scene& scene, int id) {
    // Looks just at direct children of the scene root, where a shot arrow ends up. An arrow that
    // sits deeper in the tree, or one no longer flying, is not counted.
    int n = 0;
    for (auto& ch : scene.root()->children())
        if (auto* a = ch->GetComponent<Arrow>(); a && a->isFly && a->ID == id && ch->activeInHierarchy()) ++n;
    return n;
}

// A campaign level after the tutorial, running, the enemy holding its fire.
struct Campaign : MatchScene {
    // The level is started and stepped before player is read, since player1 is made by the start.
    // Setting isFire on the enemies keeps them from shooting, so the arrows and wounds in these
    // tests come from the test's own actions.
    explicit Campaign(Setup s = {}) : MatchScene(s) {
        StartLevel();
        Step(2);
        for (EnemyController* e : Enemies()) e->isFire = true;
        player = manager->player1.get();
    }
    // A plain pointer to the first fighter, which does not follow a respawn. After a death, tests
    // must go through manager->player1 or the pointer that SpawnStickManPlayer returns.
    PlayerController* player = nullptr;
};

// Left and right halves of the 1280 x 720 screen.
constexpr qv::Vec2 kLeft{300.f, 300.f};
// The halves meet at x = 640, and 980 = 1280 - 300 is the mirror image of kLeft.
constexpr qv::Vec2 kRight{980.f, 300.f};

// Injects one event and runs one frame, so each call of Down, Move or Up is seen in a frame of its
// own. Tests that need two fingers to act in the same frame call the inject functions directly and
// step once.
void Down(MatchScene& m, int finger, qv::Vec2 at) {
    qv::Input::InjectTouchDown(finger, at);
    m.Step(1);
}
void Move(MatchScene& m, int finger, qv::Vec2 at) {
    qv::Input::InjectTouchMove(finger, at);
    m.Step(1);
}
void Up(MatchScene& m, int finger) {
    qv::Input::InjectTouchUp(finger);
    m.Step(1);
}

// Follows one drag from touch to shot. The touch fixes the start point, moves shift the end of the
// line, and the lift hides all three hints and releases the arrow.
TEST(PlayerControlTest, CampaignDragDrawsTheLineAndFires) {
    Campaign m;
    BowScript* bow = m.player->bow.get();
    ASSERT_TRUE(bow);
    Down(m, 100, kLeft);
    EXPECT_TRUE(m.player->isClick);
    EXPECT_TRUE(bow->drawingBow);
    const qv::Vec3 start = bow->startPos;
    EXPECT_NEAR(MatchScene::Screen(start.xy()).x, kLeft.x, 0.01f);
    EXPECT_TRUE(m.arena.startHintFire1->activeSelf());
    EXPECT_NEAR(m.arena.startHintFire1->GetPosition().x, start.x, 1e-4f);
    EXPECT_EQ(m.player->stickManAnimation->stateStickMan, StateStickMan::Shooting);
    // Pull back and down.
    for (int i = 1; i <= 5; ++i) Move(m, 100, {kLeft.x - 12.f * i, kLeft.y - 8.f * i});
    EXPECT_TRUE(m.arena.endHintFire1->activeSelf());
    EXPECT_TRUE(m.arena.lineHintFire1->node()->activeSelf());
    // The last of the five moves is at 5 * 12 = 60 pixels left and 5 * 8 = 40 down, so this is the
    // world point where the line has to end.
    const qv::Vec3 fingerWorld = qv::Camera::main->ScreenToWorldPoint({kLeft.x - 60.f, kLeft.y - 40.f, 0.f});
    EXPECT_NEAR(m.arena.lineHintFire1->GetPosition(0).x, start.x, 1e-4f);
    EXPECT_NEAR(m.arena.lineHintFire1->GetPosition(1).x, fingerWorld.x, 1e-4f);
    EXPECT_NEAR(m.arena.endHintFire1->GetPosition().y, fingerWorld.y, 1e-4f);
    EXPECT_EQ(bow->startPos, start);  // the start stays where the drag began
    EXPECT_GT(bow->countKeoCung, 0);
    Up(m, 100);
    EXPECT_FALSE(m.player->isClick);
    EXPECT_FALSE(m.arena.startHintFire1->activeSelf());
    EXPECT_FALSE(m.arena.endHintFire1->activeSelf());
    EXPECT_FALSE(m.arena.lineHintFire1->node()->activeSelf());
    EXPECT_EQ(FlyingArrows(*m.scene, 1), 1);
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::arrowShootedCount), 1);
    // The next arrow is nocked a moment later and a fresh drag fires again.
    m.StepSeconds(0.2f);
    Down(m, 101, kLeft);
    Move(m, 101, {kLeft.x - 50.f, kLeft.y - 30.f});
    Up(m, 101);
    // The second shot is checked through the saved counter, because the first arrow may no longer
    // be flying by now and a count of flying arrows could not tell the two shots apart.
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::arrowShootedCount), 2);
}

TEST(PlayerControlTest, InterfaceElementUnderTheFingerTakesNoDrag) {
    Campaign m;
    qv::Node* canvasNode = m.scene->CreateNode("Canvas");
    canvasNode->AddComponent<qv::Canvas>();
    qv::Node* button = canvasNode->CreateChild("HealButton");
    auto* rect = button->AddComponent<qv::UIRect>();
    // Anchors, pivot and position at zero put a 250 x 250 square in one corner of the canvas, well
    // clear of kLeft at 300, 300, where the last part of the test drags.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition({0, 0});
    rect->SetSizeDelta({250, 250});
    button->AddComponent<qv::Image>();
    m.Step(1);
    // Whichever corner the canvas counts from, one of these two points is on the button.
    qv::Vec2 on{100.f, 100.f};
    // 620 is 720 - 100, the same distance from the opposite edge. The ASSERT below stops the test
    // if neither point lies on the button, since the drag checks would then prove nothing.
    if (!qv::UIEventSystem::IsPointerOverUI(on)) on = {100.f, 620.f};
    ASSERT_TRUE(qv::UIEventSystem::IsPointerOverUI(on));
    Down(m, 100, on);
    Move(m, 100, {on.x + 30.f, on.y});
    EXPECT_FALSE(m.player->isClick);
    EXPECT_FALSE(m.arena.startHintFire1->activeSelf());
    Up(m, 100);
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::arrowShootedCount), 0);
    // Off the button the same drag is taken.
    Down(m, 101, kLeft);
    EXPECT_TRUE(m.player->isClick);
}

// Covers both ways out of a freeze. With the finger still down the drag goes on from its old
// start; with the finger lifted meanwhile the drag is dropped without a shot.
TEST(PlayerControlTest, FrozenPlayerReadsNoInputAndThawsIntoTheSameDrag) {
    Campaign m;
    BowScript* bow = m.player->bow.get();
    Down(m, 100, kLeft);
    Move(m, 100, {kLeft.x - 30.f, kLeft.y - 20.f});
    const qv::Vec3 start = bow->startPos;
    const qv::Vec3 pulled = bow->diffToLineBow;
    m.player->isFreeze = true;
    Move(m, 100, {kLeft.x - 90.f, kLeft.y - 60.f});
    EXPECT_EQ(bow->diffToLineBow, pulled);  // not read at all
    EXPECT_FALSE(m.arena.endHintFire1->GetPosition().x == qv::Camera::main->ScreenToWorldPoint({kLeft.x - 90.f, kLeft.y - 60.f, 0}).x);
    m.player->isFreeze = false;
    // One pixel lower than the point sent during the freeze, so the finger really moves in this
    // frame. The start must still be the old one while the pull changes.
    Move(m, 100, {kLeft.x - 90.f, kLeft.y - 61.f});
    EXPECT_EQ(bow->startPos, start);
    EXPECT_NE(bow->diffToLineBow, pulled);
    Up(m, 100);
    EXPECT_EQ(FlyingArrows(*m.scene, 1), 1);

    // A finger lifted during a freeze fires nothing; the next touch starts a fresh drag.
    m.StepSeconds(0.3f);
    Down(m, 101, kLeft);
    Move(m, 101, {kLeft.x - 60.f, kLeft.y - 40.f});
    m.player->isFreeze = true;
    Up(m, 101);
    m.Step(3);
    m.player->isFreeze = false;
    m.Step(2);
    // Still the one arrow from the first half: neither the lift under the freeze nor the thaw
    // released the drawn bow.
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::arrowShootedCount), 1);
    const qv::Vec2 fresh{kLeft.x + 40.f, kLeft.y + 50.f};
    Down(m, 102, fresh);
    // The start has to be the new touch and not the abandoned one. The point is 40 pixels right of
    // kLeft, so a start left over from the dropped drag would fail here.
    EXPECT_NEAR(MatchScene::Screen(bow->startPos.xy()).x, fresh.x, 0.01f);
    Move(m, 102, {fresh.x - 60.f, fresh.y - 40.f});
    Up(m, 102);
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::arrowShootedCount), 2);
}

// Tries two gates one after the other. Each finger is lifted while its gate is still shut, so no
// held touch can turn into a drag when the gate opens.
TEST(PlayerControlTest, ItemTutorialHintAndEndedMatchBlockInput) {
    Campaign m;
    m.manager->tutorialItem->SetActive(true);
    Down(m, 100, kLeft);
    EXPECT_FALSE(m.player->isClick);
    Up(m, 100);
    m.manager->tutorialItem->SetActive(false);
    m.gc->stateGame = StateGame::EndGame;
    Down(m, 101, kLeft);
    EXPECT_FALSE(m.player->isClick);
    Up(m, 101);
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::arrowShootedCount), 0);
}

TEST(PlayerControlTest, TutorialHandPlaysTheFinger) {
    MatchScene::Setup s;
    s.isPlayTutorial = 0;
    MatchScene m(s);
    qv::Node* tay0 = m.scene->CreateNode("tay0");
    qv::Node* tay1 = m.scene->CreateNode("tay1");
    tay0->SetActive(false);
    tay1->SetActive(false);
    // The hands must be set on the interface before the level starts, as the player takes its
    // reference to tay1 over while it is being set up; the ASSERT below checks that it did.
    m.ui->tay0 = tay0;
    m.ui->tay1 = tay1;
    m.StartLevel();
    m.Step(2);
    PlayerController* p = m.manager->player1.get();
    ASSERT_EQ(p->tay1.get(), tay1);
    // A real finger does nothing in the demonstration.
    Down(m, 100, kLeft);
    EXPECT_FALSE(p->isClick);
    Up(m, 100);
    tay1->SetPosition({-8.f, -3.f, 0.f});
    // Showing tay1 counts as a touch at its world position, so the bow's start is exactly -8, -3.
    // Moving it pulls the bow, and showing tay0 later stands for the lift that fires.
    tay1->SetActive(true);
    m.Step(1);
    EXPECT_TRUE(p->isClick);
    EXPECT_EQ(p->bow->startPos.xy(), qv::Vec2(-8.f, -3.f));
    tay1->SetPosition({-9.5f, -4.f, 0.f});
    m.Step(3);
    EXPECT_GT(p->bow->countKeoCung, 0);
    tay0->SetActive(true);
    m.Step(1);
    EXPECT_FALSE(p->isClick);
    EXPECT_EQ(FlyingArrows(*m.scene, 1), 1);
}

// ---------------------------------------------------------------- two players

struct TwoPlayers : MatchScene {
    // Starts the two-player mode and sets the running state by hand, since input is not taken
    // otherwise. The pointers are read after two frames and belong to the first pair of fighters;
    // a respawned one has to be fetched from the manager.
    TwoPlayers() {
        manager->OnStartGameMode2Player();
        gc->stateGame = StateGame::RunningGame;
        Step(2);
        p1 = manager->player1.get();
        p2 = manager->player2.get();
    }
    PlayerController* p1 = nullptr;
    PlayerController* p2 = nullptr;
};

// indexTouch is a place in the list of current touches, not a finger number, so it shifts when an
// earlier finger leaves the list. A player that kept its old index would then read the wrong touch
// or none.
TEST(PlayerControlTwoPlayerTest, IndependentDragsAndALiftedFirstFinger) {
    TwoPlayers m;
    ASSERT_TRUE(m.p1 && m.p2);
    Down(m, 1, kLeft);
    Down(m, 2, kRight);
    EXPECT_TRUE(m.p1->isClick);
    EXPECT_TRUE(m.p2->isClick);
    EXPECT_EQ(m.p1->indexTouch, 0);
    EXPECT_EQ(m.p2->indexTouch, 1);
    EXPECT_NEAR(MatchScene::Screen(m.p2->startTouchMode2Player.xy()).x, kRight.x, 0.01f);
    for (int i = 1; i <= 4; ++i) {
        // Both moves are injected before a single step, so the two drags advance in the same frame
        // and neither may disturb the other.
        qv::Input::InjectTouchMove(1, {kLeft.x - 15.f * i, kLeft.y - 10.f * i});
        qv::Input::InjectTouchMove(2, {kRight.x + 15.f * i, kRight.y - 10.f * i});
        m.Step(1);
    }
    const qv::Vec3 p2Pull = m.p2->bow->diffToLineBow;
    EXPECT_NE(p2Pull, qv::Vec3{});
    // The first finger lifts: player 1 fires; player 2's index follows its touch down the list.
    Up(m, 1);
    EXPECT_EQ(FlyingArrows(*m.scene, 1), 1);
    EXPECT_EQ(FlyingArrows(*m.scene, 2), 0);
    // The lifted touch is still in the list during the frame that reports its end. It drops out
    // one frame later, and player 2's index then goes from 1 to 0.
    m.Step(1);
    EXPECT_EQ(m.p2->indexTouch, 0);
    EXPECT_TRUE(m.p2->isClick);
    Move(m, 2, {kRight.x + 90.f, kRight.y - 70.f});
    EXPECT_NE(m.p2->bow->diffToLineBow, p2Pull);
    Up(m, 2);
    EXPECT_EQ(FlyingArrows(*m.scene, 2), 1);
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::arrowShootedCount), 2);
    // The two-player mode draws no line.
    EXPECT_FALSE(m.arena.lineHintFire1->node()->activeSelf());
}

// The side of the screen decides who gets a touch, not the order of the fingers: the first finger,
// put down on the right, belongs to player 2.
TEST(PlayerControlTwoPlayerTest, TouchOnTheOtherHalfIsNotTaken) {
    TwoPlayers m;
    Down(m, 1, kRight);
    EXPECT_FALSE(m.p1->isClick);
    EXPECT_TRUE(m.p2->isClick);
    Move(m, 1, {kRight.x + 40.f, kRight.y - 40.f});
    Up(m, 1);
    EXPECT_EQ(FlyingArrows(*m.scene, 1), 0);
    EXPECT_EQ(FlyingArrows(*m.scene, 2), 1);
}

TEST(PlayerControlTwoPlayerTest, AFighterKeepsItsDragWhenTheOtherLiftsTwoFingersAtOnce) {
    TwoPlayers m;
    Down(m, 1, kLeft);
    Down(m, 2, kRight);
    Down(m, 3, {kRight.x - 20.f, kRight.y});  // player 2 takes the newer finger
    EXPECT_EQ(m.p1->indexTouch, 0);
    EXPECT_EQ(m.p2->indexTouch, 2);
    qv::Input::InjectTouchMove(1, {kLeft.x - 40.f, kLeft.y - 30.f});
    qv::Input::InjectTouchMove(3, {kRight.x + 60.f, kRight.y - 40.f});
    m.Step(1);
    const qv::Vec3 pull = m.p1->bow->diffToLineBow;
    ASSERT_NE(pull, qv::Vec3{});
    // Both right fingers lift in the same frame: player 2 fires, the list then loses two.
    qv::Input::InjectTouchUp(2);
    qv::Input::InjectTouchUp(3);
    // Two frames are needed: in the first the lifts are reported and player 2 fires, in the second
    // the list is down to one touch. Player 1's entry lies before the two that vanish, so its
    // index must stay 0 and not be lowered by the count of lost touches.
    m.Step(2);
    EXPECT_EQ(FlyingArrows(*m.scene, 2), 1);
    // Player 1's finger is still down: its drag goes on, following that finger.
    EXPECT_TRUE(m.p1->isClick);
    EXPECT_TRUE(m.p1->bow->drawingBow);
    EXPECT_EQ(m.p1->indexTouch, 0);
    // Finger 1 has not moved since the pull was recorded, so the value must be identical; a jump
    // would mean that the drag had been reading another finger.
    EXPECT_EQ(m.p1->bow->diffToLineBow, pull);
    Move(m, 1, {kLeft.x - 90.f, kLeft.y - 60.f});
    EXPECT_NE(m.p1->bow->diffToLineBow, pull);
    Up(m, 1);
    EXPECT_EQ(FlyingArrows(*m.scene, 1), 1);
}

// A head hit is worth two points and another part or a bomb one, credited to the other player. The
// 5 damage is far above the 1 health left, so each blow is a kill.
TEST(PlayerControlTwoPlayerTest, KillsScoreForTheOpponentAndTheDeadRespawnShielded) {
    struct Case {
        const char* part;
        bool bomb;
        int points;
    };
    for (const Case c : {Case{"Head", false, 2}, Case{"Torso", false, 1}, Case{"L_Foot", false, 1}, Case{"", true, 1}}) {
        SCOPED_TRACE(std::string(c.part) + (c.bomb ? "bomb" : ""));
        TwoPlayers m;
        // The score texts the two-player interface shows above each side.
        qv::Text* score1 = m.scene->CreateNode("Score1")->AddComponent<qv::Text>();
        qv::Text* score2 = m.scene->CreateNode("Score2")->AddComponent<qv::Text>();
        score1->text = score2->text = "-";
        m.ui->scorePlayer1TxtMode2Player = score1;
        m.ui->scorePlayer2TxtMode2Player = score2;
        m.p2->curHp = 1.f;
        if (c.bomb)
            m.p2->GetBomb(5.f);
        else
            m.p2->GetHit(5.f, c.part, nullptr, nullptr, 0.f);
        EXPECT_EQ(m.gc->score1, c.points);
        EXPECT_EQ(m.gc->score2, 0);
        EXPECT_EQ(score1->text, std::to_string(c.points));
        EXPECT_EQ(score2->text, "-") << "only the scorer's text changes";
        // A second blow on the dead fighter scores nothing more.
        m.p2->GetHit(5.f, "Head", nullptr, nullptr, 0.f);
        EXPECT_EQ(m.gc->score1, c.points);
        // The Ref is taken before the wait because p2 is a plain pointer that must not be used
        // after the body is removed. The wait of 3.1 seconds runs just past the 3 second respawn
        // delay, and the new fighter is fetched from the manager.
        qv::Ref<PlayerController> dead = m.p2;
        m.StepSeconds(3.1f);
        EXPECT_FALSE(dead);
        PlayerController* again = m.manager->player2.get();
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->isShield);
        EXPECT_GT(again->node()->GetPosition().x, 0.f);
        m.StepSeconds(2.1f);
        EXPECT_FALSE(again->isShield);  // a 2 s shield for player 2
    }
    // Player 1 dying gives player 2 the points; a shielded fighter ignores bombs.
    TwoPlayers m;
    m.p1->curHp = 1.f;
    m.p1->GetShieldItem(5.f, true);
    m.p1->GetBomb(5.f);
    EXPECT_EQ(m.p1->curHp, 1.f);
    // The same shield that turned the bomb away does not stop this direct GetHit: it kills, and
    // the head hit brings player 2 two points.
    m.p1->GetHit(5.f, "Head", nullptr, nullptr, 0.f);
    EXPECT_EQ(m.gc->score2, 2);
}

// ---------------------------------------------------------------- campaign death

TEST(PlayerDeathTest, FirstDeathOffersTheReviveSecondLosesTheLevel) {
    Campaign m;
    m.player->curHp = 1.f;
    m.player->GetHit(3.f, "Torso", nullptr, nullptr, 0.f);
    EXPECT_TRUE(m.player->isDie);
    // The offer comes 3 seconds after the death. Checking at 2.9 and again at 3.1 seconds pins the
    // delay from both sides.
    m.StepSeconds(2.9f);
    EXPECT_FALSE(m.ui->revivePanel->activeSelf());
    m.StepSeconds(0.2f);
    EXPECT_TRUE(m.ui->revivePanel->activeSelf());
    EXPECT_TRUE(m.manager->isRevive);
    EXPECT_FALSE(m.manager->player1);
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::countPlayModeCampain), 0);

    // Revived (as the video reward does), then killed again: the level is lost.
    m.ui->revivePanel->SetActive(false);
    PlayerController* back = m.manager->SpawnStickManPlayer(true, false, true);
    m.Step(1);
    EXPECT_TRUE(back->isShield);
    // The revived fighter arrives shielded. The shield is taken off so that the next blow is an
    // ordinary kill; since isRevive is already set, that death leads to the loss and not to a
    // second offer.
    back->isShield = false;
    back->curHp = 1.f;
    back->GetHit(3.f, "Head", nullptr, nullptr, 0.f);
    m.StepSeconds(3.1f);
    EXPECT_FALSE(m.ui->revivePanel->activeSelf());
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::countPlayModeCampain), 1);
    EXPECT_TRUE(m.Fighters().empty());
}

TEST(PlayerDeathTest, NoOfferOnceTheLevelIsWon) {
    Campaign m;
    m.player->curHp = 1.f;
    m.player->GetHit(3.f, "Torso", nullptr, nullptr, 0.f);
    // Set after the fatal hit but before the 3 seconds are over, so the test shows that the flag
    // is looked at when the delay ends and not at the moment of death.
    m.manager->isEndGame = true;  // the boss died in the same moment
    m.StepSeconds(3.2f);
    EXPECT_FALSE(m.ui->revivePanel->activeSelf());
    EXPECT_FALSE(m.manager->isRevive);
    EXPECT_EQ(MatchScene::Pref(GamePlayVariable::countPlayModeCampain), 0);
}

TEST(PlayerDeathTest, HelmetFallsOffAndTheSureHitShowsTheHealHint) {
    Campaign m;
    qv::Node* head = m.player->bodyPart[static_cast<int>(BodyPart_StickMan::Head)]->node();
    qv::Node* helmet = head->CreateChild("Helmet");
    auto* rb = helmet->AddComponent<qv::Rigidbody2D>();
    rb->SetBodyType(qv::RigidbodyType2D::Dynamic);
    // Frozen constraints keep the dynamic body from falling off while the player lives. The fatal
    // hit must both move the helmet from the head to the fighter's root and clear the constraints,
    // as one without the other would leave it stuck.
    rb->SetConstraints(qv::RigidbodyConstraints2D::FreezeAll);
    m.player->helmet = helmet;
    // With autoExactly at 2 and the first hint showing, the next hit has to swap the hints:
    // tutorialItem1 goes off and tutorialItem2 comes on.
    m.manager->autoExactly = 2;
    m.manager->tutorialItem1->SetActive(true);
    m.player->GetHit(1.f, "Torso", nullptr, nullptr, 0.f);
    EXPECT_FALSE(m.manager->tutorialItem1->activeSelf());
    EXPECT_TRUE(m.manager->tutorialItem2->activeSelf());
    EXPECT_EQ(helmet->parent(), head);  // still alive: it stays on
    m.player->curHp = 1.f;
    m.player->GetHit(3.f, "Torso", nullptr, nullptr, 0.f);
    EXPECT_EQ(helmet->parent(), m.player->node());
    EXPECT_EQ(rb->constraints(), qv::RigidbodyConstraints2D::None);
}

}  // namespace
