#include "menus/Loading_Manager_Cntr.h"

#include <string>

#include "core/Keys.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

ENG_REGISTER_SCRIPT(Loading_Manager_Cntr)

void Loading_Manager_Cntr::Start() { StartCoroutine("IE_SceneLoad"); }

eng::Routine Loading_Manager_Cntr::IE_SceneLoad() {
    co_await eng::NextFrame();  // one frame, so the loading screen is drawn
    const std::string target = eng::Prefs().GetString(Keys::TargetScene);
    if (target.empty()) {
        eng::Log::error("Loading_Manager: no TargetScene stored; the loading screen stays");
        co_return;
    }
    eng::LoadScene(target);
}
