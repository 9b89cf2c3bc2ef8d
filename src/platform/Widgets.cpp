/*
 * Runs script methods bound to widgets, reads colours and colour markup, and loads and exposes the
 * fields of Text, Image and Button. Bindings are read from XML into MethodBinding values; a click
 * then passes through Button::onPointer and press to invokeAll, which calls invoke for each
 * binding. Failures are logged and added to one process-wide counter instead of being thrown to
 * the caller. The markup functions share pairedTags, so the drawn runs, the stripped text and the
 * reported tag ranges agree on what counts as a tag.
 */
#include "platform/Widgets.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>

#include "platform/Resources.h"
#include "platform/Text.h"

namespace eng {

ENG_REGISTER_SCRIPT(Text)
ENG_REGISTER_SCRIPT(Image)
ENG_REGISTER_SCRIPT(Button)

// ---- Bindings -------------------------------------------------------------------------------

namespace {
// Raised only in MethodBinding::invoke and never reset, so a caller interested in one dispatch
// compares the count before and after.
uint64_t gBindingFailures = 0;
}

uint64_t bindingFailureCount() { return gBindingFailures; }

bool MethodBinding::invoke(GameObject* self) const { return invoke(self, Value()); }

// Finds the target object, then the first script on it with the method, and calls that one. `self`
// must not be null, as it is used at once; invokeAll checks this before calling. Each path that
// returns false raises the failure counter once.
bool MethodBinding::invoke(GameObject* self, const Value& eventArg) const {
    Engine& e = self->engine();
    // With an empty target the search below may replace `self` by an ancestor. If nobody up the
    // chain has the method, obj stays `self` and the last error names it.
    GameObject* obj = target.empty() ? self : e.FindPath(target);
    // An empty target inside a template means "whoever owns this control": the nearest object at
    // or above the control with a script that has the method (a template cannot name its copy).
    if (target.empty())
        for (GameObject* o = self; o; o = o->parent()) {
            bool has = false;
            for (auto& c : o->components()) has = has || c->scriptClass().findMethod(method);
            if (has) {
                obj = o;
                break;
            }
        }
    if (!obj || obj->destroyed()) {
        Log::error("\"" + self->path() + "\" is bound to a missing object \"" + this->target + "\"");
        ++gBindingFailures;
        return false;
    }
    // The binding's own argument wins; the event's value is used only when that is none. This is a
    // reference, so the binding has to outlive the call.
    const Value& passed = arg.isNone() ? eventArg : arg;
    for (auto& c : obj->components()) {
        const MethodEntry* m = c->scriptClass().findMethod(method);
        if (!m) continue;
        Component* comp = c.get();
        bool ok = e.guard(obj, comp->typeName() + "." + method, [&] { m->call(*comp, passed); });
        if (!ok) ++gBindingFailures;
        // Returns straight after the call, whatever its result: later scripts with the same method
        // are not tried, and the component list, which the method may have changed, is not walked
        // further.
        return ok;
    }
    Log::error("no script on \"" + obj->path() + "\" has the method " + method + " bound on \"" + self->path() + "\"");
    ++gBindingFailures;
    return false;
}

MethodBinding MethodBinding::fromXml(const pugi::xml_node& node, const std::function<std::string()>& where) {
    MethodBinding b;
    b.target = attr(node, "target").value_or("");
    b.method = attr(node, "method").value_or("");
    if (b.method.empty()) throw ValueError("a binding has no method");
    auto arg = attr(node, "arg");
    // An argument without a type is a string: arg="5" alone gives the text "5", while adding
    // argType="int" has it read as the number 5. With argType="none" the argument is ignored, and
    // a type without an argument leaves `arg` as none.
    std::string type = attr(node, "argType").value_or(arg ? "string" : "none");
    if (arg && type != "none") {
        Value::Kind k = type == "int"     ? Value::Kind::Int
                        : type == "float" ? Value::Kind::Float
                        : type == "bool"  ? Value::Kind::Bool
                                          : Value::Kind::String;
        // The choice above has already fallen back to String, so the binding is kept and only the
        // log shows the problem.
        if (type != "int" && type != "float" && type != "bool" && type != "string")
            Log::error(where() + ": unknown argType \"" + type + "\"; read as a string");
        b.arg = parseFieldText(*arg, k);
    }
    return b;
}

// An empty list or a null `self` counts as no failure. Bindings skipped because the widget was
// destroyed midway are not counted either.
int invokeAll(const std::vector<MethodBinding>& bindings, GameObject* self, const Value& eventArg) {
    if (bindings.empty() || !self) return 0;
    ObjectRef alive = self->ref();
    // The loop runs on this copy because a method may change or free the original list while one
    // of its bindings is still executing.
    std::vector<MethodBinding> calls = bindings;
    int failed = 0;
    for (const auto& b : calls) {
        // The handle is tested first: once the object is gone, `self` must not be dereferenced.
        if (!alive || self->destroyed()) break;
        if (!b.invoke(self, eventArg)) ++failed;
    }
    return failed;
}

void readBindings(const pugi::xml_node& node, const char* element, const std::function<std::string()>& where,
                  std::vector<MethodBinding>& out) {
    for (const pugi::xml_node& b : node.children(element)) {
        // The try block is inside the loop, so one bad binding does not cost the ones after it.
        try {
            out.push_back(MethodBinding::fromXml(b, where));
        } catch (const std::exception& e) {
            Log::error(where() + ": a binding <" + element + "> is left out: " + e.what());
        }
    }
}

const char* touchEventName(TouchEvent e) {
    switch (e) {
        case TouchEvent::PointerDown: return "PointerDown";
        case TouchEvent::PointerUp: return "PointerUp";
        case TouchEvent::Click: return "Click";
        case TouchEvent::PointerEnter: return "PointerEnter";
        case TouchEvent::PointerExit: return "PointerExit";
        case TouchEvent::DragStart: return "DragStart";
        case TouchEvent::Drag: return "Drag";
        case TouchEvent::DragEnd: return "DragEnd";
        case TouchEvent::Drop: return "Drop";
    }
    return "?";
}

// Passes only the x and y of the position; pressPosition, delta and dragging do not reach
// bindings. Without a handler, "object" is an empty handle.
Value PointerEvent::toValue(GameObject* handler) const {
    ValueTable t;
    t.set("x", Value(position.x));
    t.set("y", Value(position.y));
    t.set("pointer", Value(pointerId));
    t.set("object", Value(handler ? handler->ref() : ObjectRef()));
    t.set("hit", Value(hit));
    t.set("dragged", Value(dragged));
    return Value(std::move(t));
}

// ---- Colours --------------------------------------------------------------------------------

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes exactly '#' and 6 or 8 digits, with no surrounding spaces. `out` is written only after
// every digit has been read.
bool parseHex(std::string_view s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    float c[4] = {1, 1, 1, 1};
    // i steps over digit pairs and i / 2 is the component: "#FF8000" gives 255, 128 and 0, so
    // about 1, 0.502 and 0. The alpha keeps its preset 1 when there is no fourth pair.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// Matches exact lower-case names, so "Red" is not found. Only colour tags use the names;
// parseColor does not try them.
bool parseNamed(std::string_view s, Color& out) {
    struct Named {
        const char* name;
        Color c;
    };
    static const Named kNames[] = {
        {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},    {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},       {"yellow", {1, 1, 0, 1}},
        {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},     {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.647f, 0, 1}}, {"purple", {0.5f, 0, 0.5f, 1}},
    };
    for (const auto& n : kNames)
        if (s == n.name) {
            out = n.c;
            return true;
        }
    return false;
}
}  // namespace

