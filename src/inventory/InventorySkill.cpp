// The skill window: a princess's five skills with their cost, icon, level, name and description.
// In the lobby it opens from her status and raises a skill for skill books of her class; in
// battle it opens from the skill buttons, only shows, and the game stands still while it is open.
#include <array>
#include <cmath>
#include <memory>

#include "core/Common.h"
#include "core/Data_Manager_Cntr.h"
#include "core/FieldRecord.h"
#include "core/Keys.h"
#include "core/Princess.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "inventory/ItemIcon.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Widgets.h"

using ItemIcon::imageAt;
using ItemIcon::live;
using ItemIcon::textAt;

namespace {

// Sets the length of the icon rows and of the level array, and the valid skill numbers 0 to 4 that
// the methods check against.
constexpr int kShownSkills = 5;

// The icon of each shown skill, by princess.
struct SkillIcons {
    char letter;
    std::array<const char*, kShownSkills> icons;
};
// A row is found by its letter, so the order of the rows is free, but the order of icons inside a
// row is the skill number. A princess without a row gets an empty path, and her rows in the window
// keep the picture they had.
constexpr SkillIcons kSkillIcons[] = {
    {'A', {"Skill_164", "Skill_162", "Skill_104", "Skill_035", "Skill_121"}},
    {'B', {"Skill_164", "Skill_034", "Skill_046", "Skill_156", "Skill_085"}},
    {'C', {"Skill_154", "Skill_020", "Skill_153", "Skill_161", "Skill_029"}},
    {'D', {"Skill_164", "Skill_140", "Skill_049", "Skill_039", "Skill_163"}},
    {'E', {"Skill_164", "Skill_044", "Skill_069", "DEFUP", "Skill_081"}},
    {'F', {"Skill_164", "Skill_053", "Skill_134", "Skill_165", "Skill_100"}},
    {'G', {"Skill_164", "DefenceStart", "Skill_096", "Skill_034_2", "Skill_098"}},
    {'H', {"Skill_164", "Skill_053", "Skill_144", "Skill_102", "Skill_126"}},
    {'I', {"Skill_048", "Skill_097", "Skill_070", "Skill_042", "Skill_018"}},
    {'J', {"Skill_164", "Skill_172", "Skill_155", "Skill_045", "Skill_015"}},
    {'K', {"Skill_154", "Skill_092", "Skill_076", "Skill_171", "Skill_173"}},
    {'L', {"Skill_164", "DefenceStart", "Skill_212", "Skill_213", "HurtBy"}},
};

// "" for a letter outside A .. L or a skill outside 0 .. 4.
std::string skillIcon(const std::string& T, int n) {
    if (T.size() != 1 || n < 0 || n >= kShownSkills) return "";
    for (const SkillIcons& s : kSkillIcons)
        if (s.letter == T[0]) return std::string("Sprite/Item/Skill/") + s.icons[static_cast<size_t>(n)];
    return "";
}

// A behaviour-point cost as the window shows it: a plain whole number.
std::string costText(const std::string& T, int n) {
    // Rounds to the nearest whole number, halves away from zero: 2.5 is shown as 3.
    return std::to_string(static_cast<int64_t>(std::lround(Common::getSkillBehaviorCount(T, n, "int"))));
}

// The full levels (stored plus what her worn items add) of the five skills; the stored ones when
// a worn item cannot be read (logged), so the window still shows.
std::array<int32_t, kShownSkills> fullLevels(const std::string& T) {
    std::array<int32_t, kShownSkills> out{};
    auto p = std::make_unique<Princess>();
    try {
        p->getAllStat(T);
    } catch (const std::exception& e) {
        eng::Log::error("Inventory_Manager: the skills of princess " + T + " are shown without her items: " + e.what());
        // A new object drops whatever getAllStat had filled in before it failed, so no half-added
        // item values are shown.
        p = std::make_unique<Princess>();
        // getStat_Princess takes no letter, so the type has to be set before the call.
        p->Type = T;
        try {
            p->getStat_Princess();
        } catch (const std::exception&) {
            // the stored record is unreadable too: the levels read so far are shown
        }
    }
    for (int n = 0; n < kShownSkills; ++n) out[static_cast<size_t>(n)] = *p->skillLevel(n);
    return out;
}

std::string description(const std::string& T, int n, int32_t plus) {
    try {
        // A failure here costs only this one text; the rest of the row is still filled.
        return Common::getSkillDesc(T, n, plus);
    } catch (const std::exception& e) {
        eng::Log::error("Inventory_Manager: no description of skill " + std::to_string(n) + " of princess " + T + ": " +
                        e.what());
        return "";
    }
}

// One skill row: the window's and the confirm window's rows hold the same children.
void fillSkillRow(eng::GameObject* row, const std::string& T, int n, int32_t shownLevel, int32_t plus) {
    // A missing row is skipped, and so is each missing child below. The level to print and the
    // plus for the description are separate arguments, because the window and the confirm dialog
    // pair them differently.
    if (!row) return;
    if (eng::Text* t = textAt(row, "NeedBehavior/Txt")) t->text = costText(T, n);
    const std::string icon = skillIcon(T, n);
    if (eng::Image* img = imageAt(row, "Img_Skill"); img && !icon.empty()) img->sprite = icon;
    if (eng::Text* t = textAt(row, "Txt_SkillLevel")) t->text = "LV " + std::to_string(shownLevel);
    if (eng::Text* t = textAt(row, "Txt_SkillName")) t->text = Common::getSkillName(T, n);
    if (eng::Text* t = textAt(row, "Txt_SkillDesc")) t->text = description(T, n, plus);
}

}  // namespace

