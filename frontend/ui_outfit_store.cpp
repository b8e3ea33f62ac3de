// The outfit store: opening and closing it, classifying its cells, selecting and wearing an
// outfit, the bars of the selected outfit, the mission details.
#include <algorithm>
#include <cmath>
#include <string>

#include "combat/upgrade_manager.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/font_library.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_rect.hpp"
#include "frontend/accessory_ui.hpp"
#include "frontend/info_char_store_ui.hpp"
#include "frontend/store_layout.hpp"
#include "frontend/super_scroll_ui.hpp"
#include "match/character_preview_anim.hpp"
#include "match/ui_manager.hpp"
#include "services/pelmar_coi_lam_cc_gi_ko_biet.hpp"

namespace {

using StoreLayout::kDamageBarFull;
using StoreLayout::kHealthBarFull;
using StoreLayout::kPlayerBaseHealth;

// Takes a zero-based index, while cells and the owned list use ids that start at 1, so callers
// subtract 1 from an id. Without a controller, or for an index out of range such as the -1 that
// stands for no outfit, the result is null and callers must test it. The pointer leads into the
// controller's own vector, so use it at once and don't store it.
const OutfitRecord* RecordOf(int index) {
    const GameController* gc = GameController::instance;
    if (!gc || index < 0 || index >= static_cast<int>(gc->outfitOfPlayers.size())) return nullptr;
    return &gc->outfitOfPlayers[static_cast<size_t>(index)];
}

// Falls back to "0" when there is no controller or the equipped bow's index is out of range, so
// the preview always gets an id to pair with the outfit's.
std::string BowAnimId() {
    const GameController* gc = GameController::instance;
    if (!gc || gc->currentBow < 0 || gc->currentBow >= static_cast<int>(gc->bows.size())) return "0";
    return gc->bows[static_cast<size_t>(gc->currentBow)].idAnim;
}

// The coin goes with a price, not with "COMING SOON": the price and its coin are centred on the
// button together, "COMING SOON" by itself.
void PlaceUpgradeCoin(qv::Text& price, bool withCoin) {
    constexpr float kGap = 8.f;
    qv::Node* parent = price.node()->parent();
    qv::Node* coin = parent ? parent->Find("Coin") : nullptr;
    auto* priceRect = price.node()->GetComponent<qv::UIRect>();
    auto* coinRect = coin ? coin->GetComponent<qv::UIRect>() : nullptr;
    // Done before the rectangles are checked, so the coin is still shown or hidden when the layout
    // below cannot be worked out.
    if (coin) UIManager::SetShown(coin, withCoin);
    if (!priceRect || !coinRect) return;
    if (!withCoin) {
        priceRect->SetAnchoredPosition({0.f, priceRect->anchoredPosition().y});
        return;
    }
    // The width is measured from the text as it stands, so the caller must set the new text before
    // calling.
    const float textWidth = qv::TextMeasure(price.text, price.fontSize, price.bold).x;
    const float coinWidth = coinRect->sizeDelta().x;
    // Coin, gap and text are treated as one block centred on 0, and each part is then placed by
    // its middle. With a coin 40 wide and a text 72 wide the block is 120, so left is -60, the
    // coin sits at -40 and the price at 24.
    const float left = -0.5f * (coinWidth + kGap + textWidth);
    coinRect->SetAnchoredPosition({left + 0.5f * coinWidth, coinRect->anchoredPosition().y});
    priceRect->SetAnchoredPosition({left + coinWidth + kGap + 0.5f * textWidth, priceRect->anchoredPosition().y});
}

// Sets whether the button can be pressed together with its colour, so the two cannot disagree. A
// button that was not bound is skipped.
void SetButtonLit(const qv::Ref<qv::Button>& ref, bool lit, qv::Color colour) {
    qv::Button* b = ref.get();
    if (!b) return;
    b->interactable = lit;
    if (auto* img = b->node()->GetComponent<qv::Image>()) img->color = colour;
}

}  // namespace

