// Test helpers for the engine core: a journal of callbacks, a probe component that writes to it,
// and a small world (engine plus scenes) that tests drive frame by frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace kv::test {

// What happened, in order; frames show up as "#<frame>".
inline std::vector<std::string> journal;

inline void note(std::string entry) {
    journal.push_back(std::move(entry));
}

enum ProbeBits : unsigned {
    kAwake = 1u << 0,
    kOnEnable = 1u << 1,
    kStart = 1u << 2,
    kFixed = 1u << 3,
    kUpdateNote = 1u << 4,
    kLate = 1u << 5,
    kGui = 1u << 6,
    kOnDisable = 1u << 7,
    kOnDestroy = 1u << 8,
    kLifecycle = kAwake | kOnEnable | kStart | kOnDisable | kOnDestroy,
    kEverything = 0x1ff,
};

// Records its callbacks as "<label>.<Callback>"; hooks let a test act from inside a callback.
class Probe : public Component {
  public:
    // Label and record are constructor arguments because Awake can run inside addComponent.
    explicit Probe(std::string label = "p", unsigned record = kEverything)
        : label(std::move(label)), record(record) {}
    std::string label;
    unsigned record;
    int value = 0;
    int valueSeenInAwake = -1;
    std::function<void(Probe&)> onAwake, onStart, onUpdate, onLateUpdate, onDestroy;

    void Awake() override {
        valueSeenInAwake = value;
        write(kAwake, "Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { write(kOnEnable, "OnEnable"); }
    void Start() override {
        write(kStart, "Start");
        if (onStart) onStart(*this);
    }
    void FixedUpdate() override { write(kFixed, "FixedUpdate"); }
    void Update() override {
        write(kUpdateNote, "Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        write(kLate, "LateUpdate");
        if (onLateUpdate) onLateUpdate(*this);
    }
    void OnGUI() override {
        write(kGui, engine().guiPass() == GuiPass::Layout ? "OnGUI.Layout" : "OnGUI.Repaint");
    }
    void OnDisable() override { write(kOnDisable, "OnDisable"); }
    void OnDestroy() override {
        write(kOnDestroy, "OnDestroy");
        if (onDestroy) onDestroy(*this);
    }

  private:
    void write(unsigned bit, const char* what) {
        if (record & bit) note(label + "." + what);
    }
};

// Writes frame markers, and the other system hooks when asked to.
class JournalSystem : public EngineSystem {
  public:
    bool verbose = false;
    void beginFrame(Engine& e) override { note("#" + std::to_string(e.time().frameCount())); }
    void fixedStep(Engine&, float) override { say("sys.fixedStep"); }
    void update(Engine&) override { say("sys.update"); }
    void gui(Engine&) override { say("sys.gui"); }
    void endFrame(Engine&) override { say("sys.endFrame"); }
    void sceneUnloading(Engine&) override { say("sys.sceneUnloading"); }
    void sceneLoaded(Engine&) override { say("sys.sceneLoaded"); }

  private:
    void say(const char* what) {
        if (verbose) note(what);
    }
};

// An engine with the journal wired in; the log is silenced but captured.
struct World {
    Engine engine;
    JournalSystem& system;
    log::Capture logs;

    explicit World(EngineConfig config = {})
        : engine(config), system(engine.addSystem(std::make_unique<JournalSystem>())) {
        log::setConsoleEnabled(false);
        journal.clear();
    }
    ~World() { journal.clear(); }

    // Registers a scene and loads it at once.
    void open(const std::string& name, SceneBuilder builder) {
        engine.registerScene(name, std::move(builder));
        engine.loadSceneNow(name);
    }
    void frames(int count, double seconds = 0.02) {
        for (int i = 0; i < count; ++i) engine.runFrame(seconds);
    }
    Probe* probe(GameObject* object, std::string label, unsigned record = kEverything) {
        return object->addComponent<Probe>(std::move(label), record);
    }
};

}  // namespace kv::test
