#pragma once
// The dungeon map of "Main", on "Select_Manager": the panel "CanvasSelect"/"SelectMap" over the
// lobby (with the camera blurred behind it). One chapter shows at a time; locked dungeons are
// dark and name their condition; the player picks a dungeon, its difficulty and the reward
// multiplier, or one of the endless dungeon's five modes, resets a dungeon's progress, and sees
// what a won floor pays. Every choice goes to the store at once, where the battle reads it. The
// start button checks the key and two free bag slots, then opens the team formation.
#include <string>

#include "platform/Script.h"
#include "platform/Value.h"

class Lang_Manager_Cntr;
class System_Manager_Cntr;

class Select_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Select_Manager_Cntr)
public:
    eng::ObjectRef MainCamera, Sound_Manager, UI_Sound_Manager, Inventory_Manager, System_Manager, Lang_Manager,
        Chat_Manager, CanvasSelect, SelectMap;
    System_Manager_Cntr* SMC = nullptr;
    Lang_Manager_Cntr* LC = nullptr;
    eng::ValueList arr;  // scratch sound request
    // The dialogue lines of a refusal; kept apart from `arr` since the dialogue reads them while
    // it plays.
    eng::ValueList arrSay;
    std::string ResetDungeonType;
    std::string OpenedWindowType;

    void Awake() override;

    // ---- The map ----------------------------------------------------------------------------------
    void OpenDungeon();
    void ShowChapterDungeon();
    void NextChapter();
    void PrevChapter();
    void ClickDungeon(const std::string& Type);
    void ClickDungeon_Chapter_2(const std::string& Type);
    void DungeonDifficultyChange(const std::string& Type);
    void ButtonClick_Multy();
    void Multy(const std::string& Plus_YN);
    void RewardSetting();
    void RemoveReward();
    void ButtonClick_CloseDungeon();
    void CloseDungeon();
    void ResetDungeon_Step_1(const std::string& DungeonType);
    void ResetDungeon_Step_2();

    // ---- Endless modes and the start --------------------------------------------------------------
    void GameModeChange(const std::string& PrevOrNext);
    void SelectDungeon();
    void OpenConfirmWindow(const std::string& Type);
    void ButtonClick_ConfirmYes();
    void ConfirmYes();
    void ButtonClick_ConfirmNo();
    void ConfirmNo();
    void UnConnectSetting();

    // The title the endless map shows for a mode, in the player's language ("" for a mode
    // outside 0 to 4).
    std::string ModeTitle(int mode) const;
    // How many of the bag's slots are free, counting no further than `enough`.
    static int FreeBagSlots(int enough);

    static void Reflect(eng::ClassBuilder<Select_Manager_Cntr>& c) {
        c.method("OpenDungeon", &Select_Manager_Cntr::OpenDungeon);
        c.method("ShowChapterDungeon", &Select_Manager_Cntr::ShowChapterDungeon);
        c.method("NextChapter", &Select_Manager_Cntr::NextChapter);
        c.method("PrevChapter", &Select_Manager_Cntr::PrevChapter);
        c.method("ClickDungeon", &Select_Manager_Cntr::ClickDungeon);
        c.method("ClickDungeon_Chapter_2", &Select_Manager_Cntr::ClickDungeon_Chapter_2);
        c.method("DungeonDifficultyChange", &Select_Manager_Cntr::DungeonDifficultyChange);
        c.method("ButtonClick_Multy", &Select_Manager_Cntr::ButtonClick_Multy);
        c.method("Multy", &Select_Manager_Cntr::Multy);
        c.method("RewardSetting", &Select_Manager_Cntr::RewardSetting);
        c.method("RemoveReward", &Select_Manager_Cntr::RemoveReward);
        c.method("ButtonClick_CloseDungeon", &Select_Manager_Cntr::ButtonClick_CloseDungeon);
        c.method("CloseDungeon", &Select_Manager_Cntr::CloseDungeon);
        c.method("ResetDungeon_Step_1", &Select_Manager_Cntr::ResetDungeon_Step_1);
        c.method("ResetDungeon_Step_2", &Select_Manager_Cntr::ResetDungeon_Step_2);
        c.method("GameModeChange", &Select_Manager_Cntr::GameModeChange);
        c.method("SelectDungeon", &Select_Manager_Cntr::SelectDungeon);
        c.method("OpenConfirmWindow", &Select_Manager_Cntr::OpenConfirmWindow);
        c.method("ButtonClick_ConfirmYes", &Select_Manager_Cntr::ButtonClick_ConfirmYes);
        c.method("ConfirmYes", &Select_Manager_Cntr::ConfirmYes);
        c.method("ButtonClick_ConfirmNo", &Select_Manager_Cntr::ButtonClick_ConfirmNo);
        c.method("ConfirmNo", &Select_Manager_Cntr::ConfirmNo);
        c.method("UnConnectSetting", &Select_Manager_Cntr::UnConnectSetting);
        c.field("ResetDungeonType", &Select_Manager_Cntr::ResetDungeonType);
        c.field("OpenedWindowType", &Select_Manager_Cntr::OpenedWindowType);
    }

private:
    eng::GameObject* map(const std::string& rel) const;
    void click(const char* name);
    void setBlur(bool on);
    void chooseOnMap(const std::string& Type, bool chapterOne);
    void drawSkulls(const std::string& Type);
    void startButton(const std::string& Type);
    void multyButtonTakesTaps();
    void message(const std::string& text, float seconds);
    void say(std::initializer_list<std::string> words);
    std::string word(const std::string& id) const;
};
