#pragma once
// A small start-up companion of the services: sets the frame rate once.
#include "engine/core/behaviour.hpp"

class ServiceController : public qv::Behaviour {
  public:
    static inline ServiceController* instance = nullptr;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    bool duplicate_ = false;
};
