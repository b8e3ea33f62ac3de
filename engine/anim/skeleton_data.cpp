/*
 * Turns skeleton JSON text into shared, read-only SkeletonData and answers look-ups on it by name.
 * Get checks the name and searches the cache under its lock; on a miss, Load reads the file and
 * Parse builds the data through ReadSkeleton. A Reader gathers faults along the way instead of
 * stopping at the first, and a single fault makes Parse reject the whole skeleton. Sections are
 * read in dependency order, since later ones resolve names from earlier ones. PreloadAll fills the
 * same cache from a worker thread, which must be joined before the cache is cleared or destroyed.
 */
#include "engine/anim/skeleton_data.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/application.hpp"
#include "engine/core/json_read.hpp"
#include "engine/core/log.hpp"

namespace qv {

using nlohmann::json;

// ---------------------------------------------------------------- look-ups

const Attachment* Skin::Find(int slot, const std::string& attachmentName) const {
    // A slot index outside the table counts as "no such attachment", so callers may pass -1 from a
    // failed FindSlot. The returned pointer refers into this skin's map and lives no longer than
    // the skin.
    if (slot < 0 || slot >= static_cast<int>(slots.size())) return nullptr;
    const auto& m = slots[static_cast<size_t>(slot)];
    auto it = m.find(attachmentName);
    return it == m.end() ? nullptr : &it->second;
}

// Sums over the slots, so an attachment name used in two slots counts twice. A group counts as
// one, because its parts sit inside it.
int Skin::attachmentCount() const {
    int n = 0;
    for (const auto& m : slots) n += static_cast<int>(m.size());
    return n;
}

// A linear scan where the first match wins. ReadSkeleton also calls this while `bones` is still
// growing, which is how it sees only the bones listed so far.
int SkeletonData::FindBone(const std::string& boneName) const {
    for (const auto& b : bones)
        if (b.name == boneName) return b.index;
    return -1;
}

int SkeletonData::FindSlot(const std::string& slotName) const {
    for (const auto& s : slots)
        if (s.name == slotName) return s.index;
    return -1;
}

// Returns a pointer into `skins`, so it holds only as long as the data lives and the vector is not
// changed.
const Skin* SkeletonData::FindSkin(const std::string& skinName) const {
    for (const auto& s : skins)
        if (s.name == skinName) return &s;
    return nullptr;
}

// Null when the file declares no skin of that name; a skeleton without one is still accepted.
const Skin* SkeletonData::DefaultSkin() const { return FindSkin("default"); }

const Animation* SkeletonData::FindAnimation(const std::string& animationName) const {
    // Real names are tried first, so an alias can't hide an animation.
    for (const auto& a : animations)
        if (a.name == animationName) return &a;
    // An alias is followed one step: its target is compared with animation names, not looked up as
    // another alias.
    if (auto it = aliases.find(animationName); it != aliases.end())
        for (const auto& a : animations)
            if (a.name == it->second) return &a;
    return nullptr;
}

// Returns the position in `events`, which event keys store instead of the name.
int SkeletonData::FindEvent(const std::string& eventName) const {
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].name == eventName) return static_cast<int>(i);
    return -1;
}

float SkeletonData::GetMix(const Animation* from, const Animation* to) const {
    // Without both ends there is no pair to look up, so the default mix applies.
    if (!from || !to) return defaultMix;
    // The pair is directional: a mix set from "idle" to "run" says nothing about "run" to "idle".
    // The key uses the animations' own names, which is why ReadSkeleton resolves aliases before
    // storing a pair.
    if (auto it = mixes.find({from->name, to->name}); it != mixes.end()) return it->second;
    return defaultMix;
}

// ---------------------------------------------------------------- reading

namespace {

// Typed access to JSON fields that records faults rather than throwing. After a fault the readers
// hand back a usable default or null, so reading goes on and one pass can report many faults.
// Whoever uses the result must check `errors` first.
class Reader {
public:
    // `source` serves only to label the messages.
    explicit Reader(std::string source) : source_(std::move(source)) {}
    std::vector<std::string> errors;

