#include "inventory/Inventory_Manager_Cntr.h"

#include "platform/Engine.h"
#include "platform/Log.h"

using IM = Inventory_Manager_Cntr;

void IM::Awake() { SkillWindow = gameObject()->FindChild("SkillWindow"); }

void IM::OpenSkillWindow(const std::string& Princess_Type) {
    SkillWindowPrincessType = Princess_Type;
    if (SkillWindow) SkillWindow->SetActive(true);
    else eng::Log::once(eng::LogLevel::Warning, "Inventory_Manager noskillwindow",
                        "Inventory_Manager: no \"SkillWindow\" to show");
    if (eng::SceneName() == "Battle") eng::Time::setTimeScale(0.0f);
}

void IM::CloseSkillWindow() {
    if (eng::SceneName() == "Battle") eng::Time::setTimeScale(1.0f);
    if (SkillWindow) SkillWindow->SetActive(false);
    SkillWindowPrincessType.clear();
}

void IM::Reflect(eng::ClassBuilder<IM>& c) {
    c.method("OpenSkillWindow", &IM::OpenSkillWindow);
    c.method("CloseSkillWindow", &IM::CloseSkillWindow);
    c.field("SkillWindow", &IM::SkillWindow);
    c.field("SkillWindowPrincessType", &IM::SkillWindowPrincessType);
}
ENG_REGISTER_SCRIPT(Inventory_Manager_Cntr)
