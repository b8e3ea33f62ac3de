// The lose and win panels and their buttons, the reward panel, the new-weapon panel and the
// rating prompt.
#include <algorithm>

#include "engine/anim/skeleton_animation.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/render/font_library.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/software_target.hpp"
#include "engine/ui/canvas_group.hpp"
#include "match/character_preview_anim.hpp"
#include "match/coin_effect.hpp"
#include "match/end_animation.hpp"
#include "support/test_log.hpp"
#include "services/moregame_item_ui.hpp"
#include "ui_test_scene.hpp"

namespace {

// A key that was never stored reads as 0, the same as a stored 0. Where that difference matters a
// test has to call GetInt with a default of its own, as the curOutfit check does with -5.
int Pref(const char* key) { return qv::PlayerPrefs::GetInt(key, 0); }

constexpr const char* kWin = "EndPanelsCanvas/endWinModeCampainPanel";
constexpr const char* kLose = "EndPanelsCanvas/endLoseModeCampainPanel";

// A missing sound manager or audio source counts as silence, so a false result alone does not
// prove the music was switched off. The win test therefore also expects true after the next level
// starts.
bool MusicOn() {
    SoundAndAudioManager* sm = SoundAndAudioManager::instance;
    return sm && sm->audioSourceBG.get() && sm->audioSourceBG->enabled();
}

// The panel names the level that was won although the counter has already moved on: with level 7
// stored, gc->level is 8 while the card reads "Level 7". Next level then starts 8 and keeps the 30
// points, where a restart after a loss goes back to 0.
TEST(WinPanel, NamesTheLevelJustWonAndNextLevelGoesOnWithTheScore) {
    UIScene::Setup s;
    s.level = 7;
    // The profile callback runs after the fixture has stored its own keys and before the game
    // state loads, so it can add keys or override those the Setup fields wrote.
    s.profile = [] { qv::PlayerPrefs::SetInt(GamePlayVariable::sound, 1); };
    UIScene u(s);
    u.StartLevel();
    u.ui->RunEffectScoreModeCampain(30);
    u.StepSeconds(0.5f);
    // Forgets the sounds of the running level, so the count below covers what opening the win
    // panel plays.
    qv::AudioSystem::ClearPlayed();
    u.manager->OnEndWinGameCampain();
    EXPECT_EQ(u.gc->level, 8);
    EXPECT_TRUE(u.Shown(kWin));
    EXPECT_EQ(u.TextAt(std::string(kWin) + "/Card/levelTxtEndWinGameModeCampain"), "Level 7");
    EXPECT_EQ(u.TextAt(std::string(kWin) + "/Card/scoreTxtEndWinGameModeCampain"), "30");
    EXPECT_EQ(u.gc->stateGame, StateGame::EndGame);
    EXPECT_TRUE(u.Shown(std::string(kWin) + "/watchAdsWinGame"));
    EXPECT_EQ(qv::AudioSystem::CountPlayed("endGameWin"), 1);
    EXPECT_FALSE(MusicOn());

    u.Tap(std::string(kWin) + "/Card/nextLevel");
    EXPECT_FALSE(u.Shown(kWin));
    EXPECT_EQ(u.gc->stateGame, StateGame::RunningGame);
    EXPECT_EQ(u.ui->levelTxtModeCampainPanel->text, "Level 8");
    EXPECT_EQ(u.ui->scoreTxtModeCampainPanel->text, "30") << "the score goes on over won levels";
    EXPECT_TRUE(u.Shown("HudCanvas/modeCampainPanel/LevelBox/ExpBar"));
    EXPECT_FALSE(UIScene::Shown(u.ui->animBoss.get()));
    EXPECT_NE(u.player(), nullptr) << "the next level has started";
    // The music is looked for two frames after the tap, not in the same frame.
    u.Step(2);
    EXPECT_TRUE(MusicOn());
}

// The language is read from the profile while the scene is built, so each language gets a scene of
// its own. The expected caption comes from the same language table as the label, which keeps the
// test valid when a translation changes.
TEST(WinPanel, TheAuthoredPanelCaptionsTheBestScoreInEveryLanguage) {
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        UIScene::Setup s;
        s.language = language;
        s.level = 4;
        s.profile = [] { qv::PlayerPrefs::SetInt(GamePlayVariable::bestScore, 95); };
        UIScene u(s);
        LanguageManager* lm = LanguageManager::instance;
        ASSERT_NE(lm, nullptr);
        u.StartLevel();
        u.manager->OnEndWinGameCampain();
        u.Step();
        const std::string caption = std::string(kWin) + "/Card/bestScoreEndWin";
        EXPECT_TRUE(u.Shown(caption));
        EXPECT_EQ(u.TextAt(caption), lm->GetText("best") + " " + lm->GetText("score"));
        EXPECT_EQ(u.TextAt(std::string(kWin) + "/Card/bestScoreValueEndWin"), "95");
    }
}

