/*
 * Builds a node tree from a JSON layout. Load reads a file and LoadString parses text, into the
 * compact tree where possible and otherwise into a JSON document; both routes meet in BuildRoot
 * through a view type. Builder then works depth first: an element is checked, created under its
 * parent, given its common fields and the components of its kind, and then its children. Reader
 * logs an unusable field and keeps the default, while an unusable element is skipped with
 * everything below it. Builder and Reader are templates, so JsonView and TreeView must offer the
 * same methods.
 */
#include "engine/ui/ui_layout.hpp"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/shape_art.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/scroll_strip.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/core/json_read.hpp"
#include "engine/core/json_tree.hpp"
#include "engine/ui/ui_rect.hpp"

namespace qv {

using json = nlohmann::json;

namespace {

// The root has depth 0, so depth 64 is still built and 65 is refused. This bounds the recursion
// between Build and BuildChildren.
constexpr int kMaxDepth = 64;

// The builder reads a layout through one of two views of the same values: nlohmann's document
// (LoadJson, and any text the one-pass tree leaves to the document reader) or the compact tree.
// Both answer alike for the same text; the tree is only cheaper.
class JsonView {
public:
    // An empty view stands for a missing field. Only its bool test may be used, because the other
    // methods dereference the pointer.
    JsonView() = default;
    explicit JsonView(const json& j) : j_(&j) {}
    explicit operator bool() const { return j_ != nullptr; }

    bool IsObject() const { return j_->is_object(); }
    bool IsArray() const { return j_->is_array(); }
    bool IsString() const { return j_->is_string(); }
    bool IsBool() const { return j_->is_boolean(); }
    bool IsNumber() const { return j_->is_number(); }
    bool IsInteger() const { return j_->is_number_integer(); }
    // The object's field, or an empty view.
    JsonView Field(const char* key) const {
        // On a value that is not an object, find gives end(), so the result is an empty view and
        // not an error.
        auto it = j_->find(key);
        return it == j_->end() ? JsonView() : JsonView(*it);
    }
    size_t Size() const { return j_->size(); }
    JsonView At(size_t i) const { return JsonView((*j_)[i]); }
    float Float() const { return j_->get<float>(); }
    int Int() const { return j_->get<int>(); }
    bool Bool() const { return j_->get<bool>(); }
    // Returns a string reference where TreeView gives a string_view, so shared code has to use the
    // result in ways that suit both.
    const std::string& Str() const { return j_->get_ref<const std::string&>(); }
    template <class F>
    void ForEachKey(F&& f) const {
        for (auto it = j_->begin(); it != j_->end(); ++it) f(std::string_view(it.key()));
    }
    void ReadArt(const std::string& source, ShapeArtData& out) const { ShapeArtLibrary::ParseDocument(*j_, source, out); }

private:
    // Not owned: the document must outlive every view made from it.
    const json* j_ = nullptr;
};

// Points at a tree and one of its items and owns neither. LoadString keeps the tree on its stack
// until the build is done, which keeps these views valid.
class TreeView {
public:
    using Type = JsonTree::Type;
    TreeView() = default;
    TreeView(const JsonTree& t, const JsonTree::Item& it) : t_(&t), it_(&it) {}
    explicit operator bool() const { return it_ != nullptr; }

    bool IsObject() const { return it_->type == Type::Object; }
    bool IsArray() const { return it_->type == Type::Array; }
    bool IsString() const { return it_->type == Type::String; }
    bool IsBool() const { return it_->type == Type::Bool; }
    // The tree stores whole numbers under their own types, so they have to be counted in here, or
    // a field such as a font size of 28 would be refused.
    bool IsNumber() const { return IsInteger() || it_->type == Type::Float; }
    bool IsInteger() const { return it_->type == Type::Integer || it_->type == Type::Unsigned; }
    TreeView Field(const char* key) const {
        const JsonTree::Item* f = t_->Field(*it_, key);
        return f ? TreeView(*t_, *f) : TreeView();
    }
    // Follows the document's rule for sizes: containers give their count, null gives 0 and a
    // single value gives 1.
    size_t Size() const { return IsArray() || IsObject() ? it_->count : it_->type == Type::Null ? 0 : 1; }
    // Elements lie in one run beginning at `first`. There is no bounds check, so i must be below
    // Size().
    TreeView At(size_t i) const { return TreeView(*t_, t_->item(it_->first + static_cast<uint32_t>(i))); }
    // The document's conversions: a plain cast from the number's own kind.
    float Float() const {
        return it_->type == Type::Integer    ? static_cast<float>(it_->integer)
               : it_->type == Type::Unsigned ? static_cast<float>(it_->unsignedInt)
                                             : static_cast<float>(it_->number);
    }
    int Int() const {
        return it_->type == Type::Integer    ? static_cast<int>(it_->integer)
               : it_->type == Type::Unsigned ? static_cast<int>(it_->unsignedInt)
                                             : static_cast<int>(it_->number);
    }
    bool Bool() const { return it_->boolean; }
    std::string_view Str() const { return it_->text; }
    template <class F>
    void ForEachKey(F&& f) const {
        for (uint32_t i = 0; i < it_->count; ++i) f(t_->member(it_->first + i).key);
    }
    // The list's own text read by the art reader, which comes to the same primitives and log
    // lines as reading the list's document (the tree only holds text without comments).
    void ReadArt(const std::string& source, ShapeArtData& out) const {
        ShapeArtLibrary::Parse(std::string(it_->text), source, out);
    }

private:
    const JsonTree* t_ = nullptr;
    const JsonTree::Item* it_ = nullptr;
};

// Reads fields of one element, logging what it cannot use under the element's path.
template <class V>
struct Reader {
    // A reference to the caller's string, so a Reader must not outlive it.
    const std::string& source;
    std::string path;
    V j;

