/*
 * Runs the dungeon map through handlers that share their state in the saved store: one writes the
 * choice, the next reads it back and redraws the scene. Awake has to run first, because it finds
 * the partners and the map panel that the others use. Opening drops the old choice and lays out
 * the selected chapter; picking a dungeon stores it, shows its rewards and decides whether the
 * start button works. Reward icons come from the inventory manager and are then scaled by the
 * multiplier, so they are rebuilt before each scaling.
 */
#include "menus/Select_Manager_Cntr.h"

#include <algorithm>

#include "core/BattleRules.h"
#include "core/Common.h"
#include "core/Data_Manager_Cntr.h"
#include "core/Keys.h"
#include "core/Lang_Manager_Cntr.h"
#include "menus/MemoryManager.h"
#include "menus/SceneBits.h"
#include "menus/System_Manager_Cntr.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/TweenShortcuts.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

ENG_REGISTER_SCRIPT(Select_Manager_Cntr)

namespace {
eng::SettingsStore& store() { return eng::Prefs(); }

// Accepts a null object, so a look-up by path and the component request can be written as one
// expression with a single null test at the end.
template <class T>
T* part(eng::GameObject* o) {
    return o ? o->GetComponent<T>() : nullptr;
}

// Indexed by a dungeon's position in BossTypes_Chapter_2, not by its letter: position 0 plays
// Princess_Smile_A and position 9 plays Princess_Smile_J. A longer dungeon list needs more entries
// here, and a reordered list needs the same reordering.
const std::string kSmile[] = {"Princess_Smile_A", "Princess_Smile_B", "Princess_Smile_C", "Princess_Smile_D",
                              "Princess_Smile_E", "Princess_Smile_F", "Princess_Smile_G", "Princess_Smile_H",
                              "Princess_Smile_K", "Princess_Smile_J"};
}  // namespace

// Partners the scene lacks stay null, and the handlers test for that. SMC and LC are plain
// pointers to components of those partners, taken once here and not looked up again.
void Select_Manager_Cntr::Awake() {
    MainCamera = menus::partner("MainCamera");
    Sound_Manager = menus::partner("Sound_Manager");
    UI_Sound_Manager = menus::partner("UI_Sound_Manager");
    Inventory_Manager = menus::partner("Inventory_Manager");
    System_Manager = menus::partner("System_Manager");
    SMC = System_Manager ? System_Manager->GetComponent<System_Manager_Cntr>() : nullptr;
    Lang_Manager = menus::partner("Lang_Manager");
    LC = Lang_Manager ? Lang_Manager->GetComponent<Lang_Manager_Cntr>() : nullptr;
    Chat_Manager = menus::partner("Chat_Manager");
    CanvasSelect = menus::partner("CanvasSelect");
    if (CanvasSelect)
        if (eng::GameObject* m = CanvasSelect->FindChild("SelectMap")) SelectMap = m->ref();
}

// Paths are relative to the SelectMap panel, such as "MapInfo/Button_Select". Returns null when
// the panel was not found.
eng::GameObject* Select_Manager_Cntr::map(const std::string& rel) const {
    return SelectMap ? SelectMap->Find(rel) : nullptr;
}

void Select_Manager_Cntr::click(const char* name) { menus::callClip(arr, UI_Sound_Manager, name); }

void Select_Manager_Cntr::setBlur(bool on) {
    if (auto* cam = part<eng::Camera>(MainCamera.get())) cam->blur = on;
}

std::string Select_Manager_Cntr::word(const std::string& id) const { return LC ? LC->GetText(id) : ""; }

void Select_Manager_Cntr::message(const std::string& text, float seconds) {
    if (SMC) SMC->BattleMessage(text, seconds, "Red");
}

// Each word id becomes one dialogue line spoken by Princess_A, in the order given, so a refusal
// with two ids plays as two lines.
void Select_Manager_Cntr::say(std::initializer_list<std::string> words) {
    arrSay.clear();
    for (const std::string& w : words) arrSay.emplace_back("Character:Princess_A|Face:Basic|Text:" + word(w));
    if (Chat_Manager) eng::SendMessage(Chat_Manager.get(), "Say", eng::Value(arrSay));
}