// Coins thrown by a last kill are not left lying or flying behind an end panel: they arrive at once.
TEST(EndPanels, CoinsStillOnTheirWayPayWhenAPanelOpens) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "lose");
        UIScene::Setup s;
        s.level = 4;
        UIScene u(s);
        u.StartLevel();
        u.StepSeconds(0.5f);
        // Counts the coins whose node is active in the hierarchy; a coin that is switched off adds
        // 0 even if it is still in the tree.
        auto shownCoins = [&u] {
            std::vector<CoinEffect*> coins;
            u.scene->root()->GetComponentsInChildren<CoinEffect>(coins, false);
            int n = 0;
            for (CoinEffect* c : coins) n += c->node()->activeInHierarchy();
            return n;
        };
        const int gold = u.gc->gold;
        // FirstEnemy returns null when no character carries an EnemyController, so the level must
        // be running with its enemy in place before this hit.
        u.FirstEnemy()->GetHit(1000.f, "Head", nullptr, nullptr, 0.f);
        u.StepSeconds(0.6f);
        // Each coin is worth one gold. If five are thrown from a balance of 0, gc->gold is 5 at
        // once while the label still reads "0"; opening the panel must leave the balance at 5, and
        // the label reaches "5" later.
        const int thrown = shownCoins();
        // Without a coin in flight the checks after the panel opens would prove nothing, so the
        // test stops here.
        ASSERT_GT(thrown, 0);
        ASSERT_EQ(u.gc->gold, gold + thrown) << "stored as they were thrown";
        ASSERT_EQ(u.ui->goldTxtMainPanel->text, std::to_string(gold)) << "still tumbling";
        if (win) {
            u.manager->OnEndWinGameCampain();
        } else {
            // A loss takes two calls: the UI call is enough to open the panel, as the video tests
            // show, and the match manager is then told that the match has ended. A win goes
            // through the manager alone.
            u.ui->OnLoseGameModeCampain();
            u.manager->OnEndLoseGameCampain();
        }
        EXPECT_EQ(shownCoins(), 0);
        EXPECT_EQ(u.gc->gold, gold + thrown);
        EXPECT_EQ(Pref(GamePlayVariable::gold), gold + thrown);
        // Four seconds leave room for a late coin to land, so a coin paid both on opening and on
        // arrival would show up as a balance that is too high.
        u.StepSeconds(4.f);
        EXPECT_EQ(u.gc->gold, gold + thrown) << "each paid once";
        EXPECT_EQ(u.ui->goldTxtMainPanel->text, std::to_string(gold + thrown)) << "each shown once";
    }
}

// The next boss is looked up by the new level's distance from startLv. Winning 11 leads to level
// 12, and 12 - 10 = 2 picks entry 2, outfit 4. Winning 12 leads to level 13, and entry 3 gives
// outfit 2 with bow 4. The values in the two lists differ from their positions, so using the
// position itself as the outfit or bow index would fail.
TEST(WinPanel, ShowsTheNextBossAndStartsItsPreviewWhenTheOutfitStoreOffersOne) {
    UIScene::Setup s;
    s.level = 11;
    s.profile = [] {
        qv::PlayerPrefs::SetInt(GamePlayVariable::startLv, 10);
        qv::PlayerPrefs::SetInt(GamePlayVariable::endLv, 14);
    };
    UIScene u(s);
    // Both lists are replaced after the scene is built and before the level starts. They run in
    // parallel: one position gives the boss's outfit and its bow.
    u.ui->outfitBlackLists = {0, 1, 4, 2, 3};
    u.ui->bowBlackLists = {1, 2, 6, 4, 5};
    u.StartLevel();
    u.manager->OnEndWinGameCampain();
    const std::string name = u.TextAt(std::string(kWin) + "/Card/NextBoss/nameNextBossEndWinGameModeCampain");
    EXPECT_EQ(name, u.gc->outfitOfPlayers[4].nameOutfit) << "level 12 fights entry 2";
    u.Tap(std::string(kWin) + "/Card/nextLevel");

    // The preview wears the next boss's outfit and holds its bow, and is running its cycle.
    u.manager->OnEndWinGameCampain();
    // This pointer is used again after the third win, so the test relies on the panel keeping the
    // same preview node between openings.
    qv::Node* preview = u.Find(std::string(kWin) + "/Card/NextBoss/animEndWinGame");
    ASSERT_TRUE(preview);
    auto* anim = preview->GetComponent<qv::SkeletonAnimation>();
    ASSERT_TRUE(anim && anim->valid());
    const qv::Skeleton& sk = *anim->skeleton();
    // Exactly one skin must be worn; putting the next outfit on over the previous one would leave
    // two.
    ASSERT_EQ(sk.skins().size(), 1u);
    EXPECT_EQ(sk.skins()[0]->name, "set" + u.gc->outfitOfPlayers[2].idAnim);
    qv::Skeleton& body = *anim->skeleton();
    EXPECT_EQ(body.FindSlot("bow")->attachment, "bowl/bow" + u.gc->bows[4].idAnim);
    EXPECT_EQ(body.FindSlot("arrow")->attachment, "arrow/" + u.gc->bows[4].idAnim);
    EXPECT_TRUE(preview->GetComponent<CharacterPreviewAnim>()->isRun);
    EXPECT_TRUE(UIScene::Shown(preview));
    // Drawn on the card: the figure's pieces are there to see.
    qv::SoftwareTarget target(1280, 720);
    ASSERT_TRUE(target.valid());
    // The attachment count is taken while drawing, so a frame has to be rendered before it can be
    // read.
    qv::Renderer().Render(*u.scene, target);
    // A floor rather than an exact number, so small changes to the figure's art do not break the
    // test while an almost empty figure still does.
    EXPECT_GT(anim->lastDrawnAttachments(), 15);

    // A run with no target for the level: no name and no figure, rather than the last boss's.
    u.Tap(std::string(kWin) + "/Card/nextLevel");
    // The list is emptied after the figure has been shown, so the panel has to clear an old name
    // and hide an old figure, not merely leave them unset.
    u.ui->outfitBlackLists.clear();
    u.manager->OnEndWinGameCampain();
    EXPECT_EQ(u.TextAt(std::string(kWin) + "/Card/NextBoss/nameNextBossEndWinGameModeCampain"), "");
    EXPECT_FALSE(UIScene::Shown(preview));
}

