// The layout builder reads plain layout text through the compact tree and everything else through
// nlohmann's document. These tests hold the two to the same answer: value for value on a table of
// texts, and panel for panel (fields and log lines) on every authored layout and on faulty ones.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/render/shape_art.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_layout_tree.hpp"
#include "ui_fixture.hpp"

using namespace qv;
using nlohmann::json;
using qv::test::UIFixture;

namespace {

// Empty when the tree holds exactly the document's values, else where they part.
std::string Differs(const LayoutTree& t, const LayoutTree::Item& it, const json& j, const std::string& at) {
    using T = LayoutTree::Type;
    // Compares doubles by their bit patterns, which is stricter than ==: 0.0 and -0.0 count as
    // different. The copy through memcpy reads the bits without breaking the aliasing rules.
    auto bits = [](double d) {
        uint64_t u;
        std::memcpy(&u, &d, sizeof u);
        return u;
    };
    // The cases that read a value test the document's type before calling get, because nlohmann
    // throws when a value is asked for as a type it cannot convert to. The && stops before that
    // can happen.
    switch (it.type) {
        case T::Null: return j.is_null() ? "" : at + ": null in the tree";
        case T::Bool: return j.is_boolean() && j.get<bool>() == it.boolean ? "" : at + ": bool";
        case T::Integer:
            // nlohmann's is_number_integer is true for unsigned values too, so they are ruled out
            // by a second test. It stores 7 as unsigned and -7 as signed, and the tree has to make
            // the same distinction.
            return j.is_number_integer() && !j.is_number_unsigned() && j.get<int64_t>() == it.integer ? "" : at + ": integer";
        case T::Unsigned: return j.is_number_unsigned() && j.get<uint64_t>() == it.unsignedInt ? "" : at + ": unsigned";
        case T::Float: return j.is_number_float() && bits(j.get<double>()) == bits(it.number) ? "" : at + ": number";
        case T::String: return j.is_string() && j.get<std::string>() == it.text ? "" : at + ": text";
        case T::Array: {
            // The sizes are compared first, so the index loop below stays inside both lists.
            if (!j.is_array() || j.size() != it.count) return at + ": list";
            // An array's items lie side by side in the tree, starting at index first. The path
            // grows with each step down, so a difference in the second element of root.a is
            // reported at root.a[1], and the first difference found ends the search.
            for (uint32_t i = 0; i < it.count; ++i)
                if (auto d = Differs(t, t.item(it.first + i), j[i], at + "[" + std::to_string(i) + "]"); !d.empty()) return d;
            return "";
        }
        case T::Object: {
            // The document keeps one entry per key, so the tree's count must leave out repeats
            // too: {"b", "a", "B", "ab", "_", "a"} has six fields in the text but a count of five.
            if (!j.is_object() || j.size() != it.count) return at + ": object";
            uint32_t i = 0;
            // nlohmann's default object is an ordered map, so this walk goes by key in byte order
            // and the tree's members must be sorted the same way. The keys b, a, B, ab and _ come
            // out as B, _, a, ab, b, since capitals and the underscore have lower codes than small
            // letters.
            for (auto jt = j.begin(); jt != j.end(); ++jt, ++i) {
                // Members lie side by side like array items, but each one holds its key and the
                // index of its value, so the value is fetched through m.item and not through first
                // + i.
                const LayoutTree::Member& m = t.member(it.first + i);
                if (m.key != jt.key()) return at + ": key " + std::string(m.key) + " where the document has " + jt.key();
                if (auto d = Differs(t, t.item(m.item), jt.value(), at + "." + jt.key()); !d.empty()) return d;
            }
            return "";
        }
    }
    // Reached when the type is none of those above. The text is not empty, so it counts as a
    // difference.
    return at + ": unknown";
}

}  // namespace

