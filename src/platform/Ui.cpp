/*
 * Computes where widgets lie on a canvas and turns pointer events and typed text into slider,
 * toggle, text field and scroll changes. Layout walks from an object up to its outermost canvas
 * and composes one map per level; the canvas then converts between its own units and screen
 * pixels, through the main camera when it lies in the world. Rectangles are worked out anew on
 * each request, so moving an object needs no refresh call. Sliders and toggles store the new
 * state, update their visual child and then raise their bindings, while a scroll view just moves
 * its content object. Keyboard focus is one reference per engine, checked whenever it is read.
 */
#include "platform/Ui.h"

#include "platform/Application.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"
#include "platform/Resources.h"

namespace eng {

ENG_REGISTER_SCRIPT(RectTransform)
ENG_REGISTER_SCRIPT(Canvas)
ENG_REGISTER_SCRIPT(RectMask)
ENG_REGISTER_SCRIPT(Slider)
ENG_REGISTER_SCRIPT(Toggle)
ENG_REGISTER_SCRIPT(InputField)
ENG_REGISTER_SCRIPT(ScrollView)

namespace {

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Keeps a NaN or infinity out of the layout, where one bad number would spread to the rectangles
// of all descendants.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Sorts the corners, so the width and height stay positive when a negative scale has swapped them.
Rect boundsOf(const Vec3& a, const Vec3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// The first descendant (depth first, inactive included) with this name.
GameObject* findDescendant(const GameObject* root, std::string_view name) {
    for (GameObject* c : root->children()) {
        if (c->name() == name) return c;
        if (GameObject* d = findDescendant(c, name)) return d;
    }
    return nullptr;
}

Vec3 vecValue(const Value& v) { return v.asVec3(); }

}  // namespace

// ---- Layout ---------------------------------------------------------------------------------

namespace Layout {

// Does not stop at the first canvas: the walk goes on to the top and the last one found wins, so
// every object of a nested interface is measured against the same root.
Canvas* canvasOf(const GameObject* obj) {
    Canvas* found = nullptr;
    for (const GameObject* o = obj; o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

namespace {
// Recurses up to `root` and builds the result on the way back down: `map` takes the object's local
// space to canvas space, and `local` is its rectangle around its own pivot. `root` must be `obj`
// or one of its ancestors, otherwise the walk runs out of parents and gives false.
bool mapOf(const GameObject* obj, const Canvas* root, RectMap& map, Rect& local) {
    // The recursion ends here. The canvas object's own position and scale stay out of the map, as
    // canvasToScreen applies them for a world canvas.
    if (root->gameObject() == obj) {
        const Vec3 size = root->size();
        Vec3 pivot{0.5f, 0.5f, 0};
        // A pivot set on an overlay canvas is ignored; its origin stays at the centre.
        if (root->worldSpace)
            if (auto* rt = obj->GetComponent<RectTransform>()) pivot = rt->pivot;
        // Puts the canvas's bottom-left corner at (0, 0). With 1920x1080 and a centred pivot the
        // local rectangle starts at (-960, -540) and the map adds (960, 540).
        local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
        map = {1, 1, pivot.x * size.x, pivot.y * size.y};
        return true;
    }
    const GameObject* parent = obj->parent();
    if (!parent) return false;
    RectMap pmap;
    Rect prect;
    if (!mapOf(parent, root, pmap, prect)) return false;
    const Vec3 lp = obj->localPosition();
    Vec3 pivotPos;
    // Example along x: the parent spans -200..200, the anchors are 0 and 1, the pivot is 0.5 and
    // sizeDelta.x is -20. The width is 400 - 20 = 380, the pivot lands at 0 plus the local
    // position, and the local rectangle starts at -190.
    if (auto* rt = obj->GetComponent<RectTransform>()) {
        const float minX = prect.x + rt->anchorMin.x * prect.width, maxX = prect.x + rt->anchorMax.x * prect.width;
        const float minY = prect.y + rt->anchorMin.y * prect.height, maxY = prect.y + rt->anchorMax.y * prect.height;
        const float w = (rt->anchorMax.x - rt->anchorMin.x) * prect.width + rt->sizeDelta.x;
        const float h = (rt->anchorMax.y - rt->anchorMin.y) * prect.height + rt->sizeDelta.y;
        pivotPos = {lerp(minX, maxX, rt->pivot.x) + lp.x, lerp(minY, maxY, rt->pivot.y) + lp.y, 0};
        local = {-rt->pivot.x * w, -rt->pivot.y * h, w, h};
    } else {
        // A plain object fills its parent, shifted by its local position.
        pivotPos = {lp.x, lp.y, 0};
        // The parent's rectangle is reused as it is, so this object's origin falls on the parent's
        // pivot before the shift.
        local = prect;
    }
    const Vec3 s = obj->localScale();
    // The order matters: a point is scaled about the pivot first, then shifted to the pivot's
    // place in the parent, then sent through the parent's map. With scale 3, pivot at 10 and a
    // parent map of 2x + 100, the point 5 becomes 15, 25 and finally 150.
    map = pmap.then(RectMap{1, 1, finiteOr(pivotPos.x, 0), finiteOr(pivotPos.y, 0)})
              .then(RectMap{finiteOr(s.x, 0), finiteOr(s.y, 0), 0, 0});
    return true;
}
}  // namespace

// Callers must check the result: on false, `map` and `localRect` hold no layout.
bool localToCanvas(const GameObject* obj, RectMap& map, Rect& localRect) {
    if (!obj) return false;
    const Canvas* root = canvasOf(obj);
    if (!root) return false;
    return mapOf(obj, root, map, localRect);
}

Rect canvasRect(const GameObject* obj) {
    RectMap m;
    Rect r;
    if (!localToCanvas(obj, m, r)) return {};
    // Two opposite corners are enough because a RectMap has no rotation.
    return boundsOf(m.apply({r.x, r.y, 0}), m.apply({r.xMax(), r.yMax(), 0}));
}

Rect screenRect(const GameObject* obj) {
    const Canvas* canvas = canvasOf(obj);
    if (!canvas) return {};
    const Rect c = canvasRect(obj);
    return boundsOf(canvas->canvasToScreen({c.x, c.y, 0}), canvas->canvasToScreen({c.xMax(), c.yMax(), 0}));
}

}  // namespace Layout

// ---- RectTransform --------------------------------------------------------------------------

Vec3 RectTransform::anchoredPosition() const {
    Vec3 p = gameObject()->localPosition();
    return {p.x, p.y, 0};
}

// Keeps the local z, which is not part of the anchored position.
void RectTransform::setAnchoredPosition(const Vec3& p) {
    Vec3 lp = gameObject()->localPosition();
    gameObject()->setLocalPosition({p.x, p.y, lp.z});
}

Vec3 RectTransform::size() const {
    RectMap m;
    Rect r;
    // Off a canvas there is no parent rectangle to stretch over, so the size is sizeDelta alone.
    // setSize makes the same assumption, which keeps the two in step.
    if (!Layout::localToCanvas(gameObject(), m, r)) return sizeDelta;
    return {r.width, r.height, 0};
}

// Solves the layout formula for sizeDelta. With anchors 0 and 1 in a parent 400 wide, a width of
// 380 stores -20; with both anchors equal the span is 0 and the width is stored as given. The
// result fits the parent's size at this moment, so a stretched widget changes again when the
// parent does.
void RectTransform::setSize(float width, float height) {
    const GameObject* parent = gameObject()->parent();
    RectMap m;
    Rect pr;
    if (!parent || !Layout::localToCanvas(parent, m, pr)) {
        sizeDelta = {width, height, 0};
        return;
    }
    sizeDelta = {width - (anchorMax.x - anchorMin.x) * pr.width, height - (anchorMax.y - anchorMin.y) * pr.height, 0};
}

Canvas* RectTransform::canvas() const { return Layout::canvasOf(gameObject()); }
Rect RectTransform::canvasRect() const { return Layout::canvasRect(gameObject()); }
Rect RectTransform::screenRect() const { return Layout::screenRect(gameObject()); }

void RectTransform::Reflect(ClassBuilder<RectTransform>& c) {
    c.field("anchorMin", &RectTransform::anchorMin);
    c.field("anchorMax", &RectTransform::anchorMax);
    c.field("pivot", &RectTransform::pivot);
    c.field("sizeDelta", &RectTransform::sizeDelta);
    // Has no field of its own: it reads and writes the object's local position.
    c.property(
        "anchoredPosition", Value::Kind::Vec3, [](const RectTransform& r) { return Value(r.anchoredPosition()); },
        [](RectTransform& r, const Value& v) { r.setAnchoredPosition(vecValue(v)); });
}

// ---- Canvas ---------------------------------------------------------------------------------

float Canvas::scaleFactor() const {
    if (worldSpace) return 1.0f;
    // A reference size of zero or less (or NaN) would break the division and the logarithm, so the
    // default resolution stands in.
    const float rw = referenceWidth > 0 ? referenceWidth : 1920.0f;
    const float rh = referenceHeight > 0 ? referenceHeight : 1080.0f;
    const float lw = std::log2(static_cast<float>(Application::screenWidth()) / rw);
    const float lh = std::log2(static_cast<float>(Application::screenHeight()) / rh);
    const float m = std::clamp(finiteOr(matchWidthOrHeight, 0.0f), 0.0f, 1.0f);
    // Blending the logarithms makes doubling and halving cancel out. On a 3840x1080 screen with a
    // 1920x1080 reference, the logs are 1 and 0; at match 0.5 the factor is 2^0.5, about 1.41.
    return std::exp2(lerp(lw, lh, m));
}

Vec3 Canvas::size() const {
    if (worldSpace) {
        // Reads sizeDelta directly. RectTransform::size() would ask Layout, which asks the root
        // canvas for its size and so would come back here without end.
        if (auto* rt = gameObject()->GetComponent<RectTransform>()) return {rt->sizeDelta.x, rt->sizeDelta.y, 0};
        return {referenceWidth, referenceHeight, 0};
    }
    // Dividing by the factor makes the canvas cover the whole screen, so its size matches the
    // reference only when the screen has the same proportions.
    const float s = scaleFactor();
    return {static_cast<float>(Application::screenWidth()) / s, static_cast<float>(Application::screenHeight()) / s, 0};
}

namespace {
// The step from the canvas's bottom-left corner, where canvas space starts, to its pivot, where
// the object's own space starts. canvasToScreen subtracts it and screenToCanvas adds it back.
Vec3 worldPivotOffset(const Canvas& c) {
    Vec3 pivot{0.5f, 0.5f, 0};
    if (auto* rt = c.gameObject()->GetComponent<RectTransform>()) pivot = rt->pivot;
    const Vec3 size = c.size();
    return {pivot.x * size.x, pivot.y * size.y, 0};
}
}  // namespace

Vec3 Canvas::canvasToScreen(const Vec3& p) const {
    if (!worldSpace) {
        const float s = scaleFactor();
        return {p.x * s, p.y * s, 0};
    }
    Camera* cam = Camera::main();
    const Vec3 world = gameObject()->transformPoint(p - worldPivotOffset(*this));
    // Without a camera the world point is returned unprojected, so the result is in world units,
    // not pixels.
    if (!cam) {
        Log::once(LogLevel::Warning, "world canvas without camera", "a world canvas has no camera to be seen through");
        return world;
    }
    return cam->worldToScreen(world);
}

Vec3 Canvas::screenToCanvas(const Vec3& screen) const {
    if (!worldSpace) {
        const float s = scaleFactor();
        return {screen.x / s, screen.y / s, 0};
    }
    Camera* cam = Camera::main();
    Vec3 world = cam ? cam->screenToWorld(screen) : screen;
    // A screen point carries no depth of its own, so the point is put at the canvas object's z
    // before going into its local space.
    world.z = gameObject()->position().z;
    Vec3 local = gameObject()->inverseTransformPoint(world);
    local.z = 0;
    return local + worldPivotOffset(*this);
}

void Canvas::Reflect(ClassBuilder<Canvas>& c) {
    c.field("sortingOrder", &Canvas::sortingOrder);
    c.field("referenceWidth", &Canvas::referenceWidth);
    c.field("referenceHeight", &Canvas::referenceHeight);
    c.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    c.field("worldSpace", &Canvas::worldSpace);
    c.field("overrideSorting", &Canvas::overrideSorting);
}

// ---- Slider ---------------------------------------------------------------------------------

void Slider::setRange(float min, float max) {
    if (!std::isfinite(min)) min = 0;
    if (!std::isfinite(max)) max = min;
    min_ = min;
    max_ = max < min ? min : max;
    set(value_, true);
}

// The one place that changes the value; returns whether it changed. The value and the fill are
// updated before the bindings run, so a listener sees the new state, and one that sets the same
// value again ends at the equality check.
bool Slider::set(float v, bool notify) {
    // NaN has to go before the clamp, which would let it through, and it would never compare equal
    // to the stored value.
    if (std::isnan(v)) v = min_;  // infinities clamp to the ends
    // Rounding comes before the clamp, so the range has the last word: in 0..2.5 a value of 2.6
    // rounds to 3 and ends at 2.5.
    if (wholeNumbers) v = std::round(v);
    v = std::clamp(v, min_, max_);
    if (v == value_) return false;
    value_ = v;
    updateFill();
    if (notify && gameObject()) invokeAll(onValueChanged, gameObject(), Value(value_));
    return true;
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

// An empty range gives 0 instead of a division by zero.
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::updateFill() {
    if (fillRect.empty() || !gameObject()) return;
    GameObject* fill = gameObject()->Find(fillRect);
    if (!fill) {
        Log::once(LogLevel::Warning, "slider fill " + gameObject()->path() + "/" + fillRect,
                  "slider \"" + gameObject()->path() + "\" has no fill \"" + fillRect + "\"");
        return;
    }
    if (auto* rt = fill->GetComponent<RectTransform>()) {
        // Only the x anchors change, so the fill keeps its vertical layout and its sizeDelta. A
        // value of 3 in 2..6 puts the right anchor at 0.25.
        rt->anchorMin.x = 0;
        rt->anchorMax.x = normalizedValue();
    }
}

// set() skips the fill when the value does not change, so a slider still at its initial value gets
// its fill matched here.
void Slider::Awake() { updateFill(); }

void Slider::loadFromXml(const pugi::xml_node& node) {
    // The range and value attributes may come in any order: the value is taken after the range.
    auto num = [&](const char* name) -> std::optional<float> {
        auto a = attr(node, name);
        if (!a) return std::nullopt;
        try {
            return parseFieldText(*a, Value::Kind::Float).asFloat();
        } catch (const std::exception&) {
            return std::nullopt;  // already logged by the field loader
        }
    };
    // A value of 7 applied while the range was still 0..1 was cut to 1; reading it again under
    // 0..10 restores 7. It is set silently, and before the bindings below are read.
    if (auto v = num("value")) set(*v, false);
    readBindings(
        node, "OnValueChanged", [this] { return "slider \"" + gameObject()->path() + "\""; }, onValueChanged);
    updateFill();
}

// DragEnd is claimed too, although onPointer does nothing with it: the last Drag has already set
// the value.
bool Slider::handles(TouchEvent e) const {
    return e == TouchEvent::PointerDown || e == TouchEvent::DragStart || e == TouchEvent::Drag ||
           e == TouchEvent::DragEnd;
}

void Slider::onPointer(TouchEvent e, const PointerEvent& ev) {
    if (!interactable || e == TouchEvent::DragEnd) return;
    setFromScreen(ev.position);
}

void Slider::setFromScreen(const Vec3& screen) {
    const Rect r = Layout::screenRect(gameObject());
    // Written as a negation so that a NaN width is turned away along with zero.
    if (!(r.width > 0)) return;
    // The position along the rectangle becomes the share of the range. With a left edge at 100 and
    // a width of 200, a touch at 150 gives 0.25, which is 2.5 in 0..10, or 3 with whole numbers. A
    // drag past either end holds that end.
    setNormalizedValue(std::clamp((screen.x - r.x) / r.width, 0.0f, 1.0f));
}

void Slider::Reflect(ClassBuilder<Slider>& c) {
    c.field("interactable", &Slider::interactable);
    c.field("wholeNumbers", &Slider::wholeNumbers);
    c.field("fillRect", &Slider::fillRect);
    // Each end pushes the other along when they would cross, so the two may be set in either
    // order. From 0..1, a minimum of 5 gives 5..5 and a maximum of 10 then gives 5..10.
    c.property(
        "minValue", Value::Kind::Float, [](const Slider& s) { return Value(s.minValue()); },
        [](Slider& s, const Value& v) { s.setRange(v.asFloat(), std::max(v.asFloat(), s.maxValue())); });
    // Lowers the minimum when needed, unlike setMaxValue, which keeps the minimum and raises the
    // maximum to it.
    c.property(
        "maxValue", Value::Kind::Float, [](const Slider& s) { return Value(s.maxValue()); },
        [](Slider& s, const Value& v) { s.setRange(std::min(v.asFloat(), s.minValue()), v.asFloat()); });
    c.property(
        "value", Value::Kind::Float, [](const Slider& s) { return Value(s.value()); },
        [](Slider& s, const Value& v) { s.setValue(v.asFloat()); });
}

// ---- Toggle ---------------------------------------------------------------------------------

bool Toggle::set(bool on, bool notify) {
    if (on == on_) return false;
    on_ = on;
    updateGraphic();
    if (notify && gameObject()) invokeAll(onValueChanged, gameObject(), Value(on_));
    return true;
}

void Toggle::setIsOn(bool on) { set(on, true); }
void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::updateGraphic() {
    if (graphic.empty() || !gameObject()) return;
    GameObject* g = gameObject()->Find(graphic);
    if (!g) {
        Log::once(LogLevel::Warning, "toggle graphic " + gameObject()->path() + "/" + graphic,
                  "toggle \"" + gameObject()->path() + "\" has no graphic \"" + graphic + "\"");
        return;
    }
    // Switches the graphic components and not the object, so its children and other components
    // carry on.
    for (Graphic* gr : g->GetComponents<Graphic>()) gr->setEnabled(on_);
}

// Matches the graphic to a state that set() never changed, such as the initial off.
void Toggle::Awake() { updateGraphic(); }

void Toggle::loadFromXml(const pugi::xml_node& node) {
    readBindings(
        node, "OnValueChanged", [this] { return "toggle \"" + gameObject()->path() + "\""; }, onValueChanged);
    updateGraphic();
}

bool Toggle::handles(TouchEvent e) const { return e == TouchEvent::Click; }

void Toggle::onPointer(TouchEvent e, const PointerEvent&) {
    if (e == TouchEvent::Click && interactable) setIsOn(!on_);
}

void Toggle::Reflect(ClassBuilder<Toggle>& c) {
    c.field("interactable", &Toggle::interactable);
    c.field("graphic", &Toggle::graphic);
    // A file presets the state without raising the event.
    c.property(
        "isOn", Value::Kind::Bool, [](const Toggle& t) { return Value(t.isOn()); },
        [](Toggle& t, const Value& v) {
            // Once awake, writing the property counts as a change and raises the event.
            if (t.awoken()) t.setIsOn(v.asBool());
            else t.setIsOnWithoutNotify(v.asBool());
        });
}

// ---- InputField -----------------------------------------------------------------------------

namespace {
// The first `limit` UTF-8 characters of `s` (continuation bytes stay with their character).
std::string limitChars(const std::string& s, int limit) {
    if (limit <= 0) return s;
    int count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == limit) return s.substr(0, i);
            ++count;
        }
    }
    return s;
}
}  // namespace

void InputField::setText(const std::string& t) {
    // Cut first, compared second: typing into a full field gives the same text and raises no
    // event.
    std::string v = limitChars(t, characterLimit);
    if (v == text_) return;
    text_ = std::move(v);
    if (gameObject()) invokeAll(onValueChanged, gameObject(), Value(text_));
}

// Raises onEndEdit whether or not the text has changed, and leaves the focus where it is.
void InputField::submit() {
    if (gameObject()) invokeAll(onEndEdit, gameObject(), Value(text_));
}

namespace {
// Kept per engine and emptied on scene unload, so focus does not carry over into the next scene.
struct InputFocus {
    ObjectRef field;
    void onSceneUnload() { field = {}; }
};
}  // namespace

// Replaces whichever field had the focus. Nothing is checked here; focusedField decides whether
// the field can take input.
void InputField::focus() {
    if (gameObject()) engineState<InputFocus>(Engine::current()).field = gameObject()->ref();
}

bool InputField::focused() const { return focusedField() == this; }

// Tests the field on each call instead of clearing the reference, so a field that is hidden or
// disabled and then restored has its focus back, unless another took it meanwhile.
InputField* InputField::focusedField() {
    GameObject* o = engineState<InputFocus>(Engine::current()).field.get();
    if (!o || !o->activeInHierarchy()) return nullptr;
    auto* f = o->GetComponent<InputField>();
    return f && f->enabled() && f->interactable ? f : nullptr;
}

void InputField::typeText(std::string_view utf8) {
    std::string add;
    add.reserve(utf8.size());
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        // Line breaks and tabs are dropped as well. Every byte of a multi-byte UTF-8 character is
        // 0x80 or above, so such characters pass whole.
        if (u < 0x20 || u == 0x7f) continue;
        add.push_back(c);
    }
    if (!add.empty()) setText(text_ + add);
}

void InputField::backspace() {
    if (text_.empty()) return;
    // Steps back from the last byte to the one that starts the character: in "aé" from byte 2 to
    // byte 1, which leaves "a". Removing a single byte would leave broken UTF-8.
    size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    setText(text_.substr(0, i));
}

void InputField::onPointer(TouchEvent e, const PointerEvent&) {
    if (e == TouchEvent::Click && interactable) focus();
}

void InputField::loadFromXml(const pugi::xml_node& node) {
    auto where = [this] { return "input field \"" + gameObject()->path() + "\""; };
    readBindings(node, "OnValueChanged", where, onValueChanged);
    readBindings(node, "OnEndEdit", where, onEndEdit);
}

void InputField::Reflect(ClassBuilder<InputField>& c) {
    c.field("interactable", &InputField::interactable);
    c.field("characterLimit", &InputField::characterLimit);
    c.property(
        "text", Value::Kind::String, [](const InputField& f) { return Value(f.text()); },
        [](InputField& f, const Value& v) {
            // Before the field wakes, its text is preset without an event, though still cut to the
            // limit.
            if (f.awoken()) f.setText(v.asString());
            else f.text_ = limitChars(v.asString(), f.characterLimit);
        });
}

// ---- ScrollView -----------------------------------------------------------------------------

GameObject* ScrollView::contentObject() const {
    if (!content.empty()) return gameObject()->Find(content);
    return findDescendant(gameObject(), "Content");
}

// Never null: without a match the scroll view's own object serves as the viewport.
GameObject* ScrollView::viewportObject() const {
    if (!viewport.empty()) {
        if (GameObject* v = gameObject()->Find(viewport)) return v;
        return gameObject();
    }
    GameObject* v = findDescendant(gameObject(), "Viewport");
    return v ? v : gameObject();
}

// How far the content overhangs the viewport: heights of 1000 and 600 give 400. Content that fits,
// or a missing layout, gives 0, which pins the list to the top.
float ScrollView::maxScroll() const {
    GameObject* c = contentObject();
    if (!c) return 0;
    RectMap m;
    Rect cr, vr;
    if (!Layout::localToCanvas(c, m, cr) || !Layout::localToCanvas(viewportObject(), m, vr)) return 0;
    return std::max(0.0f, cr.height - vr.height);
}

float ScrollView::scrollPosition() const {
    GameObject* c = contentObject();
    return c ? c->localPosition().y : 0.0f;
}

// Moves only the local y; x and z stay. A NaN or infinity goes to the top, and with a maximum of
// 400 a request for 450 ends at 400.
void ScrollView::setScrollPosition(float y) {
    GameObject* c = contentObject();
    if (!c) return;
    Vec3 p = c->localPosition();
    p.y = std::clamp(finiteOr(y, 0.0f), 0.0f, maxScroll());
    c->setLocalPosition(p);
}

// Runs opposite to the scroll position: 100 of 400 gives 0.75. A list with nothing to scroll
// reports the top.
float ScrollView::verticalNormalizedPosition() const {
    const float m = maxScroll();
    return m > 0 ? 1.0f - scrollPosition() / m : 1.0f;
}

void ScrollView::setVerticalNormalizedPosition(float t) {
    setScrollPosition((1.0f - std::clamp(finiteOr(t, 1.0f), 0.0f, 1.0f)) * maxScroll());
}

bool ScrollView::handles(TouchEvent e) const {
    return e == TouchEvent::DragStart || e == TouchEvent::Drag || e == TouchEvent::DragEnd;
}

void ScrollView::onPointer(TouchEvent e, const PointerEvent& ev) {
    // DragStart and DragEnd are claimed by handles() but move nothing.
    if (e != TouchEvent::Drag) return;
    GameObject* c = contentObject();
    if (!c || !c->parent()) return;
    const Canvas* canvas = Layout::canvasOf(c);
    RectMap pm;
    Rect pr;
    if (!canvas || !Layout::localToCanvas(c->parent(), pm, pr)) return;
    // Converts both ends of the step and subtracts, so the canvas's scale or the camera is taken
    // into account.
    const Vec3 a = canvas->screenToCanvas(ev.position - ev.delta), b = canvas->screenToCanvas(ev.position);
    // The local position is in the parent's units, so the parent's accumulated scale is divided
    // out. Thirty pixels at a canvas factor of 0.5 are 60 canvas units, or 30 local units under a
    // parent scaled by 2. A scale of zero gives no movement.
    const float dx = pm.sx != 0 ? (b.x - a.x) / pm.sx : 0, dy = pm.sy != 0 ? (b.y - a.y) / pm.sy : 0;
    Vec3 p = c->localPosition();
    if (vertical) p.y = std::clamp(p.y + dy, 0.0f, maxScroll());
    if (horizontal) {
        RectMap m;
        Rect cr, vr;
        // Horizontal scrolling runs from 0 down to minus the overhang: content 900 wide in a
        // viewport of 600 may move between -300 and 0. Without a layout the range is just 0.
        float minX = 0;
        if (Layout::localToCanvas(c, m, cr) && Layout::localToCanvas(viewportObject(), m, vr))
            minX = -std::max(0.0f, cr.width - vr.width);
        p.x = std::clamp(p.x + dx, minX, 0.0f);
    }
    c->setLocalPosition(p);
}

void ScrollView::Reflect(ClassBuilder<ScrollView>& c) {
    c.field("vertical", &ScrollView::vertical);
    c.field("horizontal", &ScrollView::horizontal);
    c.field("content", &ScrollView::content);
    c.field("viewport", &ScrollView::viewport);
}

}  // namespace eng
