// Building the outfit store: its panels from content/ui/outfit_store.json, one cell per outfit
// from content/ui/outfit_cell.json laid out in pages of six (the bonus outfits on the last page,
// one to a row), the strip in its outfit mode and its buttons, the preview character, the
// authored colours and placements from content/outfit_store.json, and the main panel's button.
#include <algorithm>
#include <string>

#include "core/content_files.hpp"
#include "core/game_controller.hpp"
#include "core/language_manager.hpp"
#include "core/outfit_catalogue.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_rect.hpp"
#include "frontend/accessory_ui.hpp"
#include "frontend/info_char_store_ui.hpp"
#include "frontend/outfit_ui_art.hpp"
#include "frontend/store_layout.hpp"
#include "frontend/super_scroll_ui.hpp"
#include "match/character_preview_anim.hpp"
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

// Turns the store's JSON documents into live interface nodes. BuildOutfitStore loads the panel
// tree and hands it to BindOutfitStorePanel, which keeps references to the nodes by path, builds
// the strip and connects the buttons. BuildOutfitCells then fills the content node that binding
// found, so it does nothing useful before binding has run. Both steps read the look file through
// LoadLook, so the strip and the pages take the same width from it. The finished cells are kept in
// outfitUI, which also tells a later call that the work is done.
constexpr int kCellsPerPage = 6;

// These values are the built-in look. LoadLook starts from them and passes each one as the
// fallback for its own key, so an absent document leaves a complete, usable set.
struct OutfitStoreLook {
    // Width of one page: the strip receives it as its step and page p is placed at p times this
    // value, so with 620 the third page starts at 1240.
    int sizeX = 620;
    qv::Color lockColor{0.16f, 0.21f, 0.31f, 1}, unLockColor{0.95f, 0.92f, 0.82f, 1};
    qv::Color useColorOutfitPanel{1, 0.82f, 0.25f, 1};
    qv::Color isContent{1, 0.82f, 0.25f, 1}, notContent{1, 1, 1, 0.3f};
    // The first place is applied to the figure while its cell is built. The mission place is only
    // handed to the cell here, together with its own smaller scale.
    qv::Vec3 characterPosition{0, 14, 0}, missionCharacterPosition{0, 38, 0};
    float characterScale = 1.f, missionCharacterScale = 0.68f;
    float previewScale = 0.85f, previewLift = 14.f;
};

// A missing key is normal and gives the default silently, while a key with the wrong shape gives
// the default with a warning. Exactly two numbers are accepted, and z becomes 0.
qv::Vec3 Position(const nlohmann::json& doc, const char* key, qv::Vec3 def) {
    if (!doc.contains(key)) return def;
    const auto& v = doc[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        qv::Log::Warning(std::string("outfit_store.json: \"") + key + "\" is not [x, y]; the built-in place is used");
        return def;
    }
    return {v[0].get<float>(), v[1].get<float>(), 0.f};
}

// A document that cannot be read, or whose top level is not an object, gives the built-in look
// whole. Each later read passes the current value as its default, so keys can be left out one by
// one.
OutfitStoreLook LoadLook() {
    OutfitStoreLook look;
    auto doc = ContentFiles::ReadJson(ContentFiles::Path("outfit_store.json"));
    if (!doc || !doc->is_object()) return look;
    JsonFields f(*doc, "outfit_store.json");
    look.sizeX = f.Int("sizeX", look.sizeX, 100, 4000);
    look.lockColor = f.Colour("lockColor", look.lockColor);
    look.unLockColor = f.Colour("unLockColor", look.unLockColor);
    look.useColorOutfitPanel = f.Colour("useColorOutfitPanel", look.useColorOutfitPanel);
    look.isContent = f.Colour("isContent", look.isContent);
    look.notContent = f.Colour("notContent", look.notContent);
    look.characterPosition = Position(*doc, "characterPosition", look.characterPosition);
    look.missionCharacterPosition = Position(*doc, "missionCharacterPosition", look.missionCharacterPosition);
    look.characterScale = f.Float("characterScale", look.characterScale, 0.1f, 3.f);
    look.missionCharacterScale = f.Float("missionCharacterScale", look.missionCharacterScale, 0.1f, 3.f);
    look.previewScale = f.Float("previewScale", look.previewScale, 0.05f, 5.f);
    look.previewLift = f.Float("previewLift", look.previewLift, -200.f, 200.f);
    return look;
}

}  // namespace