bool parseColor(std::string_view text, Color& out) {
    // Read in place: every copy of a template sets its colours from their text.
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    if (text.empty()) return false;
    // A text beginning with '#' is judged as hex alone and is not tried as numbers.
    if (text[0] == '#') return parseHex(text, out);
    float parts[4] = {0, 0, 0, 1};
    size_t count = 0;
    size_t start = 0;
    // Runs one step past the end so that the last number is flushed too. Empty pieces are skipped,
    // so "1, 0.5 0" gives 1, 0.5 and 0 although a comma and a space follow each other, and alpha
    // stays 1.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ' ' && text[i] != ',' && text[i] != '\t') continue;
        if (i > start) {
            auto f = parseFloat(text.substr(start, i - start));
            // The count test refuses a fifth number before it could be written past the end of
            // parts.
            if (!f || !std::isfinite(*f) || count == 4) return false;
            parts[count++] = *f;
        }
        start = i + 1;
    }
    if (count != 3 && count != 4) return false;
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

std::string colorToHex(const Color& c) {
    auto byte = [](float v) {
        // Written as a negation so that NaN also gives 0. Clamping comes before rounding, so huge
        // components never reach lround; 0.5 becomes 127.5, rounds to 128 and prints as 80.
        if (!(v > 0)) return 0;
        if (v >= 1) return 255;
        return static_cast<int>(std::lround(v * 255.0f));
    };
    // Nine characters and the terminating zero.
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buf;
}

