/*
 * Keeps one process-wide map from template names to builder functions and builds copies from it.
 * Instantiate looks up the builder, lets it fill a new root under the scene's staging node, then
 * sets the local pose and moves the root to its real parent.
 */
#include "engine/core/templates.hpp"

#include <map>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"

namespace qv {
namespace {
// Built on first call, so static initialisers in other files can register in any order.
std::map<std::string, Templates::Builder>& Registry() {
    static std::map<std::string, Templates::Builder> r;
    return r;
}
}  // namespace

bool Template::valid() const { return Templates::Has(name); }

void Templates::Register(const std::string& name, Builder builder) { Registry()[name] = std::move(builder); }
bool Templates::Has(const std::string& name) { return Registry().count(name) != 0; }
// The pointer leads into the map, so Clear invalidates it, while registering the name again swaps
// the builder behind it.
const Templates::Builder* Templates::Get(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}
std::vector<std::string> Templates::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Registry()) out.push_back(k);
    return out;
}
void Templates::Clear() { Registry().clear(); }

Node* Instantiate(Scene& scene, const Template& tmpl, Node* parent, Vec3 localPosition, float localRotation) {
    const Templates::Builder* b = Templates::Get(tmpl.name);
    if (!b) {
        Log::Error("unknown template \"" + tmpl.name + "\"");
        return nullptr;
    }
    Node* root = scene.CreateNode(tmpl.name, scene.staging());
    (*b)(*root);
    root->SetLocalPosition(localPosition);
    root->SetLocalRotation(localRotation);
    // Leaving staging comes last, so the copy is complete and posed when it goes live.
    root->SetParent(parent ? parent : scene.root(), false);
    return root;
}

Node* Instantiate(const Template& tmpl, Node* parent, Vec3 localPosition, float localRotation) {
    Scene* scene = parent ? parent->scene() : Scene::Active();
    if (!scene) return nullptr;
    return Instantiate(*scene, tmpl, parent, localPosition, localRotation);
}

}  // namespace qv
