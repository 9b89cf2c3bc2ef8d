#include "battle/Battle_Manager_Cntr.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>

#include "battle/EnemyTeamControl_Manager_Cntr.h"
#include "battle/TeamControl_Manager_Cntr.h"
#include "core/Common.h"
#include "core/Data_Manager_Cntr.h"
#include "core/Item_Manager_Cntr.h"
#include "core/Keys.h"
#include "core/Lang_Manager_Cntr.h"
#include "core/Princess.h"
#include "enemies/Enemy.h"
#include "enemies/Enemy_Manager_Cntr.h"
#include "enemy/Enemy_Cntr.h"
#include "menus/MemoryManager.h"
#include "menus/System_Manager_Cntr.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/Text.h"
#include "platform/TweenShortcuts.h"
#include "platform/Widgets.h"
#include "princess/Princess_Cntr.h"
#include "services/GPGS.h"
#include "story/Chat_Manager_Cntr.h"

ENG_REGISTER_SCRIPT(Battle_Manager_Cntr)

namespace {

// The places of result slots / formation slots 1 .. 5 and of enemy positions 1 .. 4.
const char* const kPrincessPlaces[] = {"", "Front", "Middle", "Back", "Support", "Tag"};
const char* const kEnemyPlaces[] = {"", "Front", "Middle", "Back", "Support"};
constexpr int kMaxEnemiesPerWave = 4;
// The endless climb resumes at most at the start of its last ten waves.
constexpr int32_t kLastResumeWave = Data_Manager_Cntr::UNLIMITEDStage - 10;

// The word shown when a floor's formation cannot be fought.
constexpr const char* kFormationErrorWord = "BATTLE_FORMATION_ERROR";

eng::SettingsStore& prefs() { return eng::Prefs(); }

eng::GameObject* findLogged(const char* name) {
    eng::GameObject* o = eng::Find(name);
    if (!o) eng::Log::error(std::string("Battle_Manager: the scene has no object \"") + name + "\"");
    return o;
}

eng::GameObject* childLogged(eng::GameObject* parent, const std::string& path) {
    if (!parent) return nullptr;
    eng::GameObject* o = parent->Find(path);
    if (!o) eng::Log::error("Battle_Manager: \"" + parent->name() + "\" has no child \"" + path + "\"");
    return o;
}

template <class T>
T* componentOf(const eng::ObjectRef& o) {
    return o ? o->GetComponent<T>() : nullptr;
}

void setText(eng::GameObject* panel, const char* child, const std::string& text) {
    if (!panel) return;
    eng::GameObject* o = panel->Find(child);
    if (auto* t = o ? o->GetComponent<eng::Text>() : nullptr) t->text = text;
}

void setActive(const eng::ObjectRef& o, bool on) {
    if (o) o->SetActive(on);
}

// Whether a boss code stands at the dragon position.
bool atDragonPoint(const std::string& presetType) {
    return presetType == "Boss_X" || presetType == "Boss_Y" || presetType == "Boss_Z";
}

// Dresses the portrait of a pad panel ("Support" or "Tager") by the princess's worn skin.
void dressPortrait(eng::GameObject* panel, const std::string& T) {
    if (!panel) return;
    const int skin = prefs().GetInt(Keys::Princess_Skin(T));
    const std::string suffix = skin < 1 ? "" : "_Skin_" + std::to_string(skin);
    eng::GameObject* portrait = panel->Find("Img_Princess_Portrait");
    if (!portrait) return;
    if (auto* img = portrait->GetComponent<eng::Image>()) img->sprite = "Sprite/Item/Princess/Princess_" + T + suffix;
    if (auto* anim = portrait->GetComponent<eng::Animator>()) anim->setController("Animator/Ani_Princess_" + T + suffix);
}

}  // namespace

Battle_Manager_Cntr::Battle_Manager_Cntr() = default;

// ---- Field access by slot, letter and floor ---------------------------------------------------------

float* Battle_Manager_Cntr::DealAmount(int n) {
    float* f[] = {&Princess_1_DealAmount, &Princess_2_DealAmount, &Princess_3_DealAmount, &Princess_4_DealAmount,
                  &Princess_5_DealAmount};
    return n >= 1 && n <= 5 ? f[n - 1] : nullptr;
}
float* Battle_Manager_Cntr::HurtAmount(int n) {
    float* f[] = {&Princess_1_HurtAmount, &Princess_2_HurtAmount, &Princess_3_HurtAmount, &Princess_4_HurtAmount,
                  &Princess_5_HurtAmount};
    return n >= 1 && n <= 5 ? f[n - 1] : nullptr;
}
float* Battle_Manager_Cntr::ExpAmount(int n) {
    float* f[] = {&Princess_1_ExpAmount, &Princess_2_ExpAmount, &Princess_3_ExpAmount, &Princess_4_ExpAmount,
                  &Princess_5_ExpAmount};
    return n >= 1 && n <= 5 ? f[n - 1] : nullptr;
}
float* Battle_Manager_Cntr::LevelAmount(int n) {
    float* f[] = {&Princess_1_LevelAmount, &Princess_2_LevelAmount, &Princess_3_LevelAmount,
                  &Princess_4_LevelAmount, &Princess_5_LevelAmount};
    return n >= 1 && n <= 5 ? f[n - 1] : nullptr;
}
std::string* Battle_Manager_Cntr::PrincessType(int n) {
    std::string* f[] = {&Princess_1_Type, &Princess_2_Type, &Princess_3_Type, &Princess_4_Type, &Princess_5_Type};
    return n >= 1 && n <= 5 ? f[n - 1] : nullptr;
}
std::string* Battle_Manager_Cntr::PrincessDie_YN(int n) {
    std::string* f[] = {&Princess_1_Die_YN, &Princess_2_Die_YN, &Princess_3_Die_YN, &Princess_4_Die_YN,
                        &Princess_5_Die_YN};
    return n >= 1 && n <= 5 ? f[n - 1] : nullptr;
}
int32_t* Battle_Manager_Cntr::PrincessLevel(int n) {
    int32_t* f[] = {&Princess_1_Level, &Princess_2_Level, &Princess_3_Level, &Princess_4_Level, &Princess_5_Level};
    return n >= 1 && n <= 5 ? f[n - 1] : nullptr;
}

const std::array<const char*, 9>& Battle_Manager_Cntr::FloorNames() {
    static const std::array<const char*, 9> names{"BloodFloor", "SmokeFloor",  "EnergyFloor",
                                                  "YellowSmokeFloor", "IceFloor", "BlackFloor",
                                                  "TargetFloor", "HealFloor", "HurtByFloor"};
    return names;
}

std::string& Battle_Manager_Cntr::FloorFlag(int i) {
    std::string* f[] = {&BloodFloor_YN, &SmokeFloor_YN,  &EnergyFloor_YN, &YellowSmokeFloor_YN, &IceFloor_YN,
                        &BlackFloor_YN, &TargetFloor_YN, &HealFloor_YN,   &HurtByFloor_YN};
    return *f[std::clamp(i, 0, 8)];
}

eng::Image*& Battle_Manager_Cntr::FloorMark(int i) {
    eng::Image** f[] = {&BloodFloor, &SmokeFloor,  &EnergyFloor, &YellowSmokeFloor, &IceFloor,
                        &BlackFloor, &TargetFloor, &HealFloor,   &HurtByFloor};
    return *f[std::clamp(i, 0, 8)];
}

Princess_Cntr*& Battle_Manager_Cntr::PrincessCntrAt(int i) {
    Princess_Cntr** f[] = {&Princess_1_Cntr, &Princess_2_Cntr, &Princess_3_Cntr, &Princess_4_Cntr, &Princess_5_Cntr};
    return *f[std::clamp(i, 0, 4)];
}

Enemy_Cntr*& Battle_Manager_Cntr::EnemyCntrAt(int i) {
    Enemy_Cntr** f[] = {&Enemy_1_Cntr, &Enemy_2_Cntr, &Enemy_3_Cntr, &Enemy_4_Cntr, &Enemy_5_Cntr};
    return *f[std::clamp(i, 0, 4)];
}

eng::Image* Battle_Manager_Cntr::blackPanel() const {
    eng::GameObject* black = CanvasMain ? CanvasMain->Find("Black") : nullptr;
    return black ? black->GetComponent<eng::Image>() : nullptr;
}

eng::GameObject* Battle_Manager_Cntr::positionPoint(const std::string& name) const {
    eng::GameObject* points = eng::Find("PositionPoint");
    eng::GameObject* p = points ? points->FindChild(name) : nullptr;
    if (!p) eng::Log::error("Battle_Manager: no position point \"PositionPoint\"/\"" + name + "\"");
    return p;
}

// ---- Load step ----------------------------------------------------------------------------------------

