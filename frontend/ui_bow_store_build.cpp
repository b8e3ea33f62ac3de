// Building the bow store: its panels from content/ui/bow_store.json, one cell per bow from
// content/ui/bow_cell.json laid out in pages of six, the strip and its buttons, the authored
// colours and times from content/bow_store.json, and the main panel's store button.
#include <algorithm>
#include <string>

#include "core/content_files.hpp"
#include "core/bow_catalogue.hpp"
#include "core/game_controller.hpp"
#include "core/language_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_rect.hpp"
#include "frontend/bow_store_art.hpp"
#include "frontend/bow_ui.hpp"
#include "frontend/bow_ui_anim.hpp"
#include "frontend/info_char_store_ui.hpp"
#include "frontend/store_layout.hpp"
#include "frontend/super_scroll_ui.hpp"
#include "match/tween_ui.hpp"
#include "match/ui_bind.hpp"
#include "match/ui_effect.hpp"
#include "match/ui_fit_text.hpp"
#include "match/ui_manager.hpp"

namespace {

using StoreLayout::Group;
using StoreLayout::Place;

using qv::Node;
using UIBind::At;
using UIBind::Get;
using UIBind::OnClick;

// Three columns by two rows. The position formula in BuildBowCells is written for this shape, so
// changing the number means changing that formula too.
constexpr int kCellsPerPage = 6;

// The store's authored values.
struct BowStoreLook {
    // The values given here are the defaults: LoadLook passes each of them as the fallback for its
    // key, and all of them stand when the document can't be read.
    int sizeX = 620;
    qv::Color lockColor{0.16f, 0.21f, 0.31f, 1}, unLockColor{0.95f, 0.92f, 0.82f, 1};
    qv::Color lockColorTxt{0.87f, 0.9f, 0.95f, 1}, unLockColorTxt{0.1f, 0.16f, 0.27f, 1};
    qv::Color enoughUpgrade = qv::Color::White(), notCanUpgrade{0.5f, 0.53f, 0.6f, 1};
    qv::Color isContent{1, 0.82f, 0.25f, 1}, notContent{1, 1, 1, 0.3f};
    std::vector<qv::Color> colorLevelUpgrade{{0.1f, 0.16f, 0.27f, 1}, {0.15f, 0.4f, 0.78f, 1}, {0.71f, 0.09f, 0.62f, 1}};
    // The first colour is for an empty segment, since the segment's value is used as the index;
    // larger values take later entries.
    std::vector<qv::Color> colorLevelHp{{1, 1, 1, 0.2f}, {0.36f, 0.78f, 0.35f, 1}};
    float timeMove = 1.6f, timeFire = 0.7f;
};

// A missing, non-array or empty list is replaced by the defaults as a whole, so the result is
// non-empty as long as the defaults are.
std::vector<qv::Color> Colours(const nlohmann::json& doc, const char* key, const std::vector<qv::Color>& def) {
    if (!doc.contains(key) || !doc[key].is_array() || doc[key].empty()) {
        qv::Log::Warning(std::string("bow_store.json: \"") + key + "\" is not a list of colours; the built-in ones are used");
        return def;
    }
    std::vector<qv::Color> out;
    for (const auto& v : doc[key]) {
        // A colour that can't be read becomes white rather than being dropped, because the
        // position in the list matters: leaving one out would shift every later colour by one
        // level.
        auto c = JsonFields::ParseColour(v);
        if (!c) qv::Log::Warning(std::string("bow_store.json: a colour of \"") + key + "\" is not #rrggbb[aa]; white is used");
        out.push_back(c.value_or(qv::Color::White()));
    }
    return out;
}

BowStoreLook LoadLook() {
    BowStoreLook look;
    // Without a readable object the built-in look is returned, so a broken content file changes
    // the appearance but doesn't stop the store from being built.
    auto doc = ContentFiles::ReadJson(ContentFiles::Path("bow_store.json"));
    if (!doc || !doc->is_object()) return look;
    JsonFields f(*doc, "bow_store.json");
    look.sizeX = f.Int("sizeX", look.sizeX, 100, 4000);
    look.lockColor = f.Colour("lockColor", look.lockColor);
    look.unLockColor = f.Colour("unLockColor", look.unLockColor);
    look.lockColorTxt = f.Colour("lockColorTxt", look.lockColorTxt);
    look.unLockColorTxt = f.Colour("unLockColorTxt", look.unLockColorTxt);
    look.enoughUpgrade = f.Colour("enoughUpgrade", look.enoughUpgrade);
    look.notCanUpgrade = f.Colour("notCanUpgrade", look.notCanUpgrade);
    look.isContent = f.Colour("isContent", look.isContent);
    look.notContent = f.Colour("notContent", look.notContent);
    look.colorLevelUpgrade = Colours(*doc, "colorLevelUpgrade", look.colorLevelUpgrade);
    look.colorLevelHp = Colours(*doc, "colorLevelHp", look.colorLevelHp);
    look.timeMove = f.Float("timeMove", look.timeMove, 0.1f, 30.f);
    look.timeFire = f.Float("timeFire", look.timeFire, 0.1f, 30.f);
    return look;
}

}  // namespace

