// Building the video ladder: its canvas (the ladder, its reward panel and the compensation
// gift) from content/ui/watch_ads_bonus.json, and the button that opens it on the main, win and
// lose panels from content/ui/watch_ads_bonus_icon.json.
#include <string>

#include "core/content_files.hpp"
#include "core/language_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/render/shape_art.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_layout.hpp"
#include "frontend/watch_ads_bonus_rungs.hpp"
#include "match/tween_ui.hpp"
#include "match/ui_bind.hpp"
#include "match/ui_effect.hpp"
#include "match/ui_fit_text.hpp"
#include "match/ui_manager.hpp"

namespace {

using qv::Node;
using UIBind::At;
using UIBind::Get;

// Runs the tree-wide passes over one loaded tree: effects, text fitting, localisation. Both
// callers run it last, after pulses are attached and after BindWatchAdsBonusPanel has added its
// button and page amounts, so the passes go over the finished tree.
void Prepare(Node* root) {
    UIEffect::AttachAll(root);
    FitText::AttachTo(root);
    LanguageManager::Localise(root);
}

// Reuses a TweenUI the node already has, so a second call does not stack two pulses on it. A null
// node gives null, which lets callers pass a path lookup straight in. Attaching does not start the
// pulse; the ladder's opening, its tabs and SetWatchAdsBonusIcons do that.
TweenUI* AddPulse(Node* n) {
    if (!n) return nullptr;
    if (auto* t = n->GetComponent<TweenUI>()) return t;
    return n->AddComponent<TweenUI>();
}

// Any kind other than Heal or Shield falls through to the coin, so a new kind needs its own branch
// here.
const char* ArtOf(WatchAdsBonusRungs::Slot::Kind kind) {
    using Kind = WatchAdsBonusRungs::Slot::Kind;
    return kind == Kind::Heal ? "icon_heal" : kind == Kind::Shield ? "icon_shield" : "icon_coin";
}

// A page's two places show what its rung pays besides the bow.
void FillPage(Node* page, const WatchAdsBonusRungs::Rung& rung) {
    // The same Slots call feeds the reward panel, so page and panel agree. With the built-in rung
    // 0 (1 heal, no shield, 35 coins) Slot0 reads "x1" and Slot1 reads "+35".
    const auto slots = WatchAdsBonusRungs::Slots(rung);
    for (int i = 0; i < 2; ++i) {
        const std::string slot = "Slot" + std::to_string(i);
        if (auto* icon = Get<qv::Image>(page, (slot + "/Icon").c_str())) {
            icon->shape = qv::ImageShape::Art;
            icon->art = *qv::ShapeArtLibrary::Get(ArtOf(slots[static_cast<size_t>(i)].kind));
        }
        if (auto* amount = Get<qv::Text>(page, (slot + "/Amount").c_str())) amount->text = slots[static_cast<size_t>(i)].text;
    }
}

}  // namespace

// The canvas and the three opening buttons are built independently: if the canvas fails to load,
// the error is logged and the buttons are still added. The main, win and lose panels must be set
// before this runs, because their pointers are read once here and an empty one is skipped.
void UIManager::BuildWatchAdsBonus() {
    Node* root = qv::UILayout::Load(ContentFiles::Path("ui/watch_ads_bonus.json"), node());
    if (!root) {
        qv::Log::Error("interface: ui/watch_ads_bonus.json could not be built; there is no video ladder");
    } else {
        // Binding comes first because it writes texts and adds components that Prepare then has to
        // cover.
        BindWatchAdsBonusPanel(root);
        Prepare(root);
    }
    // The ladder's button on the three panels that offer it.
    const std::string icon = ContentFiles::Path("ui/watch_ads_bonus_icon.json");
    // Ties together the member that receives the button, the panel it is loaded under and the
    // click handler. The member is held by pointer so that the loop can fill three different
    // fields.
    struct Place {
        qv::Ref<Node>* field;
        Node* parent;
        void (UIManager::*op)();
    };
    const Place places[] = {{&watchAdsBonusIcon, mainPanel.get(), &UIManager::PressedWatchAdsBonusMainPanel},
                            {&watchAdsBonusIconWinPanel, endWinModeCampainPanel.get(), &UIManager::PressedWatchAdsBonusWinPanel},
                            {&watchAdsBonusIconLosePanel, endLoseModeCampainPanel.get(), &UIManager::PressedWatchAdsBonusLosePanel}};
    qv::Ref<UIManager> self(this);
    for (const Place& p : places) {
        if (!p.parent) continue;
        Node* button = qv::UILayout::Load(icon, p.parent);
        // A button that cannot be loaded leaves its field as it was; the other places are still
        // tried.
        if (!button) continue;
        *p.field = button;
        AddPulse(button);
        // The handler is copied into the listener because p refers to a local array that is gone
        // by the time of a click. The manager is looked up through the Ref at each click, so a
        // click without a manager does nothing.
        if (auto* b = button->GetComponent<qv::Button>())
            b->onClick.AddListener([self, op = p.op] {
                if (UIManager* u = self.get()) (u->*op)();
            });
        Prepare(button);
    }
}

