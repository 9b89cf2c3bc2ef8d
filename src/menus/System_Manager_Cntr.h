#pragma once
// The system panels of "CanvasSystem", on "System_Manager" in both "Main" and "Battle":
//   "Message"        one line of text for short reports and refusals, closed by a timed call
//   "Message_Wave"   the battle's wave banner (only where the canvas has it)
//   "Confirm_Exit"   the exit dialog, opened and closed with Escape; game time stops while open
//   "Confirm_Common" the shared yes/no dialog: an action that needs consent opens it with its
//                    type, and a "yes" sends that type's second step to the manager that owns it
// See ConfirmRoute for the types and where each "yes" goes.
#include <string>
#include <vector>

#include "platform/Script.h"

class Lang_Manager_Cntr;

// What a "yes" on the shared dialog does for one type: the word id of the question, the object
// that receives the second step and the step's message name. A type with an empty receiver opens
// the developer page instead.
struct ConfirmRoute {
    const char* Type;
    const char* Word;
    const char* Receiver;
    const char* Step;
};

class System_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(System_Manager_Cntr)
public:
    eng::ObjectRef Inventory_Manager;
    eng::ObjectRef Select_Manager;  // absent in "Battle"
    eng::ObjectRef UI_Sound_Manager;
    eng::ObjectRef Lang_Manager;
    Lang_Manager_Cntr* LC = nullptr;
    eng::ObjectRef CanvasSystem;
    // Type of the open shared dialog; "" once answered.
    std::string ConfirmCommonType;
    // The developer page a "TARQUELLLINK" answer opens: a setting of the scene, opened only when
    // it is an https address.
    std::string DeveloperPageUrl;
    // The messages shown, as "BattleMessage <text>" or "WaveMessage <text>" (read by tests): the
    // latest kKeptMessages at least (a climb shows one a wave for hours).
    static constexpr size_t kKeptMessages = 64;
    std::vector<std::string> Received;

    void Awake() override;
    void Update() override;

    void BattleMessage(const std::string& Message, float Duration, const std::string& TextColor);
    void WaveMessage(const std::string& Message, float Duration);
    void CloseMessage();

    void OpenExitConfirmWindow();
    void CloseExitConfirmWindow();
    void ButtonClick_ExitGame();
    void ExitGame();
    void ButtonClick_CloseExitConfirmWindow();

    void OpenConfirmCommon(const std::string& Type);
    void ConfirmCommon(const std::string& YN);
    void CloseConfirmCommon();

    // The route of a type, or null for a type the dialog does not know.
    static const ConfirmRoute* RouteOf(const std::string& Type);
    static const std::vector<ConfirmRoute>& Routes();

    static void Reflect(eng::ClassBuilder<System_Manager_Cntr>& c) {
        c.method("BattleMessage", &System_Manager_Cntr::BattleMessageTable);
        c.method("WaveMessage", &System_Manager_Cntr::WaveMessageTable);
        c.method("CloseMessage", &System_Manager_Cntr::CloseMessage);
        c.method("OpenExitConfirmWindow", &System_Manager_Cntr::OpenExitConfirmWindow);
        c.method("CloseExitConfirmWindow", &System_Manager_Cntr::CloseExitConfirmWindow);
        c.method("ButtonClick_ExitGame", &System_Manager_Cntr::ButtonClick_ExitGame);
        c.method("ExitGame", &System_Manager_Cntr::ExitGame);
        c.method("ButtonClick_CloseExitConfirmWindow", &System_Manager_Cntr::ButtonClick_CloseExitConfirmWindow);
        c.method("OpenConfirmCommon", &System_Manager_Cntr::OpenConfirmCommon);
        c.method("ConfirmCommon", &System_Manager_Cntr::ConfirmCommon);
        c.method("CloseConfirmCommon", &System_Manager_Cntr::CloseConfirmCommon);
        c.field("ConfirmCommonType", &System_Manager_Cntr::ConfirmCommonType);
        c.field("DeveloperPageUrl", &System_Manager_Cntr::DeveloperPageUrl);
    }

private:
    // The driver and scripts reach the two message calls with one table argument:
    // {"Message": ..., "Duration": ..., "TextColor": ...}.
    void BattleMessageTable(eng::ValueTable args);
    void WaveMessageTable(eng::ValueTable args);
    eng::GameObject* panel(const char* name) const;
    void click(const char* name);
    void openDeveloperPage();
};
