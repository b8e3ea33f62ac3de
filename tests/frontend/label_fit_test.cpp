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

INSTANTIATE_TEST_SUITE_P(Languages, LabelFit, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == 0 ? "English" : i.param == 1 ? "Russian" : "German");
                         });

}  // namespace
