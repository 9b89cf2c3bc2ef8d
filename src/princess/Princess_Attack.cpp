// Princess_Cntr: her outgoing hits. The events of her attack and skill motions (and the skill
// sequences in code) name which enemies a hit goes to; each hit is one attack list with its own
// rolls, sent as "Hurt" to its target, which answers within the send.
#include <algorithm>
#include <array>
#include <string_view>

#include "battle/Battle_Manager_Cntr.h"
#include "battle/EnemyTeamControl_Manager_Cntr.h"
#include "battle/TeamControl_Manager_Cntr.h"
#include "core/CombatRules.h"
#include "core/Data_Manager_Cntr.h"
#include "core/Princess.h"
#include "enemy/Enemy_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/TweenShortcuts.h"
#include "platform/Ui.h"
#include "princess/Princess_Cntr.h"

namespace {

// getAttackArr accepts only these types. Any other type gives an empty list, which sendHits skips
// without sending anything.
constexpr std::array<std::string_view, 8> kAttackTypes{"Normal",   "Push",   "Pull",    "Stun",
                                                       "Bleeding", "Poison", "DEFDown", "StunSkill"};

// Where a hit goes.
enum class Aim : uint8_t { Front, Middle, Back, All, Target, Random };

// One name of the motion-event vocabulary: the target, the attack type, and which skill level it
// is built at (-1: level 1).
struct MotionHit {
    // Names are matched whole, so "AttackTarget_PrincessC_Skill_3" never falls under plain
    // "AttackTarget". The first builds its hit at the level of slot 3, the second at that of slot
    // 0.
    std::string_view name;
    Aim aim;
    std::string_view type;
    int levelSlot;
};
constexpr std::array<MotionHit, 12> kMotionHits{{
    {"AttackFront", Aim::Front, "Normal", 0},
    {"AttackMiddle", Aim::Middle, "Normal", 0},
    {"AttackBack", Aim::Back, "Normal", 0},
    {"AttackAll", Aim::All, "Normal", 0},
    {"AttackTarget", Aim::Target, "Normal", 0},
    {"AttackTarget_PrincessC_Skill_3", Aim::Target, "Normal", 3},
    {"AttackFront_PrincessD_Skill_4", Aim::Front, "Normal", 4},
    {"AttackRandom_PrincessK_Skill_1", Aim::Random, "Normal", 1},
    {"PushFront", Aim::Front, "Push", -1},
    {"StunTarget", Aim::Target, "Stun", -1},
    {"StunAll", Aim::All, "Stun", -1},
    {"DEFDownAll", Aim::All, "DEFDown", -1},
}};

// The vocabulary of the skill sequences: the level and power come with the request.
struct SequenceHit {
    std::string_view name;
    Aim aim;
    std::string_view type;
};
// The stuns here go out as "StunSkill", while the same event names in kMotionHits go out as
// "Stun". The entry point, AniEvent or SkillEvent, therefore decides which type the enemy
// receives.
constexpr std::array<SequenceHit, 11> kSequenceHits{{
    {"AttackFront", Aim::Front, "Normal"},
    {"AttackMiddle", Aim::Middle, "Normal"},
    {"AttackBack", Aim::Back, "Normal"},
    {"AttackAll", Aim::All, "Normal"},
    {"AttackTarget", Aim::Target, "Normal"},
    {"PushFront", Aim::Front, "Push"},
    {"PoisonBack", Aim::Back, "Poison"},
    {"StunTarget", Aim::Target, "StunSkill"},
    {"StunAll", Aim::All, "StunSkill"},
    {"BleedingAll", Aim::All, "Bleeding"},
    {"DEFDownAll", Aim::All, "DEFDown"},
}};

// In any other position she gets neither the blood floor's chances nor the energy floor's bonus in
// getAttackArr.
bool fightingPlace(const std::string& position) {
    return position == "Front" || position == "Middle" || position == "Back";
}

// Flags travel inside the attack list as the strings "Y" and "N", not as booleans.
const char* yn(bool b) { return b ? "Y" : "N"; }

// A real roll from 0 to 100 that succeeds below the percentage.
bool roll(float percent) { return CombatRules::Rolls(percent, eng::Random::Range(0.0f, 100.0f)); }

}  // namespace

// Without a PrincessClass every slot reads 0. With one, a slot outside 0 to 4 reads 1.
int32_t Princess_Cntr::skillLevel(int slot) const {
    if (!PrincessClass) return 0;
    switch (slot) {
        case 0: return PrincessClass->Skill_0_Level;
        case 1: return PrincessClass->Skill_1_Level;
        case 2: return PrincessClass->Skill_2_Level;
        case 3: return PrincessClass->Skill_3_Level;
        case 4: return PrincessClass->Skill_4_Level;
        default: return 1;
    }
}