    void Bad(const std::string& key, const std::string& what) const {
        Log::Warning("ui layout " + source + ": '" + path + "': field '" + key + "' " + what + ", default kept");
    }
    bool Has(const char* key) const { return static_cast<bool>(j.Field(key)); }
    V Get(const char* key) const { return j.Field(key); }

    // The contract of all the field readers below: true means `out` was written. A missing field
    // gives false silently, a wrong type gives false with a warning, and in both cases `out` keeps
    // its value. Builder relies on this when it passes component fields directly as `out`.
    bool Bool(const char* key, bool& out) const {
        V v = j.Field(key);
        if (!v) return false;
        if (!v.IsBool()) return Bad(key, "is not true/false"), false;
        out = v.Bool();
        return true;
    }
    bool Float(const char* key, float& out) const {
        V v = j.Field(key);
        if (!v) return false;
        if (!v.IsNumber()) return Bad(key, "is not a number"), false;
        out = v.Float();
        return true;
    }
    bool Int(const char* key, int& out) const {
        V v = j.Field(key);
        if (!v) return false;
        // Stricter than Float: a fractional number is refused here and not cut to a whole one.
        if (!v.IsInteger()) return Bad(key, "is not a whole number"), false;
        out = v.Int();
        return true;
    }
    bool String(const char* key, std::string& out) const {
        V v = j.Field(key);
        if (!v) return false;
        if (!v.IsString()) return Bad(key, "is not a text"), false;
        out = v.Str();
        return true;
    }
    // One number fills both axes, so a scale of 2 means (2, 2). An array must hold exactly two
    // numbers.
    static bool ToVec2(const V& v, Vec2& out) {
        if (v.IsNumber()) {
            out = {v.Float(), v.Float()};
            return true;
        }
        if (!v.IsArray() || v.Size() != 2 || !v.At(0).IsNumber() || !v.At(1).IsNumber()) return false;
        out = {v.At(0).Float(), v.At(1).Float()};
        return true;
    }
    bool Vec(const char* key, Vec2& out) const {
        V f = j.Field(key);
        if (!f) return false;
        Vec2 v;
        if (!ToVec2(f, v)) return Bad(key, "is not [x, y]"), false;
        out = v;
        return true;
    }
    // Accepts three names, a hex text, or three or four numbers that are clamped to 0..1. With
    // three numbers the alpha stays 1.
    static bool ToColor(const V& v, Color& out) {
        if (v.IsString()) {
            std::string s(v.Str());
            if (s == "white") return out = Color::White(), true;
            if (s == "black") return out = Color::Black(), true;
            if (s == "clear") return out = Color::Clear(), true;
            // The length is tested first, so s[0] is not read on an empty text. The two lengths
            // are '#' plus six or eight digits.
            if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
            // Every digit is checked before the conversion, so FromHex is handed only well-formed
            // text.
            for (size_t i = 1; i < s.size(); ++i)
                if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
            out = Color::FromHex(s.c_str());
            return true;
        }
        if (v.IsArray() && (v.Size() == 3 || v.Size() == 4)) {
            float c[4] = {1, 1, 1, 1};
            for (size_t i = 0; i < v.Size(); ++i) {
                if (!v.At(i).IsNumber()) return false;
                c[i] = Mathf::Clamp01(v.At(i).Float());
            }
            out = {c[0], c[1], c[2], c[3]};
            return true;
        }
        return false;
    }
    bool Colour(const char* key, Color& out) const {
        V f = j.Field(key);
        if (!f) return false;
        Color c;
        if (!ToColor(f, c)) return Bad(key, "is not a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a])"), false;
        out = c;
        return true;
    }
    template <class E>
    bool Enum(const char* key, std::initializer_list<std::pair<const char*, E>> names, E& out) const {
        V f = j.Field(key);
        if (!f) return false;
        // A value that is not a text falls through to the same warning as an unknown name, which
        // lists the accepted names.
        if (f.IsString()) {
            std::string_view s = f.Str();
            for (auto& [n, v] : names)
                if (s == n) return out = v, true;
        }
        std::string list;
        for (auto& [n, v] : names) list += (list.empty() ? "" : ", ") + std::string(n);
        Bad(key, "is not one of " + list);
        return false;
    }
};

using KeySet = std::set<std::string, std::less<>>;
// Keys outside these sets are reported but do not stop the build. A newly supported field must be
// added to the set of its kind, or each use of it logs a warning. The transparent comparison
// allows lookup by string_view without making a string.
const KeySet kCommonKeys = {"name", "kind", "anchor", "anchorMin", "anchorMax", "pivot", "position",
                            "size", "inset", "rotation", "scale", "active", "tag", "layer",
                            "mask", "children", "comment"};
const KeySet kImageKeys = {"color", "shape", "radius", "outline", "gradient", "fill", "raycast", "art",
                           "artBounds", "preserveAspect"};
const KeySet kTextKeys = {"text", "textKey", "fontSize", "align", "valign", "bold", "wrap",
                          "color", "outline", "shadow", "raycast"};
const KeySet kButtonKeys = {"interactable", "pressedColor", "disabledColor", "tint", "label"};
const KeySet kToggleKeys = {"isOn", "onGraphic", "offGraphic"};
const KeySet kGroupKeys = {"alpha", "interactable", "blocksRaycasts", "ignoreParentGroups"};
const KeySet kStripKeys = {"cells", "spacing", "paddingLeft", "paddingRight", "movement",
                           "elasticity", "inertia", "layoutCells", "color", "raycast"};
const KeySet kCanvasKeys = {"sortingOrder", "referenceResolution"};

// Writes the two anchor corners of a named preset and leaves them alone when the name is unknown.
// Y runs upwards, so "top-stretch" gives (0, 1) and (1, 1).
bool AnchorPreset(std::string_view s, Vec2& mn, Vec2& mx) {
    struct P { const char* n; Vec2 a, b; };
    static const P presets[] = {
        {"center", {0.5f, 0.5f}, {0.5f, 0.5f}},   {"stretch", {0, 0}, {1, 1}},
        {"top", {0.5f, 1}, {0.5f, 1}},            {"bottom", {0.5f, 0}, {0.5f, 0}},
        {"left", {0, 0.5f}, {0, 0.5f}},           {"right", {1, 0.5f}, {1, 0.5f}},
        {"top-left", {0, 1}, {0, 1}},             {"top-right", {1, 1}, {1, 1}},
        {"bottom-left", {0, 0}, {0, 0}},          {"bottom-right", {1, 0}, {1, 0}},
        {"top-stretch", {0, 1}, {1, 1}},          {"bottom-stretch", {0, 0}, {1, 0}},
        {"left-stretch", {0, 0}, {0, 1}},         {"right-stretch", {1, 0}, {1, 1}},
        {"middle-stretch", {0, 0.5f}, {1, 0.5f}}, {"center-stretch", {0.5f, 0}, {0.5f, 1}},
    };
    for (auto& p : presets)
        if (s == p.n) {
            mn = p.a;
            mx = p.b;
            return true;
        }
    return false;
}

template <class V>
class Builder {
public:
    using R = Reader<V>;
    explicit Builder(const std::string& source) : source_(source) {}

