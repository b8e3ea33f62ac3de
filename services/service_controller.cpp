/*
 * Keeps the first instance, asks the scene to destroy later ones and sets a target of 60 frames
 * per second, with duplicate_ keeping a rejected copy from doing so in Start.
 */
#include "services/service_controller.hpp"

#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"

void ServiceController::Awake() {
    if (instance && instance != this) {
        duplicate_ = true;
        if (scene()) scene()->Destroy(this);
        return;
    }
    instance = this;
}

void ServiceController::Start() {
    if (!duplicate_) qv::Application::targetFrameRate = 60;
}

void ServiceController::OnDestroy() {
    if (instance == this) instance = nullptr;
}