// The three scores are kept apart on purpose of the check: the best is 184, the stored run 20 and
// the points added 37. Even 20 + 37 = 57 stays below 184, so a card showing 184 can only be
// showing the best score.
TEST(LosePanel, ShowsTheBestScoreNotTheLostRunsAndRestartPlaysTheLevelAgain) {
    UIScene::Setup s;
    s.level = 5;
    s.profile = [] {
        qv::PlayerPrefs::SetInt(GamePlayVariable::bestScore, 184);
        qv::PlayerPrefs::SetInt(GamePlayVariable::curScore, 20);
    };
    UIScene u(s);
    u.StartLevel();
    u.ui->RunEffectScoreModeCampain(37);
    u.StepSeconds(0.5f);
    qv::AudioSystem::ClearPlayed();
    u.ui->OnLoseGameModeCampain();
    u.manager->OnEndLoseGameCampain();
    EXPECT_TRUE(u.Shown(kLose));
    EXPECT_FALSE(UIScene::Shown(u.ui->modeCampainPanel.get()));
    EXPECT_EQ(u.TextAt(std::string(kLose) + "/Card/scoreTxtEndLoseGameModeCampain"), "184");
    EXPECT_EQ(u.TextAt(std::string(kLose) + "/Card/levelTxtEndLoseGameModeCampain"), "Level 5");
    EXPECT_EQ(u.TextAt(std::string(kLose) + "/Card/bestScoreEndLose"), "Best Score");
    EXPECT_EQ(qv::AudioSystem::CountPlayed("endGameLose"), 1);
    EXPECT_EQ(u.gc->stateGame, StateGame::EndGame);
    // The profile started with 20 here, so reading 0 means the stored run score was reset or
    // removed by the loss.
    EXPECT_EQ(Pref(GamePlayVariable::curScore), 0) << "the run is over";

    u.Tap(std::string(kLose) + "/Card/replayEndLose");
    EXPECT_FALSE(u.Shown(kLose));
    EXPECT_TRUE(UIScene::Shown(u.ui->modeCampainPanel.get()));
    EXPECT_EQ(u.gc->stateGame, StateGame::RunningGame);
    EXPECT_EQ(u.ui->levelTxtModeCampainPanel->text, "Level 5");
    // The restarted level begins from zero, with neither the stored 20 nor the 37 points carried
    // over.
    EXPECT_EQ(u.ui->scoreTxtModeCampainPanel->text, "0");
    EXPECT_NE(u.player(), nullptr);
}

// The parameter is true for the win panel and false for the lose panel.
class HomeButton : public ::testing::TestWithParam<bool> {};

