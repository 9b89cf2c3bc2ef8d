#include "story/Chat_Manager_Cntr.h"

#include <stdexcept>

#include "battle/Battle_Manager_Cntr.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"

ENG_REGISTER_SCRIPT(Chat_Manager_Cntr)

void Chat_Manager_Cntr::Story(const std::string& Day, const std::string& Type) {
    StoryType = Type;
    Received.push_back("Story " + Day + " " + Type);
    eng::Log::info("Chat_Manager (stand-in): story day " + Day + " at \"" + Type + "\", no dialogue yet");
    if (Type != "Battle" && Type != "BattleEnd") return;

    eng::GameObject* director = eng::Find("Battle_Manager");
    auto* bm = director ? director->GetComponent<Battle_Manager_Cntr>() : nullptr;
    if (!bm) throw std::runtime_error("no \"Battle_Manager\" to hand the story back to");
    if (Type == "Battle") {
        bm->BattleStartTime = eng::Clock::now();
        bm->BattleStart_Slow(1.0f);
    } else {
        bm->StartCoroutine("IE_ShowResult", eng::Value("Win"));
    }
}
