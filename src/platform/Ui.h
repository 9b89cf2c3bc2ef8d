#pragma once
// Layout and the widgets beyond text, image and button: rectangles on a canvas, sliders,
// toggles, text input fields, scroll views and masks.
//
// Canvas space: units of the canvas's reference resolution (1920x1080 for the game), origin at
// the canvas's bottom-left corner, y up. Screen space: pixels, origin bottom-left, y up.
#include <optional>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/Widgets.h"

namespace eng {

class Canvas;

// A 2D affine map without rotation: p -> (p.x * sx + tx, p.y * sy + ty).
struct RectMap {
    float sx = 1, sy = 1, tx = 0, ty = 0;
    Vec3 apply(const Vec3& p) const { return {p.x * sx + tx, p.y * sy + ty, p.z}; }
    RectMap then(const RectMap& inner) const {  // this ∘ inner
        return {sx * inner.sx, sy * inner.sy, sx * inner.tx + tx, sy * inner.ty + ty};
    }
};

// The rectangle of a widget within its parent's rectangle:
//   anchor box   = parent rect min + anchorMin..anchorMax × parent size
//   size         = (anchorMax - anchorMin) × parent size + sizeDelta
//   pivot point  = lerp(anchor box min, anchor box max, pivot) + anchored position
// The anchored position is the object's local position (x, y): moving the object (a tween, a
// scroll) moves the rectangle. The object's local scale scales it about the pivot; rotation is
// not part of the layout. An object under a canvas without a RectTransform fills its parent's
// rectangle, shifted by its local position.
class RectTransform : public Component {
    ENG_SCRIPT(RectTransform)
public:
    Vec3 anchorMin{0.5f, 0.5f, 0};
    Vec3 anchorMax{0.5f, 0.5f, 0};
    Vec3 pivot{0.5f, 0.5f, 0};
    Vec3 sizeDelta{100, 100, 0};

    Vec3 anchoredPosition() const;
    void setAnchoredPosition(const Vec3& p);
    // Width and height now (in the parent's units, before scale).
    Vec3 size() const;
    // Sets the size along one axis the way the anchors allow (sizeDelta = size - anchor span).
    void setSize(float width, float height);

    // The canvas this rectangle lies on (the nearest ancestor canvas, or itself); null if none.
    Canvas* canvas() const;
    // The rectangle in canvas space and in screen pixels (a world canvas goes through the main
    // camera). Empty (0 size at 0,0) when not on a canvas.
    Rect canvasRect() const;
    Rect screenRect() const;
    Vec3 screenCenter() const { return screenRect().center(); }

    static void Reflect(ClassBuilder<RectTransform>& c);
};

// Layout helpers for any object on a canvas (with or without a RectTransform).
namespace Layout {
// The map from the object's local space (origin at its pivot) to its canvas's space, and its
// rectangle in local space. False when the object is not on a canvas.
bool localToCanvas(const GameObject* obj, RectMap& map, Rect& localRect);
Rect canvasRect(const GameObject* obj);
Rect screenRect(const GameObject* obj);
// The nearest canvas at or above the object (the outermost one when nested; a nested canvas
// is a plain group).
Canvas* canvasOf(const GameObject* obj);
}  // namespace Layout

// The root of a user interface. Overlay canvases cover the screen: the reference resolution is
// scaled to the screen (matchWidthOrHeight 0 = by width, 1 = by height, between: a blend in
// log space). A world canvas (`worldSpace`) lies in the scene: its own object's transform maps
// canvas units to world units (its rect is its RectTransform's size, else the reference size,
// centred on the object), and the main camera maps them to the screen; children placed by world
// position (floating numbers) show where they are. Higher `sortingOrder` draws on top and takes
// touches first; within a canvas, later siblings and children draw over earlier ones. Every
// screen canvas is drawn over the whole world, world canvases included (DrawOrder.h). A canvas
// nested in another is a plain group unless `overrideSorting` is on: then it sorts on its own.
class Canvas : public Component {
    ENG_SCRIPT(Canvas)
public:
    int sortingOrder = 0;
    bool overrideSorting = false;
    float referenceWidth = 1920;
    float referenceHeight = 1080;
    float matchWidthOrHeight = 0.5f;
    bool worldSpace = false;

