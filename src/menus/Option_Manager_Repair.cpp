// The repair window of the options: a service code typed by the player runs one fixed repair on
// the saved game. The code table is read from the assets; a text that names no code, or a gift
// already given, shows a short refusal and changes nothing.
#include <array>

#include "core/Data_Manager_Cntr.h"
#include "core/Item_Manager_Cntr.h"
#include "core/Keys.h"
#include "core/Lang_Manager_Cntr.h"
#include "menus/Option_Manager_Cntr.h"
#include "menus/Sound_Manager_Cntr.h"
#include "menus/System_Manager_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"

namespace {

// The table holds Code elements under a RepairCodes root: repairFor compares the typed text with
// Value and turns Action into a repair.
constexpr const char* kCodesFile = "Config/RepairCodes.xml";
// Each name is joined with a princess letter into one store key by the ClearGear repair, so a name
// spelled differently from the saved key would leave that slot's gear in place.
constexpr std::array<const char*, 10> kEquipSlots = {"Ring",   "Necklace", "Coat",  "SubWeapon", "Weapon",
                                                     "Helmet", "Gloves",   "Armor", "Belt",      "Shoes"};
constexpr std::array<const char*, 8> kGiftClasses = {"BigSword", "Sword",  "Sniper", "Scythe",
                                                     "Axe",      "Hammer", "Shield", "Staff"};

// The match is exact and case-sensitive. A name that fits no branch returns the default Repair,
// which repairFor recognises by its None action.
Repair repairNamed(std::string_view action) {
    Repair r;
    if (action == "Wipe") r.action = RepairAction::Wipe;
    else if (action == "ClearBag") r.action = RepairAction::ClearBag;
    else if (action == "RebuildTeams") r.action = RepairAction::RebuildTeams;
    else if (action.size() == 11 && action.substr(0, 10) == "ClearGear_" && action[10] >= 'A' && action[10] <= 'K') {
        // "ClearGear_C" has 11 characters: the ten of the prefix, then the letter at index 10,
        // which gives princess "C". The size is tested first, so index 10 exists when it is read.
        r.action = RepairAction::ClearGear;
        r.princess = std::string(1, action[10]);
    } else if (action == "SkillBooks_100" || action == "SkillBooks_200" || action == "SkillBooks_300") {
        r.action = RepairAction::SkillBooks;
        // The prefix "SkillBooks_" is 11 characters long, so "SkillBooks_200" leaves "200". Three
        // fixed spellings reach this line, so stoi cannot fail.
        r.books = std::stoi(std::string(action.substr(11)));
    }
    return r;
}

// Compares every byte of both texts, so the time taken does not tell how much of a code was right.
bool sameText(const std::string& a, const std::string& b) {
    // Unequal lengths count as a difference from the start. Without this, a text with an extra
    // zero byte at its end would match the shorter one, because missing bytes are read as 0 below.
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        // A differing bit stays set whatever follows: 'A' (0x41) against 'C' (0x43) gives 2, and
        // later equal bytes add 0.
        diff |= static_cast<unsigned>(x ^ y);
    }
    return diff == 0;
}

}  // namespace

// Reads the table anew for each typed code. A missing table and a text without a match both return
// the default Repair, so the caller handles them in the same way.
Repair repairFor(const std::string& typed) {
    auto doc = eng::Resources::loadXml(kCodesFile);
    if (!doc) return {};  // the loader logged the file's problem
    Repair found;
    for (pugi::xml_node code : doc->child("RepairCodes").children("Code")) {
        const std::string value = code.attribute("Value").as_string();
        Repair r = repairNamed(code.attribute("Action").as_string());
        if (r.action == RepairAction::None) {
            eng::Log::warn(std::string("repair codes: a code names the unknown repair \"") +
                           code.attribute("Action").as_string() + "\"; skipped");
            continue;
        }
        // A code with an empty Value is passed over, so an empty input field cannot select it.
        // When two codes share a value the first one wins, and the loop still runs to the end, so
        // later unknown actions are logged too.
        if (!value.empty() && sameText(value, typed) && found.action == RepairAction::None) found = r;
    }
    return found;
}

eng::GameObject* Option_Manager_Cntr::bugFixWindow() const {
    eng::GameObject* canvas = eng::Find("CanvasSystem");
    return canvas ? canvas->FindChild("Confirm_BugFix") : nullptr;
}

void Option_Manager_Cntr::BugFix_Step_1() {
    click("ButtonClick_1");
    if (eng::GameObject* w = bugFixWindow()) w->SetActive(true);
}

void Option_Manager_Cntr::CloseBugFix() {
    click("ButtonClick_2");
    if (eng::GameObject* w = bugFixWindow()) w->SetActive(false);
}

// A refused code is said in the player's language; the window stays open for another try.
void Option_Manager_Cntr::wrongCode() {
    eng::GameObject* sm = eng::Find("System_Manager");
    eng::GameObject* lang = eng::Find("Lang_Manager");
    auto* lc = lang ? lang->GetComponent<Lang_Manager_Cntr>() : nullptr;
    if (auto* smc = sm ? sm->GetComponent<System_Manager_Cntr>() : nullptr)
        smc->BattleMessage(lc ? lc->GetText("REPAIR_CODE_WRONG") : "", 2, "White");
}

