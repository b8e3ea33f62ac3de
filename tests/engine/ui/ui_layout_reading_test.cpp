// The layout builder reads plain layout text through the compact tree and everything else through
// nlohmann's document. These tests hold the two to the same panel, fields and log lines, on every
// authored layout and on faulty ones (the tree itself is tested with engine core).
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/render/shape_art.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/core/json_tree.hpp"
#include "ui_fixture.hpp"

using namespace qv;
using nlohmann::json;
using qv::test::UIFixture;

namespace {

// Loads the same text twice below the fixture's canvas, once as text and once as a parsed
// document, and turns each panel into a string, so that one comparison covers names, fields and
// child order. The base SetUp has to run first, since it makes the scene and the canvas that Build
// hangs its nodes on.
struct LayoutReadingTest : UIFixture {
    void SetUp() override {
        UIFixture::SetUp();
        Application::contentPath = QUIVER_CONTENT_DIR;
    }

    // Nine significant digits are enough to tell two different finite floats apart, so equal
    // strings mean equal values. 0.1f gives 0.100000001, where a stream's default six digits would
    // give 0.1 and hide a difference in the last bits.
    static std::string F(float v) {
        char b[32];
        std::snprintf(b, sizeof b, "%.9g", v);
        return b;
    }
    static std::string V(Vec2 v) { return F(v.x) + "," + F(v.y); }
    static std::string C(Color c) { return F(c.r) + "," + F(c.g) + "," + F(c.b) + "," + F(c.a); }

    // Every field the layout reader sets, node by node.
    static void Dump(const Node* n, std::ostringstream& out, int depth = 0) {
        // Two spaces per level put the tree's shape into the text, so a node hung on the wrong
        // parent shows up even when its own fields match.
        out << std::string(depth * 2, ' ') << n->name << " tag=" << n->tag << " layer=" << n->layer
            << " active=" << n->activeSelf() << " pos=" << F(n->localPosition().x) << "," << F(n->localPosition().y)
            << " rot=" << F(n->localRotation()) << " scale=" << F(n->localScale().x) << "," << F(n->localScale().y) << "\n";
        // Component lines sit one step deeper than their node's line: at depth 1 the node has two
        // spaces and its components have four.
        std::string in(depth * 2 + 2, ' ');
        // A component adds its line when the node has it, so one that a single route adds or drops
        // shows as an extra or missing line.
        if (auto* r = n->GetComponent<UIRect>())
            out << in << "rect " << V(r->anchorMin()) << " " << V(r->anchorMax()) << " " << V(r->pivot()) << " "
                << V(r->anchoredPosition()) << " " << V(r->sizeDelta()) << "\n";
        if (auto* c = n->GetComponent<Canvas>())
            out << in << "canvas " << c->sortingOrder << " " << V(c->referenceResolution) << "\n";
        if (auto* g = n->GetComponent<CanvasGroup>())
            out << in << "group " << F(g->alpha) << " " << g->interactable() << g->blocksRaycasts() << g->ignoreParentGroups() << "\n";
        if (auto* i = n->GetComponent<Image>()) {
            out << in << "image " << C(i->color) << " shape=" << static_cast<int>(i->shape) << " r=" << F(i->cornerRadius)
                << " outline=" << C(i->outlineColor) << "/" << F(i->outlineWidth) << " gradient=" << i->useGradient << "/"
                << C(i->gradientColor) << " fill=" << static_cast<int>(i->fillMethod) << "/" << i->fillOrigin << "/"
                << F(i->fillAmount) << "/" << i->fillClockwise << " raycast=" << i->raycastTarget() << " bounds="
                << F(i->artBounds.x) << "," << F(i->artBounds.y) << "," << F(i->artBounds.w) << "," << F(i->artBounds.h)
                << " aspect=" << i->preserveAspect << " art=" << i->art.size() << "\n";
            // The primitives go out in stored order, so a reordered list counts as a difference
            // just as a changed field does.
            for (const ShapePrimitive& p : i->art) {
                out << in << "  " << static_cast<int>(p.kind) << " " << p.name << " " << p.visible << p.closed << " "
                    << V(p.centre) << " " << V(p.size) << " " << F(p.radius) << " " << F(p.innerRadius) << " "
                    << F(p.width) << " " << F(p.rotation) << " " << F(p.startAngle) << " " << F(p.sweepAngle) << " "
                    << p.count << " " << C(p.color) << " " << p.gradient << C(p.colorBottom) << " "
                    << C(p.outlineColor) << "/" << F(p.outlineWidth) << " pts";
                for (Vec2 q : p.points) out << " " << V(q);
                out << "\n";
            }
        }
        if (auto* t = n->GetComponent<Text>())
            out << in << "text '" << t->text << "' key=" << t->textKey << " " << F(t->fontSize) << " "
                << static_cast<int>(t->align) << static_cast<int>(t->valign) << t->bold << t->wrap << " " << C(t->color)
                << " " << C(t->outlineColor) << " " << C(t->shadowColor) << " " << V(t->shadowOffset) << " "
                << t->raycastTarget() << "\n";
        if (auto* b = n->GetComponent<Button>())
            out << in << "button " << b->interactable << b->tintTransition << " " << C(b->pressedColor) << " "
                << C(b->disabledColor) << "\n";
        // The graphics are written by node name, because the two builds hold different nodes and
        // their pointers could not match. A null graphic becomes a dash.
        if (auto* tg = n->GetComponent<Toggle>())
            out << in << "toggle " << tg->isOn() << " " << (tg->onGraphic ? tg->onGraphic->name : "-") << " "
                << (tg->offGraphic ? tg->offGraphic->name : "-") << "\n";
        if (auto* s = n->GetComponent<ScrollStrip>())
            out << in << "strip " << static_cast<int>(s->movementType) << " " << F(s->elasticity) << " " << s->inertia
                << s->layoutCells << " " << F(s->spacing) << " " << F(s->paddingLeft) << " " << F(s->paddingRight) << "\n";
        if (n->GetComponent<RectMask>()) out << in << "mask\n";
        // Children are visited by index, which makes sibling order part of the comparison.
        for (int i = 0; i < n->childCount(); ++i) Dump(n->GetChild(i), out, depth + 1);
    }

