// The status window of one princess on the equipment doll: her figures with what the last change
// did to them, stepping between the princesses who have joined, spending and taking back stat
// points, and the panel of the set bonuses her worn items reach.
#include <array>
#include <cmath>

#include "core/Common.h"
#include "core/Data_Manager_Cntr.h"
#include "core/FieldRecord.h"
#include "core/Item_Manager_Cntr.h"
#include "core/Keys.h"
#include "core/Lang_Manager_Cntr.h"
#include "core/Princess.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "inventory/ItemIcon.h"
#include "inventory/Item_Cntr.h"
#include "inventory/Slot_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

using ItemIcon::live;

namespace {

// Letters of the princesses by index, 0 for A up to 11 for L. isLetter and the wrap at 12 in
// NextOnlinePrincess have to agree with its length.
constexpr const char* kLetters = "ABCDEFGHIJKL";
const eng::Color kWhite{1, 1, 1, 1}, kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1};

// How a figure is written: rounded up to a whole number, or as Common writes a float, with or
// without a percent sign.
enum class Shown { Whole, Percent, Decimal };

// One row ties a figure to its value in Princess and to the manager's member that keeps what was
// last shown. The name also makes the label: "HP_Regen" is written to "Txt_HP_Regen_Value". A new
// figure needs a row here and a label of that name in the panel.
struct Figure {
    const char* stat;
    float Princess::*value;
    float Inventory_Manager_Cntr::*before;
    Shown shown;
};

// In the order the previous display is compared and kept.
constexpr Figure kFigures[] = {
    {"Physics_Damage", &Princess::Physics_Damage, &Inventory_Manager_Cntr::Before_Physics_Damage_Value, Shown::Whole},
    {"Critical_Damage", &Princess::Critical_Damage, &Inventory_Manager_Cntr::Before_Critical_Damage_Value,
     Shown::Percent},
    {"Boss_Add_Damage", &Princess::Boss_Add_Damage, &Inventory_Manager_Cntr::Before_Boss_Add_Damage_Value,
     Shown::Percent},
    {"Critical_Percent", &Princess::Critical_Percent, &Inventory_Manager_Cntr::Before_Critical_Percent_Value,
     Shown::Percent},
    {"ST_Regen", &Princess::ST_Regen, &Inventory_Manager_Cntr::Before_ST_Regen_Value, Shown::Decimal},
    {"Avoid_Percent", &Princess::Avoid_Percent, &Inventory_Manager_Cntr::Before_Avoid_Percent_Value, Shown::Percent},
    {"Blood_Percent", &Princess::Blood_Percent, &Inventory_Manager_Cntr::Before_Blood_Percent_Value, Shown::Percent},
    {"Blood_Damage", &Princess::Blood_Damage, &Inventory_Manager_Cntr::Before_Blood_Damage_Value, Shown::Decimal},
    {"HP_Regen", &Princess::HP_Regen, &Inventory_Manager_Cntr::Before_HP_Regen_Value, Shown::Whole},
    {"Physics_Defence", &Princess::Physics_Defence, &Inventory_Manager_Cntr::Before_Physics_Defence_Value,
     Shown::Whole},
    {"Max_HP", &Princess::Max_HP, &Inventory_Manager_Cntr::Before_Max_HP_Value, Shown::Whole},
    {"Stun_Reg", &Princess::Stun_Reg, &Inventory_Manager_Cntr::Before_Stun_Reg_Value, Shown::Percent},
    {"Bleeding_Percent", &Princess::Bleeding_Percent, &Inventory_Manager_Cntr::Before_Bleeding_Percent_Value,
     Shown::Percent},
    {"Bleeding_Damage", &Princess::Bleeding_Damage, &Inventory_Manager_Cntr::Before_Bleeding_Damage_Value,
     Shown::Decimal},
    {"Start_Behavior", &Princess::Start_Behavior, &Inventory_Manager_Cntr::Before_Start_Behavior_Value, Shown::Whole},
    {"Max_Behavior", &Princess::Max_Behavior, &Inventory_Manager_Cntr::Before_Max_Behavior_Value, Shown::Whole},
};