    // Makes one element and everything below it. All the checks that refuse an element come before
    // CreateChild, so a null result means no node was left behind for it.
    Node* Build(const V& j, Node* parent, const std::string& parentPath, int depth) {
        if (depth > kMaxDepth) {
            Log::Error("ui layout " + source_ + ": '" + parentPath + "': nested deeper than " + std::to_string(kMaxDepth) +
                       " levels, the rest is skipped");
            return nullptr;
        }
        if (!j.IsObject()) {
            Log::Error("ui layout " + source_ + ": an element under '" + parentPath + "' is not an object, skipped");
            return nullptr;
        }
        V nameField = j.Field("name");
        // A slash is refused because names are joined with it into the paths used for lookups and
        // log messages. The type is tested before Str is called.
        if (!nameField || !nameField.IsString() || nameField.Str().empty() ||
            nameField.Str().find('/') != std::string_view::npos) {
            Log::Error("ui layout " + source_ + ": an element under '" + parentPath +
                       "' has no usable \"name\" (a text without '/'), skipped");
            return nullptr;
        }
        std::string name(nameField.Str());
        // The root's path is its bare name, so deeper elements read like "panel/row/icon".
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        std::string kind = "group";
        // An element without a kind is built as a group.
        if (V k = j.Field("kind")) {
            if (!k.IsString()) {
                Log::Error("ui layout " + source_ + ": '" + path + "': \"kind\" is not a text, skipped");
                return nullptr;
            }
            kind = k.Str();
        }
        static const KeySet kinds = {"group", "image", "text", "button", "toggle", "strip", "canvas"};
        if (!kinds.count(kind)) {
            Log::Error("ui layout " + source_ + ": '" + path + "': unknown kind '" + kind + "', skipped with its children");
            return nullptr;
        }
        // Must run before CreateChild, or the search would find the new node itself. The duplicate
        // is still built.
        if (parent && parent->Find(name)) Log::Warning("ui layout " + source_ + ": '" + path + "': a sibling has the same name; Find returns the first");

        R r{source_, path, j};
        CheckKeys(r, kind);
        Node* n = parent->CreateChild(name);
        ApplyNode(r, n);
        // The builder gives a canvas no UIRect, so its anchor, position and size fields are not
        // read.
        if (kind == "canvas") {
            BuildCanvas(r, n);
        } else {
            ApplyRect(r, n->AddComponent<UIRect>());
            if (kind == "group") BuildGroup(r, n);
            else if (kind == "image") BuildImage(r, n->AddComponent<Image>());
            else if (kind == "text") BuildText(r, n->AddComponent<Text>());
            else if (kind == "button") BuildButton(r, n, n->AddComponent<Button>());
            else if (kind == "toggle") BuildButton(r, n, n->AddComponent<Toggle>());
            else if (kind == "strip") BuildStrip(r, n, depth);
        }
        bool mask = false;
        // The mask is added only when the node has none yet, so it does not get a second one here.
        if (r.Bool("mask", mask) && mask && !n->GetComponent<RectMask>()) n->AddComponent<RectMask>();
        BuildChildren(r, "children", n, path, depth);
        // The toggle's graphics are named by path among its children, so they can be bound only
        // once those exist.
        if (kind == "toggle") BindToggle(r, n);
        // Switched off last, so every component below has been made (and woken) first.
        bool active = true;
        if (r.Bool("active", active) && !active) n->SetActive(false);
        return n;
    }

private:
    void CheckKeys(const R& r, const std::string& kind) {
        // The key sets of the kind, looked up in place (no merged copy per element).
        const KeySet* sets[3] = {&kCommonKeys, nullptr, nullptr};
        if (kind == "image") sets[1] = &kImageKeys;
        if (kind == "text") sets[1] = &kTextKeys;
        // Buttons and toggles take the image fields as well, because BuildButton passes the same
        // element to BuildImage.
        if (kind == "button" || kind == "toggle") sets[1] = &kImageKeys, sets[2] = &kButtonKeys;
        if (kind == "group") sets[1] = &kGroupKeys;
        if (kind == "strip") sets[1] = &kStripKeys;
        if (kind == "canvas") sets[1] = &kCanvasKeys;
        auto allowed = [&](std::string_view key) {
            for (const auto* set : sets)
                if (set && set->count(key)) return true;
            // A toggle already fills all three slots, so its own keys are tested separately.
            return kind == "toggle" && kToggleKeys.count(key) > 0;
        };
        r.j.ForEachKey([&](std::string_view key) {
            if (!allowed(key))
                Log::Warning("ui layout " + source_ + ": '" + r.path + "': field '" + std::string(key) +
                             "' means nothing for a " + kind + ", ignored");
        });
    }