TEST_P(HomeButton, BackToTheMainMenu) {
    const bool win = GetParam();
    UIScene u;
    // The scene is built without the menus, so the test supplies a bare node as the main panel. It
    // starts inactive, which makes its being active at the end the work of the home button.
    qv::Node* menu = u.scene->CreateNode("MainPanel");
    menu->SetActive(false);
    u.ui->mainPanel = menu;
    // The menu's black-list bar shows whether the menu behind the panel was refreshed.
    qv::Image* bar = u.scene->CreateNode("BlackListBar")->AddComponent<qv::Image>();
    // A fill amount of -1 lies outside the normal range of 0 to 1, so it marks a bar nobody has
    // written to. Any refresh leaves a value of 0 or more.
    bar->fillAmount = -1.f;
    u.ui->progressBlackListMainPanel = bar;
    // Level 1 lies inside the range 1 to 10, which gives the progress bar a proper range to be
    // computed from.
    u.gc->startLv = 1;
    u.gc->endLv = 10;
    u.StartLevel();
    if (win) {
        u.manager->OnEndWinGameCampain();
    } else {
        u.ui->OnLoseGameModeCampain();
        u.manager->OnEndLoseGameCampain();
    }
    // This checks both directions: after a loss the bar must have been written, and after a win it
    // must still hold -1.
    EXPECT_EQ(bar->fillAmount >= 0.f, !win) << "the lose panel refreshes the menu behind it";
    u.Tap(std::string(win ? kWin : kLose) + (win ? "/Card/menuEndWin" : "/Card/menuEndLose"));
    EXPECT_EQ(u.gc->stateGame, StateGame::StartGame);
    EXPECT_FALSE(u.Shown(win ? kWin : kLose));
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_FALSE(UIScene::Shown(u.ui->item.get()));
    EXPECT_FALSE(UIScene::Shown(u.ui->modeCampainPanel.get()));
    EXPECT_TRUE(UIScene::Shown(u.ui->goldPanel.get()));
    EXPECT_TRUE(u.ui->goldPanel->GetComponent<qv::Button>()->interactable);
}

