// Colour spans in a label, judged from the drawn frame: which colours appear, in what order from
// left to right, and that the tags themselves leave no ink.
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/font_library.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/software_target.hpp"
#include "engine/render/text_markup.hpp"
#include "ui_fixture.hpp"

using namespace qv;

namespace {

struct Rgb {
    int r, g, b;
};
struct Named {
    char id;  // a letter per colour, so an expected order reads as a word: "wr" = white, then red
    Rgb rgb;
};
// The full colours strokes are drawn in (edge pixels are blends with the black background).
const Named kPalette[] = {
    {'w', {255, 255, 255}}, {'r', {255, 0, 0}},    {'g', {34, 204, 34}},
    {'l', {0, 255, 0}},     {'b', {51, 102, 255}}, {'y', {255, 255, 0}},
};

struct SpanFixture : test::UIFixture {
    std::unique_ptr<SoftwareTarget> target;
    Renderer renderer;
    Text* label = nullptr;

    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    void SetUp() override {
        UIFixture::SetUp();
        target = std::make_unique<SoftwareTarget>(1280, 720);
        ASSERT_TRUE(target->valid());
        ASSERT_TRUE(FontLibrary::Available()) << "DejaVu Sans missing at " << FontLibrary::regularPath;
        label = Element("label", {0, 0}, {1200, 200})->node()->AddComponent<Text>();
        label->fontSize = 44;
        label->align = TextAlign::Left;
        label->color = Color::White();
    }
    void TearDown() override {
        target.reset();
        UIFixture::TearDown();
    }
    void Draw(const std::string& text) {
        label->text = text;
        renderer.Render(*scene, *target);
    }
    static bool Lit(PixelImage::Rgba p) { return p.r > 16 || p.g > 16 || p.b > 16; }
    // The colours of the drawn strokes from left to right, one letter per stretch of columns.
    std::string ColourOrder() {
        std::string order;
        for (int x = 0; x < target->width(); ++x) {
            std::map<char, int> votes;
            for (int y = 0; y < target->height(); ++y) {
                auto p = target->Pixel(x, y);
                for (const Named& n : kPalette)
                    if (std::abs(p.r - n.rgb.r) < 30 && std::abs(p.g - n.rgb.g) < 30 && std::abs(p.b - n.rgb.b) < 30) ++votes[n.id];
            }
            char best = 0;
            int most = 1;  // a lone pixel is an edge blend, not a stroke
            for (auto [id, n] : votes)
                if (n > most) best = id, most = n;
            if (best && (order.empty() || order.back() != best)) order += best;
        }
        return order;
    }
    // Lit pixels of the frame (the shape of the ink, whatever its colour).
    std::vector<bool> InkMask() {
        std::vector<bool> mask(static_cast<size_t>(target->width() * target->height()));
        for (int y = 0; y < target->height(); ++y)
            for (int x = 0; x < target->width(); ++x) mask[static_cast<size_t>(y * target->width() + x)] = Lit(target->Pixel(x, y));
        return mask;
    }
    static double Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
        long both = 0, either = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            both += a[i] && b[i];
            either += a[i] || b[i];
        }
        return either ? static_cast<double>(both) / static_cast<double>(either) : 1.0;
    }
};

struct SpanCase {
    const char* what;
    const char* marked;
    const char* plain;  // the same text as a player reads it
    const char* order;  // colours from left to right
};

}  // namespace

