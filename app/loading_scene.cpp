#include "app/loading_scene.hpp"

#include "core/loading_manager.hpp"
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
        if (manager_ && fill_) fill_->fillAmount = manager_->loadingImg;
    }

private:
    qv::Ref<LoadingManager> manager_;
    qv::Ref<qv::Image> fill_;
};
}  // namespace

LoadingManager* BuildLoadingScene(qv::Scene& scene) {
    qv::Node* cam = scene.CreateNode("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<qv::Camera>()->backgroundColor = qv::Color::FromHex("#3b7bd6");
    scene.CreateNode("EventSystem")->AddComponent<qv::UIEventSystem>();
    qv::Node* canvas = qv::UILayout::Load("ui/loading.json", scene.root());
    qv::Node* managerNode = scene.CreateNode("LoadingManager");
    auto* manager = managerNode->AddComponent<LoadingManager>();
    if (canvas)
        managerNode->AddComponent<LoadingBarView>(manager, qv::UILayout::Find<qv::Image>(canvas, "BarFrame/Fill"));
    return manager;
}
