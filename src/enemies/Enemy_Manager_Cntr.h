#pragma once
// The enemy manager, on the object "Enemy_Manager" of the scene "Battle": the catalogue of enemy
// definitions and the 31 floor formation tables.
//
// Formations. A FormationString is the waves of a floor joined by "*", each wave the enemy codes
// of its places Front, Middle, Back, Support joined by ":" ("A:C*A:B*Boss_A"). The tables hold
// one formation per floor; row n is the floor played at clear count n. They are read from
// "Data/Formation/FloorEnemyList_<table>.txt" (one row a line) when the manager is constructed,
// before its object loads, and never change afterwards. The rows are published data that saved
// progress indexes: they are written once by tools/make_enemy_data.py and never regenerated.
//
// Definitions. LoadEnemyXML reads "XML/Enemy" when the object loads; MakeEnemyClass hands out
// the shared, read-only definition of a code.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "enemies/Enemy.h"
#include "platform/Script.h"

class Enemy_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Enemy_Manager_Cntr)
public:
    // Creates the empty catalogue and builds every formation table.
    Enemy_Manager_Cntr();

    // Enemy code -> definition, filled once by LoadEnemyXML.
    std::unordered_map<std::string, std::unique_ptr<Enemy>> HS_EnemyList;

    // The formation tables, in this order. A to I and Z: 50 floors each. UNLIMITED: row 0 the
    // 500-wave climb, rows 1 to 4 the ranking modes. J to S: team A's table and team B's "_B"
    // table, 100 to 900 floors; S and S_B hold 1001 rows for 1000 floors.
    std::vector<std::string> FloorEnemyList_A, FloorEnemyList_B, FloorEnemyList_C, FloorEnemyList_D, FloorEnemyList_E,
        FloorEnemyList_F, FloorEnemyList_G, FloorEnemyList_H, FloorEnemyList_I, FloorEnemyList_Z,
        FloorEnemyList_UNLIMITED, FloorEnemyList_J, FloorEnemyList_J_B, FloorEnemyList_K, FloorEnemyList_K_B,
        FloorEnemyList_L, FloorEnemyList_L_B, FloorEnemyList_M, FloorEnemyList_M_B, FloorEnemyList_N,
        FloorEnemyList_N_B, FloorEnemyList_O, FloorEnemyList_O_B, FloorEnemyList_P, FloorEnemyList_P_B,
        FloorEnemyList_Q, FloorEnemyList_Q_B, FloorEnemyList_R, FloorEnemyList_R_B, FloorEnemyList_S,
        FloorEnemyList_S_B;

    struct TableInfo {
        std::string_view name;  // "A", "UNLIMITED", "J_B", ...
        size_t rows;
        std::vector<std::string> Enemy_Manager_Cntr::*table;
    };
    // The 31 tables in declaration order, with their fixed lengths.
    static const std::array<TableInfo, 31>& Tables();
    // A table by name ("A", "J_B", "UNLIMITED"); null for any other name.
    const std::vector<std::string>* FloorTable(std::string_view name) const;

    void Awake() override { LoadEnemyXML(); }

    // Reads "XML/Enemy" into HS_EnemyList: each child of the root EnemyList is one definition
    // with all 18 attributes. Reading stops (logged) at the first child that is not an element,
    // lacks an attribute, holds a number that does not parse, or repeats a code; the
    // definitions before it stay.
    void LoadEnemyXML();

    // The shared definition of a code; null when the catalogue has none. Read only.
    const Enemy* MakeEnemyClass(const std::string& EnemyCode) const;

    // The formation of the floor being played, from the stored DungeonType, its clear count,
    // TeamType (second chapter) and Rank_Dungeon_Mode (endless dungeon). A clear count at or
    // past the last floor draws one of the last five floors anew at every call, so a battle
    // must ask once, when it is set up, and keep the answer for all its waves and its warm-up.
    // A negative clear count plays floor 0. "" when the selection names no table (an unknown
    // dungeon, a team other than "A" or "B" in the second chapter, a ranking mode outside 0 to
    // 4): the caller must treat that as an error, never as a battle without enemies.
    std::string GetFloorEnemyList();

    static void Reflect(eng::ClassBuilder<Enemy_Manager_Cntr>& c) {
        c.method("GetFloorEnemyList", &Enemy_Manager_Cntr::GetFloorEnemyList);
    }

private:
    void BuildTables();
};