// The rule under test is one-sided: the tree may refuse a text and leave it to the document, but
// what it does read must match the document exactly, and it may not read what the document
// rejects.
TEST(LayoutTree, HoldsTheDocumentsValuesOrLeavesTheTextToIt) {
    struct Case {
        const char* what;
        std::string text;
        bool plain;  // the tree must read it (the fast path must not be lost on ordinary files)
    };
    // Balanced brackets two levels past the limit, so depth is the one reason to refuse them. With
    // a limit of 3 this would be five opening and five closing brackets.
    const std::string deep = std::string(LayoutTree::kMaxDepth + 2, '[') + std::string(LayoutTree::kMaxDepth + 2, ']');
    // A false flag does not demand a refusal, it merely allows one. In the row of scripts the
    // literal is split before the "e" because a hex escape takes in all the hex digits that
    // follow, and \x9Fe would be read as a single character code.
    const Case cases[] = {
        {"every kind of value", R"({"o": {"a": [1, -2, 3.5, "x", true, false, null, [], {}]}, "s": ""})", true},
        {"fields sorted, the last of a repeated key kept", R"({"b": 1, "a": 2, "B": 3, "ab": 4, "_": 5, "a": {"z": 6}})", true},
        {"nested repeats", R"([{"k": 1, "k": [1, 2], "j": 0}, {"k": {"k": 1, "k": 2}}])", true},
        {"texts in any script", "{\"dash\": \"a \xE2\x80\x93 b\", \"de\": \"Gr\xC3\xBC\xC3\x9F" "e\", \"ru\": \"\xD0\x9F\xD1\x80\xD0\xB8\", \"emoji\": \"\xF0\x9F\x98\x80\"}", true},
        {"whole numbers", "[0, -0, 7, -7, 123456789012345678, -123456789012345678]", true},
        {"other numbers", "[0.1, -0.25, 1e3, 1E-3, 2.5e+2, 3.4028235e38, 1.17549435e-38, 1e-300, 0.30000000000000004, 16777217.0]", true},
        {"white space of every kind", " \t\r\n{ \"a\" :\n[ 1 ,\t2 ] }\r\n ", true},
        {"a plain text at the top", "\"panel\"", true},
        {"comments", "// a panel\n{\"a\": 1 /* one */}", false},
        {"escapes", R"({"a": "say \"hi\"\n", "b": "\u00e9"})", false},
        {"a byte-order mark", "\xEF\xBB\xBF{}", false},
        {"a long whole number", "[1234567890123456789]", false},
        {"a number too big for a double", "[1e400]", false},
        {"nesting beyond the tree's depth", deep, false},
        {"broken: missing value", R"({"a": })", false},
        {"broken: trailing comma", "[1, 2,]", false},
        {"broken: no colon", R"({"a" 1})", false},
        {"broken: leading zero", "[01]", false},
        {"broken: bare point", "[1.]", false},
        {"broken: bare exponent", "[1e]", false},
        {"broken: point first", "[.5]", false},
        {"broken: a control character in a text", "[\"a\x01\"]", false},
        {"broken: overlong UTF-8", "[\"\xC0\x80\"]", false},
        {"broken: lone continuation byte", "[\"\x80\"]", false},
        {"broken: encoded surrogate", "[\"\xED\xA0\x80\"]", false},
        {"broken: beyond U+10FFFF", "[\"\xF4\x90\x80\x80\"]", false},
        {"broken: cut short", R"({"a": [1, 2)", false},
        {"broken: more after the value", "{} {}", false},
        {"broken: nothing", "", false},
        {"broken: bad word", "[nul]", false},
        {"broken: unclosed text", "[\"abc", false},
    };
    for (const auto& c : cases) {
        LayoutTree t;
        const bool read = t.Read(c.text);
        // Asked for plain texts alone. Without it a tree that refused everything would pass, since
        // refused texts are skipped below.
        if (c.plain) {
            EXPECT_TRUE(read) << c.what;
        }
        // Parsed with comments ignored and without exceptions, so broken text gives a discarded
        // value that can be tested for.
        json doc = json::parse(c.text, nullptr, false, true);
        if (!read) continue;
        // This is what the broken rows are for: if the tree accepted "[01]" or "[1, 2,]", the
        // document would be discarded and the test would stop here, before comparing against a
        // value that holds nothing.
        ASSERT_FALSE(doc.is_discarded()) << c.what << ": the tree read text the document reader rejects";
        // An empty string means no difference. Otherwise the failure shows the place, such as
        // "root.o.a[1]: integer" if the -2 in the first row were read wrongly.
        EXPECT_EQ(Differs(t, t.root(), doc, "root"), "") << c.what;
    }
    // Reading again starts afresh.
    LayoutTree t;
    // Both reads use the same tree object, and the second text shares no key with the first, so a
    // leftover from the first read would be found under "a".
    ASSERT_TRUE(t.Read(R"({"a": [1, 2, 3]})"));
    ASSERT_TRUE(t.Read(R"({"b": true})"));
    // An ASSERT, because the last check dereferences the result of the same lookup.
    ASSERT_NE(t.Field(t.root(), "b"), nullptr);
    EXPECT_EQ(t.Field(t.root(), "a"), nullptr);
    EXPECT_TRUE(t.Field(t.root(), "b")->boolean);
}

namespace {

// Does for whole panels what Differs does for single values. Both routes build below the canvas
// that the base SetUp creates, and the panels are compared as text because they consist of
// different node objects.
struct LayoutTreeBuildTest : UIFixture {
    void SetUp() override {
        UIFixture::SetUp();
        Application::contentPath = QUIVER_CONTENT_DIR;
    }