// ---- Opening and laying out ---------------------------------------------------------------------

void Select_Manager_Cntr::OpenDungeon() {
    // The old choice must go before the layout runs, because ShowChapterDungeon may itself pick a
    // dungeon and store it; deleting afterwards would lose that pick.
    store().DeleteKey(Keys::DungeonType);
    store().DeleteKey(Keys::Rank_Dungeon_Mode);
    setBlur(true);
    multyButtonTakesTaps();
    ShowChapterDungeon();
    // An empty direction leaves the mode alone and just redraws the endless map's title and
    // progress, with the click sound.
    GameModeChange("");
    if (SelectMap) SelectMap->SetActive(true);
    Singleton<MemoryManager>::Instance().OnMemoryClear();
    RemoveReward();
    // Written here as well as in Multy, because Multy returns early when no dungeon is chosen and
    // the label would keep its old text.
    if (auto* t = part<eng::Text>(map("MapInfo/Button_Multy/Txt_Multy")))
        t->text = "X" + std::to_string(store().GetInt(Keys::Multy_Count));
    // If the layout picked a dungeon by itself, its rewards were removed again just above; this
    // call brings them back with the multiplier applied.
    Multy("N");
}

// Draws the chapter named by SelectedChapter, which may be an earlier one than the chapter the
// player has reached. Chapters count from 0 here.
void Select_Manager_Cntr::ShowChapterDungeon() {
    const int chapter = store().GetInt(Keys::Chapter);
    const int selected = store().GetInt(Keys::SelectedChapter);
    auto showAt = [&](const std::string& rel, bool on) {
        if (eng::GameObject* o = map(rel)) o->SetActive(on);
    };
    showAt("Button_Prev_Chapter", false);
    showAt("Button_Next_Chapter", false);
    // A player still in chapter 0 gets neither paging button. After that, the first chapter offers
    // the next one and the last chapter offers the previous one.
    if (chapter > 0) {
        if (selected == 0) showAt("Button_Next_Chapter", true);
        if (selected == Data_Manager_Cntr::TotalChapterCount - 1) showAt("Button_Prev_Chapter", true);
    }
    RemoveReward();
    // Has to come before the automatic pick at the end of this method, which may switch the button
    // on again through startButton.
    if (auto* b = part<eng::Button>(map("MapInfo/Button_Select"))) b->interactable = false;

    const bool first = selected == 0;
    // Maps exist for chapters 0 and 1. With another stored value the paging buttons, rewards and
    // start button are already reset, but the maps stay as they were.
    if (selected != 0 && selected != 1) return;
    for (std::string_view X : Data_Manager_Cntr::BossTypes_Chapter_2) showAt("Map_" + std::string(X), !first);
    for (std::string_view X : Data_Manager_Cntr::BossTypes) showAt("Map_" + std::string(X), first);
    if (auto* bg = part<eng::Image>(map("BG_Map")))
        bg->sprite = first ? "Sprite/BG/DungeonMap_1_Dot" : "Sprite/BG/DungeonMap_2_Dot";

    // Lays out one dungeon as closed and unselected: dark picture, resting size, no difficulty or
    // reset button. The last step lights the picture up if the dungeon is open, so it must stay
    // after the dark settings.
    auto lay = [&](std::string_view Xv) {
        const std::string X(Xv);
        const std::string m = "Map_" + X;
        if (auto* img = part<eng::Image>(map(m + "/Img"))) {
            img->sprite = "Sprite/UI/Map/Map_" + X + "_Black";
            img->color = eng::Color{100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1};
        }
        if (eng::GameObject* o = map(m)) o->setLocalScale(eng::Vec3{0.4f, 0.4f, 0.4f});
        showAt(m + "/Difficulty", false);
        showAt(m + "/Button_Reset", false);
        const int floors = Common::getMaxStage(X);
        const int count = store().GetInt(Keys::DungeonClearCount(X));
        if (auto* s = part<eng::Slider>(map(m + "/Slider_Stage"))) {
            // The slider counts from 0, so ten floors give a range of 0 to 9. In the first chapter
            // it follows the highest clear count, while the text below uses the current count in
            // both chapters.
            s->setMaxValue(static_cast<float>(floors - 1));
            s->setValue(static_cast<float>(first ? store().GetInt(Keys::DungeonClearCount_Max(X)) : count));
        }
        // The text names the floor to be played next: 3 cleared of 10 shows "4 / 10". The sum is
        // made in 64 bits, so a stored count at the int limit does not overflow. The endless
        // dungeon is left out because GameModeChange writes its text.
        if (X != "UNLIMITED")
            if (auto* t = part<eng::Text>(map(m + "/Txt_Progress_Value")))
                t->text = std::to_string(static_cast<int64_t>(count) + 1) + " / " + std::to_string(floors);
        if (Common::getDungeonOpenYN(X))
            if (auto* img = part<eng::Image>(map(m + "/Img"))) {
                img->sprite = "Sprite/UI/Map/Map_" + X;
                img->color = eng::Color{1, 1, 1, 1};
            }
    };
    if (first) {
        for (std::string_view X : Data_Manager_Cntr::BossTypes) lay(X);
        // While B is closed, A is picked on the player's behalf, which stores it, shows its
        // rewards and sets the start button. The second chapter does the same with J while K is
        // closed.
        if (!Common::getDungeonOpenYN("B")) ClickDungeon("A");
    } else {
        for (std::string_view X : Data_Manager_Cntr::BossTypes_Chapter_2) lay(X);
        if (!Common::getDungeonOpenYN("K")) ClickDungeon_Chapter_2("J");
    }
}