// The same idea for the stat points, which are whole numbers. Loops over these rows must test
// before for null ahead of using it.
struct Point {
    const char* stat;
    int32_t Princess::*value;
    int32_t Inventory_Manager_Cntr::*before;  // INT has none: it is never compared
};
constexpr Point kPoints[] = {
    {"STR", &Princess::STR, &Inventory_Manager_Cntr::Before_STR},
    {"INT", &Princess::INT, nullptr},
    {"DEX", &Princess::DEX, &Inventory_Manager_Cntr::Before_DEX},
    {"CON", &Princess::CON, &Inventory_Manager_Cntr::Before_CON},
};

// The figures a raised point feeds, lit green by the display after a plus button.
struct Feeds {
    // Unused places are null and are skipped when the figures are lit. "INT" has no row, so
    // raising it lights nothing.
    const char* stat;
    std::array<const char*, 4> figures;
};
constexpr Feeds kFeeds[] = {
    {"STR", {"Physics_Damage", "Critical_Damage", "Boss_Add_Damage", nullptr}},
    {"DEX", {"Critical_Percent", "Blood_Percent", "Blood_Damage", "Avoid_Percent"}},
    {"CON", {"Max_HP", "HP_Regen", "Physics_Defence", "Stun_Reg"}},
};

// Rounds up, so 12.1 shows as "13" and 12 stays "12". An infinite value or one that is no number
// gives "0", since turning it into an integer would be undefined.
std::string whole(float v) {
    const double up = std::ceil(static_cast<double>(v));
    if (!std::isfinite(up)) return "0";
    return std::to_string(static_cast<long long>(up));
}

std::string shownText(float v, Shown s) {
    switch (s) {
        case Shown::Whole: return whole(v);
        case Shown::Percent: return Common::ChangeFloatTostring(v) + "%";
        case Shown::Decimal: return Common::ChangeFloatTostring(v);
    }
    return "";
}

using ItemIcon::textOf;
void setText(eng::GameObject* parent, std::string_view child, const std::string& s) {
    if (eng::Text* t = textOf(parent, child)) t->text = s;
}
void setColour(eng::GameObject* parent, std::string_view child, const eng::Color& c) {
    if (eng::Text* t = textOf(parent, child)) t->color = c;
}
std::string valueText(const char* stat) { return std::string("Txt_") + stat + "_Value"; }

// Guards the stores and the index arithmetic: an empty string, a longer one or a letter beyond L
// is refused.
bool isLetter(const std::string& T) { return T.size() == 1 && T[0] >= 'A' && T[0] <= 'L'; }

// The stored record of princess T alone. Writing back a half-read record would lose the rest of
// it, so a record that cannot be read is left as it is (logged with what does not happen).
bool readShownRecord(const std::string& T, Princess& R, const char* consequence) {
    // An invalid letter, such as the empty one when no princess is open, is refused without a log
    // line. R is then left as it was.
    if (!isLetter(T)) return false;
    R.Type = T;
    try {
        R.getStat_Princess();
        return true;
    } catch (const std::exception& e) {
        eng::Log::error("Inventory_Manager: the record of princess " + T + " cannot be read; " + consequence + ": " +
                        e.what());
        return false;
    }
}

}  // namespace

// ---- The figures ---------------------------------------------------------------------------------

void Inventory_Manager_Cntr::InitBeforeStat() {
    // The two behaviour figures are not cleared: with no damage figure kept nothing is compared.
    for (const Figure& f : kFigures)
        if (std::string_view(f.stat) != "Start_Behavior" && std::string_view(f.stat) != "Max_Behavior")
            this->*f.before = 0;
    // With the damage figure at 0, the next ShowPrincessInfo takes the values as a first display
    // and colours nothing as better or worse.
    Before_STR = Before_DEX = Before_CON = 0;
}

