// A service that the engine drives at fixed points of each frame (physics, input, audio, render, store).
#pragma once

namespace kv {

class Engine;

class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    // Before anything else in a frame: poll input, advance device clocks.
    virtual void beginFrame(Engine&) {}
    // After the FixedUpdate calls of one fixed step: step the world, dispatch contacts.
    virtual void fixedStep(Engine&, float stepSeconds) {}
    // After the Update calls: tweens, animators, particles, audio state.
    virtual void update(Engine&) {}
    // After LateUpdate; never called when headless.
    virtual void render(Engine&) {}
    // After the component GUI passes: widgets draw and take their clicks.
    virtual void gui(Engine&) {}
    // Last thing in a frame, after scene loads and deferred destroys: commit the store.
    virtual void endFrame(Engine&) {}
    // A scene is about to be unloaded, or has just been built and woken.
    virtual void sceneUnloading(Engine&) {}
    virtual void sceneLoaded(Engine&) {}
    // The application is quitting or the engine is shutting down.
    virtual void shutdown(Engine&) {}
};

}  // namespace kv