// The new chapter is stored before the redraw, since ShowChapterDungeon reads it from there. At
// the last chapter the call does nothing.
void Select_Manager_Cntr::NextChapter() {
    const int selected = store().GetInt(Keys::SelectedChapter);
    if (selected >= Data_Manager_Cntr::TotalChapterCount - 1) return;
    store().SetInt(Keys::SelectedChapter, selected + 1);
    ShowChapterDungeon();
}

void Select_Manager_Cntr::PrevChapter() {
    const int selected = store().GetInt(Keys::SelectedChapter);
    if (selected <= 0) return;
    store().SetInt(Keys::SelectedChapter, selected - 1);
    ShowChapterDungeon();
}

// ---- Choosing -----------------------------------------------------------------------------------

void Select_Manager_Cntr::chooseOnMap(const std::string& Type, bool chapterOne) {
    // The parameter is generic because the two chapter lists need not have the same type. Dungeons
    // without a map object in the scene are skipped.
    auto each = [&](auto list) {
        for (std::string_view Xv : list) {
            const std::string X(Xv);
            eng::GameObject* m = map("Map_" + X);
            if (!m) continue;
            eng::GameObject* difficulty = m->FindChild("Difficulty");
            eng::GameObject* reset = m->FindChild("Button_Reset");
            if (X == Type) {
                // The chosen map grows to 0.5 and the others go back to 0.4, the resting size that
                // ShowChapterDungeon also sets; the two places have to agree.
                eng::Tweens::scale(m, 0.5f, 0.1).setEase(eng::Ease::InExpo);
                if (difficulty) difficulty->SetActive(true);
                // Reset is offered when there is progress to clear. For the endless dungeon that
                // is the highest count, which is shown in mode 0, so the button stays hidden in
                // the other modes.
                const bool resettable = X == "UNLIMITED"
                                            ? store().GetInt(Keys::DungeonClearCount_Max("UNLIMITED")) > 0 &&
                                                  store().GetInt(Keys::Rank_Dungeon_Mode) == 0
                                            : store().GetInt(Keys::DungeonClearCount(X)) > 0;
                if (reset) reset->SetActive(resettable);
            } else {
                eng::Tweens::scale(m, 0.4f, 0.1).setEase(eng::Ease::InExpo);
                if (difficulty) difficulty->SetActive(false);
                if (reset) reset->SetActive(false);
            }
        }
    };
    if (chapterOne) each(Data_Manager_Cntr::BossTypes);
    else each(Data_Manager_Cntr::BossTypes_Chapter_2);
}