std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// ---- Colour markup ----------------------------------------------------------------------------

namespace {
constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

// A tag candidate at `pos`: an opening tag with a colour that reads, or a closing tag.
struct RawTag {
    // A half-open byte range in the scanned text. The colour has meaning only for an opening tag.
    size_t begin, end;
    bool opening;
    Color color;
};

// `pos` must lie within the text, since substr throws beyond its end; pairedTags passes the
// position of a '<'. Tag names match in lower case only.
std::optional<RawTag> tagAt(std::string_view s, size_t pos) {
    if (s.substr(pos, kClose.size()) == kClose) return RawTag{pos, pos + kClose.size(), false, {}};
    if (s.substr(pos, kOpen.size()) != kOpen) return std::nullopt;
    size_t close = s.find('>', pos + kOpen.size());
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view value = s.substr(pos + kOpen.size(), close - pos - kOpen.size());
    // Quotes are removed only when both ends carry the same one. Spaces are not trimmed, so a
    // value with a leading space makes the tag literal text.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    Color c;
    if (!parseHex(value, c) && !parseNamed(value, c)) return std::nullopt;
    return RawTag{pos, close + 1, true, c};
}

// The tags that pair up, in text order (an opening tag whose </color> never comes and a
// </color> with nothing open are left out).
std::vector<RawTag> pairedTags(std::string_view s) {
    // keep runs parallel to found, and open is a stack of the opening tags still waiting. A
    // closing tag takes the nearest one: in "<color=red>a<color=blue>b</color>" the blue pair is
    // kept and the red tag stays literal.
    std::vector<RawTag> found;
    std::vector<bool> keep;
    std::vector<size_t> open;  // indexes into found
    for (size_t pos = s.find('<'); pos != std::string_view::npos; pos = s.find('<', pos)) {
        auto t = tagAt(s, pos);
        if (!t) {
            // Moves on by one byte only, so a real tag inside a failed one is still found: in
            // "<color=<color=red>x</color>" the second '<' starts a valid tag.
            ++pos;
            continue;
        }
        found.push_back(*t);
        keep.push_back(false);
        if (t->opening) {
            open.push_back(found.size() - 1);
        } else if (!open.empty()) {
            keep[open.back()] = true;
            keep.back() = true;
            open.pop_back();
        }
        pos = t->end;
    }
    std::vector<RawTag> out;
    for (size_t i = 0; i < found.size(); ++i)
        if (keep[i]) out.push_back(found[i]);
    return out;
}
}  // namespace

// Cuts the text at the paired tags and gives each piece the colour on top of the stack.
// "a<color=red>b</color>c" yields a in the base colour, b in red and c in the base colour again.
std::vector<ColorRun> parseColorMarkup(std::string_view text, const Color& base) {
    std::vector<ColorRun> runs;
    std::vector<Color> stack;
    auto emit = [&](std::string_view piece) {
        if (piece.empty()) return;
        Color c = stack.empty() ? base : stack.back();
        bool tagged = !stack.empty();
        // Pieces merge only if `tagged` matches as well, so text tagged with the very base colour
        // stays a run of its own.
        if (!runs.empty() && runs.back().color == c && runs.back().tagged == tagged) runs.back().text += piece;
        else runs.push_back({std::string(piece), c, tagged});
    };
    size_t pos = 0;
    for (const RawTag& t : pairedTags(text)) {
        emit(text.substr(pos, t.begin - pos));
        if (t.opening) stack.push_back(t.color);
        else if (!stack.empty()) stack.pop_back();
        pos = t.end;
    }
    // The rest after the last tag, or the whole text when there are no tags; emit drops it if
    // empty.
    emit(text.substr(pos));
    return runs;
}

std::string stripColorMarkup(std::string_view text) {
    std::string out;
    size_t pos = 0;
    // Copies what lies between the paired tags. Unpaired markup is in no range and therefore stays
    // in the result.
    for (const RawTag& t : pairedTags(text)) {
        out.append(text.substr(pos, t.begin - pos));
        pos = t.end;
    }
    out.append(text.substr(pos));
    return out;
}

std::vector<MarkupTag> findColorTags(std::string_view text) {
    std::vector<MarkupTag> out;
    for (const RawTag& t : pairedTags(text)) out.push_back({t.begin, t.end, t.opening});
    return out;
}

// ---- Graphics ---------------------------------------------------------------------------------

