// The engine: owns scenes, time, routines, delayed calls, templates, the pool and the systems,
// and runs one frame at a time in a fixed order (see docs/architecture.md).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/core/engine_system.h"
#include "platform/core/game_object.h"
#include "platform/core/main_loop_queue.h"
#include "platform/core/object_pool.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "platform/core/templates.h"
#include "platform/core/time.h"

namespace kv {

enum class FramePhase {
    Idle,
    BeginFrame,
    FixedUpdate,
    Update,
    Routines,
    LateUpdate,
    Render,
    Gui,
    EndOfFrame,
    SceneLoad,
    Destroy
};
enum class GuiPass { Layout, Repaint };

struct EngineConfig {
    bool headless = true;
    uint64_t seed = 1;
    int maxFixedStepsPerFrame = 8;
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (one at a time); game code normally reaches it through its component.
    static Engine* current();

    bool headless() const { return config_.headless; }
    Time& time() { return time_; }
    Random& random() { return random_; }
    Services& services() { return services_; }
    TemplateLibrary& templates() { return templates_; }
    ObjectPool& pool() { return pool_; }
    Resources& resources() { return resources_; }
    // Where other threads hand work to this engine's main loop; drained every frame before Update.
    MainLoopQueue& mainLoop() { return *mainLoop_; }
    // The same queue, for a thread that may outlive the engine: its posts then go nowhere.
    std::shared_ptr<MainLoopQueue> sharedMainLoop() const { return mainLoop_; }
    FramePhase phase() const { return phase_; }
    GuiPass guiPass() const { return guiPass_; }

    // Systems run in the order they were added; the engine owns them.
    template <typename T>
    T& addSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }

    // One frame of `realSeconds` of wall-clock time.
    void runFrame(double realSeconds);