// ---------------------------------------------------------------- figures

float UIManager::OutfitHealth(int index) {
    // An unknown index, -1 included, gives the bare base health, so the bars still have a figure
    // to show when no outfit is worn.
    const OutfitRecord* o = RecordOf(index);
    if (!o) return kPlayerBaseHealth;
    const int L = UpgradeManager::instance ? UpgradeManager::instance->OutfitLevelOf(index) : 0;
    // As the match dresses the player.
    return kPlayerBaseHealth + static_cast<float>(o->hpAdded) + (L > 0 ? o->hpUpgraded * static_cast<float>(L) : 0.f);
}

// The price doubles with each level: a costUpgrade of 100 asks 100 at level 0, 200 at level 1 and
// 800 at level 3. An index without a record gives 0, so callers check the record before showing
// the result as a price.
int UIManager::OutfitUpgradePrice(int index) {
    const OutfitRecord* o = RecordOf(index);
    if (!o) return 0;
    const int L = UpgradeManager::instance ? UpgradeManager::instance->OutfitLevelOf(index) : 0;
    // Levels stop at 6, so 2^L stays small; a damaged stored level is held to the cap.
    return o->costUpgrade << std::clamp(L, 0, kMaxOutfitLevel);
}

// Bonus outfits count as owned without an entry in the list. The others are looked up as index +
// 1, because outfitUnlockeds holds ids that start at 1.
bool UIManager::OwnsOutfit(int index) const {
    const OutfitRecord* o = RecordOf(index);
    if (!o) return false;
    return o->isBonusOutfit || std::find(outfitUnlockeds.begin(), outfitUnlockeds.end(), index + 1) != outfitUnlockeds.end();
}

// Searches by the cell's ID, which starts at 1, not by record index. The result is null when no
// live cell carries that ID, for example for ID 0, which is what index -1 turns into.
AccessoryUI* UIManager::OutfitCellOf(int ID) const {
    for (const qv::Ref<AccessoryUI>& c : outfitUI)
        if (AccessoryUI* cell = c.get(); cell && cell->ID == ID) return cell;
    return nullptr;
}

bool UIManager::IsOutfitStoreOpen() const { return IsShown(outfitPanel); }

// Refreshes the coloured segments, the upgrade button and the two fill bars for one outfit, which
// need not be the worn one. Health follows the index, but damage comes from the equipped bow. An
// index of -1 is allowed and shows the base health.
void UIManager::ShowOutfitFigures(int index) {
    SetValueInfoOutfitSelectedOutfitStorePanel(index);
    SetValueUpgradeOutfitSelectedOufitStorePanel(index);
    const GameController* gc = GameController::instance;
    if (qv::Image* bar = progressHpOutfit.get()) bar->fillAmount = qv::Mathf::Clamp01(OutfitHealth(index) / kHealthBarFull);
    if (qv::Image* bar = progressDmgOutfit.get())
        bar->fillAmount = qv::Mathf::Clamp01(BowDamageWithLevel(gc ? gc->currentBow : 0) / kDamageBarFull);
}

void UIManager::SetValueInfoOutfitSelectedOutfitStorePanel(int index, bool /*isUpgrade*/) {
    const GameController* gc = GameController::instance;
    // Each segment's value picks its colour from colorLevelHp, for the damage bar too. Values are
    // held to the list, so 7 with five colours takes the last one, index 4. The empty test must
    // come first, since the upper limit would otherwise be -1, below the lower one.
    auto paint = [this](const std::vector<qv::Ref<qv::Image>>& bar, int target) {
        const std::vector<int> seg = CaculateProgressDamageAndHPOutfitStore(target);
        for (size_t k = 0; k < bar.size() && k < seg.size(); ++k) {
            qv::Image* img = bar[k].get();
            if (!img || colorLevelHp.empty()) continue;
            const size_t c = static_cast<size_t>(std::clamp(seg[k], 0, static_cast<int>(colorLevelHp.size()) - 1));
            img->color = colorLevelHp[c];
        }
    };
    // Rounded before the cast, which would otherwise cut the fraction off: 129.6 counts as 130,
    // not 129.
    paint(progressHpOutfitStore, static_cast<int>(std::nearbyint(OutfitHealth(index))));
    paint(progressDamageOutfitStore, static_cast<int>(std::nearbyint(BowDamageWithLevel(gc ? gc->currentBow : 0))));
}

