#pragma once
// The inventory manager, on the object "Inventory_Manager" of the scenes "Main" and "Battle".
//
// For now it holds only the skill window's open and close, which the team controller uses in
// battle; the bag, equipment, shop and status screens come with the inventory work, which also
// fills the skill window itself (skills, levels, costs and skill-book counts).
//
// While the skill window is open in the scene "Battle" the time scale is 0, so the battle and
// all its timers stand still.
#include <string>

#include "platform/Script.h"

class Inventory_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Inventory_Manager_Cntr)
public:
    // The skill window: the child "SkillWindow" of this object, when it has one.
    eng::ObjectRef SkillWindow;
    // The princess whose skills the window shows; "" while it is closed.
    std::string SkillWindowPrincessType;

    void Awake() override;

    // Shows the skill window of the princess with this letter; in "Battle" the time scale is 0.
    void OpenSkillWindow(const std::string& Princess_Type);
    // In "Battle" the time scale is 1 again; hides the skill window.
    void CloseSkillWindow();

    static void Reflect(eng::ClassBuilder<Inventory_Manager_Cntr>& c);
};
