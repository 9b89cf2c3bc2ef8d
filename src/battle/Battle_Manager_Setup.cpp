// The battle director's set-up: the background, the team at its places, each wave of the floor's
// formation, and the warm-up of what the battle will show.
#include "battle/Battle_Manager_Cntr.h"

#include "battle/Battle_Manager_Parts.h"
#include "core/BattleRules.h"
#include "battle/TeamControl_Manager_Cntr.h"
#include "core/Lang_Manager_Cntr.h"
#include "core/Princess.h"
#include "enemies/Enemy_Manager_Cntr.h"
#include "enemy/Enemy_Cntr.h"
#include "menus/System_Manager_Cntr.h"
#include "platform/Sprite.h"
#include "presentation/WarmUp.h"
#include "princess/Princess_Cntr.h"

using namespace director;

// ---- Background ---------------------------------------------------------------------------------------

void Battle_Manager_Cntr::SetBattleBackGround(const std::string& Type) {
    // Shows one of the two background objects and hides the other: Dungeon_A for "Z" and
    // "UNLIMITED", Dungeon_B for the rest. The four layers of the shown one get the same sprite,
    // so type "C" puts "Sprite/BG/BG_C" on each.
    if (!BG) return;
    eng::GameObject* a = BG->FindChild("Dungeon_A");
    eng::GameObject* b = BG->FindChild("Dungeon_B");
    const bool lobby = Type == "Z" || Type == "UNLIMITED";
    eng::GameObject* shown = lobby ? a : b;
    if (a) a->SetActive(lobby);
    if (b) b->SetActive(!lobby);
    // Tested after the switch, so the unwanted background is hidden even when the wanted one is
    // missing.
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
    // Both panels start hidden and come back only when place 4 or 5 is really filled, so a smaller
    // team shows no empty panel.
    if (support) support->SetActive(false);
    if (tager) tager->SetActive(false);

    eng::GameObject* team = findLogged("Team");
    if (!team) return;
    // Team B is stored in slots 6 to 10, any other team type in 1 to 5. The place n runs from 1 to
    // 5 for both: slot 8 of team B is place 3.
    const int base = prefs().GetString(Keys::TeamType) == "B" ? 5 : 0;

    for (int slot = base + 1; slot <= base + 5; ++slot) {
        const int n = slot - base;
        const std::string token = prefs().GetString(Keys::InvBatchPrincess_Battle(slot));
        if (token.empty()) continue;
        for (const std::string& field : eng::split(token, '|')) {
            const std::vector<std::string> nv = eng::split(field, ':');
            // Of the whole record just Type2 matters here; it names the template. The stats are
            // read later by getAllStat.
            if (nv.size() < 2 || nv[0] != "Type2" || nv[1].empty()) continue;
            const std::string T = nv[1];

            // The princess from her template, under "Team".
            eng::GameObject* obj = eng::Instantiate("Prefab/Princess/Princess_" + T, team);
            if (!obj) {
                eng::Log::error("Battle_Manager: team slot " + std::to_string(slot) + " names princess \"" + T +
                                "\", who has no template; the place stays empty");
                continue;
            }
            auto* pc = obj->GetComponent<Princess_Cntr>();
            auto* data = obj->GetComponent<Princess>();
            // Both are used without further tests below, so a template lacking either is removed
            // at once.
            if (!pc || !data) {
                eng::Log::error("Battle_Manager: the template of princess \"" + T +
                                "\" lacks her fighter or her record; the place stays empty");
                eng::Destroy(obj);
                continue;
            }
            // Her derived stats. A record that cannot be read keeps her out of the
            // battle rather than fighting with half-computed stats.
            try {
                // Runs before the panels, the result slot and the letter tables are touched, so a
                // princess whose record throws leaves nothing behind once her object is destroyed.
                data->getAllStat(T);
            } catch (const std::exception& e) {
                eng::Log::error("Battle_Manager: princess \"" + T +
                                "\" cannot be placed, her record or items are "
                                "unreadable: " +
                                e.what());
                eng::Destroy(obj);
                continue;
            }

            // Her place.
            if (eng::GameObject* point = positionPoint(n == 5 ? "PositionPoint_Princess_Tag"
                                                              : "PositionPoint_Princess_" + std::to_string(n)))
                obj->setPosition(point->localPosition());
            // The place table is indexed by n, from 1 to 5, and not by the stored slot, which
            // reaches 10 for team B.
            pc->Princess_Position = kPrincessPlaces[n];

            // The support and tag panels.
            if (n == 4 && support) {
                dressPortrait(support, T);
                SetSupportPrincessActionMenu(T);
                support->SetActive(true);
            }
            if (n == 5 && tager) {
                dressPortrait(tager, T);
                tager->SetActive(true);
            }

            // Name and number, then the fighter's stats.
            obj->setName("Princess_" + std::to_string(n));
            pc->Princess_Type = T;
            pc->Princess_No = n;
            pc->GetBattleStat();

            // Result slot.
            *PrincessType(n) = T;
            *PrincessLevel(n) = data->LV;

            // Warm-up.
            ResourcePreLoad_Princess(T);

            // By letter.
            const int idx = Data_Manager_Cntr::PrincessIndex(T);
            // A negative index means an unknown letter. It must not reach the cast below, which
            // would turn it into a huge array index; she still fights, but is not entered in the
            // tables by letter.
            if (idx >= 0) {
                PrincessOfType[static_cast<size_t>(idx)] = obj;
                for (int k = 0; k < 5; ++k)
                    PrincessSkillLevel[static_cast<size_t>(idx)][static_cast<size_t>(k)] = *data->skillLevel(k);
            }
        }
    }

    // Close-up, so that a team with gaps fights from the front.
    if (!TeamControl_Manager) return;
    // The Front, Middle and Back references must be current before the tests below, and again
    // after each move, because the next test depends on them.
    eng::SendMessage(TeamControl_Manager.get(), "CheckPrincessPosition");
    // One pass brings a lone back princess to the front in two steps. With middle and back filled,
    // the first pass moves the middle one to the front and the second moves the back one up behind
    // her, hence two passes.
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
    // Once the battle is given up the return to the lobby is under way, so no further wave may
    // appear.
    if (abandoned_) return;
    if (TCM) TCM->InitAction();
    NextWave_YN = "N";

    // The battle's list: the floor once per reward multiplier (once in the endless dungeon).
    std::string list;
    if (prefs().GetString(Keys::DungeonType) == "UNLIMITED") {
        list = FloorFormation;
    } else {
        int copies = prefs().GetInt(Keys::Multy_Count);
        // Tested here as well as in the rule, so that a bad stored count can be logged. The stored
        // value itself stays as it is.
        if (copies < 1 || copies > Data_Manager_Cntr::Max_Multy_Count) {
            const int fixed = BattleRules::RewardMultiplier(copies, Data_Manager_Cntr::Max_Multy_Count);
            eng::Log::warn("Battle_Manager: stored Multy_Count " + std::to_string(copies) + " is outside 1 to " +
                           std::to_string(Data_Manager_Cntr::Max_Multy_Count) + "; the floor is played " +
                           std::to_string(fixed) + " times");
            copies = fixed;
        }
        for (int i = 0; i < copies; ++i) {
            // The separator goes between copies and not after the last, which would add an empty
            // wave. "A:B*C" played twice becomes "A:B*C*A:B*C", four waves.
            if (i > 0) list += '*';
            list += FloorFormation;
        }
    }

    // The waves and the codes of this one.
    const std::vector<std::string> waves = eng::split(list, '*');
    TotalWaveCount = static_cast<int32_t>(waves.size());
    // Wave counts from 0, so the last valid index is TotalWaveCount - 1. The check also guards the
    // index into the waves below.
    if (Wave < 0 || Wave >= TotalWaveCount) {
        abandonBattle("Battle_Manager: wave index " + std::to_string(Wave) + " is outside the " +
                      std::to_string(TotalWaveCount) + " waves of the formation \"" + FloorFormation + "\"");
        return;
    }
    const std::vector<std::string> codes = eng::split(waves[static_cast<size_t>(Wave)], ':');

    // The enemies, by position.
    eng::GameObject* team = findLogged("EnemyTeam");
    int spawned = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        // The place follows from the position in the code list, so a skipped entry leaves a gap:
        // "A::C" fills places 1 and 3.
        const int j = static_cast<int>(i) + 1;
        const std::string& code = codes[i];
        if (code.empty()) {
            eng::Log::warn("Battle_Manager: wave " + std::to_string(Wave + 1) + " of \"" + FloorFormation +
                           "\" has an empty place " + std::to_string(j) + "; skipped");
            continue;
        }
        // Also keeps j within the place table read below. Later codes have higher places still, so
        // the loop ends instead of skipping one.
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
        // Its point: the dragon's for the dragons, by the template's own code.
        if (eng::GameObject* point = positionPoint(
                atDragonPoint(ec->Enemy_Type) ? "PositionPoint_Dragon" : "PositionPoint_Enemy_" + std::to_string(j)))
            obj->setPosition(point->localPosition());
        // Set before CheckEnemyPosition is sent at the end, which sorts the enemies by this word.
        ec->Enemy_Position = kEnemyPlaces[j];
        // EnemyTeamControl_Manager finds enemies by exactly this name under "EnemyTeam"; another
        // name would hide them from its position checks, moves and clicks.
        obj->setName("Enemy_" + std::to_string(j));
        // Must come after the dragon test above, which reads the type the template brought along;
        // this line replaces it with the formation's code.
        ec->Enemy_Type = code;
        ec->Enemy_No = j;
        // Scaled stats into the fighter.
        data->getStat_Enemy(code);
        ec->GetBattleStat();
        ++spawned;
    }
    // Counts enemies that really stand, so a wave whose codes were all empty or without usable
    // templates is given up too, instead of leaving the team with nobody to fight.
    if (spawned == 0) {
        abandonBattle("Battle_Manager: wave " + std::to_string(Wave + 1) + " of \"" + FloorFormation +
                      "\" yields no enemy");
        return;
    }

    // Places and sorting orders.
    eng::SendMessage(EnemyTeamControl_Manager.get(), "CheckEnemyPosition");
}