// Draws the figures and colours what changed since the last display. P holds her full figures and
// R her stored record alone, so the difference between them can be shown. The steps must keep
// their order: paint white, compare with the kept values, keep the new ones, then light what a
// spent point feeds.
void Inventory_Manager_Cntr::ShowPrincessInfo(const std::string& T) {
    Princess P, R;
    // Both reads come before any drawing. If one fails, the old display and the values kept for
    // comparison stay whole together.
    try {
        P.getAllStat(T);
        R.Type = T;
        R.getStat_Princess();
    } catch (const std::exception& e) {
        eng::Log::error("Inventory_Manager: the figures of princess " + T + " cannot be worked out (" + e.what() +
                        "); they are not shown");
        return;
    }
    eng::GameObject* panel = live(InvPrincess);
    eng::GameObject* info = panel ? panel->FindChild("Info") : nullptr;
    eng::GameObject* stat = panel ? panel->FindChild("Stat") : nullptr;
    if (!info || !stat) {
        eng::Log::once(eng::LogLevel::Error, "Inventory_Manager noinfo",
                       "Inventory_Manager: the equipment panel has no \"Info\" and \"Stat\" for the figures");
        return;
    }
    setText(info, "Txt_Class", Common::getPrincessLevelName(P.LV) + " " + Common::getPrincessClassName(P.Class));
    setText(info, "Txt_Name", Common::getPrincessName(T));
    setText(info, "Txt_LV_Value", std::to_string(P.LV));
    if (eng::GameObject* s = info->FindChild("Slider_EXP"))
        if (auto* slider = s->GetComponent<eng::Slider>()) {
            // The maximum is set for her present level before the value is.
            slider->setMaxValue(static_cast<float>(Common::getExpMaxValue(P.LV)));
            slider->setValueWithoutNotify(static_cast<float>(P.EXP));
        }
    // Colours from the last display are wiped first; the marking below only touches figures that
    // moved, so an unchanged one would otherwise stay green or red.
    for (const Figure& f : kFigures) {
        setText(info, valueText(f.stat), shownText(P.*f.value, f.shown));
        setColour(info, valueText(f.stat), kWhite);
    }
    for (const Point& p : kPoints)
        if (p.before) setColour(stat, valueText(p.stat), kWhite);
    // Compared unrounded: a change too small to move the shown number still shows its colour.
    if (Before_Physics_Damage_Value != 0) {
        // Equal values get no colour. Damage going from 50 to 50.2 turns green, and from 50 to 49
        // red.
        auto mark = [](eng::GameObject* parent, const char* stat, double now, double before) {
            if (now > before) setColour(parent, valueText(stat), kGreen);
            else if (now < before) setColour(parent, valueText(stat), kRed);
        };
        for (const Figure& f : kFigures) mark(info, f.stat, P.*f.value, this->*f.before);
        for (const Point& p : kPoints)
            if (p.before) mark(stat, p.stat, P.*p.value, this->*p.before);
    }
    // Must follow the comparison, or each figure would be compared with itself and nothing would
    // ever be marked.
    for (const Figure& f : kFigures) this->*f.before = P.*f.value;
    for (const Point& p : kPoints)
        if (p.before) this->*p.before = P.*p.value;
    // Comes after the comparison and overrules it, so the figures fed by the raised stat end up
    // green even when they did not move.
    for (const Feeds& fed : kFeeds)
        if (Selected_Stat == fed.stat)
            for (const char* figure : fed.figures)
                if (figure) setColour(info, valueText(figure), kGreen);
    // Emptied so that a later display, after an item change for instance, does not light the same
    // figures again.
    Selected_Stat.clear();
    for (const Point& p : kPoints) {
        // Shown as the total, then its two parts: a total of 25 with 10 in her own record reads
        // "25(10+15)".
        const int32_t total = P.*p.value, spent = R.*p.value;
        setText(
            stat, valueText(p.stat),
            std::to_string(total) + "(" + std::to_string(spent) + "+" + std::to_string(i32::sub(total, spent)) + ")");
    }
    CheckLeftStat(T);
}

