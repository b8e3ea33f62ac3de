// The first match's demonstration shot and the item tutorial.
#include <functional>
#include <set>
#include <string>

#include "combat/bow_script.hpp"
#include "match/tutorial_hand.hpp"
#include "match/ui_effect.hpp"
#include "support/test_log.hpp"
#include "ui_test_scene.hpp"

namespace {

int Pref(const char* key) { return qv::PlayerPrefs::GetInt(key, 0); }

// Counts by tag over the whole scene, so dots of any bow are included.
int ShownHintDots(const qv::Scene& scene) { return static_cast<int>(scene.FindNodesWithTag("HintFire").size()); }

// A profile that has not seen the tutorial. The key is deleted rather than stored as 0, so a test
// can also tell with HasKey that nothing was written.
UIScene::Setup FirstStart() {
    UIScene::Setup s;
    s.isPlayTutorial = 0;
    s.profile = [] { qv::PlayerPrefs::DeleteKey(GamePlayVariable::isPlayTutorial); };
    return s;
}

TEST(FirstMatch, TheHandDrawsTheFirstShotWithTheLongHintThenTheTutorialIsStored) {
    UIScene u(FirstStart());
    ASSERT_EQ(u.gc->isPlayTutorial, 0);
    u.StartLevel();
    qv::Node* hand = u.ui->animTutorial.get();
    ASSERT_TRUE(UIScene::Shown(hand));
    EXPECT_EQ(u.gc->isSpawnSuperHintFire, 0) << "the long aim hint";
    EXPECT_TRUE(u.Shown("TutorialCanvas/animTutorial/howToPlay"));
    auto* h = hand->GetComponent<TutorialHand>();
    PlayerController* p = u.player();
    ASSERT_NE(p, nullptr);
    BowScript* bow = p->bow.get();

    // The fighter follows the hand: it draws while the finger is down, with the 30-dot hint.
    int mostDots = 0;
    bool drew = false, released = false;
    // A baseline, since what matters is that the demonstration adds to the count.
    const int arrowsBefore = Pref(GamePlayVariable::arrowShootedCount);
    // Stops on the frame that ends the tutorial. The cap of 600 frames keeps a stuck demonstration
    // from looping forever; the isPlayTutorial check below then fails.
    for (int i = 0; i < 600 && u.gc->isPlayTutorial == 0; ++i) {
        u.Step();
        if (bow->drawingBow) drew = true;
        // The bow is also undrawn before the shot begins, so a release counts only after a draw
        // was seen.
        if (drew && !bow->drawingBow) released = true;
        // The dots are gone again by the end, so the largest number seen on the way is kept.
        mostDots = std::max(mostDots, ShownHintDots(*u.scene));
        if (UIScene::Shown(u.ui->tay1.get())) {
            EXPECT_TRUE(h->isDemonstrating());
        }
    }
    EXPECT_TRUE(drew);
    EXPECT_TRUE(released);
    EXPECT_EQ(mostDots, 30);
    EXPECT_GT(Pref(GamePlayVariable::arrowShootedCount), arrowsBefore) << "the demonstration shot flew";

    // Its end: stored, the fighter is the player's, the hand stays over "Kill him!".
    EXPECT_EQ(u.gc->isPlayTutorial, 1);
    // The value in the running game and the stored one are separate; both must change, or the
    // demonstration would come back at the next start.
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::isPlayTutorial, 0), 1);
    EXPECT_EQ(u.gc->isSpawnSuperHintFire, 0);
    EXPECT_TRUE(h->End);
    EXPECT_FALSE(p->isClick);
    EXPECT_TRUE(bow->isInitial);
    EXPECT_FALSE(UIScene::Shown(u.ui->tay0.get()));
    EXPECT_FALSE(UIScene::Shown(u.ui->tay1.get()));
    EXPECT_TRUE(UIScene::Shown(hand));
    EXPECT_TRUE(u.Shown("TutorialCanvas/animTutorial/killHim"));
    EXPECT_FALSE(u.Shown("TutorialCanvas/animTutorial/howToPlay"));
    EXPECT_EQ(ShownHintDots(*u.scene), 0);
}