    // Holds copies of the dump and the log lines, because Build destroys its nodes and the next
    // Build clears the log before the two results are compared.
    struct Built {
        std::string tree;
        std::vector<std::string> log;
    };
    // Builds the text under a fresh node, by way of the text reader or of a parsed document.
    Built Build(const std::string& text, bool throughDocument, const std::string& source) {
        // A parent of its own for each build lets one DestroyImmediate clear away the whole panel.
        // Its differing name stays out of the dump, which starts at the panel's root.
        Node* under = canvas->node()->CreateChild(throughDocument ? "ByDocument" : "ByText");
        under->AddComponent<UIRect>()->Stretch();
        ShapeArtLibrary::Clear();  // so a missing art file is logged on both builds
        Log::Clear();
        Node* root = nullptr;
        if (throughDocument) {
            // The arguments mean no callback, no exceptions and comments ignored: broken text
            // gives a discarded value instead of a throw, and a commented panel still parses.
            json doc = json::parse(text, nullptr, false, true);
            // LoadJson is not called for a discarded document, so this route then gives null and
            // adds no log line.
            root = doc.is_discarded() ? nullptr : UILayout::LoadJson(doc, under, source);
        } else {
            root = UILayout::LoadString(text, under, source);
        }
        Built b;
        // Copied straight after the load, so the lines come from reading the panel and not from
        // the dump or the clean-up.
        b.log = Log::Lines();
        std::ostringstream out;
        // Two failed builds compare equal through this fixed text, while a failure beside a built
        // panel does not.
        if (root)
            Dump(root, out);
        else
            out << "nothing built";
        b.tree = out.str();
        // The root hangs below this node, so the dump must be finished by now. Destroying it here
        // also keeps the first panel out of the scene during the second build.
        scene->DestroyImmediate(under);
        return b;
    }

    // The checks are EXPECT rather than ASSERT, so a differing tree does not hide a differing log,
    // and the callers' loops go on to the next text.
    void ExpectSame(const std::string& text, const std::string& source) {
        Built byText = Build(text, false, source);
        Built byDocument = Build(text, true, source);
        EXPECT_EQ(byText.tree, byDocument.tree) << source;
        EXPECT_EQ(byText.log, byDocument.log) << source;
        // Picks the first differing pair out of two possibly long logs. When one log is merely
        // longer, say three lines against four with the first three equal, this loop finds nothing
        // and the comparison of the whole logs above reports it.
        for (size_t i = 0; i < byText.log.size() && i < byDocument.log.size(); ++i)
            if (byText.log[i] != byDocument.log[i]) {
                ADD_FAILURE() << "first different line: " << byText.log[i] << " / " << byDocument.log[i];
                break;
            }
    }
};

}  // namespace