// Skulls 0 to n are lit for difficulty n, one more than the number itself: difficulty 2 lights
// Skull_0, Skull_1 and Skull_2. The endless dungeon shows none.
void Select_Manager_Cntr::drawSkulls(const std::string& Type) {
    const int d = store().GetInt(Keys::DungeonDifficulty(Type));
    for (int n = 0; n <= 5; ++n)
        if (eng::GameObject* skull = map("Map_" + Type + "/Difficulty/Skull_" + std::to_string(n)))
            skull->SetActive(Type != "UNLIMITED" && n <= d);
}

// Decides whether the dungeon just picked can be started. A closed one shows its opening condition
// for 2 seconds; an open one closes the message, which may still be there from a closed dungeon
// picked before.
void Select_Manager_Cntr::startButton(const std::string& Type) {
    eng::GameObject* start = map("MapInfo/Button_Select");
    const bool open = Common::getDungeonOpenYN(Type);
    if (auto* b = part<eng::Button>(start)) b->interactable = open;
    if (auto* img = part<eng::Image>(start)) img->raycastTarget = open;
    if (auto* t = part<eng::Text>(start ? start->FindChild("Text") : nullptr))
        t->text = word(open ? "GOTO_DUNGEON" : "CANT_GOTO_DUNGEON");
    if (open) {
        if (SMC) SMC->CloseMessage();
    } else {
        message(Common::getOpenDungeonCondition(Type), 2);
    }
}

// The type and chapter are stored first, because the later steps read the choice from the store.
// An empty Type chooses nothing and just refreshes the rewards and multiplier of the dungeon
// already stored.
void Select_Manager_Cntr::ClickDungeon(const std::string& Type) {
    if (!Type.empty()) {
        store().SetString(Keys::DungeonType, Type);
        store().SetInt(Keys::DungeonChapter, 0);
        if (Type != "UNLIMITED") {
            // The endless mode is dropped when another dungeon is picked, but kept when UNLIMITED
            // is, so the mode the player stepped to survives the tap.
            store().DeleteKey(Keys::Rank_Dungeon_Mode);
            RewardSetting();
        } else {
            GameModeChange("");
            RemoveReward();
        }
        multyButtonTakesTaps();
        chooseOnMap(Type, true);
        drawSkulls(Type);
        menus::callClip(arr, Sound_Manager, "Enemy_Attack_Cry_Boss_" + Type);
        startButton(Type);
    }
    if (Type != "UNLIMITED") Multy("N");
}

// Follows the path of ClickDungeon without the endless branch, storing chapter index 1 and taking
// its sound from kSmile.
void Select_Manager_Cntr::ClickDungeon_Chapter_2(const std::string& Type) {
    if (!Type.empty()) {
        store().SetString(Keys::DungeonType, Type);
        store().SetInt(Keys::DungeonChapter, 1);
        RewardSetting();
        multyButtonTakesTaps();
        chooseOnMap(Type, false);
        drawSkulls(Type);
        const auto& list = Data_Manager_Cntr::BossTypes_Chapter_2;
        const auto it = std::find(list.begin(), list.end(), Type);
        // A type outside the list plays no sound, which also keeps the index from running past the
        // clips.
        if (it != list.end()) {
            menus::callClip(arr, Sound_Manager, kSmile[it - list.begin()]);
        }
        startButton(Type);
    }
    Multy("N");
}

// Type is the direction here, while the dungeon is the one in the store. Up at 5 and Down at 0
// change nothing, and another text just redraws. Multy comes last so that the new rewards show
// multiplied counts.
void Select_Manager_Cntr::DungeonDifficultyChange(const std::string& Type) {
    const std::string D = store().GetString(Keys::DungeonType);
    click("ButtonClick_1");
    int d = store().GetInt(Keys::DungeonDifficulty(D));
    // Stored counters are held at their limits, never wrapped (an edited save may hold any value).
    if (Type == "Up") store().SetInt(Keys::DungeonDifficulty(D), std::min(BattleRules::SaturatingAdd(d, 1), 5));
    else if (Type == "Down") store().SetInt(Keys::DungeonDifficulty(D), std::max(BattleRules::SaturatingAdd(d, -1), 0));
    drawSkulls(D);
    RewardSetting();
    Multy("N");
}

// ---- Rewards and the multiplier -----------------------------------------------------------------

