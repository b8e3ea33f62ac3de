/*
 * Loads panels through UILayout and checks the nodes built, the fields set and the lines logged.
 * Relative paths are looked up in the content directory the fixture sets, while faulty panels are
 * written to a temporary directory and loaded by the full path that Write returns. The tests pin
 * down how far a fault reaches: one at the top gives null and leaves the parent's children as they
 * were, while one inside costs the element or field concerned and the rest is built. The log is
 * shared state, so it is cleared between loads whose messages must not be mixed up.
 */
#include <filesystem>
#include <fstream>

#include "engine/ui/toggle.hpp"
#include "engine/ui/ui_layout.hpp"
#include "ui_fixture.hpp"

using namespace qv;
using qv::test::UIFixture;

namespace {

struct UILayoutTest : UIFixture {
    std::filesystem::path dir;
    void SetUp() override {
        UIFixture::SetUp();
        Application::contentPath = QUIVER_CONTENT_DIR;
        // The process id gives test processes running at the same time separate directories, so
        // one cannot delete or overwrite the files of another.
        dir = std::filesystem::temp_directory_path() / ("quiver_ui_layout_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        UIFixture::TearDown();
    }
    std::string Write(const std::string& name, const std::string& text) {
        auto p = dir / name;
        // The stream is a temporary that is destroyed at the end of this statement, so the file is
        // flushed and closed before a caller loads it. Writing the same name again replaces the
        // old text.
        std::ofstream(p) << text;
        return p.string();
    }
    // Counts lines, not occurrences, so a test can ask for no complaint at all or for exactly one.
    int LogLinesWith(const std::string& fragment) {
        int n = 0;
        for (auto& l : Log::Lines())
            if (l.find(fragment) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace

TEST_F(UILayoutTest, SampleFileBuildsNamedElementsFoundByPath) {
    Node* root = UILayout::Load("ui/sample_menu.json", canvas->node());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "SampleMenu");
    // This comes before the lookups below because a failed Find writes to the log as well.
    EXPECT_EQ(LogLinesWith("sample_menu.json"), 0) << "the sample loads without complaints";
    Node* ui = canvas->node();

    auto* title = UILayout::Find<Text>(ui, "SampleMenu/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textKey, "title");
    EXPECT_FLOAT_EQ(title->fontSize, 64.f);
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->shadowColor, Color::FromHex("#00000080"));
    auto* titleRect = title->node()->GetComponent<UIRect>();
    Vec2 c[4];
    // The screen is 720 high and y grows upwards, so 40 below the top edge is 720 - 40 = 680.
    // Corner 1 is taken as one on the top edge.
    titleRect->GetScreenCorners(c);
    EXPECT_NEAR(c[1].y, 680.f, 1e-3f) << "top anchor and pivot, 40 below the top";

    auto* play = UILayout::Find<Button>(ui, "SampleMenu/PlayButton");
    ASSERT_NE(play, nullptr);
    auto* playImg = play->node()->GetComponent<Image>();
    EXPECT_EQ(playImg->shape, ImageShape::RoundedRect);
    EXPECT_FLOAT_EQ(playImg->outlineWidth, 4.f);
    EXPECT_EQ(UILayout::Find<Text>(ui, "SampleMenu/PlayButton/Label")->textKey, "play");
    int plays = 0;
    play->onClick.AddListener([&] { ++plays; });
    // Tap presses for one frame and releases over two, so the click has been handled by the time
    // the count is read. Exactly one call is expected, neither a miss nor a repeat.
    Tap(play->node()->GetComponent<UIRect>()->screenCenter());
    EXPECT_EQ(plays, 1) << "a loaded button is live";

    auto* fill = UILayout::Find<Image>(ui, "SampleMenu/Progress/Fill");
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->fillMethod, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.4f);
    // 392 is a width of 400 less 4 at each end.
    EXPECT_FLOAT_EQ(fill->node()->GetComponent<UIRect>()->size().x, 392.f) << "stretched with an inset of 4";
    auto* timer = UILayout::Find<Image>(ui, "SampleMenu/Timer");
    EXPECT_EQ(timer->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(timer->fillOrigin, 2);

    auto* sound = UILayout::Find<Toggle>(ui, "SampleMenu/Sound");
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isOn());
    EXPECT_TRUE(UILayout::Find(ui, "SampleMenu/Sound/On")->activeSelf());
    // The lookup also reaches inactive nodes: Off is found here although it is switched off.
    EXPECT_FALSE(UILayout::Find(ui, "SampleMenu/Sound/Off")->activeSelf());

    auto* strip = UILayout::Find<ScrollStrip>(ui, "SampleMenu/Cells");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->cellCount(), 3);
    // The cells are found below a Content node and not directly below the strip, so their paths
    // need that extra step.
    Node* cell0 = UILayout::Find(ui, "SampleMenu/Cells/Content/Cell0");
    ASSERT_NE(cell0, nullptr);
    EXPECT_EQ(cell0->tag, "HetTenDep");
    EXPECT_EQ(cell0->GetComponent<Image>()->art.size(), 4u);
    EXPECT_FALSE(UILayout::Find<Button>(ui, "SampleMenu/Cells/Content/Cell2")->interactable);
    EXPECT_NE(strip->node()->GetComponent<RectMask>(), nullptr);

    // It draws without trouble, art included.
    DrawList dl;
    RenderContext ctx;
    canvas->Draw(dl, ctx);
    // These are lower bounds, so a change in how finely shapes are cut into triangles does not
    // fail the test.
    EXPECT_GT(dl.triangleCount(), 50);
    EXPECT_GE(dl.texts().size(), 2u);

    EXPECT_EQ(UILayout::Find(ui, "SampleMenu/NoSuch"), nullptr);
    // A failed lookup returns null and logs one line with the full path that was asked for.
    EXPECT_EQ(LogLinesWith("no element 'SampleMenu/NoSuch'"), 1);
}

TEST_F(UILayoutTest, UnusableFilesAreLoggedAndBuildNothing) {
    struct Case { const char* what; std::string text; const char* log; };
    const Case cases[] = {
        {"broken JSON", "{ \"name\": \"Panel\", \"kind\": ", "not valid JSON"},
        {"a list at the top", "[ { \"name\": \"Panel\" } ]", "must hold one element object"},
        {"no name at the top", "{ \"kind\": \"group\" }", "no usable \"name\""},
        {"unknown kind at the top", "{ \"name\": \"Panel\", \"kind\": \"window\" }", "unknown kind 'window'"},
    };
    // Taken once before the loop: no case may leave a half-built node behind, so the count has to
    // stay the same throughout.
    int before = canvas->node()->childCount();
    for (const auto& c : cases) {
        // Without this, a message left by an earlier case could satisfy the check of a later one.
        Log::Clear();
        std::string path = Write("bad.json", c.text);
        EXPECT_EQ(UILayout::Load(path, canvas->node()), nullptr) << c.what;
        EXPECT_TRUE(Log::Contains(c.log)) << c.what;
        EXPECT_EQ(canvas->node()->childCount(), before) << c.what;
    }
    Log::Clear();
    EXPECT_EQ(UILayout::Load("ui/no_such_panel.json", canvas->node()), nullptr);
    EXPECT_TRUE(Log::Contains("no_such_panel.json: file not found"));
    // The text itself is a valid panel, so the null result comes from the missing parent.
    EXPECT_EQ(UILayout::LoadString("{\"name\": \"P\"}", nullptr), nullptr);
    EXPECT_TRUE(Log::Contains("no parent node"));
}

TEST_F(UILayoutTest, BadElementsAndFieldsAreSkippedTheRestIsBuilt) {
    std::string path = Write("panel.json", R"({
      "name": "Panel", "kind": "group", "anchor": "stretch",
      "children": [
        { "name": "Good", "kind": "button", "size": [120, 60], "colr": "#ff0000" },
        { "name": "Odd", "kind": "slider", "children": [ { "name": "Inner", "kind": "image" } ] },
        { "kind": "image" },
        "just a string",
        { "name": "Sized", "kind": "image", "size": "big", "color": "#zzzzzz", "position": [10, 20],
          "fill": { "method": "spiral", "amount": 2 } },
        { "name": "Label", "kind": "text", "text": "Hallo Welt", "fontSize": -3, "align": "middle" }
      ] })");
    // Of the six entries under children, three are built: Good, Sized and Label. The unknown kind,
    // the entry without a name and the bare string are dropped, which is why the root has three
    // children at the end.
    Node* root = UILayout::Load(path, canvas->node());
    ASSERT_NE(root, nullptr);
    Node* ui = canvas->node();
    EXPECT_NE(UILayout::Find<Button>(ui, "Panel/Good"), nullptr);
    // An unknown field is reported but does not cost the element, so the button exists all the
    // same.
    EXPECT_TRUE(Log::Contains("'Panel/Good': field 'colr' means nothing for a button"));
    EXPECT_EQ(root->Find("Odd"), nullptr);
    EXPECT_TRUE(Log::Contains("'Panel/Odd': unknown kind 'slider', skipped with its children"));
    EXPECT_TRUE(Log::Contains("has no usable \"name\""));
    EXPECT_TRUE(Log::Contains("is not an object"));