void Battle_Manager_Cntr::Awake() {
    // 1. The music player.
    if (eng::GameObject* sound = findLogged("Sound"))
        if (eng::GameObject* bgm = childLogged(sound, "Main_Bgm")) Main_Bgm = bgm->GetComponent<eng::AudioSource>();

    // 2. Partners and canvases.
    TeamControl_Manager = findLogged("TeamControl_Manager");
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
    CanvasPad = findLogged("CanvasPad");
    BG = findLogged("BG");

    // 3. and 4. Panels of the pad, and the two potion-icon places.
    ExpBuff = childLogged(CanvasPad.get(), "Buff/ExpBuff");
    BehaviorBuff = childLogged(CanvasPad.get(), "Buff/BehaviorBuff");
    TimeLimit = childLogged(CanvasPad.get(), "TimeLimit");
    TotalDamage = childLogged(CanvasPad.get(), "TotalDamage");
    Stage = childLogged(CanvasPad.get(), "Stage");
    arrPotionBuffPosition.clear();
    arrPotionBuffPosition.push_back(BehaviorBuff ? BehaviorBuff->localPosition() : eng::Vec3());
    arrPotionBuffPosition.push_back(ExpBuff ? ExpBuff->localPosition() : eng::Vec3());

    // 5. The camera.
    MainCamera = findLogged("MainCamera");

    // 6. The rows of the result window.
    HT_Princess_Result_Position.clear();
    if (eng::GameObject* status = eng::Engine::current().FindPath("CanvasResult/DungeonResultWindow/PrincessStatus")) {
        for (int n = 1; n <= 5; ++n)
            if (eng::GameObject* row = status->FindChild("Princess_" + std::to_string(n)))
                HT_Princess_Result_Position.set(std::to_string(n), eng::Value(row->localPosition()));
    } else {
        eng::Log::error("Battle_Manager: the scene has no \"CanvasResult\"/\"DungeonResultWindow\"/\"PrincessStatus\"");
    }

    // 7. and 8. The floor marks and their places; all hidden.
    FloorBuff = childLogged(CanvasPad.get(), "Buff/FloorBuff");
    arrFloorBuffMarkPosition.clear();
    for (int i = 0; i < 9; ++i) {
        eng::GameObject* mark = childLogged(FloorBuff.get(), FloorNames()[i]);
        FloorMark(i) = mark ? mark->GetComponent<eng::Image>() : nullptr;
        arrFloorBuffMarkPosition.push_back(mark ? mark->localPosition() : eng::Vec3());
    }
    SettingFloorBuffMkar();

    // 9. The bonus gold of the result window starts hidden.
    if (eng::GameObject* gold = eng::Engine::current().FindPath("CanvasResult/DungeonResultWindow/GetItem/Reward_Gold"))
        gold->SetActive(false);
}

void Battle_Manager_Cntr::SettingFloorBuffMkar() {
    for (int i = 0; i < 9; ++i)
        if (eng::Image* mark = FloorMark(i)) mark->gameObject()->SetActive(false);
}

// ---- Start step ---------------------------------------------------------------------------------------

void Battle_Manager_Cntr::Start() {
    eng::SettingsStore& store = prefs();
    // 1. The scene hand-over key is consumed.
    store.SetString(Keys::TargetScene, "");

    // 2. The black panel: opaque at once, then faded out.
    if (eng::Image* black = blackPanel()) {
        black->color.a = 1.0f;
        eng::Tweens::fade(black, 0.0f, 0.5);
    }

    // 3. and 4. Background and team.
    const std::string dungeon = store.GetString(Keys::DungeonType);
    SetBattleBackGround(dungeon);
    SetBattlePrincess();

    // 5. Every floor clear.
    for (int i = 0; i < 9; ++i) {
        FloorFlag(i) = "N";
        if (eng::Image* mark = FloorMark(i)) mark->fillAmount = 0.0f;
    }

    // 6. The endless climb resumes at its best wave rounded down to ten, within its waves.
    if (dungeon == "UNLIMITED" && store.GetInt(Keys::Rank_Dungeon_Mode) == 0) {
        const float tenth = static_cast<float>(store.GetInt(Keys::DungeonClearCount_Max("UNLIMITED"))) * 0.1f;
        const double resume = std::floor(static_cast<double>(tenth)) * 10.0;
        Wave = static_cast<int32_t>(std::clamp(resume, 0.0, static_cast<double>(kLastResumeWave)));
    }

    // 7. The floor's formation, drawn once for the whole battle, and the first wave.
    auto* enemies = componentOf<Enemy_Manager_Cntr>(Enemy_Manager);
    if (!enemies) {
        abandonBattle("Battle_Manager: no enemy manager to lay out the floor");
        return;
    }
    FloorFormation = enemies->GetFloorEnemyList();
    if (FloorFormation.empty()) {
        abandonBattle("Battle_Manager: dungeon \"" + dungeon + "\" gives no formation for this floor");
        return;
    }
    SetBattleEnemy();
    if (abandoned_) return;

    // 8. and 9. Warm-up and potion icons.
    ResourcePreLoad_Common();
    CheckPotionBuff();

    // 10. Stage caption.
    if (dungeon == "UNLIMITED") {
        setText(Stage.get(), "Txt_Stage", "RANKING DUNGEON");
    } else {
        const int64_t floor = static_cast<int64_t>(store.GetInt(Keys::DungeonClearCount(dungeon))) + 1;
        setText(Stage.get(), "Txt_Stage", "STAGE " + dungeon + " - " + std::to_string(floor));
    }

    // 11. The battle story; its end starts the clock.
    auto* chat = componentOf<Chat_Manager_Cntr>(Chat_Manager);
    if (!chat) throw std::runtime_error("no dialogue engine on \"Chat_Manager\" to play the battle story");
    chat->Story(std::to_string(store.GetInt(Keys::Day)), "Battle");

    // 12. First-day hints.
    if (store.GetInt(Keys::Day) == 1 && store.GetInt(Keys::Chapter) == 0) {
        eng::GameObject* team = eng::Find("Team");
        eng::GameObject* first = team ? team->child(0) : nullptr;
        if (first && first->compareTag("Princess"))
            if (eng::GameObject* hint = first->Find("CanvasUI/Txt_Click")) hint->SetActive(true);
        if (eng::GameObject* hint = CanvasPad ? CanvasPad->Find("Support/Txt_Click") : nullptr) hint->SetActive(true);
    }

    // 13. The bonus gold.
    RewardGoldOnOff();
}

// ---- Background ---------------------------------------------------------------------------------------

void Battle_Manager_Cntr::SetBattleBackGround(const std::string& Type) {
    if (!BG) return;
    eng::GameObject* a = BG->FindChild("Dungeon_A");
    eng::GameObject* b = BG->FindChild("Dungeon_B");
    const bool lobby = Type == "Z" || Type == "UNLIMITED";
    eng::GameObject* shown = lobby ? a : b;
    if (a) a->SetActive(lobby);
    if (b) b->SetActive(!lobby);
    if (!shown) return;
    const std::string sprite = lobby ? "Sprite/BG/BG_Lobby" : "Sprite/BG/BG_" + Type;
    for (int layer = 1; layer <= 4; ++layer)
        if (eng::GameObject* o = shown->FindChild("BackGround_" + std::to_string(layer)))
            if (auto* r = o->GetComponent<eng::SpriteRenderer>()) r->setSprite(sprite);
}

// ---- Team placement -----------------------------------------------------------------------------------

void Battle_Manager_Cntr::SetBattlePrincess() {
    eng::GameObject* support = CanvasPad ? CanvasPad->Find("Support") : nullptr;
    eng::GameObject* tager = CanvasPad ? CanvasPad->Find("Tager") : nullptr;
    if (support) support->SetActive(false);
    if (tager) tager->SetActive(false);

    eng::GameObject* team = findLogged("Team");
    if (!team) return;
    const int base = prefs().GetString(Keys::TeamType) == "B" ? 5 : 0;

    for (int slot = base + 1; slot <= base + 5; ++slot) {
        const int n = slot - base;
        const std::string token = prefs().GetString(Keys::InvBatchPrincess_Battle(slot));
        if (token.empty()) continue;
        for (const std::string& field : eng::split(token, '|')) {
            const std::vector<std::string> nv = eng::split(field, ':');
            if (nv.size() < 2 || nv[0] != "Type2" || nv[1].empty()) continue;
            const std::string T = nv[1];

            // 1. The princess from her template, under "Team".
            eng::GameObject* obj = eng::Instantiate("Prefab/Princess/Princess_" + T, team);
            if (!obj) {
                eng::Log::error("Battle_Manager: team slot " + std::to_string(slot) + " names princess \"" + T +
                                "\", who has no template; the place stays empty");
                continue;
            }
            auto* pc = obj->GetComponent<Princess_Cntr>();
            auto* data = obj->GetComponent<Princess>();
            if (!pc || !data) {
                eng::Log::error("Battle_Manager: the template of princess \"" + T +
                                "\" lacks her fighter or her record; the place stays empty");
                eng::Destroy(obj);
                continue;
            }
            // 7. (first half) Her derived stats. A record that cannot be read keeps her out of the
            // battle rather than fighting with half-computed stats.
            try {
                data->getAllStat(T);
            } catch (const std::exception& e) {
                eng::Log::error("Battle_Manager: princess \"" + T + "\" cannot be placed, her record or items are "
                                "unreadable: " + e.what());
                eng::Destroy(obj);
                continue;
            }

            // 2. and 3. Her place.
            if (eng::GameObject* point = positionPoint(n == 5 ? "PositionPoint_Princess_Tag"
                                                              : "PositionPoint_Princess_" + std::to_string(n)))
                obj->setPosition(point->localPosition());
            pc->Princess_Position = kPrincessPlaces[n];

            // 4. and 5. The support and tag panels.
            if (n == 4 && support) {
                dressPortrait(support, T);
                SetSupportPrincessActionMenu(T);
                support->SetActive(true);
            }
            if (n == 5 && tager) {
                dressPortrait(tager, T);
                tager->SetActive(true);
            }

            // 6. Name and number; 7. the fighter's stats.
            obj->setName("Princess_" + std::to_string(n));
            pc->Princess_Type = T;
            pc->Princess_No = n;
            pc->GetBattleStat();

            // 8. Result slot.
            *PrincessType(n) = T;
            *PrincessLevel(n) = data->LV;

            // 9. Warm-up.
            ResourcePreLoad_Princess(T);

            // 10. By letter.
            const int idx = Data_Manager_Cntr::PrincessIndex(T);
            if (idx >= 0) {
                PrincessOfType[static_cast<size_t>(idx)] = obj;
                for (int k = 0; k < 5; ++k) PrincessSkillLevel[static_cast<size_t>(idx)][static_cast<size_t>(k)] = *data->skillLevel(k);
            }
        }
    }

    // Close-up, so that a team with gaps fights from the front.
    if (!TeamControl_Manager) return;
    eng::SendMessage(TeamControl_Manager.get(), "CheckPrincessPosition");
    for (int pass = 0; pass < 2; ++pass) {
        if (TCM && !TCM->MiddlePrincess && TCM->BackPrincess) eng::SendMessage(TCM->BackPrincess.get(), "MoveRight");
        eng::SendMessage(TeamControl_Manager.get(), "CheckPrincessPosition");
        if (TCM && !TCM->FrontPrincess && TCM->MiddlePrincess) eng::SendMessage(TCM->MiddlePrincess.get(), "MoveRight");
        eng::SendMessage(TeamControl_Manager.get(), "CheckPrincessPosition");
    }
}

