#pragma once
// Panels from data: content/ui/*.json describes named elements (kind, anchors, pivot, position,
// size, colour, shape, fill, text or text key, font, alignment, children) and Load builds them
// under a parent; code then finds them by path and binds its handlers. A file that cannot be
// read or parsed is logged and builds nothing; a bad element is logged and skipped with its
// children; a bad field is logged and keeps its default. Nothing here throws.
//
// An element:
//   { "name": "PlayButton", "kind": "button",
//     "anchor": "bottom" | "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
//     "position": [0, 40], "size": [240, 80], "rotation": 0, "scale": 1, "active": true, "tag": "Untagged",
//     "color": "#ffcc00", "shape": "roundedRect", "radius": 16, "outline": {"color": "#000000", "width": 3},
//     "gradient": "#cc8800", "fill": {"method": "radial", "origin": "top", "amount": 0.5, "clockwise": true},
//     "raycast": true, "interactable": true, "pressedColor": "#c8c8c8", "disabledColor": "#c8c8c880",
//     "label": {"textKey": "play", "fontSize": 36, "bold": true, "color": "#ffffff"},
//     "children": [ ... ] }
// Kinds: "group" (a container with a CanvasGroup: "alpha", "interactable", "blocksRaycasts"),
// "image", "text" ("text", "textKey", "fontSize", "align", "valign", "bold", "wrap", "outline",
// "shadow"), "button", "toggle" ("isOn", "onGraphic", "offGraphic": child paths), "strip" ("cells"
// go into its content; "spacing", "paddingLeft", "paddingRight", "movement", "elasticity",
// "inertia", "layoutCells") and "canvas" (a root: "sortingOrder", "referenceResolution").
// Any element may set "mask": true to clip what is below it. Images with "shape": "art" take
// "art": a list of primitives in the shape-art format (engine/render/shape_art.hpp) or the name
// of a file in content/art/, with "artBounds": [x, y, w, h] (the art units spread over the rect,
// default a unit box centred on it) and "preserveAspect".
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"

namespace qv {

class UILayout {
public:
    // A path relative to the working folder, or else to the content folder (Application::contentPath).
    // Returns the file's root element, or null when nothing could be built.
    static Node* Load(const std::string& path, Node* parent);
    static Node* LoadString(const std::string& jsonText, Node* parent, const std::string& sourceName = "layout");
    static Node* LoadJson(const nlohmann::json& root, Node* parent, const std::string& sourceName = "layout");

    // "Panel/Button" below the parent; a missing element is logged and reads null.
    static Node* Find(Node* parent, std::string_view path);
    template <class T>
    static T* Find(Node* parent, std::string_view path) {
        Node* n = Find(parent, path);
        if (!n) return nullptr;
        T* c = n->GetComponent<T>();
        if (!c) Log::Warning("ui: element '" + std::string(path) + "' has no component of the kind asked for");
        return c;
    }
};

}  // namespace qv