    void ApplyNode(const R& r, Node* n) {
        float rot = 0;
        if (r.Float("rotation", rot)) n->SetLocalRotation(rot);
        Vec2 sc{1, 1};
        // Layout scale covers two axes; z stays 1.
        if (r.Vec("scale", sc)) n->SetLocalScale({sc.x, sc.y, 1});
        std::string tag;
        if (r.String("tag", tag)) n->tag = tag;
        int layer = 0;
        if (r.Int("layer", layer)) n->layer = layer;
    }

    void ApplyRect(const R& r, UIRect* rect) {
        // Starts from the rect's present values, so a field that is missing or unusable leaves
        // that value as it was.
        Vec2 anchorMin = rect->anchorMin(), anchorMax = rect->anchorMax(), pivot = rect->pivot();
        Vec2 position = rect->anchoredPosition(), size = rect->sizeDelta();
        if (r.Has("anchor")) {
            std::string s;
            if (r.String("anchor", s) && !AnchorPreset(s, anchorMin, anchorMax))
                r.Bad("anchor", "is not a known anchor preset (center, stretch, top, bottom-left, top-stretch, ...)");
        }
        // Read after the preset, so either corner given explicitly replaces the preset's.
        r.Vec("anchorMin", anchorMin);
        r.Vec("anchorMax", anchorMax);
        if (V p = r.Get("pivot"); p && p.IsString()) {
            Vec2 mn, mx;
            // Only presets whose two corners coincide name a point: "top-left" gives the pivot (0,
            // 1), while "stretch" is refused.
            if (AnchorPreset(p.Str(), mn, mx) && mn == mx) pivot = mn;
            else r.Bad("pivot", "is not [x, y] or a point preset");
        } else {
            r.Vec("pivot", pivot);
        }
        r.Vec("position", position);
        // Stretching elements default to filling their span; fixed ones to 100 x 100.
        bool stretchX = anchorMin.x != anchorMax.x, stretchY = anchorMin.y != anchorMax.y;
        // On a stretched axis the size is relative to the anchored span, so 0 fills it. An inset
        // of 10 makes it -20, one margin for each side, and a fixed axis ignores the inset.
        if (stretchX) size.x = 0;
        if (stretchY) size.y = 0;
        float inset = 0;
        if (r.Float("inset", inset)) {
            if (stretchX) size.x = -2 * inset;
            if (stretchY) size.y = -2 * inset;
        }
        // Read last, so an explicit size replaces both the stretch default and the inset.
        r.Vec("size", size);
        rect->SetAnchors(anchorMin, anchorMax);
        rect->SetPivot(pivot);
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
    }