void UIManager::SetValueUpgradeOutfitSelectedOufitStorePanel(int index) {
    const UpgradeManager* um = UpgradeManager::instance;
    const int L = um ? um->OutfitLevelOf(index) : 0;
    const int gold = GameController::instance ? GameController::instance->gold : 0;
    std::string text;
    bool lit = false;
    const AccessoryUI* cell = index >= 0 ? OutfitCellOf(index + 1) : nullptr;
    // No outfit, an unknown one and one at the top level all show the text without a price, and
    // lit stays false, so the button cannot be pressed.
    if (index < 0 || !RecordOf(index) || L >= kMaxOutfitLevel) {
        text = ComingSoonText();
    } else {
        const int price = OutfitUpgradePrice(index);
        text = std::to_string(price);
        // The outfit must be usable as well as affordable, and gold equal to the price is enough.
        lit = cell && cell->canUse && price <= gold;
    }
    if (qv::Text* t = goldEnoughUpgradeOutfitStore.get()) {
        t->text = text;
        // Called after the text is set, because the placing measures it. The coin is left out when
        // the text is the "coming soon" one.
        PlaceUpgradeCoin(*t, text != ComingSoonText());
    }
    SetButtonLit(upgradeBtnOutfitStore, lit, lit ? enoughUpgrade : notCanUpgrade);
}

// ---------------------------------------------------------------- opening and closing

void UIManager::PressedOutFitBtnMainPanel() {
    GameController* gc = GameController::instance;
    // Checked before the main panel is hidden, so a store that was not built leaves the player on
    // the menu and not on an empty screen.
    if (!outfitPanel) {
        qv::Log::Warning("outfit store: the panel was not built");
        return;
    }
    SetShown(mainPanel, false);
    SetShown(outfitPanel, true);
    SetShown(watchAdsOutfitPanel, true);
    SetShown(infoCharOutfitPanel, false);
    // Classifies the cells before the highlight further down tests the worn cell's canUse.
    OnStartOutfitPanel();
    const int current = gc ? gc->currentOutfit : -1;
    if (CharacterPreviewAnim* anim = animOutfit.get()) {
        const OutfitRecord* worn = RecordOf(current);
        anim->SetSkinAndWeapon(worn ? worn->idAnim : "0", BowAnimId());
        anim->OnCompleteTweenEndAnim();
    }
    // The bars show the health the fighter has in a match, as the bow store's do.
    ShowOutfitFigures(current);
    if (qv::Text* t = outfitSelectedTxtOutfitPanel.get()) {
        const OutfitRecord* worn = RecordOf(current);
        t->text = worn ? worn->nameOutfit : "";
    }
    // The worn outfit's cell is highlighted.
    if (AccessoryUI* prev = curOutfitSelectedOutfitPanel.get()) prev->SetColorShopSlot();
    // Cleared first, so that no earlier selection lingers when the worn outfit has no cell or its
    // cell cannot be used.
    curOutfitSelectedOutfitPanel.reset();
    if (AccessoryUI* worn = OutfitCellOf(current + 1); worn && worn->canUse) {
        curOutfitSelectedOutfitPanel = worn;
        if (qv::Image* img = worn->shopSlotImg.get()) img->color = useColorOutfitPanel;
    }
    if (PelmarCoiLamCCGiKoBiet* a = PelmarCoiLamCCGiKoBiet::instance) a->OnStartShop();
}

