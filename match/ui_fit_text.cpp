#include "match/ui_fit_text.hpp"

#include "core/language_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/render/font_library.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_rect.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

void FitText::Awake() {
    if (auto* t = node()->GetComponent<qv::Text>()) authoredSize_ = t->fontSize;
}

void FitText::LateUpdate() {
    auto* t = node()->GetComponent<qv::Text>();
    if (t && (!fittedOnce_ || t->text != fitted_)) Fit();
}

void FitText::Fit() {
    FitOwn();
    EvenRow();
}

void FitText::FitOwn() {
    auto* t = node()->GetComponent<qv::Text>();
    auto* r = node()->GetComponent<qv::UIRect>();
    if (!t) return;
    fittedOnce_ = true;
    if (upper) {
        const std::string u = LanguageManager::ToUpper(t->text);
        if (u != t->text) t->text = u;
    }
    fitted_ = t->text;
    if (authoredSize_ <= 0.f) authoredSize_ = t->fontSize;
    t->fontSize = ownSize_ = authoredSize_;
    if (!r || t->text.empty()) return;
    const qv::Vec2 box = r->size();
    const float width = box.x - 2.f * padding;
    if (width <= 0.f) return;
    // Down in small steps to the smallest size meant for it; a text that is still too wide goes
    // on down rather than out of its box.
    for (float k = 1.f; k > 0.2f; k -= 0.05f) {
        const float size = authoredSize_ * k;
        const qv::Vec2 m = t->wrap ? qv::TextMeasure(t->text, size, t->bold, width) : qv::TextMeasure(t->text, size, t->bold);
        t->fontSize = ownSize_ = size;
        if (t->wrap ? m.y <= box.y : m.x <= width) return;
    }
}

void FitText::EvenRow() {
    // A button's label: the row is the buttons beside its button.
    qv::Node* button = node()->parent();
    qv::Node* row = button ? button->parent() : nullptr;
    if (!row || !button->GetComponent<qv::Button>()) return;
    const auto* own = button->GetComponent<qv::UIRect>();
    if (!own) return;
    const float y = own->screenCenter().y;
    std::vector<FitText*> labels;
    for (const auto& sibling : row->children()) {
        if (!sibling->GetComponent<qv::Button>()) continue;
        const auto* rect = sibling->GetComponent<qv::UIRect>();
        if (!rect || std::fabs(rect->screenCenter().y - y) > 0.5f * own->size().y) continue;
        for (const auto& ch : sibling->children())
            if (auto* f = ch->GetComponent<FitText>()) labels.push_back(f);
    }
    if (labels.size() < 2) return;
    float size = 1e9f;
    for (FitText* f : labels) {
        auto* t = f->node()->GetComponent<qv::Text>();
        if (!t || t->text.empty()) continue;
        if (!f->fittedOnce_ || t->text != f->fitted_) f->FitOwn();
        size = std::min(size, f->ownSize_);
    }
    if (size >= 1e9f) return;
    for (FitText* f : labels)
        if (auto* t = f->node()->GetComponent<qv::Text>()) t->fontSize = size;
}

void FitText::AttachTo(qv::Node* root) {
    if (!root) return;
    std::vector<qv::Text*> texts;
    root->GetComponentsInChildren<qv::Text>(texts, true);
    for (qv::Text* t : texts) {
        if (t->node()->GetComponent<FitText>()) continue;
        auto* f = t->node()->AddComponent<FitText>();
        const std::string& n = t->node()->name;
        f->upper = n == "ScoreCaption" || n == "Wanted" || n == "BossWord" || n == "time" || n == "score1EndPvP" ||
                   n == "score2EndPvP" || n == "headShot1EndPvP" || n == "headShot2EndPvP";
    }
}
