// The battle director: its fields by slot, letter and floor, what it finds when the scene loads,
// the set-up sequence it runs at start, and the names it is reached by.
#include "battle/Battle_Manager_Cntr.h"

#include "battle/Battle_Manager_Parts.h"
#include "enemy/EnemyActionTable.h"
#include "battle/EnemyTeamControl_Manager_Cntr.h"
#include "battle/TeamControl_Manager_Cntr.h"
#include "core/Lang_Manager_Cntr.h"
#include "enemies/Enemy_Manager_Cntr.h"
#include "platform/Audio.h"
#include "platform/TweenShortcuts.h"
#include "story/Chat_Manager_Cntr.h"

// Resolves the battle's scene objects, prepares the opening state of a fight and exposes the
// director's members to lookup by string. Awake stores the managers, canvases, panels and layout
// positions that Start and the reflected methods then read, so it has to run first. Start works in
// sequence: backdrop and team, cleared floors, starting wave, enemy formation, first wave, caption
// and story; it stops early when the battle is abandoned. The slot and floor accessors turn an
// index into one of the separately named members, so loops and by-name access share the same
// storage. Reflect binds strings to those members and adds computed properties for data kept in
// arrays.
ENG_REGISTER_SCRIPT(Battle_Manager_Cntr)

using namespace director;

// No scene lookup happens at construction; object references are filled in Awake.
Battle_Manager_Cntr::Battle_Manager_Cntr() = default;

// ---- Field access by slot, letter and floor ---------------------------------------------------------

float* Battle_Manager_Cntr::DealAmount(int n) {
    // Slots count from 1, so n = 3 yields f[2], the address of Princess_3_DealAmount. The table is
    // rebuilt per call from this object's own members, so the returned pointer writes straight
    // into the field and lives as long as the director. Any n outside 1 to 5 gives null, which a
    // caller must test before dereferencing.
    float* f[] = {&Princess_1_DealAmount, &Princess_2_DealAmount, &Princess_3_DealAmount, &Princess_4_DealAmount,
                  &Princess_5_DealAmount};
    return n >= 1 && n <= 5 ? f[n - 1] : nullptr;
}
// Same contract as DealAmount: slots 1 to 5, null for anything else, and writes through the
// pointer change the named field.
float* Battle_Manager_Cntr::HurtAmount(int n) {
    float* f[] = {&Princess_1_HurtAmount, &Princess_2_HurtAmount, &Princess_3_HurtAmount, &Princess_4_HurtAmount,
                  &Princess_5_HurtAmount};
    return n >= 1 && n <= 5 ? f[n - 1] : nullptr;
}
// Slot 1 to 5 or null; the result aliases the matching Princess_n_ExpAmount field.
float* Battle_Manager_Cntr::ExpAmount(int n) {
    float* f[] = {&Princess_1_ExpAmount, &Princess_2_ExpAmount, &Princess_3_ExpAmount, &Princess_4_ExpAmount,
                  &Princess_5_ExpAmount};
    return n >= 1 && n <= 5 ? f[n - 1] : nullptr;
}
// A float per slot, kept apart from the int32_t that PrincessLevel returns for the same n.
float* Battle_Manager_Cntr::LevelAmount(int n) {
    float* f[] = {&Princess_1_LevelAmount, &Princess_2_LevelAmount, &Princess_3_LevelAmount, &Princess_4_LevelAmount,
                  &Princess_5_LevelAmount};
    return n >= 1 && n <= 5 ? f[n - 1] : nullptr;
}
// Returns the string by address, not a copy, so a slot can be reassigned through it. Null means n
// is outside 1 to 5, which is different from a pointer to an empty string.
std::string* Battle_Manager_Cntr::PrincessType(int n) {
    std::string* f[] = {&Princess_1_Type, &Princess_2_Type, &Princess_3_Type, &Princess_4_Type, &Princess_5_Type};
    return n >= 1 && n <= 5 ? f[n - 1] : nullptr;
}
// Points at the slot's flag string; n outside 1 to 5 gives null.
std::string* Battle_Manager_Cntr::PrincessDie_YN(int n) {
    std::string* f[] = {&Princess_1_Die_YN, &Princess_2_Die_YN, &Princess_3_Die_YN, &Princess_4_Die_YN,
                        &Princess_5_Die_YN};
    return n >= 1 && n <= 5 ? f[n - 1] : nullptr;
}
// The integer level of a slot, with the same 1 to 5 range and null result as the other slot
// accessors.
int32_t* Battle_Manager_Cntr::PrincessLevel(int n) {
    int32_t* f[] = {&Princess_1_Level, &Princess_2_Level, &Princess_3_Level, &Princess_4_Level, &Princess_5_Level};
    return n >= 1 && n <= 5 ? f[n - 1] : nullptr;
}

