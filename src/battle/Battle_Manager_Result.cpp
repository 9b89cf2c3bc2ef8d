// The battle director's result window and the ways on from it.
#include "battle/Battle_Manager_Cntr.h"

#include "battle/Battle_Manager_Parts.h"
#include "core/BattleRules.h"
#include "core/Common.h"
#include "core/Lang_Manager_Cntr.h"
#include "menus/MemoryManager.h"
#include "menus/System_Manager_Cntr.h"
#include "platform/Camera.h"
#include "platform/TweenShortcuts.h"

using namespace director;

// ---- Result window ------------------------------------------------------------------------------------

void Battle_Manager_Cntr::requestClip(const eng::ObjectRef& manager, const char* clip) {
    // arr is the director's one scratch list, shared by all clip requests, so it is emptied first;
    // otherwise the message would still carry the clip names of earlier calls.
    arr.clear();
    arr.emplace_back(clip);
    eng::SendMessage(manager.get(), "CallClip", eng::Value(arr));
}

namespace {

// The parts of the result window the outcome fills in, by path under "DungeonResultWindow".
struct ResultView {
    // Null when the scene has no result window. The methods below check for that and then do
    // nothing, so the outcome routines can book counts and rewards without testing the window
    // themselves.
    eng::GameObject* window;
    Lang_Manager_Cntr* LC;

    std::string word(const char* id) const { return LC ? LC->GetText(id) : std::string(); }
    void setText(const char* path, const std::string& value) const {
        eng::GameObject* o = window ? window->Find(path) : nullptr;
        if (auto* t = o ? o->GetComponent<eng::Text>() : nullptr) t->text = value;
    }
    void show(const char* path, bool on) const { showChild(window, path, on); }
    void rewardFrames(bool on) const {
        // The joined path is a temporary string that lives until the whole call has returned, so
        // passing its c_str() is valid here; keeping that pointer for later would not be.
        for (const char* f : kRewardFrames) showChild(window, (std::string("GetItem/") + f).c_str(), on);
    }
    void headline(const char* id, eng::Color c) const {
        eng::GameObject* o = window ? window->Find("Result/Txt_Title") : nullptr;
        if (auto* t = o ? o->GetComponent<eng::Text>() : nullptr) {
            t->text = word(id);
            t->color = c;
        }
    }
};

}  // namespace

// Type is taken by value because the routine resumes a second after its caller has gone on, when a
// reference could already dangle. Both battle times must be set before it starts, since the
// duration is worked out before the wait.
eng::Routine Battle_Manager_Cntr::IE_ShowResult(std::string Type) {
    BattleWinOrLoss = Type;
    eng::Log::info("Battle_Manager: the battle is over, result \"" + Type + "\"");
    const int64_t PlayTime = eng::secondsBetween(BattleStartTime, BattleEndTime);
    eng::ObjectRef DungeonResultWindow;
    if (eng::GameObject* canvas = eng::Find("CanvasResult")) DungeonResultWindow = canvas->Find("DungeonResultWindow");
    if (!DungeonResultWindow)
        eng::Log::error("Battle_Manager: no \"CanvasResult\"/\"DungeonResultWindow\"; the result is booked unseen");
    // The last blow and the fall play out before the window comes up.
    co_await eng::WaitForSeconds(1.0);

    // The rest happens in one frame, so the window never shows half filled.
    const ResultView view{DungeonResultWindow.get(), LC};
    openResultWindow(view.window, PlayTime);
    fillResultRows(view.window);
    blurBattleBehind();
    eng::SettingsStore& store = prefs();
    const bool chapter2 = store.GetInt(Keys::DungeonChapter) == 1;
    // Read before TeamType goes back to "A" at the end of this routine. NextTeam writes "B" only
    // later, when its button is pressed, so the reset does not undo that choice.
    const bool teamB = store.GetString(Keys::TeamType) == "B";
    // A stored chapter of 1 is the second chapter. There a win with "A" goes to showFirstTeamWin
    // and a win with "B" to showPaidWin; with any other chapter value each win pays. Any text but
    // "Win" ends as a defeat.
    if (Type == "Win" && (!chapter2 || teamB)) showPaidWin(view.window);
    else if (Type == "Win") showFirstTeamWin(view.window);
    else showDefeat(view.window);

    // Whatever way on the player takes, the next battle starts with the first team.
    store.SetString(Keys::TeamType, "A");
    co_await eng::NextFrame();
}

