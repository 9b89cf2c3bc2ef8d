#pragma once
// Small scene look-ups the lobby and map screens share: objects by path from the scene
// ("CanvasInv/Gold/Txt_Gold"), shown or hidden, their texts and images. A path that is missing
// does nothing and reads as null, so a screen the scene lays out without some part still works.
#include <string>

#include "platform/Engine.h"
#include "platform/Widgets.h"

namespace menus {

inline eng::GameObject* objectAt(const std::string& path) { return eng::Engine::current().FindPath(path); }

inline void show(const std::string& path, bool on) {
    if (eng::GameObject* o = objectAt(path)) o->SetActive(on);
}

inline bool shown(const std::string& path) {
    eng::GameObject* o = objectAt(path);
    return o && o->activeSelf();
}

inline void setText(const std::string& path, const std::string& text) {
    eng::GameObject* o = objectAt(path);
    if (auto* t = o ? o->GetComponent<eng::Text>() : nullptr) t->text = text;
}

inline eng::Image* image(const std::string& path) {
    eng::GameObject* o = objectAt(path);
    return o ? o->GetComponent<eng::Image>() : nullptr;
}

// A partner found by name when a manager loads (null when the scene has none).
inline eng::ObjectRef partner(const char* name) {
    eng::GameObject* o = eng::Find(name);
    return o ? o->ref() : eng::ObjectRef();
}

}  // namespace menus

namespace menus {

// The item widget of an icon, reached by its field names so that the screens that make icons
// need not know the widget's class: "Slot" (the slot object) and "SlotName" (its key).
inline void setWidgetSlot(eng::GameObject* icon, const eng::ObjectRef& slot, const std::string& slotName) {
    if (!icon) return;
    for (const auto& c : icon->components()) {
        try {
            c->setField("SlotName", eng::Value(slotName));
            c->setField("Slot", eng::Value(slot));
        } catch (const std::exception&) {
            // not the widget
        }
    }
}

inline std::string widgetSlotName(eng::GameObject* icon) {
    if (!icon) return "";
    for (const auto& c : icon->components()) {
        try {
            eng::Value v = c->getField("SlotName");
            if (v.isString()) return v.asString();
        } catch (const std::exception&) {}
    }
    return "";
}

}  // namespace menus

namespace menus {

// A sound request through the sender's own scratch list, cleared and refilled each time.
inline void callClip(eng::ValueList& scratch, const eng::ObjectRef& manager, const std::string& name) {
    scratch.clear();
    scratch.emplace_back(name);
    if (manager) eng::SendMessage(manager.get(), "CallClip", eng::Value(scratch));
}

}  // namespace menus
