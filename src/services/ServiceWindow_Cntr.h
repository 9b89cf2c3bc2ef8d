#pragma once
// The local game service's own screens, on the object "Service_Windows" of "CanvasServices" in
// "Main" and "Battle": the leaderboard window (the thirteen boards with the signed-in player's
// best on each) and the achievement window (the 182 achievements, ten a page, those achieved
// marked). The service opens them by the named messages "OpenLeaderBoard" and "OpenAchievement";
// every text is a word of the word list in the player's language.
//
//   Service_Windows
//     LeaderBoardWindow   Window/Txt_Title, Window/Txt_Player, Window/Row_<n>/Txt_Name|Txt_Score
//                         (n 1 .. 13), Window/Button_Close
//     AchievementWindow   Window/Txt_Title, Window/Txt_Count, Window/Row_<n>/Txt_Name|Txt_State
//                         (n 1 .. 10), Window/Button_Prev, Window/Button_Next, Window/Txt_Page,
//                         Window/Button_Close
#include <string>

#include "platform/Script.h"

class Lang_Manager_Cntr;

class ServiceWindow_Cntr : public eng::Component {
    ENG_SCRIPT(ServiceWindow_Cntr)
public:
    static constexpr int kRowsPerPage = 10;
    int Page = 0;  // the achievement page shown, from 0

    void Awake() override;

    void OpenLeaderBoard();
    void OpenAchievement();
    void NextPage();
    void PrevPage();
    void Close();
    // The title of an achievement in the player's language.
    std::string AchievementTitle(const std::string& name);

    static void Reflect(eng::ClassBuilder<ServiceWindow_Cntr>& c) {
        c.method("OpenLeaderBoard", &ServiceWindow_Cntr::OpenLeaderBoard);
        c.method("OpenAchievement", &ServiceWindow_Cntr::OpenAchievement);
        c.method("NextPage", &ServiceWindow_Cntr::NextPage);
        c.method("PrevPage", &ServiceWindow_Cntr::PrevPage);
        c.method("Close", &ServiceWindow_Cntr::Close);
        c.field("Page", &ServiceWindow_Cntr::Page);
    }

private:
    std::string word(const char* id);
    void setText(const std::string& path, const std::string& text);
    void setColor(const std::string& path, bool bright);
    void showPage();
    void click();
    eng::ObjectRef UI_Sound_Manager;
    Lang_Manager_Cntr* LC = nullptr;
};