    void BuildCanvas(const R& r, Node* n) {
        auto* c = n->AddComponent<Canvas>();
        r.Int("sortingOrder", c->sortingOrder);
        r.Vec("referenceResolution", c->referenceResolution);
        // One bad axis replaces the whole resolution with 1280 x 720, not just that axis.
        if (c->referenceResolution.x <= 0 || c->referenceResolution.y <= 0) {
            r.Bad("referenceResolution", "must be positive");
            c->referenceResolution = {1280, 720};
        }
    }

    void BuildGroup(const R& r, Node* n) {
        auto* g = n->AddComponent<CanvasGroup>();
        // The clamp runs only when the layout gave a usable number.
        if (r.Float("alpha", g->alpha)) g->alpha = Mathf::Clamp01(g->alpha);
        // The switches are reached through getters and setters, so each is read into a local and
        // set only when the layout names it.
        bool interactable = g->interactable(), blocks = g->blocksRaycasts(), ignore = g->ignoreParentGroups();
        if (r.Bool("interactable", interactable)) g->SetInteractable(interactable);
        if (r.Bool("blocksRaycasts", blocks)) g->SetBlocksRaycasts(blocks);
        if (r.Bool("ignoreParentGroups", ignore)) g->SetIgnoreParentGroups(ignore);
    }