    // `where` is the path inside the file, such as "bones.lid", and is left out of the message
    // when empty, for faults of the file as a whole.
    void Fail(const std::string& where, const std::string& what) {
        errors.push_back("anim: " + source_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    // An absent key quietly gives `def`, but a null or any other non-number is a fault. Callers
    // pass a default such as -1 when they need their own range check to catch a missing value.
    float Number(const json& obj, const char* key, float def, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        if (!it->is_number()) {
            Fail(where, std::string("\"") + key + "\" must be a number");
            return def;
        }
        float v = it->get<float>();
        // Checked after narrowing to float: 1e300 is a valid double but becomes infinite as a
        // float, and would spread through later arithmetic.
        if (!std::isfinite(v)) {
            Fail(where, std::string("\"") + key + "\" must be finite");
            return def;
        }
        return v;
    }

    std::string String(const json& obj, const char* key, const std::string& def, const std::string& where) {
        auto it = obj.find(key);
        // Unlike Number and Bool, an explicit null is taken as absent here.
        if (it == obj.end() || it->is_null()) return def;
        if (!it->is_string()) {
            Fail(where, std::string("\"") + key + "\" must be text");
            return def;
        }
        return it->get<std::string>();
    }

    bool Bool(const json& obj, const char* key, bool def, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        if (!it->is_boolean()) {
            Fail(where, std::string("\"") + key + "\" must be true or false");
            return def;
        }
        return it->get<bool>();
    }

    // Writes `out` only on success, so the caller's default survives a bad colour.
    bool ParseColor(const json& v, Color& out, const std::string& where) {
        if (v.is_string()) {
            std::string s = v.get<std::string>();
            // The length and digits are settled before FromHex sees the text: 7 characters are '#'
            // and six digits, 9 add two for alpha.
            bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                      std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
            if (!ok) {
                Fail(where, "colour \"" + s + "\" is not #rrggbb or #rrggbbaa");
                return false;
            }
            out = Color::FromHex(s.c_str());
            return true;
        }
        if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
            std::all_of(v.begin(), v.end(), [](const json& c) { return c.is_number(); })) {
            // Components are taken as given, without clamping to 0..1. Three numbers mean an
            // opaque colour.
            out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.f};
            return true;
        }
        Fail(where, "a colour is \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
        return false;
    }

    Color ColorField(const json& obj, const char* key, Color def, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        Color c = def;
        // The result can be ignored: on failure `c` still holds `def` and the fault is already
        // recorded.
        ParseColor(*it, c, where + "." + key);
        return c;
    }

    // Accepts nested pairs or one flat list of numbers. An empty list succeeds with no points,
    // leaving the minimum count to the caller, which knows whether it needs two or three.
    bool Points(const json& v, std::vector<Vec2>& out, const std::string& where) {
        out.clear();
        if (!v.is_array()) {
            Fail(where, "\"points\" must be a list");
            return false;
        }
        // The first element decides the form, so the two can't be mixed: after one [x, y], a bare
        // number is a fault.
        if (!v.empty() && v[0].is_array()) {
            for (const auto& p : v) {
                if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
                    Fail(where, "each point is [x, y]");
                    // Points read before the bad one stay in `out`, so a false result means its
                    // contents are not to be used.
                    return false;
                }
                out.push_back({p[0].get<float>(), p[1].get<float>()});
            }
            return true;
        }
        if (v.size() % 2 != 0 || !std::all_of(v.begin(), v.end(), [](const json& c) { return c.is_number(); })) {
            Fail(where, "\"points\" is [[x, y], ...] or [x, y, x, y, ...]");
            return false;
        }
        // Steps by two, which the even-size check above makes possible: [0, 0, 10, 5] gives (0, 0)
        // and (10, 5).
        for (size_t i = 0; i < v.size(); i += 2) out.push_back({v[i].get<float>(), v[i + 1].get<float>()});
        return true;
    }

    // An absent curve, null and "linear" all give a default KeyCurve. The kind changes only for
    // "stepped" or four numbers.
    KeyCurve Curve(const json& key, const std::string& where) {
        KeyCurve c;
        auto it = key.find("curve");
        if (it == key.end() || it->is_null()) return c;
        if (it->is_string()) {
            std::string s = it->get<std::string>();
            if (s == "linear") return c;
            if (s == "stepped") {
                c.kind = KeyCurve::Kind::Stepped;
                return c;
            }
            Fail(where, "curve \"" + s + "\" is not linear, stepped or [cx1, cy1, cx2, cy2]");
            return c;
        }
        if (it->is_array() && it->size() == 4 &&
            std::all_of(it->begin(), it->end(), [](const json& n) { return n.is_number(); })) {
            c.kind = KeyCurve::Kind::Bezier;
            c.cx1 = (*it)[0].get<float>();
            c.cy1 = (*it)[1].get<float>();
            c.cx2 = (*it)[2].get<float>();
            c.cy2 = (*it)[3].get<float>();
            // Handle times within 0..1 keep the curve from running backwards in time, so each
            // moment has one value. The cy values are not limited, which lets a curve overshoot
            // its end keys.
            if (c.cx1 < 0 || c.cx1 > 1 || c.cx2 < 0 || c.cx2 > 1) Fail(where, "bezier handle times must lie in 0..1");
            return c;
        }
        Fail(where, "curve is \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]");
        return c;
    }

    // A key without "time" sits at 0, handy for a first key. A negative time is a fault and is
    // raised to 0 so that reading can go on.
    float KeyTime(const json& key, const std::string& where) {
        float t = Number(key, "time", 0.f, where);
        if (t < 0.f) {
            Fail(where, "\"time\" must not be negative");
            t = 0.f;
        }
        return t;
    }

    // Null means either absent, which is fine, or of the wrong kind, which has been reported;
    // callers skip the section in both cases. The pointer refers into the parsed document and must
    // not outlive it.
    const json* List(const json& obj, const char* key, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return nullptr;
        if (!it->is_array()) {
            Fail(where, std::string("\"") + key + "\" must be a list");
            return nullptr;
        }
        return &*it;
    }

