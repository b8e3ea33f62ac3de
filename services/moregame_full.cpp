/*
 * Builds and runs the full-screen cross-promotion panel. RegisterTemplates stores a builder for
 * each orientation; a builder loads the layout and then adds the component, whose Awake finds the
 * parts and wires the close button. Picking a game and opening its page are left to
 * MoregameManager, so without a manager a tap does nothing.
 */
#include "services/moregame_full.hpp"

#include "core/content_files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/templates.hpp"
#include "engine/ui/ui_layout.hpp"
#include "services/moregame_manager.hpp"

void MoregameFull::OnClick() {
    if (MoregameManager* m = MoregameManager::Ins) m->OnClick(*this);
}

void MoregameFull::OnClickClose() {
    if (qv::Scene* s = scene())
        if (qv::Node* n = node()) s->Destroy(n);
}

// Also true when the sheet gave no games; GetGame then leaves the panel as it is.
bool MoregameFull::ListReady() const { return MoregameManager::IsFullMoregameLoaded; }

void MoregameFull::NextGame() {
    if (MoregameManager* m = MoregameManager::Ins) m->GetGame(*this);
}

void MoregameFull::SetShownParts(bool shown) {
    MoregameView::SetShownParts(shown);
    if (qv::Image* black = imgBlack.get())
        if (qv::Node* n = black->node()) n->SetActive(shown);
    if (qv::RawImage* view = IconView.get())
        if (qv::Node* n = view->node(); n && !n->children().empty()) n->children().front()->SetActive(shown);
}

void MoregameFull::Awake() {
    MoregameView::Awake();
    Bind();
}

void MoregameFull::Bind() {
    qv::Node* n = node();
    if (!n) return;
    // A layout without this node leaves imgBlack unset, and SetShownParts passes over it.
    if (qv::Node* black = n->FindDeep("imgBlack")) imgBlack = black->GetComponent<qv::Image>();
    // The picture's first child is its close button.
    if (qv::RawImage* view = IconView.get())
        if (qv::Node* icon = view->node(); icon && !icon->children().empty())
            BindButton(icon->children().front().get(), &MoregameView::OnClickClose);
}

void MoregameFull::RegisterTemplates() {
    const std::pair<const char*, const char*> panels[] = {{"MoreGameFullVer", "ui/moregame_full_ver.json"},
                                                          {"MoreGameFullHor", "ui/moregame_full_hor.json"}};
    for (const auto& [name, layout] : panels) {
        // The builder outlives this loop and its local table, so it captures a string of its own.
        const std::string file = layout;
        qv::Templates::Register(name, [file](qv::Node& root) {
            if (!qv::UILayout::Load(ContentFiles::Path(file), &root)) {
                qv::Log::Warning("cross promotion: the full panel " + file + " could not be built");
                return;
            }
            // Added only once the layout stands, because Bind searches the nodes below the root.
            root.AddComponent<MoregameFull>();
        });
    }
}