// Binding comes first because it also builds the strip under this tree; the effects, text fitting
// and translation then run over the result. The cells do not exist yet, so BuildOutfitCells
// repeats the fitting and translation for its own content.
void UIManager::BuildOutfitStore() {
    Node* root = qv::UILayout::Load(ContentFiles::Path("ui/outfit_store.json"), node());
    if (!root) {
        qv::Log::Error("interface: ui/outfit_store.json could not be built; there is no outfit store");
        return;
    }
    BindOutfitStorePanel(root);
    UIEffect::AttachAll(root);
    FitText::AttachTo(root);
    LanguageManager::Localise(root);
}

// Without outfitPanel nothing after the colour is bound, and the references keep what they held
// before. The details panel and the main panel's button are optional in comparison: they are
// looked up later and separately.
void UIManager::BindOutfitStorePanel(Node* root) {
    const OutfitStoreLook look = LoadLook();
    useColorOutfitPanel = look.useColorOutfitPanel;

    Node* panel = At(root, "outfitPanel");
    if (!panel) return;
    outfitPanel = panel;
    watchAdsOutfitPanel = At(panel, "watchAdsOutfitPanel");
    if (Node* w = watchAdsOutfitPanel.get()) w->AddComponent<TweenUI>();
    contentOutfitPanel = At(panel, "Strip/contentOutfitPanel");
    outfitSelectedTxtOutfitPanel = Get<qv::Text>(panel, "Showcase/outfitSelectedTxtOutfitPanel");
    if (Node* holder = At(panel, "Showcase/Stage/animOutfit")) {
        // The figure remembers where it starts when it wakes, which may be before the layout has
        // placed the element: put it at its authored place now. It walks in from there, a walk's
        // length left of where it stands.
        if (const auto* rect = holder->GetComponent<qv::UIRect>()) holder->SetLocalPositionX(rect->anchoredPosition().x);
        animOutfit = CharacterPreviewAnim::AddTo(*holder, look.previewScale, look.previewLift, true);
    }
    progressHpOutfit = Get<qv::Image>(panel, "Showcase/Health/progressHpOutfit/Fill");
    progressDmgOutfit = Get<qv::Image>(panel, "Showcase/Damage/progressDmgOutfit/Fill");
    // Emptied first so that binding again starts at segment 0 instead of appending after the
    // earlier ten.
    progressHpOutfitStore.clear();
    progressDamageOutfitStore.clear();
    // Each pass adds one entry to both lists, found or not, so index k stays Seg0 to Seg9 in the
    // health list and the damage list alike.
    for (int k = 0; k < 10; ++k) {
        const std::string seg = "/Seg" + std::to_string(k);
        progressHpOutfitStore.emplace_back(Get<qv::Image>(panel, ("Showcase/Health/progressHpOutfitStore" + seg).c_str()));
        progressDamageOutfitStore.emplace_back(Get<qv::Image>(panel, ("Showcase/Damage/progressDamageOutfitStore" + seg).c_str()));
    }
    upgradeBtnOutfitStore = Get<qv::Button>(panel, "Showcase/upgradeBtnOutfitStore");
    goldEnoughUpgradeOutfitStore = Get<qv::Text>(panel, "Showcase/upgradeBtnOutfitStore/goldEnoughUpgradeOutfitStore");

    // The details panel is looked up from the root, not from outfitPanel, so its close button must
    // be bound through this node further down.
    Node* details = At(root, "infoCharOutfitPanel");
    infoCharOutfitPanel = details;
    missionInfoCharOutfitPanel = Get<qv::Text>(details, "Card/missionInfoCharOutfitPanel");
    progressInfoCharOutfitPanel = Get<qv::Image>(details, "Card/Progress/progressInfoCharOutfitPanel");
    progressTxtInfoOutfitPanel = Get<qv::Text>(details, "Card/Progress/progressTxtInfoOutfitPanel");

    // The strip needs contentOutfitPanel, so that lookup has to stay above. It gets the same sizeX
    // that BuildOutfitCells uses to space the pages; different widths would make the strip stop
    // between pages.
    if (Node* stripNode = At(panel, "Strip"))
        scrollOutfitPanel = SuperScrollUI::BuildOn(*panel, *stripNode, contentOutfitPanel, true, look.sizeX,
                                        look.isContent, look.notContent, "infoObjOutfitPanel", infoObjOutfitPanel);

    // Handlers hold a Ref instead of a bare this and ask it again at each tap, so a tap that finds
    // the interface gone does nothing.
    qv::Ref<UIManager> self(this);
    auto bind = [&](Node* from, const char* path, void (UIManager::*op)()) {
        OnClick(from, path, [self, op] {
            if (UIManager* u = self.get()) (u->*op)();
        });
    };
    bind(panel, "Back", &UIManager::PressedBackBtnOutFitPanel);
    bind(panel, "Showcase/upgradeBtnOutfitStore", &UIManager::PressedUpgradeOutfitStore);
    bind(panel, "watchAdsOutfitPanel", &UIManager::PressedWatchVideooutfitPanel);
    bind(details, "Card/Close", &UIManager::PressedCloseInfoOutfitPanel);

    // The store's button lives on another panel, so mainPanel must already be bound when this
    // runs; otherwise the button, its progress bar and its notice stay unconnected.
    if (Node* menu = mainPanel.get()) {
        progressOutfitMainPanel = Get<qv::Image>(menu, "OutfitStoreBtn/Progress/Fill");
        noticeOutfitStore = At(menu, "OutfitStoreBtn/noticeOutfitStore");
        bind(menu, "OutfitStoreBtn", &UIManager::PressedOutFitBtnMainPanel);
    }
}

