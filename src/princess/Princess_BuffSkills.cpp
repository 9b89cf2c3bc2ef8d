// Princess_Cntr: the buff routine behind "Buff". Every buff, floor and buff-menu attack or debuff
// is one cast (menus shut, the still buff pose over everything, her cry, a short zoom), a short
// wait for the zoom, the buff itself by its name, then her pose and the team's turn given back.
#include <array>
#include <cmath>
#include <string_view>

#include "battle/TeamControl_Manager_Cntr.h"
#include "fighter/FighterParts.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "princess/Princess_Cntr.h"

namespace {

// The cry after her letter ("" = her plain cry, null = none at all).
struct CastRow {
    const char* name;
    const char* cry;
};
// A name with no row here is as silent as one with a null cry, because IE_Buff tests both the row
// and its cry.
constexpr std::array<CastRow, 33> kCries{{
    {"BuffTargetPhygicsDamageUp", ""},
    {"BuffTargetPhygicsDefenceUp", ""},
    {"BuffTargetStaminaRegenUp", ""},
    {"TargetHeal", ""},
    {"TargetRecovery", ""},
    {"ATKUp", "_2"},
    {"ATKUp2", "_2"},
    {"ATKUp3", ""},
    {"DEFUp", "_2"},
    {"CriticalUp", "_2"},
    {"CriticalUp2", "_3"},
    {"StaminaRegenUp2", "_2"},
    {"Invincible", ""},
    {"BloodFloor", ""},
    {"SmokeFloor", "_2"},
    {"EnergyFloor", "_3"},
    {"YellowSmokeFloor", "_4"},
    {"HealFloor", "_5"},
    {"HurtByFloor", "_2"},
    {"IceFloor", "_2"},
    {"BlackFloor", ""},
    {"TargetFloor", ""},
    {"StunTargetEnemy", ""},
    {"RemoveBehavior", "_2"},
    {"RemoveBuff", "_3"},
    {"TargetConcentration", "_2"},
    {"ShockWave", "_2"},
    {"Orbital", "_2"},
    {"RedFlame", "_3"},
    {"FlameBall", "_3"},
    {"PoisonSnake", ""},
    {"IceSpear", ""},
    {"Cyclone", nullptr},
}};

// Buffs that only ever go to a chosen ally; without one they are paid for and do nothing.
constexpr std::array<const char*, 5> kTargetOnly{"BuffTargetPhygicsDamageUp", "BuffTargetPhygicsDefenceUp",
                                                 "BuffTargetStaminaRegenUp", "TargetHeal", "TargetRecovery"};

// Buffs that mark the whole team when no ally is chosen.
struct TeamBuff {
    const char* name;
    const char* effect;
    const char* anchor;  // child of each princess's "PrincessPositionPoint"
    eng::Vec3 scale;
    // The key into the princess marks table; the slot found there selects both the mark's image
    // and its level on each princess.
    const char* mark;
    // The skill slot of the caster whose level is written to every princess marked.
    int levelSlot;
    // The clip played once after the whole team has been marked. The three ATKUp rows share one,
    // and so do the two CriticalUp rows.
    const char* closing;
};
// "Invincible" has no row because castTeamBuff handles it in a branch of its own. Code asking
// whether a name is a team buff must therefore test for it separately, as IE_Buff does.
constexpr std::array<TeamBuff, 7> kTeamBuffs{{
    {"ATKUp", "Ani_Attack_Up_Red", "Attack_Up", {2, 2, 0}, "ATKUp", 3, "ATKUp"},
    {"ATKUp2", "Ani_Attack_Up_White", "Attack_Up", {2, 2, 0}, "ATKUp2", 3, "ATKUp"},
    {"ATKUp3", "Ani_Attack_Up_Black", "Attack_Up", {2, 2, 0}, "ATKUp3", 2, "ATKUp"},
    {"DEFUp", "Ani_Damage_Bounce_Pink", "Attack_Up", {2, 2, 0}, "DEFUp", 3, "DEFUp"},
    {"CriticalUp", "Ani_CriticalUp_Blue", "Foot", {0.8f, 0.8f, 0}, "CriticalUp", 4, "CriticalUp"},
    {"CriticalUp2", "Ani_CriticalUp_Black", "Foot", {0.8f, 0.8f, 0}, "CriticalUp2", 4, "CriticalUp"},
    {"StaminaRegenUp2", "Ani_Speed_Up_Pink", "Attack_Up", {2, 2, 0}, "StaminaRegenUp2", 3, "STRegenUp"},
}};

// A floor is only its effect request: the effect pool raises the flag the fighters read, keeps
// it up for 10 s and lowers it again.
struct FloorRow {
    const char* name;
    const char* effect;
    // These go into the "CallAni" list in this same order, after the effect name.
    eng::Vec3 at, scale, angles;
};
constexpr std::array<FloorRow, 9> kFloors{{
    {"BloodFloor", "Ani_BloodFloor", {0, -3.8f, -500}, {1, 1, 1}, {-82.6f, 0, 0}},
    {"SmokeFloor", "Ani_SmokeFloor", {-4.2f, 0, -100}, {1, 1, 1}, {0, 0, 0}},
    {"EnergyFloor", "Ani_EnergyFloor", {-3.56f, -4.31f, -500}, {1, 1, 1}, {-78.3f, 0, 0}},
    {"YellowSmokeFloor", "Ani_YellowSmokeFloor", {0, -3.74f, -500}, {1, 1, 1}, {-104.42f, 0, 0}},
    {"HealFloor", "Ani_HealFloor", {0, -4.54f, -500}, {1, 1, 1}, {-90, 0, 0}},
    {"IceFloor", "Ani_IceFloor", {0, -3.4f, -500}, {1, 1, 1}, {-265.1f, 0, 0}},
    {"BlackFloor", "Ani_BlackFloor", {0, -4.16f, -500}, {1, 1, 1}, {-101.75f, 0, 0}},
    {"TargetFloor", "Ani_TargetFloor", {0, -4, -500}, {1, 1, 1}, {-96.3f, 0, 0}},
    {"HurtByFloor", "Ani_HurtByFloor", {-5, -4.4f, 0}, {1.5f, 1.5f, 1}, {0, 0, 0}},
}};

// Debuffs sent to the enemy the player picked, with the skill slot whose level travels along.
struct Debuff {
    const char* name;
    // The message name sent to the enemy, which need not equal the buff's own name:
    // "StunTargetEnemy" arrives as "StunSkill".
    const char* message;
    int levelSlot;
};
constexpr std::array<Debuff, 4> kDebuffs{{
    {"StunTargetEnemy", "StunSkill", 1},
    {"RemoveBehavior", "RemoveBehavior", 3},
    {"RemoveBuff", "RemoveBuff", 1},  // the enemy ignores the level; slot 1 is what goes
    {"TargetConcentration", "Concentration", 2},
}};

// The names allowed into the timed chain at the end of IE_Buff. The last branch there is a plain
// else for "IceSpear", so a name added here without a branch of its own would play as that spear
// attack.
constexpr std::array<const char*, 6> kAttacks{"ShockWave", "Orbital",     "RedFlame",
                                              "FlameBall", "PoisonSnake", "IceSpear"};

// Compares the text, not the pointers, and returns a pointer into the table or null. The tables
// are static, so a row stays valid across the waits of a coroutine.
template <class Row, size_t N>
const Row* rowOf(const std::array<Row, N>& rows, std::string_view name) {
    for (const Row& r : rows)
        if (name == r.name) return &r;
    return nullptr;
}
template <size_t N>
bool listed(const std::array<const char*, N>& names, std::string_view name) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

}  // namespace

