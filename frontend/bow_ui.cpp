/*
 * Paints a bow cell by canUse: UpdateMission stores the flag, then SetInfoBow fills or hides the
 * level and piece texts and tints the name and picture. SetColorBeforeRandom and SetColorBow
 * repaint just the slot and the name from the cell's own colours. Level and pieces come from
 * UpgradeManager, the level's colour from UIManager.
 */
#include "frontend/bow_ui.hpp"

#include <algorithm>
#include <string>

#include "combat/upgrade_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "match/ui_manager.hpp"

namespace {

void Paint(const qv::Ref<qv::Image>& img, qv::Color c) {
    if (qv::Image* i = img.get()) i->color = c;
}
void Paint(const qv::Ref<qv::Text>& txt, qv::Color c) {
    if (qv::Text* t = txt.get()) t->color = c;
}
void Show(const qv::Ref<qv::Text>& txt, bool on) {
    if (qv::Text* t = txt.get()) UIManager::SetShown(t->node(), on);
}

}  // namespace

int BowUI::LevelColourIndex(int level, int colours) {
    // With -1 SetInfoBow leaves the text colours as they are.
    if (colours <= 0) return -1;
    // ceil(level / 5): 0 -> 0, 1..5 -> 1, 6 -> 2.
    const int group = level <= 0 ? 0 : (level + 4) / 5;
    // Levels past the last colour keep it: level 12 gives group 3, which with 3 colours becomes
    // index 2.
    return std::clamp(group, 0, colours - 1);
}

void BowUI::UpdateMission(bool isUse) {
    Paint(shopSlotImg, isUse ? unLockColor : lockColor);
    // Set before SetInfoBow, which reads it.
    canUse = isUse;
    SetInfoBow();
}

void BowUI::SetInfoBow() {
    if (!canUse) {
        Show(levelBowTxt, false);
        Show(pieceBowTxt, false);
        Paint(nameBowTxt, unLockColor);
    } else {
        const UpgradeManager* um = UpgradeManager::instance;
        const int level = um ? um->BowLevelOf(ID) : 0;
        // An ID outside bowPiece counts as no copies. Four copies at level 2 show as "3/9".
        const int pieces = um && ID >= 0 && ID < static_cast<int>(um->bowPiece.size()) ? um->bowPiece[static_cast<size_t>(ID)] : 0;
        if (qv::Text* t = levelBowTxt.get()) t->text = "+" + std::to_string(level);
        if (qv::Text* t = pieceBowTxt.get())
            t->text = std::to_string(SparePieces(pieces)) + "/" + std::to_string(PiecesNeeded(level));
        Show(levelBowTxt, true);
        Show(pieceBowTxt, true);
        const UIManager* ui = UIManager::instance;
        const int k = ui ? LevelColourIndex(level, static_cast<int>(ui->colorLevelUpgrade.size())) : -1;
        if (k >= 0) {
            Paint(levelBowTxt, ui->colorLevelUpgrade[static_cast<size_t>(k)]);
            Paint(nameBowTxt, ui->colorLevelUpgrade[static_cast<size_t>(k)]);
        }
    }
    // The picture of a bow not owned is its dark shape.
    if (qv::Node* p = picture.get())
        for (const auto& child : p->children())
            if (auto* img = child->GetComponent<qv::Image>()) img->color = canUse ? qv::Color::White() : qv::Color(0.2f, 0.24f, 0.32f, 1.f);
}

void BowUI::SetColorBeforeRandom() {
    Paint(shopSlotImg, lockColor);
    Paint(nameBowTxt, unLockColor);
}

// For an owned bow the name gets lockColor, replacing the level colour from SetInfoBow, so
// whichever runs last decides.
void BowUI::SetColorBow() {
    if (canUse) {
        Paint(shopSlotImg, unLockColor);
        Paint(nameBowTxt, lockColor);
    } else {
        Paint(shopSlotImg, lockColor);
        Paint(nameBowTxt, unLockColor);
    }
}