// Notes the places during the tutorial, then loses and restarts eight times. The later places are
// random, so the test asks for some variety over all rounds and not for a change in each one.
TEST(FirstMatch, FightersStandAtTheirTemplatesPlacesThenAtRandomRows) {
    UIScene u(FirstStart());
    u.StartLevel();
    const qv::Vec3 player0 = u.player()->node()->localPosition();
    EnemyController* e = u.FirstEnemy();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->idPostion, 0);
    const qv::Vec3 enemy0 = e->node()->localPosition();
    ASSERT_TRUE(u.StepUntil([&] { return u.gc->isPlayTutorial == 1; }, 10.f));

    std::set<int> rows;
    bool playerMoved = false;
    for (int i = 0; i < 8; ++i) {
        // The loss takes two calls, one for the panel and one for the manager, before the restart
        // button is pressed. The steps between let the scene settle before the fighters are looked
        // up again.
        u.ui->OnLoseGameModeCampain();
        u.manager->OnEndLoseGameCampain();
        u.Step();
        u.ui->PressedRestartLoseGameModeCampain();
        u.Step();
        EXPECT_FALSE(UIScene::Shown(u.ui->animTutorial.get()));
        EXPECT_EQ(u.gc->isSpawnSuperHintFire, 1) << "the bow's own short hint from now on";
        // A round in which no enemy is found adds no row.
        if (EnemyController* en = u.FirstEnemy()) {
            rows.insert(en->idPostion);
            (void)enemy0;
        }
        if (u.player()->node()->localPosition().x != player0.x) playerMoved = true;
    }
    // The set drops repeats, so a size above 1 means at least two different rows came up.
    EXPECT_GT(rows.size(), 1u) << "rows are drawn once the tutorial is done";
    EXPECT_TRUE(playerMoved);
}

TEST(FirstMatch, ARestartBeforeTheEndPlaysTheDemonstrationAgain) {
    UIScene u(FirstStart());
    u.StartLevel();
    u.StepSeconds(0.5f);
    // Fetched before the restart and used after it: the restart reuses the same hand and must
    // reset its End flag.
    auto* h = u.ui->animTutorial->GetComponent<TutorialHand>();
    u.ui->OnLoseGameModeCampain();
    u.manager->OnEndLoseGameCampain();
    u.ui->PressedRestartLoseGameModeCampain();
    EXPECT_TRUE(UIScene::Shown(u.ui->animTutorial.get()));
    EXPECT_FALSE(h->End);
    ASSERT_TRUE(u.StepUntil([&] { return u.gc->isPlayTutorial == 1; }, 10.f));
    EXPECT_TRUE(h->End);
}

// A level 3 match with a chosen number of heal items and no enemy killed so far. Killing the first
// enemy is what opens the item tutorial, provided a heal item is owned.
class ItemTutorial {
public:
    explicit ItemTutorial(int heals) : u(Make(heals)) { u.StartLevel(); }
    static UIScene::Setup Make(int heals) {
        UIScene::Setup s;
        s.level = 3;
        // Captures heals by value because the callback runs after Make has returned, when the
        // parameter no longer exists.
        s.profile = [heals] {
            qv::PlayerPrefs::SetInt(GamePlayVariable::heal, heals);
            // Starts the count at zero, so the kill in KillFirstEnemy is the first one and brings
            // it to 1.
            qv::PlayerPrefs::SetInt(GamePlayVariable::enemyCount, 0);
        };
        return s;
    }
    void KillFirstEnemy() {
        EnemyController* e = u.FirstEnemy();
        ASSERT_NE(e, nullptr);
        e->GetHit(1000.f, "Torso", nullptr, nullptr, 0.f);
        u.Step();
    }
    bool Shown(const qv::Ref<qv::Node>& n) const { return UIScene::Shown(n.get()); }
    UIScene u;
};

TEST(ItemTutorialCase, WithoutAHealItemItIsNeverShown) {
    ItemTutorial t(0);
    t.KillFirstEnemy();
    EXPECT_EQ(Pref(GamePlayVariable::enemyCount), 1);
    // The same 6 s in which the test with a heal item waits for autoExactly to turn 1; here it has
    // to stay 0.
    t.u.StepSeconds(6.f);
    EXPECT_FALSE(t.Shown(t.u.manager->tutorialItem));
    EXPECT_FALSE(t.Shown(t.u.manager->bgTutorialItem));
    EXPECT_EQ(t.u.manager->autoExactly, 0);
}

