/*
 * Turns an enemy's definition into the stats it fights with, scaled by the dungeon, difficulty,
 * clear count and chapter read from the stored settings. getStat_Enemy fetches the definition from
 * the manager, copies the unscaled stats, computes the others with one of three formula sets,
 * applies the ranking override and ends in checkMaxStat, which cuts the results to their caps. The
 * settings and, in the endless dungeon, the director's wave must therefore be in place before it
 * is called. Reflect publishes the fields and both methods by name.
 */
#include "enemies/Enemy.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "core/Common.h"
#include "core/FieldRecord.h"
#include "core/Keys.h"
#include "enemies/Enemy_Manager_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

ENG_REGISTER_SCRIPT(Enemy)

namespace {

// The battle director's 0-based number of the wave being set up, read from its "Wave" field.
int32_t directorWave() {
    eng::GameObject* director = eng::Find("Battle_Manager");
    if (!director)
        throw std::runtime_error("the endless dungeon's enemies need \"Battle_Manager\" for the wave number");
    // The script is recognised by having a "Wave" field, not by its class, so this code does not
    // depend on the director's type. The first match wins.
    for (const auto& script : director->components())
        if (script->scriptClass().findField("Wave")) return script->getField("Wave").asInt();
    throw std::runtime_error("\"Battle_Manager\" has no script with the wave number \"Wave\"");
}

// The step by which the scaling climbs from dungeon to dungeon; the endless dungeon's follows
// the wave instead. Any other text gives 0.
int32_t dungeonOffset(std::string_view type) {
    struct Offset {
        std::string_view type;
        int32_t offset;
    };
    // "Z" and "J" share step 10, so both scale alike. "UNLIMITED" is not listed because its step
    // comes from the wave.
    static constexpr Offset kOffsets[] = {
        {"A", 1},  {"B", 2},  {"C", 3},   {"D", 4},   {"E", 5},   {"F", 6},   {"G", 7},
        {"H", 8},  {"I", 9},  {"Z", 10},  {"J", 10},  {"K", 20},  {"L", 30},  {"M", 50},
        {"N", 70}, {"O", 90}, {"P", 120}, {"Q", 150}, {"R", 180}, {"S", 250},
    };
    for (const auto& o : kOffsets)
        if (o.type == type) return o.offset;
    return 0;
}

// The second chapter is chapter index 1; every other stored value counts as the first.
bool secondChapter() { return eng::Prefs().GetInt(Keys::DungeonChapter) == 1; }

}  // namespace

