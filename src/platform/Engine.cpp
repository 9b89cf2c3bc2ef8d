/*
 * Runs the game world: it owns the objects, finds them by name and tag, and drives their scripts
 * through hooks, timed calls and coroutines. `step` is the heart of it: it advances the clocks,
 * then runs starts, input systems, timed calls, starts again, updates, routines and late systems,
 * and last the end of the frame. Destroying only marks objects and stops their work; their memory
 * goes in `freeDestroyed`, so pointers held by running code stay valid until then. A scene change
 * waits for that same point when it is asked for inside a frame.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/Resources.h"
#include "platform/SceneFile.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"

namespace eng {

// Cancelled calls left in the timed-call queue before it is swept (see cancelInvoke).
constexpr size_t kCompactCancelledAbove = 64;

// A pending timed call. Due times are computed from the start, not accumulated, so a call every
// 0.01 s falls due exactly as often as the clock says.
struct TimedCall {
    Component* comp = nullptr;
    // Read before `comp` is touched: once it gives null the object is gone and `comp` may dangle.
    ObjectRef obj;
    std::string name;
    const MethodEntry* method = nullptr;
    double origin = 0;    // game time when scheduled plus the first delay
    double interval = 0;  // repeating calls only
    uint64_t count = 0;   // repeats already run
    double due = 0;
    // Breaks ties between equal due times and tells calls scheduled during the current pass from
    // older ones. A repeating call keeps its number for life.
    uint64_t seq = 0;
    bool repeat = false;
    // The queue entry stays where it is and is thrown away when it surfaces or in a sweep.
    bool cancelled = false;
};

// What the engine knows of one coroutine. The coroutine's promise points back here, so the record
// must not move while the coroutine lives; `routines_` therefore holds it by unique pointer.
struct RoutineState {
    Engine* engine = nullptr;
    uint64_t id = 0;
    Component* owner = nullptr;
    GameObject* ownerObj = nullptr;
    ObjectRef obj;
    std::string name;
    std::coroutine_handle<Routine::promise_type> h;
    WaitKind wait = WaitKind::None;
    double until = 0;
    // Frame in which the wait began; the routine is not resumed before a later one.
    uint64_t waitFrame = 0;
    std::function<bool()> cond;
    // True while the coroutine's code or its wait condition is on the call stack, when its frame
    // must not be destroyed.
    bool running = false;
    // Asked to stop while running; the frame is destroyed once control is back in the engine.
    bool stopped = false;
    // The coroutine frame is destroyed and `h` must not be used; the record itself waits to be
    // erased.
    bool dead = false;
};

Engine* Engine::current_ = nullptr;

namespace {
constexpr double kEps = 1e-9;

bool earlier(const GameObject* a, const GameObject* b) { return a->creationSeq() < b->creationSeq(); }

void insertBySeq(std::vector<GameObject*>& v, GameObject* o) {
    // A new object is the newest: it goes last without a search.
    if (v.empty() || earlier(v.back(), o)) v.push_back(o);
    else v.insert(std::upper_bound(v.begin(), v.end(), o, earlier), o);
}

// The lists stay in creation order, so an object is found by halving: most objects share the
// tag "Untagged" and many a name, and a wave change must not walk all of them per object. Each
// object keeps a pointer to its two lists (map nodes never move), so taking it out hashes
// nothing unless its list becomes empty.
constexpr size_t kShortList = 64;

// Finds the map entry by the address of its list, because the caller has no key at hand. `keep`
// names a list that stays in the map even when empty.
template <class Index>
void eraseEmpty(Index& index, std::vector<GameObject*>* list, const std::vector<GameObject*>* keep) {
    if (!list->empty() || list == keep) return;
    for (auto it = index.begin(); it != index.end(); ++it)
        if (&it->second == list) {
            index.erase(it);
            return;
        }
}

// Takes `o` out of its list and clears the object's pointer to it. `key` must be the name or tag
// the list is stored under, which after a rename is the old one. A null `list` means the object
// has already left.
template <class Index>
void unindex(Index& index, std::vector<GameObject*>*& list, const std::string& key, GameObject* o,
             const std::vector<GameObject*>* keep = nullptr) {
    if (!list) return;
    auto& v = *list;
    list = nullptr;
    // Objects destroyed are mostly among the newest (a wave's enemies, effects): look at the end
    // of the list first, comparing pointers only, before halving it.
    auto at = v.end();
    for (size_t back = 0; back < kShortList && back < v.size(); ++back)
        if (v[v.size() - 1 - back] == o) {
            at = v.end() - 1 - static_cast<std::ptrdiff_t>(back);
            break;
        }
    // Halving relies on creation order. In a list of 1000 an old object costs 64 pointer
    // comparisons and then about ten steps.
    if (at == v.end()) at = std::lower_bound(v.begin(), v.end(), o, earlier);
    if (at != v.end() && *at == o) v.erase(at);
    // `v` lives inside the map entry, so it must not be used after this.
    if (v.empty() && &v != keep) index.erase(key);
}

// Takes the objects of `dying` (in creation order) that are still in `list` out of it in one
// pass from the first of them, comparing pointers only: a long list ("Untagged" holds most
// objects) is closed up once per frame, not once per destroyed object.
void cutFromList(std::vector<GameObject*>& list, const std::vector<GameObject*>& dying,
                 std::vector<GameObject*>* GameObject::*member, std::vector<GameObject*>* target) {
    // `dying` and `list` run in the same order, so one cursor moving forward meets each object to
    // remove in turn.
    auto next = std::find_if(dying.begin(), dying.end(), [&](GameObject* o) { return o->*member == target; });
    if (next == dying.end()) return;
    auto from = std::lower_bound(list.begin(), list.end(), *next, earlier);
    // `kept` is the next slot to fill. With a, b, c, d in the list and b, d dying it starts at 1;
    // b is passed over, c moves to slot 1, d is passed over, and the resize to 2 leaves a, c.
    size_t kept = static_cast<size_t>(from - list.begin());
    for (size_t i = kept; i < list.size(); ++i) {
        if (next != dying.end() && list[i] == *next) {
            (*next)->*member = nullptr;
            next = std::find_if(next + 1, dying.end(), [&](GameObject* o) { return o->*member == target; });
            continue;
        }
        list[kept++] = list[i];
    }
    list.resize(kept);
}
}  // namespace

// Notes what a suspended coroutine waits for; `runRoutines` reads it in later frames. The deadline
// is stored as an absolute time on the clock that belongs to the kind of wait.
void beginWait(RoutineState* s, WaitKind kind, double seconds, std::function<bool()> until) {
    if (!s) return;
    Engine& e = *s->engine;
    s->wait = kind;
    s->waitFrame = e.frameCount();
    // Written as a negation so that NaN is caught along with negative numbers; such waits become
    // zero seconds, which still lasts until the next frame.
    if (!(seconds >= 0) || !std::isfinite(seconds)) seconds = 0;
    // Game time does not move while the time scale is 0, so a scaled wait pauses with the game and
    // a real one does not.
    if (kind == WaitKind::Scaled) s->until = e.time() + seconds;
    if (kind == WaitKind::Real) s->until = e.unscaledTime() + seconds;
    s->cond = std::move(until);
}

// The handle holds only a number, so asking about a routine that ended and was erased, or after
// the engine is gone, gives false.
bool RoutineHandle::running() const {
    Engine* e = Engine::currentOrNull();
    return e && id_ != 0 && e->routineRunning(id_);
}

// ---- Construction ---------------------------------------------------------------------------

Engine::Engine() {
    if (current_) Log::warn("a second engine replaces the current one");
    current_ = this;
}

Engine::~Engine() {
    // Coroutine frames go before the objects, because the destructors of their locals may still
    // use the scripts that own them.
    for (auto& r : routines_)
        if (!r->dead) {
            // Set before the frame is destroyed, so that code run by its locals' destructors sees
            // this routine as ended.
            r->dead = true;
            r->h.destroy();
        }
    routines_.clear();
    callHeap_.clear();
    callsByComponent_.clear();
    if (store_) store_->Commit();
    // Children first is not required: components never touch other objects while freed here.
    for (auto& o : objects_)
        if (o->life_) o->life_->object = nullptr;
    // The references handed out were set to null just above, so those that outlive the engine do
    // not point at freed objects.
    objects_.clear();
    // A newer engine may have taken the place already and must keep it.
    if (current_ == this) current_ = nullptr;
}

Engine& Engine::current() {
    if (!current_) throw std::logic_error("no engine is running");
    return *current_;
}

Engine* Engine::currentOrNull() { return current_; }

// ---- Objects --------------------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    // A destroyed parent counts as none, so the new object becomes a root and does not vanish with
    // the parent.
    if (parent && parent->destroyed()) parent = nullptr;
    // The number only grows, and it is what keeps `objects_` and the index lists in creation
    // order.
    auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), nextSeq_++));
    GameObject* o = obj.get();
    objects_.push_back(std::move(obj));
    o->nameList_ = &byName_[o->name_];
    insertBySeq(*o->nameList_, o);
    // Every object starts untagged; that list is kept even when empty, so it is looked up once.
    if (!untagged_) untagged_ = &byTag_[o->tag_];
    o->tagList_ = untagged_;
    insertBySeq(*o->tagList_, o);
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        o->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(o);
    }
    return o;
}

// Marks the whole subtree, cuts its references, timed calls and routines at once, and leaves the
// hooks and the memory to `freeDestroyed`. A second call for the same object does nothing.
void Engine::Destroy(GameObject* obj) {
    if (!obj || obj->destroyed_) return;
    // The subtree is gathered before anything is marked, because an object already marked is
    // skipped together with its children.
    std::vector<GameObject*> all;
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->destroyed_) continue;
        all.push_back(o);
        for (auto* c : o->children_) stack.push_back(c);
    }
    destroyedList_.insert(destroyedList_.end(), all.begin(), all.end());
    for (GameObject* o : all) {
        o->destroyed_ = true;
        // References to the object read null from here on, although its memory is still there.
        if (o->life_) o->life_->object = nullptr;
        // A long list is closed up once when the objects are freed; until then the look-ups pass
        // over destroyed objects.
        if (o->nameList_ && o->nameList_->size() <= kShortList) unindex(byName_, o->nameList_, o->name_, o);
        if (o->tagList_ && o->tagList_->size() <= kShortList) unindex(byTag_, o->tagList_, o->tag_, o, untagged_);
        for (auto& c : o->components_)
            if (c->hasCalls_) cancelInvoke(c.get(), nullptr);
    }
    stopRoutinesOf(all);
    // Only the top object leaves its parent or the root list; the objects below stay linked to one
    // another until they are freed.
    if (obj->parent_) {
        auto& sib = obj->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), obj), sib.end());
    } else {
        detachRoot(obj);
    }
    anyDestroyed_ = true;
}

void Engine::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    while (obj->parent_) obj = obj->parent_;
    // Set on the root, since a scene change looks at roots only: keeping a child keeps its whole
    // tree.
    obj->persistent_ = true;
}

// Gives the oldest active object of that name, because the list is in creation order. Destroyed
// objects can still be in a long list and are passed over.
GameObject* Engine::Find(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy_ && !o->destroyed_) return o;
    return nullptr;
}

// Looks up the part before the first slash among all objects, then lets that object resolve the
// rest: "A/B/C" finds "A" and asks it for "B/C". An active object wins, then a root even if
// inactive, then whatever living object has the name.
GameObject* Engine::FindPath(std::string_view path) const {
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    // Without a slash `slash` is npos, and the cut then takes the whole path.
    std::string first(path.substr(0, slash));
    GameObject* head = Find(first);
    if (!head) {
        for (GameObject* r : roots_)
            if (r->name_ == first) {
                head = r;
                break;
            }
    }
    if (!head) {
        auto it = byName_.find(first);
        if (it != byName_.end())
            for (GameObject* o : it->second)
                if (!o->destroyed_) {
                    head = o;
                    break;
                }
    }
    if (!head || slash == std::string_view::npos) return head;
    return head->Find(path.substr(slash + 1));
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy_ && !o->destroyed_) out.push_back(o);
    return out;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy_ && !o->destroyed_) return o;
    return nullptr;
}

// Returned by value, so a caller may destroy or wake roots, which changes `roots_`, while it walks
// the copy.
std::vector<GameObject*> Engine::roots() const { return roots_; }

void Engine::detachRoot(GameObject* o) { roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end()); }
void Engine::attachRoot(GameObject* o) { roots_.push_back(o); }

// Expects `name_` to hold the new name already; the old one is needed to find the map entry if its
// list becomes empty. An older object goes into the new list at its place by age, not at the end.
void Engine::objectRenamed(GameObject* o, const std::string& oldName) {
    unindex(byName_, o->nameList_, oldName, o);
    o->nameList_ = &byName_[o->name_];
    insertBySeq(*o->nameList_, o);
}

void Engine::objectRetagged(GameObject* o, const std::string& oldTag) {
    unindex(byTag_, o->tagList_, oldTag, o, untagged_);
    o->tagList_ = &byTag_[o->tag_];
    insertBySeq(*o->tagList_, o);
}

GameObject* Engine::InstantiateInactive(std::string_view templatePath, GameObject* parent) {
    BuildScope scope(*this);
    GameObject* root = SceneFile::buildTemplate(*this, templatePath, parent);
    // Done inside the build scope, so no component has been woken; Awake comes through
    // `activationChanged` when the object is turned on.
    if (root) root->SetActive(false);
    return root;
}

GameObject* Engine::Instantiate(std::string_view templatePath, GameObject* parent) {
    GameObject* root = nullptr;
    {
        // The scope must close before `wakeTree`: while building, components attached by an Awake
        // would not be woken.
        BuildScope scope(*this);
        root = SceneFile::buildTemplate(*this, templatePath, parent);
    }
    if (!root) return nullptr;
    wakeTree(root);
    // An Awake may have destroyed the root already; the pointer is then still readable, but only
    // until the destroyed objects are freed.
    return root;
}

// ---- Lifecycle ------------------------------------------------------------------------------

void Engine::componentAttached(Component* c) {
    // Listed even while inactive or being built; `runUpdates` passes over it until its Start has
    // run.
    if (c->scriptClass().updates) updaters_.push_back(c);
    GameObject* o = c->owner_;
    // A component attached during a build is woken later by `wakeTree`, and one on an inactive
    // object when that is activated.
    if (building() || !o->activeInHierarchy_ || o->destroyed_) return;
    // Set before the call, so that an Awake which turns its own object off and on does not run a
    // second time.
    c->awoken_ = true;
    guardHook(o, c, ".Awake", [&] { c->Awake(); });
    // Awake may have destroyed or deactivated the object. OnEnable and Start must then not follow
    // here; a later activation brings them.
    if (!o->destroyed_ && o->activeInHierarchy_) {
        guardHook(o, c, ".OnEnable", [&] { c->OnEnable(); });
        queueStart(c);
    }
}

void Engine::wakeTree(GameObject* root) {
    if (!root || root->destroyed_ || !root->activeInHierarchy_) return;
    // The order is fixed before any Awake runs, parents ahead of children and siblings in turn,
    // because an Awake may change the tree that is being walked.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    for (GameObject* o : order) {
        if (o->destroyed_ || !o->activeInHierarchy_) continue;
        // Index-based: an Awake may add components to its own object.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // Passes over components that were woken when an earlier Awake attached them.
            if (c->awoken_) continue;
            c->awoken_ = true;
            guardHook(o, c, ".Awake", [&] { c->Awake(); });
            if (o->destroyed_ || !o->activeInHierarchy_) break;
            guardHook(o, c, ".OnEnable", [&] { c->OnEnable(); });
            queueStart(c);
        }
    }
}

// Called with the objects whose activity in the hierarchy changed. Turning on wakes those never
// woken, then enables them; turning off stops routines first and then disables.
void Engine::activationChanged(const std::vector<GameObject*>& changed, bool nowActive) {
    if (nowActive) {
        for (GameObject* o : changed) {
            if (o->destroyed_ || !o->activeInHierarchy_ || building()) continue;
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (!c->awoken_) {
                    c->awoken_ = true;
                    guardHook(o, c, ".Awake", [&] { c->Awake(); });
                }
                // Checked again for each component, as the hook of one may switch the object off;
                // the remaining ones must not be enabled then.
                if (o->destroyed_ || !o->activeInHierarchy_) break;
                guardHook(o, c, ".OnEnable", [&] { c->OnEnable(); });
                queueStart(c);
            }
        }
        return;
    }
    stopRoutinesOf(changed);
    for (GameObject* o : changed) {
        if (o->destroyed_) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // A component that never woke was never enabled either, so it gets no OnDisable.
            if (c->awoken_) guardHook(o, c, ".OnDisable", [&] { c->OnDisable(); });
        }
    }
}

void Engine::queueStart(Component* c) {
    // Start runs once in a component's life, and turning an object off and on before its turn must
    // not queue it twice.
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.push_back(c);
}

void Engine::flushStarts() {
    // A Start may create objects that queue their own. They fill a fresh queue while the batch
    // runs, and the loop goes on until none are left.
    while (!startQueue_.empty()) {
        std::vector<Component*> batch;
        batch.swap(startQueue_);
        for (Component* c : batch) {
            // Cleared even if Start is skipped below, so that an object inactive at this moment
            // can be queued again when it is enabled.
            c->startQueued_ = false;
            GameObject* o = c->owner_;
            if (c->started_ || o->destroyed_ || !o->activeInHierarchy_) continue;
            c->started_ = true;
            guardHook(o, c, ".Start", [&] { c->Start(); });
        }
    }
}

// ---- Scenes ---------------------------------------------------------------------------------

void Engine::LoadScene(const std::string& name) { pendingScene_ = name.empty() ? std::string(" ") : name; }

// Replaces the scene on the spot when no object code is running, otherwise leaves the request for
// the end of the frame. The result tells whether the scene was built, or for a postponed one only
// whether its file was found.
bool Engine::LoadSceneNow(const std::string& name) {
    // `endOfFrame` calls this with `inFrame_` still set; `endingFrame_` marks that moment as
    // allowed.
    if (loadingScene_ || (inFrame_ && !endingFrame_)) {
        // Tearing the scene down here would free the objects whose code is running (an Update,
        // a routine step, an Awake of the scene being loaded).
        Log::warn("scene \"" + name + "\" asked for at once " +
                  (loadingScene_ ? "while a scene loads" : "inside a frame") + "; it loads at the end of the frame");
        LoadScene(name);
        return Resources::resolve("Scene/" + name, kXmlExtensions).has_value();
    }
    // Lowers the flag on every way out, an exception included; left up, it would postpone all
    // later loads.
    struct Loading {
        bool& flag;
        explicit Loading(bool& f) : flag(f) { flag = true; }
        ~Loading() { flag = false; }
    } loading(loadingScene_);
    // Drops an older request, which would otherwise replace this scene at the next frame end. One
    // made by the new scene's Awake or Start comes later and is kept.
    pendingScene_.clear();
    teardownScene();
    sceneName_ = name;
    ++scenesLoaded_;
    bool ok;
    {
        // The whole scene is built before the first Awake, so a script can find objects that stand
        // later in the file.
        BuildScope scope(*this);
        ok = SceneFile::buildScene(*this, name);
    }
    // Persistent roots come from earlier and are not woken again.
    for (GameObject* r : roots())
        if (!r->persistent_) wakeTree(r);
    flushStarts();
    return ok;
}

size_t Engine::unloadUnusedAssets() {
    size_t dropped = 0;
    for (auto& hook : unusedHooks_) guard(nullptr, "unload unused assets", [&] { dropped += hook(); });
    return dropped;
}

void Engine::teardownScene() {
    flushStore();
    for (GameObject* r : roots())
        if (!r->persistent_) Destroy(r);
    // Timed calls and routines of the old scene go with it, persistent objects keep theirs.
    for (auto& hook : unloadHooks_) guard(nullptr, "scene unload", hook);
    // Freed at once, so the new scene is built without the old objects and their OnDestroy hooks
    // do not run among new ones.
    freeDestroyed();
    if (routinesDirty_) {
        routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const auto& r) { return r->dead; }),
                        routines_.end());
        routinesDirty_ = false;
    }
}

// ---- Messages -------------------------------------------------------------------------------

bool Engine::SendMessage(GameObject* obj, const std::string& message, const Value& arg) {
    if (!obj || obj->destroyed_) {
        Log::warn("message \"" + message + "\" sent to an object that no longer exists");
        return false;
    }
    if (!obj->activeInHierarchy_) {
        Log::warn("message \"" + message + "\" to inactive object \"" + obj->path() + "\" not delivered");
        return false;
    }
    bool handled = false;
    // A handler may destroy the object; the loop asks this reference before it touches the next
    // component.
    ObjectRef keep = obj->ref();
    // Taken before any call, because a handler may add components and so move the object's own
    // array.
    std::vector<Component*> targets;
    targets.reserve(obj->components_.size());
    for (auto& c : obj->components_) targets.push_back(c.get());
    for (Component* c : targets) {
        if (!keep.alive()) break;
        const MethodEntry* m = c->scriptClass().findMethod(message);
        if (!m) continue;
        // Counts as handled as soon as a script has the method, even if the call then fails.
        handled = true;
        // Made anew for each script, since `arg` is const and is passed to several handlers in
        // turn.
        Value copy(arg);
        guardCall(obj, c, message, "", [&] { m->call(*c, copy); });
    }
    if (!handled) Log::warn("no script on \"" + obj->path() + "\" handles message \"" + message + "\"");
    return handled;
}

// ---- Timed calls ----------------------------------------------------------------------------

bool Engine::CallOrder::operator()(const CallEntry& a, const CallEntry& b) const {
    // std heap functions keep the largest first; "larger" here means later.
    if (a.due != b.due) return a.due > b.due;
    // At equal times the call scheduled first runs first: of numbers 5 and 6, both due at 2.0,
    // number 5 leads.
    return a.seq > b.seq;
}

// Puts one shared call into two places: the queue ordered by due time, which runs it, and the list
// of its component, through which it is cancelled and asked about. Bad delays become 0, and a bad
// interval turns a repeating call into a single one.
void Engine::invoke(Component* c, const std::string& method, double delay, double interval, bool repeat) {
    if (!c || !c->owner_ || c->owner_->destroyed_) return;
    const MethodEntry* m = c->scriptClass().findMethod(method);
    // Timed calls pass no argument, so only methods that take none can be scheduled.
    if (!m || m->arity != 0) {
        Log::error("cannot schedule \"" + method + "\" on \"" + c->owner_->path() + "\": " + c->typeName() +
                   (m ? " takes an argument there" : " has no such method"));
        return;
    }
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    if (repeat && !(interval > 0 && std::isfinite(interval))) {
        Log::error("repeating call \"" + method + "\" needs an interval above 0; it runs once");
        repeat = false;
    }
    auto call = std::make_shared<TimedCall>();
    call->comp = c;
    call->obj = c->owner_->ref();
    call->name = method;
    call->method = m;
    // Later runs are counted from here: at time 10 with a delay of 2 and an interval of 0.5 they
    // fall at 12, 12.5, 13.
    call->origin = time_ + delay;
    call->interval = interval;
    call->due = call->origin;
    call->seq = nextCallSeq_++;
    call->repeat = repeat;
    // The entry carries its own due time and number. The heap is ordered by these, so they must
    // not change while the entry is in it.
    callHeap_.push_back(CallEntry{call->due, call->seq, call});
    std::push_heap(callHeap_.begin(), callHeap_.end(), CallOrder());
    callsByComponent_[c].push_back(std::move(call));
    // Lets `Destroy` and the freeing pass skip the map look-up for components without timed calls.
    c->hasCalls_ = true;
}

// A null `method` cancels all calls of the component. They leave its list at once, while their
// queue entries are only flagged.
void Engine::cancelInvoke(Component* c, const std::string* method) {
    auto it = callsByComponent_.find(c);
    if (it == callsByComponent_.end()) return;
    auto& v = it->second;
    for (auto& call : v)
        if (!call->cancelled && (!method || call->name == *method)) {
            call->cancelled = true;
            ++cancelledInHeap_;
        }
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& call) { return call->cancelled; }), v.end());
    if (v.empty()) {
        callsByComponent_.erase(it);
        // `v` went with the map entry and must not be used below.
        c->hasCalls_ = false;
    }
    // A cancelled call waits in the queue until its time comes; a script that cancels and
    // schedules a distant call again and again would fill the queue with them, so once they are
    // most of it they go in one pass (the order of the rest is the same).
    if (cancelledInHeap_ > kCompactCancelledAbove && cancelledInHeap_ * 2 > callHeap_.size()) {
        std::erase_if(callHeap_, [](const CallEntry& e) { return e.call->cancelled; });
        std::make_heap(callHeap_.begin(), callHeap_.end(), CallOrder());
        cancelledInHeap_ = 0;
    }
}

// Removes a call that has run its course from its component's list. Its queue entry has been
// popped by then, so the count of cancelled entries is not touched.
void Engine::dropCall(const std::shared_ptr<TimedCall>& call) {
    auto it = callsByComponent_.find(call->comp);
    if (it == callsByComponent_.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), call), v.end());
    if (v.empty()) {
        callsByComponent_.erase(it);
        call->comp->hasCalls_ = false;
    }
}

bool Engine::isInvoking(const Component* c, const std::string* method) const {
    auto it = callsByComponent_.find(c);
    if (it == callsByComponent_.end()) return false;
    for (const auto& call : it->second)
        if (!call->cancelled && (!method || call->name == *method)) return true;
    return false;
}

Engine::Counts Engine::counts() const {
    Counts n;
    n.objects = objects_.size();
    for (const auto& o : objects_) n.components += o->components().size();
    n.updaters = updaters_.size();
    n.pendingStarts = startQueue_.size();
    n.timedCalls = pendingCallCount();
    // Includes cancelled entries still in the queue, so it can exceed `timedCalls`;
    // `routineEntries` likewise includes ended routines not yet erased.
    n.timedCallEntries = callHeap_.size();
    n.routines = routineCount();
    n.routineEntries = routines_.size();
    n.names = byName_.size();
    n.tags = byTag_.size();
    n.systems = inputSystems_.size() + lateSystems_.size();
    n.hooks = unloadHooks_.size() + unusedHooks_.size() + cachedHooks_.size();
    n.states = states_.size();
    n.cachedAssets = Resources::cachedCount();
    for (const auto& hook : cachedHooks_) n.cachedAssets += hook();
    n.logLines = Log::lines().size();
    return n;
}

size_t Engine::pendingCallCount() const {
    size_t n = 0;
    for (const auto& [c, v] : callsByComponent_) n += v.size();
    return n;
}

void Engine::runTimedCalls() {
    const double now = time_ + kEps;
    const uint64_t firstNew = nextCallSeq_;  // calls scheduled during this pass wait for the next frame
    // Entries that are due but too new are held outside the queue, otherwise they would come to
    // the top again and the loop would not end.
    std::vector<CallEntry> deferred;
    while (!callHeap_.empty()) {
        CallEntry& top = callHeap_.front();
        // A cancelled entry at the top is removed whatever its time. `top` refers into the heap
        // and is stale after the pop.
        if (!top.call->cancelled && top.due > now) break;
        std::pop_heap(callHeap_.begin(), callHeap_.end(), CallOrder());
        CallEntry entry = std::move(callHeap_.back());
        callHeap_.pop_back();
        TimedCall& call = *entry.call;
        if (call.cancelled) {
            // The count can be 0 here: a sweep during this pass resets it while cancelled entries
            // may sit in `deferred`.
            if (cancelledInHeap_ > 0) --cancelledInHeap_;
            continue;
        }
        // Without this a method that schedules itself with no delay would run forever within one
        // frame.
        if (entry.seq >= firstNew) {
            deferred.push_back(std::move(entry));
            continue;
        }
        GameObject* o = call.obj.get();
        if (!o) {
            call.cancelled = true;
            continue;
        }
        Component* c = call.comp;
        const MethodEntry* m = call.method;
        std::shared_ptr<TimedCall> keep = entry.call;  // the callback may cancel and drop it
        if (call.repeat) {
            // Counted before the method runs. The due time is multiplied out from `origin`, so
            // rounding does not add up over many runs.
            ++call.count;
            call.due = call.origin + static_cast<double>(call.count) * call.interval;
            // A call far behind (a long stall, a huge time scale) catches up at most
            // kMaxCatchUpRuns times in one frame; the runs beyond are dropped, not queued, so
            // that a frame always ends.
            if (now - call.due > kMaxCatchUpRuns * call.interval) {
                // Whole intervals since the first due time: from 0 with an interval of 2, a clock
                // at 101 gives 50.
                const double behind = std::floor((now - call.origin) / call.interval);
                Log::once(LogLevel::Warning, "catch-up:" + call.name,
                          "timed call " + call.name + " fell " +
                              formatDoubleShortest(behind - static_cast<double>(call.count)) +
                              " runs behind; the missed runs are dropped");
                // The jump goes by whole intervals, so the call keeps its rhythm. If the limit
                // were 10, that 50 would become 40 and the call would next be due at 80.
                call.count = static_cast<uint64_t>(behind - kMaxCatchUpRuns);
                call.due = call.origin + static_cast<double>(call.count) * call.interval;
            }
            // The key is refreshed while the entry is outside the heap. Back in the queue before
            // the method runs, the call can be cancelled by its own method.
            entry.due = call.due;
            callHeap_.push_back(std::move(entry));
            std::push_heap(callHeap_.begin(), callHeap_.end(), CallOrder());
        } else {
            // Retired before the method runs, so inside it `isInvoking` no longer counts this call
            // and the method may schedule itself anew.
            call.cancelled = true;  // done
            dropCall(keep);
        }
        guardCall(o, c, call.name, " (timed call)", [&] { m->call(*c, Value()); });
    }
    // They run in the next frame at the earliest.
    for (auto& d : deferred) {
        callHeap_.push_back(std::move(d));
        std::push_heap(callHeap_.begin(), callHeap_.end(), CallOrder());
    }
}

// ---- Routines -------------------------------------------------------------------------------

RoutineHandle Engine::startRoutine(Component* c, const std::string& name, const Value& arg) {
    const RoutineEntry* r = c->scriptClass().findRoutine(name);
    if (!r) throw BindingError(c->typeName() + " has no routine " + name);
    if (r->arity == 1 && arg.isNone()) throw BindingError("routine " + name + " needs an argument");
    return startRoutine(c, r->make(*c, arg), name);
}

// Takes over the coroutine and runs its first step before returning, up to its first wait.
RoutineHandle Engine::startRoutine(Component* c, Routine routine, const std::string& name) {
    if (!routine.valid()) return {};
    GameObject* o = c->owner_;
    if (o->destroyed_ || !o->activeInHierarchy_) {
        Log::error("routine " + name + " not started: \"" + o->path() + "\" is inactive");
        return {};  // the Routine's destructor frees the coroutine
    }
    auto st = std::make_unique<RoutineState>();
    st->engine = this;
    st->id = nextRoutineId_++;
    st->owner = c;
    st->ownerObj = o;
    st->obj = o->ref();
    st->name = name;
    // From here the engine owns the coroutine and `finishRoutine` must destroy it.
    st->h = routine.release();
    st->h.promise().state = st.get();
    // Taken before the pointer is moved; the record stays at its address even if the first step
    // starts other routines and `routines_` grows.
    RoutineState& ref = *st;
    routines_.push_back(std::move(st));
    resumeRoutine(ref);
    // A routine that never waits is already finished here, but its record is still in the list, so
    // the number can be read.
    return RoutineHandle(ref.id);
}

// Runs the coroutine up to its next wait or its end, reports an exception it left behind, and
// frees it if it is done or was stopped on the way.
void Engine::resumeRoutine(RoutineState& r) {
    r.running = true;
    // Cleared beforehand, because the next wait is written by `beginWait` while the coroutine
    // runs.
    r.wait = WaitKind::None;
    r.cond = nullptr;
    r.h.resume();
    r.running = false;
    // The promise keeps the exception; it is thrown again here only to get at its text.
    if (r.h.promise().error) {
        try {
            std::rethrow_exception(r.h.promise().error);
        } catch (const std::exception& e) {
            reportError(r.ownerObj, r.owner->typeName() + "." + r.name + " (routine)", e.what());
        } catch (...) {
            reportError(r.ownerObj, r.owner->typeName() + "." + r.name + " (routine)", "unknown error");
        }
        r.h.promise().error = nullptr;
    }
    if (r.h.done() || r.stopped) finishRoutine(r);
}

void Engine::finishRoutine(RoutineState& r) {
    if (r.dead) return;
    // Set first, since destroying the frame runs the destructors of its locals, which may stop
    // routines and come back here. The record stays, because callers are walking `routines_` by
    // index.
    r.dead = true;
    r.h.destroy();
    routinesDirty_ = true;
}

void Engine::stopRoutinesOf(const std::vector<GameObject*>& objs) {
    if (routines_.empty() || objs.empty()) return;
    // With the objects marked, one pass over the routines is enough and no routine has to be
    // searched for in `objs`. The marks are taken off again below.
    for (GameObject* o : objs) o->marked_ = true;
    // A routine not yet stopped belongs to an object that is still there (Destroy stops them).
    stopRoutinesWhere([](const RoutineState& r) { return !r.stopped && r.ownerObj && r.ownerObj->marked_; });
    for (GameObject* o : objs) o->marked_ = false;
}

void Engine::stopRoutinesWhere(const std::function<bool(const RoutineState&)>& pred) {
    // By index with the size read each time, since freeing a frame can run code that starts
    // routines and makes the list grow.
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineState& r = *routines_[i];
        if (r.dead || !pred(r)) continue;
        // The frame of a running coroutine is still in use by the code that called this, so it is
        // only flagged.
        if (r.running) r.stopped = true;  // freed when it next suspends
        else finishRoutine(r);
    }
}

void Engine::stopRoutines(Component* c, const std::string* name) {
    stopRoutinesWhere([&](const RoutineState& r) { return r.owner == c && (!name || r.name == *name); });
}

void Engine::stopRoutine(uint64_t id) {
    stopRoutinesWhere([&](const RoutineState& r) { return r.id == id; });
}

// Numbers are not reused, so one that is no longer in the list belongs to a routine that has
// ended.
bool Engine::routineRunning(uint64_t id) const {
    for (const auto& r : routines_)
        if (r->id == id) return !r->dead && !r->stopped;
    return false;
}

size_t Engine::routineCount() const {
    size_t n = 0;
    for (const auto& r : routines_)
        if (!r->dead && !r->stopped) ++n;
    return n;
}

void Engine::runRoutines() {
    const size_t n = routines_.size();  // routines started during this pass wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        RoutineState& r = *routines_[i];
        // A wait begun in this frame is not looked at before the next, so a wait of zero seconds
        // lasts one frame and a routine cannot take two steps in one pass.
        if (r.dead || r.stopped || r.running || r.waitFrame >= frame_) continue;
        bool ready = false;
        switch (r.wait) {
            case WaitKind::None:
            case WaitKind::Frame: ready = true; break;
            case WaitKind::Scaled: ready = time_ + kEps >= r.until; break;
            case WaitKind::Real: ready = unscaledTime_ + kEps >= r.until; break;
            case WaitKind::Until: {
                // Counted as running: a condition that stops its routine or deactivates or
                // destroys its object must not free the frame whose locals it is still reading.
                r.running = true;
                bool failed =
                    !guardCall(r.ownerObj, r.owner, r.name, " (wait condition)", [&] { ready = !r.cond || r.cond(); });
                r.running = false;
                // A condition that fails ends its routine; asked again, it would report the same
                // error every frame.
                if (failed || r.stopped) {
                    finishRoutine(r);
                    continue;
                }
                break;
            }
        }
        if (ready && !r.dead) resumeRoutine(r);
    }
}

// ---- Frames ---------------------------------------------------------------------------------

void Engine::setTimeScale(float s) {
    if (!std::isfinite(s) || s < 0) {
        Log::error("time scale " + formatFloatForPrint(s) + " refused");
        return;
    }
    if (s > kMaxTimeScale) {
        Log::warn("time scale " + formatFloatForPrint(s) + " held at " + formatFloatForPrint(kMaxTimeScale));
        s = kMaxTimeScale;
    }
    // 0 stays allowed and pauses the game. Tiny values are raised because the smallest scale
    // bounds how many frames `advance` may need.
    if (s > 0 && s < kMinTimeScale) {
        Log::warn("time scale " + formatFloatForPrint(s) + " held at " + formatFloatForPrint(kMinTimeScale));
        s = kMinTimeScale;
    }
    timeScale_ = s;
}

void Engine::addSystem(Phase phase, std::function<void()> fn) {
    (phase == Phase::Input ? inputSystems_ : lateSystems_).push_back(std::move(fn));
}

// One frame. The order matters: Start comes before Update, timed calls before updates, and freeing
// after everything that may hold a pointer.
void Engine::step(double realDt) {
    if (inFrame_) {
        Log::error("a frame was asked for inside a frame; ignored");
        return;
    }
    inFrame_ = true;
    if (!std::isfinite(realDt) || realDt < 0) realDt = 0;
    // A long stall counts as one frame of the greatest length; the rest of the time is dropped
    // from both clocks.
    double dt = std::min(realDt, kMaxFrame);
    // Raised before anything runs, so that waits begun in earlier frames count as old in
    // `runRoutines`.
    ++frame_;
    unscaledDelta_ = dt;
    unscaledTime_ += dt;
    deltaTime_ = dt * static_cast<double>(timeScale_);
    time_ += deltaTime_;

    flushStarts();
    // By index over copies: a system may register another one (the first animator or sound
    // shown from inside a system) without invalidating what runs.
    for (size_t i = 0; i < inputSystems_.size(); ++i) {
        auto fn = inputSystems_[i];
        guard(nullptr, "input", fn);
    }
    runTimedCalls();
    // Objects made by input systems or timed calls get their Start here and so take part in this
    // frame's updates. Those made later start in the next frame.
    flushStarts();
    runUpdates();
    runRoutines();
    for (size_t i = 0; i < lateSystems_.size(); ++i) {
        auto fn = lateSystems_[i];
        guard(nullptr, "late update", fn);
    }
    // Still inside the frame, so hooks run here cannot begin another one.
    endOfFrame();
    inFrame_ = false;
}

void Engine::runFrames(int frames) {
    if (inFrame_) {
        Log::error("frames were asked for inside a frame; ignored");
        return;
    }
    for (int i = 0; i < frames && !quit_; ++i) step(kFixedFrame);
}

void Engine::advance(double seconds) {
    if (inFrame_) {
        // Each step would be refused and the loop below would spin through its whole budget.
        Log::error("game time was asked to advance inside a frame; ignored");
        return;
    }
    // Also turns NaN away, for which the comparison is false.
    if (!(seconds > 0)) return;
    if (seconds > kMaxAdvance) {
        Log::error("advance of " + formatFloatForPrint(static_cast<float>(seconds)) + " s cut to one day");
        seconds = kMaxAdvance;
    }
    const double target = time_ + seconds;
    // Frames needed at a time scale of 1. The small subtraction keeps a rounding error from adding
    // one: if a frame were 0.02 s, one second would give 50.
    const double budget = std::ceil(seconds / kFixedFrame - kEps);
    double stalled = 0;
    double total = 0;
    while (time_ + kEps < target && !quit_) {
        // While paused, game time never reaches the target, so the loop gives up after as many
        // paused frames as the advance would take at normal speed.
        if (timeScale_ <= 0 && stalled >= budget) break;
        // A time scale at its smallest takes this many frames; a guard, should a routine keep
        // changing the scale.
        if (++total > budget / static_cast<double>(kMinTimeScale) + 60) break;
        if (timeScale_ <= 0) ++stalled;
        step(kFixedFrame);
    }
}

void Engine::runUpdates() {
    // Components added during the pass are left for the next frame. The list only shrinks in
    // `freeDestroyed`, so the indices hold.
    const size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        GameObject* o = c->owner_;
        // Checked at each turn, because the Update of one script may destroy or switch off the
        // next. Without the last test an Update could come before its Start.
        if (o->destroyed_ || !o->activeInHierarchy_ || !c->enabled_ || !c->started_) continue;
        guardHook(o, c, ".Update", [&] { c->Update(); });
    }
}

void Engine::endOfFrame() {
    freeDestroyed();
    // Comes after the freeing, which can end more routines. No routine is being stepped here, so
    // the records can be erased.
    if (routinesDirty_) {
        routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const auto& r) { return r->dead; }),
                        routines_.end());
        routinesDirty_ = false;
    }
    commitStore();
    if (!pendingScene_.empty()) {
        // A single space stands for a request with an empty name, because an empty `pendingScene_`
        // means no request.
        std::string name = pendingScene_ == " " ? std::string() : pendingScene_;
        // Lets `LoadSceneNow` pass its own check, which would otherwise postpone the load again
        // and again.
        struct Ending {
            bool& flag;
            explicit Ending(bool& f) : flag(f) { flag = true; }
            ~Ending() { flag = false; }
        } ending(endingFrame_);
        LoadSceneNow(name);
    }
}

// Runs the last hooks of the destroyed objects, takes them out of every list that holds bare
// pointers to them, and only then frees them. Hooks may destroy further objects, hence the passes;
// after eight the rest waits for the next call, as `anyDestroyed_` stays set.
void Engine::freeDestroyed() {
    for (int pass = 0; anyDestroyed_ && pass < 8; ++pass) {
        anyDestroyed_ = false;
        // Those destroyed so far, in creation order; any destroyed by the calls below wait for the
        // next pass.
        // The two lists trade their room, so a wave change allocates none.
        std::vector<GameObject*> dying = std::move(destroyedList_);
        destroyedList_ = std::move(spareList_);
        destroyedList_.clear();
        // `Destroy` adds objects in the order of its walk, but the single-pass removals below need
        // creation order.
        std::sort(dying.begin(), dying.end(), earlier);
        for (GameObject* o : dying) {
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (!c->awoken_) continue;
                // An object that was inactive when destroyed has had its OnDisable already.
                if (o->activeInHierarchy_) guardHook(o, c, ".OnDisable", [&] { c->OnDisable(); });
                guardHook(o, c, ".OnDestroy", [&] { c->OnDestroy(); });
            }
        }
        // Every owner in `dying` is destroyed, and an owner destroyed since never runs again.
        auto gone = [](Component* c) { return c->owner_->destroyed_; };
        // Includes objects destroyed by the hooks just run; they are freed in the next pass, but
        // must not be updated or started before that.
        updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(), gone), updaters_.end());
        startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), gone), startQueue_.end());
        for (GameObject* o : dying)
            for (auto& c : o->components_)
                if (c->hasCalls_) callsByComponent_.erase(c.get());
        unindexDying(dying);
        // A routine's frame must never outlive its script.
        stopRoutinesOf(dying);
        // Both in creation order: one merge-like pass from the first one freed, no lookup per
        // living object (a wave's enemies are among the newest objects).
        if (!dying.empty()) {
            auto next = dying.begin();
            // `kept` is the next slot to fill, as in `cutFromList`: of a, b, c, d, e with b and d
            // dying, c moves to slot 1 and e to slot 2, and three remain.
            size_t kept =
                static_cast<size_t>(std::lower_bound(objects_.begin(), objects_.end(), dying.front(),
                                                     [](const std::unique_ptr<GameObject>& a, const GameObject* b) {
                                                         return earlier(a.get(), b);
                                                     }) -
                                    objects_.begin());
            for (size_t i = kept; i < objects_.size(); ++i) {
                if (next != dying.end() && *next == objects_[i].get()) {
                    ++next;
                    continue;
                }
                // Moving into a slot frees the dying object still held there; those at the end go
                // with the resize. The test avoids moving a pointer onto itself.
                if (kept != i) objects_[kept] = std::move(objects_[i]);
                ++kept;
            }
            objects_.resize(kept);
        }
        // Its pointers are dead now; only the room is kept, and the list is cleared before it is
        // used again.
        spareList_ = std::move(dying);
    }
}

// The dying objects still in a long name or tag list (see Destroy) leave it here, each list in
// one pass. Such lists are few: "Untagged" and names shared by many objects.
void Engine::unindexDying(const std::vector<GameObject*>& dying) {
    auto cut = [&](ObjectIndex& index, std::vector<GameObject*>* GameObject::*member,
                   const std::vector<GameObject*>* keep) {
        for (GameObject* o : dying) {
            std::vector<GameObject*>* list = o->*member;
            if (!list) continue;
            // This also clears the pointer in every dying object of that list, so the others are
            // skipped and no list is cut twice.
            cutFromList(*list, dying, member, list);
            eraseEmpty(index, list, keep);
        }
    };
    cut(byName_, &GameObject::nameList_, nullptr);
    // The list of untagged objects stays even when empty, because `untagged_` points at it for the
    // engine's whole life.
    cut(byTag_, &GameObject::tagList_, untagged_);
}

// ---- Store and errors -----------------------------------------------------------------------

SettingsStore& Engine::store() {
    // Until a store is set, settings are kept in memory only. It is made on first use, so callers
    // always get a store.
    if (!store_) store_ = SettingsStore::OpenInMemory();
    return *store_;
}

void Engine::setStore(std::unique_ptr<SettingsStore> store) {
    // Changes in the outgoing store are committed before it is freed.
    if (store_) store_->Commit();
    store_ = std::move(store);
}

void Engine::commitStore() {
    if (store_) store_->Commit();
}

void Engine::flushStore() {
    if (store_) store_->Checkpoint();
}

void Engine::reportCallError(const GameObject* obj, const Component* c, const std::string& method, const char* suffix,
                             std::string_view message) {
    reportError(obj, c->typeName() + "." + method + suffix, message);
}

void Engine::reportHookError(const GameObject* obj, const Component* c, const char* hook, std::string_view message) {
    reportError(obj, c->typeName() + hook, message);
}

void Engine::reportError(const GameObject* obj, std::string_view what, std::string_view message) {
    // Counted for every reported error, also those without an object.
    ++errors_;
    std::string where = obj ? " on \"" + obj->path() + "\"" : std::string();
    Log::error("error in " + std::string(what) + where + ": " + std::string(message));
}

// Throws when no engine is running, because `Engine::current` does.
SettingsStore& Prefs() { return Engine::current().store(); }

}  // namespace eng
