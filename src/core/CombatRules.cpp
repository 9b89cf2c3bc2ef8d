/*
 * Turns plain numbers and flags into avoid chances, damage, bonuses, EXP steps and price slots,
 * and keeps no state between calls. A princess's attack is built in two parts, PrincessBaseDamage
 * and the summed percentages of PrincessAttackBonus, which WithBonus can join. An enemy's attack
 * uses EnemyAttackBonus and EnemyAttackFactor in the same way. The two price lookups read one
 * constant table, so arming an action and paying for it as a buff cannot disagree on its slot.
 */
#include "core/CombatRules.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/Common.h"
#include "core/Data_Manager_Cntr.h"

namespace CombatRules {

// Every product is kept in single precision and in the order the game has always computed it:
// a reordered sum can move a damage across a whole number, and the ceiling with it.

bool Avoids(float chance, int roll) { return chance >= static_cast<float>(roll); }

float PrincessAvoidChance(float avoid, bool smokeFloor, int32_t smokeLevel) {
    if (!smokeFloor) return avoid;
    // The cap covers the whole sum, so a chance already above 85 comes down to 85 under the floor.
    // With avoid 20 and level 6 the result is 20 + 10 + 3 = 33.
    return std::min(avoid + 10 + 0.5f * static_cast<float>(smokeLevel), 85.0f);
}

float EnemyAvoidChance(float avoid, bool targetFloor, int32_t targetLevel) {
    if (!targetFloor) return avoid;
    // At level 4 the cut is 2 + 5 = 7, so a chance of 12 becomes 5 and a chance of 4 stops at 0.
    return std::max(0.0f, avoid - (static_cast<float>(targetLevel) * 0.5f + 5));
}

float PrincessHitDamage(const PrincessHit& h) {
    const float d0 = h.damage;
    // Taken from the untouched hit, so guard and sand share one lower limit instead of getting one
    // each.
    const float floorOfCuts = 0.3f * d0;
    float d = d0;
    if (h.guard) d = std::max(d - d * (0.3f + 0.01f * static_cast<float>(h.guardLevel)), floorOfCuts);
    // Sand cuts what guard left. A hit of 100 with both at level 10 goes to 60, then 48, above the
    // limit of 30.
    if (h.sand) d = std::max(d - d * (0.1f + 0.01f * static_cast<float>(h.sandLevel)), floorOfCuts);
    float defence = h.defence;
    if (h.lanceFloor) defence += defence * (0.5f + 0.01f * static_cast<float>(h.lanceLevel));
    // Continuing with defence 200, the smaller of 30 and 38.4 is taken off, leaving 18; a factor
    // of 1.1 makes 19.8, rounded up to 20.
    return std::ceil(h.factor * (d - std::min(0.15f * defence, 0.8f * d)));
}

float EnemyHitDamage(const EnemyHit& h) {
    float d = h.damage;
    if (h.guard) d *= 0.5f;
    // A guarded hit of 100 is 50 here. Defence 400 would take 44 but is held at 35, leaving 15; a
    // spread of 1.1 gives 16.5, so 17.
    return std::ceil(h.spread * (d - std::min(0.11f * h.defence, 0.7f * d)));
}

// The comparison is strict, so a chance of 0 fails even on a draw of 0. Avoids differs: there an
// equal roll succeeds.
bool Rolls(float chance, float draw) { return draw < chance; }

AttackChances PrincessAttackChances(AttackChances own, bool blackFloor, int32_t blackLevel, bool bloodFloor,
                                    int32_t bloodLevel) {
    AttackChances c = own;
    // The limit of 10 applies only under the floor, where it also lowers a higher chance of her
    // own. Own 2 at level 20 gives 2 + 3 + 2 = 7.
    if (blackFloor) c.death = std::min(own.death + 3 + 0.1f * static_cast<float>(blackLevel), 10.0f);
    if (bloodFloor) {
        const float raise = 10 + 0.5f * static_cast<float>(bloodLevel);
        c.blood += raise;
        c.bleeding += raise;
    }
    return c;
}

// The parts are percentage points that add up, not factors. Boss 20, a level 3 mark with mark
// damage 5 (33) and a critical hit with critical damage 50 (150) make 203.
float PrincessAttackBonus(const AttackBonus& b) {
    float bonus = b.boss ? b.bossAddDamage : 0.0f;
    if (b.marked) bonus += b.markDamage + static_cast<float>(b.markLevel) + 25;
    if (b.critical) {
        bonus += 100 + b.criticalDamage;
        // Nested on purpose: the energy floor adds nothing to a hit that is not critical.
        if (b.energyFloor) bonus += 10 + static_cast<float>(b.energyLevel);
    }
    return bonus;
}

float PrincessBaseDamage(float physicsDamage, int32_t skillLevel, float power) {
    return physicsDamage * (Data_Manager_Cntr::DamageUpBySkillLevel * static_cast<float>(skillLevel) + power);
}

float WithBonus(float amount, float bonusPercent) {
    const float factor = bonusPercent * 0.01f;
    // An amount of 240 with a bonus of 50 becomes 360.
    return amount + factor * amount;
}

float EnemyAttackBonus(bool marked, float markDamage, bool critical, float criticalDamage) {
    float bonus = 0;
    if (marked) bonus = markDamage;
    // Unlike a princess's critical hit, no base of 100 is added; the enemy's own figure is the
    // whole critical bonus.
    if (critical) bonus += criticalDamage;
    return bonus;
}

float EnemyAttackFactor(float bonusPercent) { return 1 + bonusPercent / 100; }

float ExpGain(float amount, float potionShare) { return amount * (1 + potionShare); }

ExpStep AddExp(ExpState s, float gain, int32_t maxLevel) {
    ExpStep out{s, false};
    ExpState& a = out.after;
    a.exp += gain;
    // Written as a negation so that an EXP that is not a number also leaves here without a
    // level-up.
    if (!(a.exp >= a.expMax)) return out;
    out.reached = true;
    if (a.level < maxLevel) {
        a.level += 1;
        // The old maximum must be subtracted before the next line replaces it. Level 3 with 240 of
        // 250 EXP and a gain of 30 becomes level 4 with 20 of 425. A remainder above the new
        // maximum stays until the next call.
        a.exp = std::max(0.0f, a.exp - a.expMax);
        a.expMax = static_cast<float>(Common::getExpMaxValue(a.level));
        out.levelUp = true;
    } else {
        a.exp = a.expMax;
    }
    return out;
}

int32_t StoredExp(float exp) { return static_cast<int32_t>(std::floor(exp)); }

namespace {

// Every priced action once: its slot, whether the team checks the price when it is armed, and
// whether a princess pays it herself when told to "Buff". The support princess's aimed attacks
// are paid by the team when they strike.
struct PriceRow {
    std::string_view action;
    int slot;
    bool checkedWhenArmed;
    bool paidAsBuff;
};
// Lookups compare the names exactly, so the spelling here must match what callers send. Adding or
// removing a row means changing the array size too: spare places would be empty rows.
constexpr std::array<PriceRow, 37> kPrices{{
    {"Attack", 0, true, false},
    {"AttackTargetEnemy", 0, true, false},
    {"AttackTarget3Shot", 3, true, false},
    {"AttackTargetPowerShot", 4, true, false},
    {"TargetHeal", 1, true, true},
    {"TargetConcentration", 2, true, true},
    {"BuffTargetPhygicsDamageUp", 1, true, true},
    {"BuffTargetPhygicsDefenceUp", 1, true, true},
    {"BuffTargetStaminaRegenUp", 1, true, true},
    {"TargetRecovery", 2, true, true},
    {"CriticalUp", 4, true, true},
    {"StunTargetEnemy", 1, true, true},
    {"RemoveBehavior", 3, true, true},
    {"RemoveBuff", 3, true, true},
    {"BloodFloor", 0, false, true},
    {"SmokeFloor", 1, false, true},
    {"EnergyFloor", 2, false, true},
    {"YellowSmokeFloor", 3, false, true},
    {"HealFloor", 4, false, true},
    {"DEFUp", 3, false, true},
    {"ATKUp", 3, false, true},
    {"ATKUp2", 3, false, true},
    {"ATKUp3", 2, false, true},
    {"CriticalUp2", 4, false, true},
    {"Invincible", 3, false, true},
    {"StaminaRegenUp2", 3, false, true},
    {"ShockWave", 3, false, true},
    {"IceSpear", 3, false, true},
    {"Orbital", 4, false, true},
    {"Cyclone", 4, false, true},
    {"RedFlame", 4, false, true},
    {"FlameBall", 4, false, true},
    {"PoisonSnake", 2, false, true},
    {"IceFloor", 3, false, true},
    {"BlackFloor", 4, false, true},
    {"TargetFloor", 4, false, true},
    {"HurtByFloor", 4, false, true},
}};

}  // namespace

// "BloodFloor" gives -1 here but 0 from PriceSlotOfBuff, while "CriticalUp" gives 4 from both.
// Slot 0 is a real price, so callers must test for -1 and not for zero.
int PriceSlotWhenArmed(std::string_view action) {
    for (const PriceRow& r : kPrices)
        if (r.checkedWhenArmed && r.action == action) return r.slot;
    return -1;
}

int PriceSlotOfBuff(std::string_view action) {
    for (const PriceRow& r : kPrices)
        if (r.paidAsBuff && r.action == action) return r.slot;
    return -1;
}

}  // namespace CombatRules