// Builds the list for one "Hurt" message. The receiver reads it by position, so the order is
// fixed: physical damage, magic damage, her number, the critical, death, blood and bleeding flags,
// bleeding damage, the stun flag, the type and the extra value, with a twelfth entry in one case.
// A null TargetEnemy is accepted and simply earns no boss or mark bonus.
eng::ValueList Princess_Cntr::getAttackArr(const std::string& AttackType, eng::GameObject* TargetEnemy,
                                           int32_t SkillLevel, float Power) {
    // This return comes before the rolls, so an unknown type draws no random numbers.
    if (std::find(kAttackTypes.begin(), kAttackTypes.end(), AttackType) == kAttackTypes.end()) return {};
    const Enemy_Cntr* enemy = TargetEnemy ? TargetEnemy->GetComponent<Enemy_Cntr>() : nullptr;
    const bool fighting = fightingPlace(Princess_Position);

    // Skill level and power shape the physical base only. Magic_Damage goes into the list with the
    // bonus alone.
    const float base = CombatRules::PrincessBaseDamage(Physics_Damage, SkillLevel, Power);
    // Both floor flags are false when BMC is null, and that is what guards the level reads from
    // BMC below.
    const bool blackFloor = BMC && BMC->BlackFloor_YN == "Y";
    const bool bloodFloor = BMC && BMC->BloodFloor_YN == "Y" && fighting;
    // A floor's level is passed as 0 while that floor is down. The level table is indexed by
    // princess letter and then slot: 'J' - 'A' is row 9 and 'I' - 'A' is row 8.
    const CombatRules::AttackChances at =
        CombatRules::PrincessAttackChances({Direct_Die_Percent, Blood_Percent, Bleeding_Percent}, blackFloor,
                                           blackFloor ? BMC->PrincessSkillLevel['J' - 'A'][4] : 0, bloodFloor,
                                           bloodFloor ? BMC->PrincessSkillLevel['I' - 'A'][0] : 0);
    // The rolls are always drawn in this order, whatever the hit, so a seeded battle repeats.
    const bool die = roll(at.death);
    // The roll stands left of the && so that its number is drawn even when Blood_Damage is below
    // 1. Swapping the operands would shift every later roll of a seeded battle.
    const bool blood = roll(at.blood) && Blood_Damage >= 1;
    const bool bleed = roll(at.bleeding) && Bleeding_Damage >= 1;
    const bool stun = roll(Stun_Percent);
    const bool critical = roll(Critical_Percent);

    CombatRules::AttackBonus b;
    b.boss = enemy && enemy->Enemy_Type.find("Boss") != std::string::npos;
    b.bossAddDamage = Boss_Add_Damage;
    // The mark counts only while its game object is active. Its level is passed along either way.
    b.marked = enemy && enemy->Concentration_Mark && enemy->Concentration_Mark->gameObject()->activeSelf();
    b.markDamage = Mark_Damage;
    b.markLevel = enemy ? enemy->Concentration_Mark_Level : 0;
    b.critical = critical;
    b.criticalDamage = Critical_Damage;
    b.energyFloor = BMC && BMC->EnergyFloor_YN == "Y" && fighting;
    // The energyFloor flag already implies that BMC is set, so this read needs no check of its
    // own.
    b.energyLevel = b.energyFloor ? BMC->PrincessSkillLevel['I' - 'A'][2] : 0;
    const float bonus = CombatRules::PrincessAttackBonus(b);
    float extra = 0;
    bool twelve = false;
    // The meaning of the extra value depends on the type. Poison takes a tenth of the base before
    // the bonus, so a base of 50 gives 5. DEFDown sends the level of slot 3, not the SkillLevel
    // the hit was built with. Types without a case here send 0.
    if (AttackType == "Bleeding") extra = Bleeding_Damage;
    else if (AttackType == "Poison") extra = 0.1f * base;
    else if (AttackType == "DEFDown") extra = static_cast<float>(skillLevel(3));
    else if (AttackType == "StunSkill" && (Princess_Type == "C" || Princess_Type == "E")) {
        // For these two princess types a "StunSkill" list carries -1 as its extra and grows from
        // eleven entries to twelve, so a reader must check the length before touching the last
        // one.
        extra = -1;
        twelve = true;
    }

    eng::ValueList list;
    list.push_back(eng::Value(CombatRules::WithBonus(base, bonus)));
    list.push_back(eng::Value(CombatRules::WithBonus(Magic_Damage, bonus)));
    list.push_back(eng::Value(static_cast<int>(Princess_No)));
    list.push_back(eng::Value(yn(critical)));
    list.push_back(eng::Value(yn(die)));
    list.push_back(eng::Value(yn(blood)));
    list.push_back(eng::Value(yn(bleed)));
    // The bleeding damage is sent even when the flag before it is "N", which keeps the later
    // positions in place.
    list.push_back(eng::Value(Bleeding_Damage));
    list.push_back(eng::Value(yn(stun)));
    list.push_back(eng::Value(AttackType));
    list.push_back(eng::Value(extra));
    if (twelve) list.push_back(eng::Value(0.0f));
    return list;
}