// Gives the battle up for good. The first reason is the one logged; later calls return at once, so
// the message and the return to the lobby are not doubled.
void Battle_Manager_Cntr::abandonBattle(const std::string& reason) {
    if (abandoned_) return;
    abandoned_ = true;
    BattleEnd_YN = "Y";
    eng::Log::error(reason + "; back to the lobby");
    if (auto* sm = componentOf<System_Manager_Cntr>(System_Manager))
        sm->BattleMessage(LC ? LC->GetText(kFormationErrorWord) : "", 2.0f, "White");
    // Scheduled whether or not a System_Manager was there to show the message. The method is found
    // by this name, so renaming it means changing the string too.
    Invoke("Invoke_ReturnToLobby", 2.0);
}

void Battle_Manager_Cntr::Invoke_ReturnToLobby() {
    // The target is stored before the change of scene, so that it is already in place when
    // "Loading" starts.
    prefs().SetString(Keys::TargetScene, "Main");
    eng::LoadScene("Loading");
}

// ---- Warm-up ------------------------------------------------------------------------------------------

namespace {

// The partners and scratch state the warm-up requests go through.
WarmUp::Target warmTarget(Battle_Manager_Cntr& bm, eng::GameObject* farAway) {
    WarmUp::Target t;
    t.aniManager = bm.Ani_Manager.get();
    t.damageValueManager = bm.Damage_Value_Manager.get();
    t.farAway = farAway;
    t.canvasPad = bm.CanvasPad.get();
    t.arr = &bm.arr;
    t.loaded = &bm.HT_LoadedEffect;
    return t;
}

}  // namespace

