// The bow store: opening and closing it, classifying its cells, selecting a bow, the bars and
// texts of the selected bow, the details panel.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "combat/upgrade_manager.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/scene.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "frontend/accessory_ui.hpp"
#include "frontend/bow_store_art.hpp"
#include "frontend/bow_ui.hpp"
#include "frontend/bow_ui_anim.hpp"
#include "frontend/info_char_store_ui.hpp"
#include "frontend/store_layout.hpp"
#include "frontend/super_scroll_ui.hpp"
#include "match/ui_manager.hpp"
#include "services/pelmar_coi_lam_cc_gi_ko_biet.hpp"

namespace {

using StoreLayout::kDamageBarFull;
using StoreLayout::kHealthBarFull;
using StoreLayout::kPlayerBaseHealth;

// Looks a bow up by its index in GameController's list and gives null for a missing controller or
// an ID out of range, so callers test the result. The pointer goes into the vector itself, so use
// it at once and don't keep it.
const BowRecord* RecordOf(int ID) {
    const GameController* gc = GameController::instance;
    if (!gc || ID < 0 || ID >= static_cast<int>(gc->bows.size())) return nullptr;
    return &gc->bows[static_cast<size_t>(ID)];
}

// "3.9", "4.55": the damage as a short decimal number.
std::string Decimal(float v) {
    char buf[32];
    // Two decimals are always printed, so the trimming below stops at the point and can't eat the
    // zeros of a whole number: 4.50 becomes "4.5", while 10.00 becomes "10." and then "10".
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

void ClearChildren(qv::Node* holder) {
    if (!holder) return;
    // The children are copied to a list of their own first, because recycling or destroying one
    // may change the holder's list while it is being walked.
    std::vector<qv::Node*> kids;
    for (const auto& c : holder->children()) kids.push_back(c.get());
    for (qv::Node* k : kids) {
        if (qv::ObjectPool* pool = qv::ObjectPool::instance)
            pool->Recycle(k);
        else if (k->scene())
            k->scene()->Destroy(k);
    }
}

// Gives null, and adds nothing, when the holder is null or no template of that name is registered.
// With an ObjectPool the node is spawned from it, otherwise it is a plain new copy.
qv::Node* Put(const std::string& tmpl, qv::Node* holder) {
    if (!holder || !qv::Templates::Has(tmpl)) return nullptr;
    qv::Node* n = qv::ObjectPool::instance ? qv::ObjectPool::instance->Spawn(qv::Template(tmpl), holder)
                                           : qv::Instantiate(qv::Template(tmpl), holder);
    if (n) {
        // A pooled node may come back with the scale, rotation or tint of its last use, so these
        // are reset. The position is not touched here.
        n->SetLocalScale({1.f, 1.f, 1.f});
        n->SetLocalRotation(0.f);
        if (auto* img = n->GetComponent<qv::Image>()) img->color = qv::Color::White();
    }
    return n;
}

void SetButtonLit(const qv::Ref<qv::Button>& ref, bool lit, qv::Color colour) {
    qv::Button* b = ref.get();
    if (!b) return;
    b->interactable = lit;
    if (auto* img = b->node()->GetComponent<qv::Image>()) img->color = colour;
}

}  // namespace

// ---------------------------------------------------------------- figures

float UIManager::PlayerHealthWithOutfit() {
    const GameController* gc = GameController::instance;
    float h = kPlayerBaseHealth;
    if (!gc || gc->currentOutfit < 0 || gc->currentOutfit >= static_cast<int>(gc->outfitOfPlayers.size())) return h;
    const OutfitRecord& o = gc->outfitOfPlayers[static_cast<size_t>(gc->currentOutfit)];
    // Without an UpgradeManager the outfit counts as level 0. For example, hpAdded 20, hpUpgraded
    // 5 and level 2 give the base health plus 30.
    const int level = UpgradeManager::instance ? UpgradeManager::instance->OutfitLevelOf(gc->currentOutfit) : 0;
    // As the match dresses the player: the outfit's bonus, then its levels'.
    return h + static_cast<float>(o.hpAdded) + o.hpUpgraded * static_cast<float>(level);
}

// Each level adds 30% of the base damage, not of the level before: damage 3 at level 2 gives 3 *
// 1.6 = 4.8. An unknown ID gives 0, which shows as an empty bar.
float UIManager::BowDamageWithLevel(int ID) {
    const BowRecord* r = RecordOf(ID);
    if (!r) return 0.f;
    const int level = UpgradeManager::instance ? UpgradeManager::instance->BowLevelOf(ID) : 0;
    return r->damage * (1.f + 0.3f * static_cast<float>(level));
}

// Splits a figure over ten segments whose sum is the figure: full segments first, then one with
// the remainder, then zeros. For 25, a is 3 and n is 8, giving eight segments of 3, one of 1 and
// one of 0.
std::vector<int> UIManager::CaculateProgressDamageAndHPOutfitStore(int target) {
    std::vector<int> segments(10, 0);
    // A negative figure shows as empty bars.
    if (target <= 0) return segments;
    // The added 1 keeps the divisor above zero for figures under 10 and makes a larger than a
    // tenth of the target, so the full segments never use up all ten places.
    const int a = target / 10 + 1;
    const int n = std::min(target / a, 10);
    for (int k = 0; k < n; ++k) segments[static_cast<size_t>(k)] = a;
    if (n < 10) segments[static_cast<size_t>(n)] = target - n * a;
    return segments;
}

// ---------------------------------------------------------------- opening and closing

BowUI* UIManager::BowCellOf(int ID) const {
    // Refs whose cell is gone are skipped, and null comes back when no cell has the ID, for
    // instance before BuildBowCells has run.
    for (const qv::Ref<BowUI>& c : bowUI)
        if (BowUI* cell = c.get(); cell && cell->ID == ID) return cell;
    return nullptr;
}

bool UIManager::IsBowStoreOpen() const { return IsShown(bowStorePanel); }

void UIManager::SetUnlockBtnOpenStore() {
    if (IsBowStoreOpen()) {
        if (SuperScrollUI* s = scrollBowStorePanel.get()) s->SetUnlockBtn();
    } else if (IsOutfitStoreOpen()) {
        if (SuperScrollUI* s = scrollOutfitPanel.get()) s->SetUnlockBtn();
        // The upgrade's button lights with the balance too.
        const AccessoryUI* selected = curOutfitSelectedOutfitPanel.get();
        const GameController* gc = GameController::instance;
        // A selected cell's ID is one above the number passed on, so cell 3 passes 2;
        // currentOutfit is passed as it stands. With neither a selected cell nor a controller, -1
        // is passed.
        SetValueUpgradeOutfitSelectedOufitStorePanel(selected ? selected->ID - 1 : gc ? gc->currentOutfit : -1);
    }
}

// Both holders are emptied before anything is added, so the pictures of the last bow never stay
// beside the new ones. An ID without a registered template leaves its holder empty.
void UIManager::ReplaceBowPictures(int ID, qv::Node* bowParent, qv::Node* arrowParent) {
    ClearChildren(bowParent);
    ClearChildren(arrowParent);
    Put(BowStoreArt::BowTemplateName(ID), bowParent);
    Put(BowStoreArt::ArrowTemplateName(ID), arrowParent);
}

void UIManager::ReplaceLargePicture(int ID, qv::Node* holder) {
    if (!holder) return;
    // A new copy, not a pooled one: the large picture is made when asked for.
    for (const auto& c : holder->children())
        if (c->scene()) c->scene()->Destroy(c.get());
    const BowUI* cell = BowCellOf(ID);
    // The cell's own template name wins; the name derived from the ID serves when there is no cell
    // or its template is unnamed.
    const std::string tmpl = cell && !cell->character.name.empty() ? cell->character.name : BowStoreArt::CharacterTemplateName(ID);
    if (qv::Templates::Has(tmpl)) qv::Instantiate(qv::Template(tmpl), holder);
}

void UIManager::PressedBowStoreBtnMainPanel() {
    GameController* gc = GameController::instance;
    if (!bowStorePanel) {
        qv::Log::Warning("bow store: the panel was not built");
        return;
    }
    const int current = gc ? gc->currentBow : 0;
    SetShown(mainPanel, false);
    SetShown(bowStorePanel, true);
    // This classifies the cells afresh on every opening, so bows gained while the store was closed
    // appear as owned. The lines after it fill the showcase for the equipped bow.
    OnStartBowStorePanel();
    bowSelected = current;
    SetValueInfoBowSelecetedBowStorePanel(current);
    // On opening, the health bar is set straight to its value; PressedBowBtnBowStorePanel lets it
    // grow from zero instead.
    if (qv::Image* bar = progressHpBowStore.get()) bar->fillAmount = qv::Mathf::Clamp01(PlayerHealthWithOutfit() / kHealthBarFull);
    if (qv::Image* bar = progressDmgBowStore.get()) bar->fillAmount = qv::Mathf::Clamp01(BowDamageWithLevel(current) / kDamageBarFull);
    SetValueUpgradeBowSelectedBowStorePanel(current);
    ReplaceBowPictures(current, bowParentSelectedBowStore.get(), arrowParentSelectedBowStore.get());
    ReplaceLargePicture(current, weaponSelectedBowStore.get());
    if (const BowUI* cell = BowCellOf(current)) {
        if (qv::Text* t = bowSelectedTxtBowStorePanel.get()) t->text = cell->nameBow;
        if (qv::Text* t = infoNameBowStorePanel.get()) t->text = cell->nameBow;
    }
    if (BowUIAnim* anim = animBowSelectedBowStore.get()) anim->OnStartMove();
    if (InfoCharStoreUI* bubble = infoObjBowStorePanel.get()) bubble->Hide();
    SetShown(infoCharBowStorePanel, false);
    // Both cards are closed here because they are not children of bowStorePanel, so a card left
    // open would otherwise lie over the freshly opened store.
    SetShown(upgradeBowPanel, false);
    if (PelmarCoiLamCCGiKoBiet* a = PelmarCoiLamCCGiKoBiet::instance) a->OnStartShop();
}

void UIManager::PressedBackBtnBowStorePanel() {
    // A spin in hand is shown to its end at once: its bow is stored already.
    if (SuperScrollUI* s = scrollBowStorePanel.get()) s->FinishSpinNow();
    SetShown(bowStorePanel, false);
    SetShown(mainPanel, true);
    OnHome();
}

void UIManager::OnStartBowStorePanel() {
    SetShown(watchAdsBowStorePanel, true);
    // The list of locked cells is rebuilt from nothing on each call; without the clear, every
    // opening would add the same cells again.
    bowlockeds.clear();
    qv::Node* content = contentBowStorePanel.get();
    if (!content) return;
    const int rewarded = qv::PlayerPrefs::GetInt(GamePlayVariable::isRewarded, 0);
    // Counts the ordinary cells across the pages and stands for the bow's ID in the search below.
    // This works only while BuildBowCells lays the pages out in ID order; special rows don't
    // advance it.
    int i = 0;
    for (const auto& row : content->children()) {
        // The number of children tells the kind of row: more than three is an ordinary page, three
        // is a pair of bonus bows with a spacer, two is a single special bow with a spacer or
        // caption. An ordinary page therefore needs at least four cells, and adding a child to a
        // special row changes how it is read.
        const size_t cells = row->children().size();
        if (cells > 3) {
            for (const auto& c : row->children()) {
                BowUI* cell = c->GetComponent<BowUI>();
                if (!cell) continue;
                // An ID may stand in bowUnlockeds several times, once per copy received; one match
                // is enough.
                if (std::find(bowUnlockeds.begin(), bowUnlockeds.end(), i) != bowUnlockeds.end()) {
                    cell->UpdateMission(true);
                } else {
                    cell->UpdateMission(false);
                    bowlockeds.emplace_back(cell);
                }
                ++i;
            }
        } else if (cells == 3) {
            for (size_t k = 0; k < 2; ++k) {
                BowUI* cell = row->children()[k]->GetComponent<BowUI>();
                if (!cell) continue;
                SetShown(cell->mask, false);
                // Owned: the cell is coloured as an owned ordinary bow's is.
                cell->UpdateMission(true);
            }
        } else if (cells == 2) {
            BowUI* cell = row->children()[0]->GetComponent<BowUI>();
            if (!cell) continue;
            // A single bonus bow is usable from the start, while another special bow waits until
            // the isRewarded preference holds 1. Neither kind enters bowlockeds, which holds
            // ordinary bows only.
            const bool usable = cell->isBonusBow || rewarded == 1;
            SetShown(cell->mask, !usable);
            cell->UpdateMission(usable);
        }
    }
    if (SuperScrollUI* s = scrollBowStorePanel.get()) s->SetValueContentScroll();
}

// ---------------------------------------------------------------- selecting

void UIManager::PressedBowBtnBowStorePanel(BowUI& cell) {
    GameController* gc = GameController::instance;
    const int ID = cell.ID;
    ReplaceBowPictures(ID, bowParentSelectedBowStore.get(), arrowParentSelectedBowStore.get());
    if (BowUIAnim* anim = animBowSelectedBowStore.get()) anim->OnStartMove();
    bowSelected = ID;
    if (qv::Text* t = bowSelectedTxtBowStorePanel.get()) t->text = cell.nameBow;
    SetValueUpgradeBowSelectedBowStorePanel(ID);
    SetValueInfoBowSelecetedBowStorePanel(ID);
    // The bar is emptied before the coroutine starts, so each press replays the growth from zero
    // even though the health doesn't depend on the bow.
    if (qv::Image* bar = progressHpBowStore.get()) {
        bar->fillAmount = 0.f;
        StartCoroutine(SetAnimProgressInfoHpBowStorePanel(qv::Mathf::Clamp01(PlayerHealthWithOutfit() / kHealthBarFull), 0.f));
    }
    if (qv::Image* bar = progressDmgBowStore.get()) bar->fillAmount = qv::Mathf::Clamp01(BowDamageWithLevel(ID) / kDamageBarFull);
    if (qv::Text* t = infoNameBowStorePanel.get()) t->text = cell.nameBow;
    ReplaceLargePicture(ID, weaponSelectedBowStore.get());
    InfoCharStoreUI* bubble = infoObjBowStorePanel.get();
    // Everything above also runs for a locked bow, so the player can preview it. Only a usable one
    // gets past this point and becomes the equipped bow, in memory and in the preferences.
    if (!cell.canUse) {
        if (bubble) bubble->Hide();
        return;
    }
    if (gc) {
        gc->currentBow = ID;
        qv::PlayerPrefs::SetInt(GamePlayVariable::curBow, ID);
    }
    // Bonus and mission bows open the details panel at once; an ordinary bow gets the bubble,
    // which follows the cell's pick node.
    if (cell.isBonusBow || cell.isDailyMission) {
        if (bubble) bubble->Hide();
        SetShown(infoCharBowStorePanel, true);
    } else if (bubble) {
        bubble->Follow(cell.pick.get());
    }
}

void UIManager::SetValueInfoBowSelecetedBowStorePanel(int ID, bool /*isUpgrade*/) {
    // Each segment's value is the index of its colour, held to the last entry: with two colours,
    // values 1 and above all take the second and 0 takes the first. The empty-list test must come
    // before the clamp, whose upper bound would otherwise be -1.
    auto paint = [this](const std::vector<qv::Ref<qv::Image>>& bar, int target) {
        const std::vector<int> seg = CaculateProgressDamageAndHPOutfitStore(target);
        for (size_t k = 0; k < bar.size() && k < seg.size(); ++k) {
            qv::Image* img = bar[k].get();
            if (!img || colorLevelHp.empty()) continue;
            const size_t c = static_cast<size_t>(std::clamp(seg[k], 0, static_cast<int>(colorLevelHp.size()) - 1));
            img->color = colorLevelHp[c];
        }
    };
    paint(progressHealthBowStore, static_cast<int>(std::nearbyint(PlayerHealthWithOutfit())));
    const float d = BowDamageWithLevel(ID);
    // The bar uses the rounded damage while the text keeps the decimals: damage 3.9 lights four
    // segments of 1 and reads "3.9".
    paint(progressDamageBowStore, static_cast<int>(std::nearbyint(d)));
    if (qv::Text* t = infoDamageBowStorePanel.get()) t->text = Decimal(d);
    const BowRecord* r = RecordOf(ID);
    const int arrows = r ? r->ArrowsPerShot() : 1;
    if (qv::Text* t = infoRangeBowStorePanel.get()) t->text = std::to_string(arrows);
    // The first icons up to the arrow count are shown and the rest hidden, so a change from three
    // arrows to one also clears the spare icons. An unknown bow counts as one arrow.
    for (size_t k = 0; k < amountArrowBowStore.size(); ++k) SetShown(amountArrowBowStore[k], static_cast<int>(k) < arrows);
    if (qv::Text* t = infoNameBowStorePanel.get())
        if (const BowUI* cell = BowCellOf(ID)) t->text = cell->nameBow;
}

// The first copy is the bow itself, so only the copies beyond it count as pieces: with 4 copies
// and 3 needed the text is "3/3" and the button lights.
void UIManager::SetValueUpgradeBowSelectedBowStorePanel(int ID) {
    const UpgradeManager* um = UpgradeManager::instance;
    const int P = um && ID >= 0 && ID < static_cast<int>(um->bowPiece.size()) ? um->bowPiece[static_cast<size_t>(ID)] : 0;
    const int L = um ? um->BowLevelOf(ID) : 0;
    const int need = BowUI::PiecesNeeded(L);
    std::string text;
    bool lit = false;
    // A bow not owned shows "0/" and the need, since P - 1 would give -1. At the top level the
    // coming-soon text replaces the count and the button stays dark, however many pieces there
    // are.
    if (P <= 0 || L >= kMaxBowLevel) {
        text = L >= kMaxBowLevel ? ComingSoonText() : "0/" + std::to_string(need);
    } else {
        text = std::to_string(P - 1) + "/" + std::to_string(need);
        lit = P - 1 >= need;
    }
    for (const qv::Ref<qv::Text>& t : {pieceBowBowStore, infoPieceBowBowStore})
        if (qv::Text* txt = t.get()) txt->text = text;
    for (const qv::Ref<qv::Button>& b : {upgradeBtnBowStore, infoUpgradeBtnBowStore}) SetButtonLit(b, lit, lit ? enoughUpgrade : notCanUpgrade);
}

// Fills the bar in seven steps of 0.02 seconds, about 0.14 seconds in all. From 0 to 0.7 each step
// adds 0.1, and the cap keeps rounding from carrying the bar past its target. The start value only
// affects the step size; the fill itself begins at 0.
qv::Routine UIManager::SetAnimProgressInfoHpBowStorePanel(float progress, float start) {
    qv::Image* bar = progressHpBowStore.get();
    if (!bar) co_return;
    // The image may be gone by the time the coroutine wakes, so it is held through a Ref and asked
    // for again at each step.
    qv::Ref<qv::Image> ref(bar);
    bar->fillAmount = 0.f;
    for (int k = 0; k < 7; ++k) {
        if (qv::Image* b = ref.get()) {
            const float next = b->fillAmount + (progress - start) / 7.f;
            b->fillAmount = next > progress ? progress : next;
        }
        co_await qv::WaitForSeconds(0.02f);
    }
}

void UIManager::PressedInfoBtnBowStorePanel() {
    // Uses bowSelected, the bow on show, which may be a locked one and so differ from currentBow.
    // Both refreshes come before the panel is shown.
    SetValueInfoBowSelecetedBowStorePanel(bowSelected);
    SetValueUpgradeBowSelectedBowStorePanel(bowSelected);
    SetShown(infoCharBowStorePanel, true);
}

void UIManager::PressedCloseInfoBowStorePanel() { SetShown(infoCharBowStorePanel, false); }

// One press closes one layer, by the same handlers as the buttons. True means the key was used;
// false means that nothing of the bow store was open and the caller may handle it.
bool UIManager::BackKeyBowStore() {
    // The cards open over the store; the topmost goes first.
    if (IsShown(upgradeBowPanel)) {
        PressedCloseUpgradePanel();
    } else if (IsShown(infoCharBowStorePanel)) {
        PressedCloseInfoBowStorePanel();
    } else if (IsShown(bowStorePanel)) {
        PressedBackBtnBowStorePanel();
    } else {
        return false;
    }
    return true;
}
