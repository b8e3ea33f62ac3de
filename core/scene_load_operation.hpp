#pragma once
// An asynchronous scene load as the loading screen sees it. Progress runs from 0 to 1; a load
// whose activation is held back stops at exactly kHeldProgress until activation is allowed.
class SceneLoadOperation {
  public:
    static constexpr float kHeldProgress = 0.9f;

    virtual ~SceneLoadOperation() = default;
    virtual float progress() const = 0;
    virtual bool isDone() const = 0;

    bool allowSceneActivation = true;
};
