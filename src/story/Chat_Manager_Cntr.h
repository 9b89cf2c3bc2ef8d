#pragma once
// Stand-in for the dialogue engine on "Chat_Manager" until the story lands: it plays no
// dialogue, logs each story request and hands control straight back, the way the real engine
// does when the dialogue ends (or when no scene matches the call point):
//   "Battle"    -> stamps the director's BattleStartTime and calls its BattleStart_Slow(1)
//   "BattleEnd" -> starts the director's result routine IE_ShowResult with "Win"
#include <string>
#include <vector>

#include "platform/Script.h"

class Chat_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Chat_Manager_Cntr)
public:
    // The call point of the last story request.
    std::string StoryType;
    // Every request received, as "Story <Day> <Type>" (read by tests).
    std::vector<std::string> Received;

    void Story(const std::string& Day, const std::string& Type);

    static void Reflect(eng::ClassBuilder<Chat_Manager_Cntr>& c) {
        c.field("StoryType", &Chat_Manager_Cntr::StoryType);
    }
};
