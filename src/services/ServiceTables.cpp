/*
 * Holds the fixed lists of leaderboards and achievements and finds their rows by id or name. Each
 * list is built on first use and never changed, so the pointers the find functions return stay
 * valid until the program ends; null means there is no such row. Achievements are searched through
 * two hash indexes over the same rows, the short board list by a plain scan.
 */
#include "services/ServiceTables.h"

#include <cctype>
#include <unordered_map>

#include "core/Keys.h"

namespace services {

namespace {
std::string lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values, hence the cast to unsigned char first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

// Eight level boards, one for the best wave and four ranking modes make 13 rows. The ids keep the
// capital letter, as in "leaderboard_level_princess_A", and findLeaderboard compares them exactly.
const std::vector<Leaderboard>& leaderboards() {
    static const std::vector<Leaderboard> boards = [] {
        std::vector<Leaderboard> b;
        for (const char* t : {"A", "B", "C", "D", "E", "F", "G", "H"})
            b.push_back({std::string("leaderboard_level_princess_") + t, std::string("SERVICES_BOARD_LEVEL_") + t});
        b.push_back({"leaderboard_unlimited_best_wave", "SERVICES_BOARD_UNLIMITED"});
        for (int m = 1; m <= 4; ++m)
            b.push_back({"leaderboard_ranking_mode_" + std::to_string(m), "SERVICES_BOARD_RANK_" + std::to_string(m)});
        return b;
    }();
    return boards;
}

const Leaderboard* findLeaderboard(std::string_view id) {
    for (const Leaderboard& b : leaderboards())
        if (b.id == id) return &b;
    return nullptr;
}

const std::vector<Achievement>& achievements() {
    static const std::vector<Achievement> rows = [] {
        std::vector<Achievement> r;
        // Name and id come from the same key, so both lookups lead to the same row.
        auto add = [&r](std::string name) {
            // "Achievement_A_Level_5" has the id "achievement_a_level_5".
            r.push_back({name, lower(name)});
        };
        for (const char* x : {"B", "D", "E", "F", "G", "H"}) add(Keys::Achievement_Get(x));
        for (const char* x : {"A", "B", "C", "D", "E", "F", "G", "H"})
            for (int n = 5; n <= 60; n += 5) add(Keys::Achievement_Level(x, n));
        for (const char* x : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "Z"})
            for (int n : {1, 5, 10, 20, 30, 40, 50, 60}) add(Keys::Achievement_Kill(x, n));
        return r;
    }();
    return rows;
}

namespace {
using Index = std::unordered_map<std::string, const Achievement*>;
// The member pointer chooses which field becomes the key, so one function builds both indexes.
Index indexBy(std::string Achievement::*field) {
    Index m;
    for (const Achievement& a : achievements()) m.emplace(a.*field, &a);
    return m;
}
const Achievement* lookup(const Index& index, std::string_view key) {
    // This map has no transparent hash, so the view is copied into a string for the search.
    auto it = index.find(std::string(key));
    return it == index.end() ? nullptr : it->second;
}
}  // namespace

const Achievement* findAchievement(std::string_view name) {
    static const Index byName = indexBy(&Achievement::name);
    return lookup(byName, name);
}

const Achievement* findAchievementById(std::string_view id) {
    static const Index byId = indexBy(&Achievement::id);
    return lookup(byId, id);
}

}  // namespace services
