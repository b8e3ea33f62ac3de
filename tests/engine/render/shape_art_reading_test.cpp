// Art text is read in one pass without a document when it is clean, and through the document
// otherwise; both must give the same primitives and the same log lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/render/shape_art.hpp"

using namespace qv;

namespace {
// Compares field by field with exact equality, floats included, since both readers must turn the
// same text into the same numbers. A field added to ShapePrimitive needs a line here, or a
// difference in it goes unnoticed.
void ExpectSame(const ShapeArtData& a, const ShapeArtData& b) {
    // ASSERT leaves this helper on a size mismatch, which keeps the loop from indexing past the
    // end of b.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("primitive " + std::to_string(i));
        const ShapePrimitive &p = a[i], &q = b[i];
        EXPECT_EQ(p.kind, q.kind);
        EXPECT_EQ(p.name, q.name);
        EXPECT_EQ(p.visible, q.visible);
        EXPECT_EQ(p.centre, q.centre);
        EXPECT_EQ(p.size, q.size);
        EXPECT_EQ(p.radius, q.radius);
        EXPECT_EQ(p.innerRadius, q.innerRadius);
        EXPECT_EQ(p.width, q.width);
        EXPECT_EQ(p.rotation, q.rotation);
        EXPECT_EQ(p.startAngle, q.startAngle);
        EXPECT_EQ(p.sweepAngle, q.sweepAngle);
        EXPECT_EQ(p.count, q.count);
        EXPECT_EQ(p.closed, q.closed);
        EXPECT_EQ(p.points, q.points);
        EXPECT_EQ(p.color, q.color);
        EXPECT_EQ(p.gradient, q.gradient);
        EXPECT_EQ(p.colorBottom, q.colorBottom);
        EXPECT_EQ(p.outlineColor, q.outlineColor);
        EXPECT_EQ(p.outlineWidth, q.outlineWidth);
    }
}

// Reads the text both ways; returns whether Parse succeeded.
bool ReadBothWays(const std::string& text) {
    Log::Clear();
    ShapeArtData fromText, fromDocument;
    // Both readers get the same name "art", so that log lines which quote it can match.
    bool ok = ShapeArtLibrary::Parse(text, "art", fromText);
    // The lines are copied before the second Clear wipes them.
    std::vector<std::string> textLog = Log::Lines();
    Log::Clear();
    // The false turns exceptions off: broken JSON comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    bool docOk = !doc.is_discarded() && ShapeArtLibrary::ParseDocument(doc, "art", fromDocument);
    // For broken JSON ParseDocument never runs, so there are no log lines to compare with. The
    // checks below still demand that Parse fails and leaves its output empty.
    if (!doc.is_discarded()) {
        EXPECT_EQ(textLog, Log::Lines());
    }
    EXPECT_EQ(ok, docOk);
    ExpectSame(fromText, fromDocument);
    return ok;
}
}  // namespace

TEST(ShapeArtReading, EveryContentArtFileReadsAsItsDocument) {
    int files = 0;
    // The iterator does not go into subfolders, so only files directly under art are read.
    for (const auto& e : std::filesystem::directory_iterator(std::string(QUIVER_CONTENT_DIR) + "/art")) {
        if (e.path().extension() != ".json") continue;
        SCOPED_TRACE(e.path().string());
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        // Agreement is not enough for shipped art: it must also parse.
        EXPECT_TRUE(ReadBothWays(ss.str()));
        ++files;
    }
    // Guards against passing on a folder with no art in it, where the loop would check nothing.
    EXPECT_GT(files, 3);
}

TEST(ShapeArtReading, CleanAndTroubledArtReadTheSameBothWays) {
    Log::SetEcho(false);
    // The clean cases include awkward numbers: a count of 6.7 where a whole number is natural, a
    // radius of 4294967296 (2 to the 32nd, too big for a 32-bit integer) and 1e-3. Among the
    // troubled ones are repeated keys. The JSON library keeps the last value, so radius 1 then 2
    // must read as 2, and a second empty "primitives" must replace the first list.
    const char* cases[] = {
        // clean: every field, both spellings, a list at the root, unknown fields of any shape
        R"({"primitives": [{"kind": "star", "centre": [1, -2.5], "radius": 2, "count": 6.7, "rotation": 15,
            "colour": "#ff000080", "outline": "#000000", "name": "s", "visible": false},
           {"type": "polyline", "points": [[0, 0], [1, 2], [3, -1]], "closed": true, "width": 0.2, "color": "#00ff00"},
           {"kind": "rect", "center": [0, 1], "size": 3, "gradient": ["#8ec5ff", "#2a6fb0"], "outlineWidth": 0.3},
           {"kind": "ring", "radius": 1, "innerRadius": 0.2, "start": 10, "sweep": 90, "size": [2, 4],
            "note": {"a": [1, {"b": [2]}], "c": null}, "tags": ["x"], "z": 1}],
          "comment": {"who": ["me"]}, "version": 2})",
        R"([{"kind": "circle", "radius": 4294967296, "outline": "#ffffff", "outlineWidth": 1e-3}])",
        // troubled: each falls back to the document and its log lines
        R"({"primitives": [{"kind": "circle", "center": {"x": 5, "y": 0}}]})",
        R"({"primitives": [{"kind": "circle", "radius": 1, "radius": 2}]})",
        R"({"primitives": [{"kind": "circle", "type": "rect"}]})",
        R"({"primitives": [{"kind": "blob"}, {"kind": "circle"}]})",
        R"({"primitives": [{"kind": "circle", "colour": "red"}]})",
        R"({"primitives": [{"kind": "circle", "radius": "big"}]})",
        R"({"primitives": [{"kind": "polygon", "points": [[0, 0], [1, 1]]}]})",
        R"({"primitives": [{"kind": "polygon", "points": [[0, 0], [1, 1], [2]]}]})",
        R"({"primitives": [{"kind": "rect", "gradient": ["#ffffff"]}]})",
        R"({"primitives": [{"kind": "rect", "name": 3}, 7]})",
        R"({"primitives": []})",
        R"({"primitives": 5})",
        R"({"shapes": []})",
        R"({"primitives": [{"kind": "circle"}], "primitives": []})",
        R"({"primitives": [{"kind": "circle", )",
        R"("just text")",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // The result is ignored because some cases are meant to fail; what counts is that both
        // ways agree, which ReadBothWays checks itself.
        ReadBothWays(text);
    }
    Log::SetEcho(true);
}