    const json* Object(const json& obj, const char* key, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return nullptr;
        if (!it->is_object()) {
            Fail(where, std::string("\"") + key + "\" must be an object");
            return nullptr;
        }
        return &*it;
    }

private:
    std::string source_;
};

// Keys must run forwards in time; equal times are allowed (an instant change).
template <class K>
void CheckOrder(Reader& r, const std::vector<K>& keys, const std::string& where) {
    // Compares neighbours, so times 0, 0.5, 0.5 pass while 0, 0.5, 0.2 fail. It stops at the first
    // break to give one fault per list.
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i].time < keys[i - 1].time) {
            r.Fail(where, "keys are not in time order");
            return;
        }
}

// Fills `a` from one JSON object, calling itself for the parts of a group. `bone` is the bone of
// the slot and is used only to give a line its default shape. Common fields are read before the
// type is examined, so they apply to each type, groups included.
void ReadAttachment(Reader& r, const json& j, const std::string& name, const BoneData& bone, Attachment& a,
                    const std::string& where, int depth = 0) {
    a.name = name;
    if (!j.is_object()) {
        r.Fail(where, "an attachment is an object");
        return;
    }
    std::string type = r.String(j, "type", "", where);
    a.x = r.Number(j, "x", 0, where);
    a.y = r.Number(j, "y", 0, where);
    a.rotation = r.Number(j, "rotation", 0, where);
    a.scaleX = r.Number(j, "scaleX", 1, where);
    a.scaleY = r.Number(j, "scaleY", 1, where);
    a.color = r.ColorField(j, "color", Color::White(), where);
    if (auto it = j.find("outline"); it != j.end()) {
        if (!it->is_object()) {
            r.Fail(where, "\"outline\" is {\"width\": w, \"color\": c}");
        } else {
            // An outline object may be empty: its presence alone gives width 1 in black.
            a.outlineWidth = r.Number(*it, "width", 1, where + ".outline");
            a.outlineColor = r.ColorField(*it, "color", Color::Black(), where + ".outline");
            if (a.outlineWidth < 0) r.Fail(where, "outline width must not be negative");
        }
    }
    if (type == "polygon") {
        a.type = AttachmentType::Polygon;
        auto it = j.find("points");
        if (it == j.end())
            r.Fail(where, "a polygon needs \"points\"");
        else if (r.Points(*it, a.points, where) && a.points.size() < 3)
            r.Fail(where, "a polygon needs at least 3 points");
    } else if (type == "circle") {
        a.type = AttachmentType::Circle;
        // The default of -1 sends a missing radius into the same check as a zero or negative one.
        a.radius = r.Number(j, "radius", -1, where);
        if (a.radius <= 0) r.Fail(where, "a circle needs a positive \"radius\"");
    } else if (type == "line") {
        a.type = AttachmentType::Line;
        a.width = r.Number(j, "width", 1, where);
        a.round = r.Bool(j, "round", true, where);
        if (a.width <= 0) r.Fail(where, "a line needs a positive \"width\"");
        if (auto it = j.find("points"); it != j.end()) {
            // The count is tested only when the list could be read, so a malformed list isn't also
            // reported as too short.
            if (r.Points(*it, a.points, where) && a.points.size() < 2) r.Fail(where, "a line needs at least 2 points");
        } else if (bone.length > 0) {
            // With a bone length of 40 this is the segment from (0, 0) to (40, 0). Explicit points
            // take precedence, so this is reached only when the key is absent.
            a.points = {{0, 0}, {bone.length, 0}};  // along the bone
        } else {
            r.Fail(where, "a line needs \"points\" on a bone without a length");
        }
    } else if (type == "rect") {
        a.type = AttachmentType::Rect;
        // Width and height have no sensible default, hence -1; the corner radius may be left out
        // and is then 0.
        a.width = r.Number(j, "width", -1, where);
        a.height = r.Number(j, "height", -1, where);
        a.cornerRadius = r.Number(j, "cornerRadius", 0, where);
        if (a.width <= 0 || a.height <= 0) r.Fail(where, "a rect needs a positive \"width\" and \"height\"");
        if (a.cornerRadius < 0) r.Fail(where, "\"cornerRadius\" must not be negative");
    } else if (type == "text") {
        a.type = AttachmentType::Text;
        a.text = r.String(j, "text", "", where);
        a.textSize = r.Number(j, "size", 12, where);
        a.bold = r.Bool(j, "bold", false, where);
        std::string align = r.String(j, "align", "center", where);
        if (align == "left")
            a.align = TextAlign::Left;
        else if (align == "right")
            a.align = TextAlign::Right;
        else if (align == "center")
            a.align = TextAlign::Center;
        else
            r.Fail(where, "align \"" + align + "\" is not left, center or right");
        if (a.text.empty()) r.Fail(where, "a text attachment needs \"text\"");
        if (a.textSize <= 0) r.Fail(where, "a text needs a positive \"size\"");
    } else if (type == "group") {
        a.type = AttachmentType::Group;
        const json* parts = r.List(j, "parts", where);
        if (!parts || parts->empty()) {
            r.Fail(where, "a group needs a list of \"parts\"");
        } else if (depth >= 4) {
            r.Fail(where, "groups nest at most 4 deep");
        } else {
            for (size_t i = 0; i < parts->size(); ++i) {
                Attachment part;
                // Parts take the group's name, as they have none of their own, and the same bone,
                // so a line inside a group can still default to the bone's length.
                ReadAttachment(r, (*parts)[i], name, bone, part, where + ".parts[" + std::to_string(i) + "]", depth + 1);
                a.parts.push_back(std::move(part));
            }
        }
    } else {
        r.Fail(where, "unknown attachment type \"" + type + "\" (polygon, circle, line, rect, text, group)");
    }
}