// Turns an aim into the objects to hit; an empty result means no hit is sent. The aim comes in as
// an int because the Aim type is local to this source file and the class declaration cannot name
// it.
std::vector<eng::GameObject*> Princess_Cntr::hitTargets(int aimIndex) {
    const Aim aim = static_cast<Aim>(aimIndex);
    std::vector<eng::GameObject*> out;
    // The numbers 0, 1 and 2 match the order of Front, Middle and Back in Aim, whose value is cast
    // straight into this call. Reordering the enum would send hits to the wrong place.
    auto place = [this](int which) -> eng::GameObject* {
        if (!ETCM) return nullptr;
        const eng::ObjectRef& ref = which == 0 ? ETCM->FrontEnemy : which == 1 ? ETCM->MiddleEnemy : ETCM->BackEnemy;
        return ref.get();
    };
    // An object without an Enemy_Cntr, or one whose HP has run out, does not count as alive. Only
    // the random draw uses this test.
    auto alive = [](eng::GameObject* o) {
        const Enemy_Cntr* e = o ? o->GetComponent<Enemy_Cntr>() : nullptr;
        return e && e->HP > 0;
    };
    switch (aim) {
        // HP is not checked for a fixed place: whatever object the place holds is returned.
        case Aim::Front:
        case Aim::Middle:
        case Aim::Back:
            if (eng::GameObject* o = place(static_cast<int>(aim))) out.push_back(o);
            break;
        case Aim::All: out = eng::FindGameObjectsWithTag("Enemy"); break;
        // A targetEnemyNo of 0 means that no enemy is picked. Otherwise the number leads to the
        // child by name, so 2 finds "Enemy_2".
        case Aim::Target:
            if (TCM && TCM->targetEnemyNo != 0 && EnemyTeam)
                if (eng::GameObject* o = EnemyTeam->FindChild("Enemy_" + std::to_string(TCM->targetEnemyNo)))
                    out.push_back(o);
            break;
        case Aim::Random: {
            // The front place is always a candidate; a drawn empty front hits nothing.
            std::vector<eng::GameObject*> candidates{place(0)};
            if (alive(place(1))) candidates.push_back(place(1));
            if (alive(place(2))) candidates.push_back(place(2));
            // The index must stay below the size, so this relies on the integer Range leaving out
            // its upper bound: three candidates give 0, 1 or 2.
            eng::GameObject* drawn =
                candidates[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(candidates.size())))];
            if (drawn) out.push_back(drawn);
            break;
        }
    }
    return out;
}

void Princess_Cntr::sendHits(int aimIndex, const std::string& AttackType, int32_t SkillLevel, float Power) {
    // Every target is known before the first hit: a hit can kill, and the dying enemy stays
    // tagged until its fade ends, so the set does not change under the sends.
    std::vector<eng::ObjectRef> targets;
    // The raw pointers become references here, so the loop below can test again whether a target
    // still exists before its turn.
    for (eng::GameObject* o : hitTargets(aimIndex)) targets.emplace_back(o);
    for (const eng::ObjectRef& t : targets) {
        if (!t) continue;
        // The list is built afresh for each target, so one "AttackAll" can be critical on one
        // enemy and not on the next, and boss and mark bonuses follow the enemy being hit.
        eng::ValueList list = getAttackArr(AttackType, t.get(), SkillLevel, Power);
        if (list.empty()) continue;
        eng::SendMessage(t.get(), "Hurt", eng::Value(std::move(list)));
    }
}

void Princess_Cntr::AniEvent(const std::string& type) { AniEventPower(type, 1.0f); }

// Takes either a plain name or a list of name and power. A list of "AttackFront" and 0.5 hits at
// half power; a missing or non-numeric second entry leaves the power at 1.
void Princess_Cntr::AniEvent_Param(eng::Value aniParam) {
    std::string type;
    float power = 1;
    if (aniParam.kind() == eng::Value::Kind::String) {
        type = aniParam.asString();
    } else if (aniParam.kind() == eng::Value::Kind::List) {
        const eng::ValueList& l = aniParam.asList();
        if (!l.empty() && l[0].kind() == eng::Value::Kind::String) type = l[0].asString();
        if (l.size() > 1 && (l[1].kind() == eng::Value::Kind::Float || l[1].kind() == eng::Value::Kind::Int))
            power = l[1].asFloat();
    }
    // An argument of another kind, an empty list and a first entry that is not a string all end up
    // here, since type was never filled.
    if (type.empty()) {
        eng::Log::warn("Princess_Cntr.AniEvent_Param: no event name in " + aniParam.toString());
        return;
    }
    AniEventPower(type, power);
}