// Fills the manager's ladder, reward and gift fields from node paths and connects their buttons.
// The paths must match the node names in the layout, so a rename there needs the same rename here.
// It adds click listeners, so it is meant for a newly loaded tree.
void UIManager::BindWatchAdsBonusPanel(Node* root) {
    qv::Ref<UIManager> self(this);
    // The helper itself captures by reference and is used only inside this function; the listener
    // it registers copies self and op, so it stays valid after the return.
    auto bind = [&](Node* from, const char* path, void (UIManager::*op)()) {
        UIBind::OnClick(from, path, [self, op] {
            if (UIManager* u = self.get()) (u->*op)();
        });
    };

    Node* panel = At(root, "watchAdsBonusPanel");
    watchAdsBonusPanel = panel;
    if (panel) {
        const WatchAdsBonusRungs& rungs = WatchAdsBonusRungs::Get();
        for (int r = 0; r < kRungsWatchAdsBonus; ++r) {
            const size_t i = static_cast<size_t>(r);
            const std::string n = std::to_string(r);
            // The rung number ends the node name: rung 2 is "Card/Tabs/btnTabWatchAdsBonusPanel2".
            // The claim marks are children of the tab, while the glow is a sibling beside it.
            const std::string tab = "Card/Tabs/btnTabWatchAdsBonusPanel" + n;
            btnTabWatchAdsBonusPanel[i] = At(panel, tab.c_str());
            // StartPulse and StopPulse only look the component up and do nothing without it, so it
            // has to be attached here.
            AddPulse(btnTabWatchAdsBonusPanel[i].get());
            glowBtntWatchAdsBonusPanel[i] = At(panel, ("Card/Tabs/glowBtntWatchAdsBonusPanel" + n).c_str());
            claimTabWatchAdsBonusPanel[i] = At(panel, (tab + "/claimTabWatchAdsBonusPanel").c_str());
            unClaimTabWatchAdsBonusPanel[i] = At(panel, (tab + "/unClaimTabWatchAdsBonusPanel").c_str());
            const std::string page = "Card/Pages/contentWatchAdsBonusPanel" + n;
            contentWatchAdsBonusPanel[i] = At(panel, page.c_str());
            bowParentWatchAdsBonusPanel[i] = At(panel, (page + "/Frame/bowParentWatchAdsBonusPanel").c_str());
            // Amounts are written once at build, as the authored rungs stay fixed; the bow
            // pictures are replaced at each opening instead.
            FillPage(contentWatchAdsBonusPanel[i].get(), rungs.rungs[i]);
            // r is copied, so each tab keeps its own rung index.
            UIBind::OnClick(panel, tab.c_str(), [self, r] {
                if (UIManager* u = self.get()) u->PressedTabBtnWatchAdsBonusPanel(r);
            });
        }
        leftBtnWatchAdsBonusPanel = At(panel, "Card/leftBtnWatchAdsBonusPanel");
        rightBtnWatchAdsBonusPanel = At(panel, "Card/rightBtnWatchAdsBonusPanel");
        txtWatchAdsBonusPanel = Get<qv::Text>(panel, "Card/txtWatchAdsBonusPanel");
        maskWatchAdsBonusPanel = At(panel, "Card/WatchBtn/maskWatchAdsBonusPanel");
        // The pulse sits on WatchBtn, which SetWatchButton reaches as the parent of the raycast
        // text. Nesting that text deeper would make it look for the pulse on the wrong node.
        AddPulse(At(panel, "Card/WatchBtn"));
        // The watch button is its text: it takes touches only while the current rung is shown.
        if (auto* t = Get<qv::Text>(panel, "Card/WatchBtn/raycastWatchAdsBonusPanel")) {
            raycastWatchAdsBonusPanel = t;
            // The button is added to the text's own node, so SetWatchButton can turn touches on
            // and off through the text's raycast flag. PressedWatchAdsBonusBtn checks the rung
            // again before it asks for a video.
            auto* b = t->node()->AddComponent<qv::Button>();
            b->targetGraphic = qv::Ref<qv::Graphic>(t);
            b->tintTransition = false;
            b->onClick.AddListener([self] {
                if (UIManager* u = self.get()) u->PressedWatchAdsBonusBtn();
            });
        }
        bind(panel, "Card/leftBtnWatchAdsBonusPanel", &UIManager::PressedLeftBtnWatchAdsBonusPanel);
        bind(panel, "Card/rightBtnWatchAdsBonusPanel", &UIManager::PressedRightBtnWatchAdsBonusPanel);
        bind(panel, "Card/Back", &UIManager::PressedBackWatchAdsBonusPanel);
    }

    Node* reward = At(root, "getVideoRewardPanel");
    getVideoRewardPanel = reward;
    bowParentGetVideoRewardPanel = At(reward, "Card/BowFrame/bowParentGetVideoRewardPanel");
    healGetVideoRewardPanel = At(reward, "Card/First/healGetVideoRewardPanel");
    coin2GetVideoRewardPanel = At(reward, "Card/First/coin2GetVideoRewardPanel");
    healBonusGetVideoRewardPanel = Get<qv::Text>(reward, "Card/First/healBonusGetVideoRewardPanel");
    shieldGetVideoRewardPanel = At(reward, "Card/Second/shieldGetVideoRewardPanel");
    coin1GetVideoRewardPanel = At(reward, "Card/Second/coin1GetVideoRewardPanel");
    shieldBonusGetVideoRewardPanel = Get<qv::Text>(reward, "Card/Second/shieldBonusGetVideoRewardPanel");
    bind(reward, "Card/Equip", &UIManager::PressedEquipGetVideoRewardPanel);
    bind(reward, "Card/NoThanks", &UIManager::PressedNoThanksGetVideoRewardPanel);

    // Only the node and its button are bound here; OnStartRecompense writes the amounts each time
    // the gift opens.
    recompensePanel = At(root, "recompensePanel");
    bind(recompensePanel.get(), "Card/OkBtn", &UIManager::PressedOkRecompensePanel);
}