// The name generator makes the cases end in /Lose and /Win instead of /0 and /1.
INSTANTIATE_TEST_SUITE_P(Panels, HomeButton, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Win") : std::string("Lose"); });

struct VideoCase {
    const char* name;
    bool win;
    // The text serves twice: it is searched for in the log after a real tap, and passed to the
    // reward handler in the kill test. The trailing space in the win case is part of the text
    // being matched.
    const char* logLine;
};

class EndPanelVideo : public ::testing::TestWithParam<VideoCase> {};

// The default ads mode is "instant", so the tap leads to a paid video without the overlay having
// to be closed. The gold goes from 10 to 80 in the profile as soon as the reward panel is up; the
// shown counter is checked once the panel has gone.
TEST_P(EndPanelVideo, AWatchedVideoPaysSeventyOnceThroughTheRewardPanel) {
    const VideoCase& c = GetParam();
    UIScene::Setup s;
    s.gold = 10;
    UIScene u(s);
    u.StartLevel();
    if (c.win)
        u.manager->OnEndWinGameCampain();
    else
        u.ui->OnLoseGameModeCampain();
    const std::string button = std::string(c.win ? kWin : kLose) + (c.win ? "/watchAdsWinGame" : "/watchAdsLoseGame");
    u.Tap(button);
    ASSERT_TRUE(u.StepUntil([&] { return UIScene::Shown(u.ui->EffectGoldGiftPanel.get()); }, 2.f));
    EXPECT_TRUE(qv::Log::Contains(c.logLine));
    EXPECT_EQ(Pref(GamePlayVariable::countWatchAds), 1);
    // Hiding the button is what stops a second payment from the same opening of the panel.
    EXPECT_FALSE(u.Shown(button)) << "it pays once per opening";
    EXPECT_EQ(u.ui->goldAddEffectGoldGift->text, "+70");
    EXPECT_EQ(Pref(GamePlayVariable::gold), 80) << "stored when the video pays, with its count";
    ASSERT_TRUE(u.StepUntil([&] { return !UIScene::Shown(u.ui->EffectGoldGiftPanel.get()); }, 3.f));
    // The counter starts to climb after the reward panel closes, so it needs this extra second
    // before all three readings agree on 80.
    u.StepSeconds(1.f);
    EXPECT_EQ(u.gc->gold, 80);
    EXPECT_EQ(Pref(GamePlayVariable::gold), 80);
    EXPECT_EQ(u.ui->shownGold, 80);
}

// The game is killed while the reward panel still plays: the coins and the count are stored.
// A second report of the same video in that frame pays nothing more.
TEST_P(EndPanelVideo, AKillMidAnimationKeepsTheCoinsAndASecondReportPaysNothing) {
    const VideoCase& c = GetParam();
    UIScene::Setup s;
    s.gold = 10;
    UIScene u(s);
    u.StartLevel();
    if (c.win)
        u.manager->OnEndWinGameCampain();
    else
        u.ui->OnLoseGameModeCampain();
    const std::string path = std::string(c.win ? kWin : kLose) + (c.win ? "/watchAdsWinGame" : "/watchAdsLoseGame");
    // The reward handler is called directly with the button's node, so the two reports can arrive
    // back to back with no frame between them. Taps could not do this.
    qv::Ref<qv::Node> button(u.Find(path));
    ASSERT_TRUE(button);
    u.ui->OnRewardedWatchAdsForCoins(button, c.logLine);
    u.ui->OnRewardedWatchAdsForCoins(button, c.logLine);
    u.StepSeconds(0.5f);
    ASSERT_TRUE(UIScene::Shown(u.ui->EffectGoldGiftPanel.get())) << "still animating";
    // Destroying the scene plays the part of the kill. The preferences outlive it, so what is read
    // next is what had been stored by then: 10 + 70 = 80 and not 150, with a count of 1 and not 2.
    u.scene.reset();
    EXPECT_EQ(Pref(GamePlayVariable::gold), 80);
    EXPECT_EQ(Pref(GamePlayVariable::countWatchAds), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, EndPanelVideo,
    ::testing::Values(VideoCase{"Lose", false, "Watch Ads bonus coin end lose game"},
                      VideoCase{"Win", true, "Watch Ads bonus coin end win game "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EndPanelVideoClosed, AVideoLeftEarlyPaysNothingAndTheButtonStays) {
    UIScene::Setup s;
    s.adsMode = "video";
    s.gold = 10;
    UIScene u(s);
    u.StepSeconds(0.5f);  // the first video loads
    u.StartLevel();
    u.ui->OnLoseGameModeCampain();
    const std::string button = std::string(kLose) + "/watchAdsLoseGame";
    u.Tap(button);
    ASSERT_TRUE(u.StepUntil([&] { return u.overlay->isVideoShown(); }, 2.f));
    // StepUntil returns in the first frame that finds the overlay shown, and the video is set to
    // last 2 seconds, so closing it now leaves it early.
    u.overlay->closeButton->onClick.Invoke();
    u.StepSeconds(1.f);
    EXPECT_FALSE(UIScene::Shown(u.ui->EffectGoldGiftPanel.get()));
    EXPECT_EQ(u.gc->gold, 10);
    EXPECT_TRUE(u.Shown(button));
    // An abandoned video must not count as watched either; the count and the coins go together.
    EXPECT_EQ(Pref(GamePlayVariable::countWatchAds), 0);
}

// What a paying handler does: the coins stored (one transaction with its marker), then the panel.
void EarnAndShow(UIScene& u, int coins) {
    {
        // The transaction ends at the inner closing brace, before the panel opens. Moving the
        // panel call inside would open the panel while the balance change was still pending.
        qv::PrefsTransaction tx;
        UIManager::ApplyGoldChange(coins);
    }
    u.ui->ShowPaidRewardPanel(coins);
}

// Checks that the balance and the counter are separate. The stored gold is 5 + 120 = 125 from the
// first frame, while the counter stays at 5 until the panel closes and then climbs to 125.
TEST(RewardPanel, ItsAnimationCreditsNothingAndEndsWithTheCounterCountingUpToTheStoredBalance) {
    UIScene::Setup s;
    s.gold = 5;
    UIScene u(s);
    ASSERT_EQ(u.ui->shownGold, 5);
    qv::AudioSystem::ClearPlayed();
    EarnAndShow(u, 120);
    EXPECT_TRUE(UIScene::Shown(u.ui->EffectGoldGiftPanel.get()));
    EXPECT_EQ(u.ui->goldAddEffectGoldGift->text, "+120");
    EXPECT_EQ(qv::AudioSystem::CountPlayed("openBox"), 1);
    auto* anim = u.ui->EffectGoldGiftPanel->GetComponent<EndAnimation>();
    int frames = 0;
    // The limit of 600 frames turns a panel that never closes into a failed duration check instead
    // of an endless loop.
    while (UIScene::Shown(u.ui->EffectGoldGiftPanel.get()) && frames < 600) {
        EXPECT_EQ(Pref(GamePlayVariable::gold), 125) << "frame " << frames;
        EXPECT_EQ(u.ui->shownGold, 5) << "the counter waits for the panel, frame " << frames;
        u.Step();
        ++frames;
    }
    // The frame count times the frame length gives the time the panel was up, which must match the
    // animation's own duration within 0.05 seconds.
    EXPECT_NEAR(frames * UIScene::kFrame, anim->duration, 0.05f);
    // Either sign is accepted, because an effect may have stopped emitting while its particles are
    // still alive.
    EXPECT_TRUE(u.ui->goldEffectMainPanel->isPlaying() || u.ui->goldEffectMainPanel->particleCount() > 0);
    // The counter climbs, never past the balance, and stops on it.
    std::vector<int> shown{u.ui->shownGold};
    // Records a value only when it changes, so the list holds the steps of the climb and not one
    // entry per frame.
    for (int f = 0; f < 60; ++f) {
        u.Step();
        if (u.ui->shownGold != shown.back()) shown.push_back(u.ui->shownGold);
    }
    // Being sorted and ending on 125 together prove that the counter neither fell back nor went
    // past the balance. More than three entries, the starting value included, means at least three
    // separate steps rather than one jump.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GT(shown.size(), 3u) << "counted up in steps";
    EXPECT_EQ(shown.back(), 125);
    EXPECT_EQ(u.gc->gold, 125);
    EXPECT_EQ(Pref(GamePlayVariable::gold), 125);
}

// The second reward replaces the text of the first, so the panel reads "+500" and not "+570", but
// both payments stay: 70 + 500 = 570. Nothing may be paid again when the reused panel finally
// closes.
TEST(RewardPanel, ASecondRewardWhileTheFirstShowsIsPaidOnceAndSoIsTheFirst) {
    UIScene u;
    EarnAndShow(u, 70);
    u.StepSeconds(0.5f);
    EarnAndShow(u, 500);
    EXPECT_EQ(u.gc->gold, 570);
    EXPECT_EQ(u.ui->goldAddEffectGoldGift->text, "+500");
    u.StepSeconds(3.f);
    EXPECT_FALSE(UIScene::Shown(u.ui->EffectGoldGiftPanel.get()));
    EXPECT_EQ(u.gc->gold, 570);
    EXPECT_EQ(Pref(GamePlayVariable::gold), 570);
    EXPECT_EQ(u.ui->shownGold, 570);
}

// Both end panels add to the same counter, so the share on the win panel takes it from 1 to 2.
TEST(ShareButtons, EachPressCountsAShare) {
    UIScene u;
    u.StartLevel();
    u.ui->OnLoseGameModeCampain();
    u.Tap(std::string(kLose) + "/Card/shareEndLose");
    EXPECT_EQ(Pref(GamePlayVariable::countShareGame), 1);
    // Leaves the lose panel through its home handler, so the second level starts with that panel
    // closed.
    u.ui->PressedHomeLoseGameModeCampain();
    u.StartLevel();
    u.manager->OnEndWinGameCampain();
    u.Tap(std::string(kWin) + "/Card/shareEndWin");
    EXPECT_EQ(Pref(GamePlayVariable::countShareGame), 2);
}

TEST(RatePrompt, RateNowStoresTheRatingLaterOnlyCloses) {
    UIScene u;
    u.ui->OpenRatePanel();
    EXPECT_TRUE(u.Shown("RateCanvas/ratePanel"));
    u.Tap("RateCanvas/ratePanel/Card/Later");
    EXPECT_FALSE(u.Shown("RateCanvas/ratePanel"));
    EXPECT_EQ(Pref(GamePlayVariable::isRate), 0);
    u.ui->OpenRatePanel();
    u.Tap("RateCanvas/ratePanel/Card/RateNow");
    EXPECT_FALSE(u.Shown("RateCanvas/ratePanel"));
    EXPECT_EQ(Pref(GamePlayVariable::isRate), 1);
}

// The loop never answers the prompt, so it is expected to be up at the fifth match end (i = 4) and
// again at the sixth (i = 5). The first four must not show it.
TEST(RatePrompt, TheFifthMatchEndAsksOnce) {
    UIScene u;
    for (int i = 0; i < 6; ++i) {
        u.StartLevel();
        u.ui->OnLoseGameModeCampain();
        u.manager->OnEndLoseGameCampain();
        EXPECT_EQ(u.Shown("RateCanvas/ratePanel"), i >= 4) << "match end " << i + 1;
        u.ui->PressedRestartLoseGameModeCampain();
    }
}

// The panel works through a queue of outfit ids. Closing it by either button drops the first entry
// and announces the next, which stays in the list while it is on show: {3, 9} becomes {9}, then
// empty, and the panel stays closed.
TEST(NewWeaponPanel, EquipWearsTheBowNoThanksDoesNotAndTheNextOutfitIsAnnounced) {
    UIScene u;
    // The panel announcing outfit `id`: shown with its name.
    auto announcing = [&u](int id) {
        return UIScene::Shown(u.ui->getNewWeaponPanel.get()) && u.ui->idCurrentOutfitUnlock == id &&
               u.ui->nameNewWeapon->text == u.gc->outfitOfPlayers[static_cast<size_t>(id - 1)].nameOutfit;
    };
    const int before = u.gc->currentBow;
    UIManager::SetShown(u.ui->getNewWeaponPanel, true);
    // The panel's state is set by hand here: isEquipBow decides whether equip wears the bow or the
    // outfit, and the child node acts as the bow's picture.
    u.ui->isEquipBow = true;
    u.ui->idCurrentBowUnlock = 7;
    u.ui->newBowGetNewWeaponPanel->CreateChild("BowPicture");
    u.ui->newOutfits = {3, 9};
    u.Tap("NewWeaponCanvas/getNewWeaponPanel/Card/noThank");
    EXPECT_EQ(u.gc->currentBow, before);
    EXPECT_EQ(u.ui->newBowGetNewWeaponPanel->childCount(), 0) << "the picture is removed";
    EXPECT_EQ(u.ui->newOutfits, std::vector<int>{9});
    EXPECT_TRUE(announcing(9)) << "the next one waiting is announced; the one just shown is not again";

    // Announcing outfit 9 turned the panel into an outfit panel, so the flag has to be set back
    // for equip to wear bow 7.
    u.ui->isEquipBow = true;
    u.Tap("NewWeaponCanvas/getNewWeaponPanel/Card/equip");
    // A bow id is stored unchanged, 7 as 7, unlike an outfit id, which is lowered by one.
    EXPECT_EQ(u.gc->currentBow, 7);
    EXPECT_EQ(Pref(GamePlayVariable::curBow), 7);
    EXPECT_TRUE(u.ui->newOutfits.empty());
    EXPECT_FALSE(UIScene::Shown(u.ui->getNewWeaponPanel.get())) << "nothing waits any more";

    // An outfit: its id is one more than its index.
    UIManager::SetShown(u.ui->getNewWeaponPanel, true);
    u.ui->isEquipBow = false;
    // Id 4 must be worn and stored as index 3.
    u.ui->idCurrentOutfitUnlock = 4;
    u.Tap("NewWeaponCanvas/getNewWeaponPanel/Card/equip");
    EXPECT_EQ(u.gc->currentOutfit, 3);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::curOutfit, -5), 3);
}

// Follows one outfit through both numberings: id 12 has its name at index 11, wears the skin
// "set12" and is equipped as 11. The bow on the figure comes from the player's own profile, index
// 5, not from the announcement.
TEST(NewWeaponPanel, AnEarnedOutfitShowsOnTheFigureWithTheEquippedBowAndEquipWearsIt) {
    UIScene::Setup s;
    s.profile = [] { qv::PlayerPrefs::SetInt(GamePlayVariable::curBow, 5); };
    UIScene u(s);
    // Clears the log so that the later counts cover this announcement and not lines written while
    // the scene was built.
    qv::Log::Clear();
    // A bow announced before leaves its picture; the outfit's announcement clears it.
    u.ui->isEquipBow = true;
    u.ui->newBowGetNewWeaponPanel->CreateChild("BowPicture");
    u.ui->GetOutfitUnlockOutfitPanel(12);
    u.Step();
    EXPECT_TRUE(UIScene::Shown(u.ui->getNewWeaponPanel.get()));
    EXPECT_EQ(u.TextAt("NewWeaponCanvas/getNewWeaponPanel/Card/nameNewWeapon"), u.gc->outfitOfPlayers[11].nameOutfit);
    EXPECT_EQ(u.ui->newBowGetNewWeaponPanel->childCount(), 0);
    EXPECT_FALSE(u.ui->isEquipBow);
    qv::Node* figure = u.ui->animGetNewWeapon.get();
    ASSERT_TRUE(UIScene::Shown(figure));
    qv::Skeleton& sk = *figure->GetComponent<qv::SkeletonAnimation>()->skeleton();
    ASSERT_EQ(sk.skins().size(), 1u);
    EXPECT_EQ(sk.skins()[0]->name, "set12");
    EXPECT_EQ(sk.FindSlot("bow")->attachment, "bowl/bow" + u.gc->bows[5].idAnim);
    EXPECT_EQ(LogCount("no skin"), 0);

    const std::string title = "NewWeaponCanvas/getNewWeaponPanel/Card/Ribbon/Title";
    EXPECT_EQ(u.TextAt(title), "New outfit!");
    u.Tap("NewWeaponCanvas/getNewWeaponPanel/Card/equip");
    EXPECT_EQ(u.gc->currentOutfit, 11);
    EXPECT_EQ(Pref(GamePlayVariable::curOutfit), 11);
    // Hiding the panel also has to put away the figure and restore the default title, or the next
    // bow would open under the heading for outfits.
    EXPECT_FALSE(UIScene::Shown(figure)) << "the figure goes with the panel";
    // A bow announced next is not called an outfit.
    EXPECT_EQ(u.TextAt(title), "New weapon!");

    // No such outfit: a log line, nothing shown.
    u.ui->GetOutfitUnlockOutfitPanel(21);
    EXPECT_FALSE(UIScene::Shown(u.ui->getNewWeaponPanel.get()));
    EXPECT_EQ(LogCount("no outfit 21"), 1);
}

// Sends a real touch through the input system, whereas UIScene::Press invokes the button's events
// directly and would not show that the touch finds the button.
TEST(Buttons, EveryButtonPressesDownWithAClick) {
    UIScene u;
    u.StartLevel();
    u.ui->OnLoseGameModeCampain();
    auto* b = u.Get<qv::Button>(std::string(kLose) + "/Card/replayEndLose");
    ASSERT_NE(b, nullptr);
    qv::AudioSystem::ClearPlayed();
    const qv::Vec2 p = b->node()->GetComponent<qv::UIRect>()->screenCenter();
    // Down and up share the touch id 901, which ties them to one finger. A frame runs after each,
    // so the scale can be read while pressed and after release.
    qv::Input::InjectTouchDown(901, p);
    u.Step();
    EXPECT_FLOAT_EQ(b->node()->localScale().x, 0.9f);
    EXPECT_EQ(qv::AudioSystem::CountPlayed("clickButton"), 1);
    qv::Input::InjectTouchUp(901, p);
    u.Step();
    EXPECT_FLOAT_EQ(b->node()->localScale().x, 1.f);
    // And every button of every panel has it.
    std::vector<qv::Button*> all;
    // Passing true includes inactive buttons, which matters because most of the panels are closed
    // at this point.
    u.ui->node()->GetComponentsInChildren<qv::Button>(all, true);
    // Guards the loop below, which would pass without checking anything if the search came back
    // empty.
    EXPECT_GE(all.size(), 16u);
    for (qv::Button* x : all) EXPECT_GE(x->onDown.listenerCount(), 1) << x->node()->name;
}

}  // namespace

namespace {

// Compares labels with the language table while their panels are still closed, so the texts must
// be set when the scene is built and not on opening.
TEST(PanelTexts, EveryPanelSpeaksTheChosenLanguage) {
    UIScene::Setup s;
    s.language = 1;
    s.level = 3;
    UIScene u(s);
    LanguageManager* lm = LanguageManager::instance;
    ASSERT_NE(lm, nullptr);
    struct Label {
        const char* path;
        std::string text;
    };
    const std::vector<Label> labels = {
        {"EndPanelsCanvas/endLoseModeCampainPanel/Card/bestScoreEndLose", lm->GetText("best") + " " + lm->GetText("score")},
        {"EndPanelsCanvas/endLoseModeCampainPanel/Card/replayEndLose/Label", lm->GetText("replay")},
        {"EndPanelsCanvas/endLoseModeCampainPanel/Card/menuEndLose/Label", lm->GetText("menu")},
        {"EndPanelsCanvas/endWinModeCampainPanel/Card/nextLevel/Label", lm->GetText("nextLevel")},
        {"EndPanelsCanvas/endWinModeCampainPanel/Card/crushYourEnemyTotally", lm->GetText("crushYourEnemyTotally")},
        {"ReviveCanvas/revivePanel/Card/continueTitle", lm->GetText("continueTxt") + "?"},
        {"ReviveCanvas/revivePanel/Card/noThankBtn/Label", lm->GetText("noThank")},
        {"TutorialCanvas/animTutorial/howToPlay/howToPlay", lm->GetText("howToPlay")},
        {"TutorialCanvas/animTutorial/killHim", lm->GetText("killHim")},
        {"NewWeaponCanvas/getNewWeaponPanel/Card/equip/Label", lm->GetText("equip")},
        {"RateCanvas/ratePanel/Card/RateNow/Label", lm->GetText("rateNow")},
    };
    for (const Label& l : labels) {
        // An empty label would equal an empty table entry, so a missing translation has to be
        // caught separately.
        EXPECT_FALSE(l.text.empty()) << l.path;
        EXPECT_EQ(u.TextAt(l.path), l.text) << l.path;
    }
    // The comparisons above take both sides from the language in force; this literal proves that
    // language 1 really is the Russian one.
    EXPECT_EQ(u.TextAt("EndPanelsCanvas/endLoseModeCampainPanel/Card/replayEndLose/Label"), "Ещё раз");
    u.StartLevel();
    EXPECT_EQ(u.ui->levelTxtModeCampainPanel->text, "Уровень 3");
    // Captions are upper case in every language; long labels are brought inside their boxes.
    u.Step();
    EXPECT_EQ(u.TextAt("HudCanvas/modeCampainPanel/ScoreBox/ScoreCaption"), "СЧЁТ");
    auto* share = u.Get<qv::Text>("EndPanelsCanvas/endLoseModeCampainPanel/Card/shareEndLose/Label");
    // The panel is shown and given a frame before measuring, so the label has been laid out and
    // fitted to its box.
    UIManager::SetShown(u.ui->endLoseModeCampainPanel, true);
    u.Step();
    const float width = share->node()->GetComponent<qv::UIRect>()->size().x;
    // Measures with the font size the label holds now, after any shrinking, and compares it with
    // the width of its own rectangle.
    EXPECT_LE(qv::TextMeasure(share->text, share->fontSize, share->bold).x, width);
}

}  // namespace

namespace {

// Each end panel's free corner holds a promoted game's icon, hidden while the promotion list is
// empty (no sheet in these settings) and never in the way of the panel's own buttons.
TEST(EndPanels, CarryAPromotionIconThatStaysHiddenWithoutAList) {
    UIScene u;
    for (const char* panel : {"EndPanelsCanvas/endLoseModeCampainPanel", "EndPanelsCanvas/endWinModeCampainPanel"}) {
        qv::Node* n = u.Find(std::string(panel) + "/moregameItem");
        ASSERT_NE(n, nullptr) << panel;
        auto* view = n->GetComponent<MoregameItemUi>();
        ASSERT_NE(view, nullptr) << panel;
        // The panel has to be shown first. Under a hidden panel the icon would be inactive in the
        // hierarchy anyway, and the check would pass for the wrong reason.
        UIManager::SetShown(u.Find(panel), true);
        u.Step(3);
        // The icon view must exist even without a promotion; it is only kept inactive, and Infor
        // holds no value.
        ASSERT_TRUE(view->IconView) << panel;
        EXPECT_FALSE(view->IconView->node()->activeInHierarchy()) << panel;
        EXPECT_FALSE(view->Infor.has_value()) << panel;
    }
}

}  // namespace
