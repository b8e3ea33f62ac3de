// The campaign HUD: its set-up at a level start, the item buttons, the mirrored item bar, the
// experience bar and the boss banner.
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas_group.hpp"
#include "ui_test_scene.hpp"

namespace {

// One stock of heal items and coins with the look it must give. The button is usable with an item
// owned or at least 100 coins; the price tag shows when none is owned, whether or not the price
// can be paid.
struct ItemCase {
    const char* name;
    int heal;
    int gold;
    bool usable;
    bool priceTag;
    const char* count;
};

class ItemButton : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ItemButton, FadedOrUsableWithItsPriceTag) {
    const ItemCase& c = GetParam();
    UIScene::Setup s;
    s.gold = c.gold;
    s.profile = [&c] { qv::PlayerPrefs::SetInt(GamePlayVariable::heal, c.heal); };
    UIScene u(s);
    u.StartLevel();
    qv::Image* img = u.ui->healImgModeCampainPanel.get();
    ASSERT_NE(img, nullptr);
    auto* button = img->node()->GetComponent<qv::Button>();
    auto* group = img->node()->GetComponent<qv::CanvasGroup>();
    EXPECT_EQ(img->color, c.usable ? qv::Color::White() : qv::Color(1, 1, 1, 0.3f));
    EXPECT_EQ(img->raycastTarget(), c.usable);
    EXPECT_EQ(button->interactable, c.usable);
    EXPECT_FLOAT_EQ(group->alpha, c.usable ? 1.f : 0.3f);
    EXPECT_EQ(UIScene::Shown(u.ui->valueHealModeCampain.get()), c.priceTag);
    EXPECT_EQ(u.ui->healTxtModeCampainPanel->text, c.count);
    EXPECT_EQ(u.Shown("HudCanvas/modeCampainPanel/item/HealBtn/Badge"), c.heal > 0);

    // A finger on it: a usable button heals (buying one when none is owned), a faded one is not
    // even under the finger, so the touch belongs to the fight.
    PlayerController* p = u.player();
    ASSERT_NE(p, nullptr);
    // Lowered so that a heal can be seen; at full health the check below would pass without one.
    p->curHp = 1.f;
    const qv::Vec2 at = img->node()->GetComponent<qv::UIRect>()->screenCenter();
    EXPECT_EQ(qv::UIEventSystem::IsPointerOverUI(at), c.usable);
    u.Tap("HudCanvas/modeCampainPanel/item/HealBtn");
    u.StepSeconds(0.5f);
    if (!c.usable) {
        EXPECT_EQ(u.gc->gold, c.gold);
        EXPECT_FLOAT_EQ(p->curHp, 1.f);
    } else {
        EXPECT_FLOAT_EQ(p->curHp, p->hp);
        // An owned item is used up first and the coins stay. With none owned, 100 coins pay for
        // one that is spent at once, so the stock still reads 0 and the 100 coins of the second
        // case become 0.
        EXPECT_EQ(u.gc->gold, c.heal > 0 ? c.gold : c.gold - 100);
        EXPECT_EQ(u.gc->heal, c.heal > 0 ? c.heal - 1 : 0);
    }
}