    // Screen pixels per canvas unit (overlay canvases).
    float scaleFactor() const;
    // The canvas's size in canvas units.
    Vec3 size() const;
    Vec3 canvasToScreen(const Vec3& p) const;
    Vec3 screenToCanvas(const Vec3& screen) const;
    static void Reflect(ClassBuilder<Canvas>& c);
};

// Clips touches to its rectangle: a descendant catches a touch only inside it (a scroll view's
// viewport).
class RectMask : public Component {
    ENG_SCRIPT(RectMask)
public:
    static void Reflect(ClassBuilder<RectMask>& c) {}
};

// A value between minValue and maxValue, set by code or by touching and dragging along the
// slider's rect (left = min). A change raises onValueChanged with the new value (a float) —
// also when code sets it; setValueWithoutNotify does not. `fillRect` (a child path, e.g.
// "Fill Area/Fill") is stretched to the value: its anchorMax.x is the normalized value.
class Slider : public Component, public PointerReceiver {
    ENG_SCRIPT(Slider)
public:
    bool interactable = true;
    bool wholeNumbers = false;
    std::string fillRect;
    std::vector<MethodBinding> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // A max below min is taken as equal to min. The value is clamped into the new range (an
    // event is raised when that changes it).
    void setRange(float min, float max);
    void setMinValue(float v) { setRange(v, max_); }
    void setMaxValue(float v) { setRange(min_, v); }
    float value() const { return value_; }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * t); }

    void Awake() override;
    void loadFromXml(const pugi::xml_node& node) override;
    bool handles(TouchEvent e) const override;
    void onPointer(TouchEvent e, const PointerEvent& ev) override;
    static void Reflect(ClassBuilder<Slider>& c);

private:
    bool set(float v, bool notify);
    void setFromScreen(const Vec3& screen);
    void updateFill();
    float min_ = 0, max_ = 1, value_ = 0;
};

// On or off; a tap flips it. A change raises onValueChanged with the new state (a bool), also
// when code sets it. `graphic` (a child path, the check mark) is enabled while on.
class Toggle : public Component, public PointerReceiver {
    ENG_SCRIPT(Toggle)
public:
    bool interactable = true;
    std::string graphic;
    std::vector<MethodBinding> onValueChanged;

    bool isOn() const { return on_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    void Awake() override;
    void loadFromXml(const pugi::xml_node& node) override;
    bool handles(TouchEvent e) const override;
    void onPointer(TouchEvent e, const PointerEvent& ev) override;
    static void Reflect(ClassBuilder<Toggle>& c);

private:
    bool set(bool on, bool notify);
    void updateGraphic();
    bool on_ = false;
};

// A text field the player types into. Its text is kept exactly as entered (no trimming, no
// markup processing). `characterLimit` 0 = none (counted in UTF-8 characters). Setting the text
// by code raises onValueChanged (a string); submit() raises onEndEdit.
//
// Typing: a tap focuses the field (one field of the engine at a time); the window back end hands
// typed text, Backspace and Return to the focused field, and the driver's `type` focuses a field
// and types into it. Control characters are never taken in.
class InputField : public Component, public PointerReceiver {
    ENG_SCRIPT(InputField)
public:
    bool interactable = true;
    int characterLimit = 0;
    std::vector<MethodBinding> onValueChanged;
    std::vector<MethodBinding> onEndEdit;

    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    void submit();
    void focus();
    bool focused() const;
    // The focused field while it is shown and interactable, else null.
    static InputField* focusedField();
    // Appends typed text (within characterLimit; control characters dropped).
    void typeText(std::string_view utf8);
    // Removes the last character.
    void backspace();
    bool handles(TouchEvent e) const override { return e == TouchEvent::Click; }
    void onPointer(TouchEvent e, const PointerEvent& ev) override;
    bool describe(std::string& out) const override {
        out = text_;
        return true;
    }
    void loadFromXml(const pugi::xml_node& node) override;
    static void Reflect(ClassBuilder<InputField>& c);

private:
    std::string text_;
};

// A scrolling list: dragging moves its content rect (the `content` path, default the first
// descendant named "Content"). The content's local y is the scroll position: 0 shows the top
// (content anchored and pivoted at its top), growing as the list scrolls down, kept within
// 0..(content height - viewport height). `vertical` / `horizontal` switch each direction; a
// disabled scroll view does not scroll at all (the game switches scrolling off and on).
class ScrollView : public Component, public PointerReceiver {
    ENG_SCRIPT(ScrollView)
public:
    bool vertical = true;
    bool horizontal = false;
    std::string content;   // "" = the first descendant named "Content"
    std::string viewport;  // "" = the first descendant named "Viewport", else the scroll view itself

    GameObject* contentObject() const;
    GameObject* viewportObject() const;
    float scrollPosition() const;
    void setScrollPosition(float y);
    // 1 = top, 0 = bottom.
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float t);
    float maxScroll() const;

    bool handles(TouchEvent e) const override;
    void onPointer(TouchEvent e, const PointerEvent& ev) override;
    static void Reflect(ClassBuilder<ScrollView>& c);
};

}  // namespace eng
