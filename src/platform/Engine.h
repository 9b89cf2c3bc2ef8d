#pragma once
// The engine: the current scene's objects, the frame loop, game time, timed calls, routines,
// named messages, scene loading, and the services every script reaches (store, resources).
//
// One Engine exists at a time; game code reaches it through the free functions at the end of
// this header (Find, SendMessage, Time::..., Prefs()). Tests create one per test.
//
// Frame order (see docs/ENGINE.md):
//   1. clock: real dt (clamped to 1/3 s) times the time scale gives game dt
//   2. pending Start calls
//   3. input systems
//   4. timed calls that fall due, in time order (a repeating call runs once per interval passed)
//   5. pending Start calls (objects made by timed calls), then Update of every active script
//   6. routines whose wait is over, in the order they were started
//   7. late systems (tweens, animators)
//   8. end of frame: destroyed objects are freed, the store commits, a requested scene loads
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/Script.h"
#include "platform/Value.h"

namespace eng {

class SettingsStore;
struct TimedCall;
struct RoutineState;

class Engine {
public:
    static constexpr double kFixedFrame = 1.0 / 60.0;
    static constexpr double kMaxFrame = 1.0 / 3.0;
    static constexpr double kMaxAdvance = 86400.0;  // one advance() runs at most a day of game time

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static Engine* currentOrNull();

    // ---- Objects --------------------------------------------------------------------------
    // A new empty object, active, at the root or under a parent.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Takes the object and its descendants out of every query at once (handles read as gone,
    // timed calls and routines stop); frees them at the end of the frame.
    void Destroy(GameObject* obj);
    // Keeps a root object across scene loads.
    void DontDestroyOnLoad(GameObject* obj);

    // Global find by name: active objects only, the earliest created match.
    GameObject* Find(std::string_view name) const;
    // A path "A/B/C": the first name is found globally (an active object first, else any root
    // or object of that name), the rest as a child path, inactive objects included.
    GameObject* FindPath(std::string_view path) const;
    // All active objects with a tag, in creation order.
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    GameObject* FindWithTag(std::string_view tag) const;
    // Root objects of the scene in order.
    std::vector<GameObject*> roots() const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    // Creates an object tree from a template file ("Prefab/Item/Item"), named after the
    // template with "(Clone)" appended. It loads at once (if active) and starts before the next
    // update. Null, logged, when the template is missing or malformed.
    GameObject* Instantiate(std::string_view templatePath, GameObject* parent = nullptr);
    // The same tree with its root left inactive, so nothing in it awakes: building it ahead of
    // the frame that shows it. SetActive(true) on the root then awakes and starts it as
    // Instantiate would have.
    GameObject* InstantiateInactive(std::string_view templatePath, GameObject* parent = nullptr);

    // ---- Scenes -----------------------------------------------------------------------------
    // Requests a scene; it replaces the current one at the end of the frame.
    void LoadScene(const std::string& name);
    // Replaces the scene now (used by the driver and tests between frames). False, logged,
    // when the scene file is missing; the old scene is gone either way. Asked for while a frame
    // runs or while a scene loads, it is taken as LoadScene (logged): the objects of the running
    // code must not be freed under it.
    bool LoadSceneNow(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }
    // Scenes loaded so far (the same scene loaded again counts again).
    uint64_t scenesLoaded() const { return scenesLoaded_; }
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    // Called when a scene is torn down (pools and caches of engine systems reset).
    void onSceneUnload(std::function<void()> fn) { unloadHooks_.push_back(std::move(fn)); }
    // Drops every cached asset (sprite, clip, controller) that nothing holds any more, so its
    // memory goes now rather than at the next scene change. Returns how many were dropped.
    size_t unloadUnusedAssets();
    // Registered by each asset cache: drops its unused entries and tells how many.
    void onUnloadUnused(std::function<size_t()> fn) { unusedHooks_.push_back(std::move(fn)); }
    // Registered by each asset cache: how many entries it holds now (for counts()).
    void onCountCached(std::function<size_t()> fn) { cachedHooks_.push_back(std::move(fn)); }