// The scaled values are computed from the definition, not from this object's current ones, so a
// second call starts afresh instead of scaling twice. A missing manager throws, while an unknown
// code is only logged and returns before any stat is touched or capped.
void Enemy::getStat_Enemy(const std::string& EnemyCode) {
    eng::GameObject* managerObject = eng::Find("Enemy_Manager");
    const Enemy_Manager_Cntr* manager = managerObject ? managerObject->GetComponent<Enemy_Manager_Cntr>() : nullptr;
    if (!manager) throw std::runtime_error("no \"Enemy_Manager\" to scale the enemy " + EnemyCode);
    const Enemy* def = manager->MakeEnemyClass(EnemyCode);
    if (!def) {
        eng::Log::error("the enemy code \"" + EnemyCode +
                        "\" has no definition in XML/Enemy; its stats stay as they were");
        return;
    }

    auto& prefs = eng::Prefs();
    const std::string type = prefs.GetString(Keys::DungeonType);
    const int32_t difficulty = prefs.GetInt(Keys::DungeonDifficulty(type));
    const bool chapter2 = secondChapter();
    const int32_t clear = std::max<int32_t>(0, prefs.GetInt(Keys::DungeonClearCount(type)));
    const int32_t rankMode = prefs.GetInt(Keys::Rank_Dungeon_Mode);
    const bool endless = type == "UNLIMITED";
    // The wave is read only for the endless dungeon, so other dungeons work without
    // "Battle_Manager". Wave 0 gives step 20, the same as dungeon "K".
    const int32_t offset = endless ? i32::add(directorWave(), 20) : dungeonOffset(type);

    // Every step below is one single-precision operation; the parentheses are the order.
    const float h = static_cast<float>(difficulty);
    const float l = h * 0.5f;
    // Counting from 0 makes dungeon "A" the baseline: with difficulty 0 and no clears, the first
    // chapter leaves its HP, damage and defence as defined.
    const float g = static_cast<float>(i32::sub(offset, 1));
    const float n = static_cast<float>(clear);

    Type_1 = def->Type_1;
    Name = def->Name;
    Total_Damage = def->Total_Damage;
    Magic_Damage = def->Magic_Damage;
    Critical_Percent = def->Critical_Percent;
    Critical_Damage = def->Critical_Damage;
    Max_Behavior = def->Max_Behavior;
    Magic_Defence = def->Magic_Defence;
    Avoid_Percent = def->Avoid_Percent;
    Stun_Reg = def->Stun_Reg;
    Level = def->Level;
    // These are cleared, not copied, so values set on this object earlier do not survive and the
    // definition's own are not used.
    Stun_Percent = 0;
    Attack_BehaviorDrain_Percent = 0;
    Attack_BehaviorDrain_Damage = 0;
    Blood_Percent = 0;
    Bleeding_Percent = 0;
    Direct_Die_Percent = 0;
    Defence_Break_Percent = 0;
    Defence_Break_Damage = 0;
    Mark_Percent = 0;
    Mark_Damage = 0;

    // Only the first chapter has separate endless formulas; in the second, the endless dungeon
    // takes the last branch with its wave-based step. Here wave 0 means g = 19, so damage is
    // multiplied by 4.8 and HP by 191, and clears play no part.
    if (!chapter2 && endless) {
        Physics_Damage = (g * 0.2f + 1.0f) * def->Physics_Damage;
        ST_Regen = 20.0f;
        Start_Behavior = 2.0f;
        Max_HP = def->Max_HP * (g * 10.0f + 1.0f);
        Physics_Defence = def->Physics_Defence * (g * 10.0f + 1.0f);
        HP_Regen = (g + 1.0f) * def->HP_Regen;
        Blood_Damage = def->Physics_Damage * 0.1f;
        EXP = def->EXP + (g * 0.2f) * def->EXP;
        Skill_Level = i32::add(i32::add(offset, difficulty), def->Skill_Level);
    } else if (!chapter2) {
        const float ln = l + n * 0.03f;  // (l + n x 0.03)
        // Toughness takes the full difficulty where damage takes half. Dungeon "C" at difficulty 2
        // with 10 clears has h = 2, l = 1, g = 2 and n = 10: HP and defence are multiplied by 5.3,
        // damage by 3.3.
        const float toughness = ((n * 0.03f + h) + g) + 1.0f;
        Physics_Damage = def->Physics_Damage * ((g * 0.5f + ln) + 1.0f);
        ST_Regen = def->ST_Regen + (ln + g) * 0.5f;
        Start_Behavior = static_cast<float>(Common::getEnemyBehaviorCountByDungeonType(type));
        Max_HP = def->Max_HP * toughness;
        Physics_Defence = def->Physics_Defence * toughness;
        HP_Regen = def->HP_Regen * ((ln + g) + 1.0f);
        Blood_Damage = def->Physics_Damage * 0.1f;
        EXP = def->EXP + (l + g) * def->EXP;
        Skill_Level = i32::add(i32::add(offset, difficulty), def->Skill_Level);
    } else {
        // Difficulty dominates HP and defence in this chapter. The same "C", difficulty 2 and 10
        // clears give hn = 105, so HP is multiplied by 110 and defence by 107.6, but damage only
        // by 4.1.
        const float hn = h * 50.0f + n * 0.5f;  // (h x 50 + n x 0.5)
        Physics_Damage = def->Physics_Damage * ((g * 0.5f + (n * 0.01f + h)) + 1.0f);
        ST_Regen = def->ST_Regen + ((n * 0.05f + h) + g) * 0.5f;
        Start_Behavior = static_cast<float>(Common::getEnemyBehaviorCountByDungeonType(type));
        Max_HP = def->Max_HP * (((g + g) + hn) + 1.0f);
        Physics_Defence = def->Physics_Defence * ((g * 0.8f + hn) + 1.0f);
        HP_Regen = def->HP_Regen * (((l + n * 0.05f) + g) + 1.0f);
        // Has to stay below the Physics_Damage line, since it reads the value just computed there.
        Blood_Damage = Physics_Damage * 0.1f;  // a tenth of the scaled damage in this chapter
        EXP = def->EXP + (l + g) * def->EXP;
        // One skill level per ten steps, rounded up: steps 1 to 10 add 1, "K" with 20 adds 2 and
        // "S" with 250 adds 25, where the first chapter adds the whole step.
        const float step = std::ceil(static_cast<float>(offset) * 0.1f);
        Skill_Level = i32::add(i32::add(static_cast<int32_t>(step), difficulty), def->Skill_Level);
    }
    Bleeding_Damage = Blood_Damage;

    // Comes after the scaling so that it replaces the results of either chapter. Damage, defence
    // and HP_Regen keep their scaled values.
    if (endless && rankMode >= 1) {
        // Ranking modes: a damage race against one huge, idle target.
        ST_Regen = 0;
        Start_Behavior = 0;
        Max_HP = 1000000000.0f;
    }
    checkMaxStat();
}