void UIManager::PressedBackBtnOutFitPanel() {
    // A spin in hand is shown to its end at once: its outfit is stored already.
    if (SuperScrollUI* s = scrollOutfitPanel.get()) s->FinishSpinNow();
    SetShown(infoCharOutfitPanel, false);
    SetShown(outfitPanel, false);
    SetShown(mainPanel, true);
    // Runs before OnHome, which reads the owned outfits for the menu's progress bar and its
    // notice.
    UpdateListOutfitUnlockeds();
    OnHome();
}

void UIManager::OnStartOutfitPanel() {
    if (InfoCharStoreUI* bubble = infoObjOutfitPanel.get()) bubble->Hide();
    // Refilled by the loop below. Without the clearing, each opening of the store would add the
    // locked cells again.
    outfitLockeds.clear();
    qv::Node* content = contentOutfitPanel.get();
    if (!content) return;
    // One side of the choice is a temporary, so this is a copy of the prices that lives until the
    // method ends. Without the scroll it is empty and each locked cell gets a price of 0.
    const std::vector<int>& prices = scrollOutfitPanel ? scrollOutfitPanel->valueAccessory : std::vector<int>{};
    // Counts the cells of normal rows only, and i + 1 is the id looked up in the owned list. The
    // rows and cells must therefore stand in id order; bonus rows don't move the count.
    int i = 0;
    for (const auto& row : content->children()) {
        const size_t cells = row->children().size();
        // The number of children tells the rows apart: three or more make a normal row, one or two
        // a bonus row.
        if (cells > 2) {
            for (const auto& c : row->children()) {
                AccessoryUI* cell = c->GetComponent<AccessoryUI>();
                if (!cell) continue;
                if (std::find(outfitUnlockeds.begin(), outfitUnlockeds.end(), i + 1) != outfitUnlockeds.end()) {
                    cell->UpdateMission(true, 0);
                } else {
                    // Prices go by pages of six ids: IDs 1 to 6 use entry 0, ID 7 uses entry 1 and
                    // ID 14 entry 2. A page beyond the list costs 0.
                    const size_t page = static_cast<size_t>(std::max(0, (cell->ID - 1) / 6));
                    cell->UpdateMission(false, page < prices.size() ? prices[page] : 0);
                    outfitLockeds.emplace_back(cell);
                }
                ++i;
            }
        } else if (cells > 0) {
            // A bonus row: its outfit is every player's. (A row with no cell holds nothing.)
            AccessoryUI* cell = row->children()[0]->GetComponent<AccessoryUI>();
            if (!cell) continue;
            SetShown(cell->mask, false);
            cell->UpdateMission(true, 0);
            cell->SetLevelOutfit();
        }
    }
    if (SuperScrollUI* s = scrollOutfitPanel.get()) s->SetValueContentScroll();
    const GameController* gc = GameController::instance;
    SetValueInfoOutfitSelectedOutfitStorePanel(gc ? gc->currentOutfit : -1);
}

// ---------------------------------------------------------------- selecting

