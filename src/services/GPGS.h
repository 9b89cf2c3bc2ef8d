#pragma once
// The game's side of the game service, on the object "GPGS" of "Main" and "Battle": sign-in,
// leaderboard scores, achievements, the service's leaderboard and achievement screens, and the
// saved game "velmora" that carries the player's progress (SavedGameBody.h) to the service and
// back. It talks to the service through services::GameService only, so it does not know which
// service is behind it; the service and its signed-in player outlive the scene.
//
// Saving and loading go through the shared yes/no dialog of "System_Manager" (types
// "SaveToCloud" and "LoadFromCloud"), whose "yes" sends the second step back here. The toasts
// of both flows go through the message box of "System_Manager" in white: 10 s while a request
// runs, 1 s for its outcome, which replaces the running one. A load that applies ends with the
// screen going dark and "Main" starting afresh on its title.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Script.h"
#include "services/GameService.h"

class Lang_Manager_Cntr;

class GPGS : public eng::Component {
    ENG_SCRIPT(GPGS)
public:
    // Leaderboard ids of the service (this build's configuration).
    static constexpr std::string_view Board_UnlimitedWave = "leaderboard_unlimited_best_wave";
    static constexpr std::string_view Board_RankMode_1 = "leaderboard_ranking_mode_1";
    static constexpr std::string_view Board_RankMode_2 = "leaderboard_ranking_mode_2";
    static constexpr std::string_view Board_RankMode_3 = "leaderboard_ranking_mode_3";
    static constexpr std::string_view Board_RankMode_4 = "leaderboard_ranking_mode_4";
    // The board of ranking mode 1 .. 4; "" for any other mode.
    static std::string_view RankModeBoard(int mode);
    // The level leaderboard of a princess letter: A to H have one, "" for any other letter.
    static std::string LevelBoard(std::string_view letter);

    // The one saved game.
    static constexpr const char* SavedGameName = "velmora";

    eng::ObjectRef System_Manager;
    eng::ObjectRef Lang_Manager;
    Lang_Manager_Cntr* LC = nullptr;
    eng::ObjectRef UI_Sound_Manager;
    eng::ValueList arr;  // scratch list of the click sound
    // The bytes of the last body saved.
    std::string StrByte;

    // What reached this object, for tests: the score reports as "<BoardID> <Score>" and the
    // achievement names (the latest kKeptReports of each at least: a climb sends a score each
    // wave it passes its best), and the sign-ins asked for.
    static constexpr size_t kKeptReports = 64;
    std::vector<std::string> Received;
    std::vector<std::string> Achievements;
    int LogIns = 0;

    void Awake() override;

    void GPGSActivate();
    bool CheckLogin();
    // Starts the service's sign-in; its outcome is not acted on.
    void LogIn();

    // HT is a score report: "Score" (a whole number) and "BoardID". Posted while signed in.
    void SendBoardScore(eng::ValueTable HT);
    // The score of a report, read as 64 bits and held within the 32-bit range the senders use;
    // nullopt when "Score" is missing or not a whole number.
    static std::optional<int64_t> ScoreOf(const eng::ValueTable& HT);
    void ShowLeaderBoard();
    void ShowAchievement();
    void CheckAllAchievement();
    void SendScoreBoard();

    // An achievement by name: reported as achieved; its flag is stored once the service confirms.
    void SendAchievement(const std::string& AchievementName);

    void SaveToCloud_Step_1();
    void SaveToCloud_Step_2();
    void LoadFromCloud_Step_1();
    void LoadFromCloud_Step_2();
    void OpenSavedGame(const std::string& filename, bool bSave);
    // The body of the store now.
    std::string getDataString();
    // The reader: applies the bytes of a read (all or nothing) and starts IE_LoadComplete.
    void OnSavedGameDataRead(services::Status status, const std::string& data);
    eng::Routine IE_LoadComplete();
    void Test();

    // The played time of a save made now: milliseconds since 1970 (UTC), so a later save always
    // has the longer one.
    static int64_t PlayedTimeNow();
    // "Saved game at " and the local date and time.
    static std::string DescriptionNow();

    static void Reflect(eng::ClassBuilder<GPGS>& c) {
        c.method("GPGSActivate", &GPGS::GPGSActivate);
        c.method("CheckLogin", &GPGS::CheckLogin);
        c.method("LogIn", &GPGS::LogIn);
        c.method("SendBoardScore", &GPGS::SendBoardScore);
        c.method("ShowLeaderBoard", &GPGS::ShowLeaderBoard);
        c.method("ShowAchievement", &GPGS::ShowAchievement);
        c.method("CheckAllAchievement", &GPGS::CheckAllAchievement);
        c.method("SendScoreBoard", &GPGS::SendScoreBoard);
        c.method("SendAchievement", &GPGS::SendAchievement);
        c.method("SaveToCloud_Step_1", &GPGS::SaveToCloud_Step_1);
        c.method("SaveToCloud_Step_2", &GPGS::SaveToCloud_Step_2);
        c.method("LoadFromCloud_Step_1", &GPGS::LoadFromCloud_Step_1);
        c.method("LoadFromCloud_Step_2", &GPGS::LoadFromCloud_Step_2);
        c.method("getDataString", &GPGS::getDataString);
        c.method("Test", &GPGS::Test);
        c.routine("IE_LoadComplete", &GPGS::IE_LoadComplete);
    }

private:
    services::GameService& service();
    void click();
    // True while signed in; otherwise says so and starts the sign-in.
    bool signedInOrSignIn();
    // A toast of the message box, in white.
    void toast(const char* word, float seconds);
    // The handle of this object, for completions that may arrive after it has gone.
    eng::ObjectRef self() const;
    static GPGS* alive(const eng::ObjectRef& ref);
    void onOpenedToSave(services::Status status, const services::SavedGame& game);
    void onOpenedToRead(services::Status status, const services::SavedGame& game);
};
