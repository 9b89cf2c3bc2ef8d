#pragma once
// The title and the lobby of "Main", on "Title_Manager".
//
// Every start of "Main" prepares the scene and shows the title; its start button opens the gate,
// zooms the camera into it and blocks touches; five seconds later the lobby replaces the title
// behind a black panel, and one second after that the lobby is set up, its story starts, the
// panel fades out and the game signs in. Coming back from a battle (TargetScene "Main") skips
// all that: the key is cleared and the lobby is there in the first frame.
//
// The lobby itself: the owned princesses in their places, the gold, day, key and potion
// displays, the dungeon door that opens the map, and a black flash the scene may bind.
#include <string>

#include "platform/Routine.h"
#include "platform/Script.h"
#include "platform/Value.h"

class Title_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Title_Manager_Cntr)
public:
    // The full-screen panels' colour; only their alpha changes.
    static constexpr float kPanelR = 25 / 255.0f, kPanelG = 20 / 255.0f, kPanelB = 23 / 255.0f;
    // Lobby sorting order of places 1 to 12.
    static constexpr int kPlaceOrder[12] = {50, 40, 60, 51, 41, 61, 52, 62, 49, 50, 49, 51};

    eng::ValueTable ht;  // scratch zoom request
    eng::ValueList arr;  // scratch sound request
    eng::ObjectRef Sound_Manager, UI_Sound_Manager, Inventory_Manager, Chat_Manager, Select_Manager, MainCamera, Team,
        PositionPoint;
    std::string InDoor_Opened_YN = "N";
    // The two places of the potion display, as the scene lays them out.
    eng::ValueList arrPotionBuffPosition;

    void Awake() override;
    void Start() override;

    void MarketSetting(const std::string& MarketType);
    void GameStart();
    eng::Routine IE_TitleToLobby();
    eng::Routine IE_ChangeScene(std::string Type);
    void OpenBattleDoor();
    void Invoke_OpenMapSlow();
    void Invoke_OpenBatchSlow();

    void LobbyPositionSetting();
    void CheckHavePrincess();
    void KeyTimeMinus();
    void CheckKeyTime();
    void CancelInvokeKeyTimeMinus();
    void CheckPotionBuff();
    void ShowBlack(float ShowTime);
    eng::Routine IE_ShowBlack(float ShowTime);

    // "<m> : <s>" of a number of seconds, without leading zeros.
    static std::string RemainingTime(int seconds);

    static void Reflect(eng::ClassBuilder<Title_Manager_Cntr>& c) {
        c.method("MarketSetting", &Title_Manager_Cntr::MarketSetting);
        c.method("GameStart", &Title_Manager_Cntr::GameStart);
        c.method("OpenBattleDoor", &Title_Manager_Cntr::OpenBattleDoor);
        c.method("Invoke_OpenMapSlow", &Title_Manager_Cntr::Invoke_OpenMapSlow);
        c.method("Invoke_OpenBatchSlow", &Title_Manager_Cntr::Invoke_OpenBatchSlow);
        c.method("LobbyPositionSetting", &Title_Manager_Cntr::LobbyPositionSetting);
        c.method("CheckHavePrincess", &Title_Manager_Cntr::CheckHavePrincess);
        c.method("KeyTimeMinus", &Title_Manager_Cntr::KeyTimeMinus);
        c.method("CheckKeyTime", &Title_Manager_Cntr::CheckKeyTime);
        c.method("CancelInvokeKeyTimeMinus", &Title_Manager_Cntr::CancelInvokeKeyTimeMinus);
        c.method("CheckPotionBuff", &Title_Manager_Cntr::CheckPotionBuff);
        c.method("ShowBlack", &Title_Manager_Cntr::ShowBlack);
        c.routine("IE_TitleToLobby", &Title_Manager_Cntr::IE_TitleToLobby);
        c.routine("IE_ChangeScene", &Title_Manager_Cntr::IE_ChangeScene);
        c.routine("IE_ShowBlack", &Title_Manager_Cntr::IE_ShowBlack);
        c.field("InDoor_Opened_YN", &Title_Manager_Cntr::InDoor_Opened_YN);
    }

private:
    void lobbySetUp(const std::string& dayPrefix);
    void startLobbyStory();
    void clip(const eng::ObjectRef& manager, const std::string& name);
};
