#pragma once
// Named object templates: builder functions that fill a fresh subtree. Content registers them
// at start; `Instantiate` builds a copy.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace qv {

class Node;
class Scene;

// A reference to a registered template by name (fields such as `enemyTemplate`).
struct Template {
    std::string name;
    Template() = default;
    Template(std::string n) : name(std::move(n)) {}
    Template(const char* n) : name(n) {}
    bool valid() const;
    bool operator==(const Template&) const = default;
};

class Templates {
public:
    // Fills `root` (already named after the template, inactive until the build is done).
    using Builder = std::function<void(Node& root)>;
    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    static const Builder* Get(const std::string& name);
    static std::vector<std::string> Names();
    static void Clear();
};

// Builds a copy of the template under `parent` (null = scene root of the active scene) at the
// local position and rotation. Awake runs once the whole copy exists. Null if unknown.
Node* Instantiate(const Template& tmpl, Node* parent, Vec3 localPosition = {}, float localRotation = 0.f);
Node* Instantiate(Scene& scene, const Template& tmpl, Node* parent, Vec3 localPosition = {}, float localRotation = 0.f);

}  // namespace qv