void Select_Manager_Cntr::RewardSetting() {
    // The old icons go first; otherwise each new choice would add its icons to those of the last
    // one.
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Reward")) eng::Destroy(o);
    if (!Inventory_Manager) return;
    for (const char* slot : {"InvRewardItem_1", "InvRewardItem_2"})
        eng::SendMessage(Inventory_Manager.get(), "SetRewardItem", eng::Value(slot));
    for (const char* slot :
         {"InvRewardMeterial_1", "InvRewardMeterial_2", "InvRewardMeterial_3", "InvRewardMeterial_4"})
        eng::SendMessage(Inventory_Manager.get(), "SetRewardMaterial", eng::Value(slot));
}

// Unlike RewardSetting, this also returns the six slot frames to the "Normal" colour and asks for
// no new icons, leaving the reward area empty.
void Select_Manager_Cntr::RemoveReward() {
    for (const char* slot : {"InvRewardItem_1", "InvRewardItem_2", "InvRewardMeterial_1", "InvRewardMeterial_2",
                             "InvRewardMeterial_3", "InvRewardMeterial_4"})
        if (auto* frame = part<eng::Image>(map(std::string("MapInfo/Reward/") + slot + "/Img_Slot")))
            frame->color = Common::getItemClassColorTextAndBorder("Normal");
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Reward")) eng::Destroy(o);
}

// "N" applies the stored multiplier to the rewards; another value first steps it by one and
// announces it. Nothing happens without a chosen dungeon or in the endless one.
void Select_Manager_Cntr::Multy(const std::string& Plus_YN) {
    const std::string D = store().GetString(Keys::DungeonType);
    if (D.empty() || D == "UNLIMITED") return;
    int n = store().GetInt(Keys::Multy_Count);
    // Fresh icons carry unscaled counts. Without this, a second call would multiply numbers
    // already multiplied: 3 pieces at X4 should read 12, but would then become 48.
    RewardSetting();
    if (Plus_YN != "N") {
        n = BattleRules::SaturatingAdd(store().GetInt(Keys::Multy_Count), 1);
        // Stepping past the maximum starts again at 1, not 0, since 0 would turn the shown counts
        // into nothing.
        if (n > Data_Manager_Cntr::Max_Multy_Count) n = 1;
        store().SetInt(Keys::Multy_Count, n);
    }
    if (auto* t = part<eng::Text>(map("MapInfo/Button_Multy/Txt_Multy"))) t->text = "X" + std::to_string(n);
    if (Plus_YN != "N")
        message(word("MULTY_1") + " " + std::to_string(n) + " " + word("MULTYPLE") + " " + word("MULTY_2"), 3);
    const int multiplier = store().GetInt(Keys::Multy_Count);
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Reward")) {
        // Just the material icons are scaled, recognised by their slot name; item icons keep their
        // count. The spelling must match the slot names used in RewardSetting.
        if (menus::widgetSlotName(o).find("InvRewardMeterial") == std::string::npos) continue;
        auto* count = part<eng::Text>(o->FindChild("Txt_Count"));
        if (!count) continue;
        int shown = 0;
        try {
            shown = std::stoi(count->text);
        } catch (const std::exception&) {
            continue;  // a count that is not a number stays as it is
        }
        count->text = std::to_string(BattleRules::SaturatingProduct(shown, multiplier));
    }
}

// The multiplier button takes taps on every day and for every dungeon: its refusals (before day
// 100 of the first chapter, in the endless dungeon) are how the player learns why it stays.
void Select_Manager_Cntr::multyButtonTakesTaps() {
    if (auto* b = part<eng::Button>(map("MapInfo/Button_Multy"))) b->interactable = true;
}

// Both refusals return before Multy, so a refused tap leaves the stored multiplier as it was. Day
// 99 of chapter 0 is refused and day 100 accepted; in later chapters the day does not matter.
void Select_Manager_Cntr::ButtonClick_Multy() {
    if (store().GetInt(Keys::Chapter) == 0 && store().GetInt(Keys::Day) < 100) {
        message(word("MULTYCAN"), 3);
        return;
    }
    if (store().GetString(Keys::DungeonType) == "UNLIMITED") {
        message(word("UNLIMITED_CANT_USE"), 3);
        return;
    }
    click("ButtonClick_1");
    Multy("Y");
}