// Looks the name up among the hits first and then among the control events. A name found in
// neither does nothing and logs nothing.
void Princess_Cntr::AniEventPower(const std::string& type, float power) {
    for (const MotionHit& h : kMotionHits) {
        if (h.name != type) continue;
        // The -1 case is settled here and not in skillLevel, which would return 0 when she has no
        // PrincessClass.
        sendHits(static_cast<int>(h.aim), std::string(h.type), h.levelSlot < 0 ? 1 : skillLevel(h.levelSlot), power);
        return;
    }
    if (type == "MoveRight" || type == "MoveLeft") {
        if (!TCM) return;
        eng::SendMessage(TCM->gameObject(), type);
        eng::SendMessage(TCM->gameObject(), type);
    } else if (type == "AttackEnd") {
        if (TCM) TCM->InitAction();
    }
}

// The entry for skill sequences: it checks the request table, then sends the hit through sendHits
// as the motion events do, but with the level and power the request brings.
void Princess_Cntr::SkillEvent(eng::Value HT_Skill) {
    if (HT_Skill.kind() != eng::Value::Kind::Table) {
        eng::Log::warn("Princess_Cntr.SkillEvent: the request is not a table: " + HT_Skill.toString());
        return;
    }
    const eng::ValueTable& ht = HT_Skill.asTable();
    const eng::Value* type = ht.find("SkillType");
    const eng::Value* level = ht.find("SkillLevel");
    const eng::Value* power = ht.find("Power");
    if (!type || type->kind() != eng::Value::Kind::String || !level ||
        (level->kind() != eng::Value::Kind::Int && level->kind() != eng::Value::Kind::Float)) {
        eng::Log::warn("Princess_Cntr.SkillEvent: a request needs \"SkillType\" and \"SkillLevel\": " +
                       HT_Skill.toString());
        return;
    }
    // Power is optional. When it is absent or not a number, the hit goes out at 1 without a
    // warning.
    const float pw = power && (power->kind() == eng::Value::Kind::Float || power->kind() == eng::Value::Kind::Int)
                         ? power->asFloat()
                         : 1.0f;
    const std::string name = type->asString();
    for (const SequenceHit& h : kSequenceHits) {
        if (h.name != name) continue;
        // A level given as a float is cut to a whole number, so 2.7 hits at level 2.
        sendHits(static_cast<int>(h.aim), std::string(h.type), static_cast<int32_t>(level->asFloat()), pw);
        return;
    }
    // "AttackEnd" arrives here only after the checks above, so even this request must carry a
    // numeric "SkillLevel".
    if (name == "AttackEnd" && TCM) TCM->InitAction();
}

// Builds the request in the member ht, which IE_Buff also fills with its buff request. The call
// wipes whatever ht held, so nothing needed later may be left there. With withPower false the key
// is left out and SkillEvent falls back to 1.
void Princess_Cntr::skillHit(const char* type, int32_t level, float power, bool withPower) {
    ht.clear();
    ht.set("SkillType", eng::Value(type));
    ht.set("SkillLevel", eng::Value(static_cast<int>(level)));
    if (withPower) ht.set("Power", eng::Value(power));
    SkillEvent(eng::Value(ht));
}

void Princess_Cntr::AniSound(const std::string& type) {
    if (type.empty()) return;
    sendClip(Sound_Manager, type);
}

// The three names differ in strength only; the other shake arguments are the same for all. An
// unknown name leaves the camera alone.
void Princess_Cntr::AniCamera(const std::string& type) {
    float strength = 0;
    if (type == "ShakeShort") strength = 0.1f;
    else if (type == "ShakeMiddle") strength = 0.3f;
    else if (type == "ShakeLong") strength = 0.5f;
    else return;
    if (MainCamera) eng::Tweens::shakePosition(MainCamera.get(), 0.1, strength, 1, 0.1f, true);
}

void Princess_Cntr::AniEffect(const std::string& type) { StartCoroutine(IE_AniEffect(type), "IE_AniEffect"); }

// The strings are the names by which messages and motion events reach these methods, so renaming
// one breaks its callers without a compile error.
void Princess_Cntr::ReflectAttack(eng::ClassBuilder<Princess_Cntr>& c) {
    c.method("AniEvent", &Princess_Cntr::AniEvent);
    c.method("AniEvent_Param", &Princess_Cntr::AniEvent_Param);
    c.method("SkillEvent", &Princess_Cntr::SkillEvent);
    c.method("AniSound", &Princess_Cntr::AniSound);
    c.method("AniCamera", &Princess_Cntr::AniCamera);
    c.method("AniEffect", &Princess_Cntr::AniEffect);
    c.routine("IE_AniEffect", &Princess_Cntr::IE_AniEffect);
}
