// The interface object's own life: the singleton and the links the fighters reach it through.
#include "match/ui_manager.hpp"

#include "combat/combat_links.hpp"

void UIManager::Awake() {
    if (!instance) instance = this;
}

void UIManager::Start() {}

void UIManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}