// ---- Closing and resetting ----------------------------------------------------------------------

void Select_Manager_Cntr::ButtonClick_CloseDungeon() {
    click("ButtonClick_2");
    CloseDungeon();
}

// Hides the map but leaves the chosen dungeon in the store; the choice is deleted the next time
// OpenDungeon runs.
void Select_Manager_Cntr::CloseDungeon() {
    setBlur(false);
    if (SelectMap) SelectMap->SetActive(false);
    if (auto* b = part<eng::Button>(map("MapInfo/Button_Select"))) b->interactable = false;
}

// Changes no progress yet. The dungeon is remembered in ResetDungeonType because the reset waits
// for the player's answer, and ResetDungeon_Step_2 takes it from there.
void Select_Manager_Cntr::ResetDungeon_Step_1(const std::string& DungeonType) {
    click("ButtonClick_1");
    ResetDungeonType = DungeonType;
    if (System_Manager) eng::SendMessage(System_Manager.get(), "OpenConfirmCommon", eng::Value("ResetDungeon"));
}

void Select_Manager_Cntr::ResetDungeon_Step_2() {
    // The endless dungeon keeps its progress in the highest count, so that is cleared. For the
    // others just the current count goes back to 0 and the highest count stays. Reopening the map
    // then redraws from the new values.
    if (ResetDungeonType == "UNLIMITED") store().SetInt(Keys::DungeonClearCount_Max("UNLIMITED"), 0);
    else store().SetInt(Keys::DungeonClearCount(ResetDungeonType), 0);
    OpenDungeon();
}

// ---- Endless modes ------------------------------------------------------------------------------

std::string Select_Manager_Cntr::ModeTitle(int mode) const {
    if (mode < 0 || mode > Data_Manager_Cntr::Max_Rank_Dungeon_Mode) return "";
    return word("MAP_MODE_TITLE_" + std::to_string(mode));
}

// Steps through the endless modes in a ring: Next from the last mode gives 0, and Prev from 0
// gives the last. Another text changes nothing and redraws the stored mode.
void Select_Manager_Cntr::GameModeChange(const std::string& PrevOrNext) {
    click("ButtonClick_1");
    int mode = store().GetInt(Keys::Rank_Dungeon_Mode);
    const int last = Data_Manager_Cntr::Max_Rank_Dungeon_Mode;
    if (PrevOrNext == "Prev")
        store().SetInt(Keys::Rank_Dungeon_Mode, mode == 0 ? last : BattleRules::SaturatingAdd(mode, -1));
    else if (PrevOrNext == "Next")
        store().SetInt(Keys::Rank_Dungeon_Mode, mode == last ? 0 : BattleRules::SaturatingAdd(mode, 1));
    mode = store().GetInt(Keys::Rank_Dungeon_Mode);
    // A stored mode outside the range has no title or record to show, so the labels keep their
    // previous content.
    if (mode < 0 || mode > last) return;
    auto* title = part<eng::Text>(map("Map_UNLIMITED/Txt_Progress_Title"));
    auto* value = part<eng::Text>(map("Map_UNLIMITED/Txt_Progress_Value"));
    eng::GameObject* slider = map("Map_UNLIMITED/Slider_Stage");
    if (title) title->text = ModeTitle(mode);
    // Mode 0 measures floors, with a slider and a text such as best / total. The other modes
    // measure the highest damage, which has no upper end to draw, so the slider is hidden.
    if (mode == 0) {
        const int best = store().GetInt(Keys::DungeonClearCount_Max("UNLIMITED"));
        if (value) value->text = std::to_string(best) + " / " + std::to_string(Common::getMaxStage("UNLIMITED"));
        if (slider) {
            slider->SetActive(true);
            if (auto* s = slider->GetComponent<eng::Slider>()) {
                s->setMaxValue(static_cast<float>(Data_Manager_Cntr::UNLIMITEDStage - 1));
                s->setValue(static_cast<float>(best));
            }
        }
    } else {
        if (value) value->text = Common::ChangeToMoney(store().GetInt(Keys::Max_Damage_Mode(mode)));
        if (slider) slider->SetActive(false);
    }
}