// This order is the floor index used everywhere in the class: FloorFlag and FloorMark list their
// members in the same sequence, so index 3 is YellowSmokeFloor in all three. Reordering or
// inserting an entry here means changing both of those tables, their clamps and the loops that
// count to 9. The strings double as child object names, since Awake looks up each mark under
// Buff/FloorBuff by them.
const std::array<const char*, 9>& Battle_Manager_Cntr::FloorNames() {
    static const std::array<const char*, 9> names{"BloodFloor",       "SmokeFloor", "EnergyFloor",
                                                  "YellowSmokeFloor", "IceFloor",   "BlackFloor",
                                                  "TargetFloor",      "HealFloor",  "HurtByFloor"};
    return names;
}

// Floors count from 0 and the index is clamped, so a reference can be returned without a null
// case. The price is that a bad index lands on a real floor: -1 reaches BloodFloor_YN and 9
// reaches HurtByFloor_YN, so writing with an unchecked index changes that floor's flag.
std::string& Battle_Manager_Cntr::FloorFlag(int i) {
    std::string* f[] = {&BloodFloor_YN, &SmokeFloor_YN,  &EnergyFloor_YN, &YellowSmokeFloor_YN, &IceFloor_YN,
                        &BlackFloor_YN, &TargetFloor_YN, &HealFloor_YN,   &HurtByFloor_YN};
    return *f[std::clamp(i, 0, 8)];
}

// Returns a reference to the pointer member so that Awake can assign the image through it. The
// slot exists for any index because of the clamp, but the pointer inside may be null when the
// scene has no such mark, so test it before use.
eng::Image*& Battle_Manager_Cntr::FloorMark(int i) {
    eng::Image** f[] = {&BloodFloor, &SmokeFloor,  &EnergyFloor, &YellowSmokeFloor, &IceFloor,
                        &BlackFloor, &TargetFloor, &HealFloor,   &HurtByFloor};
    return *f[std::clamp(i, 0, 8)];
}

// Counts from 0, unlike DealAmount and the other slot accessors: PrincessCntrAt(0) belongs with
// DealAmount(1). Out-of-range indexes are clamped to the first or last slot, and the reference
// allows the pointer to be replaced.
Princess_Cntr*& Battle_Manager_Cntr::PrincessCntrAt(int i) {
    Princess_Cntr** f[] = {&Princess_1_Cntr, &Princess_2_Cntr, &Princess_3_Cntr, &Princess_4_Cntr, &Princess_5_Cntr};
    return *f[std::clamp(i, 0, 4)];
}

// Zero-based and clamped like PrincessCntrAt, so index 5 or more gives Enemy_5_Cntr rather than
// null.
Enemy_Cntr*& Battle_Manager_Cntr::EnemyCntrAt(int i) {
    Enemy_Cntr** f[] = {&Enemy_1_Cntr, &Enemy_2_Cntr, &Enemy_3_Cntr, &Enemy_4_Cntr, &Enemy_5_Cntr};
    return *f[std::clamp(i, 0, 4)];
}

// Searches afresh on each call instead of caching the image. Null comes back when CanvasMain was
// not found, has no "Black" object, or that object carries no Image; Start then skips the fade and
// carries on.
eng::Image* Battle_Manager_Cntr::blackPanel() const {
    eng::GameObject* black = CanvasMain ? CanvasMain->Find("Black") : nullptr;
    return black ? black->GetComponent<eng::Image>() : nullptr;
}

// A missing parent and a missing child are both logged with the same message and both return null,
// so the caller still has to check the result.
eng::GameObject* Battle_Manager_Cntr::positionPoint(const std::string& name) const {
    eng::GameObject* points = eng::Find("PositionPoint");
    eng::GameObject* p = points ? points->FindChild(name) : nullptr;
    if (!p) eng::Log::error("Battle_Manager: no position point \"PositionPoint\"/\"" + name + "\"");
    return p;
}

// ---- Load step ----------------------------------------------------------------------------------------

