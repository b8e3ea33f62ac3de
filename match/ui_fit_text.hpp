#pragma once
// Keeps a label inside its box whatever the language: when the text changes it is upper-cased
// (captions) and its size brought down until it fits the element's width, or its height when it
// wraps, never below `minScale` of the authored size.
#include <string>

#include "engine/core/behaviour.hpp"

class FitText : public qv::Behaviour {
public:
    bool upper = false;
    float minScale = 0.55f;
    float padding = 12.f;  // canvas units kept free at the sides

    void Awake() override;
    void LateUpdate() override;
    // Fits the current text now.
    void Fit();
    float authoredSize() const { return authoredSize_; }

private:
    float authoredSize_ = 0.f;
    std::string fitted_;
    bool fittedOnce_ = false;
};
