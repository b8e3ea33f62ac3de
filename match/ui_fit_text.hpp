#pragma once
// Keeps a label inside its box whatever the language: when the text changes it is upper-cased
// (captions) and its size brought down in steps of a twentieth until it fits the element's width,
// or its height when it wraps, as far as about a fifth of the authored size (`minScale` is not a
// floor: a text too wide at it goes on down rather than out of its box).
#include <cstdint>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

namespace qv {
class Node;
class Text;
class UIRect;
}  // namespace qv

// The labels of buttons side by side (buttons under one parent at about the same height) share
// one size, the smallest any of them needs, so a row never shows one label smaller than the rest.
class FitText : public qv::Behaviour {
public:
    bool upper = false;
    float minScale = 0.55f;
    float padding = 12.f;  // canvas units kept free at the sides

    void Awake() override;
    // Fits again only when something the fit reads differs from the last fit: the text (a
    // change of language is one), bold or wrap, `upper`, `padding`, or the box's size as the last
    // layout step (a draw, a hit test) gave it. Most frames that is a few numbers compared (the
    // text by its stamp).
    void LateUpdate() override;
    // Fits the current text now, and evens out its button row.
    void Fit();
    float authoredSize() const { return authoredSize_; }
    // The size this label needs by itself (its row may show it smaller).
    float ownSize() const { return ownSize_; }

    // Every text under the root keeps inside its box; the captions among them are upper case.
    static void AttachTo(qv::Node* root);

private:
    // What the last fit read.
    struct Inputs {
        uint64_t text = 0;  // the text's stamp
        bool emptyText = true;
        bool bold = false, wrap = false, upper = false;
        float padding = 0.f;
        qv::Vec2 box{0, 0};
    };
    void FitOwn();
    void EvenRow();
    // The label and its rect, looked up again only after the node's components changed.
    qv::Text* label();
    qv::UIRect* rect();
    void FindParts();
    bool FittedAsIs();
    float authoredSize_ = 0.f;
    float ownSize_ = 0.f;
    Inputs fitted_;
    bool fittedOnce_ = false;
    uint64_t partsStamp_ = 0;
    qv::Text* text_ = nullptr;
    qv::UIRect* rect_ = nullptr;
};