// Each key of a keyed list: an object whose time is read (and counted towards the animation's
// length) before `read(key, where, time)` reads the rest.
template <class Read>
void ReadKeys(Reader& r, const json& keys, const std::string& where, float& last, Read read) {
    // A key that isn't an object is reported and skipped, and the rest are still read.
    for (size_t k = 0; k < keys.size(); ++k) {
        const json& key = keys[k];
        std::string kw = where + "[" + std::to_string(k) + "]";
        if (!key.is_object()) {
            r.Fail(kw, "a key is an object");
            continue;
        }
        float t = r.KeyTime(key, kw);
        // Raised before `read` runs, so a key that `read` then drops still counts towards the
        // length.
        last = std::max(last, t);
        read(key, kw, t);
    }
}

// The timelines of the bones or slots of an animation ("bones", "slots"): an object per named
// target, holding lists of keys by channel; `read(index, channel, key, where, time)` reads a key.
template <class Find, class Read>
void ReadTimelines(Reader& r, const json& j, const char* field, const std::string& where, Find find,
                   const char* target, std::initializer_list<const char*> channels, float& last, Read read,
                   const std::function<void(int index, const std::string& where)>& done) {
    // A missing section is normal: an animation need not move any bone or touch any slot.
    const json* all = r.Object(j, field, where);
    if (!all) return;
    // Joined only for the fault message, for example "rotate, translate, scale".
    std::string names;
    for (const char* c : channels) names += std::string(names.empty() ? "" : ", ") + c;
    for (auto it = all->begin(); it != all->end(); ++it) {
        std::string w = where + "." + field + "." + it.key();
        // `find` turns the name into an index once; from here on timelines work with indices.
        int index = find(it.key());
        if (index < 0) {
            r.Fail(w, std::string("no such ") + target);
            continue;
        }
        if (!it->is_object()) {
            r.Fail(w, std::string("a ") + target + " timeline is an object");
            continue;
        }
        for (auto ch = it->begin(); ch != it->end(); ++ch) {
            std::string cw = w + "." + ch.key();
            const std::string& channel = ch.key();
            // The channel is checked here so that `read` can treat its last channel as the plain
            // else case.
            if (std::none_of(channels.begin(), channels.end(), [&](const char* c) { return channel == c; })) {
                r.Fail(cw, std::string("unknown ") + target + " timeline (" + names + ")");
                continue;
            }
            if (!ch->is_array()) {
                r.Fail(cw, "keys must be a list");
                continue;
            }
            ReadKeys(r, *ch, cw, last,
                     [&](const json& key, const std::string& kw, float t) { read(index, channel, key, kw, t); });
        }
        // Called once per accepted target, after its channels, even if some of those were faulty.
        // The caller uses it to close the timeline it has been filling.
        done(index, w);
    }
}

