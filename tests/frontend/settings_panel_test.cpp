// The settings panel: the side, the two switches, the language cycle, the follow rewards and the
// pages, pressed as a player presses them.
#include "frontend/main_menu_scene.hpp"

namespace {

// Drives the settings panel through a whole menu scene by tapping nodes found by path. The tests
// compare up to three places that must agree after a press: the game controller's field, the value
// in PlayerPrefs and what the panels show. Setup values are given before the MenuScene is built,
// so they act as the state a player comes back to. OpenSettings has to run before anything on the
// panel is tapped. Its ASSERT ends only this helper on failure, and the calling test carries on.
void OpenSettings(MenuScene& m) {
    m.Tap(MenuScene::Main("SettingBtn"));
    ASSERT_TRUE(MenuScene::Shown(m.ui->settingPanel.get()));
}

TEST(SettingsPanel, LanguageCyclesBothWaysAndEveryTextFollows) {
    MenuScene::Setup s;
    // The languages count 0 for English, 1 for Russian and 2 for German, and the arrows step
    // through them as a ring.
    s.language = 2;
    s.level = 4;
    MenuScene m(s);
    OpenSettings(m);
    EXPECT_EQ(m.ui->languageTxtSettingPanel->text, "GER");
    EXPECT_EQ(m.TextAt(MenuScene::Settings("Ribbon/setting")), "Einstellungen");

    // From German the right arrow goes to English...
    m.Tap(MenuScene::Settings("LanguageRow/Chooser/languageRightBtn"));
    // The right arrow adds one and wraps at the end: 2 goes to 0.
    EXPECT_EQ(m.gc->language, 0);
    // English is 0, so the fallback is -1. With a fallback of 0 a value that was never stored
    // would look correct.
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::language, -1), 0);
    EXPECT_EQ(m.ui->languageTxtSettingPanel->text, "ENG");
    EXPECT_EQ(m.TextAt(MenuScene::Settings("Ribbon/setting")), "Settings");
    EXPECT_EQ(m.ui->controlTxtSettingPanel->text, "Left");
    // These texts sit on the main panel behind the settings, and they must change on the same
    // press without the menu being opened again.
    EXPECT_EQ(m.ui->levelTxtMainPanel->text, "Level 4");
    EXPECT_EQ(m.ui->bestScoreTxtMainPanel->text, "Best: 0");
    EXPECT_EQ(m.TextAt(MenuScene::Main("Modes/modeCampain/Label")), "Campaign");

    // ...and from English the left arrow goes back to German, then Russian.
    m.Tap(MenuScene::Settings("LanguageRow/Chooser/languageLeftBtn"));
    // The left arrow wraps the other way: 0 goes to 2. The next press is a plain step from 2 to 1.
    EXPECT_EQ(m.gc->language, 2);
    EXPECT_EQ(m.ui->languageTxtSettingPanel->text, "GER");
    EXPECT_EQ(m.ui->controlTxtSettingPanel->text, "Links");
    EXPECT_EQ(m.ui->bestScoreTxtMainPanel->text, "Bester: 0");
    m.Tap(MenuScene::Settings("LanguageRow/Chooser/languageLeftBtn"));
    EXPECT_EQ(m.gc->language, 1);
    EXPECT_EQ(m.ui->languageTxtSettingPanel->text, "RUS");
    EXPECT_EQ(m.ui->levelTxtMainPanel->text, "Уровень 4");
    m.Tap(MenuScene::Settings("LanguageRow/Chooser/languageRightBtn"));
    // A step from the middle of the ring, 1 to 2, where no wrap is involved.
    EXPECT_EQ(m.gc->language, 2);
}

