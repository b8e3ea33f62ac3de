/*
 * Supplies the animation tests with one skeleton, written as JSON text and parsed on request. Its
 * numbers are small and round so that expected poses can be worked out by hand, and tests refer to
 * its bones, slots and animations by name. A changed key, duration or mix time therefore changes
 * the results those tests expect.
 */
#pragma once
// A small skeleton for the animation tests: an arm of two bones with a hand, a head with a hat
// slot dressed by skins, a label, and animations covering each timeline kind.
#include <memory>
#include <string>

#include "engine/anim/skeleton_data.hpp"

namespace anim_test {

// Keys are offsets from the setup pose. "raise" at 0.5 gives 45, which on the setup rotation of 90
// makes 135; "wave" at 0.5 moves the hand by 2, from x 5 to 7. Only the change from "wave" to
// "raise" cross-fades, over 0.5 seconds; other pairs take the default of 0. Polygon points appear
// both as pairs and as a flat list, and colours both as hex text and as numbers, so both spellings
// get parsed.
inline const char* kArmJson = R"({
  "name": "arm",
  "bones": [
    {"name": "root"},
    {"name": "upper", "parent": "root", "x": 10, "rotation": 90, "length": 5},
    {"name": "hand", "parent": "upper", "x": 5, "scaleX": 2},
    {"name": "head", "parent": "root", "y": 20}
  ],
  "slots": [
    {"name": "upper", "bone": "upper", "attachment": "limb"},
    {"name": "hand", "bone": "hand", "attachment": "fist", "color": "#ff0000"},
    {"name": "head", "bone": "head", "attachment": "head"},
    {"name": "hat", "bone": "head"},
    {"name": "label", "bone": "head", "attachment": "name"}
  ],
  "skins": {
    "default": {
      "upper": {"limb": {"type": "line", "width": 2}},
      "hand": {"fist": {"type": "circle", "radius": 1},
               "open": {"type": "polygon", "points": [[0, 0], [2, 0], [2, 2], [0, 2]]}},
      "head": {"head": {"type": "circle", "radius": 4, "outline": {"width": 1, "color": "#000000"}}},
      "label": {"name": {"type": "text", "text": "Robin", "size": 3, "y": 6}}
    },
    "knight": {
      "hat": {"hat": {"type": "group", "parts": [
        {"type": "polygon", "points": [-4, 2, 4, 2, 0, 8]},
        {"type": "rect", "width": 2, "height": 3, "y": 9}
      ]}}
    },
    "cloak": {
      "head": {"head": {"type": "rect", "width": 8, "height": 8}}
    }
  },
  "events": {"release": {"int": 7, "string": "twang"}},
  "mix": {"default": 0, "pairs": [{"from": "wave", "to": "raise", "duration": 0.5}]},
  "aliases": {"attack": "raise"},
  "animations": {
    "raise": {
      "bones": {"upper": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
      "slots": {"hand": {"attachment": [{"time": 0.5, "name": "open"}]}},
      "events": [{"time": 0.5, "name": "release"}]
    },
    "wave": {
      "duration": 1,
      "bones": {"upper": {"rotate": [{"time": 0, "angle": 0, "curve": "stepped"}, {"time": 1, "angle": 40}]},
                "hand": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 4, "y": -2}],
                         "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 2, "y": 3}]}},
      "slots": {"head": {"color": [{"time": 0, "color": "#ffffff"}, {"time": 1, "color": [1, 1, 1, 0]}]}}
    },
    "smooth": {
      "bones": {"upper": {"rotate": [{"time": 0, "angle": 0, "curve": [0.42, 0, 0.58, 1]}, {"time": 1, "angle": 90}]}}
    },
    "swap": {
      "drawOrder": [{"time": 0, "order": ["label", "head"]}],
      "slots": {"head": {"attachment": [{"time": 0, "name": null}]}}
    }
  }
})";

// Parses afresh on each call. The result is const and shared, so a skeleton and an animation state
// can hold the same data; callers check it for null before building on it.
inline std::shared_ptr<const qv::SkeletonData> ArmData() { return qv::SkeletonData::Parse(kArmJson, "arm.json"); }

}  // namespace anim_test
