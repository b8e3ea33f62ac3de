#pragma once
// A bow cell of the bow store: the bow's picture, name, level and pieces, coloured by whether the
// player owns it; the special bows carry a mask while they are not usable.
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/templates.hpp"
#include "frontend/store_cell.hpp"

namespace qv {
class Image;
class Text;
}  // namespace qv

class BowUI : public StoreCell {
public:
    bool canUse = false;  // owned (set by the store)
    bool isBonusBow = false;
    bool isDailyMission = false;
    qv::Ref<qv::Image> shopSlotImg;
    qv::Ref<qv::Text> nameBowTxt;
    std::string nameBow;
    qv::Color lockColor, unLockColor, lockColorTxt, unLockColorTxt;
    qv::Template character;   // the large picture
    qv::Ref<qv::Node> mask;   // cover of a special bow not owned
    qv::Ref<qv::Text> levelBowTxt, pieceBowTxt;
    qv::Ref<qv::Node> picture;  // holder of the store picture

    void UpdateMission(bool isUse);
    void SetInfoBow();
    void SetColorBeforeRandom() override;
    void SetColorBow() override;

    // Spare pieces shown for a bow held `pieces` times: never below 0 (the bonus bows are owned
    // without a copy).
    static int SparePieces(int pieces) { return pieces > 1 ? pieces - 1 : 0; }
    // Pieces one level needs: 3 x level + 3.
    static int PiecesNeeded(int level) { return 3 * level + 3; }
    // Index into colorLevelUpgrade for a level: 0 for 0, 1 for 1 to 5, 2 for 6, clamped to
    // the colours there are.
    static int LevelColourIndex(int level, int colours);
};