TEST(SettingsPanel, AFollowRewardPaysOnceHoweverOftenThePageReports) {
    MenuScene::Setup s;
    // A balance that is not zero shows that the reward is added to it: 10 + 100 = 110, and 210
    // after the second page.
    s.gold = 10;
    MenuScene m(s);
    OpenSettings(m);
    EXPECT_EQ(m.ui->fbTxtSettingPanel->text, "Follow us");
    EXPECT_TRUE(MenuScene::Shown(m.ui->fbImgSettingPanel.get()));

    m.Tap(MenuScene::Settings("Follow/fbBtn"));
    // The page opened, the coins are stored with the flag, and the reward panel shows them.
    ASSERT_FALSE(qv::UrlOpener::Opened().empty());
    // Index 0 is the page behind the fb button.
    EXPECT_EQ(qv::UrlOpener::Opened().back(), qv::Settings::SocialPageUrl(0));
    EXPECT_TRUE(MenuScene::Shown(m.ui->EffectGoldGiftPanel.get()));
    EXPECT_EQ(m.ui->goldAddEffectGoldGift->text, "+100");
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::isShareFb, 0), 1);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::countShareGame, 0), 1);
    // The coins are already stored while the reward panel is still on screen, so the animation has
    // no part in the payment.
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::gold, 0), 110);
    EXPECT_EQ(m.ui->fbTxtSettingPanel->text, "Visit us");
    // The picture beside the label goes away together with the offer.
    EXPECT_FALSE(MenuScene::Shown(m.ui->fbImgSettingPanel.get()));
    // StepUntil reports whether the condition came true, so a panel that never closes fails here
    // and does not hang the test.
    ASSERT_TRUE(m.StepUntil([&] { return !MenuScene::Shown(m.ui->EffectGoldGiftPanel.get()); }));
    m.StepSeconds(0.5f);
    // Still 110 after the panel has closed: its end must not credit the coins a second time.
    EXPECT_EQ(m.gc->gold, 110);

    // The same callback again, and another press: the page opens, nothing more is paid.
    m.ui->PayFollowReward(GamePlayVariable::isShareFb, true);
    m.Tap(MenuScene::Settings("Follow/fbBtn"));
    m.StepSeconds(3.f);
    EXPECT_EQ(m.gc->gold, 110);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::countShareGame, 0), 1);
    // Two presses, two pages. The direct call in between opened none.
    EXPECT_EQ(qv::UrlOpener::Opened().size(), 2u);

    // The other page has its own reward.
    EXPECT_EQ(m.ui->insTxtSettingPanel->text, "Follow us");
    m.Tap(MenuScene::Settings("Follow/insBtn"));
    // The two rewards have separate flags, so claiming fb leaves ins open.
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::isShareIns, 0), 1);
    EXPECT_EQ(m.ui->insTxtSettingPanel->text, "Visit us");
    ASSERT_TRUE(m.StepUntil([&] { return !MenuScene::Shown(m.ui->EffectGoldGiftPanel.get()); }));
    m.StepSeconds(0.5f);
    EXPECT_EQ(m.gc->gold, 210);
}

// The page reports twice in one frame and the game is killed while the reward panel plays: the
// flag and the coins are both stored, once.
TEST(SettingsPanel, AKillMidAnimationKeepsEachFollowRewardPaidOnce) {
    // Both rewards go through the same function with a different flag, so both are run through the
    // same kill.
    for (bool isFb : {true, false}) {
        SCOPED_TRACE(isFb ? "fb" : "ins");
        const char* flag = isFb ? GamePlayVariable::isShareFb : GamePlayVariable::isShareIns;
        MenuScene::Setup s;
        s.gold = 10;
        MenuScene m(s);
        OpenSettings(m);
        m.ui->PayFollowReward(flag, isFb);
        // No step runs between the two calls, so they fall in one frame. The first must have set
        // the flag by the time the second looks at it.
        m.ui->PayFollowReward(flag, isFb);
        m.StepSeconds(0.5f);
        ASSERT_TRUE(MenuScene::Shown(m.ui->EffectGoldGiftPanel.get())) << "still animating";
        // Dropping the scene stands for the kill. From here on the checks read only PlayerPrefs,
        // which is what a restart would find.
        m.scene.reset();
        EXPECT_EQ(qv::PlayerPrefs::GetInt(flag, 0), 1);
        // 10 + 100, where a second payment would give 210 and one left to the animation would give
        // 10.
        EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::gold, 0), 110);
        EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::countShareGame, 0), 1);
    }
}

TEST(SettingsPanel, AClaimedFollowRewardShowsVisitUsFromTheStartInEveryLanguage) {
    MenuScene::Setup s;
    s.language = 1;
    // The flag is in the profile before the menu is built, so the label has to come from the
    // stored value and not from a press.
    s.profile = [] { qv::PlayerPrefs::SetInt(GamePlayVariable::isShareIns, 1); };
    MenuScene m(s);
    EXPECT_EQ(m.ui->insTxtSettingPanel->text, "Заходи к нам");
    EXPECT_FALSE(MenuScene::Shown(m.ui->insImgSettingPanel.get()));
    EXPECT_EQ(m.ui->fbTxtSettingPanel->text, "Подпишись");
    // false steps forward, from Russian 1 to German 2, as the right arrow does. The claimed
    // wording must survive the change of language.
    m.ui->PressedLanguageBtnSettingPanel(false);
    EXPECT_EQ(m.ui->insTxtSettingPanel->text, "Besuch uns");
}

