#pragma once
// Physics layers of the combat objects. Body parts of fighters pass through each other (a ragdoll
// lying in front of the next enemy does not tangle with it); everything else meets as usual.
struct CombatLayers {
    static constexpr int Fighter = 8;  // body parts, shield bubbles, helmets
    static constexpr int Arrow = 9;    // arrows
    static constexpr int Debris = 10;  // dropped bows, flying coins
    static constexpr int Effect = 11;  // floating texts, hint dots (no colliders)
    static constexpr int Gift = 12;    // the Christmas gifts falling between the fighters
    // What the bomb's blast searches by default: fighters and arrows.
    static constexpr int PlayerAndArrowMask = (1 << Fighter) | (1 << Arrow);
};
