/*
 * Turns JSON art text into lists of drawable primitives and keeps the loaded lists in a cache
 * keyed by resolved path. Parse first tries a streaming reader that gives up at the first thing it
 * does not accept, then clears its partial result and reads the text again through a JSON
 * document, which logs what is wrong and drops bad items one by one. Both readers must yield the
 * same primitives for good art, so a change to a field, default or minimum in one belongs in the
 * other too. Get also caches a failed load as an empty list, until Clear.
 */
#include "engine/render/shape_art.hpp"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/application.hpp"
#include "engine/core/json_read.hpp"
#include "engine/core/log.hpp"

namespace qv {
namespace {
using nlohmann::json;

// Built on first use, so the map exists whenever another function asks for it. Callers get a
// reference and change the map in place.
std::map<std::string, std::shared_ptr<const ShapeArtData>>& Cache() {
    static std::map<std::string, std::shared_ptr<const ShapeArtData>> cache;
    return cache;
}

bool IsHexColour(const std::string& s) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // The cast matters: isxdigit has undefined behaviour for a negative char, which a non-ASCII
    // byte can be.
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// Reads typed fields of one primitive and words the warnings with its position in the list. It
// holds the source by reference, so that string must outlive the reader.
struct Reader {
    const std::string& source;
    int index;
    bool ok = true;

    void Bad(const std::string& what) {
        Log::Warning("ShapeArt: " + source + ": primitive " + std::to_string(index) + ": " + what);
        ok = false;
    }
    // The second spelling is looked up only when the first is absent, so with both present the
    // first wins. The pointer refers into the document and is null when neither exists.
    const json* Field(const json& o, const char* a, const char* b = nullptr) {
        if (auto it = o.find(a); it != o.end()) return &*it;
        if (b)
            if (auto it = o.find(b); it != o.end()) return &*it;
        return nullptr;
    }
    // A bad colour does not drop the primitive: it warns, puts white in the output and lets
    // reading go on.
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
    // Leaves the output alone when the key is missing or has the wrong type, so the value already
    // there acts as the default. Only the wrong type is logged.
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
    // Takes [x, y] with exactly two numbers, or an object with numeric x and y. Logs nothing, so
    // the caller decides whether a bad point is a warning or a reason to skip.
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
    // A missing field is silent and a malformed one is logged; in both cases the point keeps its
    // default.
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
    // A single number means a square: 2 gives {2, 2}. Anything else has to be a point.
    if (const json* s = rd.Field(o, "size")) {
        if (s->is_number()) p.size = {s->get<float>(), s->get<float>()};
        else rd.PointField(o, "size", nullptr, p.size);
    }
    rd.Number(o, "radius", p.radius);
    // Must come after the radius is read, since the default is derived from it: a radius of 2
    // gives an inner radius of 0.9.
    if (!rd.Number(o, "innerRadius", p.innerRadius)) p.innerRadius = p.radius * 0.45f;
    rd.Number(o, "width", p.width);
    rd.Number(o, "rotation", p.rotation);
    rd.Number(o, "start", p.startAngle);
    rd.Number(o, "sweep", p.sweepAngle);
    // Starts from the default and goes through a float, so a fractional count is cut towards zero:
    // 5.9 becomes 5.
    float count = static_cast<float>(p.count);
    if (rd.Number(o, "count", count)) p.count = static_cast<int>(count);
    if (const json* pts = rd.Field(o, "points")) {
        if (!pts->is_array()) {
            rd.Bad("\"points\" is not a list (skipped)");
            return false;
        }
        // One bad point drops the whole primitive, as leaving it out would change the shape.
        for (const auto& v : *pts) {
            Vec2 pt;
            if (!rd.Point(v, pt)) {
                rd.Bad("bad point " + v.dump() + " (skipped)");
                return false;
            }
            p.points.push_back(pt);
        }
    }
    // Read before the gradient on purpose: a gradient's top colour then replaces the plain colour
    // when both are given.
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
    // An outline width counts only together with an outline colour; alone it is ignored. A bad
    // outline colour still gives an outline, in white.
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
// Reads art text in one pass straight into primitives, without building a document (which costs
// more than the reading itself). It takes only art the document reader would read without a word
// of complaint: on anything else (a field of the wrong type, a bad colour, a repeated key, an
// unknown kind, a point written as {"x", "y"}, broken JSON) it gives up, and the document reader
// reads the text again with its log lines.
class OnePassReader final : public nlohmann::json_sax<json> {
public:
    explicit OnePassReader(ShapeArtData& out) : out_(out) {}
    // An empty list is not usable even if well formed, so that the document reader gets to log
    // that nothing is drawable.
    bool usable() const { return listDone_ && !out_.empty(); }

