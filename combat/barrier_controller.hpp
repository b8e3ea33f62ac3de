#pragma once
// The moving obstacle between the fighters: it rides up and down between two heights and, from
// its tenth turn at the bottom on, also spins. It is tagged "Ground", so arrows stick in it (and
// ride along with it) exactly as they stick in the ground.
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

class BarrierController : public qv::Behaviour {
  public:
    float speedMove = 2.f;         // world units per second
    float speedRotate = 120.f;     // degrees per second once spinning
    qv::Vec2 minAndMaxY{-4.f, 5.f};  // x: lowest y, y: highest y
    qv::Vec2 startPos;             // where it stood when created
    qv::Vec3 dirMove{0.f, -1.f, 0.f};
    int countMove = 0;             // turns made at the bottom
    bool isRotate = false;

    // A level places the obstacle: back to its start, upright, counting afresh. Arrows left in
    // it from an earlier level go back to the pool.
    void OnStart();
    // One step of the vertical motion; turns at the ends.
    void Move(float step);

    void Awake() override;
    void Update() override;

    static constexpr int kTurnsBeforeSpin = 10;

  private:
    void KeepStartPosition();
    bool startKnown_ = false;
};