// Follows the tutorial through its stages: the first hint, autoExactly at 1 for the forced shot,
// the hit that swaps in the second hint, and the press that uses the one heal item and closes both
// panels.
TEST(ItemTutorialCase, TheNextEnemyShotIsMadeToHitThenTheHealHintAndAPressHeals) {
    ItemTutorial t(1);
    t.KillFirstEnemy();
    Manager* m = t.u.manager.get();
    ASSERT_TRUE(t.Shown(m->tutorialItem));
    EXPECT_TRUE(t.Shown(m->bgTutorialItem));
    EXPECT_TRUE(t.Shown(m->tutorialItem1));
    EXPECT_FALSE(t.Shown(m->tutorialItem2));
    // The first hint's animation ends; a second later the next shot is to hit for sure.
    ASSERT_TRUE(t.u.StepUntil([&] { return m->autoExactly == 1; }, 6.f));
    // The next enemy comes, shoots and hits; the player's hit handling shows the heal hint.
    PlayerController* p = t.u.player();
    // The long limit covers the next enemy's arrival, its aiming and the arrow's flight.
    ASSERT_TRUE(t.u.StepUntil([&] { return t.Shown(m->tutorialItem2); }, 30.f));
    EXPECT_FALSE(t.Shown(m->tutorialItem1));
    EXPECT_LT(p->curHp, p->hp);
    EXPECT_TRUE(t.u.Shown("TutorialItemCanvas/tutorialItem/tutorialItem2/Pointer"));

    t.u.Tap("HudCanvas/modeCampainPanel/item/HealBtn");
    EXPECT_FALSE(t.Shown(m->tutorialItem));
    EXPECT_FALSE(t.Shown(m->bgTutorialItem));
    EXPECT_FLOAT_EQ(p->curHp, p->hp);
    EXPECT_EQ(t.u.gc->heal, 0);
}

TEST(ItemTutorialCase, AnAlreadyHurtPlayerGetsTheHealHintAfterTwoSecondsWithoutAForcedHit) {
    ItemTutorial t(2);
    PlayerController* p = t.u.player();
    // Lowers the health directly, without a hit, so the player is already hurt when the tutorial
    // opens and no enemy shot is needed to make healing useful.
    p->curHp = p->hp - 2.f;
    t.KillFirstEnemy();
    Manager* m = t.u.manager.get();
    ASSERT_TRUE(t.Shown(m->tutorialItem1));
    auto* hint = m->tutorialItem1->GetComponent<TutorialItemHint>();
    ASSERT_NE(hint, nullptr);
    // The hint's animation, then 2 s.
    t.u.StepSeconds(hint->seconds + 1.9f);
    EXPECT_FALSE(t.Shown(m->tutorialItem2));
    t.u.StepSeconds(0.2f);
    EXPECT_TRUE(t.Shown(m->tutorialItem2));
    EXPECT_FALSE(t.Shown(m->tutorialItem1));
    // This path leaves autoExactly at 2, whereas the forced shot is marked by 1.
    EXPECT_EQ(m->autoExactly, 2) << "no enemy shot was forced";
    t.u.Tap("HudCanvas/modeCampainPanel/item/HealBtn");
    EXPECT_FALSE(t.Shown(m->tutorialItem));
    EXPECT_FLOAT_EQ(p->curHp, p->hp);
    EXPECT_EQ(t.u.gc->heal, 1);
}

// Whatever keeps the sure enemy hit off the player, the heal hint comes in bounded time (the
// fight is locked until heal is pressed).
struct SureShotMiss {
    const char* name;
    std::function<void(ItemTutorial&)> spoil;  // runs once the first hint has ended
};
// GoogleTest finds this overload through the parameter's type and prints the name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const SureShotMiss& c, std::ostream* os) { *os << c.name; }

class ItemTutorialBounded : public ::testing::TestWithParam<SureShotMiss> {};