void Battle_Manager_Cntr::Awake() {
    // The music player.
    if (eng::GameObject* sound = findLogged("Sound"))
        if (eng::GameObject* bgm = childLogged(sound, "Main_Bgm")) Main_Bgm = bgm->GetComponent<eng::AudioSource>();

    // Partners and canvases.
    TeamControl_Manager = findLogged("TeamControl_Manager");
    // The typed handle is taken from the object reference assigned just above, so each findLogged
    // must stay ahead of its componentOf. The same pairing holds for ETCM and LC.
    TCM = componentOf<TeamControl_Manager_Cntr>(TeamControl_Manager);
    EnemyTeamControl_Manager = findLogged("EnemyTeamControl_Manager");
    ETCM = componentOf<EnemyTeamControl_Manager_Cntr>(EnemyTeamControl_Manager);
    Enemy_Manager = findLogged("Enemy_Manager");
    Sound_Manager = findLogged("Sound_Manager");
    UI_Sound_Manager = findLogged("UI_Sound_Manager");
    Chat_Manager = findLogged("Chat_Manager");
    Ani_Manager = findLogged("Ani_Manager");
    Damage_Value_Manager = findLogged("Damage_Value_Manager");
    System_Manager = findLogged("System_Manager");
    Lang_Manager = findLogged("Lang_Manager");
    LC = componentOf<Lang_Manager_Cntr>(Lang_Manager);
    CanvasMain = findLogged("CanvasMain");
    // Must be resolved before the childLogged calls that follow, because the buff, time, damage,
    // stage and floor panels are all searched for beneath it.
    CanvasPad = findLogged("CanvasPad");
    BG = findLogged("BG");

    // Panels of the pad, and the two potion-icon places.
    ExpBuff = childLogged(CanvasPad.get(), "Buff/ExpBuff");
    BehaviorBuff = childLogged(CanvasPad.get(), "Buff/BehaviorBuff");
    TimeLimit = childLogged(CanvasPad.get(), "TimeLimit");
    TotalDamage = childLogged(CanvasPad.get(), "TotalDamage");
    Stage = childLogged(CanvasPad.get(), "Stage");
    // Cleared first so that running Awake again does not append a second pair. Index 0 is the
    // place of BehaviorBuff and index 1 that of ExpBuff; a panel that is absent still pushes a
    // default vector, which keeps the two indexes fixed.
    arrPotionBuffPosition.clear();
    arrPotionBuffPosition.push_back(BehaviorBuff ? BehaviorBuff->localPosition() : eng::Vec3());
    arrPotionBuffPosition.push_back(ExpBuff ? ExpBuff->localPosition() : eng::Vec3());

    // The camera.
    MainCamera = findLogged("MainCamera");

    // The rows of the result window.
    HT_Princess_Result_Position.clear();
    // Rows are stored under the string keys "1" to "5", matching the slot numbers. A single row
    // that is not found is skipped without a log entry, so a reader of the table must allow for an
    // absent key.
    if (eng::GameObject* status = eng::Engine::current().FindPath("CanvasResult/DungeonResultWindow/PrincessStatus")) {
        for (int n = 1; n <= 5; ++n)
            if (eng::GameObject* row = status->FindChild("Princess_" + std::to_string(n)))
                HT_Princess_Result_Position.set(std::to_string(n), eng::Value(row->localPosition()));
    } else {
        // Logged without stopping: the position table stays empty and Awake goes on to the floor
        // marks.
        eng::Log::error("Battle_Manager: the scene has no \"CanvasResult\"/\"DungeonResultWindow\"/\"PrincessStatus\"");
    }

    // The floor marks and their places; all hidden.
    FloorBuff = childLogged(CanvasPad.get(), "Buff/FloorBuff");
    // Emptied before the loop so that entry i corresponds to floor i even if Awake runs more than
    // once.
    arrFloorBuffMarkPosition.clear();
    for (int i = 0; i < 9; ++i) {
        eng::GameObject* mark = childLogged(FloorBuff.get(), FloorNames()[i]);
        // Writes through the reference from FloorMark into the named image member. Null is stored
        // when the mark object or its Image is absent, and the later loops test for that.
        FloorMark(i) = mark ? mark->GetComponent<eng::Image>() : nullptr;
        // Pushed for a missing mark too. Skipping it would shift the later positions down by one,
        // and floor 5 would then read the place of floor 6.
        arrFloorBuffMarkPosition.push_back(mark ? mark->localPosition() : eng::Vec3());
    }
    // Has to follow the loop above, since it hides marks through the pointers just stored there.
    SettingFloorBuffMkar();

    // The bonus gold of the result window starts hidden.
    if (eng::GameObject* gold = eng::Engine::current().FindPath("CanvasResult/DungeonResultWindow/GetItem/Reward_Gold"))
        gold->SetActive(false);
}

