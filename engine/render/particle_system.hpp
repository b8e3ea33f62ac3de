#pragma once
// Particle effects (fire, frost, blasts, sparks, confetti): timed emission, bursts, an emitter
// shape, start values drawn from ranges, gravity, and colour, size and spin over each lifetime.
// Its randomness is its own (VisualRandom), never the game's.
#include <vector>

#include "engine/render/renderable.hpp"
#include "engine/render/visual_random.hpp"

namespace qv {

// A value picked between min and max (equal: a constant).
struct MinMaxFloat {
    float min = 0.f, max = 0.f;
    MinMaxFloat() = default;
    MinMaxFloat(float v) : min(v), max(v) {}
    MinMaxFloat(float a, float b) : min(a), max(b) {}
    float Pick(VisualRandom& rng) const { return min == max ? min : rng.Range(min, max); }
};

// A colour picked between two colours.
struct MinMaxColor {
    Color min = Color::White(), max = Color::White();
    MinMaxColor() = default;
    MinMaxColor(Color c) : min(c), max(c) {}
    MinMaxColor(Color a, Color b) : min(a), max(b) {}
    Color Pick(VisualRandom& rng) const { return min == max ? min : Color::Lerp(min, max, rng.Value()); }
};

// Keys at t in [0, 1]; linear between them, flat beyond the ends. Empty: white / 1.
struct ColorGradient {
    struct Key {
        float t;
        Color color;
    };
    std::vector<Key> keys;
    ColorGradient() = default;
    ColorGradient(std::vector<Key> k) : keys(std::move(k)) {}
    static ColorGradient Fade(Color from, Color to) { return ColorGradient({{0.f, from}, {1.f, to}}); }
    Color Evaluate(float t) const;
};
struct FloatCurve {
    struct Key {
        float t;
        float value;
    };
    std::vector<Key> keys;
    FloatCurve() = default;
    FloatCurve(std::vector<Key> k) : keys(std::move(k)) {}
    static FloatCurve Linear(float from, float to) { return FloatCurve({{0.f, from}, {1.f, to}}); }
    float Evaluate(float t) const;
};

struct ParticleBurst {
    float time = 0.f;  // seconds into each cycle
    int minCount = 10, maxCount = 10;
    int cycles = 1;
    float interval = 0.01f;
};

// Where particles start and which way they go (in the emitter's local space, y up).
enum class EmitterShape {
    Cone,    // from a base line 2*radius wide, along +y, spread up to `shapeAngle` either side
    Circle,  // anywhere in a disc of `shapeRadius` (edge only with `emitFromEdge`), outwards
    Box,     // anywhere in a `shapeBox` rectangle, along +y spread by `shapeAngle`
};
enum class ParticleShape { Circle, Square, Star, Spark };
enum class SimulationSpace { Local, World };

struct Particle {
    Vec2 position, velocity;
    float age = 0.f, lifetime = 1.f;
    float size = 0.1f;         // diameter (world or local units)
    float rotation = 0.f;      // degrees
    float angularVelocity = 0.f;  // degrees per second
    Color color;
};

class ParticleSystem : public Renderable {
public:
    // Main.
    float duration = 1.f;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0.f;
    MinMaxFloat startLifetime{1.f};
    MinMaxFloat startSpeed{5.f};
    MinMaxFloat startSize{0.2f};
    MinMaxFloat startRotation{0.f};  // degrees
    MinMaxColor startColor;
    float gravityModifier = 0.f;  // times 9.81 m/s^2 downwards in the world
    float drag = 0.f;             // share of speed lost per second
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;

    // Emission.
    float rateOverTime = 10.f;  // per second while the cycle runs
    std::vector<ParticleBurst> bursts;

    // Shape.
    EmitterShape shape = EmitterShape::Cone;
    float shapeAngle = 25.f;     // degrees
    float shapeRadius = 0.f;
    Vec2 shapeBox{1.f, 1.f};
    float shapeRotation = 0.f;   // turns the emitter's direction, degrees
    bool emitFromEdge = false;

    // Over lifetime (multiply the start values).
    ColorGradient colorOverLifetime;
    FloatCurve sizeOverLifetime;
    MinMaxFloat rotationOverLifetime{0.f};  // angular velocity, degrees per second

    // Looks.
    ParticleShape particleShape = ParticleShape::Circle;
    float sparkStretch = 0.04f;  // spark length = speed * this (seconds), at least its size

    void Play();
    // Stops emitting; live particles finish unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    // Emits now, outside the timed emission.
    void Emit(int count);
    // Advances the simulation by dt seconds (LateUpdate does this with the frame time).
    void Simulate(float dt);
    void SetRandomSeed(uint64_t seed) { rng_.Seed(seed); }

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Playing, or particles still alive.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return cycleTime_; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Draw(DrawList& out, const RenderContext& ctx) override;

private:
    void EmitOne();
    void RunEmission(float dt);
    std::vector<Particle> particles_;
    std::vector<int> burstFired_;
    VisualRandom rng_;
    float cycleTime_ = 0.f;
    float rateAccum_ = 0.f;
    bool playing_ = false;
    bool emitting_ = false;
    bool autoPlayPending_ = false;
};

}  // namespace qv