    // Builds an object tree while suppressing Awake; then wakeTree() loads it.
    struct BuildScope {
        Engine& e;
        explicit BuildScope(Engine& en) : e(en) { ++e.building_; }
        ~BuildScope() { --e.building_; }
    };
    void wakeTree(GameObject* root);

    // ---- Messages ---------------------------------------------------------------------------
    // Runs the handler of that name on every script of the object, now, each with its own copy of
    // the argument. An inactive or missing object receives nothing; an unhandled message is
    // logged. Returns true if some script handled it.
    bool SendMessage(GameObject* obj, const std::string& message, const Value& arg = Value());

    // ---- Frames and time --------------------------------------------------------------------
    // One frame. Asked for inside a frame (by game code) it is refused, logged.
    void step(double realDt = kFixedFrame);
    void runFrames(int frames);
    // Runs fixed frames until game time has advanced by at least `seconds`; at time scale 0 it
    // stops after the same number of frames as at scale 1 (so it always ends).
    void advance(double seconds);
    double time() const { return time_; }
    double deltaTime() const { return deltaTime_; }
    double unscaledTime() const { return unscaledTime_; }
    double unscaledDeltaTime() const { return unscaledDelta_; }
    float timeScale() const { return timeScale_; }
    // 0 (paused), or kMinTimeScale to kMaxTimeScale; above is held at the cap (one frame then
    // covers at most 1/3 s x 100 of game time), between 0 and the smallest at the smallest (a
    // second of game time then takes at most 6,000 frames), NaN and negative values are refused.
    void setTimeScale(float s);
    static constexpr float kMaxTimeScale = 100;
    static constexpr float kMinTimeScale = 0.01f;
    // The most runs one repeating timed call makes in one frame to catch up.
    static constexpr double kMaxCatchUpRuns = 1000;
    uint64_t frameCount() const { return frame_; }
    bool inFrame() const { return inFrame_; }

    // ---- Systems and services ---------------------------------------------------------------
    enum class Phase { Input, Late };
    void addSystem(Phase phase, std::function<void()> fn);