// Looks at the .json files directly in the ui folder; the iterator does not go down into
// subfolders.
TEST_F(LayoutReadingTest, EveryAuthoredPanelBuildsAlikeFromTheTreeAndFromTheDocument) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QUIVER_CONTENT_DIR) / "ui")) {
        if (entry.path().extension() != ".json") continue;
        // Binary mode hands the readers the bytes as they are on disk, with no line-end
        // translation on platforms that do it.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        JsonTree t;
        // Without this check, a panel the tree refuses would go through the document on both
        // routes, and the comparison below would prove nothing about the tree.
        EXPECT_TRUE(t.Read(ss.str())) << entry.path() << " should be read in one pass";
        ExpectSame(ss.str(), entry.path().filename().string());
        ++files;
    }
    // Keeps the test from passing on an empty or nearly empty folder, where the loop compares
    // little or nothing.
    EXPECT_GE(files, 10);
}

// Holds the two routes to each other and states no expected values or messages, so a change made
// alike in both passes here.
TEST_F(LayoutReadingTest, FaultyPanelsBuildAndLogAlikeFromTheTreeAndFromTheDocument) {
    const char* texts[] = {
        // Bad elements and fields of every kind, in a panel the tree reads.
        R"({ "name": "Panel", "kind": "group", "anchor": "stretch", "alpha": 7, "zz": 1, "aa": 2,
             "children": [
               { "name": "Good", "kind": "button", "size": [120, 60], "colr": "#ff0000", "interactable": 1,
                 "label": { "text": "Go", "fontSize": 30, "bold": "yes", "font": "x", "shadow": {"offset": [1, -1]} } },
               { "name": "Good", "kind": "image", "color": [1, 0.5, 2], "shape": "star", "radius": "4" },
               { "name": "Odd", "kind": "slider", "children": [ { "name": "Inner", "kind": "image" } ] },
               { "kind": "image" }, { "name": "a/b" }, { "name": "" }, { "name": 4 }, { "name": "K", "kind": 3 },
               "just a string", 12, null, [],
               { "name": "Sized", "kind": "image", "size": "big", "color": "#zzzzzz", "position": [10, 20],
                 "pivot": "top-stretch", "anchorMin": [0, 0, 0], "scale": 2, "rotation": 15, "layer": 2.5,
                 "fill": { "method": "spiral", "amount": 2, "origin": "middle", "clockwise": 0 },
                 "outline": "#000000", "gradient": "#123456", "artBounds": [0, 0, -1, 1] },
               { "name": "Label", "kind": "text", "text": "Hallo Welt", "fontSize": -3, "align": "middle",
                 "outline": {"color": "#ff000080"}, "shadow": "#00000040", "wrap": true, "valign": "top" },
               { "name": "Art", "kind": "image", "shape": "art", "preserveAspect": true, "artBounds": [-1, -1, 2, 2],
                 "art": [ {"kind": "circle", "centre": [0, 0], "radius": 0.5, "colour": "#ff0000"},
                          {"kind": "blob"}, {"kind": "polygon", "points": [[0, 0], [1, 0]]},
                          {"kind": "rect", "centre": {"x": 1, "y": 2}, "size": 0.5, "color": "red"} ] },
               { "name": "NoArt", "kind": "image", "art": [ {"kind": "blob"} ] },
               { "name": "NamedArt", "kind": "image", "art": "no_such_art_file" },
               { "name": "BadArt", "kind": "image", "art": 5 },
               { "name": "T", "kind": "toggle", "isOn": true, "onGraphic": "On", "offGraphic": "Missing",
                 "children": [ { "name": "On", "kind": "image" } ] },
               { "name": "S", "kind": "strip", "movement": "clamped", "spacing": 8, "inertia": false,
                 "cells": [ { "name": "C0", "kind": "image", "tag": "Cell" }, { "name": "C1", "active": false } ] },
               { "name": "Bad strip", "kind": "strip", "cells": {"name": "x"} },
               { "name": "Hidden", "mask": true, "active": false, "children": "none" },
               { "name": "Canvas", "kind": "canvas", "sortingOrder": 3, "referenceResolution": [0, 720] }
             ] })",
        // The same through the document reader alone (a comment sends it there).
        R"({ "name": "Commented", // a comment
             "children": [ { "name": "E", "kind": "text", "text": "\u00e9t\u00e9" } ] })",
        // Top-level faults.
        R"([ { "name": "Panel" } ])",
        R"({ "kind": "group" })",
        R"({ "name": "Panel", "kind": "window" })",
    };
    int i = 0;
    // The running number becomes the source name and so marks the failing text: "faulty 0" is the
    // large panel, "faulty 2" the list at the top.
    for (const char* text : texts) ExpectSame(text, "faulty " + std::to_string(i++));
}
