#include "menus/Sound_Manager_Cntr.h"

#include "platform/Log.h"

ENG_REGISTER_SCRIPT(Sound_Manager_Cntr)
ENG_REGISTER_SCRIPT(UI_Sound_Manager_Cntr)

std::string clipNameOf(const eng::Value& request) {
    if (!request.isList() || request.size() == 0 || !request[0].isString()) return "";
    return request[0].asString();
}

void Sound_Manager_Cntr::CallClip(eng::Value Request) {
    Clips.push_back(clipNameOf(Request));
    eng::Log::info("Sound_Manager (stand-in): CallClip " + Request.toString());
}

void Sound_Manager_Cntr::MainBgmChange(const std::string& Name) {
    Music.push_back(Name);
    eng::Log::info("Sound_Manager (stand-in): MainBgmChange " + Name);
}

void UI_Sound_Manager_Cntr::CallClip(eng::Value Request) {
    Clips.push_back(clipNameOf(Request));
    eng::Log::info("UI_Sound_Manager (stand-in): CallClip " + Request.toString());
}