// Needs the bones, slots, skins and events of `d` to be complete, because keys refer to them by
// name and are checked at once.
void ReadAnimation(Reader& r, const json& j, SkeletonData& d, Animation& anim, const std::string& where) {
    if (!j.is_object()) {
        r.Fail(where, "an animation is an object");
        return;
    }
    // The latest key time seen in any section; it becomes the default duration at the end.
    float last = 0;
    // Filled by the key callback and handed over by the closing one, so it holds one bone's keys
    // at a time.
    BoneTimeline bone;
    ReadTimelines(
        r, j, "bones", where, [&d](const std::string& n) { return d.FindBone(n); }, "bone",
        {"rotate", "translate", "scale"}, last,
        [&](int, const std::string& channel, const json& key, const std::string& kw, float t) {
            if (channel == "rotate") {
                bone.rotate.push_back({t, r.Number(key, "angle", 0, kw), r.Curve(key, kw)});
            } else {
                // A missing axis means "no change": 1 for scale, 0 for translation. A scale key
                // with just x = 2 therefore gives (2, 1).
                float def = channel == "scale" ? 1.f : 0.f;
                Vec2Key vk{t, {r.Number(key, "x", def, kw), r.Number(key, "y", def, kw)}, r.Curve(key, kw)};
                (channel == "scale" ? bone.scale : bone.translate).push_back(vk);
            }
        },
        [&](int index, const std::string& w) {
            bone.bone = index;
            CheckOrder(r, bone.rotate, w + ".rotate");
            CheckOrder(r, bone.translate, w + ".translate");
            CheckOrder(r, bone.scale, w + ".scale");
            anim.bones.push_back(std::move(bone));
            // A moved-from timeline has no promised contents, so a fresh one is needed before the
            // next bone's keys are added.
            bone = BoneTimeline{};
        });
    SlotTimeline slot;
    ReadTimelines(
        r, j, "slots", where, [&d](const std::string& n) { return d.FindSlot(n); }, "slot", {"attachment", "color"},
        last,
        [&](int si, const std::string& channel, const json& key, const std::string& kw, float t) {
            if (channel == "attachment") {
                AttachmentKey ak{t, r.String(key, "name", "", kw)};
                // An empty or absent name is a legal key and has nothing to look up.
                if (!ak.name.empty()) {
                    // The name must exist in some skin, or the key would show nothing.
                    bool found = false;
                    // One skin having it is enough. Which skin is worn isn't known at load time,
                    // so another skin may still lack it.
                    for (const auto& s : d.skins) found = found || s.Find(si, ak.name);
                    if (!found) r.Fail(kw, "no skin has attachment \"" + ak.name + "\" for this slot");
                }
                slot.attachment.push_back(std::move(ak));
            } else {
                // White stands in only so that reading can continue; a key without a usable colour
                // is recorded as a fault.
                Color c = Color::White();
                if (auto cit = key.find("color"); cit != key.end())
                    r.ParseColor(*cit, c, kw);
                else
                    r.Fail(kw, "a colour key needs \"color\"");
                slot.color.push_back({t, c, r.Curve(key, kw)});
            }
        },
        [&](int index, const std::string& w) {
            slot.slot = index;
            CheckOrder(r, slot.attachment, w + ".attachment");
            CheckOrder(r, slot.color, w + ".color");
            anim.slots.push_back(std::move(slot));
            slot = SlotTimeline{};
        });
    if (const json* order = r.List(j, "drawOrder", where)) {
        ReadKeys(r, *order, where + ".drawOrder", last, [&](const json& key, const std::string& kw, float t) {
            DrawOrderKey dk;
            dk.time = t;
            if (const json* names = r.List(key, "order", kw)) {
                // Marks the slots already placed, first to catch repeats and then to find the ones
                // left out. With slots 0 to 3 and an order naming 2 and 0, the list becomes 2, 0,
                // 1, 3.
                std::vector<bool> used(d.slots.size(), false);
                for (const auto& n : *names) {
                    // An entry that isn't text takes the same path as an unknown name.
                    int si = n.is_string() ? d.FindSlot(n.get<std::string>()) : -1;
                    if (si < 0) {
                        r.Fail(kw, "\"order\" names an unknown slot");
                        continue;
                    }
                    if (used[static_cast<size_t>(si)]) {
                        r.Fail(kw, "\"order\" names a slot twice");
                        continue;
                    }
                    used[static_cast<size_t>(si)] = true;
                    dk.order.push_back(si);
                }
                // Slots left out keep their setup order after the ones named.
                if (!dk.order.empty())
                    for (size_t s = 0; s < used.size(); ++s)
                        if (!used[s]) dk.order.push_back(static_cast<int>(s));
            }
            // A key without "order", or with an empty list, is kept with an empty `order` rather
            // than filled in.
            anim.drawOrder.push_back(std::move(dk));
        });
        CheckOrder(r, anim.drawOrder, where + ".drawOrder");
    }
    if (const json* evs = r.List(j, "events", where)) {
        ReadKeys(r, *evs, where + ".events", last, [&](const json& key, const std::string& kw, float t) {
            EventKey ek;
            ek.time = t;
            std::string name = r.String(key, "name", "", kw);
            ek.event = d.FindEvent(name);
            if (ek.event < 0) {
                r.Fail(kw, "event \"" + name + "\" is not declared in \"events\"");
                // Leaves the callback for this key alone; without a valid index the declared
                // defaults below couldn't be fetched.
                return;
            }
            const EventData& ed = d.events[static_cast<size_t>(ek.event)];
            // Values missing from the key come from the event's declaration, so a key needs to
            // state only what differs. The number is cut to a whole one: 2.7 becomes 2.
            ek.intValue = static_cast<int>(r.Number(key, "int", static_cast<float>(ed.intValue), kw));
            ek.floatValue = r.Number(key, "float", ed.floatValue, kw);
            ek.stringValue = r.String(key, "string", ed.stringValue, kw);
            anim.events.push_back(std::move(ek));
        });
        CheckOrder(r, anim.events, where + ".events");
    }
    // The file may ask for more time than the keys fill, to hold the last pose before the end or a
    // loop. With a last key at 1.2, a duration of 2 is kept and 1 is a fault.
    anim.duration = r.Number(j, "duration", last, where);
    if (anim.duration < last) {
        r.Fail(where, "\"duration\" is shorter than its last key");
        anim.duration = last;
    }
}

