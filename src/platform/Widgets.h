#pragma once
// The basic user-interface widgets: method bindings, colours and colour markup, the drawable
// graphics (Text, Image) and the Button. Layout and the other widgets are in Ui.h; touches reach
// them through Input.h.
#include <iosfwd>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"

namespace eng {

// A method of a script on some object, with an optional argument, as scene files bind it:
//   <OnClick target="Select_Manager" method="ClickDungeon" arg="A" argType="string"/>
// The target is a path (see Engine::FindPath); empty means the widget's own object.
struct MethodBinding {
    std::string target;
    std::string method;
    Value arg;
    // Runs the method on the first script of the target that has it, inside the error boundary.
    // False (logged) when the target or the method is missing or the method threw.
    bool invoke(GameObject* self) const;
    // The same, but a binding without an argument of its own passes `eventArg` (a slider's
    // value, a toggle's state, a touch's details); a method without a parameter ignores it.
    bool invoke(GameObject* self, const Value& eventArg) const;
    // Reads one <OnClick>; `where` names the file or object in log lines (asked only when there is
    // something to log: a widget's path is not built for every copy of a template). Throws
    // ValueError when the method is missing or the argument does not read as its argType.
    static MethodBinding fromXml(const pugi::xml_node& node, const std::function<std::string()>& where);
};

// How many bindings have failed so far in this process (the input path counts the failures of
// one dispatch by the difference).
uint64_t bindingFailureCount();
// Runs every binding in order (a copy: a handler may change the list or destroy the widget).
// Returns the number of bindings that could not run.
int invokeAll(const std::vector<MethodBinding>& bindings, GameObject* self, const Value& eventArg = Value());
// Reads every child element named `element` of `node` as a binding; a bad one is logged and
// left out (`where` is asked for the log line only).
void readBindings(const pugi::xml_node& node, const char* element, const std::function<std::string()>& where,
                  std::vector<MethodBinding>& out);

// ---- Touches ------------------------------------------------------------------------------
// The events of the input path (Input.h) and the interface of the components that take them.
enum class TouchEvent { PointerDown, PointerUp, Click, PointerEnter, PointerExit, DragStart, Drag, DragEnd, Drop };
const char* touchEventName(TouchEvent e);

// What a handler learns about the touch.
struct PointerEvent {
    int pointerId = 0;
    Vec3 position;       // screen pixels now
    Vec3 pressPosition;  // where the finger went down
    Vec3 delta;          // since the last event of this finger
    ObjectRef hit;       // the catcher under the finger
    ObjectRef pressed;   // the object that got the press
    ObjectRef dragged;   // the object being dragged (drag events and drops), else empty
    bool dragging = false;
    // The same as a table for bindings: {"x", "y", "pointer", "object" (the handler's object),
    // "hit", "dragged"}.
    Value toValue(GameObject* handler) const;
};

// A component that takes touches. Button, Toggle, Slider, ScrollView and TouchHandler are ones;
// a game script may be one too.
class PointerReceiver {
public:
    virtual ~PointerReceiver() = default;
    // Whether this component takes the event at all (an event goes to the nearest object that has
    // one, even when it then ignores it, e.g. a button that is not interactable).
    virtual bool handles(TouchEvent e) const = 0;
    virtual void onPointer(TouchEvent e, const PointerEvent& ev) = 0;
};

// ---- Colours --------------------------------------------------------------------------------
// "#RRGGBB", "#RRGGBBAA" (hex, any case) or "r g b" / "r g b a" numbers (components as given,
// also above 1). False when the text reads as neither; `out` is left unchanged then.
bool parseColor(std::string_view text, Color& out);
// "#RRGGBBAA" with components clamped to 0..1.
std::string colorToHex(const Color& c);
std::ostream& operator<<(std::ostream& os, const Color& c);

// ---- Colour markup ------------------------------------------------------------------------
// Text between <color=#RRGGBB[AA]> and </color> is drawn in that colour (also a quoted value or
// a colour name: red, green, blue, white, black, yellow, cyan, magenta, grey, orange, purple);
// tags nest. Markup that does not read — an unknown colour, no closing '>', a </color> without
// an opening tag, an opening tag never closed — is shown as the literal characters it is.
struct ColorRun {
    std::string text;
    Color color;          // the innermost tag's colour, or the base colour
    bool tagged = false;  // coloured by a tag (false: the text's own colour)
    bool operator==(const ColorRun& o) const { return text == o.text && color == o.color && tagged == o.tagged; }
};
// The runs of `text` in order; neighbouring runs of one colour are merged; empty runs are left out.
std::vector<ColorRun> parseColorMarkup(std::string_view text, const Color& base);
// The text as shown, without the tags that read.
std::string stripColorMarkup(std::string_view text);
// Byte ranges [begin, end) of the tags that read (matched pairs only), in order: a text cut
// outside these ranges and closed with one </color> per open tag stays balanced.
struct MarkupTag {
    size_t begin = 0, end = 0;
    bool opening = false;
};
std::vector<MarkupTag> findColorTags(std::string_view text);

// A fraction kept within 0..1: assigning clamps (NaN reads as 0). Reads as a float.
class UnitFloat {
public:
    UnitFloat(float v = 1.0f) { *this = v; }
    UnitFloat& operator=(float v) {
        v_ = !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v);
        return *this;
    }
    operator float() const { return v_; }
    float get() const { return v_; }

private:
    float v_ = 1.0f;
};

