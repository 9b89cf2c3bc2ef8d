#pragma once
// The basic user-interface widgets the driver can read and press: a text label and a button
// bound to a script method.
#include <string>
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
    // Reads one <OnClick>; `where` names the file or object in log lines. Throws ValueError when
    // the method is missing or the argument does not read as its argType.
    static MethodBinding fromXml(const pugi::xml_node& node, const std::string& where);
};

class Text : public Component {
    ENG_SCRIPT(Text)
public:
    std::string text;
    Color color;
    bool describe(std::string& out) const override {
        out = text;
        return true;
    }
    static void Reflect(ClassBuilder<Text>& c) { c.field("text", &Text::text); }
};

class Button : public Component {
    ENG_SCRIPT(Button)
public:
    bool interactable = true;
    std::vector<MethodBinding> onClick;
    // Presses the button as a player would; false when it cannot be pressed. When `failed` is
    // given it receives the number of bindings that could not run (see MethodBinding::invoke).
    bool press(int* failed = nullptr);
    void loadFromXml(const pugi::xml_node& node) override;
    static void Reflect(ClassBuilder<Button>& c) { c.field("interactable", &Button::interactable); }
};

}  // namespace eng