void Battle_Manager_Cntr::SetSupportPrincessActionMenu(const std::string& SupportPrincessType) {
    TeamControl_Manager_Cntr::SetSupportMenuIcons(CanvasPad.get(), SupportPrincessType);
}

// ---- Wave layout --------------------------------------------------------------------------------------

void Battle_Manager_Cntr::SetBattleEnemy() {
    if (abandoned_) return;
    // 1. and 2.
    if (TCM) TCM->InitAction();
    NextWave_YN = "N";

    // 3. The battle's list: the floor once per reward multiplier (once in the endless dungeon).
    std::string list;
    if (prefs().GetString(Keys::DungeonType) == "UNLIMITED") {
        list = FloorFormation;
    } else {
        int copies = prefs().GetInt(Keys::Multy_Count);
        if (copies < 1 || copies > Data_Manager_Cntr::Max_Multy_Count) {
            const int fixed = std::clamp(copies, 1, Data_Manager_Cntr::Max_Multy_Count);
            eng::Log::warn("Battle_Manager: stored Multy_Count " + std::to_string(copies) + " is outside 1 to " +
                           std::to_string(Data_Manager_Cntr::Max_Multy_Count) + "; the floor is played " +
                           std::to_string(fixed) + " times");
            copies = fixed;
        }
        for (int i = 0; i < copies; ++i) {
            if (i > 0) list += '*';
            list += FloorFormation;
        }
    }

    // 4. The waves and the codes of this one.
    const std::vector<std::string> waves = eng::split(list, '*');
    TotalWaveCount = static_cast<int32_t>(waves.size());
    if (Wave < 0 || Wave >= TotalWaveCount) {
        abandonBattle("Battle_Manager: wave index " + std::to_string(Wave) + " is outside the " +
                      std::to_string(TotalWaveCount) + " waves of the formation \"" + FloorFormation + "\"");
        return;
    }
    const std::vector<std::string> codes = eng::split(waves[static_cast<size_t>(Wave)], ':');

    // 5. The enemies, by position.
    eng::GameObject* team = findLogged("EnemyTeam");
    int spawned = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        const int j = static_cast<int>(i) + 1;
        const std::string& code = codes[i];
        if (code.empty()) {
            eng::Log::warn("Battle_Manager: wave " + std::to_string(Wave + 1) + " of \"" + FloorFormation +
                           "\" has an empty place " + std::to_string(j) + "; skipped");
            continue;
        }
        if (j > kMaxEnemiesPerWave) {
            eng::Log::warn("Battle_Manager: wave " + std::to_string(Wave + 1) + " holds more than " +
                           std::to_string(kMaxEnemiesPerWave) + " enemies; \"" + code + "\" and later are left out");
            break;
        }
        eng::GameObject* obj = eng::Instantiate("Prefab/Enemy/Enemy_" + code, team);
        if (!obj) {
            eng::Log::error("Battle_Manager: enemy \"" + code + "\" has no template; its place stays empty");
            continue;
        }
        auto* ec = obj->GetComponent<Enemy_Cntr>();
        auto* data = obj->GetComponent<Enemy>();
        if (!ec || !data) {
            eng::Log::error("Battle_Manager: the template of enemy \"" + code +
                            "\" lacks its fighter or its record; its place stays empty");
            eng::Destroy(obj);
            continue;
        }
        // 2. Its point: the dragon's for the dragons, by the template's own code.
        if (eng::GameObject* point = positionPoint(atDragonPoint(ec->Enemy_Type) ? "PositionPoint_Dragon"
                                                                                 : "PositionPoint_Enemy_" + std::to_string(j)))
            obj->setPosition(point->localPosition());
        // 3. and 4.
        ec->Enemy_Position = kEnemyPlaces[j];
        obj->setName("Enemy_" + std::to_string(j));
        ec->Enemy_Type = code;
        ec->Enemy_No = j;
        // 5. Scaled stats into the fighter.
        data->getStat_Enemy(code);
        ec->GetBattleStat();
        ++spawned;
    }
    if (spawned == 0) {
        abandonBattle("Battle_Manager: wave " + std::to_string(Wave + 1) + " of \"" + FloorFormation +
                      "\" yields no enemy");
        return;
    }

    // 6. Places and sorting orders.
    eng::SendMessage(EnemyTeamControl_Manager.get(), "CheckEnemyPosition");
}

void Battle_Manager_Cntr::abandonBattle(const std::string& reason) {
    if (abandoned_) return;
    abandoned_ = true;
    BattleEnd_YN = "Y";
    eng::Log::error(reason + "; back to the lobby");
    if (auto* sm = componentOf<System_Manager_Cntr>(System_Manager))
        sm->BattleMessage(LC ? LC->GetText(kFormationErrorWord) : "", 2.0f, "White");
    Invoke("Invoke_ReturnToLobby", 2.0);
}

void Battle_Manager_Cntr::Invoke_ReturnToLobby() {
    prefs().SetString(Keys::TargetScene, "Main");
    eng::LoadScene("Loading");
}

// ---- Warm-up ------------------------------------------------------------------------------------------

void Battle_Manager_Cntr::ResourcePreLoad_Common() {
    eng::GameObject* farAway = findLogged("FarAway");
    // The copies go under a hidden holder, so that none of them wakes or shows.
    eng::GameObject* holder = farAway ? farAway->FindChild("WarmUp") : nullptr;
    if (farAway && !holder) {
        holder = eng::Engine::current().CreateObject("WarmUp", farAway);
        holder->SetActive(false);
    }
    std::set<std::string> done;
    for (const std::string& wave : eng::split(FloorFormation, '*'))
        for (const std::string& code : eng::split(wave, ':')) {
            if (code.empty() || !done.insert(code).second) continue;
            if (eng::GameObject* copy = eng::Instantiate("Prefab/Enemy/Enemy_" + code, holder)) {
                copy->setTag("Untagged");
                copy->SetActive(false);
            }
        }
    arr.clear();
    arr.emplace_back("First_Load");
    eng::SendMessage(Sound_Manager.get(), "CallClip", eng::Value(arr));
}

void Battle_Manager_Cntr::ResourcePreLoad_Princess(const std::string& PrincessType) {
    // The effects each princess type plays belong to the effect pool's table; nothing of it is
    // loaded ahead until the pool can say which they are.
    (void)PrincessType;
}


// ---- Clock --------------------------------------------------------------------------------------------

void Battle_Manager_Cntr::cachePrincesses() {
    Princesses.clear();
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Princess")) Princesses.emplace_back(o);
    for (int i = 0; i < 5; ++i) PrincessCntrAt(i) = nullptr;
    for (size_t i = 0; i < Princesses.size(); ++i) {
        auto* pc = componentOf<Princess_Cntr>(Princesses[i]);
        if (!pc) continue;
        if (i < 5) PrincessCntrAt(static_cast<int>(i)) = pc;
        pc->SliderSetting();
    }
}

void Battle_Manager_Cntr::cacheEnemies() {
    Enemies.clear();
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy")) Enemies.emplace_back(o);
    for (int i = 0; i < 5; ++i) EnemyCntrAt(i) = nullptr;
    for (size_t i = 0; i < Enemies.size(); ++i) {
        auto* ec = componentOf<Enemy_Cntr>(Enemies[i]);
        if (!ec) continue;
        if (i < 5) EnemyCntrAt(static_cast<int>(i)) = ec;
        ec->SliderSetting();
    }
}

void Battle_Manager_Cntr::BattleStart_Slow(float SlowTime) {
    if (abandoned_) return;
    // 1. Both action locks free.
    if (TCM) TCM->InitAction();
    if (ETCM) ETCM->InitAction();
    // 2. to 4. The fighters, cached for the ticks.
    cachePrincesses();
    cacheEnemies();
    // 5. The princess tick.
    CancelInvoke("StaminaRegen_Princess");
    InvokeRepeating("StaminaRegen_Princess", 0.1, 0.1);
    // 6. The battle proper.
    Invoke("BattleStart", SlowTime);
    // 7. One key per battle of the first team, while the key system is on.
    if (Data_Manager_Cntr::KeyOnOff == "Y" && prefs().GetString(Keys::TeamType) == "A")
        prefs().SetInt(Keys::Key, prefs().GetInt(Keys::Key) - 1);
}

