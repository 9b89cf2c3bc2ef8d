/*
 * Turns queued keys, touches and direct clicks into per-frame key state and calls on object
 * handlers. The queue functions only append to the engine's InputState; deliver drains that queue
 * in the Input phase and is where key flags change and handlers run. A touch goes through raycast,
 * which orders the catchers under a point, then handlerFor, which climbs to the nearest object
 * that handles the event, then send. The targets found at the press are kept in a Pointer per
 * finger until the release, and drags and clicks are judged against them. Handlers can change
 * scenes and objects, so targets are held as ObjectRef and pointers are looked up again after a
 * dispatch.
 */
#include "platform/Input.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>

#include "platform/Camera.h"
#include "platform/Ui.h"

namespace eng {

ENG_REGISTER_SCRIPT(TouchHandler)
ENG_REGISTER_SCRIPT(TouchArea)

// ---- Keys -----------------------------------------------------------------------------------

namespace {
struct KeyName {
    const char* name;
    KeyCode key;
};
// Several names may map to one key, and the order matters: keyName returns the first row for a
// key, so Return prints as "Return" and not "Enter". An alias belongs below the name that should
// be printed.
const KeyName kKeyNames[] = {
    {"Escape", KeyCode::Escape},
    {"Esc", KeyCode::Escape},
    {"Space", KeyCode::Space},
    {"Return", KeyCode::Return},
    {"Enter", KeyCode::Return},
    {"A", KeyCode::A},
    {"D", KeyCode::D},
    {"S", KeyCode::S},
    {"W", KeyCode::W},
    {"H", KeyCode::H},
    {"J", KeyCode::J},
    {"K", KeyCode::K},
    {"L", KeyCode::L},
    {"Y", KeyCode::Y},
    {"LeftArrow", KeyCode::LeftArrow},
    {"Left", KeyCode::LeftArrow},
    {"RightArrow", KeyCode::RightArrow},
    {"Right", KeyCode::RightArrow},
    {"UpArrow", KeyCode::UpArrow},
    {"Up", KeyCode::UpArrow},
    {"DownArrow", KeyCode::DownArrow},
    {"Down", KeyCode::DownArrow},
};
// Sizes the key arrays from the last enumerator, which gives 17 slots with None at 0. A KeyCode
// added after DownArrow would index past the arrays unless this line names it instead.
constexpr size_t kKeyCount = static_cast<size_t>(KeyCode::DownArrow) + 1;

// The casts matter: std::tolower is undefined for negative values, which a plain char above 127
// can have.
bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

KeyCode keyFromName(std::string_view name) {
    for (const auto& k : kKeyNames)
        if (sameNoCase(name, k.name)) return k.key;
    return KeyCode::None;
}

const char* keyName(KeyCode k) {
    for (const auto& n : kKeyNames)
        if (n.key == k) return n.name;
    return "None";
}

// ---- The per-engine input state ---------------------------------------------------------------

namespace {

// One event waiting for the next Input phase. Key events use only key, touches use pos and id, and
// Click uses only obj.
struct Queued {
    enum Kind { KeyDown, KeyUp, Down, Move, Up, Click } kind = KeyDown;
    KeyCode key = KeyCode::None;
    Vec3 pos{};
    int id = 0;
    ObjectRef obj{};
};

// One finger from press to release. The three targets are looked up once at the press and stay
// fixed, so a drag keeps its object even when the finger leaves it. clickEligible starts true if a
// click handler was found and is cleared once a drag starts.
struct Pointer {
    bool down = false;
    Vec3 pos, pressPos;
    ObjectRef downTarget, clickTarget, dragTarget;
    bool dragging = false;
    bool clickEligible = false;
    std::vector<ObjectRef> hovered;    // the hit and its ancestors, deepest first
    std::vector<ObjectRef> followers;  // objects following the finger during this drag
};

struct InputState {
    bool installed = false;
    std::vector<Queued> queue;
    // held lasts across frames, while down and up are cleared at the start of each deliver. A key
    // pressed and released within one frame has both down and up set and held false, so the tap is
    // still seen.
    std::array<bool, kKeyCount> held{}, down{}, up{};
    bool mouseHeld = false, mouseDown = false, mouseUp = false;
    Vec3 mousePos;
    std::map<int, Pointer> pointers;
    PointerEvent current;
    ClickRecord lastClick;
    float dragThreshold = 10.0f;