    auto* sized = UILayout::Find<Image>(ui, "Panel/Sized");
    ASSERT_NE(sized, nullptr);
    auto* rect = sized->node()->GetComponent<UIRect>();
    EXPECT_EQ(rect->sizeDelta(), Vec2(100, 100)) << "a bad size keeps the default";
    EXPECT_EQ(rect->anchoredPosition(), Vec2(10, 20)) << "good fields beside it still apply";
    // "#zzzzzz" cannot be read as a colour, so the image stays white.
    EXPECT_EQ(sized->color, Color::White());
    EXPECT_EQ(sized->fillMethod, FillMethod::None);
    EXPECT_FLOAT_EQ(sized->fillAmount, 1.f) << "an amount beyond 1 is clamped";
    EXPECT_TRUE(Log::Contains("'Panel/Sized': field 'size' is not [x, y]"));
    EXPECT_TRUE(Log::Contains("field 'color' is not a colour"));
    EXPECT_TRUE(Log::Contains("field 'method' is not one of none, horizontal, vertical, radial"));

    auto* label = UILayout::Find<Text>(ui, "Panel/Label");
    ASSERT_NE(label, nullptr);
    // A size of -3 is refused and 28 stands, unlike the fill amount above, which is brought into
    // range.
    EXPECT_FLOAT_EQ(label->fontSize, 28.f);
    EXPECT_EQ(label->align, TextAlign::Center);
    EXPECT_EQ(root->childCount(), 3);
}

TEST_F(UILayoutTest, DeepNestingIsCutOffNotACrash) {
    // Builds 200 levels. The first loop opens a child list with one object 199 times and the
    // second closes them again, with the last brace closing L0. Three levels would give
    // {"name":"L0","children":[{"name":"L1","children":[{"name":"L2"}]}]}.
    std::string text = "{\"name\":\"L0\"";
    for (int i = 1; i < 200; ++i) text += ",\"children\":[{\"name\":\"L" + std::to_string(i) + "\"";
    for (int i = 1; i < 200; ++i) text += "}]";
    text += "}";
    Node* root = UILayout::LoadString(text, canvas->node(), "deep");
    // Passing the depth limit does not discard the panel: the outer levels are still built and
    // returned, and the cut is logged.
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(Log::Contains("nested deeper than"));
}
