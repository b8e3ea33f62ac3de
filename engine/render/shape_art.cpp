#include "engine/render/shape_art.hpp"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"

namespace qv {
namespace {
using nlohmann::json;

std::map<std::string, std::shared_ptr<const ShapeArtData>>& Cache() {
    static std::map<std::string, std::shared_ptr<const ShapeArtData>> cache;
    return cache;
}

bool IsHexColour(const std::string& s) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

struct Reader {
    const std::string& source;
    int index;
    bool ok = true;

    void Bad(const std::string& what) {
        Log::Warning("ShapeArt: " + source + ": primitive " + std::to_string(index) + ": " + what);
        ok = false;
    }
    const json* Field(const json& o, const char* a, const char* b = nullptr) {
        if (auto it = o.find(a); it != o.end()) return &*it;
        if (b)
            if (auto it = o.find(b); it != o.end()) return &*it;
        return nullptr;
    }
    bool Colour(const json& v, Color& out, const char* what) {
        if (!v.is_string() || !IsHexColour(v.get<std::string>())) {
            Log::Warning("ShapeArt: " + source + ": primitive " + std::to_string(index) + ": bad " + what + " " + v.dump() +
                         " (want \"#rrggbb\" or \"#rrggbbaa\"; white used)");
            out = Color::White();
            return false;
        }
        out = Color::FromHex(v.get<std::string>().c_str());
        return true;
    }
    bool Number(const json& o, const char* key, float& out) {
        const json* v = Field(o, key);
        if (!v) return false;
        if (!v->is_number()) {
            Bad(std::string("\"") + key + "\" is not a number");
            return false;
        }
        out = v->get<float>();
        return true;
    }
    bool Point(const json& v, Vec2& out) {
        if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
            out = {v[0].get<float>(), v[1].get<float>()};
            return true;
        }
        if (v.is_object() && v.contains("x") && v.contains("y") && v["x"].is_number() && v["y"].is_number()) {
            out = {v["x"].get<float>(), v["y"].get<float>()};
            return true;
        }
        return false;
    }
    bool PointField(const json& o, const char* a, const char* b, Vec2& out) {
        const json* v = Field(o, a, b);
        if (!v) return false;
        if (!Point(*v, out)) {
            Bad(std::string("\"") + a + "\" is not a point [x, y]");
            return false;
        }
        return true;
    }
};

// Reads one primitive; false when it cannot be drawn (it is then skipped).
bool ReadPrimitive(const json& o, Reader& rd, ShapePrimitive& p) {
    if (!o.is_object()) {
        rd.Bad("not an object (skipped)");
        return false;
    }
    const json* kind = rd.Field(o, "kind", "type");
    if (!kind || !kind->is_string()) {
        rd.Bad("missing \"kind\" (skipped)");
        return false;
    }
    if (!ShapeKindFromName(kind->get<std::string>(), p.kind)) {
        rd.Bad("unknown kind \"" + kind->get<std::string>() + "\" (skipped)");
        return false;
    }
    if (const json* n = rd.Field(o, "name"); n && n->is_string()) p.name = n->get<std::string>();
    if (const json* v = rd.Field(o, "visible"); v && v->is_boolean()) p.visible = v->get<bool>();
    if (const json* v = rd.Field(o, "closed"); v && v->is_boolean()) p.closed = v->get<bool>();
    rd.PointField(o, "centre", "center", p.centre);
    if (const json* s = rd.Field(o, "size")) {
        if (s->is_number()) p.size = {s->get<float>(), s->get<float>()};
        else rd.PointField(o, "size", nullptr, p.size);
    }
    rd.Number(o, "radius", p.radius);
    if (!rd.Number(o, "innerRadius", p.innerRadius)) p.innerRadius = p.radius * 0.45f;
    rd.Number(o, "width", p.width);
    rd.Number(o, "rotation", p.rotation);
    rd.Number(o, "start", p.startAngle);
    rd.Number(o, "sweep", p.sweepAngle);
    float count = static_cast<float>(p.count);
    if (rd.Number(o, "count", count)) p.count = static_cast<int>(count);
    if (const json* pts = rd.Field(o, "points")) {
        if (!pts->is_array()) {
            rd.Bad("\"points\" is not a list (skipped)");
            return false;
        }
        for (const auto& v : *pts) {
            Vec2 pt;
            if (!rd.Point(v, pt)) {
                rd.Bad("bad point " + v.dump() + " (skipped)");
                return false;
            }
            p.points.push_back(pt);
        }
    }
    if (const json* c = rd.Field(o, "colour", "color")) rd.Colour(*c, p.color, "colour");
    if (const json* g = rd.Field(o, "gradient")) {
        if (g->is_array() && g->size() == 2) {
            p.gradient = true;
            rd.Colour((*g)[0], p.color, "gradient top");
            rd.Colour((*g)[1], p.colorBottom, "gradient bottom");
        } else {
            rd.Bad("\"gradient\" wants [top, bottom] (ignored)");
        }
    }
    if (const json* c = rd.Field(o, "outline")) {
        rd.Colour(*c, p.outlineColor, "outline");
        if (!rd.Number(o, "outlineWidth", p.outlineWidth)) p.outlineWidth = 0.05f;
    }
    // Shapes that need points.
    size_t need = p.kind == ShapeKind::Polygon ? 3 : p.kind == ShapeKind::Capsule ? 2 : p.kind == ShapeKind::Polyline ? 1 : 0;
    if (p.points.size() < need) {
        rd.Bad(std::string(ShapeKindName(p.kind)) + " needs at least " + std::to_string(need) + " points (skipped)");
        return false;
    }
    return true;
}
}  // namespace