    // Scenes. Build indices follow the order of registration, starting at 0.
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    int sceneCount() const { return static_cast<int>(registry_.size()); }
    std::string sceneNameAt(int buildIndex) const;
    // Loads now, replacing the active scene. Called inside a frame or a scene build it waits for
    // the end of the frame like loadScene. False and an error line when unknown.
    bool loadSceneNow(std::string_view name);
    // Replaces the active scene at the end of this frame. False and an error line when unknown.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    // The scene is made ready at the end of the frame; it replaces the active one then, or,
    // while allowSceneActivation is false, at the end of the first frame after it is set.
    std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }
    // Moves a root object (and its children) out of the active scene so that it survives loads.
    void dontDestroyOnLoad(GameObject* object);

    // Objects.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // A fresh copy of a named template; nullptr (and a log line) for an unknown name.
    GameObject* instantiate(std::string_view templateName, const glm::vec3& position = {},
                            const glm::quat& rotation = {1, 0, 0, 0}, Transform* parent = nullptr);
    // Destroys at the end of this frame (or after delaySeconds of scaled time); children go too.
    void destroy(GameObject* object, float delaySeconds = 0.0f);
    void destroy(Component* component);
    // Objects created since the engine started.
    uint64_t objectsCreated() const { return objectsCreated_; }

    // Queries over active objects of every loaded scene.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    GameObject* find(std::string_view name) const;
    template <typename T>
    T* findObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        forEachObject([&](GameObject& o) {
            if (!found && (includeInactive || o.activeInHierarchy())) found = o.getComponent<T>();
        });
        return found;
    }
    template <typename T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        forEachObject([&](GameObject& o) {
            if (includeInactive || o.activeInHierarchy())
                for (const auto& c : o.components())
                    if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyPending_)
                        found.push_back(typed);
        });
        return found;
    }
    void forEachObject(const std::function<void(GameObject&)>& visit) const;

    // Application.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int targetFrameRate() const { return targetFrameRate_; }
    void setScreenNeverSleeps(bool never) { screenNeverSleeps_ = never; }
    bool screenNeverSleeps() const { return screenNeverSleeps_; }

    // Room for this many live routines at once, for scenes that start them in bursts.
    void reserveRoutines(size_t count) { routines_.reserve(count); }

    // The time `component`'s Update, LateUpdate, FixedUpdate and OnGUI take is clocked and kept
    // apart (a pilot standing in for the player is not the game's cost): `apartSeconds()` is
    // what such callbacks took in the last frame run.
    void measureApart(Component& component) { component.measuredApart_ = true; }
    double apartSeconds() const { return apartSeconds_; }

    // Runs the wrapped block as one build: components added inside wake when it ends.
    void beginBuild();
    void endBuild();

    // Used by Component and GameObject; not for game code.
    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(Component& owner, RoutineId id);
    void stopAllRoutines(Component& owner);
    void addDelayedCall(Component& owner, std::string_view name, float delay, float repeat,
                        std::function<void()> call);
    void cancelDelayedCalls(const Component& owner, std::string_view name, bool allNames);
    bool hasDelayedCall(const Component& owner, std::string_view name, bool anyName) const;
    void componentAttached(Component& component);
    void componentDisabled(Component& component);
    void objectActivityChanged(GameObject& object, bool wasActive);

  private:
    friend class Scene;
    struct RoutineEntry {
        Routine::Handle handle;
        Component* owner;
        RoutineId id;
        uint64_t readyFrame;
        double wakeAt;
        bool stopped;
        bool running;
        WaitKind wait = WaitKind::None;  // a copy of the promise's, so the frame loop need not touch it
    };
    struct DelayedCall {
        Component* owner;
        std::string name;
        double due;
        float repeat;
        uint64_t notBeforeFrame;
        std::function<void()> call;
        bool cancelled;
    };
    struct TimedDestroy {
        Ref<GameObject> object;
        double due;
    };

    void wake(Component& c);
    void setLive(Component& c, bool live);
    template <typename Call>
    void dispatch(CallbackList& list, Call call);
    void enable(Component& c);
    void disable(Component& c);
    void runPendingStarts();
    void resumeRoutine(RoutineEntry& entry);
    void scheduleAfterSuspend(RoutineEntry& entry);
    void runRoutines(bool endOfFrame);
    void sweepRoutines();
    void runDelayedCalls();
    void dropCancelledCalls();
    void markDestroy(GameObject& object);
    void flushDestroys();
    void destroyNow(GameObject& object);
    void applyPendingLoad();
    void unloadActive();
    void buildScene(int buildIndex);
    int indexOf(std::string_view name) const;
    bool hasRunningRoutine(const Component& c) const;

    EngineConfig config_;
    Time time_;
    Random random_;
    Services services_;
    TemplateLibrary templates_;
    Resources resources_;
    std::shared_ptr<MainLoopQueue> mainLoop_ = std::make_shared<MainLoopQueue>();
    ObjectPool pool_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;

    struct Registered {
        std::string name;
        SceneBuilder builder;
    };
    std::vector<Registered> registry_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    int pendingLoad_ = -1;
    std::shared_ptr<AsyncLoad> pendingAsync_;
    int pendingAsyncIndex_ = -1;

    // Indexed like the callback bits: Update, LateUpdate, FixedUpdate, OnGUI.
    CallbackList lists_[4];
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingWake_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<RoutineEntry> routines_;
    std::vector<std::unique_ptr<DelayedCall>> delayedCalls_;
    std::vector<std::unique_ptr<DelayedCall>> spareCalls_;
    std::vector<GameObject*> dyingObjects_;
    std::vector<Component*> dyingComponents_;
    std::vector<size_t> buildStarts_;
    bool delayedDirty_ = false;
    double earliestCallDue_ = 0.0;  // no pending call is due before this scaled time
    bool buildingScene_ = false;
    RoutineId nextRoutineId_ = 1;
    bool routinesDirty_ = false;
    int buildDepth_ = 0;

    FramePhase phase_ = FramePhase::Idle;
    GuiPass guiPass_ = GuiPass::Layout;
    bool quitRequested_ = false;
    int targetFrameRate_ = -1;
    bool screenNeverSleeps_ = false;
    uint64_t objectsCreated_ = 0;
    double fixedAccumulator_ = 0.0;
    double apartSeconds_ = 0.0;
};

}  // namespace kv
