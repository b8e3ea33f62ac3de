#pragma once
// A colourful scene that exercises every renderer (sky gradient, shapes, authored art, a moving
// polyline, a trail, particles, text in English, Russian and German). The app shows it while
// the game's own scenes are not there, and it is a quick visual check of a new machine.
namespace qv {

class Scene;
class Node;

// Adds a camera and the pattern under a node named "EngineTestPattern"; returns that node.
Node* EngineTestPattern(Scene& scene);

}  // namespace qv
