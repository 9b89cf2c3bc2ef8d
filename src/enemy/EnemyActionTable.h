#pragma once
// The enemies' decision table as the game reads it from Data/EnemyAction.xml: per enemy type,
// draw bands (0 to 99; a draw of 100 picks nothing) with conditions, and the entries they pick.
#include <map>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}

namespace enemyaction {

struct Condition {
    enum Kind {
        Front,  // it stands at the front
        NotFront,
        OwnMark,            // its own mark `mark` is at most `fill` full
        HalfHP,             // HP at most half of HP_MAX
        PrincessStun,       // the front princess's Stun mark is at most 0.3 full
        PrincessATKDown,    // likewise her ATKDown mark
        PrincessGoodMarks,  // she shows two good marks or more
        PrincessHasPoints,  // she holds behaviour points
        MiddlePrincess,     // a princess stands in the middle
        NoMiddlePrincess,
        OwnPoints,  // it holds a behaviour point or more
    } kind = Front;
    std::string mark;
    float fill = 0;
};

struct Band {
    int from = 0, to = 0;  // draws from .. to, both included
    int entry = 0;         // 1-based index into the entries
    std::vector<Condition> conditions;
};

struct Entry {
    std::string action;  // the argument of Skill
    int need = 0, spend = 0;
    std::string dropWhile;  // "PrincessStun", "PrincessATKDown", "OwnPhygicsDamageUp" or ""
};

struct Row {
    bool guardStance = false;  // its "defensive_start" entry is a free stance, left before other skills
    std::vector<Band> bands;
    std::vector<Entry> entries;
};

using Table = std::map<std::string, Row>;

// Reads a whole table; a row with a bad record is left out (logged), so that type never acts.
Table parse(const pugi::xml_document& doc);
// The table of the game's data, read once per loaded file.
const Table& table();

}  // namespace enemyaction
