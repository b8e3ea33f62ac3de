// The preview character: which skin and which bow and arrow an outfit id and a bow id stand for,
// and what the figure then shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/bow_catalogue.hpp"
#include "core/outfit_catalogue.hpp"
#include "engine/anim/skeleton_animation.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "match/character_preview_anim.hpp"
#include "support/test_log.hpp"

namespace {

struct LookCase {
    const char* name;
    const char* outfit;
    const char* bow;
    const char* skin;
    const char* bowAttachment;
    const char* arrowAttachment;
    int logLines;
};

class PreviewLook : public ::testing::TestWithParam<LookCase> {};

const LookCase kLooks[] = {
    {"NoOutfitBow3", "0", "3", "empty", "bowl/bow3", "arrow/3", 0},
    {"Outfit12", "12", "0", "set12", "bowl/bow0", "arrow/0", 0},
    {"NegativeOutfit", "-1", "1", "empty", "bowl/bow1", "arrow/1", 0},
    {"Santa", "santa_claus", "V_gold", "santa", "bowl/VIP", "arrow/VIP", 0},
    {"OtherNamedSet", "winter_elf", "pine_bow", "setwinter_elf", "bowl/pine_bow", "arrow/pine_arrow", 0},
    {"Reindeer", "1", "reindeer", "set1", "bowl/reindeer_bow", "arrow/reindeer_arrow", 0},
    {"LettersAsOutfit", "abc", "2", "empty", "bowl/bow2", "arrow/2", 1},
    {"NumberThenJunk", "12x", "2", "empty", "bowl/bow2", "arrow/2", 1},
    {"EmptyOutfit", "", "2", "empty", "bowl/bow2", "arrow/2", 1},
    {"TooLarge", "99999999999999999999", "2", "empty", "bowl/bow2", "arrow/2", 1},
};

}  // namespace

TEST_P(PreviewLook, SkinAndAttachments) {
    const LookCase& c = GetParam();
    qv::Log::SetEcho(false);
    qv::Log::Clear();
    CharacterPreviewAnim::Look look;
    EXPECT_NO_THROW(look = CharacterPreviewAnim::LookOf(c.outfit, c.bow));
    EXPECT_EQ(look.skin, c.skin);
    EXPECT_EQ(look.bow, c.bowAttachment);
    EXPECT_EQ(look.arrow, c.arrowAttachment);
    EXPECT_EQ(LogCount("is not a number"), c.logLines);
}

INSTANTIATE_TEST_SUITE_P(Ids, PreviewLook, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

TEST(CharacterPreview, TheFigureWearsTheSkinAndHoldsTheBowAndArrow) {
    qv::Log::SetEcho(false);
    auto scene = std::make_unique<qv::Scene>();
    scene->MakeActive();
    qv::Node* n = scene->CreateNode("Preview");
    auto* anim = n->AddComponent<qv::SkeletonAnimation>();
    ASSERT_TRUE(anim->Load("character"));
    auto* preview = n->AddComponent<CharacterPreviewAnim>();
    auto attachmentOf = [&](const char* slot) { return anim->skeleton()->FindSlot(slot)->attachment; };
    // The hat slot always names "hat"; only a worn outfit's skin has one to draw.
    auto wearsHat = [&] { return anim->skeleton()->GetAttachment(anim->skeleton()->FindSlotIndex("hat"), "hat") != nullptr; };

    preview->SetSkinAndWeapon("1", "5");
    EXPECT_EQ(attachmentOf("bow"), "bowl/bow5");
    EXPECT_EQ(attachmentOf("arrow"), "arrow/5");
    EXPECT_TRUE(wearsHat()) << "set1 wears a hat";

    // Back to no outfit: the hat goes, the new bow shows.
    preview->SetSkinAndWeapon("0", "3");
    EXPECT_EQ(attachmentOf("bow"), "bowl/bow3");
    EXPECT_EQ(attachmentOf("arrow"), "arrow/3");
    EXPECT_FALSE(wearsHat());

    // A malformed id never throws: the bare figure.
    EXPECT_NO_THROW(preview->SetSkinAndWeapon("1x", "2"));
    EXPECT_FALSE(wearsHat());
    EXPECT_EQ(attachmentOf("bow"), "bowl/bow2");

    // A bow the art has not drawn: the set-up bow and arrow, not the last one shown, and a log line.
    qv::Log::Clear();
    preview->SetSkinAndWeapon("1", "77");
    EXPECT_EQ(attachmentOf("bow"), "bowl/bow0");
    EXPECT_EQ(attachmentOf("arrow"), "arrow/0");
    EXPECT_EQ(LogCount("bowl/bow77"), 1);
    EXPECT_TRUE(wearsHat());
}

namespace {

// A preview on a bare scene, stepped at 60 frames a second, noting when each shot starts and
// where the figure stood on every frame.
struct PreviewCycle : ::testing::Test {
    std::unique_ptr<qv::Scene> scene;
    qv::Node* node = nullptr;
    qv::SkeletonAnimation* anim = nullptr;
    CharacterPreviewAnim* preview = nullptr;
    float now = 0.f;
    std::vector<float> shots;  // times an "attack" started
    float minX = 1e9f, maxX = -1e9f;

    void Make(bool walks, float startX) {
        qv::Log::SetEcho(false);
        qv::Time::Reset();
        scene = std::make_unique<qv::Scene>();
        scene->MakeActive();
        node = scene->CreateNode("Preview");
        node->SetLocalPositionX(startX);
        anim = node->AddComponent<qv::SkeletonAnimation>();
        ASSERT_TRUE(anim->Load("character"));
        preview = node->AddComponent<CharacterPreviewAnim>(walks);
    }
    std::string Playing() const {
        qv::TrackEntryPtr e = anim->state().GetCurrent(0);
        return e ? e->name : "";
    }
    float X() const { return node->localPosition().x; }
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds * 60.f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            const std::string before = Playing();
            scene->Frame(1.f / 60.f);
            now += 1.f / 60.f;
            if (Playing() == "attack" && before != "attack") shots.push_back(now);
            minX = std::min(minX, X());
            maxX = std::max(maxX, X());
        }
    }
};