// Only upper limits are applied, and HP, damage and defence have none. The first chapter's dungeon
// "S" adds at least 124 to ST_Regen, so the cap decides there, not the formula.
void Enemy::checkMaxStat() {
    if (Critical_Percent > 100) Critical_Percent = 100;
    // The chapter is read from the settings again, so the cap follows what is stored at the time
    // of the call.
    const float stRegenCap = secondChapter() ? 30.0f : 20.0f;
    if (ST_Regen > stRegenCap) ST_Regen = stRegenCap;
    if (Avoid_Percent > 85) Avoid_Percent = 85;
    if (Stun_Reg > 85) Stun_Reg = 85;
    if (Skill_Level > 20) Skill_Level = 20;
}

// The texts are the names by which other code can find a field, as directorWave does with "Wave".
// Renaming a member leaves its text valid, but changing the text breaks such lookups without a
// compile error.
void Enemy::Reflect(eng::ClassBuilder<Enemy>& c) {
    c.field("Enemy_Manager", &Enemy::Enemy_Manager);
    c.field("Code", &Enemy::Code);
    c.field("Type_1", &Enemy::Type_1);
    c.field("Name", &Enemy::Name);
    c.field("Total_Damage", &Enemy::Total_Damage);
    c.field("Physics_Damage", &Enemy::Physics_Damage);
    c.field("Magic_Damage", &Enemy::Magic_Damage);
    c.field("Critical_Percent", &Enemy::Critical_Percent);
    c.field("Critical_Damage", &Enemy::Critical_Damage);
    c.field("ST_Regen", &Enemy::ST_Regen);
    c.field("Max_Behavior", &Enemy::Max_Behavior);
    c.field("Start_Behavior", &Enemy::Start_Behavior);
    c.field("Max_HP", &Enemy::Max_HP);
    c.field("Physics_Defence", &Enemy::Physics_Defence);
    c.field("Magic_Defence", &Enemy::Magic_Defence);
    c.field("Avoid_Percent", &Enemy::Avoid_Percent);
    c.field("HP_Regen", &Enemy::HP_Regen);
    c.field("Stun_Reg", &Enemy::Stun_Reg);
    c.field("Stun_Percent", &Enemy::Stun_Percent);
    c.field("Attack_BehaviorDrain_Percent", &Enemy::Attack_BehaviorDrain_Percent);
    c.field("Attack_BehaviorDrain_Damage", &Enemy::Attack_BehaviorDrain_Damage);
    c.field("Blood_Percent", &Enemy::Blood_Percent);
    c.field("Blood_Damage", &Enemy::Blood_Damage);
    c.field("Bleeding_Percent", &Enemy::Bleeding_Percent);
    c.field("Bleeding_Damage", &Enemy::Bleeding_Damage);
    c.field("Direct_Die_Percent", &Enemy::Direct_Die_Percent);
    c.field("Defence_Break_Percent", &Enemy::Defence_Break_Percent);
    c.field("Defence_Break_Damage", &Enemy::Defence_Break_Damage);
    c.field("Mark_Percent", &Enemy::Mark_Percent);
    c.field("Mark_Damage", &Enemy::Mark_Damage);
    c.field("EXP", &Enemy::EXP);
    c.field("Level", &Enemy::Level);
    c.field("Skill_Level", &Enemy::Skill_Level);
    c.method("getStat_Enemy", &Enemy::getStat_Enemy);
    c.method("checkMaxStat", &Enemy::checkMaxStat);
}
