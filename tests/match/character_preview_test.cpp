// The preview character: which skin and which bow and arrow an outfit id and a bow id stand for,
// and what the figure then shows.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/skeleton_animation.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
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
}