    // A float survives the trip through nine significant digits, so a difference of one step is
    // visible: 16777216 and 16777218 print in full, where six digits would show 1.67772e+07 for
    // both.
    static std::string F(float v) {
        char b[32];
        std::snprintf(b, sizeof b, "%.9g", v);
        return b;
    }
    static std::string V(Vec2 v) { return F(v.x) + "," + F(v.y); }
    static std::string C(Color c) { return F(c.r) + "," + F(c.g) + "," + F(c.b) + "," + F(c.a); }

    // Every field the layout reader sets, node by node.
    static void Dump(const Node* n, std::ostringstream& out, int depth = 0) {
        // The indentation carries the nesting, with two spaces for each level below the panel's
        // root, so the text also compares which node is whose child.
        out << std::string(depth * 2, ' ') << n->name << " tag=" << n->tag << " layer=" << n->layer
            << " active=" << n->activeSelf() << " pos=" << F(n->localPosition().x) << "," << F(n->localPosition().y)
            << " rot=" << F(n->localRotation()) << " scale=" << F(n->localScale().x) << "," << F(n->localScale().y) << "\n";
        std::string in(depth * 2 + 2, ' ');
        // The component blocks come in a fixed order whatever order the components were added in,
        // so that order alone does not make two dumps differ.
        if (auto* r = n->GetComponent<UIRect>())
            out << in << "rect " << V(r->anchorMin) << " " << V(r->anchorMax) << " " << V(r->pivot) << " "
                << V(r->anchoredPosition) << " " << V(r->sizeDelta) << "\n";
        if (auto* c = n->GetComponent<Canvas>())
            out << in << "canvas " << c->sortingOrder << " " << V(c->referenceResolution) << "\n";
        if (auto* g = n->GetComponent<CanvasGroup>())
            out << in << "group " << F(g->alpha) << " " << g->interactable << g->blocksRaycasts << g->ignoreParentGroups << "\n";
        if (auto* i = n->GetComponent<Image>()) {
            // The enums are written as numbers, and the art count is given ahead of the
            // primitives, so a lost primitive shows in this line as well as in the list.
            out << in << "image " << C(i->color) << " shape=" << static_cast<int>(i->shape) << " r=" << F(i->cornerRadius)
                << " outline=" << C(i->outlineColor) << "/" << F(i->outlineWidth) << " gradient=" << i->useGradient << "/"
                << C(i->gradientColor) << " fill=" << static_cast<int>(i->fillMethod) << "/" << i->fillOrigin << "/"
                << F(i->fillAmount) << "/" << i->fillClockwise << " raycast=" << i->raycastTarget << " bounds="
                << F(i->artBounds.x) << "," << F(i->artBounds.y) << "," << F(i->artBounds.w) << "," << F(i->artBounds.h)
                << " aspect=" << i->preserveAspect << " art=" << i->art.size() << "\n";
            for (const ShapePrimitive& p : i->art) {
                out << in << "  " << static_cast<int>(p.kind) << " " << p.name << " " << p.visible << p.closed << " "
                    << V(p.centre) << " " << V(p.size) << " " << F(p.radius) << " " << F(p.innerRadius) << " "
                    << F(p.width) << " " << F(p.rotation) << " " << F(p.startAngle) << " " << F(p.sweepAngle) << " "
                    << p.count << " " << C(p.color) << " " << p.gradient << C(p.colorBottom) << " "
                    << C(p.outlineColor) << "/" << F(p.outlineWidth) << " pts";
                // An image without points in a primitive ends its line at "pts", so an empty list
                // and a filled one cannot look alike.
                for (Vec2 q : p.points) out << " " << V(q);
                out << "\n";
            }
        }
        if (auto* t = n->GetComponent<Text>())
            out << in << "text '" << t->text << "' key=" << t->textKey << " " << F(t->fontSize) << " "
                << static_cast<int>(t->align) << static_cast<int>(t->valign) << t->bold << t->wrap << " " << C(t->color)
                << " " << C(t->outlineColor) << " " << C(t->shadowColor) << " " << V(t->shadowOffset) << " "
                << t->raycastTarget << "\n";
        if (auto* b = n->GetComponent<Button>())
            out << in << "button " << b->interactable << b->tintTransition << " " << C(b->pressedColor) << " "
                << C(b->disabledColor) << "\n";
        // Names stand in for the graphics, as a pointer differs from build to build. The dash
        // keeps a reference that was not set apart from one that was.
        if (auto* tg = n->GetComponent<Toggle>())
            out << in << "toggle " << tg->isOn() << " " << (tg->onGraphic ? tg->onGraphic->name : "-") << " "
                << (tg->offGraphic ? tg->offGraphic->name : "-") << "\n";
        if (auto* s = n->GetComponent<ScrollStrip>())
            out << in << "strip " << static_cast<int>(s->movementType) << " " << F(s->elasticity) << " " << s->inertia
                << s->layoutCells << " " << F(s->spacing) << " " << F(s->paddingLeft) << " " << F(s->paddingRight) << "\n";
        // For a mask, being there is all that is compared.
        if (n->GetComponent<RectMask>()) out << in << "mask\n";
        // Goes down depth first by child index, so two siblings that change places change the
        // text.
        for (int i = 0; i < n->childCount(); ++i) Dump(n->GetChild(i), out, depth + 1);
    }