TEST_P(ItemTutorialBounded, TheHealHintComesInBoundedTimeAndAPressEndsTheTutorial) {
    ItemTutorial t(1);
    t.KillFirstEnemy();
    Manager* m = t.u.manager.get();
    auto* hint = m->tutorialItem1->GetComponent<TutorialItemHint>();
    ASSERT_NE(hint, nullptr);
    // Just past the first hint, yet still inside the second that precedes the sure shot, so spoil
    // acts before that shot is made.
    t.u.StepSeconds(hint->seconds + 0.1f);
    ASSERT_FALSE(t.Shown(m->tutorialItem2));
    GetParam().spoil(t);
    // The second before the sure shot, the longest wait for it to hit, and 0.2 s of slack. The
    // time starts after spoil has returned, so frames stepped inside spoil are not counted.
    const float bound = 1.f + UIEffect::kSureShotSeconds + 0.2f;
    ASSERT_TRUE(t.u.StepUntil([&] { return t.Shown(m->tutorialItem2); }, bound)) << "the tutorial stalls";
    EXPECT_FALSE(t.Shown(m->tutorialItem1));
    EXPECT_TRUE(t.u.Shown("TutorialItemCanvas/tutorialItem/tutorialItem2/Pointer")) << "pointed at heal";
    t.u.Tap("HudCanvas/modeCampainPanel/item/HealBtn");
    EXPECT_FALSE(t.Shown(m->tutorialItem));
    EXPECT_FALSE(t.Shown(m->bgTutorialItem));
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    SureShot, ItemTutorialBounded,
    ::testing::Values(
        // A shot already on its way hurts the player just after the first hint: the early
        // levels' mercy then made every later shot miss, the sure one included.
        SureShotMiss{"HurtJustAfterTheFirstHint",
                     [](ItemTutorial& t) { t.u.player()->GetHit(0.2f, "Torso", nullptr, nullptr, 0.f); }},
        // The player's shield stops the sure arrow.
        SureShotMiss{"AShieldStopsIt", [](ItemTutorial& t) { t.u.player()->GetShieldItem(60.f, true); }},
        // The enemy stays frozen and never shoots.
        SureShotMiss{"TheEnemyStaysFrozen",
                     [](ItemTutorial& t) {
                         // The first enemy is dead, so its successor has to arrive before it can
                         // be frozen. A failed ASSERT leaves only this lambda, not the test that
                         // called it.
                         ASSERT_TRUE(t.u.StepUntil([&] { return t.u.FirstEnemy() != nullptr; }, 2.f));
                         t.u.FirstEnemy()->GetIceArrow(60.f);
                     }}),
    [](const ::testing::TestParamInfo<SureShotMiss>& i) { return std::string(i.param.name); });

// Draws the bow with a real touch, opens the tutorial while the finger is down, and expects the
// drag to be dropped: bow, markers and dots go, and the later lift has no shot left to fire.
TEST(ItemTutorialCase, ADragUnderwayWhenTheTutorialOpensLetsGoOfTheBowAndItsMarkers) {
    ItemTutorial t(1);
    PlayerController* p = t.u.player();
    BowScript* bow = p->bow.get();
    const qv::Vec2 from{400.f, 300.f};
    qv::Input::InjectTouchDown(7, from);
    t.u.Step();
    for (int i = 1; i <= 10; ++i) {
        // Ten moves of 12 by 6 take the finger from (400, 300) to (280, 240), with a frame after
        // each so that the bow follows it as a drag.
        qv::Input::InjectTouchMove(7, {from.x - 12.f * i, from.y - 6.f * i});
        t.u.Step();
    }
    // These three make sure a drag is really underway; without them the checks after the kill
    // could pass with nothing drawn.
    ASSERT_TRUE(bow->drawingBow);
    ASSERT_TRUE(UIScene::Shown(t.u.ui->endHintFire1.get()));
    ASSERT_GT(ShownHintDots(*t.u.scene), 0);
    t.KillFirstEnemy();  // the finger is still down
    ASSERT_TRUE(t.Shown(t.u.manager->tutorialItem));
    t.u.Step(2);
    EXPECT_FALSE(bow->drawingBow);
    EXPECT_FALSE(p->isClick);
    EXPECT_FALSE(UIScene::Shown(t.u.ui->endHintFire1.get()));
    EXPECT_FALSE(UIScene::Shown(t.u.ui->startHintFire1.get()));
    EXPECT_FALSE(UIScene::Shown(t.u.ui->lineHintFire1->node()));
    EXPECT_EQ(ShownHintDots(*t.u.scene), 0);
    // Lifting the finger fires nothing.
    const int arrows = Pref(GamePlayVariable::arrowShootedCount);
    // Lifts at (280, 240), where the last move ended, so the release itself adds no further pull.
    qv::Input::InjectTouchUp(7, {from.x - 120.f, from.y - 60.f});
    t.u.Step(2);
    EXPECT_EQ(Pref(GamePlayVariable::arrowShootedCount), arrows);
}

