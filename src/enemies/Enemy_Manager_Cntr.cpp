/*
 * Turns data files into two lookups the battle uses: formation strings per dungeon floor, and
 * enemy definitions by code. The constructor sizes and fills the tables through Tables(), the one
 * list that ties a table's name, length, vector and file together. Awake later reads the
 * definitions into HS_EnemyList. GetFloorEnemyList then reads the stored selection, works out a
 * row and returns that row's text, using the tables alone and not the definitions. Faults in the
 * data are logged, not thrown: a bad formation row stays "", while a bad definition ends the
 * reading of definitions.
 */
#include "enemies/Enemy_Manager_Cntr.h"

#include <algorithm>
#include <optional>

#include "core/Common.h"
#include "core/Keys.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"

ENG_REGISTER_SCRIPT(Enemy_Manager_Cntr)

namespace {

// A well-formed formation: one or more waves joined by "*", each one to four codes joined by
// ":", codes made of letters, digits and "_".
bool isFormation(std::string_view row) {
    // codesInWave counts the ":" seen in the current wave, so it runs one behind the codes.
    // "A:B:C:D" has three and passes; the fourth ":" in "A:B:C:D:E" brings it to 4 and the row is
    // refused. A separator right after another, or at the start, meets codeLength 0 and fails, and
    // the final test refuses a row that ends in one.
    if (row.empty()) return false;
    size_t codesInWave = 0;
    size_t codeLength = 0;
    for (char ch : row) {
        if (ch == '*' || ch == ':') {
            if (codeLength == 0) return false;
            codeLength = 0;
            if (ch == ':') {
                if (++codesInWave >= 4) return false;
            } else {
                codesInWave = 0;
            }
            continue;
        }
        const bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
        if (!ok) return false;
        ++codeLength;
    }
    return codeLength > 0;
}

// The stored clear count of a dungeon; a negative one plays the first floor.
int32_t clearCount(const std::string& dungeon) {
    return std::max<int32_t>(0, eng::Prefs().GetInt(Keys::DungeonClearCount(dungeon)));
}

// GetFloorEnemyList dereferences FloorTable for the names accepted here without a null check, so a
// name added to this list needs its entry in Tables() as well.
bool isChapter1Dungeon(const std::string& t) {
    static constexpr std::string_view kTypes[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "Z"};
    return std::find(std::begin(kTypes), std::end(kTypes), t) != std::end(kTypes);
}

// Each name here needs two entries in Tables(), the plain one for team A and the one with "_B" for
// team B.
bool isChapter2Dungeon(const std::string& t) {
    static constexpr std::string_view kTypes[] = {"J", "K", "L", "M", "N", "O", "P", "Q", "R", "S"};
    return std::find(std::begin(kTypes), std::end(kTypes), t) != std::end(kTypes);
}

// Row n of a table, "" when the table is shorter (a damaged data file, logged when it was read).
std::string rowOf(const std::vector<std::string>& table, int32_t n) {
    // The row number comes from the stored count and Common::getMaxStage, not from the table's own
    // length, so it has to be checked against the table here.
    if (n < 0 || static_cast<size_t>(n) >= table.size()) return "";
    return table[static_cast<size_t>(n)];
}

// The row of a floor: the clear count while it is below the floor count, otherwise one of the
// last five floors, drawn anew.
int32_t floorRow(int32_t clear, int32_t floors) {
    // The upper bound of Range is excluded: with 50 floors, a clear count of 49 gives row 49, and
    // 50 or more draws from rows 45 to 49. With fewer than five floors the lower bound is
    // negative, and rowOf answers "" for a negative row.
    if (clear < floors) return clear;
    return eng::Random::Range(floors - 5, floors);
}

}  // namespace

