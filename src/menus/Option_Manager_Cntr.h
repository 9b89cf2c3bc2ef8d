#pragma once
// The options window on "Option_Manager", in both "Main" and "Battle": the music and effect
// volumes, the battle camera's zoom, the detail window with the floor-effect switch (battle
// only), the thanks window with its outside links, and the repair window. Every change is
// written to the store at once; the sound players, the camera and the effect pool read it from
// there. In "Battle" the open window stands the fight still.
#include <string>

#include "platform/Script.h"

class Option_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Option_Manager_Cntr)
public:
    eng::ObjectRef UI_Sound_Manager;
    eng::ObjectRef MainCamera;
    eng::ObjectRef CanvasOption;
    eng::ObjectRef Option;
    eng::ObjectRef CanvasOptionDetail;
    eng::ObjectRef OptionDetail;  // battle only
    // The outside pages of the thanks window: settings of the scene, opened only as https
    // addresses.
    std::string ServiceUrl;
    std::string InfoUrl;
    std::string Vm2Url;

    void Awake() override;
    void Start() override;

    void ButtonClick_OpenOptionWindow();
    void ButtonClick_CloseOptionWindow();
    void OpenOptionWindow();
    void CloseOptionWindow();
    void MusicVolumeChange();
    void EffectVolumeChange();
    void ZoomVolumeChange();
    void ButtonClick_OpenOptionDetailWindow();
    void OpenOptionDetailWindow();
    void OptionDetailToggle();
    void SaveOptionDetailToggle();
    void OpenThanksWindow();
    void CloseThanksWindow();
    void ServiceLink();
    void InfoLink();
    void Vm2Link();

    // The repair window under "CanvasSystem".
    void BugFix_Step_1();
    void BugFix_Step_2();
    void CloseBugFix();

    static void Reflect(eng::ClassBuilder<Option_Manager_Cntr>& c) {
        c.method("ButtonClick_OpenOptionWindow", &Option_Manager_Cntr::ButtonClick_OpenOptionWindow);
        c.method("ButtonClick_CloseOptionWindow", &Option_Manager_Cntr::ButtonClick_CloseOptionWindow);
        c.method("OpenOptionWindow", &Option_Manager_Cntr::OpenOptionWindow);
        c.method("CloseOptionWindow", &Option_Manager_Cntr::CloseOptionWindow);
        c.method("MusicVolumeChange", &Option_Manager_Cntr::MusicVolumeChange);
        c.method("EffectVolumeChange", &Option_Manager_Cntr::EffectVolumeChange);
        c.method("ZoomVolumeChange", &Option_Manager_Cntr::ZoomVolumeChange);
        c.method("ButtonClick_OpenOptionDetailWindow", &Option_Manager_Cntr::ButtonClick_OpenOptionDetailWindow);
        c.method("OpenOptionDetailWindow", &Option_Manager_Cntr::OpenOptionDetailWindow);
        c.method("OptionDetailToggle", &Option_Manager_Cntr::OptionDetailToggle);
        c.method("SaveOptionDetailToggle", &Option_Manager_Cntr::SaveOptionDetailToggle);
        c.method("OpenThanksWindow", &Option_Manager_Cntr::OpenThanksWindow);
        c.method("CloseThanksWindow", &Option_Manager_Cntr::CloseThanksWindow);
        c.method("ServiceLink", &Option_Manager_Cntr::ServiceLink);
        c.method("InfoLink", &Option_Manager_Cntr::InfoLink);
        c.method("Vm2Link", &Option_Manager_Cntr::Vm2Link);
        c.method("BugFix_Step_1", &Option_Manager_Cntr::BugFix_Step_1);
        c.method("BugFix_Step_2", &Option_Manager_Cntr::BugFix_Step_2);
        c.method("CloseBugFix", &Option_Manager_Cntr::CloseBugFix);
        c.field("ServiceUrl", &Option_Manager_Cntr::ServiceUrl);
        c.field("InfoUrl", &Option_Manager_Cntr::InfoUrl);
        c.field("Vm2Url", &Option_Manager_Cntr::Vm2Url);
    }

private:
    void click(const char* name);
    eng::GameObject* optionChild(const char* path) const;
    void openPage(const std::string& url, const char* what);
    eng::GameObject* bugFixWindow() const;
    void wrongCode();
    bool rebuildTeams();
    bool giveSkillBooks(int k);
};

// The repairs a service code can run on the saved game. The codes themselves are configuration
// (Config/RepairCodes.xml under the assets), so a release can change them without a build.
enum class RepairAction { None, Wipe, ClearGear, ClearBag, RebuildTeams, SkillBooks };
struct Repair {
    RepairAction action = RepairAction::None;
    std::string princess;  // ClearGear: the letter
    int books = 0;         // SkillBooks: 100, 200 or 300
};
// The repair a typed text names: an exact match, case and blanks included. Neither the text nor
// the codes are ever logged.
Repair repairFor(const std::string& typed);