TEST(UIEffectEvents, PanelsStayWhileTheGiftSpinRunsAndPressesScale) {
    UIScene u;
    qv::Node* panel = u.scene->CreateNode("Panel");
    u.ui->isRandomGift = true;
    // While isRandomGift is set, the call leaves the panel active; the same call hides it once the
    // flag is cleared.
    UIEffect::SetDeactivePanel(*panel);
    EXPECT_TRUE(panel->activeSelf());
    u.ui->isRandomGift = false;
    UIEffect::SetDeactivePanel(*panel);
    EXPECT_FALSE(panel->activeSelf());

    qv::Node* mode = u.scene->CreateNode("ModeButton");
    // Starts the sound count from zero, so that the silent press reads 0 and the ordinary button
    // press after it reads 1.
    qv::AudioSystem::ClearPlayed();
    UIEffect::EffectClickDownModeCampain(*mode);
    EXPECT_EQ(mode->localScale(), qv::Vec3(0.9f, 0.9f, 0.f));
    EXPECT_EQ(qv::AudioSystem::CountPlayed("clickButton"), 0) << "the mode buttons press silently";
    UIEffect::EffectClickUpButton(*mode);
    EXPECT_EQ(mode->localScale(), qv::Vec3(1.f, 1.f, 1.f));
    UIEffect::EffectClickDownButton(*mode);
    EXPECT_EQ(qv::AudioSystem::CountPlayed("clickButton"), 1);

    auto* fx = panel->AddComponent<UIEffect>();
    // The log line shows the delay it was scheduled with, as 0.250000, so the test need not wait
    // for the wheel.
    fx->EndCompleteBlackListAnim();
    EXPECT_EQ(LogCount("UIManager.RandomGiftCompleteBlackList(0.250000)"), 1) << "the wheel spins a quarter second after";
}

}  // namespace

namespace {

TEST(FirstMatch, AShotThatKillsTheEnemyBeforeTheHandsLastFrameStillEndsTheTutorial) {
    UIScene u(FirstStart());
    u.StartLevel();
    auto* h = u.ui->animTutorial->GetComponent<TutorialHand>();
    // Until the finger lifts, hiding the hand ends nothing.
    ASSERT_TRUE(u.StepUntil([&] { return UIScene::Shown(u.ui->tay1.get()); }, 3.f));
    // Waited for after tay1, so that a raised finger seen before the press is not taken for the
    // release.
    ASSERT_TRUE(u.StepUntil([&] { return UIScene::Shown(u.ui->tay0.get()); }, 3.f));
    // The enemy's fall hides the hand right after the release.
    UIManager::SetShown(u.ui->animTutorial, false);
    // No frame is stepped in between: hiding the hand must itself finish and store the tutorial.
    EXPECT_EQ(u.gc->isPlayTutorial, 1);
    EXPECT_EQ(Pref(GamePlayVariable::isPlayTutorial), 1);
    EXPECT_TRUE(h->End);
    EXPECT_FALSE(UIScene::Shown(u.ui->tay0.get()));
}

TEST(FirstMatch, HidingTheHandBeforeTheShotLeavesTheTutorialToBePlayed) {
    UIScene u(FirstStart());
    u.StartLevel();
    ASSERT_TRUE(u.StepUntil([&] { return UIScene::Shown(u.ui->tay1.get()); }, 3.f));
    // The finger is still down, so the shot has not been made and hiding the hand must not count
    // as the end.
    UIManager::SetShown(u.ui->animTutorial, false);
    EXPECT_EQ(u.gc->isPlayTutorial, 0);
    // Stricter than reading the value: even a stored 0 would fail here.
    EXPECT_FALSE(qv::PlayerPrefs::HasKey(GamePlayVariable::isPlayTutorial));
}

}  // namespace