bool Graphic::catchesTouches() const {
    const GameObject* o = gameObject();
    // The null test must come before the calls on o; a graphic without an object catches nothing.
    return raycastTarget && enabled() && o && !o->destroyed() && o->activeInHierarchy();
}

void Graphic::Reflect(ClassBuilder<Graphic>& c) {
    // Reads out as "#RRGGBBAA", so a component above 1 set from numbers comes back as FF. Writing
    // accepts both forms parseColor knows, and a refused text leaves the colour as it was.
    c.property(
        "color", Value::Kind::String, [](const Graphic& g) { return Value(colorToHex(g.color)); },
        [](Graphic& g, const Value& v) {
            if (v.isString()) {
                if (!parseColor(v.asString(), g.color)) throw ValueError("not a colour: \"" + v.asString() + "\"");
            } else {
                throw ValueError("a colour is written \"#RRGGBBAA\" or \"r g b a\"");
            }
        });
    c.field("raycastTarget", &Graphic::raycastTarget);
}

// Markup is removed before splitting, so a tag pair may span several lines.
std::vector<std::string> Text::lines() const { return split(plainText(), '\n'); }

const std::string* Text::typedFrom() const {
    // Tests run from cheap to dear: total length, then the prefix bytes. With "Hello" typed up to
    // "Hel", setting `text` to "Bye" keeps the length of 3 but fails the comparison. The closing
    // tags after the prefix are checked by length only. The result belongs to typing.full and must
    // not outlive it.
    const std::string* full = typing.full.get();
    if (!full || text.size() != typing.bytes || typing.prefixBytes > full->size() ||
        text.compare(0, typing.prefixBytes, *full, 0, typing.prefixBytes) != 0)
        return nullptr;
    return full;
}

// Works on the fields and not on the node, so `text` and `alignment` must be filled before this
// runs.
void Text::loadFromXml(const pugi::xml_node& node) {
    // Attribute values cannot hold a plain line break; files write it as the two characters \n.
    if (text.find("\\n") != std::string::npos) text = replaceAll(text, "\\n", "\n");
    // The comparison is case-sensitive: "left" is reported and centred.
    if (alignment != "Center" && alignment != "Left" && alignment != "TopLeft") {
        Log::warn("Text \"" + gameObject()->name() + "\": unknown alignment \"" + alignment + "\"; centred");
        alignment = "Center";
    }
}

void Text::Reflect(ClassBuilder<Text>& c) {
    c.inherits<Graphic>();
    c.field("text", &Text::text);
    c.field("fontSize", &Text::fontSize);
    c.field("alignment", &Text::alignment);
    c.field("wrap", &Text::wrap);
}

void Image::Reflect(ClassBuilder<Image>& c) {
    c.inherits<Graphic>();
    c.field("sprite", &Image::sprite);
    // A property and not a plain field, as the member is a UnitFloat: assigning 1.5 stores 1. A
    // whole number is accepted through asFloat, while a string throws ValueError.
    c.property(
        "fillAmount", Value::Kind::Float, [](const Image& i) { return Value(i.fillAmount.get()); },
        [](Image& i, const Value& v) { i.fillAmount = v.asFloat(); });
    c.field("preserveAspect", &Image::preserveAspect);
}

// ---- Button -----------------------------------------------------------------------------------

bool Button::pressable() const {
    const GameObject* o = gameObject();
    return o && !o->destroyed() && o->activeInHierarchy() && interactable && enabled();
}

// True means the press was taken, even if bindings failed; `failed` tells that apart and is 0 when
// the press is refused.
bool Button::press(int* failed) {
    if (failed) *failed = 0;
    if (!pressable()) return false;
    // A binding may destroy this button, so the count goes into a local and no member is touched
    // afterwards.
    int f = invokeAll(onClick, gameObject());
    if (failed) *failed = f;
    return true;
}

void Button::onPointer(TouchEvent e, const PointerEvent&) {
    // The touch details are not passed on: a click binding without its own argument calls its
    // method with none.
    if (e == TouchEvent::Click) press();
}

void Button::loadFromXml(const pugi::xml_node& node) {
    auto where = [this] { return "button \"" + gameObject()->path() + "\""; };
    // One bad binding is left out; the others still load.
    for (const pugi::xml_node& b : node.children("OnClick")) {
        try {
            // Appends to onClick without clearing it, so loading twice would run each binding
            // twice per press.
            onClick.push_back(MethodBinding::fromXml(b, where));
        } catch (const std::exception& e) {
            Log::error(where() + ": a click binding is left out: " + e.what());
        }
    }
}

}  // namespace eng
