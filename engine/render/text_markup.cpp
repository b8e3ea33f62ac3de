/*
 * Separates colour tags from the text to draw and records which byte ranges of the result take
 * which colour. ParseColorMarkup does this in one pass from left to right, with a stack of open
 * colours so that closing a span returns to the one around it; any malformed tag abandons the pass
 * and gives back the whole text uncoloured. ReadColorMarkup wraps it with a quick way out for text
 * without tags and a bounded log. VisibleText goes through the same path, so it agrees with what
 * is drawn.
 */
#include "engine/render/text_markup.hpp"

#include <unordered_set>

#include "engine/core/log.hpp"

namespace qv {
namespace {

// Folds ASCII letters only, whatever the locale; the bytes of multi-byte UTF-8 characters pass
// through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `s` is folded, so `prefix` must be given in lower case. `at` must not exceed s.size(), or
// the unsigned subtraction wraps round.
bool StartsWithNoCase(std::string_view s, size_t at, std::string_view prefix) {
    if (s.size() - at < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(s[at + i]) != prefix[i]) return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Takes '#' plus 6 or 8 digits; the caller has already checked the '#'. "#FF8000" gives 1, 128 /
// 255 and 0, and alpha keeps its initial 1. `out` is written only once every digit has proved
// valid.
bool ParseHex(std::string_view v, Color& out) {
    if (v.size() != 7 && v.size() != 9) return false;
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
        int hi = HexDigit(v[i + 1]), lo = i + 2 < v.size() ? HexDigit(v[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = Color(ch[0], ch[1], ch[2], ch[3]);
    return true;
}

// A tag starts with "<color" followed by '=', '>' or a space, or is "</color".
bool OpensTag(std::string_view s, size_t at) {
    if (!StartsWithNoCase(s, at, "<color")) return false;
    // Text that ends right after "<color" counts as a tag, so it gets reported as broken; this
    // test also keeps the next line from reading past the end.
    if (at + 6 == s.size()) return true;
    char next = s[at + 6];
    return next == '=' || next == '>' || next == ' ';
}
// Does not look at what follows the word: ParseColorMarkup demands the '>' itself, so
// "</colorful>" makes the text malformed, while "<colorful>" is plain text.
bool ClosesTag(std::string_view s, size_t at) { return StartsWithNoCase(s, at, "</color"); }

}  // namespace

bool ColorByName(std::string_view name, Color& out) {
    struct Named {
        const char* name;
        unsigned rgb;
    };
    // The usual web colour names, except green: the web's dark #008000 is hard to read on the
    // dark panels text sits on, so green is a brighter one (lime stays pure #00FF00).
    static const Named kNames[] = {
        {"red", 0xFF0000},     {"green", 0x22CC22},   {"blue", 0x0000FF},  {"yellow", 0xFFFF00},
        {"orange", 0xFFA500},  {"white", 0xFFFFFF},   {"black", 0x000000}, {"grey", 0x808080},
        {"gray", 0x808080},    {"cyan", 0x00FFFF},    {"aqua", 0x00FFFF},  {"magenta", 0xFF00FF},
        {"fuchsia", 0xFF00FF}, {"lime", 0x00FF00},    {"purple", 0x800080}, {"brown", 0xA52A2A},
        {"silver", 0xC0C0C0},  {"navy", 0x000080},    {"teal", 0x008080},  {"olive", 0x808000},
        {"maroon", 0x800000},
    };
    for (const Named& n : kNames) {
        std::string_view candidate(n.name);
        // Equal lengths are needed before the loop below may index both strings; they also rule
        // out an empty name.
        if (candidate.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i) same = Lower(name[i]) == candidate[i];
        if (!same) continue;
        out = Color(static_cast<float>((n.rgb >> 16) & 0xFF) / 255.f, static_cast<float>((n.rgb >> 8) & 0xFF) / 255.f,
                    static_cast<float>(n.rgb & 0xFF) / 255.f, 1.f);
        return true;
    }
    return false;
}

bool HasColorTags(std::string_view utf8) {
    for (size_t at = utf8.find('<'); at != std::string_view::npos; at = utf8.find('<', at + 1))
        if (OpensTag(utf8, at) || ClosesTag(utf8, at)) return true;
    return false;
}

// `utf8` must not view out.visible, which is cleared before the text is read.
bool ParseColorMarkup(std::string_view utf8, MarkedText& out, std::string* why) {
    out.visible.clear();
    out.runs.clear();
    std::vector<Color> open;  // colours of the spans open at this point, innermost last
    // Throws away whatever was gathered so far, so a caller never sees half-coloured text.
    auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        out.visible.assign(utf8);
        out.runs.clear();
        return false;
    };
    // A run ends wherever the colour in effect changes: at every tag.
    size_t runStart = 0;
    // Must run before the stack changes, while open.back() is still the colour of the stretch just
    // ended. "a<color=red>b<color=blue>c</color>d</color>" gives "abcd" with runs [1, 2) red, [2,
    // 3) blue and [3, 4) red. Empty stretches add no run.
    auto closeRun = [&] {
        if (!open.empty() && out.visible.size() > runStart) out.runs.push_back({runStart, out.visible.size(), open.back()});
        runStart = out.visible.size();
    };
    size_t i = 0;
    while (i < utf8.size()) {
        size_t lt = utf8.find('<', i);
        size_t plainEnd = lt == std::string_view::npos ? utf8.size() : lt;
        out.visible.append(utf8.substr(i, plainEnd - i));
        if (lt == std::string_view::npos) break;
        if (ClosesTag(utf8, lt)) {
            if (lt + 7 >= utf8.size() || utf8[lt + 7] != '>') return fail("\"</color\" without its \">\"");
            if (open.empty()) return fail("\"</color>\" with no colour open");
            closeRun();
            open.pop_back();
            i = lt + 8;
        } else if (OpensTag(utf8, lt)) {
            size_t gt = utf8.find('>', lt);
            size_t nextLt = utf8.find('<', lt + 1);
            // A '<' ahead of the next '>' means that '>' belongs to a later tag, and this one was
            // never closed.
            if (gt == std::string_view::npos || (nextLt != std::string_view::npos && nextLt < gt))
                return fail("a colour tag without its \">\"");
            std::string_view body = utf8.substr(lt + 6, gt - lt - 6);  // "=red", " = #ff0000"...
            while (!body.empty() && body.front() == ' ') body.remove_prefix(1);
            if (body.empty() || body.front() != '=') return fail("a colour tag without \"=\"");
            body.remove_prefix(1);
            while (!body.empty() && body.front() == ' ') body.remove_prefix(1);
            while (!body.empty() && body.back() == ' ') body.remove_suffix(1);
            // The length test stops a single quote mark from counting as both the opening and the
            // closing one.
            if (body.size() >= 2 && (body.front() == '"' || body.front() == '\'') && body.back() == body.front())
                body = body.substr(1, body.size() - 2);
            Color c;
            // An empty value goes to ColorByName, which matches no name, and so ends up as an
            // unknown colour.
            bool known = !body.empty() && body.front() == '#' ? ParseHex(body, c) : ColorByName(body, c);
            if (!known) return fail("unknown colour \"" + std::string(body) + "\"");
            closeRun();
            open.push_back(c);
            i = gt + 1;
        } else {
            out.visible.push_back('<');  // a plain '<' ("a < b", "<3")
            i = lt + 1;
        }
    }
    // No last closeRun is needed: once every span is closed, the remaining text has no colour of
    // its own.
    if (!open.empty()) return fail("a colour tag left open");
    return true;
}

MarkedText ReadColorMarkup(std::string_view utf8) {
    MarkedText m;
    if (!HasColorTags(utf8)) {
        m.visible.assign(utf8);
        return m;
    }
    std::string why;
    // On failure `m` already holds the full text without runs, so it is returned either way.
    if (!ParseColorMarkup(utf8, m, &why)) {
        // Texts are drawn every frame: say it once per text (a bounded few).
        static std::unordered_set<std::string> logged;
        std::string key(utf8);
        if (logged.size() < 256 && logged.insert(key).second)
            Log::Warning("Text: " + why + " in \"" + key.substr(0, 80) + "\"; drawn as plain text");
    }
    return m;
}

std::string VisibleText(std::string_view utf8) { return ReadColorMarkup(utf8).visible; }

}  // namespace qv
