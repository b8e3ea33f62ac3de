// Colour tags in texts (the mission descriptions and every text file): any bytes split into the
// visible text and its coloured runs, or kept whole when the tags do not pair up.
#include "engine/render/text_markup.hpp"
#include "fuzz_target.hpp"

QUIVER_FUZZ_TARGET(color_markup) {
    fuzz::Quiet();
    const std::string_view text = fuzz::Text(data, size);
    qv::MarkedText m;
    const bool ok = qv::ParseColorMarkup(text, m);
    // A broken text is drawn as it stands; a sound one loses only its tags.
    if (!ok && (m.visible != text || !m.runs.empty())) __builtin_trap();
    if (m.visible.size() > text.size()) __builtin_trap();
    if (ok && !qv::HasColorTags(text) && m.visible != text) __builtin_trap();
    // Runs are in order, apart, non-empty and inside the visible text.
    size_t end = 0;
    for (const qv::ColorRun& r : m.runs) {
        if (r.begin < end || r.end <= r.begin || r.end > m.visible.size()) __builtin_trap();
        end = r.end;
    }
    if (qv::VisibleText(text) != m.visible) __builtin_trap();
    return 0;
}