void Battle_Manager_Cntr::openResultWindow(eng::GameObject* window, int64_t playSeconds) {
    const ResultView view{window, LC};
    if (window) window->SetActive(true);
    view.setText("Result/Txt_Time_Title", view.word("TOTAL_TIME") + " : ");
    view.setText("Result/Txt_Time_Value",
                 BattleRules::PlayTimeText(playSeconds, view.word("MINUTE"), view.word("SECOND")));
}

// Walks the five result slots and fills each row from the fields of its own slot number; only the
// row's place on screen depends on how many rows came before. The slot accessors return null
// outside 1 to 5, so the loop bounds are what make the dereferences below valid.
void Battle_Manager_Cntr::fillResultRows(eng::GameObject* window) {
    // One row per placed princess, packed into the first places so an empty slot leaves no gap.
    eng::SettingsStore& store = prefs();
    // The next free place, counted from 1 and raised only after a filled row. With princesses in
    // slots 1, 3 and 5, the rows Princess_1, Princess_3 and Princess_5 move to the recorded places
    // 1, 2 and 3.
    int32_t PrincessResultCount = 1;
    eng::GameObject* status = window ? window->Find("PrincessStatus") : nullptr;
    for (int n = 1; n <= 5; ++n) {
        eng::GameObject* row = status ? status->FindChild("Princess_" + std::to_string(n)) : nullptr;
        if (!row) continue;
        const std::string& P = *PrincessType(n);
        if (P.empty()) {
            row->SetActive(false);
            continue;
        }
        // A skin below 1 means the basic look. For letter C, skin 2 gives "Princess_C_Skin_2"
        // while she stands and "Princess_C_Off_Skin_2" once fallen; skin 0 gives "Princess_C" and
        // "Princess_C_Off".
        const int k = store.GetInt(Keys::Princess_Skin(P));
        if (eng::GameObject* portrait = row->FindChild("Img_Portrait")) {
            auto* img = portrait->GetComponent<eng::Image>();
            // Only "Y" counts as fallen, so an empty flag shows her standing. A fallen princess
            // gets just the still picture, and her animator is left as it was.
            if (*PrincessDie_YN(n) != "Y") {
                const std::string suffix = k < 1 ? "" : "_Skin_" + std::to_string(k);
                if (img) img->sprite = "Sprite/Item/Princess/Princess_" + P + suffix;
                if (auto* anim = portrait->GetComponent<eng::Animator>())
                    anim->setController("Animator/Ani_Princess_" + P + suffix);
            } else if (img) {
                img->sprite =
                    "Sprite/Item/Princess/Princess_" + P + (k < 1 ? "_Off" : "_Off_Skin_" + std::to_string(k));
            }
        }
        auto rowText = [row](const char* child, const std::string& value) {
            eng::GameObject* o = row->FindChild(child);
            if (auto* t = o ? o->GetComponent<eng::Text>() : nullptr) t->text = value;
        };
        rowText("Txt_Damage_Value", Common::ChangeToMoney(*DealAmount(n)));
        rowText("Txt_Hurt_Value", Common::ChangeToMoney(*HurtAmount(n)));
        rowText("Txt_Exp_Value", Common::ChangeToMoney(*ExpAmount(n)));
        eng::GameObject* arrow = row->FindChild("Img_Arrow_4");
        // The level line shows only after a gain: level 12 with a gain of 2 is written as 12 ->
        // 14. Without one, both texts are emptied and the arrow hidden, so nothing set in the
        // scene stays visible.
        if (*LevelAmount(n) > 0.0f) {
            if (arrow) arrow->SetActive(true);
            rowText("Txt_Level_Title", LC ? LC->GetText("SCREEN_LEVEL_SHORT") : std::string());
            const int32_t level = *PrincessLevel(n);
            rowText("Txt_Level_Value", std::to_string(level) + " -> " +
                                           eng::formatFloatShortest(static_cast<float>(level) + *LevelAmount(n)));
        } else {
            if (arrow) arrow->SetActive(false);
            rowText("Txt_Level_Title", "");
            rowText("Txt_Level_Value", "");
        }
        // The table is keyed by the place number as text. If a place was not recorded, the row
        // stays where it is but still uses up the number.
        if (const eng::Value* place = HT_Princess_Result_Position.find(std::to_string(PrincessResultCount)))
            row->setLocalPosition(place->asVec3());
        ++PrincessResultCount;
    }
}

void Battle_Manager_Cntr::blurBattleBehind() {
    if (auto* cam = componentOf<eng::Camera>(MainCamera)) cam->blur = true;
    for (const char* panel : {"Tager", "Support", "Stage", "Buff"}) showChild(CanvasPad.get(), panel, false);
}

