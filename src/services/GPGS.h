#pragma once
// Stand-in for the online game service on "GPGS" until cloud save and game services land: no
// one is ever signed in, so nothing is sent; each score report is logged and kept.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Script.h"

class GPGS : public eng::Component {
    ENG_SCRIPT(GPGS)
public:
    // Leaderboard ids of the online service (configuration values).
    static constexpr std::string_view Board_UnlimitedWave = "leaderboard_unlimited_best_wave";
    static constexpr std::string_view Board_RankMode_1 = "leaderboard_ranking_mode_1";
    static constexpr std::string_view Board_RankMode_2 = "leaderboard_ranking_mode_2";
    static constexpr std::string_view Board_RankMode_3 = "leaderboard_ranking_mode_3";
    static constexpr std::string_view Board_RankMode_4 = "leaderboard_ranking_mode_4";
    // The board of ranking mode 1 .. 4; "" for any other mode.
    static std::string_view RankModeBoard(int mode);

    // The level leaderboard of a princess letter: A to H have one, "" for any other letter.
    static std::string LevelBoard(std::string_view letter);

    // Every report received, as "<BoardID> <Score>" (read by tests).
    std::vector<std::string> Received;

    // HT is a ScoreReport: "Score" (a whole number) and "BoardID".
    void SendBoardScore(eng::ValueTable HT);
    // Every achievement reported, by name (read by tests).
    std::vector<std::string> Achievements;
    // An achievement by name: kept; signed out, nothing is confirmed.
    void SendAchievement(const std::string& Name);
    // Asks the service to sign the player in; the outcome changes nothing in the game. Counted
    // for tests.
    void LogIn();
    int LogIns = 0;
    // The service's own leaderboard and achievement screens; signed out, nothing opens.
    void ShowLeaderBoard();
    void ShowAchievement();

    static void Reflect(eng::ClassBuilder<GPGS>& c) {
        c.method("SendBoardScore", &GPGS::SendBoardScore);
        c.method("SendAchievement", &GPGS::SendAchievement);
        c.method("LogIn", &GPGS::LogIn);
        c.method("ShowLeaderBoard", &GPGS::ShowLeaderBoard);
        c.method("ShowAchievement", &GPGS::ShowAchievement);
    }
};