// Looks from princess to princess in the direction of step and returns the first one who has
// joined. The result is empty when From is no valid letter or no other who has joined is found,
// and the callers pass that on as it is.
std::string Inventory_Manager_Cntr::NextOnlinePrincess(const std::string& From, int step) {
    if (!isLetter(From)) return "";
    const int at = From[0] - 'A';
    for (int k = 1; k < Data_Manager_Cntr::TotalPrincessCount; ++k) {
        // In C++ the remainder of a negative number is negative, hence the added 12 and the second
        // remainder. From A with step -1 the first try is (0 - 1) % 12 = -1, then 11, which is L.
        // From L with step 1 it is 12 % 12 = 0, which is A.
        const int i = ((at + step * k) % 12 + 12) % 12;
        const std::string X(1, kLetters[i]);
        if (eng::Prefs().GetString(Keys::Princess_Online_YN(X)) == "Y") return X;
    }
    return "";
}

void Inventory_Manager_Cntr::OpenPrincessStatusPrev() {
    // The window of the worn item belongs to the princess being left, so it is closed before the
    // other one opens. The same goes for the step forward.
    CloseItemInfoWindow_Princess();
    OpenPrincessStatus(NextOnlinePrincess(InvPrincessType, -1));
}

void Inventory_Manager_Cntr::OpenPrincessStatusNext() {
    CloseItemInfoWindow_Princess();
    OpenPrincessStatus(NextOnlinePrincess(InvPrincessType, 1));
}

void Inventory_Manager_Cntr::ButtonClick_ClosePrincessStatus() { ClosePrincessStatus(); }

// ---- Stat points ---------------------------------------------------------------------------------

void Inventory_Manager_Cntr::CheckLeftStat(const std::string& T) {
    Princess R;
    R.Type = T;
    try {
        // Only her own record is needed here, not the full figures with what she wears. If it
        // cannot be read, the number and the buttons stay as they were.
        R.getStat_Princess();
    } catch (const std::exception& e) {
        eng::Log::error("Inventory_Manager: the record of princess " + T + " cannot be read: " + e.what());
        return;
    }
    eng::GameObject* panel = live(InvPrincess);
    eng::GameObject* stat = panel ? panel->FindChild("Stat") : nullptr;
    if (!stat) return;
    // May be zero or below when the record has spent all that its level gives; the four plus
    // buttons are then hidden.
    const int32_t free = R.getPrincessLeftStat();
    setText(stat, "Txt_Left_Stat_Value", std::to_string(free));
    for (const Point& p : kPoints)
        if (eng::GameObject* b = stat->FindChild(std::string("Button_") + p.stat)) b->SetActive(free > 0);
}

// Spends points on one stat and shows her again. The record is read fresh, changed through
// Princess and then reloaded for the display, so no copy of the points is kept here. When the
// record cannot be read, nothing is spent and nothing is redrawn.
void Inventory_Manager_Cntr::PlusStat(const std::string& Stat) {
    // Remembered for the next ShowPrincessInfo, which lights the figures this stat feeds and then
    // empties it. It therefore has to be set before the reload at the end.
    Selected_Stat = Stat;
    clip(UI_Sound_Manager, "ButtonClick_1");
    Princess R;
    if (!readShownRecord(InvPrincessType, R, "no point is spent")) return;
    const int32_t free = R.getPrincessLeftStat();
    // Never more than is free: a record with more spent than its level gives spends nothing.
    const int32_t spend = free > 0 ? std::min(free, Stat_Plus_Count) : 0;
    // One point and many go through different calls of Princess. A step other than 1, 10 or 100
    // spends nothing, in line with the steps PlusStat_Count can give.
    if (Stat_Plus_Count == 1) {
        if (spend >= 1) R.PlusPrincessStat(Stat);
    } else if (Stat_Plus_Count == 10 || Stat_Plus_Count == 100) {
        R.PlusPrincessStatCount(Stat, spend);
    }
    LoadPrincessStatus(InvPrincessType);
}

