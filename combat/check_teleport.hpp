#pragma once
// The boss's teleport zone: a trigger in front of a standing boss, open while it waits between
// shots at the higher levels. A player's arrow entering it makes the boss vanish and reappear on
// another row (the match manager runs the jump); every other arrow passes.
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

class BossController;

namespace qv {
class Node;
}

class CheckTeleport : public qv::Behaviour {
public:
    qv::Ref<BossController> boss;

    // Builds the zone on a boss template's root (hidden): a trigger tagged "CheckTeleport" that
    // covers the boss's height just in front of it, where a player's arrow passes on its way in.
    static qv::Node* Build(qv::Node& bossRoot, BossController& owner);

    // The zone's size and place in the boss's own frame (it faces +x there; the root's mirror
    // turns it towards the player). Its lowest point sits a little above the feet.
    static constexpr float kWidth = 2.4f;
    static constexpr float kHeight = 6.f;
    static constexpr float kAhead = 2.f;   // centre, in front of the body
    static constexpr float kCentreY = 2.6f;
};