void ExpectShotsAt(const std::vector<float>& shots, const std::vector<float>& expected) {
    ASSERT_EQ(shots.size(), expected.size());
    for (size_t i = 0; i < shots.size(); ++i) EXPECT_NEAR(shots[i], expected[i], 0.05f) << "shot " << i;
}

}  // namespace

TEST_F(PreviewCycle, AStandingFigureIdlesFourSecondsShootsHoldsTwoAndGoesRound) {
    Make(false, 35.f);
    // Being shown starts it: it breathes first.
    EXPECT_EQ(Playing(), "idle01");
    EXPECT_TRUE(preview->isRun);
    Run(17.f);
    ExpectShotsAt(shots, {4.f, 10.f, 16.f});
    EXPECT_EQ(minX, 35.f);
    EXPECT_EQ(maxX, 35.f) << "a standing figure never walks";
    // Between shots it breathes again rather than holding the shot's last pose.
    Run(2.f);
    EXPECT_EQ(Playing(), "idle01");
}

TEST_F(PreviewCycle, AWalkingFigureWalksInStandsShootsAndWalksOnOutThenComesRound) {
    Make(true, -400.f);
    EXPECT_FALSE(preview->isRun) << "shown, it waits to be walked in";
    EXPECT_EQ(preview->startLocalPosX, -400.f);
    Run(3.f);
    EXPECT_TRUE(shots.empty()) << "nothing is counted before it walks in";

    preview->OnCompleteTweenEndAnim();
    now = 0.f;
    Run(0.5f);
    EXPECT_NEAR(X(), -200.f, 8.f) << "half-way in after half the walk";
    EXPECT_FALSE(preview->isRun);
    Run(0.55f);
    EXPECT_NEAR(X(), 0.f, 1e-3f);
    EXPECT_TRUE(preview->isRun) << "arrived: counting";
    Run(4.45f);
    EXPECT_NEAR(X(), 200.f, 8.f) << "shot at 3 s, held 2 s, half-way out";
    Run(10.f);
    ExpectShotsAt(shots, {3.f, 9.f, 15.f});
    EXPECT_GE(minX, -400.f);
    EXPECT_LE(maxX, 400.f) << "out of view and back to its start";
}

TEST_F(PreviewCycle, AnUpgradeCheersWhereItStandsAndPutsOffTheNextShot) {
    Make(true, -400.f);
    preview->OnCompleteTweenEndAnim();
    // In the middle of walking in: the walk stops, the figure stands at 0 and cheers.
    Run(0.5f);
    preview->OnUpgradeAnim();
    EXPECT_EQ(X(), 0.f);
    EXPECT_EQ(Playing(), "update");
    EXPECT_TRUE(preview->isUpgrading);
    now = 0.f;
    Run(1.9f);
    EXPECT_TRUE(preview->isUpgrading);
    EXPECT_EQ(X(), 0.f) << "the cut-off walk does not go on";
    EXPECT_EQ(Playing(), "idle01") << "the cheer is over, it breathes";
    Run(0.2f);
    EXPECT_FALSE(preview->isUpgrading);
    EXPECT_FALSE(preview->isRun);
    // 2 s of cheer, 2 s of hold, 1 s out, 1 s in, 2 s standing: the next shot.
    Run(2.4f);
    EXPECT_NEAR(X(), 200.f, 8.f);
    Run(5.f);
    ExpectShotsAt(shots, {8.f});
}