void Inventory_Manager_Cntr::PlusStat_Count() {
    clip(UI_Sound_Manager, "ButtonClick_1");
    // The step goes round 1, 10, 100 and back to 1. Any other value leaves the step and its label
    // unchanged.
    int32_t next = 0;
    if (Stat_Plus_Count == 1) next = 10;
    else if (Stat_Plus_Count == 10) next = 100;
    else if (Stat_Plus_Count == 100) next = 1;
    else return;
    Stat_Plus_Count = next;
    eng::GameObject* panel = eng::Find("InvPrincess");
    if (eng::GameObject* t = panel ? panel->Find("Stat/Button_Count/Txt_Count") : nullptr)
        if (auto* txt = t->GetComponent<eng::Text>()) txt->text = std::to_string(next);
}

// Only asks for confirmation under the name "StatReset". No point is given back here;
// StatReset_Step_2 does that.
void Inventory_Manager_Cntr::StatReset_Step_1() {
    clip(UI_Sound_Manager, "ButtonClick_1");
    if (eng::GameObject* sys = live(System_Manager))
        eng::SendMessage(sys, "OpenConfirmCommon", eng::Value("StatReset"));
    else eng::Log::error("Inventory_Manager: no \"System_Manager\" to ask for the stat reset");
}

void Inventory_Manager_Cntr::StatReset_Step_2() {
    Princess R;
    // Read again at this moment, for the princess open now, so points spent since the question was
    // asked are part of the record being reset.
    if (!readShownRecord(InvPrincessType, R, "the points stay")) return;
    R.StatReset();
    LoadPrincessStatus(InvPrincessType);
}

// ---- The set bonus panel -------------------------------------------------------------------------

void Inventory_Manager_Cntr::Button_Click_OpenSetApplyInfoWindow() {
    clip(UI_Sound_Manager, "ButtonClick_1");
    // One button both opens and closes: what it does depends on whether the window is showing now.
    eng::GameObject* w = live(CanvasInv) ? CanvasInv->FindChild("InvSetInfo") : nullptr;
    if (w && w->activeSelf()) CloseSetApplyInfoWindow();
    else OpenSetApplyInfoWindow();
}

void Inventory_Manager_Cntr::OpenSetApplyInfoWindow() {
    // Filled before it is shown, so the lines of an earlier set of worn items do not appear.
    SetApplyInfoWindow();
    if (eng::GameObject* w = live(CanvasInv) ? CanvasInv->FindChild("InvSetInfo") : nullptr) w->SetActive(true);
}

void Inventory_Manager_Cntr::ButtonClick_CloseSetApplyInfoWindow() {
    clip(UI_Sound_Manager, "ButtonClick_2");
    CloseSetApplyInfoWindow();
}

void Inventory_Manager_Cntr::CloseSetApplyInfoWindow() {
    if (eng::GameObject* w = live(CanvasInv) ? CanvasInv->FindChild("InvSetInfo") : nullptr) w->SetActive(false);
}

