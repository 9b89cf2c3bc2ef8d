#pragma once
// What the files of the battle director share: its scene look-ups, a few widget helpers and the
// constants of its places. Only the director's own files include this.
#include <string>

#include "core/Data_Manager_Cntr.h"
#include "core/Keys.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "platform/Widgets.h"

namespace director {

// The places of result slots / formation slots 1 .. 5 and of enemy positions 1 .. 4.
inline const char* const kPrincessPlaces[] = {"", "Front", "Middle", "Back", "Support", "Tag"};
inline const char* const kEnemyPlaces[] = {"", "Front", "Middle", "Back", "Support"};
inline constexpr int kMaxEnemiesPerWave = 4;
// The endless climb resumes at most at the start of its last ten waves.
inline constexpr int32_t kLastResumeWave = Data_Manager_Cntr::UNLIMITEDStage - 10;

// The word shown when a floor's formation cannot be fought.
inline constexpr const char* kFormationErrorWord = "BATTLE_FORMATION_ERROR";

inline eng::SettingsStore& prefs() { return eng::Prefs(); }

inline eng::GameObject* findLogged(const char* name) {
    eng::GameObject* o = eng::Find(name);
    if (!o) eng::Log::error(std::string("Battle_Manager: the scene has no object \"") + name + "\"");
    return o;
}

inline eng::GameObject* childLogged(eng::GameObject* parent, const std::string& path) {
    if (!parent) return nullptr;
    eng::GameObject* o = parent->Find(path);
    if (!o) eng::Log::error("Battle_Manager: \"" + parent->name() + "\" has no child \"" + path + "\"");
    return o;
}

template <class T>
T* componentOf(const eng::ObjectRef& o) {
    return o ? o->GetComponent<T>() : nullptr;
}

inline void setText(eng::GameObject* panel, const char* child, const std::string& text) {
    if (!panel) return;
    eng::GameObject* o = panel->Find(child);
    if (auto* t = o ? o->GetComponent<eng::Text>() : nullptr) t->text = text;
}

inline void setActive(const eng::ObjectRef& o, bool on) {
    if (o) o->SetActive(on);
}

// Whether a boss code stands at the dragon position.
inline bool atDragonPoint(const std::string& presetType) {
    return presetType == "Boss_X" || presetType == "Boss_Y" || presetType == "Boss_Z";
}

// Dresses the portrait of a pad panel ("Support" or "Tager") by the princess's worn skin.
inline void dressPortrait(eng::GameObject* panel, const std::string& T) {
    if (!panel) return;
    const int skin = prefs().GetInt(Keys::Princess_Skin(T));
    const std::string suffix = skin < 1 ? "" : "_Skin_" + std::to_string(skin);
    eng::GameObject* portrait = panel->Find("Img_Princess_Portrait");
    if (!portrait) return;
    if (auto* img = portrait->GetComponent<eng::Image>()) img->sprite = "Sprite/Item/Princess/Princess_" + T + suffix;
    if (auto* anim = portrait->GetComponent<eng::Animator>())
        anim->setController("Animator/Ani_Princess_" + T + suffix);
}

inline void showChild(eng::GameObject* parent, const char* path, bool on) {
    if (eng::GameObject* o = parent ? parent->Find(path) : nullptr) o->SetActive(on);
}

// The six frames of the result window's reward row.
inline const char* const kRewardFrames[] = {"InvRewardItem_1",     "InvRewardItem_2",     "InvRewardMeterial_1",
                                            "InvRewardMeterial_2", "InvRewardMeterial_3", "InvRewardMeterial_4"};

}  // namespace director