void Battle_Manager_Cntr::fadeOutMusic() {
    // InExpo holds the volume near its starting level for most of the half second and drops it
    // steeply at the end.
    if (Main_Bgm) eng::Tweens::volume(Main_Bgm, 0.0f, 0.5).setEase(eng::Ease::InExpo);
}

void Battle_Manager_Cntr::showPaidWin(eng::GameObject* window) {
    const ResultView view{window, LC};
    eng::SettingsStore& store = prefs();
    const std::string T = store.GetString(Keys::DungeonType);
    const std::string countKey = Keys::DungeonClearCount(T);
    view.rewardFrames(true);
    // The endless dungeon skips the reward pool here, and further down Day and the clear count;
    // the bonus gold at the end is still tried.
    if (T != "UNLIMITED") GiveReward();
    view.headline("BATTLE_RESULT_SUCCESS", eng::Color{1, 1, 1, 1});
    fadeOutMusic();
    requestClip(Sound_Manager, "Victory");
    view.show("Menu/Button_NextTeam", false);
    // Read once, before the count is raised, so the buttons and the booking judge the same floor.
    // With F = 10, a count of 8 offers the next floor and becomes 9; a count of 9 shows Restart
    // instead and stays 9.
    const int32_t c = store.GetInt(countKey);
    const int32_t F = Common::getMaxStage(T);
    // Below the last floor the way on is the next floor, and the option menu's retry would
    // replay a floor already booked as cleared.
    if (T != "UNLIMITED" && c < F - 1) {
        view.show("Menu/Button_NextStage", true);
        view.show("Menu/Button_Restart", false);
        if (eng::GameObject* retry = eng::Engine::current().FindPath("CanvasOption/Option/Button_Retry"))
            if (auto* button = retry->GetComponent<eng::Button>()) button->interactable = false;
        NextStageOffered_YN = "Y";
    } else {
        view.show("Menu/Button_NextStage", false);
        view.show("Menu/Button_Restart", true);
    }
    if (T != "UNLIMITED") {
        // Day advances on a win of the last floor too, where the clear count no longer moves.
        store.SetInt(Keys::Day, BattleRules::SaturatingAdd(store.GetInt(Keys::Day), 1));
        if (c < F - 1) {
            store.SetInt(countKey, c + 1);
            const std::string best = Keys::DungeonClearCount_Max(T);
            // The best count only rises here. Coming back from a defeat with count 4 and best 7, a
            // win makes the count 5 and leaves the best at 7.
            if (store.GetInt(best) < c + 1) store.SetInt(best, c + 1);
        }
    }
    ClickRewardGold();
}

// Writes nothing to the store, so Day and the clear count wait for the second team's win. The
// music is not faded, and of the four menu buttons handled here only NextTeam stays visible.
void Battle_Manager_Cntr::showFirstTeamWin(eng::GameObject* window) {
    // In the second chapter the first team's win pays nothing: the second team fights the same floor.
    const ResultView view{window, LC};
    view.rewardFrames(false);
    view.show("GetItem/Reward_Gold", false);
    view.headline("BATTLE_TEAM_A_SUCCESS", eng::Color{0, 0.39215687f, 1, 1});
    view.show("Menu/Button_Back", false);
    view.show("Menu/Button_NextStage", false);
    view.show("Menu/Button_Restart", false);
    view.show("Menu/Button_NextTeam", true);
}

void Battle_Manager_Cntr::showDefeat(eng::GameObject* window) {
    // A defeat sends the dungeon back one floor.
    const ResultView view{window, LC};
    eng::SettingsStore& store = prefs();
    const std::string countKey = Keys::DungeonClearCount(store.GetString(Keys::DungeonType));
    view.show("GetItem/Reward_Gold", false);
    // The count stops at zero: 5 becomes 4, 0 stays 0. This holds for the endless dungeon as well,
    // and the best count is not touched.
    if (const int32_t c = store.GetInt(countKey); c > 0) store.SetInt(countKey, c - 1);
    view.rewardFrames(false);
    view.headline("BATTLE_RESULT_FAIL", eng::Color{1, 0, 0, 1});
    view.show("Menu/Button_Restart", true);
    view.show("Menu/Button_NextStage", false);
    view.show("Menu/Button_NextTeam", false);
    fadeOutMusic();
    requestClip(Sound_Manager, "Lose");
}

// ---- The ways on --------------------------------------------------------------------------------------

