/*
 * Builds the loading scene in code around a canvas read from ui/loading.json. Progress flows one
 * way: the manager holds the fill value, and a small view on the same node copies it to the bar's
 * picture. The text line is set once, while the scene is being built. Without a canvas the scene
 * still gets its camera, event system and manager, just no bar view and no text.
 */
#include "app/loading_scene.hpp"

#include <algorithm>
#include <string>

#include "core/content_files.hpp"
#include "core/game_play_variable.hpp"
#include "core/language_manager.hpp"
#include "core/loading_manager.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/text.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_event_system.hpp"
#include "engine/ui/ui_layout.hpp"

namespace {
// Shows the manager's fill value on the bar's picture each frame.
class LoadingBarView : public qv::Behaviour {
public:
    LoadingBarView(LoadingManager* manager, qv::Image* fill) : manager_(manager), fill_(fill) {}
    void LateUpdate() override {
        // Both are tested on each frame, so a null picture leaves the view idle and loading goes
        // on without a moving bar.
        if (manager_ && fill_) fill_->fillAmount = manager_->loadingImg;
    }

private:
    qv::Ref<LoadingManager> manager_;
    qv::Ref<qv::Image> fill_;
};
// The loading line in the stored language (a first start has just stored the system's); only that
// language's file is read, and a missing text keeps the authored English line.
void ShowLoadingLine(qv::Text* line) {
    if (!line) return;
    // The stored number indexes the file name list, so it is clamped first: -1 reads entry 0, and
    // a number past the end reads the last entry.
    const int language = std::clamp(qv::PlayerPrefs::GetInt(GamePlayVariable::language, 0), 0,
                                    LanguageListAsset::kLanguageCount - 1);
    const std::string path = ContentFiles::Path("texts") + "/" + LanguageListAsset::FileNames()[language];
    auto doc = ContentFiles::ReadJson(path);
    if (!doc) return;
    const std::string text = LanguageListAsset::FromJson(*doc, language, path).contentLanguages.Get("loading");
    if (!text.empty()) line->text = text;
}
}  // namespace

LoadingManager* BuildLoadingScene(qv::Scene& scene) {
    qv::Node* cam = scene.CreateNode("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<qv::Camera>()->backgroundColor = qv::Color::FromHex("#3b7bd6");
    scene.CreateNode("EventSystem")->AddComponent<qv::UIEventSystem>();
    qv::Node* canvas = qv::UILayout::Load(ContentFiles::Path("ui/loading.json"), scene.root());
    qv::Node* managerNode = scene.CreateNode("LoadingManager");
    auto* manager = managerNode->AddComponent<LoadingManager>();
    if (canvas) {
        managerNode->AddComponent<LoadingBarView>(manager, qv::UILayout::Find<qv::Image>(canvas, "BarFrame/Fill"));
        ShowLoadingLine(qv::UILayout::Find<qv::Text>(canvas, "LoadingTxt"));
    }
    return manager;
}
