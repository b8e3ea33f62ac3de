#pragma once
// Keeps a label inside its box whatever the language: when the text changes it is upper-cased
// (captions) and its size brought down until it fits the element's width, or its height when it
// wraps, never below `minScale` of the authored size.
#include <string>

#include "engine/core/behaviour.hpp"

namespace qv {
class Node;
}

// The labels of buttons side by side (buttons under one parent at about the same height) share
// one size, the smallest any of them needs, so a row never shows one label smaller than the rest.
class FitText : public qv::Behaviour {
public:
    bool upper = false;
    float minScale = 0.55f;
    float padding = 12.f;  // canvas units kept free at the sides

    void Awake() override;
    void LateUpdate() override;
    // Fits the current text now, and evens out its button row.
    void Fit();
    float authoredSize() const { return authoredSize_; }
    // The size this label needs by itself (its row may show it smaller).
    float ownSize() const { return ownSize_; }

    // Every text under the root keeps inside its box; the captions among them are upper case.
    static void AttachTo(qv::Node* root);

private:
    void FitOwn();
    void EvenRow();
    float authoredSize_ = 0.f;
    float ownSize_ = 0.f;
    std::string fitted_;
    bool fittedOnce_ = false;
};