    bool null() override { return Scalar(Value::Null); }
    // The value is stored first and then handed on: the comma runs left to right, and Scalar reads
    // the stored member.
    bool boolean(bool v) override { return (bool_ = v, Scalar(Value::Bool)); }
    bool number_integer(number_integer_t v) override { return (num_ = static_cast<float>(v), Scalar(Value::Number)); }
    bool number_unsigned(number_unsigned_t v) override { return (num_ = static_cast<float>(v), Scalar(Value::Number)); }
    bool number_float(number_float_t v, const string_t&) override { return (num_ = static_cast<float>(v), Scalar(Value::Number)); }
    // Only the address of the parser's string is kept, good for the length of this call, so Scalar
    // must copy whatever it wants to keep.
    bool string(string_t& v) override { return (str_ = &v, Scalar(Value::String)); }
    bool binary(binary_t&) override { return false; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    bool start_object(std::size_t) override {
        // Opening a bracket inside a skipped value goes one level deeper. For an unknown field
        // holding {"a": [1]}, skip_ runs -1, 1, 2, 1, 0, and normal reading resumes at 0.
        if (skip_) return skip_ = skip_ < 0 ? 1 : skip_ + 1, true;
        switch (at_) {
            case At::Start: return at_ = At::Root, true;
            case At::List: return BeginPrimitive();
            default: return false;  // points as {"x", "y"} and other rare forms: the document reader
        }
    }
    bool end_object() override {
        if (skip_ > 0) return --skip_, true;
        if (at_ == At::Primitive) return EndPrimitive();
        // A root object that closes without having held a list is refused.
        if (at_ == At::Root) return at_ = At::End, listDone_;
        return false;
    }
    bool start_array(std::size_t) override {
        if (skip_) return skip_ = skip_ < 0 ? 1 : skip_ + 1, true;
        switch (at_) {
            // Art may also be a bare list with no object around it; listInRoot_ tells end_array
            // which state to go back to.
            case At::Start: return at_ = At::List, listInRoot_ = false, true;
            case At::Root:
                if (!wantList_) return false;
                wantList_ = false;
                return at_ = At::List, listInRoot_ = true, true;
            case At::Primitive:
                // These are the fields that may hold an array. An array for any other known field
                // ends the pass.
                if (field_ == F::Centre || field_ == F::Size || field_ == F::Gradient || field_ == F::Points) {
                    nums_.clear();
                    strs_.clear();
                    return at_ = At::Array, true;
                }
                return false;
            case At::Array:
                if (field_ != F::Points) return false;
                // Clears the numbers for each inner point. For [[0, 1], [2, 3]] the first closing
                // bracket stores {0, 1}, and the second point starts from an empty list.
                nums_.clear();
                return at_ = At::Point, true;
            default: return false;
        }
    }
    bool end_array() override {
        if (skip_ > 0) return --skip_, true;
        switch (at_) {
            case At::List:
                if (listDone_) return false;
                listDone_ = true;
                return at_ = listInRoot_ ? At::Root : At::End, true;
            case At::Point:
                if (nums_.size() != 2) return false;
                p_.points.push_back({nums_[0], nums_[1]});
                return at_ = At::Array, true;
            case At::Array: return EndArray();
            default: return false;
        }
    }
    bool key(string_t& k) override {
        // Keys inside a skipped value must not touch field_ or seen_, which belong to the
        // primitive around it.
        if (skip_ > 0) return true;
        if (at_ == At::Root) {
            if (k != "primitives") return skip_ = -1, true;  // another field: its value is skipped
            if (listDone_ || wantList_) return false;
            return wantList_ = true, true;
        }
        if (at_ != At::Primitive) return false;
        // Remembered until the value arrives, since the parser reports key and value in separate
        // calls.
        field_ = FieldOf(k);
        if (field_ == F::Other) return skip_ = -1, true;
        // One bit per field, with both spellings on the same bit, so giving "colour" and "color"
        // together also counts as a repeat.
        unsigned bit = 1u << static_cast<unsigned>(field_);
        if (seen_ & bit) return false;  // a repeated key: the document keeps the last one
        seen_ |= bit;
        return true;
    }

private:
    enum class At { Start, Root, List, Primitive, Array, Point, End };
    enum class Value { Null, Bool, Number, String };
    // The fields a primitive reads; a field and its other spelling share one.
    enum class F : unsigned { Kind, Name, Visible, Closed, Centre, Size, Radius, Inner, Width, Rotation, Start, Sweep,
                              // Other must stay last: it never gets a bit in seen_, and the fields
                              // before it have to fit the bits of an unsigned.
                              Count, Points, Colour, Gradient, Outline, OutlineWidth, Other };
    static F FieldOf(const std::string& k) {
        static const std::pair<const char*, F> names[] = {
            {"kind", F::Kind},       {"type", F::Kind},         {"name", F::Name},        {"visible", F::Visible},
            {"closed", F::Closed},   {"centre", F::Centre},     {"center", F::Centre},    {"size", F::Size},
            {"radius", F::Radius},   {"innerRadius", F::Inner}, {"width", F::Width},      {"rotation", F::Rotation},
            {"start", F::Start},     {"sweep", F::Sweep},       {"count", F::Count},      {"points", F::Points},
            {"colour", F::Colour},   {"color", F::Colour},      {"gradient", F::Gradient}, {"outline", F::Outline},
            {"outlineWidth", F::OutlineWidth}};
        for (const auto& [n, f] : names)
            if (k == n) return f;
        return F::Other;
    }
    static bool HexColour(const std::string& s, Color& out) {
        if (!IsHexColour(s)) return false;
        out = Color::FromHex(s.c_str());
        return true;
    }

    // Resets the primitive and its seen bits. The parked count, colours and outline width keep old
    // values, which is harmless because EndPrimitive reads them only when their bit is set.
    bool BeginPrimitive() {
        p_ = ShapePrimitive{};
        seen_ = 0;
        kindKnown_ = false;
        return at_ = At::Primitive, true;
    }
    bool Has(F f) const { return seen_ & (1u << static_cast<unsigned>(f)); }

    // Takes in every plain value, by state: inside a skipped field it is dropped, inside an array
    // it is collected, and directly in a primitive it goes to the current field. Returning false
    // stops the parse.
    bool Scalar(Value v) {
        if (skip_ < 0) return skip_ = 0, true;  // a skipped field's plain value
        if (skip_) return true;
        if (at_ == At::Array || at_ == At::Point) {
            if (field_ == F::Gradient && at_ == At::Array) {
                if (v != Value::String) return false;
                strs_.push_back(*str_);
                return true;
            }
            if (v != Value::Number || field_ == F::Gradient) return false;
            nums_.push_back(num_);
            // A number straight inside "points" is refused, because that list may hold only [x, y]
            // arrays.
            return at_ == At::Point || field_ != F::Points;
        }
        if (at_ != At::Primitive) return false;
        // A field accepts just its own type, and null fits none. Count, colour and outline width
        // are parked in members, because their effect depends on other fields that may come later
        // in the text.
        switch (field_) {
            case F::Kind: return v == Value::String && (kindKnown_ = ShapeKindFromName(*str_, p_.kind));
            case F::Name: return v == Value::String && (p_.name = *str_, true);
            case F::Visible: return v == Value::Bool && (p_.visible = bool_, true);
            case F::Closed: return v == Value::Bool && (p_.closed = bool_, true);
            case F::Size: return v == Value::Number && (p_.size = {num_, num_}, true);
            case F::Radius: return Number(v, p_.radius);
            case F::Inner: return Number(v, p_.innerRadius);
            case F::Width: return Number(v, p_.width);
            case F::Rotation: return Number(v, p_.rotation);
            case F::Start: return Number(v, p_.startAngle);
            case F::Sweep: return Number(v, p_.sweepAngle);
            case F::Count: return Number(v, count_);
            case F::OutlineWidth: return Number(v, outlineWidth_);
            case F::Colour: return v == Value::String && HexColour(*str_, colour_);
            case F::Outline: return v == Value::String && HexColour(*str_, p_.outlineColor);
            default: return false;
        }
    }
    bool Number(Value v, float& out) { return v == Value::Number && (out = num_, true); }

    // Back to the primitive first, then the collected values are checked: centre and size need two
    // numbers, a gradient two valid colours. Points were stored one by one as they closed.
    bool EndArray() {
        at_ = At::Primitive;
        switch (field_) {
            case F::Centre: return nums_.size() == 2 && (p_.centre = {nums_[0], nums_[1]}, true);
            case F::Size: return nums_.size() == 2 && (p_.size = {nums_[0], nums_[1]}, true);
            case F::Points: return true;
            case F::Gradient:
                return strs_.size() == 2 && HexColour(strs_[0], top_) && HexColour(strs_[1], bottom_);
            default: return false;
        }
    }

    // The document reader's order: fields that default from others, colour before gradient.
    bool EndPrimitive() {
        at_ = At::List;
        if (!kindKnown_) return false;
        if (!Has(F::Inner)) p_.innerRadius = p_.radius * 0.45f;
        if (Has(F::Count)) p_.count = static_cast<int>(count_);
        if (Has(F::Colour)) p_.color = colour_;
        if (Has(F::Gradient)) {
            p_.gradient = true;
            p_.color = top_;
            p_.colorBottom = bottom_;
        }
        if (Has(F::Outline)) p_.outlineWidth = Has(F::OutlineWidth) ? outlineWidth_ : 0.05f;
        // The same minimums as in ReadPrimitive: a polygon with two points fails here, and the
        // document reader then logs it and skips it.
        size_t need = p_.kind == ShapeKind::Polygon ? 3 : p_.kind == ShapeKind::Capsule ? 2 : p_.kind == ShapeKind::Polyline ? 1 : 0;
        if (p_.points.size() < need) return false;
        // Leaves p_ moved from; BeginPrimitive assigns a fresh one before it is used again.
        out_.push_back(std::move(p_));
        return true;
    }

    ShapeArtData& out_;
    At at_ = At::Start;
    bool wantList_ = false, listDone_ = false, listInRoot_ = false;
    int skip_ = 0;  // depth inside a skipped value; -1: the next value is skipped
    F field_ = F::Other;
    unsigned seen_ = 0;
    bool kindKnown_ = false;
    ShapePrimitive p_;
    float count_ = 0, outlineWidth_ = 0, num_ = 0;
    bool bool_ = false;
    const std::string* str_ = nullptr;
    Color colour_, top_, bottom_;
    std::vector<float> nums_;
    std::vector<std::string> strs_;
};
}  // namespace

// A name with a slash that ends in .json is taken as a path and returned untouched, while
// "icons/gear" becomes root/art/icons/gear.json. The root is the first non-empty of the
// application's content path, the environment variable and the compiled-in directory.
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
    // The length test must come first: on a shorter name, size() - 5 would wrap round and compare
    // would throw.
    if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) file += ".json";
    return root + "/art/" + file;
}

// The size check comes before either reader. On failure the output is left empty, never half
// filled.
bool ShapeArtLibrary::Parse(const std::string& text, const std::string& source, ShapeArtData& out) {
    out.clear();
    const std::string where = "ShapeArt: " + source;
    if (!JsonRead::WithinLimits(text, where)) return false;
    try {
        OnePassReader fast(out);
        if (json::sax_parse(text, &fast) && fast.usable()) return true;
    } catch (const std::exception&) {
        // The document reader below says what is wrong.
    }
    // The first pass may have added primitives before it gave up; without this they would stay if
    // the document fails to parse.
    out.clear();
    std::optional<json> doc = JsonRead::Parse(text, where);
    if (!doc) return false;
    return ParseDocument(*doc, source, out);
}

// Accepts an object with a "primitives" list or a bare list. True means at least one primitive was
// read, even if others were skipped.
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
        // Counts skipped items as well, so the number in a warning is the item's place in the
        // list, starting from 0.
        Reader rd{source, index++};
        ShapePrimitive p;
        // Inside the loop, so that a JSON exception costs this one item and the rest still load.
        try {
            if (ReadPrimitive(item, rd, p)) out.push_back(std::move(p));
        } catch (const json::exception& e) {
            Log::Warning("ShapeArt: " + source + ": primitive " + std::to_string(rd.index) + ": " + e.what() + " (skipped)");
        }
    }
    if (out.empty()) Log::Warning("ShapeArt: " + source + ": no drawable primitives");
    return !out.empty();
}

// Never returns null: art that cannot be opened or parsed comes back as an empty list. That list
// is cached too, so the warning is not repeated and a file that turns up later is not seen until
// Clear.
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

// Lists already handed out stay alive through their shared pointers; the next Get reads from disk
// again.
void ShapeArtLibrary::Clear() { Cache().clear(); }

// The name is kept even when loading fails. The primitives are copied out of the cache, so
// changing them here does not affect other users of the same art.
bool ShapeArt::Load(const std::string& nameOrPath) {
    art = nameOrPath;
    auto data = ShapeArtLibrary::Get(nameOrPath);
    primitives = *data;
    return !primitives.empty();
}

// Bypasses the cache and leaves the art name as it was. The old primitives are replaced even on
// failure, which leaves none.
bool ShapeArt::LoadFromString(const std::string& jsonText, const std::string& source) {
    ShapeArtData data;
    bool ok = ShapeArtLibrary::Parse(jsonText, source, data);
    primitives = std::move(data);
    return ok;
}

// Primitives that are already set win over the named art, so earlier loads or edits are not
// overwritten.
void ShapeArt::Awake() {
    if (!art.empty() && primitives.empty()) Load(art);
}

}  // namespace qv