std::string ShapeArtLibrary::ResolvePath(const std::string& nameOrPath) {
    if (nameOrPath.size() > 5 && nameOrPath.compare(nameOrPath.size() - 5, 5, ".json") == 0 &&
        (nameOrPath[0] == '/' || nameOrPath.find('/') != std::string::npos))
        return nameOrPath;
    std::string root = Application::contentPath;
    if (root.empty())
        if (const char* env = std::getenv("QUIVER_CONTENT_DIR")) root = env;
#ifdef QUIVER_CONTENT_DIR
    if (root.empty()) root = QUIVER_CONTENT_DIR;
#endif
    std::string file = nameOrPath;
    if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) file += ".json";
    return root + "/art/" + file;
}

bool ShapeArtLibrary::Parse(const std::string& text, const std::string& source, ShapeArtData& out) {
    out.clear();
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        // Parse again with exceptions on for the position of the error.
        try {
            json again = json::parse(text);
            (void)again;
        } catch (const json::exception& e) {
            Log::Warning("ShapeArt: " + source + ": not valid JSON: " + e.what());
            return false;
        }
        Log::Warning("ShapeArt: " + source + ": not valid JSON");
        return false;
    }
    return ParseDocument(doc, source, out);
}

bool ShapeArtLibrary::ParseDocument(const json& doc, const std::string& source, ShapeArtData& out) {
    out.clear();
    const json* list = nullptr;
    if (doc.is_object() && doc.contains("primitives")) list = &doc["primitives"];
    else if (doc.is_array()) list = &doc;
    if (!list || !list->is_array()) {
        Log::Warning("ShapeArt: " + source + ": no \"primitives\" list");
        return false;
    }
    int index = 0;
    for (const auto& item : *list) {
        Reader rd{source, index++};
        ShapePrimitive p;
        try {
            if (ReadPrimitive(item, rd, p)) out.push_back(std::move(p));
        } catch (const json::exception& e) {
            Log::Warning("ShapeArt: " + source + ": primitive " + std::to_string(rd.index) + ": " + e.what() + " (skipped)");
        }
    }
    if (out.empty()) Log::Warning("ShapeArt: " + source + ": no drawable primitives");
    return !out.empty();
}

std::shared_ptr<const ShapeArtData> ShapeArtLibrary::Get(const std::string& nameOrPath) {
    std::string path = ResolvePath(nameOrPath);
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto data = std::make_shared<ShapeArtData>();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("ShapeArt: cannot open " + path + " (art \"" + nameOrPath + "\" draws nothing)");
    } else {
        std::stringstream ss;
        ss << in.rdbuf();
        Parse(ss.str(), path, *data);
    }
    cache[path] = data;
    return data;
}

void ShapeArtLibrary::Clear() { Cache().clear(); }

bool ShapeArt::Load(const std::string& nameOrPath) {
    art = nameOrPath;
    auto data = ShapeArtLibrary::Get(nameOrPath);
    primitives = *data;
    return !primitives.empty();
}

bool ShapeArt::LoadFromString(const std::string& jsonText, const std::string& source) {
    ShapeArtData data;
    bool ok = ShapeArtLibrary::Parse(jsonText, source, data);
    primitives = std::move(data);
    return ok;
}

void ShapeArt::Awake() {
    if (!art.empty() && primitives.empty()) Load(art);
}

}  // namespace qv