    // Pointers belong to the old scene's objects; keys are the player's and stay as they are.
    void onSceneUnload() {
        pointers.clear();
        current = PointerEvent{};
        // A queued click names an object of the scene being left, so it is dropped. Queued keys
        // and touches carry only codes and positions and stay; a move or release left over for a
        // cleared pointer finds no entry and does nothing.
        queue.erase(std::remove_if(queue.begin(), queue.end(), [](const Queued& q) { return q.kind == Queued::Click; }),
                    queue.end());
    }
};

void deliver(Engine& e, InputState& s);

// The state of the current engine. The first call hooks deliver into the Input phase, and since
// the queue functions also come through here, nothing can be queued before the hook exists. The
// system keeps a pointer to this state, so the state must not move while the engine runs.
InputState& state() {
    Engine& e = Engine::current();
    InputState& s = engineState<InputState>(e);
    if (!s.installed) {
        s.installed = true;
        InputState* sp = &s;
        e.addSystem(Engine::Phase::Input, [&e, sp] { deliver(e, *sp); });
    }
    return s;
}

size_t keyIndex(KeyCode k) { return static_cast<size_t>(k); }

// ---- Hit testing ----------------------------------------------------------------------------

// What a touch can meet, in the order things are drawn (DrawOrder.h): screen canvases over the
// world; in the world, canvases over touch areas.
struct UiCandidate {
    GameObject* obj;
    bool world;  // on a world canvas
    int sortingOrder;
    // Numbered in the order the walk meets canvases; it breaks ties between canvases of equal
    // sortingOrder, the later one being on top.
    size_t canvasIndex;
    // Position in a parent-first walk: a parent at 0, its child at 1 and the parent's next sibling
    // at 2, so the sibling lies over both.
    size_t drawIndex;
};

struct WorldCandidate {
    GameObject* obj;
    int sortingOrder;
    uint64_t seq;
};

struct CanvasScope {
    const Canvas* outer = nullptr;  // the outermost canvas (layout, world or screen)
    int order = 0;                  // of the canvas it sorts with
    size_t index = 0;
};

// Walks the tree in draw order and gathers possible catchers, without testing any position. scope
// is passed by value, so a nested canvas changes the sorting of its own subtree and not that of
// later siblings. draw and canvases are references because the numbering must run on through the
// whole scene.
void collect(GameObject* o, CanvasScope scope, size_t& draw, size_t& canvases, std::vector<UiCandidate>& ui,
             std::vector<WorldCandidate>& world) {
    if (o->destroyed() || !o->activeInHierarchy()) return;
    // The outermost canvas opens a scope, and a nested one does so only with overrideSorting. A
    // nested canvas without it keeps the order and index of the canvas around it.
    if (Canvas* c = o->GetComponent<Canvas>(); c && (!scope.outer || c->overrideSorting)) {
        if (!c->enabled()) return;  // nothing of it is shown
        if (!scope.outer) scope.outer = c;
        scope.order = c->sortingOrder;
        scope.index = canvases++;
    }
    if (scope.outer) {
        for (const auto& comp : o->components()) {
            auto* g = dynamic_cast<Graphic*>(comp.get());
            if (g && g->catchesTouches()) {
                ui.push_back({o, scope.outer->worldSpace, scope.order, scope.index, draw});
                // One entry per object is enough, however many of its graphics catch touches.
                break;
            }
        }
        // Touch areas are considered only outside canvases; a TouchArea below a canvas is not
        // collected.
        ++draw;
    } else if (TouchArea* t = o->GetComponent<TouchArea>(); t && t->enabled()) {
        world.push_back({o, t->sortingOrder, o->creationSeq()});
    }
    for (GameObject* c : o->children()) collect(c, scope, draw, canvases, ui, world);
}

// Checks the enabled masks on the object itself and on its ancestors; the point must lie in all of
// them. This keeps a part that is clipped away, such as a row scrolled out of a list, from
// catching touches.
bool insideMasks(const GameObject* o, const Vec3& p) {
    for (const GameObject* a = o; a; a = a->parent()) {
        if (auto* m = a->GetComponent<RectMask>(); m && m->enabled() && !Layout::screenRect(a).contains(p))
            return false;
    }
    return true;
}

// Edges count as inside on all four sides, and z is ignored.
bool hitsBox(const Rect& box, const Vec3& p) {
    return p.x >= box.x && p.x <= box.xMax() && p.y >= box.y && p.y <= box.yMax();
}

// ---- Dispatch ---------------------------------------------------------------------------------

bool objectHandles(const GameObject* o, TouchEvent e) {
    if (!o || o->destroyed() || !o->activeInHierarchy()) return false;
    for (const auto& c : o->components()) {
        if (!c->enabled()) continue;
        if (auto* r = dynamic_cast<PointerReceiver*>(c.get()); r && r->handles(e)) return true;
    }
    return false;
}

// Sends one event to every component of `o` that handles it.
void send(GameObject* o, TouchEvent e, InputState& s, PointerEvent ev) {
    if (!o) return;
    Engine& engine = o->engine();
    // The list is copied because a handler may add components while the loop runs; one added now
    // does not get this event.
    std::vector<Component*> comps;
    for (const auto& c : o->components()) comps.push_back(c.get());
    ObjectRef alive = o->ref();
    for (Component* c : comps) {
        // Checked before each component, since the previous handler may have destroyed or
        // deactivated the object. The rest of its components then get nothing.
        if (!alive || o->destroyed() || !o->activeInHierarchy()) return;
        if (!c->enabled()) continue;
        auto* r = dynamic_cast<PointerReceiver*>(c);
        if (!r || !r->handles(e)) continue;
        s.current = ev;
        engine.guard(o, c->typeName() + ".On" + touchEventName(e), [&] { r->onPointer(e, ev); });
    }
}

std::vector<ObjectRef> chainOf(GameObject* hit) {
    std::vector<ObjectRef> out;
    for (GameObject* o = hit; o; o = o->parent()) out.push_back(o->ref());
    return out;
}

// Sends enter and exit for the difference between the old and new ancestor chains, exits first.
// Moving from button A to button B in one panel gives A an exit and B an enter, while the panel,
// in both chains, gets neither. A null hit makes the new chain empty, so everything hovered gets
// an exit.
void updateHover(InputState& s, Pointer& p, GameObject* hit, const PointerEvent& ev) {
    std::vector<ObjectRef> now = hit ? chainOf(hit) : std::vector<ObjectRef>{};
    auto has = [](const std::vector<ObjectRef>& v, const ObjectRef& r) {
        return std::find(v.begin(), v.end(), r) != v.end();
    };
    std::vector<ObjectRef> before = std::move(p.hovered);
    // Stored before any event goes out: a handler may clear the pointer map, and p must not be
    // used after that.
    p.hovered = now;
    for (const ObjectRef& r : before)
        if (r && !has(now, r) && objectHandles(r.get(), TouchEvent::PointerExit))
            send(r.get(), TouchEvent::PointerExit, s, ev);
    for (const ObjectRef& r : now)
        if (r && !has(before, r) && objectHandles(r.get(), TouchEvent::PointerEnter))
            send(r.get(), TouchEvent::PointerEnter, s, ev);
}

// Moves an object by the finger's step, not to the finger's position, so the offset at which it
// was grabbed is kept.
void moveFollower(GameObject* o, const Vec3& from, const Vec3& to) {
    if (!o || o->destroyed()) return;
    if (const Canvas* canvas = Layout::canvasOf(o)) {
        if (!o->parent() || canvas->gameObject() == o) return;
        RectMap pm;
        Rect pr;
        if (!Layout::localToCanvas(o->parent(), pm, pr)) return;
        const Vec3 a = canvas->screenToCanvas(from), b = canvas->screenToCanvas(to);
        Vec3 lp = o->localPosition();
        // The step is in canvas units and the local position in the parent's, so it is divided by
        // the parent's scale: with sx at 2, a step of 30 adds 15. A scale of zero leaves that axis
        // alone.
        if (pm.sx != 0) lp.x += (b.x - a.x) / pm.sx;
        if (pm.sy != 0) lp.y += (b.y - a.y) / pm.sy;
        o->setLocalPosition(lp);
        return;
    }
    if (Camera* cam = Camera::main()) {
        Vec3 d = cam->screenToWorld(to) - cam->screenToWorld(from);
        // Only x and y follow the finger; the object keeps its depth in the world.
        d.z = 0;
        o->setPosition(o->position() + d);
    }
}

PointerEvent eventFor(const Pointer& p, int id, const Vec3& pos, const Vec3& delta, GameObject* hit) {
    PointerEvent ev;
    ev.pointerId = id;
    ev.position = pos;
    ev.pressPosition = p.pressPos;
    ev.delta = delta;
    ev.hit = hit ? hit->ref() : ObjectRef();
    // The click target is preferred over the press target, and dragged stays empty until the drag
    // has really started.
    ev.pressed = p.clickTarget ? p.clickTarget : p.downTarget;
    ev.dragged = p.dragging ? p.dragTarget : ObjectRef();
    ev.dragging = p.dragging;
    return ev;
}

// failuresBefore must be read before the click is sent, as the difference is what this click
// caused: 7 before and 9 after records 2. The serial lets a reader tell a new click from the last
// one, even on the same target.
void recordClick(InputState& s, Engine& e, GameObject* target, uint64_t failuresBefore) {
    s.lastClick.target = target ? target->ref() : ObjectRef();
    s.lastClick.frame = e.frameCount();
    s.lastClick.failedBindings = static_cast<int>(bindingFailureCount() - failuresBefore);
    ++s.lastClick.serial;
}

// Starts a press. Each handler is searched for separately from the same hit, so a button can take
// the click while a list above it takes the drag.
void pointerDown(Engine& e, InputState& s, int id, const Vec3& pos) {
    Pointer& p = s.pointers[id];
    if (p.down) return;  // a second press of a finger that is down: ignored
    p = Pointer{};
    p.down = true;
    p.pos = p.pressPos = pos;
    GameObject* hit = Input::raycast(pos);
    GameObject* downT = Input::handlerFor(hit, TouchEvent::PointerDown);
    GameObject* clickT = Input::handlerFor(hit, TouchEvent::Click);
    GameObject* dragT = Input::handlerFor(hit, TouchEvent::DragStart);
    p.downTarget = downT ? downT->ref() : ObjectRef();
    p.clickTarget = clickT ? clickT->ref() : ObjectRef();
    p.dragTarget = dragT ? dragT->ref() : ObjectRef();
    p.clickEligible = clickT != nullptr;
    PointerEvent ev = eventFor(p, id, pos, {}, hit);
    s.current = ev;
    if (downT) send(downT, TouchEvent::PointerDown, s, ev);
    // Looked up by id again because the PointerDown handler may have led to the map being cleared,
    // which would leave p dangling.
    updateHover(s, s.pointers[id], hit, ev);
    (void)e;
}

// Moves of a finger that is not down are ignored here, so there is no hover without a press;
// deliver has already updated mousePosition.
void pointerMove(Engine& e, InputState& s, int id, const Vec3& pos) {
    auto it = s.pointers.find(id);
    if (it == s.pointers.end() || !it->second.down) return;
    const Vec3 last = it->second.pos;
    const Vec3 delta = pos - last;
    it->second.pos = pos;
    {
        Pointer& p = it->second;
        GameObject* dragT = p.dragTarget.get();
        // Without a drag handler at the press no drag starts, and the click stays possible however
        // far the finger moves, as long as it is released over the same click handler.
        if (!p.dragging && dragT) {
            const Vec3 moved = pos - p.pressPos;
            // Measured from the press, not from the last move, so small steps add up. With the
            // default 10, a press at (100, 100) moved to (106, 100) is 6 away and waits; at (106,
            // 108) the distance is exactly 10 and the drag starts.
            if (std::hypot(moved.x, moved.y) >= s.dragThreshold) {
                p.dragging = true;
                p.clickEligible = false;
                if (TouchHandler* th = dragT->GetComponent<TouchHandler>(); th && th->followDrag && th->enabled())
                    p.followers.push_back(dragT->ref());
                PointerEvent ev = eventFor(p, id, pos, delta, Input::raycast(pos));
                send(dragT, TouchEvent::DragStart, s, ev);
            }
        }
    }
    // Handlers may have run: look the finger up again.
    it = s.pointers.find(id);
    if (it == s.pointers.end()) return;
    // The move that starts a drag also comes through here, so DragStart is followed at once by a
    // Drag. An object that the DragStart handler passed to followFinger already moves with this
    // step.
    if (it->second.dragging) {
        Pointer& p = it->second;
        std::vector<ObjectRef> followers = p.followers;
        for (const ObjectRef& f : followers) moveFollower(f.get(), last, pos);
        if (GameObject* dragT = p.dragTarget.get()) {
            // The hit is tested again because the followers have just moved and may now lie under
            // the finger.
            PointerEvent ev = eventFor(p, id, pos, delta, Input::raycast(pos));
            send(dragT, TouchEvent::Drag, s, ev);
        }
    }
    it = s.pointers.find(id);
    if (it == s.pointers.end()) return;
    GameObject* hit = Input::raycast(pos);
    updateHover(s, it->second, hit, eventFor(it->second, id, pos, delta, hit));
    (void)e;
}

// Ends a press: PointerUp first, then either Drop and DragEnd or a Click. A release does not start
// a drag itself; only moves are checked against the threshold.
void pointerUp(Engine& e, InputState& s, int id, const Vec3& pos) {
    auto it = s.pointers.find(id);
    if (it == s.pointers.end() || !it->second.down) return;
    const Vec3 delta = pos - it->second.pos;
    it->second.pos = pos;
    Pointer p = it->second;  // handlers may change the map; work on a copy
    // Erased before any handler runs, so touchCount inside the handlers no longer counts this
    // finger.
    s.pointers.erase(it);
    GameObject* hit = Input::raycast(pos);
    PointerEvent ev = eventFor(p, id, pos, delta, hit);
    if (GameObject* d = p.downTarget.get()) send(d, TouchEvent::PointerUp, s, ev);
    if (p.dragging) {
        // The drop handler is looked up at the release point, unlike the drag target, which dates
        // from the press. Drop goes out before DragEnd, so the receiver acts before the dragged
        // object finishes its drag.
        if (GameObject* drop = Input::handlerFor(hit, TouchEvent::Drop)) send(drop, TouchEvent::Drop, s, ev);
        if (GameObject* d = p.dragTarget.get()) send(d, TouchEvent::DragEnd, s, ev);
    } else if (p.clickEligible) {
        GameObject* c = p.clickTarget.get();
        // A click needs the release to lead to the same handler as the press. Sliding off a button
        // before lifting the finger cancels it, while ending on another child of that button still
        // counts.
        if (c && Input::handlerFor(hit, TouchEvent::Click) == c) {
            const uint64_t before = bindingFailureCount();
            send(c, TouchEvent::Click, s, ev);
            recordClick(s, e, c, before);
        }
    }
    // The finger has left the screen: it is over nothing any more.
    Pointer gone = p;
    updateHover(s, gone, nullptr, ev);
}

// Delivers one frame of input in the order it was queued, so a touch handler sees the key changes
// queued before its touch and not those after it.
void deliver(Engine& e, InputState& s) {
    s.down.fill(false);
    s.up.fill(false);
    s.mouseDown = s.mouseUp = false;
    // Taken out of the state first: whatever handlers queue during delivery goes to the next Input
    // phase instead of growing the list being walked.
    std::vector<Queued> events = std::move(s.queue);
    s.queue.clear();
    const bool multi = Application::multiTouchEnabled();
    for (const Queued& q : events) {
        switch (q.kind) {
            case Queued::KeyDown:
                // Only a real change sets the flag, so the key repeats a window sends while a key
                // is held do not count as new presses.
                if (!s.held[keyIndex(q.key)]) s.down[keyIndex(q.key)] = true;
                s.held[keyIndex(q.key)] = true;
                break;
            case Queued::KeyUp:
                if (s.held[keyIndex(q.key)]) s.up[keyIndex(q.key)] = true;
                s.held[keyIndex(q.key)] = false;
                break;
            case Queued::Down:
            case Queued::Move:
            case Queued::Up:
                if (q.id != 0 && !multi) break;  // one finger only
                // Finger 0 doubles as the mouse. Its state is set before the dispatch below, so
                // handlers already read the new values.
                if (q.id == 0) {
                    s.mousePos = q.pos;
                    if (q.kind == Queued::Down) s.mouseDown = s.mouseHeld = true;
                    if (q.kind == Queued::Up) {
                        s.mouseUp = true;
                        s.mouseHeld = false;
                    }
                }
                if (q.kind == Queued::Down) pointerDown(e, s, q.id, q.pos);
                else if (q.kind == Queued::Move) pointerMove(e, s, q.id, q.pos);
                else pointerUp(e, s, q.id, q.pos);
                break;
            case Queued::Click: {
                GameObject* o = q.obj.get();
                GameObject* c = Input::handlerFor(o, TouchEvent::Click);
                // Also covers a target that no longer exists: handlerFor returns null for null, so
                // o is valid below this line.
                if (!c) break;
                PointerEvent ev;
                ev.hit = o->ref();
                ev.pressed = c->ref();
                const uint64_t before = bindingFailureCount();
                send(c, TouchEvent::Click, s, ev);
                recordClick(s, e, c, before);
                break;
            }
        }
    }
}

}  // namespace

// ---- TouchHandler, TouchArea ------------------------------------------------------------------

namespace {
struct EventElement {
    const char* name;
    TouchEvent event;
};
// Element names are matched exactly, including case. Both spellings of an event fill the same
// binding list.
const EventElement kEventElements[] = {
    {"OnClick", TouchEvent::Click},
    {"OnPointerClick", TouchEvent::Click},
    {"OnPointerDown", TouchEvent::PointerDown},
    {"OnPointerUp", TouchEvent::PointerUp},
    {"OnPointerEnter", TouchEvent::PointerEnter},
    {"OnPointerExit", TouchEvent::PointerExit},
    {"OnDragStart", TouchEvent::DragStart},
    {"OnBeginDrag", TouchEvent::DragStart},
    {"OnDrag", TouchEvent::Drag},
    {"OnDragEnd", TouchEvent::DragEnd},
    {"OnEndDrag", TouchEvent::DragEnd},
    {"OnDrop", TouchEvent::Drop},
};
}  // namespace

bool TouchHandler::handles(TouchEvent e) const {
    auto any = [&](TouchEvent x) { return !bindings(x).empty(); };
    switch (e) {
        case TouchEvent::DragStart:
        case TouchEvent::Drag:
        case TouchEvent::DragEnd:
            // One drag goes to one object from start to end.
            return followDrag || any(TouchEvent::DragStart) || any(TouchEvent::Drag) || any(TouchEvent::DragEnd);
        default: return any(e);
    }
}

void TouchHandler::onPointer(TouchEvent e, const PointerEvent& ev) {
    // handles does not look at interactable, so a handler switched off still takes the event and
    // drops it; the event does not pass on to an ancestor.
    if (!interactable) return;
    invokeAll(bindings(e), gameObject(), ev.toValue(gameObject()));
}

void TouchHandler::loadFromXml(const pugi::xml_node& node) {
    auto where = [this] { return "touch handler \"" + gameObject()->path() + "\""; };
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string_view name = child.name();
        const EventElement* found = nullptr;
        for (const auto& el : kEventElements)
            if (name == el.name) found = &el;
        if (!found) {
            Log::warn(where() + ": unknown element <" + std::string(name) + ">");
            continue;
        }
        // Caught per binding, so one bad element costs only itself and the others still load.
        try {
            bindings(found->event).push_back(MethodBinding::fromXml(child, where));
        } catch (const std::exception& ex) {
            Log::error(where() + ": a binding <" + std::string(name) + "> is left out: " + ex.what());
        }
    }
}

void TouchHandler::Reflect(ClassBuilder<TouchHandler>& c) {
    c.field("followDrag", &TouchHandler::followDrag);
    c.field("interactable", &TouchHandler::interactable);
}

Rect TouchArea::worldBox() const {
    const GameObject* o = gameObject();
    const Vec3 c = o->transformPoint(center);
    const Vec3 s = o->lossyScale();
    // The absolute value keeps the box valid for mirrored objects. Size (2, 1) at scale (-1.5, 2)
    // gives 3 by 2, and around a centre of (4, 1) the corner is (2.5, 0).
    const float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

void TouchArea::Reflect(ClassBuilder<TouchArea>& c) {
    c.field("center", &TouchArea::center);
    c.field("size", &TouchArea::size);
    c.field("sortingOrder", &TouchArea::sortingOrder);
}

// ---- Public functions -------------------------------------------------------------------------

namespace Input {

bool GetKey(KeyCode k) { return state().held[keyIndex(k)]; }
bool GetKeyDown(KeyCode k) { return state().down[keyIndex(k)]; }
bool GetKeyUp(KeyCode k) { return state().up[keyIndex(k)]; }

// Each side counts once even if both of its keys are held: D with RightArrow gives 1, and adding A
// gives 0.
float GetAxisRaw(std::string_view axis) {
    auto pair = [](KeyCode plus1, KeyCode plus2, KeyCode minus1, KeyCode minus2) {
        const bool plus = GetKey(plus1) || GetKey(plus2);
        const bool minus = GetKey(minus1) || GetKey(minus2);
        return static_cast<float>(plus) - static_cast<float>(minus);
    };
    if (axis == "Horizontal") return pair(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow);
    if (axis == "Vertical") return pair(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow);
    Log::once(LogLevel::Error, "axis " + std::string(axis),
              "unknown input axis \"" + std::string(axis) + "\"; reads 0");
    return 0;
}

float GetAxis(std::string_view axis) { return GetAxisRaw(axis); }

// Only button 0 exists, fed by finger 0; other buttons read false.
bool GetMouseButton(int button) { return button == 0 && state().mouseHeld; }
bool GetMouseButtonDown(int button) { return button == 0 && state().mouseDown; }
bool GetMouseButtonUp(int button) { return button == 0 && state().mouseUp; }
Vec3 mousePosition() { return state().mousePos; }

int touchCount() {
    int n = 0;
    for (const auto& [id, p] : state().pointers) n += p.down ? 1 : 0;
    return n;
}

const PointerEvent& currentEvent() { return state().current; }

void queueKeyDown(KeyCode k) {
    // None is dropped here, so slot 0 of the key arrays stays false and GetKey(None) is false.
    if (k != KeyCode::None) state().queue.push_back({Queued::KeyDown, k, {}, 0, {}});
}
void queueKeyUp(KeyCode k) {
    if (k != KeyCode::None) state().queue.push_back({Queued::KeyUp, k, {}, 0, {}});
}
void queuePointerDown(const Vec3& screen, int pointerId) {
    state().queue.push_back({Queued::Down, KeyCode::None, screen, pointerId, {}});
}
void queuePointerMove(const Vec3& screen, int pointerId) {
    state().queue.push_back({Queued::Move, KeyCode::None, screen, pointerId, {}});
}
void queuePointerUp(const Vec3& screen, int pointerId) {
    state().queue.push_back({Queued::Up, KeyCode::None, screen, pointerId, {}});
}
void queueClick(GameObject* obj) {
    if (obj) state().queue.push_back({Queued::Click, KeyCode::None, {}, 0, obj->ref()});
}
size_t queuedEvents() { return state().queue.size(); }

// Collects every candidate first, then filters by position and sorts, topmost first. UI hits are
// placed before world hits regardless of sortingOrder, which is compared only within each group.
std::vector<GameObject*> raycastAll(const Vec3& screen) {
    Engine& e = Engine::current();
    std::vector<UiCandidate> ui;
    std::vector<WorldCandidate> world;
    // Shared by all roots, so canvases under a later root get higher numbers and win ties.
    size_t draw = 0, canvases = 0;
    for (GameObject* r : e.roots()) collect(r, CanvasScope{}, draw, canvases, ui, world);

    std::vector<UiCandidate> uiHits;
    for (const UiCandidate& c : ui)
        if (Layout::screenRect(c.obj).contains(screen) && insideMasks(c.obj, screen)) uiHits.push_back(c);
    std::sort(uiHits.begin(), uiHits.end(), [](const UiCandidate& a, const UiCandidate& b) {
        if (a.world != b.world) return b.world;  // the screen over the world
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        if (a.canvasIndex != b.canvasIndex) return a.canvasIndex > b.canvasIndex;
        return a.drawIndex > b.drawIndex;
    });
    std::vector<GameObject*> out;
    for (const UiCandidate& c : uiHits) out.push_back(c.obj);

    // The camera is needed only when the scene has active touch areas; a scene of pure UI works
    // without one and logs nothing.
    if (!world.empty()) {
        if (Camera* cam = Camera::main()) {
            const Vec3 p = cam->screenToWorld(screen);
            std::vector<WorldCandidate> worldHits;
            for (const WorldCandidate& w : world)
                if (hitsBox(w.obj->GetComponent<TouchArea>()->worldBox(), p)) worldHits.push_back(w);
            std::sort(worldHits.begin(), worldHits.end(), [](const WorldCandidate& a, const WorldCandidate& b) {
                if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
                return a.seq > b.seq;
            });
            for (const WorldCandidate& w : worldHits) out.push_back(w.obj);
        } else {
            Log::once(LogLevel::Warning, "touch areas without camera", "touch areas need a camera; none is active");
        }
    }
    return out;
}

GameObject* raycast(const Vec3& screen) {
    auto all = raycastAll(screen);
    return all.empty() ? nullptr : all.front();
}

GameObject* handlerFor(GameObject* from, TouchEvent e) {
    for (GameObject* o = from; o; o = o->parent())
        if (objectHandles(o, e)) return o;
    return nullptr;
}

// The kind of handler counts before the distance: a click handler on a grandparent is chosen over
// a PointerDown handler on the hit itself.
GameObject* pick(const Vec3& screen) {
    GameObject* hit = raycast(screen);
    if (!hit) return nullptr;
    for (TouchEvent e : {TouchEvent::Click, TouchEvent::PointerDown, TouchEvent::DragStart})
        if (GameObject* h = handlerFor(hit, e)) return h;
    return hit;
}

// Gives only the aim point; whether something else covers it is not tested. An object under a
// canvas uses its rect even if it also has a TouchArea.
bool screenPointOf(const GameObject* obj, Vec3& out) {
    if (!obj) return false;
    if (Layout::canvasOf(obj)) {
        out = Layout::screenRect(obj).center();
        return true;
    }
    if (auto* t = obj->GetComponent<TouchArea>()) {
        Camera* cam = Camera::main();
        if (!cam) return false;
        out = cam->worldToScreen(t->worldBox().center());
        out.z = 0;
        return true;
    }
    return false;
}

// Applies to every finger that is down. The search before adding matters, since an object listed
// twice would move two steps for each one of the finger. The list goes away with the press, so no
// call to stop is needed at the end of a drag.
void followFinger(GameObject* obj, bool on) {
    if (!obj) return;
    for (auto& [id, p] : state().pointers) {
        if (!p.down) continue;
        auto it = std::find(p.followers.begin(), p.followers.end(), obj->ref());
        if (on && it == p.followers.end()) p.followers.push_back(obj->ref());
        if (!on && it != p.followers.end()) p.followers.erase(it);
    }
}

float dragThreshold() { return state().dragThreshold; }
// Negative, infinite and NaN values fall back to 10. Zero is accepted and makes the first move
// after a press start the drag.
void setDragThreshold(float px) { state().dragThreshold = px >= 0 && std::isfinite(px) ? px : 10.0f; }

const ClickRecord& lastClick() { return state().lastClick; }

}  // namespace Input

}  // namespace eng