// Counts the worn pieces of each set and writes one line for each bonus step reached. It only
// fills the window and leaves its visibility to the open and close methods, so it can also run
// while the window is hidden.
void Inventory_Manager_Cntr::SetApplyInfoWindow() {
    eng::GameObject* w = live(CanvasInv) ? CanvasInv->FindChild("InvSetInfo") : nullptr;
    eng::GameObject* panel = live(InvPrincess);
    if (!w || !panel) return;
    // Starts at zero and is indexed by set number from 1; place 0 is unused, hence the one extra.
    std::array<int, Data_Manager_Cntr::SetCount + 1> count{};
    // All eight lines are hidden first, because the loop at the end only turns on the ones it
    // fills. Without this, taking off a piece would leave its bonus on show.
    for (int i = 1; i <= 8; ++i) {
        ItemIcon::showChild(w, "Txt_SetInfo_Title_" + std::to_string(i), false);
        ItemIcon::showChild(w, "Txt_SetInfo_Value_" + std::to_string(i), false);
    }
    for (std::string_view place : Data_Manager_Cntr::ItemSlotType) {
        // A place that the panel lacks, or one without a slot script, is passed over.
        Slot_Cntr* s = slotOf(panel->FindChild(place) ? panel->FindChild(place)->ref() : eng::ObjectRef());
        if (!s) continue;
        try {
            // The set number comes as text, so each candidate is put into the same two-digit form
            // for the comparison. An item whose text matches no set counts nowhere.
            const std::string no = Item_Manager_Cntr::SetNoOfCode(s->GetItemInfo().Code);
            for (int n = 1; n <= Data_Manager_Cntr::SetCount; ++n)
                if (no == Common::ChangeToStringNumber(n, 2)) ++count[static_cast<size_t>(n)];
        } catch (const std::exception& e) {
            // An unreadable item counts for no set, while the other places are still counted.
            eng::Log::error("Inventory_Manager: the worn item under " + s->SlotName + " cannot be read: " + e.what());
        }
    }
    auto* im = live(Item_Manager) ? Item_Manager->GetComponent<Item_Manager_Cntr>() : nullptr;
    const std::string setWord = text("SET");
    int line = 0;
    for (int n = 1; n <= Data_Manager_Cntr::SetCount; ++n) {
        const std::string NN = Common::ChangeToStringNumber(n, 2);
        // Each step from 2 up to the number worn gets its own line: four pieces of a set give
        // lines for 2, 3 and 4, a single piece gives none. More than five pieces add no further
        // step. The line limit holds over all sets together, so lower set numbers are served
        // first.
        for (int pieces = 2; pieces <= 5 && pieces <= count[static_cast<size_t>(n)] && line < 8; ++pieces) {
            ++line;
            const std::string k = std::to_string(line);
            if (eng::Text* t = textOf(w, "Txt_SetInfo_Title_" + k))
                t->text = Common::getSetItemFirstNameForSetApply(NN) + " " + std::to_string(pieces) + setWord;
            // Without an item manager the title still shows and the text is emptied, so no older
            // bonus text stands beside it.
            if (eng::Text* t = textOf(w, "Txt_SetInfo_Value_" + k)) t->text = im ? im->GetSetApplyText(NN, pieces) : "";
            ItemIcon::showChild(w, "Txt_SetInfo_Title_" + k, true);
            ItemIcon::showChild(w, "Txt_SetInfo_Value_" + k, true);
        }
    }
}

void Inventory_Manager_Cntr::ShowSetItemInfoForItemInven() {
    auto* im = live(Item_Manager) ? Item_Manager->GetComponent<Item_Manager_Cntr>() : nullptr;
    eng::GameObject* canvas = live(CanvasItemInfo);
    // Both are needed: the manager does the filling and the canvas holds the window to be filled.
    if (!im || !canvas) return;
    // SelectedMaterialNo gives both the set to show and, through its class, the colour.
    // OpenItemInfoWindow sets it back to 0 for each item popup, so a set stone's number holds only
    // until then.
    im->FillSetInfoWindow(canvas->FindChild("SetInfoWindow"), Common::ChangeToStringNumber(SelectedMaterialNo, 2),
                          Common::getItemClassColorTextAndBorder(Common::getClassBySetNo(SelectedMaterialNo)), 13, 17,
                          " - ", canvas->FindChild("ItemInfoWindow"));
}

// Brings the displays that depend on worn items up to date after a move: her figures, the skill
// window and the set bonuses.
void Inventory_Manager_Cntr::refreshAfterMove() {
    // The princess last loaded on the doll, by the key of her weapon slot.
    eng::GameObject* panel = live(InvPrincess);
    eng::GameObject* weapon = panel ? panel->FindChild("InvPrincessWeapon_1") : nullptr;
    Slot_Cntr* s = weapon ? weapon->GetComponent<Slot_Cntr>() : nullptr;
    const std::string prefix = "InvPrincessWeapon_1_";
    // rfind with position 0 tests only the start of the key. "InvPrincessWeapon_1_C" leaves "C",
    // while a key that was never given a princess fails here or at isLetter, and no figures are
    // drawn.
    if (s && s->SlotName.rfind(prefix, 0) == 0) {
        const std::string T = s->SlotName.substr(prefix.size());
        if (isLetter(T)) ShowPrincessInfo(T);
    }
    // Her skill levels follow what she wears.
    if (live(InvSkill) && InvSkill->activeSelf() && !InvPrincessType.empty()) OpenSkillWindow(InvPrincessType);
    SetApplyInfoWindow();
}