// May be called repeatedly. The templates are registered on each call that has a controller, but
// the cells are made only while outfitUI is empty. A call that stops early for want of the content
// node or the cell document leaves outfitUI empty, so a later call can try again.
void UIManager::BuildOutfitCells() {
    const GameController* gc = GameController::instance;
    if (!gc) return;
    OutfitUIArt::RegisterTemplates(gc->outfitOfPlayers);
    if (!outfitUI.empty()) return;
    const OutfitStoreLook look = LoadLook();
    Node* content = contentOutfitPanel.get();
    auto cellDoc = ContentFiles::ReadJson(ContentFiles::Path("ui/outfit_cell.json"));
    if (!content || !cellDoc) return;
    const float w = static_cast<float>(look.sizeX);
    // Makes one cell under the given row, copies the record and the look into it and adds it to
    // outfitUI. If the layout fails it returns null and adds nothing, so the caller must test the
    // result before placing it.
    auto makeCell = [&](Node* row, const OutfitRecord& r) -> AccessoryUI* {
        Node* n = qv::UILayout::LoadJson(*cellDoc, row, "ui/outfit_cell.json");
        if (!n) return nullptr;
        n->name = "Outfit" + std::to_string(r.id);
        auto* cell = n->AddComponent<AccessoryUI>();
        cell->ID = r.id;
        cell->isBonusOutfit = r.isBonusOutfit;
        cell->nameOutfit = r.nameOutfit;
        cell->missionToAchiveOutFit = r.missionToAchiveOutFit;
        cell->countMission = r.countMission;
        cell->shopSlotImg = n->GetComponent<qv::Image>();
        cell->nameOutfitTxt = Get<qv::Text>(n, "nameOutfitTxt");
        cell->levelOutfitTxt = Get<qv::Text>(n, "levelOutfitTxt");
        cell->missionBox = At(n, "missionBox");
        cell->mission = Get<qv::Text>(n, "missionBox/mission");
        cell->progressBar = Get<qv::Image>(n, "missionBox/progressBar");
        cell->mask = At(n, "mask");
        cell->pick = At(n, "pick");
        cell->character = At(n, "character");
        cell->lockColor = look.lockColor;
        cell->unLockColor = look.unLockColor;
        cell->characterPosition = look.characterPosition;
        cell->characterScale = {look.characterScale, look.characterScale, 1.f};
        cell->missionCharacterPosition = look.missionCharacterPosition;
        cell->missionCharacterScale = {look.missionCharacterScale, look.missionCharacterScale, 1.f};
        cell->SetMissionSentences();
        if (qv::Text* t = cell->nameOutfitTxt.get()) t->text = r.nameOutfit;
        if (Node* c = cell->character.get()) {
            // The element is moved by its anchored position, which takes x and y only; the z of
            // characterPosition plays no part here.
            if (auto* rect = c->GetComponent<qv::UIRect>()) rect->SetAnchoredPosition({cell->characterPosition.x, cell->characterPosition.y});
            OutfitUIArt::Put(c, r.id);
        }
        outfitUI.emplace_back(cell);
        return cell;
    };
    std::vector<const OutfitRecord*> ordinary, bonus;
    // The lists hold pointers into outfitOfPlayers, so that vector must not grow or shrink before
    // this function ends. Catalogue order is kept within each list.
    for (const OutfitRecord& r : gc->outfitOfPlayers) (r.isBonusOutfit ? bonus : ordinary).push_back(&r);
    // Rounds up: 13 ordinary outfits give (13 + 5) / 6 = 3 pages, 12 give 17 / 6 = 2, and none
    // give 0.
    const int pages = (static_cast<int>(ordinary.size()) + kCellsPerPage - 1) / kCellsPerPage;
    for (int p = 0; p < pages; ++p) {
        Node* row = Group(content, "Page" + std::to_string(p), static_cast<float>(p) * w, w);
        for (int k = 0; k < kCellsPerPage; ++k) {
            // Position in the whole list: page 2, slot 0 is outfit 12 counting from 0. With 13
            // outfits the next slot gives 13 and ends the short last page.
            const size_t i = static_cast<size_t>(p * kCellsPerPage + k);
            if (i >= ordinary.size()) break;
            // Slots fill a grid of three columns and two rows around the page's centre. Slot 4 has
            // column 1, so x is 0, and lies in the lower row at -105. A cell that failed to build
            // leaves its slot empty without moving the others.
            if (AccessoryUI* c = makeCell(row, *ordinary[i]))
                Place(c->node(), (static_cast<float>(k % 3) - 1.f) * 200.f, k < 3 ? 105.f : -105.f);
        }
    }
    // The bonus page: each bonus outfit in a row of its own (the cell and a caption).
    const float x0 = static_cast<float>(pages) * w;
    // All bonus rows start at the same x0, just after the last ordinary page, and so share one
    // page. Their cells sit at -110 and 110 by turns, which puts the first two side by side.
    for (size_t k = 0; k < bonus.size(); ++k) {
        Node* row = Group(content, "Bonus" + std::to_string(k), x0, w);
        if (AccessoryUI* c = makeCell(row, *bonus[k])) Place(c->node(), k % 2 == 0 ? -110.f : 110.f, 0.f);
        // The spacer brings the row to two children. UpdateListOutfitUnlockeds skips rows with two
        // or fewer, and that is how bonus outfits stay out of the mission check; adding a third
        // child here would bring them in.
        Node* cap = row->CreateChild("Spacer");
        cap->AddComponent<qv::UIRect>();
    }
    // Cells were added ordinary first and bonus after, so the list is put into id order whatever
    // order the catalogue mixes them in.
    std::sort(outfitUI.begin(), outfitUI.end(), [](const qv::Ref<AccessoryUI>& a, const qv::Ref<AccessoryUI>& b) {
        return a.get() && b.get() && a->ID < b->ID;
    });
    FitText::AttachTo(content);
    LanguageManager::Localise(content);
    if (SuperScrollUI* strip = scrollOutfitPanel.get()) {
        strip->valueAccessory = gc->outfitPagePrices;
        // Fits the prices to the strip's own number of entries: surplus prices are dropped and
        // missing ones become 0. The mission check later reads this list by page.
        strip->valueAccessory.resize(strip->scrollHorizontal.size(), 0);
    }
}