int32_t Battle_Manager_Cntr::FreeBagSlotCount() {
    int32_t free = 0;
    // Slots are numbered from 1, and one is free when its stored text is empty. The search stops
    // at the second free slot because the restart check needs no more, so the result is 0, 1 or 2
    // and not the true number of free slots.
    for (int n = 1; n <= Data_Manager_Cntr::InvCommonSize && free < 2; ++n)
        if (prefs().GetString(Keys::Inv(n)).empty()) ++free;
    return free;
}

void Battle_Manager_Cntr::refuse(const std::string& word) {
    if (auto* sm = componentOf<System_Manager_Cntr>(System_Manager))
        sm->BattleMessage(LC ? LC->GetText(word) : "", 2.0f, "Red");
}

// The rule returns the id of the refusal text, or an empty string when the restart may go on. It
// is asked before anything changes, so after a refusal the result window is still open and usable.
// No key is taken here.
void Battle_Manager_Cntr::ReStart() {
    const std::string word =
        BattleRules::ReStartRefusal(Data_Manager_Cntr::KeyOnOff, prefs().GetInt(Keys::Key), FreeBagSlotCount());
    if (!word.empty()) {
        refuse(word);
        return;
    }
    requestClip(UI_Sound_Manager, "ButtonClick_1");
    // Put back to normal before the routine starts, so that the fade and the next battle do not
    // run at whatever speed this battle was left in.
    eng::Time::setTimeScale(1.0f);
    StartCoroutine("IE_ReStart");
}

// Ends in the same reload as ReStart and passes no floor on: showPaidWin has already raised the
// stored clear count. A missing key or a full bag is answered with a message, while the checks
// after that return silently.
void Battle_Manager_Cntr::NextStage() {
    const std::string word =
        BattleRules::ReStartRefusal(Data_Manager_Cntr::KeyOnOff, prefs().GetInt(Keys::Key), FreeBagSlotCount());
    if (!word.empty()) {
        refuse(word);
        return;
    }
    if (BattleWinOrLoss != "Win") return;
    // Only when the result window offered the next floor: on the last floor the count stays
    // below the floor count although no floor is left.
    if (NextStageOffered_YN != "Y") return;
    const std::string T = prefs().GetString(Keys::DungeonType);
    // With 10 floors, a win at count 8 has stored 9 by now, and 9 >= 10 lets the player on. A win
    // on the last floor also leaves 9, which is why the offer flag has to be tested first.
    if (prefs().GetInt(Keys::DungeonClearCount(T)) >= Common::getMaxStage(T)) return;
    requestClip(UI_Sound_Manager, "ButtonClick_1");
    eng::Time::setTimeScale(1.0f);
    StartCoroutine("IE_ReStart");
}

void Battle_Manager_Cntr::NextTeam() {
    // Must be stored before the reload, as the set-up of the new scene creates the team named
    // here. Unlike ReStart, this way asks for neither a key nor bag space, since it continues the
    // same floor.
    prefs().SetString(Keys::TeamType, "B");
    requestClip(UI_Sound_Manager, "ButtonClick_1");
    eng::Time::setTimeScale(1.0f);
    StartCoroutine("IE_ReStart");
}

void Battle_Manager_Cntr::ButtonClick_GoToLobby() {
    requestClip(UI_Sound_Manager, "ButtonClick_1");
    GoToLobby();
}

void Battle_Manager_Cntr::GoToLobby() {
    eng::Time::setTimeScale(1.0f);
    StartCoroutine("IE_GoToLobby");
}

// The darkening takes 0.5 s, the same time both callers wait before loading a scene; change the
// two together or the cut will show. A missing window or black panel is passed over, so the scene
// change still happens.
void Battle_Manager_Cntr::closeResultAndDarken() {
    if (eng::GameObject* window = eng::Engine::current().FindPath("CanvasResult/DungeonResultWindow"))
        window->SetActive(false);
    if (eng::Image* black = blackPanel())
        eng::Tweens::color(black, eng::Color{0.09803922f, 0.078431375f, 0.09019608f, 1.0f}, 0.5)
            .setEase(eng::Ease::InExpo);
}

eng::Routine Battle_Manager_Cntr::IE_ReStart() {
    closeResultAndDarken();
    co_await eng::WaitForSeconds(0.5);
    eng::LoadScene("Battle");
}

eng::Routine Battle_Manager_Cntr::IE_GoToLobby() {
    closeResultAndDarken();
    co_await eng::WaitForSeconds(0.5);
    Singleton<MemoryManager>::Instance().OnMemoryClear();
    // Stored before "Loading" is opened, so the name of the scene to go on to is already there
    // when that scene starts.
    prefs().SetString(Keys::TargetScene, "Main");
    eng::LoadScene("Loading");
    Singleton<MemoryManager>::Instance().OnMemoryClear();
}
