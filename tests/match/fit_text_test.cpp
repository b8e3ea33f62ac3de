// A fitted label follows every change of what decides its size (its text, bold, wrapping, upper
// case, padding, its box and its panel's box): after the change, and a frame drawn at the new
// layout, it shows the size a label built fresh in the changed state is given.
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/font_library.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/software_target.hpp"
#include "engine/ui/ui_fixture.hpp"
#include "match/ui_fit_text.hpp"

using namespace qv;

namespace {

struct State {
    Vec2 panel{400, 70};  // the panel the label is stretched over
    float inset = 0;      // the label's own box inside the panel, on each side
    std::string text = "Campaign";
    float size = 40;
    bool bold = true, wrap = false, upper = false;
    float padding = 12;
};

struct Case {
    const char* name;
    State start;
    std::function<void(State&)> change;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

State With(const std::function<void(State&)>& f) {
    State s;
    f(s);
    return s;
}

const std::vector<Case> kCases = {
    {"LongerText", {}, [](State& s) { s.text = "Campaign of the longest year"; }},
    {"ShorterText", With([](State& s) { s.text = "Campaign of the longest year"; }), [](State& s) { s.text = "Go"; }},
    {"RussianText", {}, [](State& s) { s.text = "Кампания долгого года"; }},
    {"FirstTextAfterEmpty", With([](State& s) { s.text = ""; }), [](State& s) { s.text = "Campaign of the longest year"; }},
    {"NarrowerOwnBox", {}, [](State& s) { s.inset = 120; }},
    {"NarrowerPanel", {}, [](State& s) { s.panel.x = 210; }},
    {"WiderPanel", With([](State& s) { s.panel.x = 210; }), [](State& s) { s.panel.x = 600; }},
    {"BoldOff", With([](State& s) { s.text = "Campaign of the year"; }), [](State& s) { s.bold = false; }},
    {"Wrapped", With([](State& s) { s.text = "Campaign of the longest year"; s.panel.y = 120; }), [](State& s) { s.wrap = true; }},
    {"LowerWrappedPanel", With([](State& s) { s.text = "Campaign of the longest year"; s.panel.y = 120; s.wrap = true; }),
     [](State& s) { s.panel.y = 60; }},
    {"UpperCase", With([](State& s) { s.text = "Campaign of the year"; }), [](State& s) { s.upper = true; }},
    {"MorePadding", {}, [](State& s) { s.padding = 130; }},
};

struct FitTextScene : test::UIFixture {
    std::unique_ptr<SoftwareTarget> target;
    Renderer renderer;

    struct Label {
        UIRect* panel;
        UIRect* box;
        Text* text;
        FitText* fit;
    };

    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    void SetUp() override {
        UIFixture::SetUp();
        target = std::make_unique<SoftwareTarget>(1280, 720);
        ASSERT_TRUE(target->valid());
        ASSERT_TRUE(FontLibrary::Available()) << "DejaVu Sans missing at " << FontLibrary::regularPath;
    }
    void TearDown() override {
        target.reset();
        UIFixture::TearDown();
    }
    // A label in the state, as the game's panels make them: the text set up, then fitted.
    Label Make(const char* name, Vec2 at, const State& s) {
        Label l{};
        l.panel = Element(name, at, s.panel);
        Node* n = l.panel->node()->CreateChild("Label");
        l.box = n->AddComponent<UIRect>();
        l.box->Stretch(s.inset);
        l.text = n->AddComponent<Text>();
        l.text->fontSize = s.size;
        Set(l, s);
        l.fit = n->AddComponent<FitText>();
        l.fit->upper = s.upper;
        l.fit->padding = s.padding;
        return l;
    }
    static void Set(Label& l, const State& s) {
        l.panel->SetSizeDelta(s.panel);
        l.box->Stretch(s.inset);
        l.text->text = s.text;
        l.text->bold = s.bold;
        l.text->wrap = s.wrap;
        if (l.fit) {
            l.fit->upper = s.upper;
            l.fit->padding = s.padding;
        }
    }
    // A frame of play, then the frame drawn as the player sees it (which lays the panels out).
    void Frame() {
        Step();
        renderer.Render(*scene, *target);
    }
};

struct FitTextChange : FitTextScene, ::testing::WithParamInterface<Case> {};

TEST_P(FitTextChange, AfterAChangeTheLabelShowsTheSizeAFreshOneIsGiven) {
    const Case& c = GetParam();
    Label live = Make("Live", {0, 200}, c.start);
    Frame();
    const float before = live.text->fontSize;

    State end = c.start;
    c.change(end);
    Set(live, end);
    Frame();
    Frame();

    Label fresh = Make("Fresh", {0, -200}, end);
    Frame();
    EXPECT_EQ(live.text->text, fresh.text->text);
    EXPECT_EQ(live.text->fontSize, fresh.text->fontSize) << "fitted " << before << " before the change";
    // Each change of the table moves the size: a table that left it alone would prove nothing.
    EXPECT_NE(before, fresh.text->fontSize);
}

// However the text is written (appended to, copied from another label, cleared and set), the
// label is fitted to what it holds by the next frame.
TEST_F(FitTextScene, EveryKindOfWriteIsFittedByTheNextFrame) {
    State s;
    Label live = Make("Live", {0, 200}, s);
    Label other = Make("Other", {0, 0}, With([](State& o) { o.text = "Кампания долгого года"; }));
    Frame();
    struct Write {
        const char* what;
        std::function<void()> write;
    };
    const std::vector<Write> writes = {
        {"appended", [&] { live.text->text += " of the longest year"; }},
        {"copied from another label", [&] { live.text->text = other.text->text; }},
        {"cleared", [&] { live.text->text.clear(); }},
        {"set after clearing", [&] { live.text->text = "Campaign of the longest year"; }},
        {"set to what it holds", [&] { live.text->text = std::string("Campaign of the longest year"); }},
        {"set short", [&] { live.text->text = "Go"; }},
    };
    int n = 0;
    for (const Write& w : writes) {
        w.write();
        Frame();
        s.text = live.text->text;
        Label fresh = Make(("Fresh" + std::to_string(n++)).c_str(), {300, -200}, s);
        Frame();
        EXPECT_EQ(live.text->fontSize, fresh.text->fontSize) << w.what << ": \"" << live.text->text << "\"";
        fresh.panel->node()->SetActive(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, FitTextChange, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
