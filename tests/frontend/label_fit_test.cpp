// Every button label keeps inside its button in all three languages, and the buttons of one row
// show their labels at one size.
#include <map>
#include <string>
#include <vector>

#include "engine/render/font_library.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_rect.hpp"
#include "frontend/main_menu_scene.hpp"
#include "match/ui_fit_text.hpp"

namespace {

class LabelFit : public ::testing::TestWithParam<int> {};

TEST_P(LabelFit, EveryButtonLabelFitsAndARowSharesOneSize) {
    MenuScene::Setup s;
    s.language = GetParam();
    MenuScene m(s);
    m.Step(2);
    // Every panel, shown or not, as it would be laid out when shown.
    std::vector<FitText*> fits;
    m.scene->root()->GetComponentsInChildren<FitText>(fits, true);
    ASSERT_GT(fits.size(), 50u);
    for (FitText* f : fits) f->Fit();

    std::vector<qv::Button*> buttons;
    m.scene->root()->GetComponentsInChildren<qv::Button>(buttons, true);
    int looked = 0;
    // Rows: buttons under one parent, at one height.
    std::map<std::pair<const qv::Node*, int>, std::vector<qv::Text*>> rows;
    for (qv::Button* b : buttons) {
        qv::Node* labelNode = b->node()->Find("Label");
        auto* label = labelNode ? labelNode->GetComponent<qv::Text>() : nullptr;
        auto* rect = b->node()->GetComponent<qv::UIRect>();
        if (!label || label->text.empty() || !rect || label->wrap) continue;
        const float width = rect->size().x;
        const float used = qv::TextMeasure(label->text, label->fontSize, label->bold).x;
        EXPECT_LE(used, width) << b->node()->name << " \"" << label->text << "\"";
        ++looked;
        rows[{b->node()->parent(), static_cast<int>(std::lround(rect->screenCenter().y / 20.f))}].push_back(label);
    }
    EXPECT_GT(looked, 30);
    int evened = 0;
    for (const auto& [key, labels] : rows) {
        if (labels.size() < 2) continue;
        ++evened;
        for (qv::Text* t : labels)
            EXPECT_FLOAT_EQ(t->fontSize, labels.front()->fontSize)
                << key.first->name << ": \"" << t->text << "\" beside \"" << labels.front()->text << "\"";
    }
    EXPECT_GT(evened, 5);
}

// Every label shown, path by path (with the child's place among its siblings).
std::map<std::string, float> ShownSizes(MenuScene& m) {
    std::vector<FitText*> fits;
    m.scene->root()->GetComponentsInChildren<FitText>(fits, false);
    std::map<std::string, float> sizes;
    for (FitText* f : fits) {
        std::string path;
        for (const qv::Node* n = f->node(); n && n->parent(); n = n->parent()) {
            const auto& sibs = n->parent()->children();
            size_t at = 0;
            while (at < sibs.size() && sibs[at].get() != n) ++at;
            path = n->name + "#" + std::to_string(at) + "/" + path;
        }
        if (auto* t = f->node()->GetComponent<qv::Text>()) sizes[path + " \"" + t->text + "\""] = t->fontSize;
    }
    return sizes;
}

// Switching the language on the settings panel leaves every label shown at the size it has in a
// game started in that language.
TEST_P(LabelFit, AfterALanguageSwitchEveryLabelHasTheSizeOfAGameStartedInIt) {
    const int to = GetParam();
    std::map<std::string, float> switched, started;
    {
        MenuScene::Setup s;
        s.language = (to + 1) % 3;
        MenuScene m(s);
        m.Tap(MenuScene::Main("SettingBtn"));
        while (m.gc->language != to) m.Tap(MenuScene::Settings("LanguageRow/Chooser/languageRightBtn"));
        m.Step(2);
        switched = ShownSizes(m);
    }
    {
        MenuScene::Setup s;
        s.language = to;
        MenuScene m(s);
        m.Tap(MenuScene::Main("SettingBtn"));
        m.Step(2);
        started = ShownSizes(m);
    }
    ASSERT_GT(started.size(), 12u);
    int compared = 0;
    for (const auto& [label, size] : started) {
        auto it = switched.find(label);
        if (it == switched.end()) continue;  // shown in one of the two only (a time gift counting)
        EXPECT_EQ(it->second, size) << label;
        ++compared;
    }
    EXPECT_GT(compared, 12);
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelFit, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == 0 ? "English" : i.param == 1 ? "Russian" : "German");
                         });

}  // namespace
