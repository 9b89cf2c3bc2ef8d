#include "menus/Loading_Manager_Cntr.h"

#include "core/Keys.h"
#include "core/Lang_Manager_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "platform/Widgets.h"

ENG_REGISTER_SCRIPT(Loading_Manager_Cntr)

namespace {
constexpr const char* kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
}

std::string Loading_Manager_Cntr::SceneFor(const std::string& TargetScene) {
    if (TargetScene == "Main" || TargetScene == "Battle") return TargetScene;
    // The key is stored data: whatever else it holds must not pick the scene, and the lobby
    // is always a safe place to land.
    eng::Log::warn("Loading: TargetScene \"" + TargetScene + "\" is neither \"Main\" nor \"Battle\"; loading \"Main\"");
    return "Main";
}

void Loading_Manager_Cntr::Awake() {
    if (eng::GameObject* c = eng::Find("CanvasMain")) CanvasMain = c->ref();
    if (eng::GameObject* l = eng::Find("Lang_Manager")) {
        Lang_Manager = l->ref();
        LC = l->GetComponent<Lang_Manager_Cntr>();
    }
}

void Loading_Manager_Cntr::Start() {
    for (int n = 0; n < kTipCount; ++n)
        TipList[static_cast<size_t>(n)] = LC ? LC->GetText("LOADING_TIP_" + std::to_string(n)) : std::string();
    GetTip();
    GetLodingImage();
    StartCoroutine("IE_SceneLoad");
}

void Loading_Manager_Cntr::GetTip() {
    ShownTip = eng::Random::Range(0, kTipCount);
    eng::GameObject* label = CanvasMain ? CanvasMain->FindChild("Txt_Tip") : nullptr;
    if (auto* t = label ? label->GetComponent<eng::Text>() : nullptr) t->text = TipList[static_cast<size_t>(ShownTip)];
}

void Loading_Manager_Cntr::GetLodingImage() {
    eng::GameObject* group = CanvasMain ? CanvasMain->FindChild("Princess") : nullptr;
    if (!group) return;
    group->SetActive(true);
    // Any of the twelve, owned or not: the screen also shows who is still to be met.
    ShownPrincess = kLetters[eng::Random::Range(0, 12)];
    eng::GameObject* portrait = group->FindChild("Princess_" + ShownPrincess);
    if (!portrait) return;
    portrait->SetActive(true);
    if (auto* img = portrait->GetComponent<eng::Image>())
        img->sprite = "Sprite/Princess/Portrait/Princess_" + ShownPrincess + "_Idle";
}

eng::Routine Loading_Manager_Cntr::IE_SceneLoad() {
    co_await eng::NextFrame();  // one frame, so the tip and the portrait are drawn
    eng::LoadScene(SceneFor(eng::Prefs().GetString(Keys::TargetScene)));
}