bool Princess_Cntr::IsFloorBuff(const std::string& BuffType) { return rowOf(kFloors, BuffType) != nullptr; }

// Takes a quarter of her maximum HP. The number shown is rounded up, but the exact cost is
// deducted: with HP_MAX 90 she sees 23 and loses 22.5. From 20 HP that would leave -2.5, so she
// ends at 1.
void Princess_Cntr::payHPPrice() {
    const float cost = 0.25f * HP_MAX;
    sendNumber("Bleeding", std::ceil(cost), damageValuePoint(), 2, nullptr);
    HP -= cost;
    // The price never kills her.
    if (HP <= 1) HP = 1;
}

// Marks every tagged princess at the caster's skill level; the level of the princess receiving the
// mark plays no part. IE_Buff calls this only when no ally is chosen.
void Princess_Cntr::castTeamBuff(const std::string& BuffType) {
    if (BuffType == "Invincible") {
        const int32_t level = skillLevel(3);
        callEffect("Ani_Invincible", pointPosition("PositionPoint_Princess_Center_Down") + eng::Vec3{0, -3, 0},
                   {5, 5, 1}, {0, 0, 0});
        sendClip(Sound_Manager, "Invinsible");
        const int slot = fighter::princess_marks::table().slotOf("Invincible");
        for (eng::GameObject* obj : eng::FindGameObjectsWithTag("Princess")) {
            auto* p = obj->GetComponent<Princess_Cntr>();
            if (!p) continue;
            if (eng::Image* m = p->markImage(slot)) m->fillAmount = 1;
            // Image and level are looked up separately, and either may be null, so each has its
            // own check.
            if (int32_t* l = p->markLevel(slot)) *l = level;
            // The count is set, not added to: level 3 gives 5 whatever was left from an earlier
            // cast.
            p->Gaurd_Count = level + 2;
        }
        return;
    }
    const TeamBuff* row = rowOf(kTeamBuffs, BuffType);
    // A name without a row ends here, before any effect, sound or HP price.
    if (!row) return;
    const int32_t level = skillLevel(row->levelSlot);
    const int slot = fighter::princess_marks::table().slotOf(row->mark);
    for (eng::GameObject* obj : eng::FindGameObjectsWithTag("Princess")) {
        auto* p = obj->GetComponent<Princess_Cntr>();
        if (!p) continue;
        eng::GameObject* points = obj->FindChild("PrincessPositionPoint");
        // If the point or its anchor child is missing, the effect plays at the princess's own
        // position instead.
        eng::GameObject* anchor = points ? points->FindChild(row->anchor) : nullptr;
        callEffect(row->effect, anchor ? anchor->position() : obj->position(), row->scale, {0, 0, 0}, points);
        if (eng::Image* m = p->markImage(slot)) m->fillAmount = 1;
        if (int32_t* l = p->markLevel(slot)) *l = level;
        // Only this buff also heals: at level 4 each princess gets a Heal of 24. The flag is "N"
        // here, where HealRequest passes "Y".
        if (BuffType == "ATKUp2") p->Heal(level + 20, "N");
    }
    // This stands outside the loop, so the caster alone pays, and pays once.
    if (BuffType == "CriticalUp2") payHPPrice();
    sendClip(Sound_Manager, row->closing);
}