TEST_F(SpanFixture, SpansColourTheirWordsAndTheTagsLeaveNoInk) {
    const SpanCase cases[] = {
        {"red by name after plain text", "Win 3 <color=red>(0/3)</color>", "Win 3 (0/3)", "wr"},
        {"green by name before plain text", "<color=green>(1/1)</color> done", "(1/1) done", "gw"},
        {"hex colour, then a name", "<color=#3366FF>blue</color> or <color=red>red</color>", "blue or red", "bwr"},
        {"hex with alpha and capital letters", "<COLOR=#FFFF00FF>gold</COLOR>", "gold", "y"},
        {"nested spans return to the outer colour", "<color=red>AA<color=#00FF00>BB</color>CC</color>", "AABBCC", "rlr"},
        {"Cyrillic text with a span", "Сыграй <color=red>(0/2)</color>", "Сыграй (0/2)", "wr"},
        {"a plain '<' stays text", "1 <2 <color=green>ok</color>", "1 <2 ok", "wg"},
    };
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(c.what);
        Draw(c.plain);
        std::vector<bool> plainInk = InkMask();
        Draw(c.marked);
        EXPECT_EQ(ColourOrder(), c.order);
        // Same ink as the visible text alone: no tag was drawn and every glyph sits where the
        // plain text puts it.
        EXPECT_GT(Overlap(InkMask(), plainInk), 0.99);
        EXPECT_EQ(TextMeasure(c.marked, 44, false).x, TextMeasure(c.plain, 44, false).x);
        EXPECT_EQ(VisibleText(c.marked), c.plain);
    }
    // An outlined label keeps its spans (the outline is drawn in one colour under them).
    label->outlineColor = Color(0.25f, 0.25f, 0.25f, 1);
    Draw("Win 3 <color=red>(0/3)</color>");
    EXPECT_EQ(ColourOrder(), "wr");
    EXPECT_FALSE(Log::Contains("plain text"));
}

TEST_F(SpanFixture, WrappedSpansBreakLikeThePlainText) {
    label->wrap = true;
    label->node()->GetComponent<UIRect>()->SetSizeDelta({300, 400});
    const std::string plain = "Claim two gifts in one day to win the bow";
    const std::string marked = "Claim <color=red>two gifts</color> in one day to win <color=green>the bow</color>";
    Draw(plain);
    std::vector<bool> plainInk = InkMask();
    Draw(marked);
    EXPECT_GT(Overlap(InkMask(), plainInk), 0.99);
    EXPECT_EQ(ColourOrder().find('r') != std::string::npos && ColourOrder().find('g') != std::string::npos, true);
    Vec2 m = TextMeasure(marked, 44, false, 300), p = TextMeasure(plain, 44, false, 300);
    EXPECT_EQ(m.x, p.x);
    EXPECT_EQ(m.y, p.y);
    EXPECT_GT(m.y, TextMeasure(plain, 44, false).y * 2.5f);  // it did wrap
}

TEST_F(SpanFixture, MalformedTagsDrawAsPlainTextAndLogOnce) {
    struct Broken {
        const char* text;
        const char* words;  // the text without what looks like tags
    };
    const Broken cases[] = {
        {"<color=red>left open", "left open"},
        {"stray</color> close", "stray close"},
        {"<color=nosuch>unknown</color>", "unknown"},
        {"<color=#12>short hex</color>", "short hex"},
        {"<color=red no end", " no end"},
        {"<color>no colour</color>", "no colour"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.text);
        Log::Clear();
        // Drawn as it stands, tags and all, in the label's colour, and measured so.
        Draw(c.text);
        EXPECT_EQ(ColourOrder(), "w");
        int x0 = target->width(), x1 = -1;
        std::vector<bool> ink = InkMask();
        for (size_t i = 0; i < ink.size(); ++i)
            if (ink[i]) x0 = std::min(x0, static_cast<int>(i) % target->width()), x1 = std::max(x1, static_cast<int>(i) % target->width());
        const float literal = TextMeasure(c.text, 44, false).x;
        EXPECT_NEAR(x1 - x0 + 1, literal, 12);  // ink leaves out the side bearings
        EXPECT_GT(literal, TextMeasure(c.words, 44, false).x + 40);
        EXPECT_EQ(VisibleText(c.text), c.text);
        const char* text = c.text;
        Draw(text);
        int lines = 0;
        for (const std::string& l : Log::Lines()) lines += l.find("drawn as plain text") != std::string::npos;
        EXPECT_EQ(lines, 1);
    }
    // Only tags: nothing drawn, nothing measured, no crash.
    Draw("<color=red></color>");
    EXPECT_EQ(ColourOrder(), "");
    EXPECT_EQ(TextMeasure("<color=red></color>", 44, false).x, 0);
}
