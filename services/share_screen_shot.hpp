#pragma once
// A share control for scene buttons: one capture at a time; a press while one is under way is
// ignored.
#include "engine/core/behaviour.hpp"

class ShareScreenShot : public qv::Behaviour {
  public:
    static inline ShareScreenShot* instance = nullptr;

    bool isBusy = false;

    void Awake() override;
    // A routine that ends with its owner switched off would leave the control busy for good.
    void OnDisable() override;
    void OnDestroy() override;

    void Share();

  private:
    qv::Routine TakeAndShare();
};
