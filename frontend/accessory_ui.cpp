/*
 * Shows one outfit's page: its colours, its level, and the mission that earns it with the progress
 * made. UpdateMission picks between owned, locked and mission in progress, places the character to
 * suit, and sets canUse when the outfit is owned. SetLevelOutfit and the colour methods then read
 * canUse, so it has to be settled before they run.
 */
#include "frontend/accessory_ui.hpp"

#include <algorithm>
#include <string>

#include "combat/upgrade_manager.hpp"
#include "core/game_play_variable.hpp"
#include "core/language_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_rect.hpp"
#include "frontend/bow_ui.hpp"
#include "match/ui_manager.hpp"

namespace {

// Pages up to this ID refresh their level label on every path of UpdateMission, higher ones only
// when a mission is reached.
constexpr int kLastOrdinaryId = 18;

// An empty reference is skipped, so a page may lack some of its parts.
void Paint(const qv::Ref<qv::Image>& img, qv::Color c) {
    if (qv::Image* i = img.get()) i->color = c;
}
void Paint(const qv::Ref<qv::Text>& txt, qv::Color c) {
    if (qv::Text* t = txt.get()) t->color = c;
}

}  // namespace

void AccessoryUI::Start() { SetMissionSentences(); }

// Reads the mission kind and its target, so both must be set before this runs.
void AccessoryUI::SetMissionSentences() {
    const auto lines = LanguageManager::OutfitMissionLines(missionToAchiveOutFit, countMission);
    contentMission1 = lines[0];
    contentMission2 = lines[1];
    contentMission3 = lines[2];
}

const std::string& AccessoryUI::MissionSentence(int language) const {
    // Any language other than 1 or 2 falls back to the first sentence.
    if (language == 2) return contentMission3;
    if (language == 1) return contentMission2;
    return contentMission1;
}

// Progress comes from the saved counters, and a counter not saved yet reads as 0. The level starts
// at 1, so a new game has 0 levels passed.
int AccessoryUI::CurrentCount(MissionToAchiveOutFit kind) {
    using qv::PlayerPrefs;
    switch (kind) {
        case MissionToAchiveOutFit::PlayGameNDays: return PlayerPrefs::GetInt(GamePlayVariable::day, 0);
        case MissionToAchiveOutFit::ShootNArrow: return PlayerPrefs::GetInt(GamePlayVariable::arrowShootedCount, 0);
        case MissionToAchiveOutFit::HeadshotNTime: return PlayerPrefs::GetInt(GamePlayVariable::headshotCount, 0);
        case MissionToAchiveOutFit::KillNEnemy: return PlayerPrefs::GetInt(GamePlayVariable::enemyCount, 0);
        // The levels passed: the level being played is not passed yet.
        case MissionToAchiveOutFit::KillNBoss: return PlayerPrefs::GetInt(GamePlayVariable::level, 1) - 1;
        case MissionToAchiveOutFit::EarnGold: return PlayerPrefs::GetInt(GamePlayVariable::maxGold, 0);
        case MissionToAchiveOutFit::None: break;
    }
    return 0;
}

float AccessoryUI::Fill(int c, int n) {
    // Guards the division. Otherwise 3 of 12 gives 0.25, and 15 of 12 is held at 1.
    if (n <= 0) return 0.f;
    return std::clamp(static_cast<float>(c) / static_cast<float>(n), 0.f, 1.f);
}

void AccessoryUI::PlaceCharacter(bool small) {
    qv::Node* n = character.get();
    if (!n) return;
    n->SetLocalScale(small ? missionCharacterScale : characterScale);
    const qv::Vec3 at = small ? missionCharacterPosition : characterPosition;
    // An interface element is placed from its anchor.
    if (auto* rect = n->GetComponent<qv::UIRect>())
        rect->SetAnchoredPosition({at.x, at.y});
    else
        n->SetLocalPosition(at);
}

// Ownership is tested first, then the cases no mission decides, then the mission itself. Returns
// this page only when its mission counts as reached, and null in every other case.
AccessoryUI* AccessoryUI::UpdateMission(bool isUse, int value) {
    // The slot and the name take opposite colours: an owned page has unLockColor on the slot and
    // lockColor on the name, and a locked page the reverse.
    auto owned = [this] {
        canUse = true;
        UIManager::SetShown(missionBox, false);
        PlaceCharacter(false);
        Paint(shopSlotImg, unLockColor);
        Paint(nameOutfitTxt, lockColor);
    };
    auto locked = [this] {
        UIManager::SetShown(missionBox, false);
        PlaceCharacter(false);
        Paint(shopSlotImg, lockColor);
        Paint(nameOutfitTxt, unLockColor);
        if (ID <= kLastOrdinaryId) SetLevelOutfit();
    };
    if (isUse) {
        owned();
        if (ID <= kLastOrdinaryId) SetLevelOutfit();
        return nullptr;
    }
    if (value > 0 || missionToAchiveOutFit == MissionToAchiveOutFit::None) {
        // A page sold by the spin, or an outfit no mission earns.
        locked();
        return nullptr;
    }
    const int c = CurrentCount(missionToAchiveOutFit);
    valueCurrent = c;
    valueMission = countMission;
    if (qv::Image* bar = progressBar.get()) bar->fillAmount = Fill(c, countMission);
    // A target of 0 or less is reached by any count.
    if (countMission <= 0 || c >= countMission || canUse) {
        owned();
        // Runs after owned() because it reads canUse and may replace the name colour just painted.
        SetLevelOutfit();
        return this;
    }
    PlaceCharacter(true);
    UIManager::SetShown(missionBox, true);
    if (qv::Text* t = mission.get()) t->text = std::to_string(c) + "/" + std::to_string(countMission);
    Paint(shopSlotImg, lockColor);
    Paint(nameOutfitTxt, unLockColor);
    if (ID <= kLastOrdinaryId) SetLevelOutfit();
    return nullptr;
}

void AccessoryUI::SetLevelOutfit() {
    qv::Text* level = levelOutfitTxt.get();
    if (!canUse) {
        if (level) UIManager::SetShown(level->node(), false);
        Paint(nameOutfitTxt, unLockColor);
        return;
    }
    const UpgradeManager* um = UpgradeManager::instance;
    // IDs count from 1 and the manager's outfits from 0. Without a manager the level shows as +0.
    const int L = um ? um->OutfitLevelOf(ID - 1) : 0;
    if (level) {
        level->text = "+" + std::to_string(L);
        UIManager::SetShown(level->node(), true);
    }
    const UIManager* ui = UIManager::instance;
    const int k = ui ? BowUI::LevelColourIndex(L, static_cast<int>(ui->colorLevelUpgrade.size())) : -1;
    // A negative index, also used when there is no UIManager, leaves the colours as they were.
    if (k >= 0) {
        Paint(levelOutfitTxt, ui->colorLevelUpgrade[static_cast<size_t>(k)]);
        Paint(nameOutfitTxt, ui->colorLevelUpgrade[static_cast<size_t>(k)]);
    }
}

void AccessoryUI::SetColorShopSlot() { Paint(shopSlotImg, canUse ? unLockColor : lockColor); }

// Paints the locked look whatever canUse says, and leaves canUse itself alone.
void AccessoryUI::SetColorBeforeRandom() {
    Paint(shopSlotImg, lockColor);
    Paint(nameOutfitTxt, unLockColor);
}

// Goes back to the plain colours canUse calls for, which also replaces a level colour on the name.
void AccessoryUI::SetColorBow() {
    SetColorShopSlot();
    Paint(nameOutfitTxt, canUse ? lockColor : unLockColor);
}