// The order of sections is a rule: slots name bones, skins name slots, animations name all of
// these and events, aliases name animations, and mixes may name aliases. It returns null only when
// there is no root object or no bone list to start from; other faults are left in `r`.
std::shared_ptr<SkeletonData> ReadSkeleton(Reader& r, const json& root) {
    auto d = std::make_shared<SkeletonData>();
    if (!root.is_object()) {
        r.Fail("", "the file must hold one object");
        return nullptr;
    }
    d->name = r.String(root, "name", "", "");

    // Bones: parents before children, so world transforms resolve in one pass.
    const json* bones = r.List(root, "bones", "");
    if (!bones || bones->empty()) {
        r.Fail("bones", "a skeleton needs at least one bone");
        return nullptr;
    }
    for (size_t i = 0; i < bones->size(); ++i) {
        const json& b = (*bones)[i];
        std::string w = "bones[" + std::to_string(i) + "]";
        if (!b.is_object()) {
            r.Fail(w, "a bone is an object");
            continue;
        }
        BoneData bd;
        // The position among accepted bones, not `i`: a skipped entry leaves no gap, so an index
        // still subscripts `bones`.
        bd.index = static_cast<int>(d->bones.size());
        bd.name = r.String(b, "name", "", w);
        if (bd.name.empty()) {
            r.Fail(w, "a bone needs a \"name\"");
            continue;
        }
        w = "bones." + bd.name;
        // The duplicate is still added, which keeps later references resolving and avoids
        // follow-up faults; the file is rejected anyway.
        if (d->FindBone(bd.name) >= 0) r.Fail(w, "two bones have this name");
        std::string parent = r.String(b, "parent", "", w);
        if (!parent.empty()) {
            // This bone isn't in the list yet, so a bone naming itself or a later one as parent
            // gets -1. That rules out cycles in an accepted skeleton.
            bd.parent = d->FindBone(parent);
            if (bd.parent < 0) r.Fail(w, "parent \"" + parent + "\" is not a bone listed before it");
        } else if (!d->bones.empty()) {
            // Together with the parent check, this leaves one root, at index 0.
            r.Fail(w, "only the first bone may have no parent");
        }
        bd.length = r.Number(b, "length", 0, w);
        bd.x = r.Number(b, "x", 0, w);
        bd.y = r.Number(b, "y", 0, w);
        bd.rotation = r.Number(b, "rotation", 0, w);
        bd.scaleX = r.Number(b, "scaleX", 1, w);
        bd.scaleY = r.Number(b, "scaleY", 1, w);
        d->bones.push_back(std::move(bd));
    }

    if (const json* slots = r.List(root, "slots", "")) {
        for (size_t i = 0; i < slots->size(); ++i) {
            const json& s = (*slots)[i];
            std::string w = "slots[" + std::to_string(i) + "]";
            if (!s.is_object()) {
                r.Fail(w, "a slot is an object");
                continue;
            }
            SlotData sd;
            // As with bones, the index counts accepted slots, and skins size and subscript their
            // tables by it.
            sd.index = static_cast<int>(d->slots.size());
            sd.name = r.String(s, "name", "", w);
            if (sd.name.empty()) {
                r.Fail(w, "a slot needs a \"name\"");
                continue;
            }
            w = "slots." + sd.name;
            if (d->FindSlot(sd.name) >= 0) r.Fail(w, "two slots have this name");
            std::string bone = r.String(s, "bone", "", w);
            // "bone" is required: an empty name matches nothing, since bones without a name are
            // refused.
            sd.bone = d->FindBone(bone);
            if (sd.bone < 0) {
                r.Fail(w, "bone \"" + bone + "\" does not exist");
                sd.bone = 0;
            }
            sd.attachment = r.String(s, "attachment", "", w);
            sd.color = r.ColorField(s, "color", Color::White(), w);
            d->slots.push_back(std::move(sd));
        }
    }

    if (const json* skins = r.Object(root, "skins", "")) {
        // "default" first: it is the layer every other skin is worn over.
        std::vector<std::string> names;
        if (skins->contains("default")) names.push_back("default");
        // The JSON object is walked in key order, so the other skins end up sorted by name rather
        // than in file order.
        for (auto it = skins->begin(); it != skins->end(); ++it)
            if (it.key() != "default") names.push_back(it.key());
        for (const auto& skinName : names) {
            const json& sj = (*skins)[skinName];
            std::string w = "skins." + skinName;
            Skin skin;
            skin.name = skinName;
            // One map per slot, including slots this skin leaves empty, so a skin's table lines up
            // with `slots` by index.
            skin.slots.resize(d->slots.size());
            if (!sj.is_object()) {
                r.Fail(w, "a skin is an object of slots");
                continue;
            }
            for (auto sit = sj.begin(); sit != sj.end(); ++sit) {
                std::string sw = w + "." + sit.key();
                int si = d->FindSlot(sit.key());
                if (si < 0) {
                    r.Fail(sw, "no such slot");
                    continue;
                }
                if (!sit->is_object()) {
                    r.Fail(sw, "a skin's slot holds named attachments");
                    continue;
                }
                const BoneData& bone = d->bones[static_cast<size_t>(d->slots[static_cast<size_t>(si)].bone)];
                for (auto ait = sit->begin(); ait != sit->end(); ++ait) {
                    Attachment a;
                    ReadAttachment(r, *ait, ait.key(), bone, a, sw + "." + ait.key());
                    // The map key and the attachment's own name are the same text.
                    skin.slots[static_cast<size_t>(si)][ait.key()] = std::move(a);
                }
            }
            d->skins.push_back(std::move(skin));
        }
    }
    // A slot's setup attachment must be something a skin provides.
    for (const auto& s : d->slots) {
        // A slot may start empty; a name, if given, has to exist in at least one skin. This runs
        // after the skins because they are read later than the slots.
        if (s.attachment.empty()) continue;
        bool found = false;
        for (const auto& skin : d->skins) found = found || skin.Find(s.index, s.attachment);
        if (!found) r.Fail("slots." + s.name, "no skin has its attachment \"" + s.attachment + "\"");
    }

    // Read before the animations, whose event keys store indices into this list.
    if (const json* events = r.Object(root, "events", "")) {
        for (auto it = events->begin(); it != events->end(); ++it) {
            std::string w = "events." + it.key();
            EventData ed;
            ed.name = it.key();
            if (!it->is_object()) {
                r.Fail(w, "an event is an object (it may be empty)");
                continue;
            }
            ed.intValue = static_cast<int>(r.Number(*it, "int", 0, w));
            ed.floatValue = r.Number(*it, "float", 0, w);
            ed.stringValue = r.String(*it, "string", "", w);
            d->events.push_back(std::move(ed));
        }
    }

    if (const json* anims = r.Object(root, "animations", "")) {
        for (auto it = anims->begin(); it != anims->end(); ++it) {
            Animation a;
            a.name = it.key();
            ReadAnimation(r, *it, *d, a, "animations." + it.key());
            // Done once the timelines are complete, with the final bone and slot counts; timelines
            // added later would not be covered by this call.
            a.IndexChannels(static_cast<int>(d->bones.size()), static_cast<int>(d->slots.size()));
            d->animations.push_back(std::move(a));
        }
    }

    if (const json* aliases = r.Object(root, "aliases", "")) {
        for (auto it = aliases->begin(); it != aliases->end(); ++it) {
            std::string w = "aliases." + it.key();
            if (!it->is_string()) {
                r.Fail(w, "an alias names an animation");
                continue;
            }
            std::string target = it->get<std::string>();
            // Compared with animation names directly, so an alias pointing at another alias is a
            // fault. FindAnimation relies on this when it follows a single step.
            bool exists = std::any_of(d->animations.begin(), d->animations.end(),
                                      [&](const Animation& a) { return a.name == target; });
            // FindAnimation prefers the real name, so an alias equal to one could not be reached;
            // better to report it than to ignore it.
            bool shadows = std::any_of(d->animations.begin(), d->animations.end(),
                                       [&](const Animation& a) { return a.name == it.key(); });
            if (!exists) r.Fail(w, "animation \"" + target + "\" does not exist");
            if (shadows) r.Fail(w, "an animation already has this name");
            d->aliases[it.key()] = target;
        }
    }

    if (const json* mix = r.Object(root, "mix", "")) {
        // Without a default, pairs that aren't listed switch with a mix of 0.
        d->defaultMix = r.Number(*mix, "default", 0, "mix");
        if (d->defaultMix < 0) r.Fail("mix", "\"default\" must not be negative");
        if (const json* pairs = r.List(*mix, "pairs", "mix")) {
            for (size_t i = 0; i < pairs->size(); ++i) {
                const json& p = (*pairs)[i];
                std::string w = "mix.pairs[" + std::to_string(i) + "]";
                if (!p.is_object()) {
                    r.Fail(w, "a pair is {\"from\", \"to\", \"duration\"}");
                    continue;
                }
                std::string from = r.String(p, "from", "", w), to = r.String(p, "to", "", w);
                // FindAnimation accepts aliases here, which is why the aliases are read first.
                const Animation* fa = d->FindAnimation(from);
                const Animation* ta = d->FindAnimation(to);
                if (!fa || !ta) {
                    r.Fail(w, "\"from\" and \"to\" must name animations");
                    continue;
                }
                float dur = r.Number(p, "duration", -1, w);
                if (dur < 0) r.Fail(w, "\"duration\" must be given and not negative");
                // Stored under the real names, as GetMix looks them up. If "wait" is an alias of
                // "idle", a pair from "wait" is kept as one from "idle". A later pair with the
                // same ends replaces the earlier one.
                d->mixes[{fa->name, ta->name}] = std::max(dur, 0.f);
            }
        }
    }
    return d;
}