// Deactivates the mark objects and nothing more; the floor flags and fill amounts keep their
// values, and Start resets those separately. Null marks are skipped.
void Battle_Manager_Cntr::SettingFloorBuffMkar() {
    for (int i = 0; i < 9; ++i)
        if (eng::Image* mark = FloorMark(i)) mark->gameObject()->SetActive(false);
}

// ---- Start step ---------------------------------------------------------------------------------------

void Battle_Manager_Cntr::Start() {
    // The enemies' action table is read with the scene, not in the frame of the first enemy turn.
    enemyaction::table();
    eng::SettingsStore& store = prefs();
    // The scene hand-over key is consumed.
    store.SetString(Keys::TargetScene, "");

    // The black panel: opaque at once, then faded out.
    if (eng::Image* black = blackPanel()) {
        // Set directly before the tween starts, so the fade runs from full opacity whatever alpha
        // the scene was saved with.
        black->color.a = 1.0f;
        eng::Tweens::fade(black, 0.0f, 0.5);
    }

    // Background and team.
    const std::string dungeon = store.GetString(Keys::DungeonType);
    SetBattleBackGround(dungeon);
    SetBattlePrincess();

    // Every floor clear.
    for (int i = 0; i < 9; ++i) {
        // "N" is the cleared value of a floor flag. The flag is reset even where the mark image is
        // null, so the floor state does not depend on the scene having its icon.
        FloorFlag(i) = "N";
        if (eng::Image* mark = FloorMark(i)) mark->fillAmount = 0.0f;
    }

    // The endless climb resumes at its best wave rounded down to ten, within its waves.
    if (dungeon == "UNLIMITED" && store.GetInt(Keys::Rank_Dungeon_Mode) == 0) {
        // A best of 37 becomes 3.7, floors to 3 and resumes at 30; a best of 7 resumes at 0. The
        // constant 0.1f lies slightly above one tenth, but storing the product as a float rounds
        // it back, so a best of 40 gives exactly 4 and resumes at 40 rather than 30.
        const float tenth = static_cast<float>(store.GetInt(Keys::DungeonClearCount_Max("UNLIMITED"))) * 0.1f;
        const double resume = std::floor(static_cast<double>(tenth)) * 10.0;
        // The clamp is done in double, before the cast, so a negative stored count gives wave 0
        // and a large one stops at kLastResumeWave. For other dungeons, or another
        // Rank_Dungeon_Mode, Wave keeps the value it already had. This is settled before the
        // formation is requested and the first wave is set up.
        Wave = static_cast<int32_t>(std::clamp(resume, 0.0, static_cast<double>(kLastResumeWave)));
    }

    // The floor's formation, drawn once for the whole battle, and the first wave.
    auto* enemies = componentOf<Enemy_Manager_Cntr>(Enemy_Manager);
    if (!enemies) {
        // Abandoning does not leave Start by itself, so the return is needed. It skips the
        // warm-up, the caption and the story, and with the story the event that would start the
        // clock.
        abandonBattle("Battle_Manager: no enemy manager to lay out the floor");
        return;
    }
    // Kept in a member because later waves work from this same draw; fetching it again could give
    // a different formation in mid-battle.
    FloorFormation = enemies->GetFloorEnemyList();
    // An empty formation leaves nothing to fight, so the battle is given up here, before
    // SetBattleEnemy would have to work with it.
    if (FloorFormation.empty()) {
        abandonBattle("Battle_Manager: dungeon \"" + dungeon + "\" gives no formation for this floor");
        return;
    }
    SetBattleEnemy();
    // SetBattleEnemy's result is not returned, so a battle given up during the call shows through
    // abandoned_. Without this test Start would go on to play the story for a battle that has
    // already ended.
    if (abandoned_) return;

    // Warm-up and potion icons.
    ResourcePreLoad_Common();
    // Comes after every abandon check, so no icons are set up for a battle that will not run.
    CheckPotionBuff();

    // Stage caption.
    if (dungeon == "UNLIMITED") {
        // The ranking caption is fixed and shows no floor number, as this mode counts waves
        // instead.
        setText(Stage.get(), "Txt_Stage", "RANKING DUNGEON");
    } else {
        // The count holds floors already cleared, so the current floor is one more: 0 cleared
        // shows 1, and 4 cleared shows 5. Widening to 64 bits before the addition keeps the
        // largest 32-bit count from overflowing.
        const int64_t floor = static_cast<int64_t>(store.GetInt(Keys::DungeonClearCount(dungeon))) + 1;
        setText(Stage.get(), "Txt_Stage", "STAGE " + dungeon + " - " + std::to_string(floor));
    }

    // The battle story; its end starts the clock.
    auto* chat = componentOf<Chat_Manager_Cntr>(Chat_Manager);
    // Unlike a missing enemy manager, this throws instead of calling abandonBattle. The clock
    // waits for the end of the story, so without a dialogue engine the battle would sit prepared
    // and never begin. Nothing after this point in Start runs when it throws.
    if (!chat) throw std::runtime_error("no dialogue engine on \"Chat_Manager\" to play the battle story");
    // The day is passed as text, so day 1 asks for story "1" with the "Battle" part. The call
    // comes after enemies and caption are in place, so the scene behind the dialogue is already
    // set.
    chat->Story(std::to_string(store.GetInt(Keys::Day)), "Battle");

    // First-day hints.
    if (store.GetInt(Keys::Day) == 1 && store.GetInt(Keys::Chapter) == 0) {
        eng::GameObject* team = eng::Find("Team");
        eng::GameObject* first = team ? team->child(0) : nullptr;
        // The first child of "Team" is not assumed to be a princess; the tag is checked before its
        // click hint is shown.
        if (first && first->compareTag("Princess"))
            if (eng::GameObject* hint = first->Find("CanvasUI/Txt_Click")) hint->SetActive(true);
        // Independent of the team hint above: it appears even when no princess was found, provided
        // the pad canvas has the object.
        if (eng::GameObject* hint = CanvasPad ? CanvasPad->Find("Support/Txt_Click") : nullptr) hint->SetActive(true);
    }

    // The bonus gold.
    RewardGoldOnOff();
}

