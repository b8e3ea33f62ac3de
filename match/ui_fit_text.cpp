#include "match/ui_fit_text.hpp"

#include "core/language_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/render/font_library.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_rect.hpp"

void FitText::Awake() {
    if (auto* t = node()->GetComponent<qv::Text>()) authoredSize_ = t->fontSize;
}

void FitText::LateUpdate() {
    auto* t = node()->GetComponent<qv::Text>();
    if (t && (!fittedOnce_ || t->text != fitted_)) Fit();
}

void FitText::Fit() {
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
    t->fontSize = authoredSize_;
    if (!r || t->text.empty()) return;
    const qv::Vec2 box = r->size();
    const float width = box.x - 2.f * padding;
    if (width <= 0.f) return;
    for (float k = 1.f; k >= minScale; k -= 0.05f) {
        const float size = authoredSize_ * k;
        const qv::Vec2 m = t->wrap ? qv::TextMeasure(t->text, size, t->bold, width) : qv::TextMeasure(t->text, size, t->bold);
        t->fontSize = size;
        if (t->wrap ? m.y <= box.y : m.x <= width) return;
    }
}