// If the layout fails, nothing is bound, not even the main panel's store button, and bowStorePanel
// stays unset; PressedBowStoreBtnMainPanel tests for that.
void UIManager::BuildBowStore() {
    Node* root = qv::UILayout::Load(ContentFiles::Path("ui/bow_store.json"), node());
    if (!root) {
        qv::Log::Error("interface: ui/bow_store.json could not be built; there is no bow store");
        return;
    }
    BindBowStorePanel(root);
    // These passes cover what is in the layout at this moment. Cells added later by BuildBowCells
    // aren't reached by them, so that method repeats the text passes on its own content.
    UIEffect::AttachAll(root);
    FitText::AttachTo(root);
    LanguageManager::Localise(root);
}

// Finds every node and component by its path in the layout, so the names in bow_store.json and the
// strings here must change together. Without a bowStorePanel node it stops early and leaves the
// details, the upgrade card and all buttons unbound.
void UIManager::BindBowStorePanel(Node* root) {
    const BowStoreLook look = LoadLook();
    enoughUpgrade = look.enoughUpgrade;
    notCanUpgrade = look.notCanUpgrade;
    colorLevelUpgrade = look.colorLevelUpgrade;
    colorLevelHp = look.colorLevelHp;

    Node* panel = At(root, "bowStorePanel");
    if (!panel) return;
    bowStorePanel = panel;
    watchAdsBowStorePanel = At(panel, "watchAdsBowStorePanel");
    if (Node* w = watchAdsBowStorePanel.get()) w->AddComponent<TweenUI>();
    contentBowStorePanel = At(panel, "Strip/contentBowStorePanel");
    bowSelectedTxtBowStorePanel = Get<qv::Text>(panel, "Showcase/bowSelectedTxtBowStorePanel");
    weaponSelectedBowStore = At(panel, "Showcase/weaponSelectedBowStore");
    bowParentSelectedBowStore = At(panel, "Showcase/Range/animBowSelectedBowStore/bowParentSelectedBowStore");
    arrowParentSelectedBowStore = At(panel, "Showcase/Range/animBowSelectedBowStore/arrowParentSelectedBowStore");
    if (Node* a = At(panel, "Showcase/Range/animBowSelectedBowStore")) {
        auto* anim = a->AddComponent<BowUIAnim>();
        anim->timeMove = look.timeMove;
        anim->timeFire = look.timeFire;
        // The animation gets the holders, not the pictures in them, so ReplaceBowPictures can swap
        // the pictures without leaving it with references to removed nodes.
        anim->bow = bowParentSelectedBowStore;
        anim->arrow = arrowParentSelectedBowStore;
        animBowSelectedBowStore = anim;
    }
    progressHpBowStore = Get<qv::Image>(panel, "Showcase/Health/Back/Fill");
    progressDmgBowStore = Get<qv::Image>(panel, "Showcase/Damage/Back/Fill");
    upgradeBtnBowStore = Get<qv::Button>(panel, "Showcase/Upgrade/upgradeBtnBowStore");
    pieceBowBowStore = Get<qv::Text>(panel, "Showcase/Upgrade/Pieces/pieceBowBowStore");

    // This panel and the upgrade card hang under the root beside bowStorePanel, not inside it, so
    // hiding the store doesn't hide them; opening the store and BackKeyBowStore deal with them
    // separately.
    Node* details = At(root, "infoCharBowStorePanel");
    infoCharBowStorePanel = details;
    infoNameBowStorePanel = Get<qv::Text>(details, "Card/infoNameBowStorePanel");
    // Cleared first so that binding again replaces the segments instead of adding ten more behind
    // them.
    progressHealthBowStore.clear();
    progressDamageBowStore.clear();
    // Ten segments match the ten values of CaculateProgressDamageAndHPOutfitStore. Seg0 must be
    // the first to fill, because the values are given out in this order.
    for (int k = 0; k < 10; ++k) {
        const std::string seg = "/Seg" + std::to_string(k);
        progressHealthBowStore.emplace_back(Get<qv::Image>(details, ("Card/progressHealthBowStore" + seg).c_str()));
        progressDamageBowStore.emplace_back(Get<qv::Image>(details, ("Card/progressDamageBowStore" + seg).c_str()));
    }
    infoDamageBowStorePanel = Get<qv::Text>(details, "Card/Figures/infoDamageBowStorePanel");
    infoRangeBowStorePanel = Get<qv::Text>(details, "Card/Figures/infoRangeBowStorePanel");
    amountArrowBowStore.clear();
    for (int k = 0; k < 5; ++k) amountArrowBowStore.emplace_back(At(details, ("Card/Figures/amountArrowBowStore/Arrow" + std::to_string(k)).c_str()));
    infoUpgradeBtnBowStore = Get<qv::Button>(details, "Card/Upgrade/infoUpgradeBtnBowStore");
    infoPieceBowBowStore = Get<qv::Text>(details, "Card/Upgrade/Pieces/infoPieceBowBowStore");

    Node* upgrade = At(root, "upgradeBowPanel");
    upgradeBowPanel = upgrade;
    nameUpgradePanel = Get<qv::Text>(upgrade, "Card/nameUpgradePanel");
    damageAddedTxtUpgradePanel = Get<qv::Text>(upgrade, "Card/damageAddedTxtUpgradePanel");
    bowParentUpgradePanel = At(upgrade, "Card/bowParentUpgradePanel");
    arrowParentUpgradePanel = At(upgrade, "Card/arrowParentUpgradePanel");

    // The strip.
    if (Node* stripNode = At(panel, "Strip"))
        scrollBowStorePanel = SuperScrollUI::BuildOn(*panel, *stripNode, contentBowStorePanel, false, look.sizeX,
                                        look.isContent, look.notContent, "infoObjBowStorePanel", infoObjBowStorePanel);

    // The button handlers can outlive this object, so they hold a Ref and do nothing once the
    // manager is gone, instead of calling through a bare pointer.
    qv::Ref<UIManager> self(this);
    auto bind = [&](Node* from, const char* path, void (UIManager::*op)()) {
        OnClick(from, path, [self, op] {
            if (UIManager* u = self.get()) (u->*op)();
        });
    };
    bind(panel, "Back", &UIManager::PressedBackBtnBowStorePanel);
    bind(panel, "Showcase/Upgrade/upgradeBtnBowStore", &UIManager::PressedUpgraBowBowStore);
    bind(panel, "Showcase/Upgrade/infoBtn", &UIManager::PressedInfoBtnBowStorePanel);
    bind(panel, "watchAdsBowStorePanel", &UIManager::PressedWatchVideoBowStorePanel);
    // The details panel's upgrade button runs the same handler as the showcase's;
    // SetValueUpgradeBowSelectedBowStorePanel keeps the two in the same state.
    bind(details, "Card/Upgrade/infoUpgradeBtnBowStore", &UIManager::PressedUpgraBowBowStore);
    bind(details, "Card/Close", &UIManager::PressedCloseInfoBowStorePanel);
    bind(upgrade, "Card/Ok", &UIManager::PressedCloseUpgradePanel);

    // The main panel's store button, its collection bar and its badge.
    if (Node* menu = mainPanel.get()) {
        progressBowStoreMainPanel = Get<qv::Image>(menu, "BowStoreBtn/Progress/Fill");
        noticeBowStore = At(menu, "BowStoreBtn/noticeBowStore");
        bind(menu, "BowStoreBtn", &UIManager::PressedBowStoreBtnMainPanel);
    }
}