void Battle_Manager_Cntr::BattleStart() {
    if (abandoned_) return;
    eng::SettingsStore& store = prefs();
    // 1. The wave just created.
    cacheEnemies();

    // 2. Boss entrance on the last wave, or the dungeon's music when none plays.
    bool boss = false;
    if (Wave == TotalWaveCount - 1)
        for (const eng::ObjectRef& e : Enemies)
            if (auto* ec = componentOf<Enemy_Cntr>(e); ec && eng::contains(ec->Enemy_Type, "Boss")) boss = true;
    if (boss) {
        BossAppear();
    } else if (!Main_Bgm || !Main_Bgm->hasClip()) {
        eng::SendMessage(Sound_Manager.get(), "MainBgmChange", eng::Value("Dungeon_" + store.GetString(Keys::DungeonType)));
    }

    // 3.
    CheckEnemyBabyCount();

    // 4. Ranking clock.
    switch (store.GetInt(Keys::Rank_Dungeon_Mode)) {
        case 0:
            setActive(TimeLimit, false);
            setActive(TotalDamage, false);
            break;
        case 1:
        case 3:
            SetTimeLimit(30);
            SetTotalDamage();
            break;
        case 2:
        case 4:
            SetTimeLimit(60);
            SetTotalDamage();
            break;
        default: break;
    }

    // 5. to 7. Timers, each begun anew.
    CancelInvoke("StaminaRegen_Enemy");
    InvokeRepeating("StaminaRegen_Enemy", 1.0, 0.1);
    if (Data_Manager_Cntr::KeyOnOff == "Y") {
        CancelInvoke("KeyTimeMinus");
        InvokeRepeating("KeyTimeMinus", 1.0, 1.0);
    }
    CancelInvoke("PotionBuffTimeMinus");
    InvokeRepeating("PotionBuffTimeMinus", 1.0, 1.0);

    // 8. Wave banner.
    const std::string count = std::to_string(static_cast<int64_t>(Wave) + 1) + " / " + std::to_string(TotalWaveCount);
    const std::string banner = store.GetInt(Keys::DungeonChapter) == 0
                                   ? "BATTLE " + count
                                   : "TEAM " + store.GetString(Keys::TeamType) + " " + count;
    if (auto* sm = componentOf<System_Manager_Cntr>(System_Manager)) sm->WaveMessage(banner, 2.0f);
}

void Battle_Manager_Cntr::StaminaRegen_Princess() {
    eng::Engine& engine = eng::Engine::current();
    const size_t count = std::min<size_t>(Princesses.size(), 5);
    for (size_t i = 0; i < count; ++i) {
        eng::GameObject* o = Princesses[i].get();
        Princess_Cntr* pc = PrincessCntrAt(static_cast<int>(i));
        if (!o || !pc) continue;
        engine.guard(o, "Princess_Cntr.StaminaRegen", [pc] { pc->StaminaRegen(); });
        if (!Princesses[i]) continue;  // the step may have ended her
        engine.guard(o, "Princess_Cntr.SliderUpdate", [pc] { pc->SliderUpdate(); });
    }
    CheckFloorBuffMark();
}

void Battle_Manager_Cntr::StaminaRegen_Enemy() {
    eng::Engine& engine = eng::Engine::current();
    const size_t count = std::min<size_t>(Enemies.size(), 5);
    for (size_t i = 0; i < count; ++i) {
        eng::GameObject* o = Enemies[i].get();
        Enemy_Cntr* ec = EnemyCntrAt(static_cast<int>(i));
        if (!o || !ec) continue;
        engine.guard(o, "Enemy_Cntr.StaminaRegen", [ec] { ec->StaminaRegen(); });
        if (!Enemies[i]) continue;
        engine.guard(o, "Enemy_Cntr.SliderUpdate", [ec] { ec->SliderUpdate(); });
    }
}

void Battle_Manager_Cntr::CheckFloorBuffMark() {
    FloorBuffMarkPositionNo = 0;
    for (int i = 0; i < 9; ++i)
        if (eng::Image* mark = FloorMark(i)) mark->fillAmount = mark->fillAmount - 0.01f;
    for (int i = 0; i < 9; ++i) {
        eng::Image* mark = FloorMark(i);
        if (!mark) continue;
        eng::GameObject* o = mark->gameObject();
        if (mark->fillAmount <= 0.0f) {
            if (o->activeSelf()) o->SetActive(false);
            continue;
        }
        if (!o->activeSelf()) o->SetActive(true);
        if (static_cast<size_t>(FloorBuffMarkPositionNo) < arrFloorBuffMarkPosition.size())
            o->setLocalPosition(arrFloorBuffMarkPosition[static_cast<size_t>(FloorBuffMarkPositionNo)]);
        ++FloorBuffMarkPositionNo;
    }
}

// ---- Potion buffs and keys ----------------------------------------------------------------------------

void Battle_Manager_Cntr::PotionBuffTimeMinus() {
    eng::SettingsStore& store = prefs();
    if (const int t = store.GetInt(Keys::ExpBuffTime); t > 0) store.SetInt(Keys::ExpBuffTime, t - 1);
    if (const int t = store.GetInt(Keys::BehaviorBuffTime); t > 0) store.SetInt(Keys::BehaviorBuffTime, t - 1);
    CheckPotionBuff();
}

void Battle_Manager_Cntr::CheckPotionBuff() {
    BuffCount = 0;
    auto show = [this](const char* timeKey, const char* typeKey, eng::ObjectRef& icon) {
        eng::SettingsStore& store = prefs();
        const int t = store.GetInt(timeKey);
        if (t <= 0) {
            setActive(icon, false);
            store.SetString(typeKey, "");
            return;
        }
        if (!icon) return;
        if (eng::GameObject* type = icon->Find("Img_BuffType"))
            if (auto* img = type->GetComponent<eng::Image>()) img->sprite = "Sprite/Item/Potion/" + store.GetString(typeKey);
        setText(icon.get(), "Txt_Time", std::to_string(t / 60) + " : " + std::to_string(t % 60));
        if (static_cast<size_t>(BuffCount) < arrPotionBuffPosition.size())
            icon->setLocalPosition(arrPotionBuffPosition[static_cast<size_t>(BuffCount)]);
        icon->SetActive(true);
        ++BuffCount;
    };
    show(Keys::ExpBuffTime, Keys::ExpBuffType, ExpBuff);
    show(Keys::BehaviorBuffTime, Keys::BehaviorBuffType, BehaviorBuff);
}

void Battle_Manager_Cntr::KeyTimeMinus() {
    eng::SettingsStore& store = prefs();
    const int key = store.GetInt(Keys::Key);
    if (key >= Data_Manager_Cntr::KeyMax) return;
    const int left = store.GetInt(Keys::KeyTime);
    if (left >= 1) {
        store.SetInt(Keys::KeyTime, left - 1);
    } else {
        store.SetInt(Keys::KeyTime, Data_Manager_Cntr::KeyTime);
        store.SetInt(Keys::Key, key + 1);
    }
}

// ---- Ranking clock and damage total -------------------------------------------------------------------