TEST_F(PreviewCycle, RestartingWhileItWalksDropsTheOldWalk) {
    Make(true, -400.f);
    preview->OnCompleteTweenEndAnim();
    Run(0.5f);
    // The store shows another outfit half-way through the walk: it starts again from the start.
    preview->OnCompleteTweenEndAnim();
    EXPECT_EQ(X(), -400.f);
    Run(1.05f);
    EXPECT_NEAR(X(), 0.f, 1e-3f) << "one walk of 400, not two adding up";
    EXPECT_TRUE(preview->isRun);
    Run(1.f);
    EXPECT_NEAR(X(), 0.f, 1e-3f);
}

namespace {

// The colours the figure is drawn in (every vertex of its draw list).
std::vector<qv::Color> DrawnColours(qv::Skeleton& sk) {
    sk.UpdateWorldTransform();
    qv::DrawList dl;
    qv::DrawSkeleton(sk, dl, qv::Mat2D{});
    std::vector<qv::Color> out;
    for (const auto& v : dl.vertices()) out.push_back(v.color);
    return out;
}

bool Drawn(const std::vector<qv::Color>& colours, qv::Color c) {
    return std::any_of(colours.begin(), colours.end(), [&](const qv::Color& d) {
        return std::fabs(d.r - c.r) < 0.003f && std::fabs(d.g - c.g) < 0.003f && std::fabs(d.b - c.b) < 0.003f;
    });
}

std::string Hex(qv::Color c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(c.r * 255.f + 0.5f), static_cast<int>(c.g * 255.f + 0.5f),
                  static_cast<int>(c.b * 255.f + 0.5f));
    return buf;
}

}  // namespace

// The preview wears what the arena's fighter wears: each catalogue outfit has its skin under the
// name the preview asks for, with every piece drawn in its own colour, and each bow its bow and
// arrow in the bow's colours (scripts/character_art.py writes them; this finds a file gone stale).
TEST(CharacterArt, EveryCatalogueOutfitAndBowIsDrawnOnTheFigure) {
    qv::Log::SetEcho(false);
    auto data = qv::SkeletonData::Get("character");
    ASSERT_TRUE(data);
    const OutfitCatalogue outfits = OutfitCatalogue::LoadDefault();
    const BowCatalogue bows = BowCatalogue::LoadDefault();
    ASSERT_EQ(outfits.outfits.size(), 20u);
    ASSERT_FALSE(bows.bows.empty());

    qv::Skeleton bare(data);
    ASSERT_TRUE(bare.SetSkin("empty"));
    const size_t bareVertices = DrawnColours(bare).size();
    for (const OutfitRecord& o : outfits.outfits) {
        SCOPED_TRACE(o.nameOutfit);
        qv::Skeleton sk(data);
        ASSERT_TRUE(sk.SetSkin(CharacterPreviewAnim::LookOf(o.idAnim, "0").skin));
        const std::vector<qv::Color> colours = DrawnColours(sk);
        EXPECT_GT(colours.size(), bareVertices);
        for (const OutfitPartRecord& p : o.outfitParts) EXPECT_TRUE(Drawn(colours, p.color)) << p.shape << " in " << Hex(p.color);
    }
    for (const BowRecord& b : bows.bows) {
        SCOPED_TRACE(b.nameBow);
        const CharacterPreviewAnim::Look look = CharacterPreviewAnim::LookOf("0", b.idAnim);
        qv::Skeleton sk(data);
        ASSERT_TRUE(sk.SetAttachment("bow", look.bow)) << look.bow;
        ASSERT_TRUE(sk.SetAttachment("arrow", look.arrow)) << look.arrow;
        const std::vector<qv::Color> colours = DrawnColours(sk);
        for (qv::Color c : {b.art.limb, b.art.grip, b.art.shaft, b.art.head, b.art.fletching}) EXPECT_TRUE(Drawn(colours, c)) << Hex(c);
    }
}

TEST_F(PreviewCycle, AStandingFigureShownAgainStartsItsCycleAfresh) {
    Make(false, 0.f);
    Run(5.f);  // shot at 4 s, holding
    ExpectShotsAt(shots, {4.f});
    // The panel closes while the figure holds, and opens again for the next outfit.
    node->SetActive(false);
    Run(3.f);
    node->SetActive(true);
    EXPECT_EQ(Playing(), "idle01");
    EXPECT_TRUE(preview->isRun);
    Run(6.f);
    // Four seconds after it shows, once.
    ExpectShotsAt(shots, {4.f, 12.f});
}
