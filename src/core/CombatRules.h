#pragma once
// Combat's numbers over plain values: what one hit takes off a princess or an enemy, the
// avoidance roll, the chances and the bonus of a princess's attack list, the EXP a gain brings
// with its level-up, and the price slot of each action. The fighters' scripts read their floors,
// marks and records, draw the random numbers (always in the same order, so a seeded battle
// repeats), call these for the numbers, and show and sound what follows.
#include <cstdint>
#include <string_view>

namespace CombatRules {

// ---- Avoidance ----------------------------------------------------------------------------------

// A hit is avoided when its roll (1 .. 100) is at most the chance.
bool Avoids(float chance, int roll);
// A princess's chance: her own; under the smoke floor while she fights, her own + 10 + half of
// I's skill 1 level, at most 85.
float PrincessAvoidChance(float avoid, bool smokeFloor, int32_t smokeLevel);
// An enemy's chance: its own; under the target floor, less 5 + half of K's skill 4 level, never
// below 0.
float EnemyAvoidChance(float avoid, bool targetFloor, int32_t targetLevel);

// ---- The damage of a hit ----------------------------------------------------------------------

struct PrincessHit {
    float damage = 0;         // the attack list's damage
    bool guard = false;       // she guards (G or L) ...
    int32_t guardLevel = 0;   // ... with her skill 1 at this level
    bool sand = false;        // the sand floor is up while she fights ...
    int32_t sandLevel = 0;    // ... with I's skill 3 at this level
    float defence = 0;        // her physical defence
    bool lanceFloor = false;  // L under her own HurtBy floor ...
    int32_t lanceLevel = 0;   // ... with her skill 4 at this level
    float factor = 1;         // the drawn factor, 0.9 .. 1.1
};
// Guard cuts 30 % + 1 % a level, then sand 10 % + 1 % a level, the two never below 30 % of the
// hit; L under her floor has her defence raised by 50 % + 1 % a level; defence takes 15 % of
// itself, at most 80 % of what is left; times the factor, rounded up.
float PrincessHitDamage(const PrincessHit& h);

struct EnemyHit {
    float damage = 0;    // the attack list's damage
    bool guard = false;  // the enemy guards
    float defence = 0;   // its physical defence
    float spread = 1;    // the drawn spread, 0.9 .. 1.1
};
// Guard halves the hit; defence takes 11 % of itself, at most 70 % of what is left; times the
// spread, rounded up.
float EnemyHitDamage(const EnemyHit& h);

// ---- A princess's attack list -------------------------------------------------------------------

// A chance in percent comes true when its draw (0 .. 100) is below it.
bool Rolls(float chance, float draw);

struct AttackChances {
    float death = 0, blood = 0, bleeding = 0;
};
// Her own chances; the black floor raises death to her own + 3 + a tenth of J's skill 4 level,
// at most 10; the blood floor while she fights adds 10 + half of I's skill 0 level to blood and
// bleeding.
AttackChances PrincessAttackChances(AttackChances own, bool blackFloor, int32_t blackLevel, bool bloodFloor,
                                    int32_t bloodLevel);

struct AttackBonus {
    bool boss = false;         // the target is a boss ...
    float bossAddDamage = 0;   // ... and she adds this much against bosses
    bool marked = false;       // the target wears the concentration mark ...
    float markDamage = 0;      // ... she adds this to marked targets ...
    int32_t markLevel = 0;     // ... and the mark is of this level
    bool critical = false;     // the hit is critical ...
    float criticalDamage = 0;  // ... she adds this to critical hits ...
    bool energyFloor = false;  // ... and the energy floor is up while she fights ...
    int32_t energyLevel = 0;   // ... with I's skill 2 at this level
};
// The bonus in percent: the boss bonus, the mark's 25 + its level + her mark damage, a critical
// hit's 100 + her critical damage (+ 10 + the energy level under the energy floor).
float PrincessAttackBonus(const AttackBonus& b);
// The physical damage before the bonus: her physical damage × (0.05 a skill level + the power).
float PrincessBaseDamage(float physicsDamage, int32_t skillLevel, float power);
// An amount with the bonus: amount + bonus % of it.
float WithBonus(float amount, float bonusPercent);

// ---- An enemy's attack list ---------------------------------------------------------------------

// An enemy's bonus in percent: its mark damage on a target wearing the concentration mark, and its
// critical damage on a critical hit.
float EnemyAttackBonus(bool marked, float markDamage, bool critical, float criticalDamage);
// The factor the bonus makes of its damage: 1 + bonus / 100.
float EnemyAttackFactor(float bonusPercent);

// ---- EXP and level-up ---------------------------------------------------------------------------

// A gain as she receives it: the amount × (1 + the EXP potion's share).
float ExpGain(float amount, float potionShare);

struct ExpState {
    int32_t level = 1;
    float exp = 0, expMax = 0;
};
struct ExpStep {
    ExpState after;
    bool reached = false;  // the EXP reached its maximum
    bool levelUp = false;  // and her level rose (she is healed, the show plays)
};
// EXP reaching its maximum raises the level by one below maxLevel, keeping what is over and
// taking the new level's maximum; at maxLevel it stays full. One gain raises one level at most.
ExpStep AddExp(ExpState s, float gain, int32_t maxLevel);
// What the record keeps of her EXP: the whole points.
int32_t StoredExp(float exp);

// ---- Prices -------------------------------------------------------------------------------------

// The price slot (0 .. 4: the attack, then her four skills) of an action whose price the team
// checks when it is armed; -1 for an action armed without a price check.
int PriceSlotWhenArmed(std::string_view action);
// The price slot of an action a princess pays herself when told to "Buff"; -1 for none.
int PriceSlotOfBuff(std::string_view action);

}  // namespace CombatRules