    // Owns its strings, so the result stays usable after the panel is destroyed and the log is
    // cleared for the second build.
    struct Built {
        std::string tree;
        std::vector<std::string> log;
    };
    // Builds the text under a fresh node, by way of the text reader or of a parsed document.
    Built Build(const std::string& text, bool throughDocument, const std::string& source) {
        // Each build gets a fresh parent, which is destroyed at the end. Its name tells the routes
        // apart but is not dumped, because Dump begins at the root the loader returns.
        Node* under = canvas->node()->CreateChild(throughDocument ? "ByDocument" : "ByText");
        under->AddComponent<UIRect>()->Stretch();
        ShapeArtLibrary::Clear();  // so a missing art file is logged on both builds
        // Has to come before the load: the comparison covers the whole log, so a line left from
        // the build before would look like a difference.
        Log::Clear();
        Node* root = nullptr;
        if (throughDocument) {
            json doc = json::parse(text, nullptr, false, true);
            // A text that does not parse never gets as far as the layout builder on this route,
            // and the result is a null root with no message from LoadJson.
            root = doc.is_discarded() ? nullptr : UILayout::LoadJson(doc, under, source);
        } else {
            // Gets the same source as the other route, so a message that names it reads the same
            // in both logs.
            root = UILayout::LoadString(text, under, source);
        }
        Built b;
        b.log = Log::Lines();
        std::ostringstream out;
        // A null root is written as a fixed phrase. Two routes that both refuse a panel then
        // agree, and one that refuses what the other builds is caught.
        if (root)
            Dump(root, out);
        else
            out << "nothing built";
        b.tree = out.str();
        // Must follow the dump, since it takes the root away with its parent.
        scene->DestroyImmediate(under);
        return b;
    }

    // Builds one after the other, never side by side, so both routes start from the same canvas,
    // an emptied art library and an empty log.
    void ExpectSame(const std::string& text, const std::string& source) {
        Built byText = Build(text, false, source);
        Built byDocument = Build(text, true, source);
        EXPECT_EQ(byText.tree, byDocument.tree) << source;
        EXPECT_EQ(byText.log, byDocument.log) << source;
        // Compares up to the length of the shorter log and stops at the first unequal pair,
        // because one extra line shifts all those after it and would make each of them look wrong.
        for (size_t i = 0; i < byText.log.size() && i < byDocument.log.size(); ++i)
            if (byText.log[i] != byDocument.log[i]) {
                ADD_FAILURE() << "first different line: " << byText.log[i] << " / " << byDocument.log[i];
                break;
            }
    }
};

}  // namespace

// Adding a panel to the ui folder adds it to this test, as the files are found by listing the
// folder and not by name.
TEST_F(LayoutTreeBuildTest, EveryAuthoredPanelBuildsAlikeFromTheTreeAndFromTheDocument) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QUIVER_CONTENT_DIR) / "ui")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        // Takes in the whole file at once, so the tree and both builds work on the same bytes.
        ss << in.rdbuf();
        LayoutTree t;
        // The two builds would agree even if the tree refused the file, since the text route would
        // then use the document as well. This check makes sure that the tree took part.
        EXPECT_TRUE(t.Read(ss.str())) << entry.path() << " should be read in one pass";
        ExpectSame(ss.str(), entry.path().filename().string());
        ++files;
    }
    // A listing that finds too few panels fails here instead of passing with little compared.
    EXPECT_GE(files, 10);
}

// The first text gathers many faults in one panel, so the log comparison also covers the order in
// which they are reported. The last three fail at the top, where both routes should build nothing
// and log the same.
TEST_F(LayoutTreeBuildTest, FaultyPanelsBuildAndLogAlikeFromTheTreeAndFromTheDocument) {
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
    // Five texts give the names "faulty 0" to "faulty 4" in the order of the list, so a new text
    // is best added at the end if the old numbers are to stay.
    for (const char* text : texts) ExpectSame(text, "faulty " + std::to_string(i++));
}