// ---- Reflection ---------------------------------------------------------------------------------------

void Battle_Manager_Cntr::Reflect(eng::ClassBuilder<Battle_Manager_Cntr>& c) {
    // Each string is bound separately from the C++ identifier, so renaming a method in code leaves
    // the old string in force, while changing the string breaks whoever looks it up. Keep the two
    // in step unless the difference is intended.
    c.method("SetBattleBackGround", &Battle_Manager_Cntr::SetBattleBackGround);
    c.method("SetBattlePrincess", &Battle_Manager_Cntr::SetBattlePrincess);
    c.method("SetBattleEnemy", &Battle_Manager_Cntr::SetBattleEnemy);
    c.method("SettingFloorBuffMkar", &Battle_Manager_Cntr::SettingFloorBuffMkar);
    c.method("SetSupportPrincessActionMenu", &Battle_Manager_Cntr::SetSupportPrincessActionMenu);
    c.method("ResourcePreLoad_Common", &Battle_Manager_Cntr::ResourcePreLoad_Common);
    c.method("ResourcePreLoad_Princess", &Battle_Manager_Cntr::ResourcePreLoad_Princess);
    c.method("ResourcePreLoad_Enemy", &Battle_Manager_Cntr::ResourcePreLoad_Enemy);
    c.method("RewardGoldOnOff", &Battle_Manager_Cntr::RewardGoldOnOff);
    c.method("BattleStart_Slow", &Battle_Manager_Cntr::BattleStart_Slow);
    c.method("BattleStart", &Battle_Manager_Cntr::BattleStart);
    c.method("StaminaRegen_Princess", &Battle_Manager_Cntr::StaminaRegen_Princess);
    c.method("StaminaRegen_Enemy", &Battle_Manager_Cntr::StaminaRegen_Enemy);
    c.method("CheckFloorBuffMark", &Battle_Manager_Cntr::CheckFloorBuffMark);
    c.method("SetTimeLimit", &Battle_Manager_Cntr::SetTimeLimit);
    c.method("TimeLimitMinus", &Battle_Manager_Cntr::TimeLimitMinus);
    c.method("SetTotalDamage", &Battle_Manager_Cntr::SetTotalDamage);
    c.method("TotalDamagePlus", &Battle_Manager_Cntr::TotalDamagePlus);
    c.method("KeyTimeMinus", &Battle_Manager_Cntr::KeyTimeMinus);
    c.method("PotionBuffTimeMinus", &Battle_Manager_Cntr::PotionBuffTimeMinus);
    c.method("CheckPotionBuff", &Battle_Manager_Cntr::CheckPotionBuff);
    c.method("NextWave", &Battle_Manager_Cntr::NextWave);
    c.method("BattleEnd", &Battle_Manager_Cntr::BattleEnd);
    c.method("CheckEnemyBabyCount", &Battle_Manager_Cntr::CheckEnemyBabyCount);
    c.method("BossAppear", &Battle_Manager_Cntr::BossAppear);
    c.method("OpenBlack", &Battle_Manager_Cntr::OpenBlack);
    c.method("CloseBlack", &Battle_Manager_Cntr::CloseBlack);
    c.method("Invoke_ReturnToLobby", &Battle_Manager_Cntr::Invoke_ReturnToLobby);
    // Coroutines are registered through routine rather than method. A new IE_ function belongs
    // with these calls, otherwise it would be bound as an ordinary method.
    c.routine("IE_BossAppear", &Battle_Manager_Cntr::IE_BossAppear);
    c.routine("IE_ShowResult", &Battle_Manager_Cntr::IE_ShowResult);
    c.method("GiveReward", &Battle_Manager_Cntr::GiveReward);
    c.method("SetRewardItem", &Battle_Manager_Cntr::SetRewardItem);
    c.method("SetRewardMaterial", &Battle_Manager_Cntr::SetRewardMaterial);
    c.method("ClickRewardGold", &Battle_Manager_Cntr::ClickRewardGold);
    c.method("ReStart", &Battle_Manager_Cntr::ReStart);
    c.method("NextStage", &Battle_Manager_Cntr::NextStage);
    c.method("NextTeam", &Battle_Manager_Cntr::NextTeam);
    c.method("ButtonClick_GoToLobby", &Battle_Manager_Cntr::ButtonClick_GoToLobby);
    c.method("GoToLobby", &Battle_Manager_Cntr::GoToLobby);
    c.routine("IE_ReStart", &Battle_Manager_Cntr::IE_ReStart);
    c.routine("IE_GoToLobby", &Battle_Manager_Cntr::IE_GoToLobby);
    c.method("SetStoryPrincess", &Battle_Manager_Cntr::SetStoryPrincess);
    c.method("PrepareStoryPrincess", &Battle_Manager_Cntr::PrepareStoryPrincess);
    c.routine("IE_BuildStoryPrincess", &Battle_Manager_Cntr::IE_BuildStoryPrincess);
    c.method("SetStoryEnemy", &Battle_Manager_Cntr::SetStoryEnemy);

    // Fields are bound by member pointer, so access by name touches the live member and not a
    // copy. The object references are listed here, while the typed handles TCM, ETCM and LC
    // derived from them in Awake are not; replacing a reference by name does not refresh its
    // handle.
    c.field("TeamControl_Manager", &Battle_Manager_Cntr::TeamControl_Manager);
    c.field("EnemyTeamControl_Manager", &Battle_Manager_Cntr::EnemyTeamControl_Manager);
    c.field("Enemy_Manager", &Battle_Manager_Cntr::Enemy_Manager);
    c.field("Sound_Manager", &Battle_Manager_Cntr::Sound_Manager);
    c.field("UI_Sound_Manager", &Battle_Manager_Cntr::UI_Sound_Manager);
    c.field("Chat_Manager", &Battle_Manager_Cntr::Chat_Manager);
    c.field("Ani_Manager", &Battle_Manager_Cntr::Ani_Manager);
    c.field("Damage_Value_Manager", &Battle_Manager_Cntr::Damage_Value_Manager);
    c.field("System_Manager", &Battle_Manager_Cntr::System_Manager);
    c.field("Lang_Manager", &Battle_Manager_Cntr::Lang_Manager);
    c.field("EnemyBabyCount", &Battle_Manager_Cntr::EnemyBabyCount);
    c.field("EnemyLastBaby", &Battle_Manager_Cntr::EnemyLastBaby);
    c.field("CanvasMain", &Battle_Manager_Cntr::CanvasMain);
    c.field("CanvasPad", &Battle_Manager_Cntr::CanvasPad);
    c.field("MainCamera", &Battle_Manager_Cntr::MainCamera);
    c.field("TotalWaveCount", &Battle_Manager_Cntr::TotalWaveCount);
    // The same counter that Start sets when the endless climb resumes, so a write by name changes
    // the wave the director is on.
    c.field("Wave", &Battle_Manager_Cntr::Wave);
    // The slots are registered one by one because each is a member of its own. The name
    // "Princess_3_DealAmount" and the call DealAmount(3) reach the same float, and the other
    // per-slot groups below pair up with their accessors in the same way.
    c.field("Princess_1_DealAmount", &Battle_Manager_Cntr::Princess_1_DealAmount);
    c.field("Princess_2_DealAmount", &Battle_Manager_Cntr::Princess_2_DealAmount);
    c.field("Princess_3_DealAmount", &Battle_Manager_Cntr::Princess_3_DealAmount);
    c.field("Princess_4_DealAmount", &Battle_Manager_Cntr::Princess_4_DealAmount);
    c.field("Princess_5_DealAmount", &Battle_Manager_Cntr::Princess_5_DealAmount);
    c.field("Princess_1_HurtAmount", &Battle_Manager_Cntr::Princess_1_HurtAmount);
    c.field("Princess_2_HurtAmount", &Battle_Manager_Cntr::Princess_2_HurtAmount);
    c.field("Princess_3_HurtAmount", &Battle_Manager_Cntr::Princess_3_HurtAmount);
    c.field("Princess_4_HurtAmount", &Battle_Manager_Cntr::Princess_4_HurtAmount);
    c.field("Princess_5_HurtAmount", &Battle_Manager_Cntr::Princess_5_HurtAmount);
    c.field("Princess_1_ExpAmount", &Battle_Manager_Cntr::Princess_1_ExpAmount);
    c.field("Princess_2_ExpAmount", &Battle_Manager_Cntr::Princess_2_ExpAmount);
    c.field("Princess_3_ExpAmount", &Battle_Manager_Cntr::Princess_3_ExpAmount);
    c.field("Princess_4_ExpAmount", &Battle_Manager_Cntr::Princess_4_ExpAmount);
    c.field("Princess_5_ExpAmount", &Battle_Manager_Cntr::Princess_5_ExpAmount);
    c.field("Princess_1_LevelAmount", &Battle_Manager_Cntr::Princess_1_LevelAmount);
    c.field("Princess_2_LevelAmount", &Battle_Manager_Cntr::Princess_2_LevelAmount);
    c.field("Princess_3_LevelAmount", &Battle_Manager_Cntr::Princess_3_LevelAmount);
    c.field("Princess_4_LevelAmount", &Battle_Manager_Cntr::Princess_4_LevelAmount);
    c.field("Princess_5_LevelAmount", &Battle_Manager_Cntr::Princess_5_LevelAmount);
    c.field("Princess_1_Type", &Battle_Manager_Cntr::Princess_1_Type);
    c.field("Princess_2_Type", &Battle_Manager_Cntr::Princess_2_Type);
    c.field("Princess_3_Type", &Battle_Manager_Cntr::Princess_3_Type);
    c.field("Princess_4_Type", &Battle_Manager_Cntr::Princess_4_Type);
    c.field("Princess_5_Type", &Battle_Manager_Cntr::Princess_5_Type);
    c.field("Princess_1_Die_YN", &Battle_Manager_Cntr::Princess_1_Die_YN);
    c.field("Princess_2_Die_YN", &Battle_Manager_Cntr::Princess_2_Die_YN);
    c.field("Princess_3_Die_YN", &Battle_Manager_Cntr::Princess_3_Die_YN);
    c.field("Princess_4_Die_YN", &Battle_Manager_Cntr::Princess_4_Die_YN);
    c.field("Princess_5_Die_YN", &Battle_Manager_Cntr::Princess_5_Die_YN);
    c.field("Princess_1_Level", &Battle_Manager_Cntr::Princess_1_Level);
    c.field("Princess_2_Level", &Battle_Manager_Cntr::Princess_2_Level);
    c.field("Princess_3_Level", &Battle_Manager_Cntr::Princess_3_Level);
    c.field("Princess_4_Level", &Battle_Manager_Cntr::Princess_4_Level);
    c.field("Princess_5_Level", &Battle_Manager_Cntr::Princess_5_Level);
    // Filled by Awake with the row positions under keys "1" to "5"; it is empty if the result
    // window was not found.
    c.field("HT_Princess_Result_Position", &Battle_Manager_Cntr::HT_Princess_Result_Position);
    // These nine names refer to the strings FloorFlag(0) to FloorFlag(8) return, in that order.
    // Start writes "N" to all of them, so a value set by name before Start is lost.
    c.field("BloodFloor_YN", &Battle_Manager_Cntr::BloodFloor_YN);
    c.field("SmokeFloor_YN", &Battle_Manager_Cntr::SmokeFloor_YN);
    c.field("EnergyFloor_YN", &Battle_Manager_Cntr::EnergyFloor_YN);
    c.field("YellowSmokeFloor_YN", &Battle_Manager_Cntr::YellowSmokeFloor_YN);
    c.field("IceFloor_YN", &Battle_Manager_Cntr::IceFloor_YN);
    c.field("BlackFloor_YN", &Battle_Manager_Cntr::BlackFloor_YN);
    c.field("TargetFloor_YN", &Battle_Manager_Cntr::TargetFloor_YN);
    c.field("HealFloor_YN", &Battle_Manager_Cntr::HealFloor_YN);
    c.field("HurtByFloor_YN", &Battle_Manager_Cntr::HurtByFloor_YN);
    c.field("ExpBuff", &Battle_Manager_Cntr::ExpBuff);
    c.field("BehaviorBuff", &Battle_Manager_Cntr::BehaviorBuff);
    c.field("TimeLimit", &Battle_Manager_Cntr::TimeLimit);
    c.field("LimitTime", &Battle_Manager_Cntr::LimitTime);
    c.field("TotalDamage", &Battle_Manager_Cntr::TotalDamage);
    c.field("Stage", &Battle_Manager_Cntr::Stage);
    c.field("BuffCount", &Battle_Manager_Cntr::BuffCount);
    c.field("BG", &Battle_Manager_Cntr::BG);
    c.field("NextWave_YN", &Battle_Manager_Cntr::NextWave_YN);
    c.field("BattleEnd_YN", &Battle_Manager_Cntr::BattleEnd_YN);
    c.field("BattleWinOrLoss", &Battle_Manager_Cntr::BattleWinOrLoss);
    c.field("NextStageOffered_YN", &Battle_Manager_Cntr::NextStageOffered_YN);
    c.field("HT_LoadedEffect", &Battle_Manager_Cntr::HT_LoadedEffect);
    c.field("FloorBuffMarkPositionNo", &Battle_Manager_Cntr::FloorBuffMarkPositionNo);
    c.field("GoldReward_YN", &Battle_Manager_Cntr::GoldReward_YN);
    c.field("GoldGive_YN", &Battle_Manager_Cntr::GoldGive_YN);
    c.field("FloorBuff", &Battle_Manager_Cntr::FloorBuff);
    c.field("arr", &Battle_Manager_Cntr::arr);
    c.field("ht", &Battle_Manager_Cntr::ht);
    // Holds the draw made in Start; it is empty before that and after a failed draw.
    c.field("FloorFormation", &Battle_Manager_Cntr::FloorFormation);

    // By letter: "Princess_<T>" and "Princess_<T>_Skill_<k>_Level".
    for (size_t i = 0; i < Data_Manager_Cntr::PrincessTypes.size(); ++i) {
        // An owning string is built here so that it can be joined with the prefix and suffix to
        // form the registered names.
        const std::string T(Data_Manager_Cntr::PrincessTypes[i]);
        // The values sit in arrays indexed by type, not in named members, so a getter and a setter
        // stand in for a member pointer. The lambdas capture i by value because they are called
        // long after the loop variable is gone; a reference capture would dangle.
        c.property(
            "Princess_" + T, eng::Value::Kind::Object,
            [i](const Battle_Manager_Cntr& b) { return eng::Value(b.PrincessOfType[i]); },
            [i](Battle_Manager_Cntr& b, const eng::Value& v) {
                // None is accepted as a way to clear the entry and is turned into an empty
                // reference; other values must convert through asObject.
                b.PrincessOfType[i] = v.isNone() ? eng::ObjectRef() : v.asObject();
            });
        // Skills count from 0 both in the name and in the array, so "_Skill_0_Level" is
        // PrincessSkillLevel[i][0] and the last is "_Skill_4_Level". This differs from the slot
        // fields above, whose names start at 1. Both indexes are captured by value for the same
        // lifetime reason as the object property.
        for (size_t k = 0; k < 5; ++k)
            c.property(
                "Princess_" + T + "_Skill_" + std::to_string(k) + "_Level", eng::Value::Kind::Int,
                [i, k](const Battle_Manager_Cntr& b) { return eng::Value(b.PrincessSkillLevel[i][k]); },
                [i, k](Battle_Manager_Cntr& b, const eng::Value& v) { b.PrincessSkillLevel[i][k] = v.asInt(); });
    }
}
