#pragma once
// Colour spans inside a text: `<color=red>`, `<color=#RRGGBB>` or `<color=#RRGGBBAA>` up to
// `</color>`, nested spans inside one another. The tags are never drawn and never measured. Text
// whose tags do not pair up (an unknown colour, a tag left open, a stray `</color>`, a tag without
// its `>`) is drawn as it stands, tags and all, in the text's own colour, and logged once: a broken
// string shows where it is broken instead of colouring the wrong words.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace qv {

// A stretch of the visible text (byte offsets, end exclusive) drawn in `color` instead of the
// text's own colour. Runs do not overlap and are in order.
struct ColorRun {
    size_t begin = 0, end = 0;
    Color color;
};

struct MarkedText {
    std::string visible;         // the text without its tags
    std::vector<ColorRun> runs;  // empty: all of it in the text's own colour
};

// True when the text holds anything that reads as a colour tag (well formed or not).
bool HasColorTags(std::string_view utf8);

// Splits tags from the visible text. False (with `why` filled) when the tags do not pair up;
// `out` then holds the whole text as visible, with no runs.
bool ParseColorMarkup(std::string_view utf8, MarkedText& out, std::string* why = nullptr);

// ParseColorMarkup for drawing and measuring: logs a malformed text once (per text) and draws it
// as plain text.
MarkedText ReadColorMarkup(std::string_view utf8);

// The text as drawn: without its tags (or as it stands when they are malformed).
std::string VisibleText(std::string_view utf8);

// A colour name of the tags (case-insensitive), web colours except a brighter green (#22CC22):
// red, green, blue, yellow, orange, white, black,
// grey/gray, cyan/aqua, magenta/fuchsia, lime, purple, brown, silver, navy, teal, olive, maroon.
bool ColorByName(std::string_view name, Color& out);

}  // namespace qv