TEST(SettingsPanel, SideToggleKeepsEachScoreTextAboveItsPlayer) {
    MenuScene m;
    // Starts a two-player match, compares sides and goes back to the menu, so it can be run again
    // after a toggle. The argument only names the round in a failure message.
    auto check = [&m](const char* when) {
        m.Tap(MenuScene::Main("Modes/mode2Player"));
        PlayerController* p1 = m.manager->player1.get();
        PlayerController* p2 = m.manager->player2.get();
        ASSERT_TRUE(p1 && p2) << when;
        // The texts are measured in screen units, with the middle at 640, and the players in arena
        // units, with the middle at 0. Only the side is comparable between them.
        const float mid = 640.f;
        const float t1 = m.ScreenX(m.ui->scorePlayer1TxtMode2Player->node());
        const float t2 = m.ScreenX(m.ui->scorePlayer2TxtMode2Player->node());
        // Both comparisons must give the same answer: a text at 300 belongs with a player at -3,
        // and one at 900 with a player at 3.
        EXPECT_EQ(t1 < mid, p1->node()->GetPosition().x < 0.f) << when;
        EXPECT_EQ(t2 < mid, p2->node()->GetPosition().x < 0.f) << when;
        // Rules out both texts landing on the same half.
        EXPECT_NE(t1 < mid, t2 < mid) << when;
        // The settings button is on the main panel, so the match has to be left before the next
        // toggle.
        m.Tap(MenuScene::TwoPlayer("mode2PlayerPanel/backBtn"));
    };
    check("left");
    OpenSettings(m);
    m.Tap(MenuScene::Settings("ControlRow/controlBtn"));
    // 1 stands for the right side.
    EXPECT_EQ(m.gc->control, 1);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::control, -1), 1);
    EXPECT_EQ(m.ui->controlTxtSettingPanel->text, "Right");
    m.Tap(MenuScene::Settings("ok"));
    check("right");
    OpenSettings(m);
    // A second press has to bring the first arrangement back, which the third round confirms.
    m.Tap(MenuScene::Settings("ControlRow/controlBtn"));
    m.Tap(MenuScene::Settings("ok"));
    check("left again");
}

TEST(SettingsPanel, ASideStoredAsRightPutsTheScoreTextsRightFromTheStart) {
    MenuScene::Setup s;
    // Unlike the toggle test, no press happens here: the side must be applied while the menu is
    // set up.
    s.control = 1;
    MenuScene m(s);
    EXPECT_EQ(m.ui->controlTxtSettingPanel->text, "Right");
    m.Tap(MenuScene::Main("Modes/mode2Player"));
    // player1 exists once the match has started, and the next line dereferences it.
    ASSERT_TRUE(m.manager->player1.get());
    EXPECT_GT(m.manager->player1->node()->GetPosition().x, 0.f);
    EXPECT_GT(m.ScreenX(m.ui->scorePlayer1TxtMode2Player->node()), 640.f);
}

TEST(SettingsPanel, SwitchesFlipTheirStoredValueAndTheirLook) {
    MenuScene m;
    OpenSettings(m);
    ASSERT_EQ(m.gc->sound, 1);
    // Element 0 is the look for on and element 1 the look for off. Exactly one of them may show.
    EXPECT_TRUE(MenuScene::Shown(m.ui->soundSettingPanel[0].get()));
    EXPECT_FALSE(MenuScene::Shown(m.ui->soundSettingPanel[1].get()));
    m.Tap(MenuScene::Settings("SoundRow/soundBtn"));
    EXPECT_EQ(m.gc->sound, 0);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::sound, -1), 0);
    EXPECT_FALSE(MenuScene::Shown(m.ui->soundSettingPanel[0].get()));
    EXPECT_TRUE(MenuScene::Shown(m.ui->soundSettingPanel[1].get()));
    // The sound switch acts on the background source itself as well as on the stored value.
    EXPECT_FALSE(SoundAndAudioManager::instance->audioSourceBG->enabled());
    m.Tap(MenuScene::Settings("SoundRow/soundBtn"));
    EXPECT_EQ(m.gc->sound, 1);
    EXPECT_TRUE(SoundAndAudioManager::instance->audioSourceBG->enabled());

    ASSERT_EQ(m.gc->music, 1);
    m.Tap(MenuScene::Settings("MusicRow/musicBtn"));
    EXPECT_EQ(m.gc->music, 0);
    // The music switch is stored under the key named audio, while the controller's field is called
    // music.
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::audio, -1), 0);
    EXPECT_FALSE(MenuScene::Shown(m.ui->musicSettingPanel[0].get()));
    EXPECT_TRUE(MenuScene::Shown(m.ui->musicSettingPanel[1].get()));
    EXPECT_EQ(m.TextAt(MenuScene::Settings("MusicRow/musicBtn/MusicOff/offMusic")), "OFF");
}

TEST(SettingsPanel, TermsAndPrivacyOpenTheirPages) {
    MenuScene m;
    OpenSettings(m);
    m.Tap(MenuScene::Settings("Links/termsBtn"));
    m.Tap(MenuScene::Settings("Links/privacyBtn"));
    // The exact count shows that each press opened one page and that the list held nothing from
    // before.
    ASSERT_EQ(qv::UrlOpener::Opened().size(), 2u);
    EXPECT_EQ(qv::UrlOpener::Opened()[0], qv::Settings::TermsUrl());
    EXPECT_EQ(qv::UrlOpener::Opened()[1], qv::Settings::PrivacyUrl());
    // Opening a page leaves the player on the settings panel.
    EXPECT_TRUE(MenuScene::Shown(m.ui->settingPanel.get()));
}

}  // namespace
