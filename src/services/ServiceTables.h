#pragma once
// What the game has on the game service: its thirteen leaderboards and its 182 achievements,
// each with the service's id. The ids are this build's configuration of the service; the
// leaderboard and achievement windows list the rows in this order.
#include <string>
#include <string_view>
#include <vector>

namespace services {

struct Leaderboard {
    std::string id;    // the service's id, carried in a score report's "BoardID"
    std::string word;  // word id of the board's title
};

struct Achievement {
    std::string name;  // the game's name, also the key of its flag in the settings store
    std::string id;    // the service's id
};

// The eight level boards of A to H, the endless dungeon's best wave, ranking modes 1 to 4.
const std::vector<Leaderboard>& leaderboards();
const Leaderboard* findLeaderboard(std::string_view id);

// Joins (B, D, E, F, G, H), levels (A to H, 5 to 60 in steps of 5), boss kills (A to I and Z,
// 1, 5, 10, 20, 30, 40, 50, 60), in that order.
const std::vector<Achievement>& achievements();
// Exact, case-sensitive lookups; null for anything else.
const Achievement* findAchievement(std::string_view name);
const Achievement* findAchievementById(std::string_view id);

}  // namespace services