int32_t Battle_Manager_Cntr::DamageTotal() const {
    const float sum =
        Princess_1_DealAmount + Princess_2_DealAmount + Princess_3_DealAmount + Princess_4_DealAmount + Princess_5_DealAmount;
    const float up = std::ceil(sum);
    if (std::isnan(up)) return 0;
    if (up >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (up < -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(up);
}

void Battle_Manager_Cntr::SetTimeLimit(float TimeL) {
    LimitTime = TimeL;
    setText(TimeLimit.get(), "Txt_Value", Common::ChangeFloatTostring2(LimitTime));
    setActive(TimeLimit, true);
    InvokeRepeating("TimeLimitMinus", 0.01, 0.01);
}

void Battle_Manager_Cntr::TimeLimitMinus() {
    // A battle that already ended another way has recorded its score; the clock only stops.
    if (BattleEnd_YN == "Y") {
        CancelInvoke("TimeLimitMinus");
        return;
    }
    LimitTime = LimitTime - 0.01f;
    if (LimitTime >= 0.0f) {
        setText(TimeLimit.get(), "Txt_Value", Common::ChangeFloatTostring2(LimitTime));
        return;
    }
    // Time is up.
    setText(TimeLimit.get(), "Txt_Value", "0");
    BattleEnd_YN = "Y";
    BattleEndTime = eng::Clock::now();
    StartCoroutine("IE_ShowResult", eng::Value("Win"));
    CancelInvoke("TimeLimitMinus");
    recordRankingScore();
}

void Battle_Manager_Cntr::stopRankingClock() {
    if (!IsInvoking("TimeLimitMinus")) return;
    CancelInvoke("TimeLimitMinus");
    recordRankingScore();
}

void Battle_Manager_Cntr::recordRankingScore() {
    const int32_t total = DamageTotal();
    const int mode = prefs().GetInt(Keys::Rank_Dungeon_Mode);
    const std::string key = Keys::Max_Damage_Mode(mode);
    if (prefs().GetInt(key) >= total) return;
    prefs().SetInt(key, total);
    sendBoardScore(total, GPGS::RankModeBoard(mode));
}

void Battle_Manager_Cntr::sendBoardScore(int32_t score, std::string_view board) {
    ht.clear();
    ht.set("Score", eng::Value(score));
    ht.set("BoardID", eng::Value(std::string(board)));
    eng::SendMessage(eng::Find("GPGS"), "SendBoardScore", eng::Value(ht));
}

void Battle_Manager_Cntr::SetTotalDamage() {
    setText(TotalDamage.get(), "Txt_Value", "0");
    setActive(TotalDamage, true);
    InvokeRepeating("TotalDamagePlus", 0.1, 0.1);
}

void Battle_Manager_Cntr::TotalDamagePlus() { setText(TotalDamage.get(), "Txt_Value", std::to_string(DamageTotal())); }

// ---- Waves and the end --------------------------------------------------------------------------------

void Battle_Manager_Cntr::NextWave() {
    // After a defeat or a time-out no further wave is laid out and no best is raised.
    if (BattleEnd_YN == "Y") return;
    eng::SettingsStore& store = prefs();
    // 1.
    ++Wave;
    // 2. The endless climb's best wave (the climb itself only, not the ranking modes).
    if (store.GetString(Keys::DungeonType) == "UNLIMITED" && store.GetInt(Keys::Rank_Dungeon_Mode) == 0) {
        const std::string best = Keys::DungeonClearCount_Max("UNLIMITED");
        if (Wave > store.GetInt(best)) {
            store.SetInt(best, Wave);
            sendBoardScore(Wave, GPGS::Board_UnlimitedWave);
        }
    }
    // 3. The next wave behind the black fade.
    if (Wave != TotalWaveCount) {
        OpenBlack();
        Invoke("SetBattleEnemy", 0.6);
        Invoke("CloseBlack", 0.6);
        Invoke("BattleStart", 0.7);
        return;
    }
    // 4. The last wave is cleared.
    BattleEnd_YN = "Y";
    BattleEndTime = eng::Clock::now();
    CancelInvoke("PotionBuffTimeMinus");
    stopRankingClock();
    auto* chat = componentOf<Chat_Manager_Cntr>(Chat_Manager);
    if (!chat) throw std::runtime_error("no dialogue engine on \"Chat_Manager\" to play the end story");
    chat->Story(std::to_string(store.GetInt(Keys::Day)), "BattleEnd");
}

void Battle_Manager_Cntr::BattleEnd() {
    CancelInvoke("PotionBuffTimeMinus");
    stopRankingClock();
    BattleEndTime = eng::Clock::now();
    StartCoroutine("IE_ShowResult", eng::Value("Lose"));
}

void Battle_Manager_Cntr::CheckEnemyBabyCount() {
    EnemyBabyCount = 0;
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy")) {
        auto* ec = o->GetComponent<Enemy_Cntr>();
        if (!ec || !(ec->HP > 0.0f) || eng::contains(ec->Enemy_Type, "Boss")) continue;
        EnemyLastBaby = o;
        ++EnemyBabyCount;
    }
}

void Battle_Manager_Cntr::BossAppear() {
    if (bossAppear_.running()) return;  // one entrance at a time
    bossAppear_ = StartCoroutine("IE_BossAppear");
}

eng::Routine Battle_Manager_Cntr::IE_BossAppear() {
    if (Main_Bgm) eng::Tweens::volume(Main_Bgm, 0.0f, 0.5);
    co_await eng::WaitForSeconds(0.5);
    arr.clear();
    arr.emplace_back("BossAppear");
    eng::SendMessage(Sound_Manager.get(), "CallClip", eng::Value(arr));
    co_await eng::WaitForSeconds(2.5);
    eng::SendMessage(Sound_Manager.get(), "MainBgmChange", eng::Value("Blader_Loop"));
}

void Battle_Manager_Cntr::OpenBlack() {
    if (eng::Image* black = blackPanel()) eng::Tweens::fade(black, 1.0f, 0.5);
}

void Battle_Manager_Cntr::CloseBlack() {
    if (eng::Image* black = blackPanel()) eng::Tweens::fade(black, 0.0f, 0.5);
}

// ---- Rewards ------------------------------------------------------------------------------------------

namespace {

// The twelve skill-book codes, each raising SkillBook_Count_<class> of the same class word.
const char* const kSkillBookClasses[] = {"BigSword", "Sword",       "Sniper",    "Scythe",
                                         "Axe",      "Hammer",      "Shield",    "Staff",
                                         "WhiteMagic", "DoubleSword", "DoubleGun", "Lancer"};
const char* const kWeaponTypes[] = {"Scythe", "SniperGun", "Staff", "GreatSword", "Spear",
                                    "Dagger", "Axe",       "Hammer", "Claw",      "Sword"};
const char* const kArmourTypes[] = {"Shoes", "Coat", "Ring", "Shield", "Armor", "Necklace", "Helmet", "Gloves", "Belt"};

template <size_t N>
bool oneOf(const std::string& s, const char* const (&list)[N]) {
    for (const char* x : list)
        if (s == x) return true;
    return false;
}

// The fields of a stored record, "Name:Value|Name:Value|...", as (name, value) in stored order.
std::vector<std::pair<std::string, std::string>> recordFields(const std::string& record) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& field : eng::split(record, '|')) {
        std::vector<std::string> nv = eng::split(field, ':');
        if (nv.size() < 2) continue;
        out.emplace_back(std::move(nv[0]), std::move(nv[1]));
    }
    return out;
}

std::string fieldOf(const std::string& record, const char* name) {
    for (const auto& [n, v] : recordFields(record))
        if (n == name) return v;
    return "";
}

// The extra material per difficulty step: 1 in the first chapter, 2 in the second, none else.
std::optional<int32_t> materialBonus(int32_t chapter) {
    if (chapter == 0) return 1;
    if (chapter == 1) return 2;
    return std::nullopt;
}

// Sets a field by name on every script of `obj` that has one (the item icon's Slot and SlotName).
void setScriptField(eng::GameObject* obj, const std::string& field, const eng::Value& v) {
    for (const auto& c : obj->components())
        if (c->scriptClass().findField(field)) c->setField(field, v);
}

void showChild(eng::GameObject* parent, const char* path, bool on) {
    if (eng::GameObject* o = parent ? parent->Find(path) : nullptr) o->SetActive(on);
}

eng::GameObject* rewardHolder() {
    return eng::Engine::current().FindPath("CanvasResult/DungeonResultWindow/GetItem");
}

const char* const kRewardFrames[] = {"InvRewardItem_1",     "InvRewardItem_2",     "InvRewardMeterial_1",
                                     "InvRewardMeterial_2", "InvRewardMeterial_3", "InvRewardMeterial_4"};

}  // namespace

int32_t Battle_Manager_Cntr::RewardGoldChance(std::string_view D, int32_t d, int32_t m) {
    struct Row {
        const char* type;
        int32_t kd, km;
    };
    static const Row rows[] = {{"A", 1, 5},  {"B", 1, 5},  {"C", 1, 6},  {"D", 2, 6},  {"E", 2, 7},
                               {"F", 2, 7},  {"G", 3, 8},  {"H", 3, 8},  {"I", 3, 9},  {"Z", 3, 9},
                               {"J", 4, 10}, {"K", 4, 11}, {"L", 4, 12}, {"M", 5, 13}, {"N", 5, 14},
                               {"O", 5, 15}, {"P", 6, 16}, {"Q", 6, 17}, {"R", 6, 18}, {"S", 7, 19}};
    for (const Row& r : rows)
        if (D == r.type) return d * r.kd + m * r.km;
    return 0;
}

void Battle_Manager_Cntr::RewardGoldOnOff() {
    eng::SettingsStore& store = prefs();
    eng::GameObject* badge = eng::Engine::current().FindPath("CanvasResult/DungeonResultWindow/GetItem/Reward_Gold");
    if (badge) badge->SetActive(false);
    const std::string D = store.GetString(Keys::DungeonType);
    const int32_t chance =
        RewardGoldChance(D, store.GetInt(Keys::DungeonDifficulty(D)), store.GetInt(Keys::Multy_Count));
    const int r = eng::Random::Range(0, 101);
    if (r < chance) {
        GoldReward_YN = "Y";
        if (badge) badge->SetActive(true);
    }
}

void Battle_Manager_Cntr::ClickRewardGold() {
    if (GoldGive_YN != "N" || GoldReward_YN != "Y") return;
    GoldGive_YN = "Y";
    prefs().SetInt(Keys::Gold, prefs().GetInt(Keys::Gold) + 1);
}