void UIManager::BuildBowCells() {
    const GameController* gc = GameController::instance;
    // The cells are built once: a later call finds bowUI filled and returns. The test for the
    // controller also covers the use of its prices at the end.
    if (!gc || !bowUI.empty()) return;
    // Must come before the cells are made, as each cell creates its small picture from a template
    // registered here.
    BowStoreArt::RegisterTemplates(gc->bows);
    const BowStoreLook look = LoadLook();
    // The cells, one per bow, in pages of six; the special bows on the last page.
    bowUI.clear();
    // Set by BindBowStorePanel, so the store has to be built before its cells; with no content
    // node no cell is made.
    Node* content = contentBowStorePanel.get();
    auto cellDoc = ContentFiles::ReadJson(ContentFiles::Path("ui/bow_cell.json"));
    const int ordinary = gc ? std::min(static_cast<int>(gc->bows.size()), BowCatalogue::kOrdinaryBowCount) : 0;
    // Rounds up, so a part-filled page still counts: 20 ordinary bows give (20 + 5) / 6 = 4 pages.
    const int ordinaryPages = (ordinary + kCellsPerPage - 1) / kCellsPerPage;
    const float w = static_cast<float>(look.sizeX);
    // Builds one cell under the row, copies the record and the authored colours into it and adds
    // it to bowUI. It gives null when the cell layout can't be read or built, and callers then
    // skip the placing.
    auto makeCell = [&](Node* row, const BowRecord& r) -> BowUI* {
        Node* n = cellDoc ? qv::UILayout::LoadJson(*cellDoc, row, "ui/bow_cell.json") : nullptr;
        if (!n) return nullptr;
        n->name = "Bow" + std::to_string(r.id);
        auto* cell = n->AddComponent<BowUI>();
        cell->ID = r.id;
        cell->isBonusBow = r.isBonusBow;
        cell->isDailyMission = r.isDailyMission;
        cell->nameBow = r.nameBow;
        cell->shopSlotImg = n->GetComponent<qv::Image>();
        cell->nameBowTxt = Get<qv::Text>(n, "nameBowTxt");
        cell->levelBowTxt = Get<qv::Text>(n, "levelBowTxt");
        cell->pieceBowTxt = Get<qv::Text>(n, "pieceBowTxt");
        cell->mask = At(n, "mask");
        cell->pick = At(n, "pick");
        cell->picture = At(n, "picture");
        cell->lockColor = look.lockColor;
        cell->unLockColor = look.unLockColor;
        cell->lockColorTxt = look.lockColorTxt;
        cell->unLockColorTxt = look.unLockColorTxt;
        // Kept on the cell for the large picture in the showcase and in the new-bow panel; the
        // small picture inside the cell uses the bow's template instead.
        cell->character = qv::Template(BowStoreArt::CharacterTemplateName(r.id));
        if (qv::Text* t = cell->nameBowTxt.get()) t->text = r.nameBow;
        if (Node* p = cell->picture.get()) qv::Instantiate(qv::Template(BowStoreArt::BowTemplateName(r.id)), p);
        // The touch goes to the strip: the cell's button is the last child, above the rest.
        bowUI.emplace_back(cell);
        return cell;
    };
    if (content && gc) {
        for (int p = 0; p < ordinaryPages; ++p) {
            Node* row = Group(content, "Page" + std::to_string(p), static_cast<float>(p) * w, w);
            for (int k = 0; k < kCellsPerPage; ++k) {
                // The cell's place gives its index in the bow list: page 1, place 4 is bow 10,
                // which stands at x 0 in the lower row. OnStartBowStorePanel counts on this order.
                const int id = p * kCellsPerPage + k;
                if (id >= ordinary) break;
                if (BowUI* c = makeCell(row, gc->bows[static_cast<size_t>(id)]))
                    Place(c->node(), (static_cast<float>(k % 3) - 1.f) * 200.f, k < 3 ? 105.f : -105.f);
            }
        }
        // The special page: bonus bows two to a row (three children), the rest one to a row (two).
        std::vector<const BowRecord*> bonus, others;
        // The bows after the ordinary ones are split by kind. The lists hold pointers into
        // gc->bows, so that vector must not change while the cells are being built.
        for (size_t id = static_cast<size_t>(ordinary); id < gc->bows.size(); ++id)
            (gc->bows[id].isBonusBow ? bonus : others).push_back(&gc->bows[id]);
        // Every special row starts at this same x, so the rows lie over one another and form a
        // single page. With 4 ordinary pages of width 620 that is 2480.
        const float x0 = static_cast<float>(ordinaryPages) * w;
        // The spacer shows nothing; it brings the row to the child count by which
        // OnStartBowStorePanel tells the kinds apart. Removing it would misclassify the row.
        auto spacer = [](Node* row, const char* name) { row->CreateChild(name)->AddComponent<qv::UIRect>(); };
        // Takes whole pairs only, so with three bonus bows the loop runs once and the last is left
        // for the rows below. The first pair stands in the upper line at x -200 and 0, the second
        // in the lower line.
        for (size_t i = 0; i + 1 < bonus.size(); i += 2) {
            Node* row = Group(content, "Bonus" + std::to_string(i / 2), x0, w);
            for (size_t k = i; k < i + 2; ++k)
                if (BowUI* c = makeCell(row, *bonus[k])) Place(c->node(), k % 2 == 0 ? -200.f : 0.f, (k / 2) % 2 == 0 ? 105.f : -105.f);
            spacer(row, "Spacer");
        }
        // An odd bonus bow stands in a row of its own.
        if (bonus.size() % 2 == 1) others.insert(others.begin(), bonus.back());
        for (const BowRecord* r : others) {
            Node* row = Group(content, "Special" + std::to_string(r->id), x0, w);
            if (BowUI* c = makeCell(row, *r)) Place(c->node(), 200.f, 0.f);
            // The caption takes the spacer's place as the second child, so a mission row also
            // counts two. A row must get one or the other, not both.
            if (r->isDailyMission) {
                Node* cap = qv::UILayout::LoadString(
                    R"({"name": "Caption", "kind": "text", "anchor": "center", "position": [200, -128], "size": [190, 34],
                        "textKey": "missionBow", "text": "Weekly reward", "fontSize": 22, "bold": true, "color": "#ffd23f",
                        "outline": "#0b1426"})",
                    row, "bow store caption");
                (void)cap;
            } else {
                spacer(row, "Spacer");
            }
        }
        // The special page is built by kind, bonus bows first, so the cells may have been added
        // out of ID order; sorting puts the list back in order.
        std::sort(bowUI.begin(), bowUI.end(), [](const qv::Ref<BowUI>& a, const qv::Ref<BowUI>& b) {
            return a.get() && b.get() && a->ID < b->ID;
        });
    }

    if (content) {
        // The cells' texts keep inside their boxes and speak the player's language.
        FitText::AttachTo(content);
        LanguageManager::Localise(content);
    }
    if (SuperScrollUI* strip = scrollBowStorePanel.get()) {
        strip->valueAccessory = gc->bowPagePrices;
        // Fits the copied prices to the strip's number of entries: missing ones become 0 and
        // surplus ones are cut off. With three prices and five entries, the last two are 0.
        strip->valueAccessory.resize(strip->scrollHorizontal.size(), 0);
    }
}