    // The one state object of type T this engine keeps for a subsystem (input, layout, the
    // application model, animators, audio, tweens, sprites): made on first use, when `setup`
    // runs once with it (to add the systems and hooks that drive it), and freed with the engine,
    // after its objects. With `create` false an absent state stays absent (null).
    template <class T, class Setup>
    std::shared_ptr<T> state(Setup&& setup, bool create = true) {
        if (auto it = states_.find(std::type_index(typeid(T))); it != states_.end())
            return std::static_pointer_cast<T>(it->second);
        if (!create) return nullptr;
        auto s = std::make_shared<T>();
        states_.emplace(std::type_index(typeid(T)), s);
        setup(*this, s);
        return s;
    }
    template <class T>
    std::shared_ptr<T> findState() {
        auto it = states_.find(std::type_index(typeid(T)));
        return it == states_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    SettingsStore& store();
    void setStore(std::unique_ptr<SettingsStore> store);
    // Commits the store now (the end of a frame, a driver command).
    void commitStore();
    // Commits and copies the store's log back into its file, with the disk syncs that takes: for
    // the moments no frame is played (scene change, focus loss, going to the background, quit).
    void flushStore();
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

    // ---- Error boundary ---------------------------------------------------------------------
    // Runs game code; an exception ends that one operation and is logged with the object and
    // the method. Returns false when it failed.
    template <class F>
    bool guard(const GameObject* obj, std::string_view what, F&& fn) {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            reportError(obj, what, e.what());
        } catch (...) {
            reportError(obj, what, "unknown error");
        }
        return false;
    }
    void reportError(const GameObject* obj, std::string_view what, std::string_view message);
    // The same for a method of a script; the label "<Class>.<method><suffix>" is only built
    // when something went wrong (this runs for every message and timed call).
    template <class F>
    bool guardCall(const GameObject* obj, const Component* c, const std::string& method, const char* suffix, F&& fn) {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            reportCallError(obj, c, method, suffix, e.what());
        } catch (...) {
            reportCallError(obj, c, method, suffix, "unknown error");
        }
        return false;
    }
    void reportCallError(const GameObject* obj, const Component* c, const std::string& method, const char* suffix,
                         std::string_view message);
    // The same for a lifecycle hook (".Awake", ".Update", ...): these run for every component
    // every frame, so the label "<Class><hook>" is only built when the hook failed.
    template <class F>
    bool guardHook(const GameObject* obj, const Component* c, const char* hook, F&& fn) {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            reportHookError(obj, c, hook, e.what());
        } catch (...) {
            reportHookError(obj, c, hook, "unknown error");
        }
        return false;
    }
    void reportHookError(const GameObject* obj, const Component* c, const char* hook, std::string_view message);
    size_t errorCount() const { return errors_; }

    // ---- Timed calls and routines (used through Component) ----------------------------------
    void invoke(Component* c, const std::string& method, double delay, double interval, bool repeat);
    void cancelInvoke(Component* c, const std::string* method);
    bool isInvoking(const Component* c, const std::string* method) const;
    size_t pendingCallCount() const;
    RoutineHandle startRoutine(Component* c, Routine r, const std::string& name);
    RoutineHandle startRoutine(Component* c, const std::string& name, const Value& arg);
    void stopRoutines(Component* c, const std::string* name);
    void stopRoutine(uint64_t id);
    bool routineRunning(uint64_t id) const;
    size_t routineCount() const;

    // ---- Counts -----------------------------------------------------------------------------
    // What the engine holds now, for tests and benchmarks that watch a long session stay flat.
    // Read between frames; every figure is a plain size, nothing is walked but the objects.
    struct Counts {
        size_t objects = 0;           // objects not yet freed (destroyed ones go at the frame's end)
        size_t components = 0;        // components on those objects
        size_t updaters = 0;          // scripts in the update list
        size_t pendingStarts = 0;     // scripts waiting for their Start
        size_t timedCalls = 0;        // timed calls still to run (pendingCallCount)
        size_t timedCallEntries = 0;  // entries in the timed-call queue, cancelled ones included
        size_t routines = 0;          // routines running (routineCount)
        size_t routineEntries = 0;    // routine records kept, finished ones not yet swept included
        size_t names = 0;             // distinct object names indexed
        size_t tags = 0;              // distinct tags indexed
        size_t systems = 0;           // input and late systems
        size_t hooks = 0;             // scene-unload, unused-asset and count hooks
        size_t states = 0;            // subsystem states (input, audio, tweens, ...)
        size_t cachedAssets = 0;      // entries of the asset caches (sprites, clips, controllers) and parsed XML
        size_t logLines = 0;          // log lines kept in memory
    };
    Counts counts() const;

    // ---- Internal bookkeeping ---------------------------------------------------------------
    void objectRenamed(GameObject* o, const std::string& oldName);
    void objectRetagged(GameObject* o, const std::string& oldTag);
    void componentAttached(Component* c);
    void activationChanged(const std::vector<GameObject*>& changed, bool nowActive);
    bool building() const { return building_ > 0; }
    void queueStart(Component* c);
    void detachRoot(GameObject* o);
    void attachRoot(GameObject* o);

