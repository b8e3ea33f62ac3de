#pragma once
// Authored art: a shape renderer whose primitives come from a JSON file in content/art/.
//
//   { "primitives": [
//       { "kind": "circle", "centre": [0, 0], "radius": 1.2, "colour": "#ffffffe0" },
//       { "kind": "rect", "centre": [0, -1], "size": [4, 1], "gradient": ["#8ec5ff", "#2a6fb0"] },
//       { "kind": "capsule", "points": [[0, 0], [0, -1.3]], "width": 0.18, "colour": "#202020" },
//       { "kind": "polygon", "points": [[0, 0], [1, 0], [0, 1]], "colour": "#aa3300",
//         "outline": "#000000", "outlineWidth": 0.05, "name": "flag" } ] }
//
// kinds: rect, roundrect, circle, ellipse, ring, arc, polygon, capsule, line, star.
// Fields: centre (or center), size, radius, innerRadius, width, rotation, start, sweep, count,
// closed, points, colour (or color), gradient [top, bottom], outline, outlineWidth, name, visible.
// A bad file or primitive is logged and skipped; the renderer then draws what was valid.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/render/shape_renderer.hpp"

namespace qv {

using ShapeArtData = std::vector<ShapePrimitive>;

class ShapeArtLibrary {
public:
    // "cloud" -> <content>/art/cloud.json; a path ending in ".json" is used as given.
    // Parsed once and cached (failures too, so a bad file logs once). Never null.
    static std::shared_ptr<const ShapeArtData> Get(const std::string& nameOrPath);
    // Parses JSON text; `source` names it in log lines. Returns false when nothing usable was found.
    static bool Parse(const std::string& text, const std::string& source, ShapeArtData& out);
    // Same from a document already parsed (an object with "primitives", or the list itself).
    static bool ParseDocument(const nlohmann::json& doc, const std::string& source, ShapeArtData& out);
    static std::string ResolvePath(const std::string& nameOrPath);
    static void Clear();
};

class ShapeArt : public ShapeRenderer {
public:
    // The art this renderer shows; `Load` replaces the primitives with the file's.
    std::string art;
    bool Load(const std::string& nameOrPath);
    // Same from JSON text (tests, generated art).
    bool LoadFromString(const std::string& json, const std::string& source = "inline art");
    void Awake() override;
};

}  // namespace qv
