// Building the big gift's panel (content/ui/mission_gift.json); the score bar and the box it is
// opened from come with the mission panel.
#include "core/content_files.hpp"
#include "core/language_manager.hpp"
#include "engine/anim/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_layout.hpp"
#include "live/daily_bonus_manager.hpp"
#include "match/ui_effect.hpp"
#include "match/ui_fit_text.hpp"
#include "match/ui_manager.hpp"

// Fills the two members that PressedRewardButton uses to open the gift. If the layout fails they
// stay unset and no claim button is wired.
void DailyBonusManager::BuildScoreReward(UIManager* ui) {
    qv::Node* parent = ui ? ui->node() : nullptr;
    qv::Node* root = parent ? qv::UILayout::Load(ContentFiles::Path("ui/mission_gift.json"), parent) : nullptr;
    if (!root) {
        qv::Log::Error("missions: the big gift's panel (ui/mission_gift.json) could not be built");
        return;
    }
    GetGiftDailyMissionPanel = qv::UILayout::Find(root, "GetGiftDailyMissionPanel");
    // It starts looping "idle" like the smaller box on the mission panel; PressedRewardButton then
    // plays "in-time" on it once, without a loop.
    giftBoxAnimGetGiftPanel = AddGiftBox(qv::UILayout::Find(root, "GetGiftDailyMissionPanel/Card/giftBoxAnimGetGiftPanel"), 1.25f);
    qv::Ref<DailyBonusManager> self(this);
    // The handler checks for itself that the gift is still there and marks it taken as it pays, so
    // a double tap needs no guard here.
    if (auto* claim = qv::UILayout::Find<qv::Button>(root, "GetGiftDailyMissionPanel/Card/Claim"))
        claim->onClick.AddListener([self] {
            if (DailyBonusManager* m = self.get()) m->PressedClaimGiftDailyMission();
        });
    UIEffect::AttachAll(root);
    FitText::AttachTo(root);
    LanguageManager::Localise(root);
}