void Battle_Manager_Cntr::GiveReward() {
    if (rewardPaid_) {
        eng::Log::warn("Battle_Manager: the rewards of this battle were paid already");
        return;
    }
    rewardPaid_ = true;
    eng::SettingsStore& store = prefs();
    const std::string D = store.GetString(Keys::DungeonType);
    const int32_t d = store.GetInt(Keys::DungeonDifficulty(D));
    const int32_t M = store.GetInt(Keys::Multy_Count);

    // 1. The frames.
    SetRewardItem("InvRewardItem_1");
    SetRewardItem("InvRewardItem_2");
    for (int k = 1; k <= 4; ++k) SetRewardMaterial("InvRewardMeterial_" + std::to_string(k));

    // 2. and 3. The two items, each into the first free bag slot, once whatever the multiplier.
    for (int k = 1; k <= 2; ++k) {
        const std::string record = store.GetString(Keys::InvRewardItem(k, D, d));
        if (fieldOf(record, "Code").empty()) continue;  // an empty pool slot pays nothing
        const int n = Item_Manager_Cntr::FirstFreeBagSlot();
        if (n == 0) {
            eng::Log::warn("Battle_Manager: the bag is full; reward item " + std::to_string(k) + " (" +
                           fieldOf(record, "Code") + ") is left out");
            continue;
        }
        store.SetString(Keys::Inv(n), record);
    }

    // 4. Skill books, once per multiplier.
    for (int32_t rep = 0; rep < M; ++rep)
        for (int k = 1; k <= 2; ++k)
            for (const auto& [name, value] : recordFields(store.GetString(Keys::InvRewardMeterial(k, D, d)))) {
                if (name != "Code" || value.empty()) continue;
                for (const char* cls : kSkillBookClasses)
                    if (value == std::string("SkillBook_") + cls) {
                        const std::string key = Keys::SkillBook_Count(cls);
                        store.SetInt(key, store.GetInt(key) + 1);
                    }
            }

    // 5. Set materials, once per multiplier: d + 1 a time in the first chapter, d + 2 in the second.
    const std::optional<int32_t> b = materialBonus(store.GetInt(Keys::DungeonChapter));
    for (int32_t rep = 0; rep < M; ++rep)
        for (int k = 3; k <= 4; ++k)
            for (const auto& [name, value] : recordFields(store.GetString(Keys::InvRewardMeterial(k, D, d)))) {
                if (name != "SetNo" || value.empty() || !b) continue;
                const std::optional<int32_t> set = eng::parseInt32(value);
                if (!set) {
                    eng::Log::error("Battle_Manager: reward material " + std::to_string(k) + " has the set number " +
                                    eng::quoteForLog(value) + "; nothing is added for it");
                    continue;
                }
                const std::string key = Keys::Material_Count(*set);
                store.SetInt(key, store.GetInt(key) + d + *b);
            }
}

void Battle_Manager_Cntr::SetRewardItem(const std::string& SlotName) { buildRewardWidget(SlotName, false); }

void Battle_Manager_Cntr::SetRewardMaterial(const std::string& SlotName) { buildRewardWidget(SlotName, true); }

void Battle_Manager_Cntr::buildRewardWidget(const std::string& SlotName, bool material) {
    eng::SettingsStore& store = prefs();
    const std::string D = store.GetString(Keys::DungeonType);
    const int32_t d = store.GetInt(Keys::DungeonDifficulty(D));
    eng::GameObject* getItem = rewardHolder();
    eng::GameObject* frame = getItem ? getItem->FindChild(SlotName) : nullptr;
    if (!frame) {
        eng::Log::error("Battle_Manager: the result window has no reward frame \"" + SlotName + "\"");
        return;
    }
    eng::GameObject* widget = nullptr;
    std::string code, type;
    auto widgetText = [&widget](const char* child) -> eng::Text* {
        eng::GameObject* o = widget ? widget->Find(child) : nullptr;
        return o ? o->GetComponent<eng::Text>() : nullptr;
    };
    auto widgetImage = [&widget](const char* child) -> eng::Image* {
        eng::GameObject* o = widget ? widget->Find(child) : nullptr;
        return o ? o->GetComponent<eng::Image>() : nullptr;
    };
    for (const auto& [name, value] : recordFields(store.GetString(Keys::RewardPool(SlotName, D, d)))) {
        if (name == "Code" && !value.empty()) {
            code = value;
            widget = eng::Instantiate(material ? "Prefab/Item/RewardItem" : "Prefab/Item/ResultItem", getItem);
            if (!widget) continue;  // logged by the loader
            widget->setPosition(frame->position());
            widget->setLocalScale(eng::Vec3{0.9f, 0.9f, 0.9f});
            setScriptField(widget, "Slot", eng::Value(frame->ref()));
            setScriptField(widget, "SlotName", eng::Value(SlotName));
            widget->setName(eng::replaceAll(widget->name(), "(Clone)", ""));
            widget->setTag("Reward");
        } else if (name == "Type1" && !value.empty()) {
            if (eng::Image* img = widgetImage("Img_Item")) img->sprite = "Sprite/Item/" + value + "/" + code;
            type = value;
        } else if (name == "Class" && !value.empty()) {
            if (auto* img = frame->GetComponent<eng::Image>()) {
                eng::Color c = Common::getItemClassColorTextAndBorder(value);
                c.a = 1.0f;
                img->color = c;
            }
        } else if (name == "Value") {
            if (material) {
                showChild(widget, "Img_Type", false);
                showChild(widget, "Txt_Value", false);
                continue;
            }
            if (value.empty()) continue;
            const char* icon = oneOf(type, kWeaponTypes)   ? "Sprite/Item/Skill/ATK"
                               : oneOf(type, kArmourTypes) ? "Sprite/Item/Skill/DEF"
                                                           : nullptr;
            if (icon) {
                if (eng::Text* t = widgetText("Txt_Value")) t->text = value;
                if (eng::Image* img = widgetImage("Img_Type")) img->sprite = icon;
            }
            showChild(widget, "Img_Type", true);
            showChild(widget, "Txt_Value", true);
        }
    }
    if (!material || !widget) return;
    // The number given, exactly what GiveReward adds.
    const int32_t M = store.GetInt(Keys::Multy_Count);
    if (SlotName == "InvRewardMeterial_1" || SlotName == "InvRewardMeterial_2") {
        if (eng::Text* t = widgetText("Txt_Count")) t->text = std::to_string(M);
    } else if (const std::optional<int32_t> b = materialBonus(store.GetInt(Keys::DungeonChapter))) {
        if (eng::Text* t = widgetText("Txt_Count")) t->text = std::to_string(static_cast<int64_t>(M) * (d + *b));
    }
    showChild(widget, "Txt_x", true);
    showChild(widget, "Txt_Count", true);
}

// ---- Result window ------------------------------------------------------------------------------------

std::string Battle_Manager_Cntr::PlayTimeText(int64_t seconds, const std::string& minuteWord,
                                              const std::string& secondWord) {
    if (seconds < 0) seconds = 0;
    const int64_t m = (seconds / 60) % 60;
    const int64_t s = seconds % 60;
    if (m < 1) return std::to_string(s) + secondWord;
    return std::to_string(m) + minuteWord + " " + std::to_string(s) + secondWord;
}

void Battle_Manager_Cntr::requestClip(const eng::ObjectRef& manager, const char* clip) {
    arr.clear();
    arr.emplace_back(clip);
    eng::SendMessage(manager.get(), "CallClip", eng::Value(arr));
}