void UIManager::PressedOutfitBtnOutfitPanel(StoreCell& tapped) {
    // The parameter is the general store cell, so a cell of another kind is ignored here.
    auto* cell = dynamic_cast<AccessoryUI*>(&tapped);
    if (!cell) return;
    GameController* gc = GameController::instance;
    const int ID = cell->ID;
    const OutfitRecord* record = RecordOf(ID - 1);
    InfoCharStoreUI* bubble = infoObjOutfitPanel.get();
    if (CharacterPreviewAnim* anim = animOutfit.get()) {
        anim->SetSkinAndWeapon(record ? record->idAnim : "0", BowAnimId());
        anim->OnCompleteTweenEndAnim();
    }
    if (qv::Text* t = missionInfoCharOutfitPanel.get()) t->text = cell->MissionSentence(gc ? gc->language : 0);
    // The figures follow the tapped outfit even when it is locked, so the player can compare
    // before owning it.
    ShowOutfitFigures(ID - 1);
    if (qv::Text* t = outfitSelectedTxtOutfitPanel.get()) t->text = cell->nameOutfit;
    if (qv::Text* t = progressTxtInfoOutfitPanel.get()) t->text = std::to_string(cell->valueCurrent) + "/" + std::to_string(cell->valueMission);
    if (qv::Image* bar = progressInfoCharOutfitPanel.get()) bar->fillAmount = AccessoryUI::Fill(cell->valueCurrent, cell->valueMission);
    AccessoryUI* prev = curOutfitSelectedOutfitPanel.get();
    if (cell->canUse) {
        if (bubble) bubble->Hide();
        if (prev && prev != cell) prev->SetColorShopSlot();
        if (qv::Image* img = cell->shopSlotImg.get()) img->color = useColorOutfitPanel;
        curOutfitSelectedOutfitPanel = cell;
        // Tested first so that an outfit already owned is not stored a second time by another tap.
        if (!OwnsOutfit(ID - 1)) {
            // Its mission was completed since the last check: it is the player's from now.
            qv::PrefsTransaction tx;
            StoreOutfitCopy(*cell);
        }
        if (gc) {
            // A usable outfit is worn by the tap itself, and the choice is stored at once as a
            // zero-based index.
            gc->currentOutfit = ID - 1;
            qv::PlayerPrefs::SetInt(GamePlayVariable::curOutfit, gc->currentOutfit);
        }
        return;
    }
    // Not owned: shown, not worn; the bubble tells how a mission outfit is earned.
    if (bubble) {
        if (cell->missionToAchiveOutFit == MissionToAchiveOutFit::None)
            bubble->Hide();
        else
            bubble->Follow(cell->pick.get());
    }
    if (prev && prev != cell) prev->SetColorShopSlot();
    // A locked cell becomes the selection without the highlight colour, while currentOutfit stays
    // as it was. Opening the store again therefore goes back to the worn outfit.
    curOutfitSelectedOutfitPanel = cell;
}

void UIManager::PressedInfoBtnOutfitPanel() { SetShown(infoCharOutfitPanel, true); }

void UIManager::PressedCloseInfoOutfitPanel() { SetShown(infoCharOutfitPanel, false); }

// Takes an id that starts at 1. A closed store needs nothing, since opening it sets up the cells,
// preview and figures anew. This only redraws: the worn outfit is neither changed nor stored here.
void UIManager::RefreshOutfitStoreEquipped(int outfitId) {
    if (!IsOutfitStoreOpen()) return;
    AccessoryUI* cell = OutfitCellOf(outfitId);
    if (!cell) return;
    cell->SetLevelOutfit();
    if (AccessoryUI* prev = curOutfitSelectedOutfitPanel.get(); prev && prev != cell) prev->SetColorShopSlot();
    if (qv::Image* img = cell->shopSlotImg.get()) img->color = useColorOutfitPanel;
    curOutfitSelectedOutfitPanel = cell;
    if (CharacterPreviewAnim* anim = animOutfit.get()) {
        const OutfitRecord* record = RecordOf(outfitId - 1);
        anim->SetSkinAndWeapon(record ? record->idAnim : "0", BowAnimId());
        anim->OnCompleteTweenEndAnim();
    }
    if (qv::Text* t = outfitSelectedTxtOutfitPanel.get()) t->text = cell->nameOutfit;
    ShowOutfitFigures(outfitId - 1);
}

// Each press closes one layer, the info panel before the store. The store closes through its own
// back button's method, so a running spin is finished and the menu refreshed. False means that
// neither was open and the key was not used here.
bool UIManager::BackKeyOutfitStore() {
    if (IsShown(infoCharOutfitPanel)) {
        PressedCloseInfoOutfitPanel();
    } else if (IsShown(outfitPanel)) {
        PressedBackBtnOutFitPanel();
    } else {
        return false;
    }
    return true;
}