    // Also called by BuildButton for the button's own background, so a field added here works on
    // buttons and toggles too.
    void BuildImage(const R& r, Image* img) {
        r.Colour("color", img->color);
        r.template Enum<ImageShape>("shape",
                                    {{"rect", ImageShape::Rect},
                                     {"roundedRect", ImageShape::RoundedRect},
                                     {"circle", ImageShape::Circle},
                                     {"ellipse", ImageShape::Ellipse},
                                     {"art", ImageShape::Art}},
                                    img->shape);
        r.Float("radius", img->cornerRadius);
        if (V o = r.Get("outline")) {
            // The sub-reader carries a longer path, so its warnings name the part, as in
            // "panel/icon.outline".
            R sub{source_, r.path + ".outline", o};
            if (o.IsObject()) {
                // Set before the width is read, so an outline given with a colour alone is 2 units
                // wide.
                img->outlineWidth = 2.f;
                sub.Colour("color", img->outlineColor);
                sub.Float("width", img->outlineWidth);
            } else {
                r.Bad("outline", "is not {\"color\", \"width\"}");
            }
        }
        // A usable gradient colour is what switches the gradient on; there is no separate field
        // for it.
        if (r.Colour("gradient", img->gradientColor)) img->useGradient = true;
        if (V f = r.Get("fill")) {
            if (!f.IsObject()) {
                r.Bad("fill", "is not {\"method\", \"origin\", \"amount\", \"clockwise\"}");
            } else {
                R sub{source_, r.path + ".fill", f};
                // The method must be read before the origin, because the number a side name stands
                // for depends on it.
                sub.template Enum<FillMethod>("method",
                                              {{"none", FillMethod::None},
                                               {"horizontal", FillMethod::Horizontal},
                                               {"vertical", FillMethod::Vertical},
                                               {"radial", FillMethod::Radial360}},
                                              img->fillMethod);
                if (V origin = f.Field("origin"); origin && origin.IsString()) {
                    std::string_view o = origin.Str();
                    bool radial = img->fillMethod == FillMethod::Radial360;
                    // Translates side names into the origin numbers of the fill: "left" is 3 for a
                    // radial fill and 0 otherwise, "top" is 2 for a radial fill and 1 otherwise.
                    // "right" and "bottom" have the same number in both.
                    if (o == "left") img->fillOrigin = radial ? 3 : 0;
                    else if (o == "right") img->fillOrigin = 1;
                    else if (o == "bottom") img->fillOrigin = 0;
                    else if (o == "top") img->fillOrigin = radial ? 2 : 1;
                    else sub.Bad("origin", "is not left, right, bottom or top");
                } else {
                    // Reached when the origin is missing or not a text; a whole number is taken as
                    // it stands.
                    sub.Int("origin", img->fillOrigin);
                }
                if (sub.Float("amount", img->fillAmount)) img->fillAmount = Mathf::Clamp01(img->fillAmount);
                sub.Bool("clockwise", img->fillClockwise);
            }
        }
        if (bool raycast = img->raycastTarget(); r.Bool("raycast", raycast)) img->SetRaycastTarget(raycast);
        // Comes after the shape field, and BuildArt sets the shape to Art, so an element with art
        // shows the art whatever its "shape" says.
        if (V a = r.Get("art")) BuildArt(r, a, img);
    }

    // Art in the render module's shape-art format: a list of primitives, or the name of a file
    // in content/art/. Art units default to a unit box centred on the rect.
    void BuildArt(const R& r, const V& a, Image* img) {
        img->shape = ImageShape::Art;
        if (a.IsString()) {
            auto data = ShapeArtLibrary::Get(std::string(a.Str()));
            // The image takes its own copy of the library's art.
            img->art = *data;
            if (img->art.empty()) r.Bad("art", "names art with nothing usable in it");
        } else if (a.IsArray()) {
            ShapeArtData data;
            // The element's path is part of the source name, so messages from the art reader point
            // to this element.
            a.ReadArt(source_ + ": '" + r.path + "'.art", data);
            img->art = std::move(data);
        } else {
            r.Bad("art", "is not a list of primitives or the name of an art file");
        }
        if (V b = r.Get("artBounds")) {
            // The length is checked before any entry is read, and the loop stops at the first
            // entry that is not a number, so the conversions below meet only numbers.
            bool ok = b.IsArray() && b.Size() == 4;
            for (size_t i = 0; ok && i < 4; ++i) ok = b.At(i).IsNumber();
            if (ok && b.At(2).Float() > 0 && b.At(3).Float() > 0)
                img->artBounds = {b.At(0).Float(), b.At(1).Float(), b.At(2).Float(), b.At(3).Float()};
            else
                r.Bad("artBounds", "is not [x, y, width, height] with a positive size");
        }
        r.Bool("preserveAspect", img->preserveAspect);
    }

    void BuildText(const R& r, Text* t) {
        // Read through a local string because the label's text has its own type, which Reader
        // cannot fill directly.
        if (std::string text; r.String("text", text)) t->text = std::move(text);
        r.String("textKey", t->textKey);
        // Text::Populate draws nothing at a size of zero or less, so such a value is replaced by
        // 28 and the label stays visible.
        if (r.Float("fontSize", t->fontSize) && t->fontSize <= 0) {
            r.Bad("fontSize", "must be positive");
            t->fontSize = 28.f;
        }
        r.template Enum<TextAlign>("align", {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}},
                                   t->align);
        r.template Enum<TextVAlign>("valign",
                                    {{"top", TextVAlign::Top}, {"middle", TextVAlign::Middle}, {"bottom", TextVAlign::Bottom}},
                                    t->valign);
        r.Bool("bold", t->bold);
        r.Bool("wrap", t->wrap);
        r.Colour("color", t->color);
        if (V o = r.Get("outline")) {
            // The outline may be an object with a colour or just the colour itself. An object
            // without a usable colour leaves the outline as it was.
            if (o.IsObject()) {
                R sub{source_, r.path + ".outline", o};
                sub.Colour("color", t->outlineColor);
            } else {
                r.Colour("outline", t->outlineColor);
            }
        }
        if (V s = r.Get("shadow")) {
            if (s.IsObject()) {
                R sub{source_, r.path + ".shadow", s};
                // Half-transparent black is set before the colour is read, so a shadow given only
                // an offset is still drawn.
                t->shadowColor = Color(0, 0, 0, 0.5f);
                sub.Colour("color", t->shadowColor);
                sub.Vec("offset", t->shadowOffset);
            } else {
                r.Colour("shadow", t->shadowColor);
            }
        }
        // Labels start with raycasting off, so a text catches touches only when its layout asks
        // for it.
        if (bool raycast = t->raycastTarget(); r.Bool("raycast", raycast)) t->SetRaycastTarget(raycast);
    }