// 99 and 100 coins sit on either side of the price. The lambda turns the case names into parts of
// the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Owned, ItemButton,
                         ::testing::Values(ItemCase{"NoneWith99Coins", 0, 99, false, true, ""},
                                           ItemCase{"NoneWith100Coins", 0, 100, true, true, ""},
                                           ItemCase{"TwoWithNoCoins", 2, 0, true, false, "2"},
                                           ItemCase{"OneWithCoins", 1, 500, true, false, "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// 150 coins pay for one shield and leave 50, below the price of another, so the same tap must both
// shield the player and fade the button.
TEST(ShieldButton, FollowsTheSameRuleAndRefreshesAfterABuy) {
    UIScene::Setup s;
    s.gold = 150;
    UIScene u(s);
    u.StartLevel();
    qv::Image* img = u.ui->shieldImgModeCampainPanel.get();
    EXPECT_TRUE(img->raycastTarget());
    EXPECT_TRUE(UIScene::Shown(u.ui->valueShieldModeCampain.get()));
    u.Tap("HudCanvas/modeCampainPanel/item/ShieldBtn");
    EXPECT_EQ(u.gc->gold, 50);
    EXPECT_TRUE(u.player()->isShield);
    // 50 coins and none owned: faded now.
    EXPECT_FALSE(img->raycastTarget());
    EXPECT_EQ(img->color, qv::Color(1, 1, 1, 0.3f));
}

class ItemBarSide : public ::testing::TestWithParam<int> {};

TEST_P(ItemBarSide, StandsOnThePlayersSide) {
    const int control = GetParam();
    UIScene::Setup s;
    s.control = control;
    UIScene u(s);
    auto* bar = u.ui->item->GetComponent<qv::UIRect>();
    // Copied before the level starts, because the start may move the bar; the expected place is
    // this one, with x negated for a player on the right.
    const qv::Vec3 authored = u.ui->startPosItem;
    ASSERT_LT(authored.x, 0.f) << "authored for a player on the left";
    u.StartLevel();
    EXPECT_FLOAT_EQ(bar->anchoredPosition().x, control == 1 ? -authored.x : authored.x);
    EXPECT_FLOAT_EQ(bar->anchoredPosition().y, authored.y);
    const float x = bar->screenCenter().x;
    EXPECT_EQ(x > 640.f, control == 1);
    // A second start does not mirror it back.
    u.StartLevel();
    // The mirrored place has to come from the authored one. Negating the current x instead would
    // send the bar back to the left on the second start.
    EXPECT_FLOAT_EQ(bar->anchoredPosition().x, control == 1 ? -authored.x : authored.x);
}

INSTANTIATE_TEST_SUITE_P(Control, ItemBarSide, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(info.param == 0 ? "PlayerLeft" : "PlayerRight"); });

// The item buttons, price tags and all, never cover a fighter or its health bar, wherever the
// level places them and on either side.
class ItemBarClear : public ::testing::TestWithParam<int> {};

TEST_P(ItemBarClear, TheButtonsStayOffEveryFighterAndHealthBar) {
    UIScene::Setup s;
    s.control = GetParam();
    s.level = 35;  // two enemies
    UIScene u(s);
    qv::Camera* cam = qv::Camera::main;
    ASSERT_NE(cam, nullptr);
    for (int start = 0; start < 12; ++start) {
        u.StartLevel();
        u.Step(2);
        // The box starts inside out, with a huge low corner and a hugely negative high one, so the
        // first button corner read replaces both. The loop then grows one box around the two
        // buttons.
        qv::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (const char* b : {"HudCanvas/modeCampainPanel/item/HealBtn", "HudCanvas/modeCampainPanel/item/ShieldBtn"}) {
            qv::Vec2 c[4];
            u.Get<qv::UIRect>(b)->GetScreenCorners(c);
            for (const qv::Vec2& p : c) lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)}, hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        lo = lo - qv::Vec2{24.f, 24.f};  // a head's and a bar's half size
        hi = hi + qv::Vec2{24.f, 24.f};
        int looked = 0;
        for (const auto& ch : u.arena.characterTF->children()) {
            auto* f = ch->GetComponent<StickMan>();
            if (!f) continue;
            std::vector<qv::Vec3> points;
            for (auto& part : f->bodyPart)
                if (part) points.push_back(part->node()->GetPosition());
            if (f->healthBar) points.push_back(f->healthBar->node()->GetPosition());
            for (const qv::Vec3& w : points) {
                // Body parts live in the world and buttons on the screen, so a point goes through
                // the camera before it is compared with the box.
                const qv::Vec3 sp = cam->WorldToScreenPoint(w);
                const bool inside = sp.x > lo.x && sp.x < hi.x && sp.y > lo.y && sp.y < hi.y;
                EXPECT_FALSE(inside) << ch->name << " at " << sp.x << ", " << sp.y;
                ++looked;
            }
        }
        // Guards against an empty pass: with no fighters or body parts found, no point could fall
        // inside the box and the loop would prove nothing.
        EXPECT_GT(looked, 30);
    }
}

INSTANTIATE_TEST_SUITE_P(Control, ItemBarClear, ::testing::Values(0, 1));