// ---- Graphics -------------------------------------------------------------------------------
// Something drawn on a canvas. A graphic that catches touches (raycastTarget) and is enabled,
// on an active object, blocks the touch for everything drawn beneath it.
class Graphic : public Component {
    ENG_SCRIPT(Graphic)
public:
    Color color;
    bool raycastTarget = true;
    // Catches a touch now: enabled, active in the hierarchy, raycastTarget on.
    bool catchesTouches() const;
    static void Reflect(ClassBuilder<Graphic>& c);
};

// A text label. `text` may hold colour markup and line breaks ("\n"; in a file the two
// characters \n also make a line break). Texts do not catch touches unless asked to, so a label
// laid over a button never blocks it.
class Text : public Graphic {
    ENG_SCRIPT(Text)
public:
    Text() { raycastTarget = false; }
    std::string text;
    int fontSize = 32;
    // Where the lines sit in the rectangle: "Center" (the default), "Left" (left-aligned,
    // block centred vertically) or "TopLeft" (left-aligned from the top, as in a chat box).
    std::string alignment = "Center";
    // Long lines wrap at the rectangle's width (between words, and between CJK characters).
    bool wrap = true;
    bool leftAligned() const { return alignment == "Left" || alignment == "TopLeft"; }
    // The text as shown, markup removed.
    std::string plainText() const { return stripColorMarkup(text); }
    // Coloured runs for drawing (base colour = `color`).
    std::vector<ColorRun> runs() const { return parseColorMarkup(text, color); }
    // The shown lines (plain text split at line breaks).
    std::vector<std::string> lines() const;
    // While a text is typed out (Tweens::typeText), `text` holds what shows of it and this the
    // whole text, how many of its characters show, and how `text` was written (`prefixBytes`
    // of the whole text as they stand, then closing tags, `bytes` in all). A window sets the
    // whole text once and uncovers it instead of setting every longer part anew; `text` set
    // otherwise no longer matches, and is drawn as it stands.
    struct Typing {
        std::shared_ptr<const std::string> full;
        size_t shown = 0, prefixBytes = 0, bytes = 0;
    };
    Typing typing;
    // The whole text `text` is the typed part of, or null when it is no such part.
    const std::string* typedFrom() const;
    bool describe(std::string& out) const override {
        out = text;
        return true;
    }
    void loadFromXml(const pugi::xml_node& node) override;
    static void Reflect(ClassBuilder<Text>& c);
};

// A picture by sprite path ("Sprite/UI/Frame"), tinted by `color` (alpha fades it), filled to
// `fillAmount` (0..1, clamped).
class Image : public Graphic {
    ENG_SCRIPT(Image)
public:
    std::string sprite;  // "" = no sprite yet
    UnitFloat fillAmount{1.0f};
    bool preserveAspect = false;
    bool hasSprite() const { return !sprite.empty(); }
    // Takes the sprite and the colour of another image.
    void copyFrom(const Image& other) {
        sprite = other.sprite;
        color = other.color;
    }
    static void Reflect(ClassBuilder<Image>& c);
};

// A button bound to script methods. Touches reach it through the input path (Input.h); a press
// runs every binding in order.
class Button : public Component, public PointerReceiver {
    ENG_SCRIPT(Button)
public:
    bool interactable = true;
    std::vector<MethodBinding> onClick;
    // Presses the button as a player would; false when it cannot be pressed (inactive, not
    // interactable or disabled). When `failed` is given it receives the number of bindings that
    // could not run (see MethodBinding::invoke).
    bool press(int* failed = nullptr);
    // Whether a press would be taken now.
    bool pressable() const;
    bool handles(TouchEvent e) const override { return e == TouchEvent::Click; }
    void onPointer(TouchEvent e, const PointerEvent& ev) override;
    void loadFromXml(const pugi::xml_node& node) override;
    static void Reflect(ClassBuilder<Button>& c) { c.field("interactable", &Button::interactable); }
};

}  // namespace eng