// Cases that break go on to reload the scene; cases that return leave the window open with the
// scene as it is.
void Option_Manager_Cntr::BugFix_Step_2() {
    eng::GameObject* w = bugFixWindow();
    eng::GameObject* input = w ? w->FindChild("Input_BugFix") : nullptr;
    auto* field = input ? input->GetComponent<eng::InputField>() : nullptr;
    if (!field) return;
    const Repair r = repairFor(field->text());
    eng::SettingsStore& prefs = eng::Prefs();
    switch (r.action) {
        case RepairAction::None: wrongCode(); return;
        case RepairAction::Wipe:
            eng::Log::info("repair: every saved key deleted");
            // The flags of giveSkillBooks live in this store too, so they go together with the
            // book counters.
            prefs.DeleteAll();
            break;
        case RepairAction::ClearGear:
            eng::Log::info("repair: the equipment of princess " + r.princess + " cleared");
            for (const char* slot : kEquipSlots) prefs.DeleteKey(Keys::InvPrincessSlot(slot, r.princess));
            break;
        case RepairAction::ClearBag:
            eng::Log::info("repair: the bag cleared");
            // Bag slots are numbered from 1, so the last one is InvCommonSize itself.
            for (int n = 1; n <= Data_Manager_Cntr::InvCommonSize; ++n) prefs.DeleteKey(Keys::Inv(n));
            break;
        case RepairAction::RebuildTeams:
            // A false here means nothing was written, so there is no reload.
            if (!rebuildTeams()) return;
            eng::Log::info("repair: the teams and the bench rebuilt");
            break;
        case RepairAction::SkillBooks:
            if (!giveSkillBooks(r.books)) {
                wrongCode();
                return;
            }
            eng::Log::info("repair: " + std::to_string(r.books) + " skill books given to each class");
            // The middle gift ends here: no reload, the window stays open.
            if (r.books == 200) return;
            break;
    }
    eng::LoadScene("Main");
}

// Each gift size has its own flag, so taking 100 does not use up 200 or 300. With k = 100 a class
// that had 30 books ends with 130, and the flag "restoreskillbook100" makes a second call return
// false before it touches a counter.
bool Option_Manager_Cntr::giveSkillBooks(int k) {
    eng::SettingsStore& prefs = eng::Prefs();
    const std::string flag = "restoreskillbook" + std::to_string(k);
    if (prefs.GetString(flag) == "Y") return false;
    for (const char* cls : kGiftClasses)
        prefs.SetInt(Keys::SkillBook_Count(cls), prefs.GetInt(Keys::SkillBook_Count(cls)) + k);
    prefs.SetString(flag, "Y");
    return true;
}

bool Option_Manager_Cntr::rebuildTeams() {
    eng::GameObject* im = eng::Find("Item_Manager");
    auto* imc = im ? im->GetComponent<Item_Manager_Cntr>() : nullptr;
    eng::GameObject* canvasInv = eng::Find("CanvasInv");
    eng::GameObject* batch = canvasInv ? canvasInv->FindChild("InvBatch") : nullptr;
    // Both objects are required before the first write, so a false result leaves the saved teams
    // untouched.
    if (!imc || !batch) {
        eng::Log::warn(
            "repair: no \"Item_Manager\" or \"CanvasInv/InvBatch\" in this scene; the teams are left as they are");
        return false;
    }
    batch->SetActive(false);
    eng::SettingsStore& prefs = eng::Prefs();
    // Both lists are emptied before BugFixPrincess is called, since clearing them later would
    // remove what it put there.
    for (int n = 1; n <= 10; ++n) prefs.SetString(Keys::InvBatchPrincess_Battle(n), "");
    for (int n = 1; n <= Data_Manager_Cntr::InvBatchSize; ++n) prefs.SetString(Keys::InvBatchPrincess(n), "");
    if (prefs.GetInt(Keys::Chapter) == 0) {
        const int day = prefs.GetInt(Keys::Day);
        // Each number is a day that must be passed, not just reached: day 5 brings A, C and B, and
        // D follows on day 6.
        const std::pair<const char*, int> chapterZero[] = {{"A", 0},  {"C", 0},  {"B", 1},  {"D", 5},
                                                           {"E", 15}, {"F", 35}, {"G", 80}, {"H", 150}};
        for (const auto& [t, above] : chapterZero)
            if (day > above) imc->BugFixPrincess(t);
    }
    if (prefs.GetInt(Keys::Chapter) == 1) {
        for (const char* t : {"A", "C", "B", "D", "E", "F", "G", "H"}) imc->BugFixPrincess(t);
        const std::pair<const char*, std::pair<const char*, int>> recruits[] = {
            {"I", {"J", 4}}, {"J", {"K", 9}}, {"K", {"L", 9}}, {"L", {"M", 9}}};
        for (const auto& [t, need] : recruits)
            if (prefs.GetInt(Keys::DungeonClearCount_Max(need.first)) > need.second) imc->BugFixPrincess(t);
    }
    return true;
}