// The name is both the key for FloorTable and the end of the data file's name, and rows is the
// length BuildTables gives the vector. Member pointers let this one static list serve any
// instance.
const std::array<Enemy_Manager_Cntr::TableInfo, 31>& Enemy_Manager_Cntr::Tables() {
    static const std::array<TableInfo, 31> kTables{{
        {"A", 50, &Enemy_Manager_Cntr::FloorEnemyList_A},
        {"B", 50, &Enemy_Manager_Cntr::FloorEnemyList_B},
        {"C", 50, &Enemy_Manager_Cntr::FloorEnemyList_C},
        {"D", 50, &Enemy_Manager_Cntr::FloorEnemyList_D},
        {"E", 50, &Enemy_Manager_Cntr::FloorEnemyList_E},
        {"F", 50, &Enemy_Manager_Cntr::FloorEnemyList_F},
        {"G", 50, &Enemy_Manager_Cntr::FloorEnemyList_G},
        {"H", 50, &Enemy_Manager_Cntr::FloorEnemyList_H},
        {"I", 50, &Enemy_Manager_Cntr::FloorEnemyList_I},
        {"Z", 50, &Enemy_Manager_Cntr::FloorEnemyList_Z},
        {"UNLIMITED", 5, &Enemy_Manager_Cntr::FloorEnemyList_UNLIMITED},
        {"J", 100, &Enemy_Manager_Cntr::FloorEnemyList_J},
        {"J_B", 100, &Enemy_Manager_Cntr::FloorEnemyList_J_B},
        {"K", 200, &Enemy_Manager_Cntr::FloorEnemyList_K},
        {"K_B", 200, &Enemy_Manager_Cntr::FloorEnemyList_K_B},
        {"L", 300, &Enemy_Manager_Cntr::FloorEnemyList_L},
        {"L_B", 300, &Enemy_Manager_Cntr::FloorEnemyList_L_B},
        {"M", 400, &Enemy_Manager_Cntr::FloorEnemyList_M},
        {"M_B", 400, &Enemy_Manager_Cntr::FloorEnemyList_M_B},
        {"N", 500, &Enemy_Manager_Cntr::FloorEnemyList_N},
        {"N_B", 500, &Enemy_Manager_Cntr::FloorEnemyList_N_B},
        {"O", 600, &Enemy_Manager_Cntr::FloorEnemyList_O},
        {"O_B", 600, &Enemy_Manager_Cntr::FloorEnemyList_O_B},
        {"P", 700, &Enemy_Manager_Cntr::FloorEnemyList_P},
        {"P_B", 700, &Enemy_Manager_Cntr::FloorEnemyList_P_B},
        {"Q", 800, &Enemy_Manager_Cntr::FloorEnemyList_Q},
        {"Q_B", 800, &Enemy_Manager_Cntr::FloorEnemyList_Q_B},
        {"R", 900, &Enemy_Manager_Cntr::FloorEnemyList_R},
        {"R_B", 900, &Enemy_Manager_Cntr::FloorEnemyList_R_B},
        {"S", 1001, &Enemy_Manager_Cntr::FloorEnemyList_S},
        {"S_B", 1001, &Enemy_Manager_Cntr::FloorEnemyList_S_B},
    }};
    return kTables;
}

Enemy_Manager_Cntr::Enemy_Manager_Cntr() { BuildTables(); }

// The name must match exactly. The result points at a member of this manager, so it is valid no
// longer than the manager itself.
const std::vector<std::string>* Enemy_Manager_Cntr::FloorTable(std::string_view name) const {
    for (const auto& t : Tables())
        if (t.name == name) return &(this->*t.table);
    return nullptr;
}

void Enemy_Manager_Cntr::BuildTables() {
    for (const auto& info : Tables()) {
        std::vector<std::string>& table = this->*info.table;
        // Every row exists as "" before the file is opened, so an unreadable file or a bad line
        // leaves gaps but never shifts the floors after it.
        table.assign(info.rows, std::string());
        const std::string path = "Data/Formation/FloorEnemyList_" + std::string(info.name);
        const std::optional<std::string> text = eng::Resources::loadText(path, {".txt"});
        if (!text) {
            eng::Log::error("formation table " + path + " cannot be read; its floors have no enemies");
            continue;
        }
        // One row a line, "\n" or "\r\n" at the end of each; the last line may lack it.
        size_t row = 0, begin = 0, bad = 0;
        const std::string& s = *text;
        while (begin < s.size()) {
            // A last line without "\n" ends at the end of the text. With "A\nB\n" the starts are
            // 0, 2 and then 4, which equals the size, so the final line break adds no empty row.
            size_t end = s.find('\n', begin);
            if (end == std::string::npos) end = s.size();
            std::string_view line(s.data() + begin, end - begin);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (row < info.rows) {
                if (isFormation(line)) {
                    table[row].assign(line);
                } else {
                    // Only the first bad row is quoted, cut to 80 characters; the total follows
                    // after the loop if there are more.
                    if (bad++ == 0)
                        eng::Log::error(path + " line " + std::to_string(row + 1) + " is not a formation (\"" +
                                        std::string(line.substr(0, 80)) + "\"); that floor has no enemies");
                }
            }
            // Bad and surplus lines count too. This keeps line n + 1 of the file on row n, and
            // lets the length check below report how many lines the file really has.
            ++row;
            begin = end + 1;
        }
        if (bad > 1) eng::Log::error(path + ": " + std::to_string(bad) + " rows are not formations");
        if (row != info.rows)
            eng::Log::error(
                path + " holds " + std::to_string(row) + " rows instead of " + std::to_string(info.rows) +
                (row < info.rows ? "; the missing floors have no enemies" : "; the extra rows are ignored"));
    }
}