// Reads the levels and fills the rows anew at each call, so calling it while the window is open
// redraws it; SkillUp relies on that after a raise.
void Inventory_Manager_Cntr::OpenSkillWindow(const std::string& T) {
    if (eng::SceneName() == "Battle") eng::Time::setTimeScale(0.0f);
    eng::GameObject* window = live(InvSkill);
    if (!window) {
        eng::Log::once(eng::LogLevel::Warning, "Inventory_Manager noskillwindow",
                       "Inventory_Manager: no skill window \"CanvasInv/InvSkill\" to show");
        return;
    }
    const std::array<int32_t, kShownSkills> levels = fullLevels(T);
    // Levels are counted from 0 but shown from 1, so a full level of 0 reads "LV 1". The plus of 0
    // asks for the description of the level she has now.
    for (int n = 0; n < kShownSkills; ++n)
        fillSkillRow(window->FindChild("Skill_" + std::to_string(n)), T, n, i32::add(levels[static_cast<size_t>(n)], 1),
                     0);
    window->SetActive(true);
}

void Inventory_Manager_Cntr::CloseSkillWindow() {
    // Sets the speed back to 1 in battle and not to a remembered value, so another speed in force
    // before the window opened is not restored.
    if (eng::SceneName() == "Battle") eng::Time::setTimeScale(1.0f);
    if (eng::GameObject* w = live(InvSkill)) w->SetActive(false);
}

void Inventory_Manager_Cntr::ButtonClick_OpenSkillWindow() {
    clip(UI_Sound_Manager, "ButtonClick_1");
    // One button both opens and closes; whether the window is active decides, and no separate flag
    // is kept.
    if (live(InvSkill) && InvSkill->activeSelf()) CloseSkillWindow();
    else OpenSkillWindow(InvPrincessType);
}

void Inventory_Manager_Cntr::ButtonClick_CloseSkillWindow() {
    clip(UI_Sound_Manager, "ButtonClick_2");
    CloseSkillWindow();
}

void Inventory_Manager_Cntr::ButtonClick_OpenConfirmSkillUp(int32_t SkillNo) {
    clip(UI_Sound_Manager, "ButtonClick_1");
    OpenConfirmSkillUp(SkillNo);
}