    // Serves buttons and toggles alike: a toggle arrives as its base class and is recognised by
    // the cast below. The background image goes on the same node.
    void BuildButton(const R& r, Node* n, Button* b) {
        BuildImage(r, n->AddComponent<Image>());
        r.Bool("interactable", b->interactable);
        r.Colour("pressedColor", b->pressedColor);
        r.Colour("disabledColor", b->disabledColor);
        r.Bool("tint", b->tintTransition);
        if (auto* tg = dynamic_cast<Toggle*>(b)) {
            bool on = false;
            // Set without notifying. The graphics are not bound yet, so showing the right one is
            // left to BindToggle.
            if (r.Bool("isOn", on)) tg->SetIsOn(on, false);
        }
        if (V l = r.Get("label")) {
            if (!l.IsObject()) return r.Bad("label", "is not a text element");
            // Made before the element's own children, so the label is the first child and can be
            // found as "Label". Another child of that name brings the duplicate-name warning.
            Node* ln = n->CreateChild("Label");
            ln->AddComponent<UIRect>()->Stretch();
            R lr{source_, r.path + "/Label", l};
            BuildText(lr, ln->AddComponent<Text>());
            // A label has a fixed name and always fills its button, so common fields such as
            // "name" or "position" are reported as meaningless too.
            l.ForEachKey([&](std::string_view key) {
                if (!kTextKeys.count(key))
                    Log::Warning("ui layout " + source_ + ": '" + lr.path + "': field '" + std::string(key) +
                                 "' means nothing for a label, ignored");
            });
        }
    }

    void BindToggle(const R& r, Node* n) {
        auto* tg = n->GetComponent<Toggle>();
        // Paths are relative to the toggle's node. When nothing is found the reference stays
        // empty, and Toggle::Refresh skips it.
        auto bind = [&](const char* key, Ref<Node>& target) {
            std::string p;
            if (!r.String(key, p)) return;
            Node* found = n->Find(p);
            if (!found) r.Bad(key, "names no child '" + p + "'");
            else target = found;
        };
        bind("onGraphic", tg->onGraphic);
        bind("offGraphic", tg->offGraphic);
        // The state is the one it already has, so this counts as no change, yet SetIsOn refreshes
        // the graphics all the same.
        tg->SetIsOn(tg->isOn(), false);  // show the right graphic now
    }

    void BuildStrip(const R& r, Node* n, int depth) {
        BuildImageBackground(r, n);
        auto* s = n->AddComponent<ScrollStrip>();
        Node* content = n->CreateChild("Content");
        auto* cr = content->AddComponent<UIRect>();
        // Anchored to the viewport's left edge over its full height with the pivot on the left.
        // Position 0 therefore shows the start, and a wider content grows to the right.
        cr->SetAnchorMin({0, 0});
        cr->SetAnchorMax({0, 1});
        cr->SetPivot({0, 0.5f});
        // The width stays 0 until Rebuild sizes the content to its cells.
        cr->SetSizeDelta({0, 0});
        s->content = content;
        r.Float("spacing", s->spacing);
        r.Float("paddingLeft", s->paddingLeft);
        r.Float("paddingRight", s->paddingRight);
        r.Float("elasticity", s->elasticity);
        r.Bool("inertia", s->inertia);
        r.Bool("layoutCells", s->layoutCells);
        r.template Enum<ScrollStrip::Movement>("movement",
                                               {{"elastic", ScrollStrip::Movement::Elastic},
                                                {"clamped", ScrollStrip::Movement::Clamped},
                                                {"unrestricted", ScrollStrip::Movement::Unrestricted}},
                                               s->movementType);
        // Cells go under the content node and scroll with it. The strip's ordinary "children" are
        // built later, directly under the viewport node, and stay in place.
        BuildChildren(r, "cells", content, r.path + "/Content", depth);
        // Needs the cells, spacing and padding to be in place, so it runs last.
        s->Rebuild();
    }