// Walks the floor's own formation and not the list repeated for the multiplier, since repeats
// bring no new codes.
void Battle_Manager_Cntr::ResourcePreLoad_Common() {
    eng::GameObject* farAway = findLogged("FarAway");
    // The copies go under a hidden holder, so that none of them wakes or shows.
    eng::GameObject* holder = farAway ? farAway->FindChild("WarmUp") : nullptr;
    // A holder from an earlier call is reused. Without "FarAway" there is none, and the copies are
    // made without a hidden parent.
    if (farAway && !holder) {
        holder = eng::Engine::current().CreateObject("WarmUp", farAway);
        // Switched off before the first copy is put under it; afterwards would be too late to keep
        // that copy from waking.
        holder->SetActive(false);
    }
    std::set<std::string> done;
    bool emptyCodeSaid = false;
    for (const std::string& wave : eng::split(FloorFormation, '*'))
        for (const std::string& code : eng::split(wave, ':')) {
            if (code.empty()) {
                if (!emptyCodeSaid)
                    eng::Log::warn("warm-up: the floor's formation holds an empty enemy code; no copy of it");
                emptyCodeSaid = true;
                continue;
            }
            // Warms each code once, however many waves use it: "A:B*A" handles A and B a single
            // time.
            if (!done.insert(code).second) continue;
            // A code without a template is logged by the loader and gets no copy.
            if (eng::GameObject* copy = eng::Instantiate("Prefab/Enemy/Enemy_" + code, holder)) {
                // Without its own tag the copy cannot be taken for a fighter by a search for the
                // tag "Enemy", such as the one in SetStoryEnemy.
                copy->setTag("Untagged");
                copy->SetActive(false);
            }
            ResourcePreLoad_Enemy(code);
        }
    // arr is a shared scratch list, so what an earlier request left in it must go before the sound
    // call is filled in. The warm-up target below points to the same list.
    arr.clear();
    arr.emplace_back("First_Load");
    eng::SendMessage(Sound_Manager.get(), "CallClip", eng::Value(arr));
    WarmUp::warmCommon(warmTarget(*this, farAway));
}

void Battle_Manager_Cntr::ResourcePreLoad_Princess(const std::string& PrincessType) {
    WarmUp::warmPrincess(warmTarget(*this, findLogged("FarAway")), PrincessType);
}

void Battle_Manager_Cntr::ResourcePreLoad_Enemy(const std::string& EnemyType) {
    WarmUp::warmEnemy(warmTarget(*this, findLogged("FarAway")), EnemyType);
}