// Fills the dialog with the skill as it would be after a raise, the price in books and the number
// held. It changes no stored value; that is left to SkillUp.
void Inventory_Manager_Cntr::OpenConfirmSkillUp(int32_t n) {
    eng::GameObject* confirm = live(CanvasInv) ? CanvasInv->FindChild("Confirm_SkillUp") : nullptr;
    if (!confirm || !InvPrincessClass || InvPrincessType.empty() || n < 0 || n >= kShownSkills) {
        eng::Log::warn("Inventory_Manager: no skill to raise (no princess shown, no \"Confirm_SkillUp\", or skill " +
                       std::to_string(n) + ")");
        return;
    }
    // SkillUp takes no argument and reads the number from here, so this dialog must have been
    // opened first. It is stored after the range check, and a refused call leaves the earlier
    // choice standing.
    SelectedSkillNo = n;
    const std::string& T = InvPrincessType;
    const std::string& C = InvPrincessClass->Class;
    const int32_t held = eng::Prefs().GetInt(Keys::SkillBook_Count(C));
    const int32_t price = Common::getSkillBookCount(T, n);
    const int32_t full = fullLevels(T)[static_cast<size_t>(n)];

    eng::GameObject* info = confirm->FindChild("SkillInfo");
    // One more than the window shows: with a full level of 3 the window reads "LV 4" and this row
    // "LV 5", and the plus of 1 asks for the description to match.
    fillSkillRow(info, T, n, i32::add(full, 2), 1);
    // The picture the window's row shows.
    if (eng::Image* row = imageAt(live(InvSkill), "Skill_" + std::to_string(n) + "/Img_Skill"))
        if (eng::Image* img = imageAt(info, "Img_Skill")) img->sprite = row->sprite;
    const std::string className = Common::getPrincessClassName(C);
    if (eng::Text* t = textAt(confirm, "Txt_Confirm")) t->text = className + " " + text("CONFIRM_SKILL_UP");
    const std::string book = "Sprite/Item/SkillBook/SkillBook_" + C;
    if (eng::Image* img = imageAt(confirm, "SkillBookInfo/Img_Skill")) img->sprite = book;
    // The space at the end belongs to the child's name as it is looked up, here and in the panel
    // of held books; dropping it asks for a different child.
    if (eng::Text* t = textAt(confirm, "SkillBookInfo/Txt_Count ")) t->text = std::to_string(price);
    // Uses the same two conditions as SkillUp. The limit looks at her own level, without what worn
    // items add: with a maximum of 10 a level of 8 can still be raised, while 9, shown as "LV 10",
    // cannot.
    if (eng::GameObject* yes = confirm->FindChild("Button_Yes"))
        if (auto* b = yes->GetComponent<eng::Button>())
            b->interactable = held >= price && *InvPrincessClass->skillLevel(n) < Data_Manager_Cntr::MaxSkillLevel - 1;
    confirm->SetActive(true);

    if (eng::GameObject* have = live(InvHave)) {
        if (eng::Text* t = textAt(have, "Info/Txt_Name"))
            t->text = text("HOLDING") + " " + className + " " + text("SKILL_BOOK");
        if (eng::Image* img = imageAt(have, "Info/Img_Skill")) img->sprite = book;
        if (eng::Text* t = textAt(have, "Info/Txt_Count ")) t->text = std::to_string(held);
        have->SetActive(true);
    }
}

// Hides the dialog and the panel of held books together, since OpenConfirmSkillUp shows both.
// SelectedSkillNo keeps its value.
void Inventory_Manager_Cntr::CloseConfirmSkillUp() {
    clip(UI_Sound_Manager, "ButtonClick_2");
    if (eng::GameObject* c = live(CanvasInv) ? CanvasInv->FindChild("Confirm_SkillUp") : nullptr) c->SetActive(false);
    if (eng::GameObject* h = live(InvHave)) h->SetActive(false);
}

// Raises the chosen skill by paying books. Both conditions are tested again here, because the
// method can also be called by name, without the button that the dialog disables. A refusal
// returns before anything is written.
void Inventory_Manager_Cntr::SkillUp() {
    const int32_t n = SelectedSkillNo;
    if (!InvPrincessClass || InvPrincessType.empty() || n < 0 || n >= kShownSkills) {
        eng::Log::warn("Inventory_Manager: no skill to raise, no princess is shown");
        return;
    }
    const std::string T = InvPrincessType;
    const std::string bookKey = Keys::SkillBook_Count(InvPrincessClass->Class);
    const int32_t held = eng::Prefs().GetInt(bookKey);
    const int32_t price = Common::getSkillBookCount(T, n);
    // Books come before the level limit, so a princess who is short of books and also at the limit
    // says that she needs more books.
    if (held < price) {
        sayWhite(T, text("NEED_MORE_SKILL_BOOK"));
        return;
    }
    if (*InvPrincessClass->skillLevel(n) >= Data_Manager_Cntr::MaxSkillLevel - 1) {
        sayWhite(T, text("MASTER_SKILL"));
        return;
    }
    clip(UI_Sound_Manager, "SkillBook");
    // The skill is raised before the books are taken; should the raise throw, the books are still
    // there.
    InvPrincessClass->PlusPrincessSkill(n);
    // The check above ensures held is at least price, so the count does not go below zero: 7 held
    // at a price of 3 leaves 4.
    eng::Prefs().SetInt(bookKey, i32::sub(held, price));
    // Both are filled again from the new values. The confirm dialog stays open for another raise,
    // with its button switched off once the books or the levels run out.
    OpenSkillWindow(T);
    OpenConfirmSkillUp(n);
}