// Sends "CallAni" a list read by position: effect, place, scale, angles and the scene's "Floor"
// object. The member arr is reused and so must be cleared first.
void Princess_Cntr::layFloor(const std::string& BuffType) {
    const FloorRow* row = rowOf(kFloors, BuffType);
    if (!row || !Ani_Manager) return;
    arr.clear();
    arr.push_back(eng::Value(row->effect));
    arr.push_back(eng::Value(row->at));
    arr.push_back(eng::Value(row->scale));
    arr.push_back(eng::Value(row->angles));
    arr.push_back(eng::Value(eng::ObjectRef(eng::Find("Floor"))));
    eng::SendMessage(Ani_Manager.get(), "CallAni", eng::Value(arr));
}

// Each way out of IE_Buff passes through here. Skipping it would leave her animator off, her
// sorting order raised and castingBuff_ set.
void Princess_Cntr::restoreAfterBuff(int sortingOrder) {
    if (AnimatorPrincess) {
        AnimatorPrincess->setEnabled(true);
        // The cast pose leaves the body: she stands in her own look again.
        AnimatorPrincess->redrawFrame();
    }
    if (auto* group = gameObject()->GetComponent<eng::SortingGroup>()) group->sortingOrder = sortingOrder;
    // The flag is lowered before InitAction, so the cast already counts as over when the action
    // state is reset.
    castingBuff_ = false;
    InitAction();
}

