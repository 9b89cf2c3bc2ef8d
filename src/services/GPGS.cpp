#include "services/GPGS.h"

#include "platform/Log.h"

ENG_REGISTER_SCRIPT(GPGS)

std::string_view GPGS::RankModeBoard(int mode) {
    switch (mode) {
        case 1: return Board_RankMode_1;
        case 2: return Board_RankMode_2;
        case 3: return Board_RankMode_3;
        case 4: return Board_RankMode_4;
        default: return "";
    }
}

void GPGS::SendBoardScore(eng::ValueTable HT) {
    const eng::Value* board = HT.find("BoardID");
    const eng::Value* score = HT.find("Score");
    Received.push_back((board ? board->toString() : std::string()) + " " + (score ? score->toString() : std::string()));
    eng::Log::info("GPGS (stand-in, signed out): score " + Received.back() + " not sent");
}

std::string GPGS::LevelBoard(std::string_view letter) {
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'H') return "";
    return "leaderboard_level_princess_" + std::string(letter);
}

void GPGS::SendAchievement(const std::string& Name) {
    Achievements.push_back(Name);
    eng::Log::info("GPGS (stand-in, signed out): achievement " + Name + " not sent");
}

void GPGS::LogIn() {
    ++LogIns;
    eng::Log::info("GPGS (stand-in): sign-in asked for; staying signed out");
}

void GPGS::ShowLeaderBoard() { eng::Log::info("GPGS (stand-in): leaderboards need a sign-in"); }

void GPGS::ShowAchievement() { eng::Log::info("GPGS (stand-in): achievements need a sign-in"); }