// Guards `g_cache`, which the game and the preload worker both use through Get.
std::mutex g_cacheMutex;
// Keyed by the plain name given to Get, not by path. Holds successful loads only.
std::unordered_map<std::string, std::shared_ptr<const SkeletonData>> g_cache;

// A content path set at run time wins, then the folder fixed at build time, then "content"
// relative to the working directory. It is worked out on each call, so a changed contentPath
// affects later loads but not entries already cached.
std::string AnimFolder() {
    const std::string base = !Application::contentPath.empty() ? Application::contentPath
#ifdef QUIVER_CONTENT_DIR
                                                               : std::string(QUIVER_CONTENT_DIR);
#else
                                                               : std::string("content");
#endif
    return base + "/anim";
}

// The worker of PreloadAll; made after the cache, so it is joined before the cache goes.
struct Preloader {
    // Guards the thread handle, not the cache, so two callers can't join the same thread at once.
    std::mutex mutex;
    std::thread worker;
    void Join() {
        std::lock_guard<std::mutex> lock(mutex);
        // The check makes Join harmless when nothing was started or the worker was already joined.
        if (worker.joinable()) worker.join();
    }
    // Destroying a std::thread that is still joinable ends the program, so the worker is waited
    // for at exit.
    ~Preloader() { Join(); }
} g_preloader;

}  // namespace