    // A strip's background (clear unless coloured) catches drags that start between cells.
    void BuildImageBackground(const R& r, Node* n) {
        auto* img = n->AddComponent<Image>();
        // Set before the field is read, so the background stays invisible when its colour is
        // missing or unusable.
        img->color = Color::Clear();
        r.Colour("color", img->color);
        if (bool raycast = img->raycastTarget(); r.Bool("raycast", raycast)) img->SetRaycastTarget(raycast);
    }

    void BuildChildren(const R& r, const char* key, Node* under, const std::string& path, int depth) {
        V list = r.Get(key);
        if (!list) return;
        if (!list.IsArray()) return r.Bad(key, "is not a list of elements");
        // The result of Build is ignored, so one refused element does not stop the siblings after
        // it.
        for (size_t i = 0, n = list.Size(); i < n; ++i) Build(list.At(i), under, path, depth + 1);
    }

    // A reference to the name given to BuildRoot, which outlives the builder made there.
    const std::string& source_;
};

// The checks and the build LoadJson makes, on either view.
template <class V>
Node* BuildRoot(const V& root, Node* parent, const std::string& sourceName) {
    if (!parent) {
        Log::Error("ui layout " + sourceName + ": no parent node to build under, nothing built");
        return nullptr;
    }
    if (!root.IsObject()) {
        Log::Error("ui layout " + sourceName + ": the file must hold one element object, nothing built");
        return nullptr;
    }
    Builder<V> b(sourceName);
    // Remembered so that a failed build can be undone: with 2 children before and 3 after, the
    // last is destroyed until 2 remain. The removal has to be immediate, because the loop waits
    // for the count to fall.
    int before = parent->childCount();
    try {
        return b.Build(root, parent, "", 0);
    } catch (const std::exception& e) {
        // Every field is type-checked before use; this is only a last line of defence, and it
        // takes away whatever half of the panel was made.
        Log::Error("ui layout " + sourceName + ": " + e.what() + ", nothing built");
        while (parent->childCount() > before) parent->scene()->DestroyImmediate(parent->GetChild(parent->childCount() - 1));
        return nullptr;
    }
}

// `ok` tells only whether the file could be opened; an empty file gives an empty text with `ok`
// true. Binary mode keeps the bytes as they are.
std::string ReadFile(const std::filesystem::path& p, bool& ok) {
    std::ifstream in(p, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

Node* UILayout::Load(const std::string& path, Node* parent) {
    namespace fs = std::filesystem;
    fs::path p(path);
    std::error_code ec;
    // The path is first tried as given. Only a relative path that names no file there is tried
    // again under the content folder.
    if (!fs::is_regular_file(p, ec) && p.is_relative() && !Application::contentPath.empty())
        p = fs::path(Application::contentPath) / path;
    // The error_code form of the test reports a failure as "not a file" and does not throw.
    if (!fs::is_regular_file(p, ec)) {
        Log::Error("ui layout " + path + ": file not found, nothing built");
        return nullptr;
    }
    bool ok = false;
    std::string text = ReadFile(p, ok);
    if (!ok) {
        Log::Error("ui layout " + path + ": cannot be read, nothing built");
        return nullptr;
    }
    return LoadString(text, parent, path);
}

Node* UILayout::LoadString(const std::string& text, Node* parent, const std::string& sourceName) {
    // Plain text is read straight into the compact tree; anything else (comments, escapes,
    // broken JSON) by the document reader, which logs what it must.
    const std::string where = "ui layout " + sourceName;
    // Checked before either reader sees the text, so the limits hold for both routes.
    if (!JsonRead::WithinLimits(text, where)) return nullptr;
    JsonTree tree;
    // A false result is not an error yet: the same text then goes to the document reader, which
    // decides whether it is usable.
    if (tree.Read(text)) return BuildRoot(TreeView(tree, tree.root()), parent, sourceName);
    std::optional<json> root = JsonRead::Parse(text, where, true);  // comments allowed; nothing built
    if (!root) return nullptr;
    return LoadJson(*root, parent, sourceName);
}

Node* UILayout::LoadJson(const json& root, Node* parent, const std::string& sourceName) {
    return BuildRoot(JsonView(root), parent, sourceName);
}

// A failed lookup is logged and gives null, so callers still have to test the result. The path is
// relative to `parent`.
Node* UILayout::Find(Node* parent, std::string_view path) {
    if (!parent) {
        Log::Warning("ui: Find('" + std::string(path) + "') without a parent");
        return nullptr;
    }
    Node* n = parent->Find(path);
    if (!n) Log::Warning("ui: no element '" + std::string(path) + "' under '" + parent->name + "'");
    return n;
}

}  // namespace qv
