#pragma once
// The data object of one enemy: the values of an enemy definition, and after getStat_Enemy the
// values of one spawned enemy scaled to the dungeon, difficulty, chapter, progress and (in the
// endless dungeon) the wave.
//
// Every enemy template carries one on its root object; the enemy fighter copies the scaled
// values into its battle state. The definitions read from "XML/Enemy" are Enemy records too,
// held by the enemy manager's catalogue and never scaled.
#include <cstdint>
#include <string>

#include "platform/Script.h"

class Enemy : public eng::Component {
    ENG_SCRIPT(Enemy)
public:
    // The fields in the order Reflect registers them (scene files and the driver reach them by
    // these names). A new record holds "" and 0 everywhere.
    eng::ObjectRef Enemy_Manager;  // not read or written by the scaling
    std::string Code;              // the enemy code; the scaling never changes it
    std::string Type_1;
    std::string Name;
    float Total_Damage = 0;  // Physics_Damage + Magic_Damage of the definition
    float Physics_Damage = 0;
    float Magic_Damage = 0;
    float Critical_Percent = 0;
    float Critical_Damage = 0;
    float ST_Regen = 0;
    float Max_Behavior = 0;
    float Start_Behavior = 0;
    float Max_HP = 0;
    float Physics_Defence = 0;
    float Magic_Defence = 0;
    float Avoid_Percent = 0;
    float HP_Regen = 0;
    float Stun_Reg = 0;
    float Stun_Percent = 0;
    float Attack_BehaviorDrain_Percent = 0;
    float Attack_BehaviorDrain_Damage = 0;
    float Blood_Percent = 0;
    float Blood_Damage = 0;
    float Bleeding_Percent = 0;
    float Bleeding_Damage = 0;
    float Direct_Die_Percent = 0;
    float Defence_Break_Percent = 0;
    float Defence_Break_Damage = 0;
    float Mark_Percent = 0;
    float Mark_Damage = 0;
    float EXP = 0;
    int32_t Level = 0;
    int32_t Skill_Level = 0;

    // Fills this record from the definition of EnemyCode, scaled for the battle being set up
    // (stored DungeonType, its difficulty and clear count, DungeonChapter, Rank_Dungeon_Mode
    // and, in the endless dungeon, the battle director's Wave), then applies checkMaxStat.
    // Everything is single-precision with a rounding after every product and sum.
    //
    // Finds "Enemy_Manager" (and in the endless dungeon "Battle_Manager") at every call; throws
    // std::runtime_error when a partner is missing, which ends the asking operation. A code
    // without a definition is logged and leaves the record as it was. A negative stored clear
    // count counts as 0, the floor it plays.
    void getStat_Enemy(const std::string& EnemyCode);

    // The caps: Critical_Percent 100, ST_Regen 20 in the first chapter and 30 in the second,
    // Avoid_Percent 85, Stun_Reg 85, Skill_Level 20. No lower bounds.
    void checkMaxStat();

    static void Reflect(eng::ClassBuilder<Enemy>& c);
};