eng::Routine Battle_Manager_Cntr::IE_ShowResult(std::string Type) {
    // Step 1.
    BattleWinOrLoss = Type;
    eng::Log::info("Battle_Manager: the battle is over, result \"" + Type + "\"");
    int32_t PrincessResultCount = 1;
    const int64_t PlayTime = eng::secondsBetween(BattleStartTime, BattleEndTime);
    eng::ObjectRef DungeonResultWindow;
    if (eng::GameObject* canvas = eng::Find("CanvasResult")) DungeonResultWindow = canvas->Find("DungeonResultWindow");
    if (!DungeonResultWindow)
        eng::Log::error("Battle_Manager: no \"CanvasResult\"/\"DungeonResultWindow\"; the result is booked unseen");
    co_await eng::WaitForSeconds(1.0);

    // Step 2, all at once.
    eng::SettingsStore& store = prefs();
    eng::GameObject* window = DungeonResultWindow.get();
    auto text = [this](const char* id) { return LC ? LC->GetText(id) : std::string(); };
    auto setTextAt = [window](const char* path, const std::string& value) {
        eng::GameObject* o = window ? window->Find(path) : nullptr;
        if (auto* t = o ? o->GetComponent<eng::Text>() : nullptr) t->text = value;
    };
    auto show = [window](const char* path, bool on) { showChild(window, path, on); };
    auto frames = [window](bool on) {
        for (const char* f : kRewardFrames) showChild(window, (std::string("GetItem/") + f).c_str(), on);
    };
    auto headline = [&](const char* id, eng::Color c) {
        eng::GameObject* o = window ? window->Find("Result/Txt_Title") : nullptr;
        if (auto* t = o ? o->GetComponent<eng::Text>() : nullptr) {
            t->text = text(id);
            t->color = c;
        }
    };
    auto fadeMusic = [this] {
        if (Main_Bgm) eng::Tweens::volume(Main_Bgm, 0.0f, 0.5).setEase(eng::Ease::InExpo);
    };

    // 1. and 2. The window and the duration.
    if (window) window->SetActive(true);
    setTextAt("Result/Txt_Time_Title", text("TOTAL_TIME") + " : ");
    setTextAt("Result/Txt_Time_Value", PlayTimeText(PlayTime, text("MINUTE"), text("SECOND")));

    // 3. One row per placed princess, packed into the first places.
    eng::GameObject* status = window ? window->Find("PrincessStatus") : nullptr;
    for (int n = 1; n <= 5; ++n) {
        eng::GameObject* row = status ? status->FindChild("Princess_" + std::to_string(n)) : nullptr;
        if (!row) continue;
        const std::string& P = *PrincessType(n);
        if (P.empty()) {
            row->SetActive(false);
            continue;
        }
        const int k = store.GetInt(Keys::Princess_Skin(P));
        if (eng::GameObject* portrait = row->FindChild("Img_Portrait")) {
            auto* img = portrait->GetComponent<eng::Image>();
            if (*PrincessDie_YN(n) != "Y") {
                const std::string suffix = k < 1 ? "" : "_Skin_" + std::to_string(k);
                if (img) img->sprite = "Sprite/Item/Princess/Princess_" + P + suffix;
                if (auto* anim = portrait->GetComponent<eng::Animator>())
                    anim->setController("Animator/Ani_Princess_" + P + suffix);
            } else if (img) {
                img->sprite = "Sprite/Item/Princess/Princess_" + P + (k < 1 ? "_Off" : "_Off_Skin_" + std::to_string(k));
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
        if (*LevelAmount(n) > 0.0f) {
            if (arrow) arrow->SetActive(true);
            const int32_t level = *PrincessLevel(n);
            rowText("Txt_Level_Value", std::to_string(level) + " -> " +
                                           eng::formatFloatShortest(static_cast<float>(level) + *LevelAmount(n)));
        } else {
            if (arrow) arrow->SetActive(false);
            rowText("Txt_Level_Title", "");
            rowText("Txt_Level_Value", "");
        }
        if (const eng::Value* place = HT_Princess_Result_Position.find(std::to_string(PrincessResultCount)))
            row->setLocalPosition(place->asVec3());
        ++PrincessResultCount;
    }

    // 4. The blurred battle behind the window; the pad's panels go.
    if (auto* cam = componentOf<eng::Camera>(MainCamera)) cam->blur = true;
    for (const char* panel : {"Tager", "Support", "Stage", "Buff"}) showChild(CanvasPad.get(), panel, false);

    // 5. The outcome.
    const std::string T = store.GetString(Keys::DungeonType);
    const bool chapter2 = store.GetInt(Keys::DungeonChapter) == 1;
    const bool teamB = store.GetString(Keys::TeamType) == "B";
    const std::string countKey = Keys::DungeonClearCount(T);
    if (Type == "Win" && (!chapter2 || teamB)) {
        // A: a win that pays.
        frames(true);
        if (T != "UNLIMITED") GiveReward();
        headline("BATTLE_RESULT_SUCCESS", eng::Color{1, 1, 1, 1});
        fadeMusic();
        requestClip(Sound_Manager, "Victory");
        show("Menu/Button_NextTeam", false);
        const int32_t c = store.GetInt(countKey);
        const int32_t F = Common::getMaxStage(T);
        if (T != "UNLIMITED" && c < F - 1) {
            show("Menu/Button_NextStage", true);
            show("Menu/Button_Restart", false);
            if (eng::GameObject* retry = eng::Engine::current().FindPath("CanvasOption/Option/Button_Retry"))
                if (auto* button = retry->GetComponent<eng::Button>()) button->interactable = false;
            NextStageOffered_YN = "Y";
        } else {
            show("Menu/Button_NextStage", false);
            show("Menu/Button_Restart", true);
        }
        if (T != "UNLIMITED") {
            store.SetInt(Keys::Day, store.GetInt(Keys::Day) + 1);
            if (c < F - 1) {
                store.SetInt(countKey, c + 1);
                const std::string best = Keys::DungeonClearCount_Max(T);
                if (store.GetInt(best) < c + 1) store.SetInt(best, c + 1);
            }
        }
        ClickRewardGold();
    } else if (Type == "Win") {
        // B: the first team's win in the second chapter; the second team fights the same floor.
        frames(false);
        show("GetItem/Reward_Gold", false);
        headline("BATTLE_TEAM_A_SUCCESS", eng::Color{0, 0.39215687f, 1, 1});
        show("Menu/Button_Back", false);
        show("Menu/Button_NextStage", false);
        show("Menu/Button_Restart", false);
        show("Menu/Button_NextTeam", true);
    } else {
        // C: a defeat; the dungeon falls back one floor.
        show("GetItem/Reward_Gold", false);
        if (const int32_t c = store.GetInt(countKey); c > 0) store.SetInt(countKey, c - 1);
        frames(false);
        headline("BATTLE_RESULT_FAIL", eng::Color{1, 0, 0, 1});
        show("Menu/Button_Restart", true);
        show("Menu/Button_NextStage", false);
        show("Menu/Button_NextTeam", false);
        fadeMusic();
        requestClip(Sound_Manager, "Lose");
    }

    // 6. and 7.
    store.SetString(Keys::TeamType, "A");
    co_await eng::NextFrame();
}

// ---- The ways on --------------------------------------------------------------------------------------

int32_t Battle_Manager_Cntr::FreeBagSlotCount() {
    int32_t free = 0;
    for (int n = 1; n <= Data_Manager_Cntr::InvCommonSize && free < 2; ++n)
        if (prefs().GetString(Keys::Inv(n)).empty()) ++free;
    return free;
}

std::string Battle_Manager_Cntr::ReStartRefusal(std::string_view keyOnOff, int32_t key, int32_t freeSlots) {
    if (keyOnOff == "Y" && key < 1) return "THERE_IS_NO_KEY";
    if (freeSlots < 2) return "THERE_IS_NO_EMPTY_1";
    return "";
}

void Battle_Manager_Cntr::refuse(const std::string& word) {
    if (auto* sm = componentOf<System_Manager_Cntr>(System_Manager))
        sm->BattleMessage(LC ? LC->GetText(word) : "", 2.0f, "Red");
}

void Battle_Manager_Cntr::ReStart() {
    const std::string word =
        ReStartRefusal(Data_Manager_Cntr::KeyOnOff, prefs().GetInt(Keys::Key), FreeBagSlotCount());
    if (!word.empty()) {
        refuse(word);
        return;
    }
    requestClip(UI_Sound_Manager, "ButtonClick_1");
    eng::Time::setTimeScale(1.0f);
    StartCoroutine("IE_ReStart");
}

void Battle_Manager_Cntr::NextStage() {
    const std::string word =
        ReStartRefusal(Data_Manager_Cntr::KeyOnOff, prefs().GetInt(Keys::Key), FreeBagSlotCount());
    if (!word.empty()) {
        refuse(word);
        return;
    }
    if (BattleWinOrLoss != "Win") return;
    // Only when the result window offered the next floor: on the last floor the count stays
    // below the floor count although no floor is left.
    if (NextStageOffered_YN != "Y") return;
    const std::string T = prefs().GetString(Keys::DungeonType);
    if (prefs().GetInt(Keys::DungeonClearCount(T)) >= Common::getMaxStage(T)) return;
    requestClip(UI_Sound_Manager, "ButtonClick_1");
    eng::Time::setTimeScale(1.0f);
    StartCoroutine("IE_ReStart");
}

void Battle_Manager_Cntr::NextTeam() {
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
    prefs().SetString(Keys::TargetScene, "Main");
    eng::LoadScene("Loading");
    Singleton<MemoryManager>::Instance().OnMemoryClear();
}

// ---- Story staging ------------------------------------------------------------------------------------

void Battle_Manager_Cntr::SetStoryPrincess(eng::ValueTable HT_Princess) {
    // 1. and 2.
    showChild(CanvasPad.get(), "Support", false);
    showChild(CanvasPad.get(), "Tager", false);
    Princesses.clear();
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Princess")) {
        Princesses.emplace_back(o);
        eng::Destroy(o);
    }
    // 3. The figures of the table.
    eng::GameObject* team = findLogged("Team");
    for (const auto& [P, v] : HT_Princess) {
        if (!v.isString()) {
            eng::Log::error("Battle_Manager: staging of princess \"" + P + "\" names no point (" + v.toString() + ")");
            continue;
        }
        const std::string point = v.asString();
        eng::GameObject* obj = eng::Instantiate("Prefab/Princess/Princess_" + P, team);
        if (!obj) continue;  // logged by the loader
        if (eng::GameObject* p = positionPoint(point)) obj->setPosition(p->localPosition());
        if (eng::contains(point, "Enemy")) {
            eng::Vec3 s = obj->localScale();
            s.x = -s.x;
            obj->setLocalScale(s);
        }
        auto* data = obj->GetComponent<Princess>();
        auto* pc = obj->GetComponent<Princess_Cntr>();
        try {
            if (data) data->getAllStat(P);
            if (pc) pc->GetBattleStat();
        } catch (const std::exception& e) {
            eng::Log::error("Battle_Manager: staged princess \"" + P + "\" stands without her stats: " + e.what());
        }
        if (eng::GameObject* ui = obj->FindChild("CanvasUI")) ui->SetActive(false);
        obj->setName("Princess_" + P);
    }
}

void Battle_Manager_Cntr::SetStoryEnemy(eng::ValueTable HT_Enemy) {
    Enemies.clear();
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy")) {
        Enemies.emplace_back(o);
        eng::Destroy(o);
    }
    eng::GameObject* team = findLogged("EnemyTeam");
    for (const auto& [C, v] : HT_Enemy) {
        if (!v.isString()) {
            eng::Log::error("Battle_Manager: staging of enemy \"" + C + "\" names no point (" + v.toString() + ")");
            continue;
        }
        eng::GameObject* obj = eng::Instantiate("Prefab/Enemy/Enemy_" + C, team);
        if (!obj) continue;
        if (eng::GameObject* p = positionPoint(v.asString())) obj->setPosition(p->localPosition());
        if (eng::GameObject* ui = obj->FindChild("CanvasUI")) ui->SetActive(false);
        obj->setName("Enemy" + C);
    }
}

// ---- Reflection ---------------------------------------------------------------------------------------