// Builds from text alone, without touching the cache. Returns null if the text isn't JSON or if
// any fault was recorded; otherwise the data is complete and handed out as const, so it can be
// shared.
std::shared_ptr<const SkeletonData> SkeletonData::Parse(const std::string& text, const std::string& source) {
    Reader r(source);
    std::optional<json> root = JsonRead::Parse(text, "anim: " + source);
    // There is no document to inspect, so no fault list or summary follows.
    if (!root) return nullptr;
    std::shared_ptr<SkeletonData> d;
    try {
        d = ReadSkeleton(r, *root);
    } catch (const std::exception& e) {
        // A value the reader did not expect is a fault of the file, never of the game.
        r.Fail("", std::string("cannot be read (") + e.what() + ")");
    }
    // Also covers the null results of ReadSkeleton and a caught exception, as both leave at least
    // one fault. Past this point `d` is therefore set.
    if (!r.errors.empty()) {
        for (const auto& e : r.errors) Log::Error(e);
        Log::Error("anim: " + source + ": rejected (" + std::to_string(r.errors.size()) + " fault" +
                   (r.errors.size() == 1 ? "" : "s") + ")");
        return nullptr;
    }
    d->source = source;
    // The name is optional in the file; the source label takes its place.
    if (d->name.empty()) d->name = source;
    return d;
}

// Reads the file anew on each call; Get is the cached way in.
std::shared_ptr<const SkeletonData> SkeletonData::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("anim: " + path + ": cannot be opened");
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path);
}

std::shared_ptr<const SkeletonData> SkeletonData::Get(const std::string& name) {
    // Names come from content and game code; never let one walk out of the animation folder.
    bool plain = !name.empty() && name.size() < 128 &&
                 std::all_of(name.begin(), name.end(), [](unsigned char c) {
                     // Neither slash is in the set, so a name stays a single path component.
                     // "gift.box-2" passes, while "a/b" fails here and "a..b" at the next test.
                     return std::isalnum(c) || c == '_' || c == '-' || c == '.';
                 }) &&
                 name.find("..") == std::string::npos;
    if (!plain) {
        Log::Error("anim: \"" + name + "\" is not a skeleton name");
        return nullptr;
    }
    // Held while the file is read: a Get of a skeleton the preload is reading waits for it.
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    // Callers share one object, which is why it is handed out as const.
    if (auto it = g_cache.find(name); it != g_cache.end()) return it->second;
    auto d = Load(AnimFolder() + "/" + name + ".json");
    // A failure isn't remembered: the next Get of that name reads the file and logs again, so a
    // corrected file is picked up without clearing the cache.
    if (d) g_cache[name] = d;
    return d;
}

// Lists the folder on the calling thread, then returns while one worker loads the files. Calling
// it is optional, since Get loads whatever isn't cached yet.
void SkeletonData::PreloadAll() {
    namespace fs = std::filesystem;
    std::vector<std::pair<uintmax_t, std::string>> files;
    std::error_code ec;
    // The error-code forms don't throw: a missing folder simply yields no files, and an error
    // midway ends the listing with what was found.
    for (fs::directory_iterator it(AnimFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code sizeEc;
        const uintmax_t size = fs::file_size(p, sizeEc);
        // The stem of "giftbox.json" is "giftbox", the name Get expects. Files whose size can't be
        // read are left for Get to load on demand.
        if (p.extension() == ".json" && !sizeEc) files.emplace_back(size, p.stem().string());
    }
    if (files.empty()) return;
    // Largest first, so the files likely to take longest are under way before the game asks for
    // them.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> names;
    for (auto& f : files) names.push_back(f.second);
    // Assigning to a thread that is still joinable ends the program, so an earlier preload is
    // finished first. This has to come before the lock below, because Join takes the same mutex.
    g_preloader.Join();
    std::lock_guard<std::mutex> lock(g_preloader.mutex);
    // The names are moved into the lambda because this function returns long before the worker is
    // done with them.
    g_preloader.worker = std::thread([names = std::move(names)] {
        // The result is dropped on purpose: the cache keeps it. Get takes the cache lock per file,
        // so other callers can get in between two files.
        for (const std::string& name : names) Get(name);
    });
}

// Blocks until the worker has gone through its list, and returns at once if there is none.
void SkeletonData::WaitForPreload() { g_preloader.Join(); }

void SkeletonData::ClearCache() {
    // Waiting first keeps the worker from refilling the cache after it is cleared. It must happen
    // before the cache lock is taken: the worker needs that lock in Get, so joining while holding
    // it would deadlock.
    WaitForPreload();
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    // Drops the cache's own references; a skeleton still held through a shared_ptr elsewhere stays
    // alive, and the next Get reads its file again.
    g_cache.clear();
}

}  // namespace qv
