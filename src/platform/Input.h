#pragma once
// Keys, axes and touches. Input arrives as queued events (from the window back end, the
// headless driver or tests) and is delivered in the engine's Input phase of the next frame:
// key states change there, and touches are dispatched to the topmost object that catches them.
//
// Touch dispatch (docs/ENGINE.md "User interface, input, camera and application"):
//   - the object hit is the topmost catcher under the finger, in the order things are drawn
//     (DrawOrder.h): screen canvases by sortingOrder (higher first), then world canvases, then
//     world objects with a TouchArea (through the main camera, by sortingOrder); within a canvas
//     the later in draw order (later sibling, child over parent). Graphics that catch touches
//     (Graphic::raycastTarget) are catchers.
//   - each event goes to the nearest object at or above the hit whose components handle it
//     (PointerReceiver::handles), and there to every such component.
//   - press: PointerDown; release on the same handler without a drag: PointerUp, then Click.
//     A move farther than dragThreshold pixels from the press starts a drag on the drag handler
//     found at the press: DragStart, then Drag per move; the release sends Drop to the drop
//     handler under the finger, then DragEnd to the dragged one. No click follows a drag.
//     PointerEnter / PointerExit follow the hit under the finger while it is down.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Widgets.h"

namespace eng {

enum class KeyCode {
    None,
    Escape,
    Space,
    Return,
    A,
    D,
    S,
    W,
    H,
    J,
    K,
    L,
    Y,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
};
// "Escape", "Space", "A", ..., "LeftArrow" (also "Left", "Right", "Up", "Down", "Esc", "Enter";
// any case). None when unknown.
KeyCode keyFromName(std::string_view name);
const char* keyName(KeyCode k);

// Touch bindings for scene files:
//   <Component type="TouchHandler" followDrag="true">
//     <OnDragStart method="StartDrag"/> <OnPointerEnter method="SetSelectedSlot" arg="3" argType="int"/>
//     <OnDrop target="Inventory" method="DropOnSlot"/> ...
//   </Component>
// Elements: OnClick, OnPointerDown, OnPointerUp, OnPointerEnter, OnPointerExit, OnDragStart
// (or OnBeginDrag), OnDrag, OnDragEnd (or OnEndDrag), OnDrop. A binding without an argument passes
// the touch as a table (PointerEvent::toValue). With followDrag, the object follows the finger
// while it is dragged (a script may also switch it on in its drag start handler).
class TouchHandler : public Component, public PointerReceiver {
    ENG_SCRIPT(TouchHandler)
public:
    bool followDrag = false;
    bool interactable = true;
    std::vector<MethodBinding>& bindings(TouchEvent e) { return bindings_[static_cast<int>(e)]; }
    const std::vector<MethodBinding>& bindings(TouchEvent e) const { return bindings_[static_cast<int>(e)]; }

    bool handles(TouchEvent e) const override;
    void onPointer(TouchEvent e, const PointerEvent& ev) override;
    void loadFromXml(const pugi::xml_node& node) override;
    static void Reflect(ClassBuilder<TouchHandler>& c);

private:
    std::vector<MethodBinding> bindings_[9];
};

// Makes a world object (a character, an item on the ground) catch touches: a box of `size`
// around `center`, in the object's local units (scaled by its world scale), seen through the
// orthographic main camera. Higher sortingOrder is on top; ties: the later created.
class TouchArea : public Component {
    ENG_SCRIPT(TouchArea)
public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 0};
    int sortingOrder = 0;
    // The box in world units (x, y of its bottom-left corner, width, height).
    Rect worldBox() const;
    static void Reflect(ClassBuilder<TouchArea>& c);
};

// The result of a press the input path made (read by the headless driver).
struct ClickRecord {
    ObjectRef target;  // the object whose handlers took the click
    uint64_t frame = 0;
    uint64_t serial = 0;     // counts the clicks delivered by this engine
    int failedBindings = 0;  // bindings of the click's handlers that could not run
};

namespace Input {
// ---- Keys and axes (state of the current frame) ----------------------------------------------
bool GetKey(KeyCode k);      // held
bool GetKeyDown(KeyCode k);  // went down this frame
bool GetKeyUp(KeyCode k);    // went up this frame
// "Horizontal": D / RightArrow +1, A / LeftArrow -1; "Vertical": W / UpArrow +1, S / DownArrow
// -1; both held or neither: 0. Unknown axes read 0 (logged once). GetAxis is the same (no
// smoothing).
float GetAxisRaw(std::string_view axis);
float GetAxis(std::string_view axis);

// ---- Pointer state ----------------------------------------------------------------------------
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
Vec3 mousePosition();
int touchCount();
// The touch being dispatched now (inside a handler), else the last one.
const PointerEvent& currentEvent();

// ---- Feeding input (window back end, driver, tests): delivered in the next Input phase --------
void queueKeyDown(KeyCode k);
void queueKeyUp(KeyCode k);
void queuePointerDown(const Vec3& screen, int pointerId = 0);
void queuePointerMove(const Vec3& screen, int pointerId = 0);
void queuePointerUp(const Vec3& screen, int pointerId = 0);
// A click straight to an object (for objects that have no place on screen); the same handlers
// run as for a touch, without the hit test.
void queueClick(GameObject* obj);
size_t queuedEvents();

// ---- Hit tests and dispatch helpers -------------------------------------------------------------
// The topmost catcher at a screen point (UI first, then world touch areas), or null.
GameObject* raycast(const Vec3& screen);
// Every catcher at the point, topmost first.
std::vector<GameObject*> raycastAll(const Vec3& screen);
// The nearest object at or above `from` that has a component handling `e`.
GameObject* handlerFor(GameObject* from, TouchEvent e);
// What a finger at the point meets: the nearest object at or above the topmost catcher that
// takes a press (click, then press, then drag handlers), else the catcher itself (a panel that
// blocks); null when nothing catches a touch there.
GameObject* pick(const Vec3& screen);
// The screen point a tap on the object aims at: its rect's centre (UI) or its touch area's centre
// (world). False when it has neither.
bool screenPointOf(const GameObject* obj, Vec3& out);
// Makes (or stops making) a dragged object follow the finger for the rest of this drag.
void followFinger(GameObject* obj, bool on = true);
// Pixels a finger must move before a press becomes a drag (default 10).
float dragThreshold();
void setDragThreshold(float px);
// The last press the input path made.
const ClickRecord& lastClick();
}  // namespace Input

}  // namespace eng
