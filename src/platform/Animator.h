#pragma once
// Animation controllers (XML data files) and the Animator component that plays them in game
// time: states with a length and a loop flag, a default (idle) state, triggers with the
// transitions they start, timed events that call script methods on the animator's object, and
// sprite frames shown over a state. See docs/ENGINE.md "Sprites, animation and audio".
//
//   <AnimatorController default="Standing">
//     <State name="Standing" length="1" loop="true"/>
//     <State name="Attack" length="0.8" next="Standing">
//       <Event time="0.3" method="AniEvent" string="Hit" float="1.5"/>
//     </State>
//     <Trigger name="Attack" from="Any" to="Attack"/>
//   </AnimatorController>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"

namespace pugi {
class xml_node;
}

namespace eng {

struct AnimEvent {
    float time = 0;      // seconds into the state
    std::string method;  // called on the animator's object
    // What the event carries; each is optional. See deliver rules in Animator.cpp / ENGINE.md.
    bool hasString = false, hasFloat = false, hasInt = false;
    std::string s;
    float f = 0;
    int i = 0;
    // The argument for a method taking a Value: none, the one value given, or a list of the
    // given ones in the order string, float, int (e.g. ["Hit", 1.5]).
    Value packed() const;
};

struct AnimStateDef {
    std::string name;
    float length = 1;  // seconds at speed 1
    bool loop = false;
    float speed = 1;                  // the state's own speed, times the animator's
    std::string next;                 // where a non-looping state goes at its end ("" = the default state)
    bool hold = false;                // a non-looping state that stays on its last frame
    std::vector<AnimEvent> events;    // sorted by time (stable)
    std::vector<std::string> frames;  // sprite paths shown evenly over the length
    // The child (a path under the animator's object) whose renderer shows the frames; "" = the
    // animator's own object. A rig whose scripts sit on its root draws its body on a child.
    std::string framesOn;
};

struct AnimTransitionDef {
    std::string trigger;
    std::string from;  // a state name or "Any"
    std::string to;
};

class AnimatorController {
public:
    std::string path;          // the asset path it was loaded from ("" when built in code)
    std::string defaultState;  // the first state when the attribute is absent
    std::vector<AnimStateDef> states;
    std::vector<AnimTransitionDef> transitions;

    const AnimStateDef* findState(std::string_view name) const;
    int stateIndex(std::string_view name) const;  // -1 when unknown
    // The transition a trigger starts from a state: a rule naming the state wins over "Any";
    // among equals the first in the file. Null when none.
    const AnimTransitionDef* transitionFor(std::string_view trigger, std::string_view fromState) const;

    // Loads and caches (per engine) a controller by asset path ("Animator/Ani_Princess_A").
    // Null when missing or unusable (logged once per path).
    static std::shared_ptr<const AnimatorController> load(std::string_view path);
    // Reads one <AnimatorController> element. Bad records are logged (with `where`) and left
    // out; null when no usable state remains.
    static std::shared_ptr<AnimatorController> fromXml(const pugi::xml_node& node, const std::string& where);
    static std::shared_ptr<AnimatorController> fromText(std::string_view xml, const std::string& where);
};
using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

// Plays a controller on its object, advanced by the engine after the routines (Late phase) by
// game time × speed × the state's speed. `enabled` is the component flag: a disabled animator,
// or one on an inactive object, stands still. When an inactive object is shown again its
// animator starts over in the default state (triggers cleared).
//
//   <Component type="Animator" controller="Animator/Ani_Princess_A" speed="1"/>
class Animator : public Component {
    ENG_SCRIPT(Animator)
public:
    static constexpr const char* kLayerPrefix = "Base Layer.";

    float speed = 1;  // 0 freezes (no time passes, no events, no clip end)

    // ---- Controller -------------------------------------------------------------------------
    // Replaces the controller by one loaded by path and starts it in its default state. A
    // missing path leaves the animator without a controller: nothing plays (logged once).
    bool setController(std::string_view path);
    void setController(AnimatorControllerRef controller);
    const AnimatorControllerRef& controller() const { return controller_; }
    bool hasController() const { return controller_ != nullptr; }
    const std::string& controllerPath() const { return controllerPath_; }

    // ---- Triggers and states ----------------------------------------------------------------
    // Sets a trigger. When a transition for it leaves the current state it is taken at once and
    // the trigger is used up: the state name reads as the new state before SetTrigger returns.
    // Otherwise the trigger stays set and fires as soon as a state it leaves is entered.
    // Without a controller it does nothing.
    void SetTrigger(const std::string& name);
    // Clears a trigger that has not fired.
    void ResetTrigger(const std::string& name);
    bool isTriggerSet(const std::string& name) const;
    // Enters a state by name at once (from its start); false (logged) when unknown.
    bool Play(const std::string& state, float normalizedTime = 0);

    // "Base Layer.<State>", "" when nothing plays.
    std::string currentStateName() const;
    // The bare state name ("Standing"), "" when nothing plays.
    const std::string& stateName() const;
    // True for "Base Layer.<State>" or the bare "<State>" of the current state.
    bool isInState(std::string_view name) const;
    float stateTime() const { return stateTime_; }  // seconds into the state
    float normalizedTime() const;                   // stateTime / length (loops count up)
    // The sprite frame shown by the current state ("" when it lists none).
    const std::string& currentFrame() const;
    // Shows the current state's frame again, for a renderer that code drew something else on
    // meanwhile (a pose held while the animator stood still). Nothing when the state has none.
    void redrawFrame();

    // Moves the animator by `dt` seconds of game time (speed applied here). Called by the
    // engine every frame; tests and tools may call it directly.
    void advance(double dt);

    // Counts of what happened (tests).
    uint64_t eventsFired() const { return eventsFired_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~Animator() override;
    void loadFromXml(const pugi::xml_node& node) override;
    static void Reflect(ClassBuilder<Animator>& c);

private:
    void enterState(int index, float startTime);
    void applyPendingTriggers();
    void fireEvent(const AnimEvent& ev);
    void showFrame();
    void startDefault();
    void registerSelf();
    void unregisterSelf();

    std::string controllerField_;  // the "controller" attribute of files
    std::string controllerPath_;
    AnimatorControllerRef controller_;
    int state_ = -1;
    float stateTime_ = 0;
    int loops_ = 0;  // completed loops of a looping state
    size_t nextEvent_ = 0;
    uint64_t serial_ = 0;  // bumped on every state entry (events may change the state)
    std::vector<std::string> triggers_;
    int shownFrame_ = -1;
    bool wasDisabled_ = false;
    uint64_t eventsFired_ = 0;
    Engine* registeredIn_ = nullptr;
};

}  // namespace eng
