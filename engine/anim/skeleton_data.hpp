#pragma once
// A skeleton as authored in content/anim/*.json: bones, slots, skins of attachments, animations,
// events and mix times. Loaded once and shared (read-only) by every SkeletonAnimation using it.
//
// File layout (units are the skeleton's own; SkeletonAnimation.scale maps them to node units,
// y points up, angles are degrees counter-clockwise):
//   { "name": "giftbox",
//     "bones": [ {"name": "root"}, {"name": "lid", "parent": "root", "x": 0, "y": 40, "rotation": 0,
//                 "scaleX": 1, "scaleY": 1, "length": 30}, ... ],           parents come first
//     "slots": [ {"name": "lid", "bone": "lid", "attachment": "lid", "color": "#ffffff"}, ... ],
//                                                                              back to front
//     "skins": { "default": { "<slot>": { "<attachment>": { "type": "rect", ... } } },
//                "<other skin>": { ... } },
//     "events": { "<name>": {"int": 0, "float": 0, "string": ""} },
//     "mix": { "default": 0.1, "pairs": [ {"from": "idle", "to": "open", "duration": 0.2} ] },
//     "aliases": { "<other name>": "<animation>" },
//     "animations": { "<name>": {
//         "duration": 1.0,                                             optional: the last key's time
//         "bones": { "<bone>": { "rotate": [ {"time": 0, "angle": 0, "curve": "linear"} ],
//                                "translate": [ {"time": 0, "x": 0, "y": 0} ],
//                                "scale": [ {"time": 0, "x": 1, "y": 1} ] } },
//         "slots": { "<slot>": { "attachment": [ {"time": 0, "name": "lid_open"} ],   null: hidden
//                                "color": [ {"time": 0, "color": "#ffffffff"} ] } },
//         "drawOrder": [ {"time": 0, "order": ["<slot>", ...]} ],
//         "events": [ {"time": 0.5, "name": "<event>"} ] } } }
// Curves: "linear", "stepped" or [cx1, cy1, cx2, cy2] (a bezier). Colours: "#rrggbb", "#rrggbbaa" or
// [r, g, b, a] in 0..1. Attachment fields: type polygon (points), circle (radius), line (points,
// width, round; no points: along the bone's length), rect (width, height, cornerRadius), text (text,
// size, align left/center/right, bold), group (parts: a list of attachments drawn in order); any: x, y,
// rotation, scaleX, scaleY, color, outline {width, color}. Points: [[x, y], ...] or [x, y, x, y, ...].
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animation.hpp"
#include "engine/anim/attachment.hpp"

namespace qv {

struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1;
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    std::string attachment;  // shown in the setup pose; empty for none
    Color color = Color::White();
};

struct Skin {
    std::string name;
    // Per slot index: attachment name -> attachment.
    std::vector<std::map<std::string, Attachment>> slots;
    const Attachment* Find(int slot, const std::string& attachmentName) const;
    int attachmentCount() const;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class SkeletonData {
public:
    std::string name;
    std::string source;  // where it was read from, for log lines
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<Skin> skins;  // "default" first when there is one
    std::vector<Animation> animations;
    std::vector<EventData> events;
    std::map<std::string, std::string> aliases;
    float defaultMix = 0;
    std::map<std::pair<std::string, std::string>, float> mixes;

    // Reads a file; on any error logs one line per fault ("anim: <file>: <where>: <what>") and
    // returns null.
    static std::shared_ptr<const SkeletonData> Load(const std::string& path);
    // The same from text; `source` names it in log lines.
    static std::shared_ptr<const SkeletonData> Parse(const std::string& json, const std::string& source);
    // content/anim/<name>.json (under Application::contentPath, else the built-in content folder),
    // loaded once and kept. Null (logged) for a missing or bad file or a name that is not a plain
    // file name.
    static std::shared_ptr<const SkeletonData> Get(const std::string& name);
    // Starts reading every skeleton of the animation folder, the largest first, on a worker
    // thread, while the caller goes on building: a Get for one under way waits for it, so each is
    // read once and the same. Reading the menus' character is a fifth of a start.
    static void PreloadAll();
    // Waits for the reading PreloadAll started (ClearCache and the end of the process do too).
    static void WaitForPreload();
    static void ClearCache();

    int FindBone(const std::string& boneName) const;
    int FindSlot(const std::string& slotName) const;
    const Skin* FindSkin(const std::string& skinName) const;
    const Skin* DefaultSkin() const;
    // By name or alias.
    const Animation* FindAnimation(const std::string& animationName) const;
    int FindEvent(const std::string& eventName) const;
    // Seconds to cross-fade from one animation to the next (a pair's own time, else the default).
    float GetMix(const Animation* from, const Animation* to) const;
};

}  // namespace qv
