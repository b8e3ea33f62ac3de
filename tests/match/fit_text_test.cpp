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

struct FitTextFixture : test::UIFixture, ::testing::WithParamInterface<Case> {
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
        l.panel->sizeDelta = s.panel;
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

TEST_P(FitTextFixture, AfterAChangeTheLabelShowsTheSizeAFreshOneIsGiven) {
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

INSTANTIATE_TEST_SUITE_P(Changes, FitTextFixture, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