// The catalogue is not cleared first, so reading the same file again would stop at its first code
// as a repeat. Each definition is built apart and enters the map only after all its checks.
void Enemy_Manager_Cntr::LoadEnemyXML() {
    auto doc = eng::Resources::loadXml("XML/Enemy");
    if (!doc) {
        eng::Log::error("the enemy definitions XML/Enemy cannot be read; no enemy has a definition");
        return;
    }
    const pugi::xml_node root = doc->child("EnemyList");
    if (!root) {
        eng::Log::error("the enemy definitions XML/Enemy have no root element EnemyList; no enemy has a definition");
        return;
    }
    size_t index = 0;
    for (const pugi::xml_node node : root.children()) {
        ++index;
        // This only writes the log line; the return after each call is what ends the reading.
        const auto stop = [&](const std::string& why) {
            eng::Log::error("XML/Enemy, enemy element " + std::to_string(index) + ": " + why + "; reading stops with " +
                            std::to_string(HS_EnemyList.size()) + " definitions");
        };
        if (node.type() != pugi::node_element) {
            stop("not an element");
            return;
        }
        auto record = std::make_unique<Enemy>();
        // The readers below don't stop at a failure. They note it here if nothing is noted yet,
        // and the record is judged once, after all attributes have been tried.
        std::string fault;  // the first attribute that cannot be read
        const auto absent = [&](const char* name, const std::optional<std::string>& v) {
            if (v) return false;
            if (fault.empty()) fault = std::string("attribute ") + name + " is missing";
            return true;
        };
        const auto notNumber = [&](const char* name, const std::string& v) {
            if (fault.empty()) fault = std::string("attribute ") + name + " is not a number (\"" + v + "\")";
        };
        const auto text = [&](const char* name, std::string& out) {
            auto v = eng::attr(node, name);
            if (!absent(name, v)) out = *v;
        };
        const auto real = [&](const char* name, float& out) {
            auto v = eng::attr(node, name);
            if (absent(name, v)) return;
            if (auto f = eng::parseFloat(*v)) out = *f;
            else notNumber(name, *v);
        };
        const auto whole = [&](const char* name, int32_t& out) {
            auto v = eng::attr(node, name);
            if (absent(name, v)) return;
            if (auto i = eng::parseInt32(*v)) out = *i;
            else notNumber(name, *v);
        };
        Enemy& e = *record;
        // Code is read first so that a later fault can be logged with it. Fields of Enemy that
        // have no line here, such as Start_Behavior or Stun_Percent, stay 0 in the definition.
        text("Code", e.Code);
        text("Type_1", e.Type_1);
        text("Name", e.Name);
        real("Physics_Damage", e.Physics_Damage);
        real("Magic_Damage", e.Magic_Damage);
        real("Critical_Percent", e.Critical_Percent);
        real("Critical_Damage", e.Critical_Damage);
        real("ST_Regen", e.ST_Regen);
        real("Max_Behavior", e.Max_Behavior);
        real("Max_HP", e.Max_HP);
        real("Physics_Defence", e.Physics_Defence);
        real("Magic_Defence", e.Magic_Defence);
        real("Avoid_Percent", e.Avoid_Percent);
        real("HP_Regen", e.HP_Regen);
        real("Stun_Reg", e.Stun_Reg);
        real("EXP", e.EXP);
        whole("Level", e.Level);
        whole("Skill_Level", e.Skill_Level);
        if (!fault.empty()) {
            stop((e.Code.empty() ? std::string() : "code " + e.Code + ", ") + fault);
            return;
        }
        // The total is derived, not read: 30 physical and 12 magic damage give 42.
        e.Total_Damage = e.Physics_Damage + e.Magic_Damage;
        if (HS_EnemyList.count(e.Code)) {
            stop("the code " + e.Code + " comes a second time");
            return;
        }
        // The key is a separate copy, so the record still holds its own Code once the map owns it.
        std::string code = e.Code;
        HS_EnemyList.emplace(std::move(code), std::move(record));
    }
}

// The map owns the record through a unique_ptr, so the pointer returned here stays good when other
// entries are added.
const Enemy* Enemy_Manager_Cntr::MakeEnemyClass(const std::string& EnemyCode) const {
    auto it = HS_EnemyList.find(EnemyCode);
    return it == HS_EnemyList.end() ? nullptr : it->second.get();
}

std::string Enemy_Manager_Cntr::GetFloorEnemyList() {
    auto& prefs = eng::Prefs();
    const std::string type = prefs.GetString(Keys::DungeonType);
    if (type == "UNLIMITED") {
        const int32_t mode = prefs.GetInt(Keys::Rank_Dungeon_Mode);
        return mode >= 0 && mode <= 4 ? rowOf(FloorEnemyList_UNLIMITED, mode) : std::string();
    }
    if (isChapter1Dungeon(type)) {
        // FloorTable cannot return null here, because the names isChapter1Dungeon accepts are all
        // in Tables().
        const int32_t row = floorRow(clearCount(type), Common::getMaxStage(type));
        return rowOf(*FloorTable(type), row);
    }
    if (isChapter2Dungeon(type)) {
        // The draw (if any) comes before the team is looked at.
        const int32_t row = floorRow(clearCount(type), Common::getMaxStage(type));
        const std::string team = prefs.GetString(Keys::TeamType);
        // Both teams use the same row number: at clear count 7 in dungeon "K", team A gets row 7
        // of "K" and team B row 7 of "K_B".
        if (team == "A") return rowOf(*FloorTable(type), row);
        if (team == "B") return rowOf(*FloorTable(type + "_B"), row);
        return "";
    }
    return "";
}
