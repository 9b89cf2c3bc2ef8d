/*
 * Fills in the first-run data the settings store lacks and reapplies a few rules at each start.
 * Nearly every write in SetBasicData is guarded by HasKey or a stored value, so a start that broke
 * off halfway is completed by the next one and values already stored are kept. Princesses are
 * granted through the scene's item manager, which is looked up only when a grant is due. The
 * letter lookups rest on the position that PrincessTypes and PrincesSClassTypes share.
 */
#include "core/Data_Manager_Cntr.h"

#include <stdexcept>
#include <string>

#include "core/FieldRecord.h"
#include "core/Item_Manager_Cntr.h"
#include "core/Keys.h"
#include "core/Localization.h"
#include "core/Princess.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/SystemInfo.h"

ENG_REGISTER_SCRIPT(Data_Manager_Cntr)

int Data_Manager_Cntr::PrincessIndex(std::string_view letter) {
    for (size_t i = 0; i < PrincessTypes.size(); ++i)
        if (PrincessTypes[i] == letter) return static_cast<int>(i);
    return -1;
}

// "C" is at index 2 and gives "Sniper". The view points into a constant array, so it stays valid
// for the whole run.
std::string_view Data_Manager_Cntr::PrincessClass(std::string_view letter) {
    int i = PrincessIndex(letter);
    return i < 0 ? std::string_view() : PrincesSClassTypes[static_cast<size_t>(i)];
}

namespace {

// The item manager of the scene; the first-run data cannot go on without it (the steps left
// are done at the next start).
eng::GameObject* itemManagerObject() {
    eng::GameObject* o = eng::Find("Item_Manager");
    if (!o) throw std::runtime_error("no object \"Item_Manager\" in the scene");
    return o;
}

// Throws instead of returning null, so callers use the reference unchecked; a throw leaves
// SetBasicData at that step with the later defaults unwritten.
Item_Manager_Cntr& itemManager() {
    auto* m = itemManagerObject()->GetComponent<Item_Manager_Cntr>();
    if (!m) throw std::runtime_error("the object \"Item_Manager\" has no Item_Manager_Cntr");
    return *m;
}

// One language under its two codes: lang goes to the store, packageCode to Localization.
struct LanguageChoice {
    const char* lang;
    const char* packageCode;
};

LanguageChoice chooseLanguage(eng::SystemLanguage system) {
    switch (system) {
        case eng::SystemLanguage::English: return {"EN", "en-US"};
        case eng::SystemLanguage::Korean: return {"KO", "ko"};
        case eng::SystemLanguage::Japanese: return {"JP", "ja"};
        case eng::SystemLanguage::ChineseSimplified: return {"CH1", "zh-CN"};
        case eng::SystemLanguage::ChineseTraditional: return {"CH2", "zh-TW"};
        default: return {"EN", "en-US"};  // Chinese without a script or region, and the rest
    }
}

}  // namespace

void Data_Manager_Cntr::SetBasicData() {
    eng::SettingsStore& prefs = eng::Prefs();

    // Nobody starts in princess L's skin, whatever was stored.
    prefs.SetInt(Keys::Princess_Skin("L"), 0);

    // One index walks both lists, so they must keep the same length and order. The records are in
    // place before GetPrincess is called below.
    for (size_t i = 0; i < PrincessTypes.size(); ++i) {
        const std::string key = Keys::Princess(PrincessTypes[i]);
        if (!prefs.HasKey(key)) prefs.SetString(key, PrincessRecord::NewForm(PrincesSClassTypes[i], 1));
    }

    if (!prefs.HasKey(Keys::DungeonType)) prefs.SetString(Keys::DungeonType, "A");
    if (!prefs.HasKey(Keys::Multy_Count)) prefs.SetInt(Keys::Multy_Count, 1);
    if (!prefs.HasKey(Keys::Start_Princess)) prefs.SetString(Keys::Start_Princess, "A");

    // The two princesses every game starts with.
    if (!prefs.HasKey(Keys::Princess_Have_YN("A"))) itemManager().GetPrincess("A");
    if (!prefs.HasKey(Keys::Princess_Have_YN("C"))) itemManager().GetPrincess("C");

    if (!prefs.HasKey(Keys::Day)) prefs.SetInt(Keys::Day, 1);
    if (!prefs.HasKey(Keys::MusicVolume)) prefs.SetFloat(Keys::MusicVolume, 0.5f);
    if (!prefs.HasKey(Keys::EffectVolume)) prefs.SetFloat(Keys::EffectVolume, 0.8f);
    if (!prefs.HasKey(Keys::OptionDetail_Floor_Effect_YN)) prefs.SetString(Keys::OptionDetail_Floor_Effect_YN, "Y");
    if (!prefs.HasKey(Keys::Gold)) prefs.SetInt(Keys::Gold, 10);
    if (!prefs.HasKey(Keys::Key)) prefs.SetInt(Keys::Key, 10);
    if (!prefs.HasKey(Keys::KeyTime)) prefs.SetInt(Keys::KeyTime, KeyTime);

    // The welcome gift, once per store.
    if (prefs.GetString(Keys::FreeReward) != "Y") {
        // With the default of 10 written above, this leaves 60. The flag follows the gold, so a
        // stop between the two repeats the gift instead of losing it.
        prefs.SetInt(Keys::Gold, i32::add(prefs.GetInt(Keys::Gold), 50));
        prefs.SetString(Keys::FreeReward, "Y");
    }

    // Princess L joins once the tenth floor of dungeon M has been cleared.
    if (prefs.GetInt(Keys::DungeonClearCount_Max("M")) > 9) eng::SendMessage(itemManagerObject(), "GetPrincess", "L");

    // The system language counts only while no Lang is stored. A Korean system sets "ko" in
    // Localization and stores "KO".
    if (!prefs.HasKey(Keys::Lang)) {
        LanguageChoice choice = chooseLanguage(eng::SystemInfo::language());
        Localization::SetCurrentCode(choice.packageCode);
        prefs.SetString(Keys::Lang, choice.lang);
    }
}