private:
    void flushStarts();
    void runTimedCalls();
    void dropCall(const std::shared_ptr<TimedCall>& call);
    void runUpdates();
    void runRoutines();
    void endOfFrame();
    void freeDestroyed();
    void teardownScene();
    void resumeRoutine(RoutineState& r);
    void finishRoutine(RoutineState& r);
    void stopRoutinesWhere(const std::function<bool(const RoutineState&)>& pred);
    // Stops the routines whose object is in `objs` (marks them for the walk, no set built).
    void stopRoutinesOf(const std::vector<GameObject*>& objs);
    void unindexDying(const std::vector<GameObject*>& dying);

    static Engine* current_;
    // Declared first so that it is freed last: objects freed with the engine may still ask for it.
    std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order, until freed
    std::vector<GameObject*> roots_;
    // Looked up by string_view without building a string (Find runs in every tick).
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using ObjectIndex = std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>>;
    ObjectIndex byName_;
    ObjectIndex byTag_;
    std::vector<GameObject*>* untagged_ = nullptr;  // byTag_["Untagged"]
    std::vector<Component*> updaters_;
    std::vector<Component*> startQueue_;
    std::vector<GameObject*> destroyedList_;  // destroyed since the last free, not yet freed
    std::vector<GameObject*> spareList_;      // room for the next destroyedList_
    bool anyDestroyed_ = false;
    uint64_t nextSeq_ = 1;
    int building_ = 0;

    std::string sceneName_;
    uint64_t scenesLoaded_ = 0;
    std::string pendingScene_;
    std::vector<std::function<void()>> unloadHooks_;
    std::vector<std::function<size_t()>> unusedHooks_;
    std::vector<std::function<size_t()>> cachedHooks_;
    std::vector<std::function<void()>> inputSystems_;
    std::vector<std::function<void()>> lateSystems_;

    double time_ = 0, deltaTime_ = 0, unscaledTime_ = 0, unscaledDelta_ = 0;
    float timeScale_ = 1.0f;
    uint64_t frame_ = 0;
    bool inFrame_ = false;
    bool endingFrame_ = false;   // the end of a frame, where a requested scene loads
    bool loadingScene_ = false;  // inside LoadSceneNow
    bool quit_ = false;
    size_t errors_ = 0;

    // Heap entries carry their due time and order inline, so the heap never chases pointers.
    struct CallEntry {
        double due;
        uint64_t seq;
        std::shared_ptr<TimedCall> call;
    };
    struct CallOrder {
        bool operator()(const CallEntry& a, const CallEntry& b) const;
    };
    std::vector<CallEntry> callHeap_;
    size_t cancelledInHeap_ = 0;  // cancelled entries still in callHeap_
    std::unordered_map<const Component*, std::vector<std::shared_ptr<TimedCall>>> callsByComponent_;
    uint64_t nextCallSeq_ = 1;

    std::vector<std::unique_ptr<RoutineState>> routines_;
    uint64_t nextRoutineId_ = 1;
    bool routinesDirty_ = false;

    std::unique_ptr<SettingsStore> store_;
};

// ---- Free functions for game code ----------------------------------------------------------
inline GameObject* Find(std::string_view name) { return Engine::current().Find(name); }
inline std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
    return Engine::current().FindGameObjectsWithTag(tag);
}
inline bool SendMessage(GameObject* obj, const std::string& message, const Value& arg = Value()) {
    return Engine::current().SendMessage(obj, message, arg);
}
inline void Destroy(GameObject* obj) { Engine::current().Destroy(obj); }
inline GameObject* Instantiate(std::string_view templatePath, GameObject* parent = nullptr) {
    return Engine::current().Instantiate(templatePath, parent);
}
inline void LoadScene(const std::string& name) { Engine::current().LoadScene(name); }
inline const std::string& SceneName() { return Engine::current().sceneName(); }
SettingsStore& Prefs();

namespace Time {
inline double time() { return Engine::current().time(); }
inline double deltaTime() { return Engine::current().deltaTime(); }
inline double unscaledDeltaTime() { return Engine::current().unscaledDeltaTime(); }
inline float timeScale() { return Engine::current().timeScale(); }
inline void setTimeScale(float s) { Engine::current().setTimeScale(s); }
inline uint64_t frameCount() { return Engine::current().frameCount(); }
}  // namespace Time

}  // namespace eng
