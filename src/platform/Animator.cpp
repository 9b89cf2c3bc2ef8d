/*
 * Plays the states of a controller on a game object: it draws sprite frames by time, fires events
 * into the object's components and follows triggers from state to state. A controller goes from
 * XML through fromXml into a shared, cached definition; setController takes it and enterState
 * starts its default state. Once a frame the Late system calls advance for the registered
 * animators, which in turn uses fireEvent, enterState and showFrame. An event may change the
 * animator in the middle of a step, so enterState and setController raise serial_, and advance
 * compares it to notice.
 */
#include "platform/Animator.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/Resources.h"
#include "platform/Sprite.h"
#include "platform/Text.h"
#include "platform/Widgets.h"

namespace eng {

ENG_REGISTER_SCRIPT(Animator)

namespace {

// Bounds on one advance, so a huge step or a ring of zero-length states cannot hang a frame.
constexpr int kMaxStateHops = 64;
constexpr int kMaxLoopWraps = 1000;

// What one engine keeps: the animators to advance (in the order they were shown) and the
// controllers loaded by path (emptied on scene unload; animators keep theirs).
struct AnimState {
    Engine* engine = nullptr;
    // A slot is set to null when its animator unregisters, not erased, so the indexes of a running
    // pass stay right; dirty tells compact that there are slots to remove.
    std::vector<Animator*> animators;
    bool dirty = false;
    std::unordered_map<std::string, AnimatorControllerRef> controllers;