// The name is taken by value because the coroutine runs on after its caller has returned; a
// reference could dangle after the first wait.
eng::Routine Princess_Cntr::IE_Buff(std::string BuffType) {
    castingBuff_ = true;
    // ---- The cast -------------------------------------------------------------------------------
    fighter::show(own_.menu, false);
    if (Support) fighter::show(Support->FindChild("Menu"), false);
    auto* group = gameObject()->GetComponent<eng::SortingGroup>();
    // The order must be read before it is raised to 1000, since restoreAfterBuff puts this value
    // back.
    const int keptOrder = group ? group->sortingOrder : 0;
    if (group) group->sortingOrder = 1000;
    // Remembered before the wait, because the player can tap another ally while the zoom runs.
    const int32_t keptAlly = TCM ? TCM->targetPrincessNo : 0;
    // The animator has to be off before the sprite is set, or its next frame would draw over the
    // cast pose.
    if (AnimatorPrincess) AnimatorPrincess->setEnabled(false);
    // For type "A" in skin 2 the path is "Sprite/Princess/Motion/Princess_A/Skin_2/Buff".
    if (eng::GameObject* body = gameObject()->FindChild("Body"))
        if (auto* sr = body->GetComponent<eng::SpriteRenderer>())
            sr->sprite = eng::Sprite::load("Sprite/Princess/Motion/Princess_" + Princess_Type + "/Skin_" +
                                           std::to_string(WornSkin(Princess_Type)) + "/Buff");
    ht.clear();
    ht.set("BuffType", eng::Value(BuffType));
    // A negative slot leaves "BuffLevel" out of the request and skips the cry as well. BuffApply
    // turns down a request without that level.
    const int slot = BuffCostSlot(BuffType);
    if (slot >= 0) {
        ht.set("BuffLevel", eng::Value(static_cast<int>(skillLevel(slot))));
        const CastRow* cry = rowOf(kCries, BuffType);
        // The clip name joins her letter and the ending from the table: "ATKUp" cast by type "A"
        // plays "Princess_Buff_Cry_A_2".
        if (cry && cry->cry) sendClip(Sound_Manager, "Princess_Buff_Cry_" + Princess_Type + cry->cry);
    }
    // Princess number 4 zooms out more slowly. The wait below equals the two zoom times added up:
    // 0.1 + 0.1 = 0.2 s for her and 0.1 + 0.05 = 0.15 s for the others. Change them together.
    const bool support = Princess_No == 4;
    if (MainCamera) {
        ht2.clear();
        ht2.set("Position", eng::Value(eng::Vec3{gameObject()->position().x + 2.8f, -0.95f, -1000}));
        ht2.set("InSize", eng::Value(3.0f));
        ht2.set("InTime", eng::Value(0.1f));
        ht2.set("OutTime", eng::Value(support ? 0.1f : 0.05f));
        eng::SendMessage(MainCamera.get(), "ShortZoom_Buff", eng::Value(ht2));
    }
    co_await eng::WaitForSeconds(support ? 0.2 : 0.15);

    // ---- The buff by its name -------------------------------------------------------------------
    const bool teamBuff = rowOf(kTeamBuffs, BuffType) || BuffType == "Invincible";
    if (teamBuff || listed(kTargetOnly, BuffType) || IsFloorBuff(BuffType)) {
        if (TCM && TCM->targetPrincessNo != 0) {
            // The ally chosen when the cast began gets it, whatever was tapped since.
            eng::GameObject* ally = Team ? Team->FindChild("Princess_" + std::to_string(keptAlly)) : nullptr;
            if (ally) eng::SendMessage(ally, "BuffApply", eng::Value(ht));
        } else if (teamBuff) {
            castTeamBuff(BuffType);
        } else if (IsFloorBuff(BuffType)) {
            layFloor(BuffType);
        }
        restoreAfterBuff(keptOrder);
        co_return;
    }

    const int32_t enemyNo = TCM ? TCM->targetEnemyNo : 0;
    if (enemyNo != 0) {
        // The level sent is the caster's, from the slot named in the row. The enemy is found by
        // its number, and if that child is gone nothing is sent.
        if (const Debuff* d = rowOf(kDebuffs, BuffType)) {
            eng::GameObject* enemy = EnemyTeam ? EnemyTeam->FindChild("Enemy_" + std::to_string(enemyNo)) : nullptr;
            if (enemy) eng::SendMessage(enemy, d->message, eng::Value(static_cast<int>(skillLevel(d->levelSlot))));
        }
        restoreAfterBuff(keptOrder);
        co_return;
    }
    // An unknown name ends here, and so does a debuff with no enemy picked: the cast has been
    // shown, but nothing follows.
    if (!listed(kAttacks, BuffType)) {
        restoreAfterBuff(keptOrder);
        co_return;
    }

    // ---- The attacks of the buff menu: a timed chain of hits under the team lock ---------------
    if (TCM) TCM->TeamAttack_Status = "Attacking";
    // Each hit goes through skillHit with its power, and the skill level is read again every time.
    // Captured this must stay valid through all the waits below.
    auto hit = [this](const char* type, int levelSlot, float power) {
        skillHit(type, skillLevel(levelSlot), power, true);
    };
    // The price is paid before the first hit, so she loses the HP even if no enemy is left to
    // strike.
    if (BuffType == "ShockWave") {
        payHPPrice();
        const eng::Vec3 p = pointPosition("PositionPoint_Enemy_Effect_2");
        callEffect("Ani_ShockWave", {p.x, p.y, -1}, {3, 0.1f, 3}, {-90, 0, 0});
        sendClip(Sound_Manager, "Electronic");
        AniCamera("ShakeLong");
        // Five volleys 0.1 s apart, each at power 0.3, add up to 1.5 for an enemy that stands
        // through them all.
        for (int i = 0; i < 5; ++i) {
            hit("AttackAll", 3, 0.3f);
            co_await eng::WaitForSeconds(0.1);
        }
    } else if (BuffType == "Orbital") {
        callEffect("Ani_Orbital", {0, 0, 0}, {1, 1, 1}, {0, 0, 0});
        // The effect plays alone for 1.5 s before the first of the seven hits lands.
        co_await eng::WaitForSeconds(1.5);
        AniCamera("ShakeLong");
        for (int i = 0; i < 7; ++i) {
            hit("AttackAll", 4, 0.6f);
            co_await eng::WaitForSeconds(0.1);
        }
    } else if (BuffType == "RedFlame" || BuffType == "FlameBall") {
        const bool red = BuffType == "RedFlame";
        if (red) {
            const eng::Vec3 magic = ownPointPosition("Magic");
            callEffect("Ani_RedFlame", {magic.x + 1.5f, magic.y, -100}, {3, 3, 3}, {0, 20, 0});
        } else {
            callEffect("Ani_FlameBall", pointPosition("PositionPoint_Enemy_Center"), {4, 4, 4}, {0, 0, 0});
        }
        sendClip(Sound_Manager, red ? "FireStart" : "Fire");
        AniCamera("ShakeLong");
        // Over the five rounds "RedFlame" brings the front a total power of 4 and the middle 2,
        // and the back gets nothing. "FlameBall" brings every enemy 3.
        for (int i = 0; i < 5; ++i) {
            if (red) {
                hit("AttackFront", 4, 0.8f);
                hit("AttackMiddle", 4, 0.4f);
            } else {
                hit("AttackAll", 4, 0.6f);
            }
            // The last pause is shorter, so the chain lasts 4 x 0.2 + 0.1 = 0.9 s.
            co_await eng::WaitForSeconds(i < 4 ? 0.2 : 0.1);
        }
    } else if (BuffType == "PoisonSnake") {
        callEffect("Ani_PoisonSnake", pointPosition("PositionPoint_Enemy_3"), {2, 2, 2}, {0, 0, 0});
        sendClip(Sound_Manager, "PoisonSnake");
        AniCamera("ShakeLong");
        // Each of the five is a full poison hit with its own rolls and its own extra value, all
        // aimed at the back place.
        for (int i = 0; i < 5; ++i) {
            hit("PoisonBack", 2, 0.2f);
            co_await eng::WaitForSeconds(0.1);
        }
    } else {  // "IceSpear": a new spear at a new height before every volley
        // Read once, so all ten spears start from the same centre and differ only in height,
        // between 4 and 1 below it.
        const eng::Vec3 centre = pointPosition("PositionPoint_Princess_Center");
        for (int i = 0; i < 10; ++i) {
            callEffect("Ani_IceSpear", centre + eng::Vec3{-10, eng::Random::Range(-4.0f, -1.0f), 0}, {3, 3, 1},
                       {0, 0, 0});
            sendClip(Sound_Manager, "Ice");
            co_await eng::WaitForSeconds(0.02);
            // One volley strikes front, middle and back in turn and takes 0.02 + 3 x 0.02 = 0.08
            // s, so ten take about 0.8 s. Each place receives a total power of 1.
            for (const char* t : {"AttackFront", "AttackMiddle", "AttackBack"}) {
                hit(t, 3, 0.1f);
                co_await eng::WaitForSeconds(0.02);
            }
        }
    }
    // No branch above returns early, so each attack that set "Attacking" comes through here. The
    // lock has to be lifted before restoreAfterBuff starts the next action state.
    if (TCM) TCM->TeamAttack_Status = "None";
    restoreAfterBuff(keptOrder);
}
