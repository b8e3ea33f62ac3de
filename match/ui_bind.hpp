#pragma once
// Finding elements of a loaded panel and wiring its buttons, shared by the panels' binding code.
#include <functional>

#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_layout.hpp"

namespace UIBind {

// The component at `path` below `root`; null (logged by the layout) when missing.
template <class T>
T* Get(qv::Node* root, const char* path) {
    return root ? qv::UILayout::Find<T>(root, path) : nullptr;
}
inline qv::Node* At(qv::Node* root, const char* path) { return root ? qv::UILayout::Find(root, path) : nullptr; }

inline void OnClick(qv::Node* root, const char* path, std::function<void()> fn) {
    if (auto* b = Get<qv::Button>(root, path)) b->onClick.AddListener(std::move(fn));
}

}  // namespace UIBind