    void compact() {
        if (!dirty) return;
        std::erase(animators, nullptr);
        dirty = false;
    }
    void run() {
        compact();
        const double dt = engine->deltaTime();
        // Animators shown during this pass start on the next frame.
        const size_t n = animators.size();
        // Walks by index, since an animator shown during the pass is appended and may move the
        // vector's storage; an iterator would dangle.
        for (size_t i = 0; i < n; ++i) {
            Animator* a = animators[i];
            if (!a || !a->enabled()) continue;
            GameObject* o = a->gameObject();
            if (!o || o->destroyed() || !o->activeInHierarchy()) continue;
            engine->guard(o, "Animator.advance", [&] { a->advance(dt); });
        }
        compact();
    }
};

// With create false the result may be null, for an engine that has no such state yet. The Late
// system holds the state strongly and the other callbacks weakly, so these do nothing once it is
// gone.
std::shared_ptr<AnimState> animState(Engine& e, bool create) {
    return e.state<AnimState>(
        [](Engine& engine, const std::shared_ptr<AnimState>& s) {
            s->engine = &engine;
            engine.addSystem(Engine::Phase::Late, [s] { s->run(); });
            std::weak_ptr<AnimState> weak = s;
            engine.onSceneUnload([weak] {
                if (auto st = weak.lock()) st->controllers.clear();
            });
            engine.onCountCached([weak]() -> size_t {
                auto st = weak.lock();
                return st ? st->controllers.size() : 0;
            });
            engine.onUnloadUnused([weak]() -> size_t {
                auto st = weak.lock();
                // A count of 1 means the cache is the sole owner, so the controller goes. A null
                // entry, left by a failed load, has a count of 0 and stays, which keeps a broken
                // path from being read again.
                return st ? std::erase_if(st->controllers, [](const auto& kv) { return kv.second.use_count() == 1; })
                          : 0;
            });
        },
        create);
}

// An absent attribute and an unreadable one both come back empty; only the second sets bad. bad is
// not cleared here, so one flag can gather several calls.
std::optional<float> floatAttr(const pugi::xml_node& n, const char* name, const std::string& where, bool& bad) {
    auto a = attr(n, name);
    if (!a) return std::nullopt;
    auto f = parseFloat(*a);
    if (!f) {
        Log::error(where + ": " + name + "=\"" + *a + "\" is not a number");
        bad = true;
    }
    return f;
}

std::optional<bool> boolAttr(const pugi::xml_node& n, const char* name, const std::string& where) {
    auto a = attr(n, name);
    if (!a) return std::nullopt;
    if (*a == "true" || *a == "1") return true;
    if (*a == "false" || *a == "0") return false;
    Log::error(where + ": " + name + "=\"" + *a + "\" is not true or false; read as false");
    return false;
}

}  // namespace

// ---- Events ---------------------------------------------------------------------------------

Value AnimEvent::packed() const {
    // The order is fixed as string, float, int. An event with "a" and 3 gives the list "a", 3;
    // with 3 alone it gives the bare 3, and with nothing an empty value.
    ValueList parts;
    if (hasString) parts.emplace_back(s);
    if (hasFloat) parts.emplace_back(f);
    if (hasInt) parts.emplace_back(i);
    if (parts.empty()) return Value();
    if (parts.size() == 1) return parts.front();
    return Value(std::move(parts));
}

// ---- Controller -----------------------------------------------------------------------------

const AnimStateDef* AnimatorController::findState(std::string_view name) const {
    int i = stateIndex(name);
    return i < 0 ? nullptr : &states[static_cast<size_t>(i)];
}

int AnimatorController::stateIndex(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// A transition from the exact state wins over one from "Any", wherever they stand in the file;
// within each kind the first listed wins.
const AnimTransitionDef* AnimatorController::transitionFor(std::string_view trigger, std::string_view from) const {
    const AnimTransitionDef* any = nullptr;
    for (const auto& t : transitions) {
        if (t.trigger != trigger) continue;
        if (t.from == from) return &t;
        if (!any && t.from == "Any") any = &t;
    }
    return any;
}

// Faulty parts are logged and left out or replaced by a default, and null comes back just for a
// wrong root or when no state is left. States are read before anything is checked against them,
// because next, default and triggers may name a state from anywhere in the file.
std::shared_ptr<AnimatorController> AnimatorController::fromXml(const pugi::xml_node& root, const std::string& where) {
    if (!root || std::string_view(root.name()) != "AnimatorController") {
        Log::error(where + ": not an animator controller (the root element must be <AnimatorController>)");
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    for (const pugi::xml_node& n : root.children("State")) {
        const std::string at = where + ": state \"" + n.attribute("name").as_string() + "\"";
        AnimStateDef st;
        st.name = attr(n, "name").value_or("");
        if (st.name.empty()) {
            Log::error(where + ": a state without a name is left out");
            continue;
        }
        if (c->stateIndex(st.name) >= 0) {
            Log::error(at + " appears twice; the second is left out");
            continue;
        }
        bool bad = false;
        if (auto len = floatAttr(n, "length", at, bad)) {
            if (*len < 0 || !std::isfinite(*len)) {
                Log::error(at + ": a negative length reads as 0");
                st.length = 0;
            } else {
                st.length = *len;
            }
        }
        if (auto sp = floatAttr(n, "speed", at, bad)) {
            if (*sp < 0) Log::error(at + ": a negative speed reads as 0");
            // The order of the arguments matters for NaN: max(0, NaN) compares false and gives 0,
            // so speed cannot become NaN.
            st.speed = std::max(0.0f, *sp);
        }
        st.loop = boolAttr(n, "loop", at).value_or(false);
        st.hold = boolAttr(n, "hold", at).value_or(false);
        st.next = attr(n, "next").value_or("");
        st.framesOn = attr(n, "framesOn").value_or("");
        for (const pugi::xml_node& ev : n.children("Event")) {
            AnimEvent e;
            e.method = attr(ev, "method").value_or("");
            bool evBad = false;
            auto t = floatAttr(ev, "time", at, evBad);
            if (e.method.empty() || !t || evBad) {
                Log::error(at + ": event \"" + e.method + "\" needs a method and a time; left out");
                continue;
            }
            e.time = *t;
            if (e.time < 0) {
                Log::error(at + ": event " + e.method + " at a negative time is left out");
                continue;
            }
            // advance fires events up to the state's length, so a later one would be lost: with
            // length 1 an event at 1.5 moves to 1. This needs the length to be read before the
            // events.
            if (e.time > st.length) {
                Log::warn(at + ": event " + e.method + " after the end of the state fires at its end");
                e.time = st.length;
            }
            if (auto s = attr(ev, "string")) {
                e.hasString = true;
                e.s = *s;
            }
            if (auto f = floatAttr(ev, "float", at, evBad)) {
                e.hasFloat = true;
                e.f = *f;
            }
            if (auto i = attr(ev, "int")) {
                if (auto v = parseInt32(*i)) {
                    e.hasInt = true;
                    e.i = *v;
                } else {
                    Log::error(at + ": event " + e.method + " int=\"" + *i + "\" is not a whole number");
                    evBad = true;
                }
            }
            if (evBad) {
                Log::error(at + ": event " + e.method + " is left out");
                continue;
            }
            st.events.push_back(std::move(e));
        }
        // advance walks the events with one cursor and relies on rising times; the stable sort
        // keeps events of equal time in file order.
        std::stable_sort(st.events.begin(), st.events.end(),
                         [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
        for (const pugi::xml_node& f : n.children("Frame")) {
            auto s = attr(f, "sprite");
            if (!s || s->empty()) {
                Log::error(at + ": a frame without a sprite is left out");
                continue;
            }
            st.frames.push_back(*s);
        }
        c->states.push_back(std::move(st));
    }
    if (c->states.empty()) {
        Log::error(where + ": no usable state");
        return nullptr;
    }
    // A second pass, since next may name a state that stands later in the file. An emptied next
    // makes advance fall back to the default state.
    for (auto& st : c->states) {
        if (!st.next.empty() && c->stateIndex(st.next) < 0) {
            Log::error(where + ": state \"" + st.name + "\" goes next to an unknown state \"" + st.next +
                       "\"; it returns to the default state");
            st.next.clear();
        }
    }
    c->defaultState = attr(root, "default").value_or("");
    // After this block defaultState names an existing state, which startDefault and advance rely
    // on.
    if (c->defaultState.empty() || c->stateIndex(c->defaultState) < 0) {
        if (!c->defaultState.empty())
            Log::error(where + ": the default state \"" + c->defaultState + "\" is unknown; \"" +
                       c->states.front().name + "\" is used");
        c->defaultState = c->states.front().name;
    }
    for (const pugi::xml_node& n : root.children("Trigger")) {
        AnimTransitionDef t;
        t.trigger = attr(n, "name").value_or("");
        t.from = attr(n, "from").value_or("Any");
        t.to = attr(n, "to").value_or("");
        if (t.trigger.empty() || c->stateIndex(t.to) < 0 || (t.from != "Any" && c->stateIndex(t.from) < 0)) {
            Log::error(where + ": trigger \"" + t.trigger + "\" from \"" + t.from + "\" to \"" + t.to +
                       "\" names no known state; left out");
            continue;
        }
        c->transitions.push_back(std::move(t));
    }
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::fromText(std::string_view xml, const std::string& where) {
    pugi::xml_document doc;
    auto r = doc.load_buffer(xml.data(), xml.size());
    if (!r) {
        Log::error(where + ": XML error at offset " + std::to_string(r.offset) + ": " + r.description());
        return nullptr;
    }
    return fromXml(doc.document_element(), where);
}

std::shared_ptr<const AnimatorController> AnimatorController::load(std::string_view path) {
    const std::string key(path);
    std::shared_ptr<AnimState> st;
    if (Engine* e = Engine::currentOrNull()) {
        st = animState(*e, true);
        auto it = st->controllers.find(key);
        if (it != st->controllers.end()) return it->second;
    }
    std::shared_ptr<AnimatorController> c;
    if (auto doc = Resources::loadXml(path)) {
        c = fromXml(doc->document_element(), "animator controller \"" + key + "\"");
        if (c) c->path = key;
    }
    // A missing file was logged once by the resolver; a broken one once by the reader above.
    if (st) st->controllers.emplace(key, c);
    return c;
}

// ---- Animator: controller -------------------------------------------------------------------

bool Animator::setController(std::string_view path) {
    controllerPath_ = std::string(path);
    AnimatorControllerRef c = path.empty() ? nullptr : AnimatorController::load(path);
    if (!c && !path.empty()) {
        const std::string where = gameObject() ? " on \"" + gameObject()->path() + "\"" : std::string();
        Log::once(LogLevel::Warning, "animator-missing:" + controllerPath_,
                  "animator controller \"" + controllerPath_ + "\" is missing or unusable" + where + "; nothing plays");
    }
    // Runs for a failed load too, so the former controller stops. It overwrites controllerPath_
    // with the controller's own path or nothing; the next line puts the requested path back, which
    // lets Awake see that this path was tried.
    setController(std::move(c));
    controllerPath_ = std::string(path);
    return controller_ != nullptr;
}

void Animator::setController(AnimatorControllerRef controller) {
    controller_ = std::move(controller);
    controllerPath_ = controller_ ? controller_->path : std::string();
    triggers_.clear();
    state_ = -1;
    stateTime_ = 0;
    ++serial_;
    if (controller_) startDefault();
}

void Animator::startDefault() {
    // Cleared before the state is entered: enterState applies waiting triggers and could leave the
    // default state at once.
    triggers_.clear();
    if (!controller_) {
        state_ = -1;
        return;
    }
    enterState(controller_->stateIndex(controller_->defaultState), 0);
}

// ---- Animator: states and triggers ----------------------------------------------------------

void Animator::enterState(int index, float startTime) {
    if (!controller_ || index < 0 || index >= static_cast<int>(controller_->states.size())) return;
    state_ = index;
    const AnimStateDef& st = controller_->states[static_cast<size_t>(index)];
    stateTime_ = std::clamp(startTime, 0.0f, st.length);
    loops_ = 0;
    // Events are not fired here but by the next advance. A start at 0 keeps events at time 0; a
    // start at 0.5 skips one at 0.2 and keeps one at 0.5.
    nextEvent_ = 0;
    // Starting part-way: events before the start point are behind us.
    while (startTime > 0 && nextEvent_ < st.events.size() && st.events[nextEvent_].time < stateTime_) ++nextEvent_;
    ++serial_;
    shownFrame_ = -1;
    showFrame();
    applyPendingTriggers();
}

void Animator::applyPendingTriggers() {
    // Each taken transition uses its trigger up, so this ends after at most triggers_.size() steps.
    if (!controller_ || state_ < 0) return;
    const std::string& here = controller_->states[static_cast<size_t>(state_)].name;
    for (size_t i = 0; i < triggers_.size(); ++i) {
        if (const AnimTransitionDef* t = controller_->transitionFor(triggers_[i], here)) {
            // Taken out before the next state is entered, because enterState comes back here and
            // would find it again. The return is needed too: here and i belong to the state just
            // left.
            triggers_.erase(triggers_.begin() + static_cast<long>(i));
            enterState(controller_->stateIndex(t->to), 0);
            return;
        }
    }
}

// Takes a matching transition at once. Otherwise the name waits, once however often it is set,
// until a state is entered that has a transition for it.
void Animator::SetTrigger(const std::string& name) {
    // Without a controller there is nothing to start (and nothing to remember it for).
    if (name.empty() || !controller_ || state_ < 0) return;
    const std::string& here = controller_->states[static_cast<size_t>(state_)].name;
    if (const AnimTransitionDef* t = controller_->transitionFor(name, here)) {
        std::erase(triggers_, name);
        enterState(controller_->stateIndex(t->to), 0);
        return;
    }
    if (std::find(triggers_.begin(), triggers_.end(), name) == triggers_.end()) triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) { std::erase(triggers_, name); }

bool Animator::isTriggerSet(const std::string& name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

// Accepts the name with or without kLayerPrefix. Waiting triggers are not cleared, so one that
// fits the new state moves on from it at once, and the result is still true. An unknown name
// leaves the current state playing.
bool Animator::Play(const std::string& state, float normalizedTime) {
    std::string_view bare = state;
    if (bare.rfind(kLayerPrefix, 0) == 0) bare.remove_prefix(std::string_view(kLayerPrefix).size());
    int i = controller_ ? controller_->stateIndex(bare) : -1;
    if (i < 0) {
        Log::warn("animator on \"" + (gameObject() ? gameObject()->path() : std::string()) + "\": no state \"" + state +
                  "\" to play");
        return false;
    }
    float len = controller_->states[static_cast<size_t>(i)].length;
    // A time of 0.5 in a state of length 2 starts at 1; NaN or an infinite time starts at the
    // beginning.
    float t = std::isfinite(normalizedTime) ? std::clamp(normalizedTime, 0.0f, 1.0f) * len : 0.0f;
    enterState(i, t);
    return true;
}

std::string Animator::currentStateName() const {
    const std::string& s = stateName();
    return s.empty() ? std::string() : kLayerPrefix + s;
}

const std::string& Animator::stateName() const {
    static const std::string kNone;
    if (!controller_ || state_ < 0) return kNone;
    return controller_->states[static_cast<size_t>(state_)].name;
}

bool Animator::isInState(std::string_view name) const {
    const std::string& s = stateName();
    if (s.empty()) return false;
    if (name == s) return true;
    std::string_view prefix(kLayerPrefix);
    return name.size() == prefix.size() + s.size() && name.substr(0, prefix.size()) == prefix &&
           name.substr(prefix.size()) == s;
}

float Animator::normalizedTime() const {
    if (!controller_ || state_ < 0) return 0;
    float len = controller_->states[static_cast<size_t>(state_)].length;
    // A state without length reads as finished. Otherwise completed loops are the whole part: two
    // loops and half of the third give 2.5.
    if (!(len > 0)) return 1;
    return static_cast<float>(loops_) + stateTime_ / len;
}

const std::string& Animator::currentFrame() const {
    static const std::string kNone;
    if (!controller_ || state_ < 0 || shownFrame_ < 0) return kNone;
    const auto& frames = controller_->states[static_cast<size_t>(state_)].frames;
    return static_cast<size_t>(shownFrame_) < frames.size() ? frames[static_cast<size_t>(shownFrame_)] : kNone;
}

// showFrame skips an index it has already drawn, so the index is forgotten first and the sprite is
// set again.
void Animator::redrawFrame() {
    shownFrame_ = -1;
    showFrame();
}

void Animator::showFrame() {
    if (!controller_ || state_ < 0) return;
    const AnimStateDef& st = controller_->states[static_cast<size_t>(state_)];
    if (st.frames.empty()) return;
    const int n = static_cast<int>(st.frames.size());
    // The state's length is split evenly: with 4 frames over a length of 1, time 0.6 gives 2. At
    // the very end the quotient is 4, which the clamp below turns into 3, the last frame.
    int idx = st.length > 0 ? static_cast<int>(std::floor(stateTime_ / st.length * static_cast<float>(n))) : 0;
    idx = std::clamp(idx, 0, n - 1);
    if (idx == shownFrame_) return;
    // Noted before the target is looked for, so a missing framesOn object is not searched for
    // again until the index changes.
    shownFrame_ = idx;
    GameObject* o = gameObject();
    if (o && !st.framesOn.empty()) {
        GameObject* on = o->Find(st.framesOn);
        if (!on)
            Log::once(LogLevel::Warning, "anim-frames:" + controllerPath_ + ":" + st.name + ":" + o->path(),
                      "the frames of \"" + controllerPath_ + "\" state " + st.name + " go on \"" + st.framesOn +
                          "\", which \"" + o->path() + "\" does not have");
        o = on;
    }
    if (!o) return;
    const std::string& path = st.frames[static_cast<size_t>(idx)];
    if (auto* r = o->GetComponent<SpriteRenderer>()) {
        r->setSprite(path);
    } else if (auto* img = o->GetComponent<Image>()) {
        img->sprite = path;
    } else if (auto* m = o->GetComponent<MeshRenderer>()) {
        if (auto mat = m->drawnMaterial()) mat->setMainTexture(path);
    }
}

// ---- Animator: time -------------------------------------------------------------------------

void Animator::fireEvent(const AnimEvent& ev) {
    GameObject* o = gameObject();
    if (!o || o->destroyed() || !o->activeInHierarchy()) return;
    ++eventsFired_;
    Engine& e = o->engine();
    ObjectRef alive = o->ref();
    bool handled = false;
    // By index: a receiver may add components to its object.
    for (size_t k = 0; k < o->components().size(); ++k) {
        if (!alive.alive()) break;
        Component* c = o->components()[k].get();
        const MethodEntry* m = c->scriptClass().findMethod(ev.method);
        if (!m) continue;
        handled = true;
        // The argument the method's parameter asks for.
        Value arg;
        if (m->arity == 1) {
            switch (m->param) {
                case Value::Kind::String: arg = Value(ev.s); break;
                case Value::Kind::Float: arg = Value(ev.hasFloat ? ev.f : static_cast<float>(ev.i)); break;
                // An int given by the event goes in unchanged. The upper bound is the largest
                // float below 2 to the 31st; 2147483647 itself would round up as a float and
                // overflow the cast.
                case Value::Kind::Int: {
                    // A float handed to an int method: whole part, within 32 bits.
                    float f = std::isfinite(ev.f) ? std::clamp(ev.f, -2147483648.0f, 2147483520.0f) : 0.0f;
                    arg = Value(ev.hasInt ? ev.i : static_cast<int>(f));
                    break;
                }
                case Value::Kind::Bool: arg = Value(ev.hasInt ? ev.i != 0 : ev.f != 0); break;
                // The parameter gets a list in each case: a single 3 becomes a list of one, no
                // argument an empty list.
                case Value::Kind::List: {
                    Value p = ev.packed();
                    arg = p.isList() ? p : Value(p.isNone() ? ValueList{} : ValueList{p});
                    break;
                }
                default: arg = ev.packed(); break;
            }
        }
        // The engine's error boundary, with the label built only when something went wrong.
        auto label = [&] { return c->typeName() + "." + ev.method + " (animation event)"; };
        // The boundary is around the single call, so one receiver that throws does not keep the
        // rest from being called.
        try {
            m->call(*c, arg);
        } catch (const std::exception& ex) {
            e.reportError(o, label(), ex.what());
        } catch (...) {
            e.reportError(o, label(), "unknown error");
        }
    }
    if (!handled)
        Log::once(LogLevel::Warning, "anim-event:" + controllerPath_ + ":" + ev.method + ":" + o->path(),
                  "animation event " + ev.method + " of \"" + controllerPath_ + "\" has no receiver on \"" + o->path() +
                      "\"");
}

void Animator::advance(double dt) {
    if (!controller_ || state_ < 0) return;
    double remaining = dt * static_cast<double>(speed);
    // A speed of 0 pauses the animator here; negative, NaN and infinite steps are dropped as well.
    if (!(remaining > 0) || !std::isfinite(remaining)) return;
    // Events may replace the controller, change the state or hide the object: keep what we read.
    const AnimatorControllerRef keep = controller_;
    // True when an event has changed the controller, entered a state (even the same one again) or
    // hidden, disabled or destroyed the object. The caller must then stop, since its state and
    // cursor are no longer current.
    auto interrupted = [&](uint64_t serial) {
        GameObject* o = gameObject();
        return controller_ != keep || serial_ != serial || !o || o->destroyed() || !o->activeInHierarchy() ||
               !enabled();
    };
    // Fires the state's events up to time t (inclusive); false when an event interrupted.
    auto fireUpTo = [&](const AnimStateDef& st, double t, uint64_t serial) {
        while (nextEvent_ < st.events.size() && st.events[nextEvent_].time <= t) {
            // The cursor moves on before the call: the receiver may enter a state and reset it,
            // and a later increment would skip that state's first event.
            const AnimEvent& ev = st.events[nextEvent_++];
            fireEvent(ev);
            if (interrupted(serial)) return false;
        }
        return true;
    };

    int wraps = 0;
    for (int hops = 0; remaining > 0 && hops < kMaxStateHops; ++hops) {
        const AnimStateDef& st = keep->states[static_cast<size_t>(state_)];
        // Read anew on each round, since enterState at the bottom raises it itself.
        const uint64_t serial = serial_;
        const double rate = st.speed;
        if (!(rate > 0)) break;
        // Both speeds count: remaining already has the animator's and is scaled by the state's. At
        // 0.8 of a length of 1, with speed 2 and 0.3 left, want is 1.4; the 0.4 past the end is
        // worth 0.2 of remaining for what follows.
        const double want = static_cast<double>(stateTime_) + remaining * rate;
        const double end = st.length;
        if (st.loop) {
            if (!(end > 0)) {  // a still pose: its events at 0 fire once
                fireUpTo(st, 0, serial);
                break;
            }
            // Reaching the end exactly counts as a wrap, so events at the end fire in this pass
            // and not in the next.
            if (want < end) {
                stateTime_ = static_cast<float>(want);
                fireUpTo(st, want, serial);
                break;
            }
            stateTime_ = static_cast<float>(end);
            if (!fireUpTo(st, end, serial)) return;
            // Past the limit the rest of the step is dropped and the state waits at its end for
            // the next frame.
            if (++wraps > kMaxLoopWraps) break;
            remaining = (want - end) / rate;
            stateTime_ = 0;
            // Without this reset the events would fire in the first pass alone.
            nextEvent_ = 0;
            ++loops_;
            --hops;  // a wrap stays in the state
            continue;
        }
        if (want < end) {
            stateTime_ = static_cast<float>(want);
            fireUpTo(st, want, serial);
            break;
        }
        stateTime_ = static_cast<float>(end);
        if (!fireUpTo(st, end, serial)) return;
        const bool isDefault = st.name == keep->defaultState;
        // hold wins over next. Without either, a state other than the default returns to the
        // default.
        if (st.hold || (st.next.empty() && isDefault)) break;  // stays on its last frame
        remaining = (want - end) / rate;
        enterState(keep->stateIndex(st.next.empty() ? keep->defaultState : st.next), 0);
    }
    if (controller_ == keep) showFrame();
}

// ---- Animator: lifecycle --------------------------------------------------------------------

void Animator::registerSelf() {
    GameObject* o = gameObject();
    // A second entry in the list would advance the animator twice a frame.
    if (!o || registeredIn_) return;
    auto st = animState(o->engine(), true);
    st->animators.push_back(this);
    registeredIn_ = &o->engine();
}

void Animator::unregisterSelf() {
    if (!registeredIn_) return;
    if (auto st = animState(*registeredIn_, false)) {
        auto it = std::find(st->animators.begin(), st->animators.end(), this);
        if (it != st->animators.end()) {
            *it = nullptr;
            st->dirty = true;
        }
    }
    registeredIn_ = nullptr;
}

void Animator::Awake() {
    // Skips a path already tried in loadFromXml, whether it loaded or failed, so the state reached
    // since then is kept.
    if (!controller_ && !controllerField_.empty() && controllerPath_ != controllerField_)
        setController(controllerField_);
}

// wasDisabled_ is set by OnDisable, so being shown for the first time keeps the state set up at
// load.
void Animator::OnEnable() {
    registerSelf();
    // Shown again after being hidden: start over, as the clip would when the object reappears.
    if (wasDisabled_) {
        wasDisabled_ = false;
        startDefault();
    }
}

void Animator::OnDisable() {
    unregisterSelf();
    wasDisabled_ = true;
}

void Animator::OnDestroy() { unregisterSelf(); }

// The list holds raw pointers, and a destroyed animator left in it would be used on the next
// frame. After an earlier OnDisable or OnDestroy this does nothing, as registeredIn_ is null by
// then.
Animator::~Animator() { unregisterSelf(); }

void Animator::loadFromXml(const pugi::xml_node& node) {
    if (!controllerField_.empty()) setController(controllerField_);
}

// Fields only: registered methods would also answer game messages and animation events of the
// same name ("Play", "Stop") sent to the object.
void Animator::Reflect(ClassBuilder<Animator>& c) {
    c.field("speed", &Animator::speed);
    c.field("controller", &Animator::controllerField_);
}

}  // namespace eng