void Battle_Manager_Cntr::Reflect(eng::ClassBuilder<Battle_Manager_Cntr>& c) {
    using B = Battle_Manager_Cntr;
    c.method("SetBattleBackGround", &B::SetBattleBackGround);
    c.method("SetBattlePrincess", &B::SetBattlePrincess);
    c.method("SetBattleEnemy", &B::SetBattleEnemy);
    c.method("SettingFloorBuffMkar", &B::SettingFloorBuffMkar);
    c.method("SetSupportPrincessActionMenu", &B::SetSupportPrincessActionMenu);
    c.method("ResourcePreLoad_Common", &B::ResourcePreLoad_Common);
    c.method("ResourcePreLoad_Princess", &B::ResourcePreLoad_Princess);
    c.method("RewardGoldOnOff", &B::RewardGoldOnOff);
    c.method("BattleStart_Slow", &B::BattleStart_Slow);
    c.method("BattleStart", &B::BattleStart);
    c.method("StaminaRegen_Princess", &B::StaminaRegen_Princess);
    c.method("StaminaRegen_Enemy", &B::StaminaRegen_Enemy);
    c.method("CheckFloorBuffMark", &B::CheckFloorBuffMark);
    c.method("SetTimeLimit", &B::SetTimeLimit);
    c.method("TimeLimitMinus", &B::TimeLimitMinus);
    c.method("SetTotalDamage", &B::SetTotalDamage);
    c.method("TotalDamagePlus", &B::TotalDamagePlus);
    c.method("KeyTimeMinus", &B::KeyTimeMinus);
    c.method("PotionBuffTimeMinus", &B::PotionBuffTimeMinus);
    c.method("CheckPotionBuff", &B::CheckPotionBuff);
    c.method("NextWave", &B::NextWave);
    c.method("BattleEnd", &B::BattleEnd);
    c.method("CheckEnemyBabyCount", &B::CheckEnemyBabyCount);
    c.method("BossAppear", &B::BossAppear);
    c.method("OpenBlack", &B::OpenBlack);
    c.method("CloseBlack", &B::CloseBlack);
    c.method("Invoke_ReturnToLobby", &B::Invoke_ReturnToLobby);
    c.routine("IE_BossAppear", &B::IE_BossAppear);
    c.routine("IE_ShowResult", &B::IE_ShowResult);
    c.method("GiveReward", &B::GiveReward);
    c.method("SetRewardItem", &B::SetRewardItem);
    c.method("SetRewardMaterial", &B::SetRewardMaterial);
    c.method("ClickRewardGold", &B::ClickRewardGold);
    c.method("ReStart", &B::ReStart);
    c.method("NextStage", &B::NextStage);
    c.method("NextTeam", &B::NextTeam);
    c.method("ButtonClick_GoToLobby", &B::ButtonClick_GoToLobby);
    c.method("GoToLobby", &B::GoToLobby);
    c.routine("IE_ReStart", &B::IE_ReStart);
    c.routine("IE_GoToLobby", &B::IE_GoToLobby);
    c.method("SetStoryPrincess", &B::SetStoryPrincess);
    c.method("SetStoryEnemy", &B::SetStoryEnemy);

    c.field("TeamControl_Manager", &B::TeamControl_Manager);
    c.field("EnemyTeamControl_Manager", &B::EnemyTeamControl_Manager);
    c.field("Enemy_Manager", &B::Enemy_Manager);
    c.field("Sound_Manager", &B::Sound_Manager);
    c.field("UI_Sound_Manager", &B::UI_Sound_Manager);
    c.field("Chat_Manager", &B::Chat_Manager);
    c.field("Ani_Manager", &B::Ani_Manager);
    c.field("Damage_Value_Manager", &B::Damage_Value_Manager);
    c.field("System_Manager", &B::System_Manager);
    c.field("Lang_Manager", &B::Lang_Manager);
    c.field("EnemyBabyCount", &B::EnemyBabyCount);
    c.field("EnemyLastBaby", &B::EnemyLastBaby);
    c.field("CanvasMain", &B::CanvasMain);
    c.field("CanvasPad", &B::CanvasPad);
    c.field("MainCamera", &B::MainCamera);
    c.field("TotalWaveCount", &B::TotalWaveCount);
    c.field("Wave", &B::Wave);
    c.field("Princess_1_DealAmount", &B::Princess_1_DealAmount);
    c.field("Princess_2_DealAmount", &B::Princess_2_DealAmount);
    c.field("Princess_3_DealAmount", &B::Princess_3_DealAmount);
    c.field("Princess_4_DealAmount", &B::Princess_4_DealAmount);
    c.field("Princess_5_DealAmount", &B::Princess_5_DealAmount);
    c.field("Princess_1_HurtAmount", &B::Princess_1_HurtAmount);
    c.field("Princess_2_HurtAmount", &B::Princess_2_HurtAmount);
    c.field("Princess_3_HurtAmount", &B::Princess_3_HurtAmount);
    c.field("Princess_4_HurtAmount", &B::Princess_4_HurtAmount);
    c.field("Princess_5_HurtAmount", &B::Princess_5_HurtAmount);
    c.field("Princess_1_ExpAmount", &B::Princess_1_ExpAmount);
    c.field("Princess_2_ExpAmount", &B::Princess_2_ExpAmount);
    c.field("Princess_3_ExpAmount", &B::Princess_3_ExpAmount);
    c.field("Princess_4_ExpAmount", &B::Princess_4_ExpAmount);
    c.field("Princess_5_ExpAmount", &B::Princess_5_ExpAmount);
    c.field("Princess_1_LevelAmount", &B::Princess_1_LevelAmount);
    c.field("Princess_2_LevelAmount", &B::Princess_2_LevelAmount);
    c.field("Princess_3_LevelAmount", &B::Princess_3_LevelAmount);
    c.field("Princess_4_LevelAmount", &B::Princess_4_LevelAmount);
    c.field("Princess_5_LevelAmount", &B::Princess_5_LevelAmount);
    c.field("Princess_1_Type", &B::Princess_1_Type);
    c.field("Princess_2_Type", &B::Princess_2_Type);
    c.field("Princess_3_Type", &B::Princess_3_Type);
    c.field("Princess_4_Type", &B::Princess_4_Type);
    c.field("Princess_5_Type", &B::Princess_5_Type);
    c.field("Princess_1_Die_YN", &B::Princess_1_Die_YN);
    c.field("Princess_2_Die_YN", &B::Princess_2_Die_YN);
    c.field("Princess_3_Die_YN", &B::Princess_3_Die_YN);
    c.field("Princess_4_Die_YN", &B::Princess_4_Die_YN);
    c.field("Princess_5_Die_YN", &B::Princess_5_Die_YN);
    c.field("Princess_1_Level", &B::Princess_1_Level);
    c.field("Princess_2_Level", &B::Princess_2_Level);
    c.field("Princess_3_Level", &B::Princess_3_Level);
    c.field("Princess_4_Level", &B::Princess_4_Level);
    c.field("Princess_5_Level", &B::Princess_5_Level);
    c.field("HT_Princess_Result_Position", &B::HT_Princess_Result_Position);
    c.field("BloodFloor_YN", &B::BloodFloor_YN);
    c.field("SmokeFloor_YN", &B::SmokeFloor_YN);
    c.field("EnergyFloor_YN", &B::EnergyFloor_YN);
    c.field("YellowSmokeFloor_YN", &B::YellowSmokeFloor_YN);
    c.field("IceFloor_YN", &B::IceFloor_YN);
    c.field("BlackFloor_YN", &B::BlackFloor_YN);
    c.field("TargetFloor_YN", &B::TargetFloor_YN);
    c.field("HealFloor_YN", &B::HealFloor_YN);
    c.field("HurtByFloor_YN", &B::HurtByFloor_YN);
    c.field("ExpBuff", &B::ExpBuff);
    c.field("BehaviorBuff", &B::BehaviorBuff);
    c.field("TimeLimit", &B::TimeLimit);
    c.field("LimitTime", &B::LimitTime);
    c.field("TotalDamage", &B::TotalDamage);
    c.field("Stage", &B::Stage);
    c.field("BuffCount", &B::BuffCount);
    c.field("BG", &B::BG);
    c.field("NextWave_YN", &B::NextWave_YN);
    c.field("BattleEnd_YN", &B::BattleEnd_YN);
    c.field("BattleWinOrLoss", &B::BattleWinOrLoss);
    c.field("NextStageOffered_YN", &B::NextStageOffered_YN);
    c.field("HT_LoadedEffect", &B::HT_LoadedEffect);
    c.field("FloorBuffMarkPositionNo", &B::FloorBuffMarkPositionNo);
    c.field("GoldReward_YN", &B::GoldReward_YN);
    c.field("GoldGive_YN", &B::GoldGive_YN);
    c.field("FloorBuff", &B::FloorBuff);
    c.field("arr", &B::arr);
    c.field("ht", &B::ht);
    c.field("FloorFormation", &B::FloorFormation);

    // By letter: "Princess_<T>" and "Princess_<T>_Skill_<k>_Level".
    for (size_t i = 0; i < Data_Manager_Cntr::PrincessTypes.size(); ++i) {
        const std::string T(Data_Manager_Cntr::PrincessTypes[i]);
        c.property(
            "Princess_" + T, eng::Value::Kind::Object,
            [i](const B& b) { return eng::Value(b.PrincessOfType[i]); },
            [i](B& b, const eng::Value& v) { b.PrincessOfType[i] = v.isNone() ? eng::ObjectRef() : v.asObject(); });
        for (size_t k = 0; k < 5; ++k)
            c.property(
                "Princess_" + T + "_Skill_" + std::to_string(k) + "_Level", eng::Value::Kind::Int,
                [i, k](const B& b) { return eng::Value(b.PrincessSkillLevel[i][k]); },
                [i, k](B& b, const eng::Value& v) { b.PrincessSkillLevel[i][k] = v.asInt(); });
    }
}