TEST(CampaignHud, LevelStartShowsTheStoredScoreTheLevelAndAnEmptyBar) {
    UIScene::Setup s;
    s.level = 7;
    s.profile = [] { qv::PlayerPrefs::SetInt(GamePlayVariable::curScore, 57); };
    UIScene u(s);
    // The banner switched on and the bar at 0.7 act as leftovers of an earlier fight, so the
    // hidden banner and the empty bar below prove that the start resets them.
    UIManager::SetShown(u.ui->animBoss, true);
    u.ui->progressBarModeCampainPanel->fillAmount = 0.7f;
    u.StartLevel();
    EXPECT_EQ(u.ui->scoreTxtModeCampainPanel->text, "57");
    EXPECT_EQ(u.ui->levelTxtModeCampainPanel->text, "Level 7");
    EXPECT_FLOAT_EQ(u.ui->progressBarModeCampainPanel->fillAmount, 0.f);
    EXPECT_TRUE(u.Shown("HudCanvas/modeCampainPanel/LevelBox/ExpBar"));
    EXPECT_FALSE(UIScene::Shown(u.ui->animBoss.get()));
    EXPECT_TRUE(UIScene::Shown(u.ui->item.get()));
    // The coin counter opens the coin store in the menu, not during a fight.
    EXPECT_FALSE(u.ui->goldPanel->GetComponent<qv::Button>()->interactable);
    EXPECT_EQ(u.gc->isSpawnSuperHintFire, 1);
}

TEST(CampaignHud, TheExperienceBarCountsUpToItsShareAndEmptiesAtOnce) {
    UIScene u;
    u.StartLevel();
    qv::Image* bar = u.ui->progressBarModeCampainPanel.get();
    u.gc->exp = 3;
    // 3 of 6 points are a share of 0.5, reached in five steps of 0.1.
    u.ui->SetProgressBarLevel(6.f);
    std::vector<float> seen;
    float last = bar->fillAmount;
    for (int i = 0; i < 30; ++i) {
        u.Step();
        // Keeps a value just when the bar has moved and updates last in the same expression, so
        // frames between two steps add nothing.
        if (bar->fillAmount != last) seen.push_back(last = bar->fillAmount);
    }
    ASSERT_EQ(seen.size(), 5u);
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], 0.1f * static_cast<float>(i + 1), 1e-5f);
    // More than the target is never shown.
    u.gc->exp = 9;
    u.ui->SetProgressBarLevel(6.f);
    u.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.f);
    u.gc->exp = 0;
    u.ui->SetProgressBarLevel(6.f);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.f);
}

TEST(CampaignHud, TheBossBannerNamesTheBlackListTargetAndKeepsTheBossBar) {
    UIScene::Setup s;
    s.level = 12;
    s.profile = [] {
        qv::PlayerPrefs::SetInt(GamePlayVariable::startLv, 10);
        qv::PlayerPrefs::SetInt(GamePlayVariable::endLv, 14);
    };
    UIScene u(s);
    ASSERT_GE(u.gc->outfitOfPlayers.size(), 6u);
    // Level 12 in a range from 10 to 14 is entry 2, and entry 2 holds outfit 5. As the two numbers
    // differ, a banner that took the entry number for the outfit would show the wrong name.
    u.ui->outfitBlackLists = {0, 1, 5, 2, 3};
    u.ui->bowBlackLists = {1, 2, 3, 4, 5};
    u.StartLevel();
    u.ui->OnBossStartAppear();
    EXPECT_TRUE(UIScene::Shown(u.ui->animBoss.get()));
    EXPECT_TRUE(UIScene::Shown(u.ui->animBoss->GetChild(0)));
    EXPECT_EQ(u.ui->nameBoss->text, u.gc->outfitOfPlayers[5].nameOutfit);
    EXPECT_FALSE(u.Shown("HudCanvas/modeCampainPanel/LevelBox/ExpBar"));
    u.StepSeconds(1.f);
    u.ui->OnBossEndAppear();
    EXPECT_FALSE(UIScene::Shown(u.ui->animBoss->GetChild(0)));
    EXPECT_TRUE(UIScene::Shown(u.ui->healthBarModeCampainPanel->node()));
}

// The range 10 to 14 has five levels, so level 12 gives 12 - 10 = 2 and level 15 gives 5, which
// wraps to 0. A range of one level gives 0 even for level 5. An end before the start leaves no
// levels to wrap over, and the index must still be 0.
TEST(CampaignHud, BlackListIndexWrapsOverTheRange) {
    EXPECT_EQ(UIManager::BlackListIndex(12, 10, 14), 2);
    EXPECT_EQ(UIManager::BlackListIndex(15, 10, 14), 0);
    EXPECT_EQ(UIManager::BlackListIndex(10, 10, 14), 0);
    EXPECT_EQ(UIManager::BlackListIndex(5, 0, 0), 0);
    EXPECT_EQ(UIManager::BlackListIndex(3, 5, 4), 0) << "an empty range reads as the first entry";
}

}  // namespace
