#include "match/ui_fit_text.hpp"

#include "core/language_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/render/font_library.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_rect.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

void FitText::Awake() {
    if (auto* t = label()) authoredSize_ = t->fontSize;
}

void FitText::FindParts() {
    partsStamp_ = node()->componentsStamp();
    text_ = node()->GetComponent<qv::Text>();
    rect_ = node()->GetComponent<qv::UIRect>();
}

inline qv::Text* FitText::label() {
    if (partsStamp_ != node()->componentsStamp()) FindParts();
    return text_;
}

inline qv::UIRect* FitText::rect() {
    if (partsStamp_ != node()->componentsStamp()) FindParts();
    return rect_;
}

static_assert(offsetof(qv::LayoutRect, h) == offsetof(qv::LayoutRect, w) + sizeof(float) && sizeof(qv::Vec2) == 2 * sizeof(float),
              "a rect's width and height are compared as one size");

inline bool FitText::FittedAsIs() {
    const qv::Text* t = label();
    if (!fittedOnce_ || t->text.stamp() != fitted_.text || t->bold != fitted_.bold || t->wrap != fitted_.wrap ||
        upper != fitted_.upper || padding != fitted_.padding)
        return false;
    // An empty text or one without a box is shown at its authored size whatever the box.
    const qv::UIRect* r = rect_;
    if (!r || fitted_.emptyText) return true;
    // The box as the last layout step gave it (a draw, a hit test or a getter laid it out anew),
    // read without laying out, so watching it changes nothing; a box nothing has laid out again
    // since the fit is the one fitted to. Compared bit for bit, width and height at once.
    const qv::LayoutRect* laid = r->laidOut();
    return !laid || std::memcmp(&laid->w, &fitted_.box, sizeof fitted_.box) == 0;
}

void FitText::LateUpdate() {
    if (label() && !FittedAsIs()) Fit();
}

void FitText::Fit() {
    FitOwn();
    EvenRow();
}

void FitText::FitOwn() {
    auto* t = label();
    auto* r = rect();
    if (!t) return;
    fittedOnce_ = true;
    if (upper) {
        const std::string u = LanguageManager::ToUpper(t->text);
        if (u != t->text) t->text = u;
    }
    fitted_ = {t->text.stamp(), t->text.empty(), t->bold, t->wrap, upper, padding, {0, 0}};
    if (authoredSize_ <= 0.f) authoredSize_ = t->fontSize;
    t->fontSize = ownSize_ = authoredSize_;
    if (!r || t->text.empty()) return;
    const qv::Vec2 box = fitted_.box = r->size();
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
        auto* t = f->label();
        if (!t || t->text.empty()) continue;
        if (!f->FittedAsIs()) f->FitOwn();
        size = std::min(size, f->ownSize_);
    }
    if (size >= 1e9f) return;
    for (FitText* f : labels)
        if (auto* t = f->label()) t->fontSize = size;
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
