#pragma once
// Background clouds drifting left; one that has drifted well past the left edge comes back at
// the mirrored place beyond the right edge, so the sky never empties.
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

namespace qv {
class Node;
}

struct Cloud {
    qv::Ref<qv::Node> cloud;
    float speed = 0.5f;  // world units per second
};

class CloudController : public qv::Behaviour {
  public:
    std::vector<Cloud> clouds;

    // How far past the left edge (beyond the visible width) a cloud goes before it wraps.
    static constexpr float kWrapMargin = 5.f;

    void Update() override;
};