// ---- The start ----------------------------------------------------------------------------------

int Select_Manager_Cntr::FreeBagSlots(int enough) {
    // Counting stops once enough slots are found: asked for 2, with slots 1 and 3 empty, it ends
    // after slot 3. The result is therefore not the total of free slots.
    int free = 0;
    for (int n = 1; n <= Data_Manager_Cntr::InvCommonSize && free < enough; ++n)
        if (store().GetString(Keys::Inv(n)).empty()) ++free;
    return free;
}

// Checks the key before the bag, so a player who lacks both hears about the key first. A refusal
// returns before anything is hidden, leaving the map open. No key is taken here.
void Select_Manager_Cntr::SelectDungeon() {
    if (store().GetString(Keys::DungeonType).empty()) return;
    const int free = FreeBagSlots(2);
    if (Data_Manager_Cntr::KeyOnOff == "Y" && store().GetInt(Keys::Key) < 1) {
        say({"THERE_IS_NO_KEY"});
        return;
    }
    if (free < 2) {
        say({"THERE_IS_NO_EMPTY_1", "THERE_IS_NO_EMPTY_2"});
        return;
    }
    // From here the start is accepted: the map and the confirm window are closed before the
    // inventory manager is asked to open the formation. The dungeon choice stays in the store.
    setBlur(false);
    if (SelectMap) SelectMap->SetActive(false);
    if (auto* b = part<eng::Button>(map("MapInfo/Button_Select"))) b->interactable = false;
    if (CanvasSelect)
        if (eng::GameObject* confirm = CanvasSelect->FindChild("Confirm")) confirm->SetActive(false);
    if (Inventory_Manager) eng::SendMessage(Inventory_Manager.get(), "OpenBatch");
    Singleton<MemoryManager>::Instance().OnMemoryClear();
}

// The type is remembered for ConfirmYes and ConfirmNo, which act on "SelectDungeon" alone. Another
// type opens the window with the text it already had.
void Select_Manager_Cntr::OpenConfirmWindow(const std::string& Type) {
    OpenedWindowType = Type;
    eng::GameObject* confirm = CanvasSelect ? CanvasSelect->FindChild("Confirm") : nullptr;
    if (!confirm) return;
    if (Type == "SelectDungeon")
        if (auto* t = part<eng::Text>(confirm->FindChild("Txt_Confirm"))) t->text = word("CONFIRM_SELECT");
    confirm->SetActive(true);
}

void Select_Manager_Cntr::ButtonClick_ConfirmYes() {
    click("ButtonClick_1");
    ConfirmYes();
}

void Select_Manager_Cntr::ConfirmYes() {
    if (OpenedWindowType != "SelectDungeon") return;
    eng::GameObject* confirm = CanvasSelect ? CanvasSelect->FindChild("Confirm") : nullptr;
    // Closed before the checks, because SelectDungeon returns early on a refusal and would leave
    // the window standing over the map.
    if (confirm) confirm->SetActive(false);
    // A "yes" here must not get round the key and bag checks of the start button.
    SelectDungeon();
}

void Select_Manager_Cntr::ButtonClick_ConfirmNo() {
    click("ButtonClick_2");
    ConfirmNo();
}

void Select_Manager_Cntr::ConfirmNo() {
    click("ButtonClick_2");
    if (OpenedWindowType != "SelectDungeon") return;
    if (CanvasSelect)
        if (eng::GameObject* confirm = CanvasSelect->FindChild("Confirm")) confirm->SetActive(false);
    // Reopening starts the map afresh, so the earlier dungeon choice is dropped along with the
    // endless mode.
    OpenDungeon();
}

// Rebuilds the online flag of each princess from the flag that says she is owned. A missing or
// unexpected value counts as not owned, so the result is "Y" or "N" and not empty.
void Select_Manager_Cntr::UnConnectSetting() {
    for (std::string_view T : Data_Manager_Cntr::PrincessTypes)
        store().SetString(Keys::Princess_Online_YN(T), store().GetString(Keys::Princess_Have_YN(T)) == "Y" ? "Y" : "N");
}
