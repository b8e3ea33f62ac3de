#pragma once
// An outfit cell of the outfit store: the outfit's figure, name and level, coloured by whether
// the player owns it; on a mission page the mission's progress under a smaller figure; a bonus
// outfit's cover (mask) while it is not owned.
#include <array>
#include <string>

#include "core/game_enums.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "frontend/store_cell.hpp"

namespace qv {
class Image;
class Text;
}  // namespace qv

class AccessoryUI : public StoreCell {
public:
    bool canUse = false;  // owned (set by the store)
    bool isBonusOutfit = false;
    qv::Ref<qv::Node> mask;
    qv::Ref<qv::Image> shopSlotImg;
    qv::Color lockColor, unLockColor;
    qv::Ref<qv::Text> nameOutfitTxt;
    std::string nameOutfit;
    qv::Ref<qv::Text> levelOutfitTxt;

    MissionToAchiveOutFit missionToAchiveOutFit = MissionToAchiveOutFit::None;
    int countMission = 0;
    qv::Ref<qv::Text> mission;        // the progress text, "c/N"
    qv::Ref<qv::Node> missionBox;     // holds it and the bar; hidden when no mission is shown
    qv::Ref<qv::Image> progressBar;
    int valueCurrent = 0, valueMission = 0;  // progress last computed
    // The mission sentence in English, Russian and German.
    std::string contentMission1, contentMission2, contentMission3;

    qv::Ref<qv::Node> character;  // the cell's figure
    // Where the figure stands, and where it stands smaller while a mission is shown under it.
    qv::Vec3 characterScale{1.f, 1.f, 1.f}, characterPosition;
    qv::Vec3 missionCharacterScale{0.62f, 0.62f, 1.f}, missionCharacterPosition{0.f, 26.f, 0.f};

    // The sentences are built when the cell starts.
    void Start() override;
    void SetMissionSentences();
    // The sentence of a language (0 English, 1 Russian, 2 German; others English).
    const std::string& MissionSentence(int language) const;

    // Owned (isUse), on a spin page (value > 0, the page's price) or on a mission page: colours,
    // the mission box and the level. Returns this cell when its mission has just been completed
    // (the caller records it), else null.
    AccessoryUI* UpdateMission(bool isUse, int value);
    void SetLevelOutfit();
    void SetColorShopSlot();
    void SetColorBeforeRandom() override;
    void SetColorBow() override;

    // The stored counter a mission kind reads: days played, arrows shot, head shots, enemies
    // killed, levels passed ("Level" - 1), coins earned ("MaxGold"); 0 for None.
    static int CurrentCount(MissionToAchiveOutFit kind);
    // The bar's fill for c of N: 0 when there is no target to divide by.
    static float Fill(int c, int n);

private:
    void PlaceCharacter(bool small);
};
