#pragma once
// Every settings key the game stores, in one place. No other file spells a key by hand: a fixed
// key is a constant here, a key family is a builder. Each key is always written and read with
// the one type noted beside it (Int = 32-bit signed, Float = 32-bit, String).
//
// T stands for a princess letter "A" .. "L", D for a dungeon ("A" .. "I", "Z", "J" .. "S" or
// "UNLIMITED"), Class for a princess class name, n, k, d and m for numbers.
#include <initializer_list>
#include <string>
#include <string_view>

namespace Keys {

namespace detail {
inline std::string cat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (auto p : parts) s += p;
    return s;
}
inline std::string num(int n) { return std::to_string(n); }
}  // namespace detail

// ---- Princesses -------------------------------------------------------------------------------
// String: the princess record of T.
inline std::string Princess(std::string_view T) { return detail::cat({"Princess_", T}); }
// String "Y" once T has joined.
inline std::string Princess_Have_YN(std::string_view T) { return detail::cat({"Princess_", T, "_Have_YN"}); }
// String "Y" while T may be placed in a team.
inline std::string Princess_Online_YN(std::string_view T) { return detail::cat({"Princess_", T, "_Online_YN"}); }
// Int: the skin T wears, 0 none, 1 or 2.
inline std::string Princess_Skin(std::string_view T) { return detail::cat({"Princess_", T, "_Skin"}); }
// String "Y" once skin 1 or 2 of T is owned.
inline std::string Princess_Skin_Have_YN(std::string_view T, int skin) {
    return detail::cat({"Princess_", T, "_Skin_", detail::num(skin), "_Have_YN"});
}

// ---- Teams, bench and items -------------------------------------------------------------------
// String: team slot n (1 .. 10; 1 to 5 team A, 6 to 10 team B), a princess token or empty.
inline std::string InvBatchPrincess_Battle(int n) { return "InvBatchPrincess_Battle_" + detail::num(n); }
// String: bench slot n (1 .. InvBatchSize), a princess token or empty.
inline std::string InvBatchPrincess(int n) { return "InvBatchPrincess_" + detail::num(n); }
// String: bag slot n (1 .. InvCommonSize), an item record or empty.
inline std::string Inv(int n) { return "Inv_" + detail::num(n); }
// String: the item T wears in an equipment slot, from an entry of ItemSlotType
// ("InvPrincessRing_1" gives "InvPrincessRing_1_A").
inline std::string InvPrincess(std::string_view slotType, std::string_view T) {
    return detail::cat({slotType, "_", T});
}
// The same from the slot's kind ("Ring", "Necklace", ... "Shoes").
inline std::string InvPrincessSlot(std::string_view slot, std::string_view T) {
    return detail::cat({"InvPrincess", slot, "_1_", T});
}
// String: the reward pools of dungeon D at difficulty d: two items (k 1, 2) and four books and
// materials (k 1 .. 4).
inline std::string InvRewardItem(int k, std::string_view D, int d) {
    return detail::cat({"InvRewardItem_", detail::num(k), "_", D, "_", detail::num(d)});
}
inline std::string InvRewardMeterial(int k, std::string_view D, int d) {
    return detail::cat({"InvRewardMeterial_", detail::num(k), "_", D, "_", detail::num(d)});
}
// The pool key of a reward frame named like "InvRewardItem_1" for dungeon D at difficulty d.
inline std::string RewardPool(std::string_view frame, std::string_view D, int d) {
    return detail::cat({frame, "_", D, "_", detail::num(d)});
}
// Int: upgrade stones of set n (1 .. 46).
inline std::string Material_Count(int n) { return "Material_Count_" + detail::num(n); }
// Int: skill books of a class.
inline std::string SkillBook_Count(std::string_view Class) { return detail::cat({"SkillBook_Count_", Class}); }
// String "Y": the discard-all action removes items of this grade.
inline std::string Trash_YN(std::string_view grade) { return detail::cat({"Trash_", grade, "_YN"}); }

// ---- Progress and the day counter -------------------------------------------------------------
inline constexpr const char* Day = "Day";                          // Int
inline constexpr const char* DayReward = "DayReward";              // Int
inline constexpr const char* DayPractice = "DayPractice";          // Int
inline constexpr const char* DayUnConnect = "DayUnConnect";        // Int
inline constexpr const char* Chapter = "Chapter";                  // Int
inline constexpr const char* SelectedChapter = "SelectedChapter";  // Int
// Int: floors cleared in D, also the index of its next floor.
inline std::string DungeonClearCount(std::string_view D) { return detail::cat({"DungeonClearCount_", D}); }
// Int: best clear count of D.
inline std::string DungeonClearCount_Max(std::string_view D) { return detail::cat({"DungeonClearCount_", D, "_Max"}); }
// Int: best total damage of ranking mode m (1 .. 4).
inline std::string Max_Damage_Mode(int m) { return "Max_Damage_Mode_" + detail::num(m); }
// Int: kills of a boss code ("Boss_A" gives "Boss_A_KillCount").
inline std::string Boss_KillCount(std::string_view bossCode) { return detail::cat({bossCode, "_KillCount"}); }
// String "Y" once the online service confirmed the achievement.
inline std::string Achievement_Get(std::string_view T) { return detail::cat({"Achievement_", T, "_Get"}); }
inline std::string Achievement_Level(std::string_view T, int n) {
    return detail::cat({"Achievement_", T, "_Level_", detail::num(n)});
}
inline std::string Achievement_Kill(std::string_view D, int n) {
    return detail::cat({"Achievement_", D, "_Kill_", detail::num(n)});
}

// ---- Dungeon choice and team ------------------------------------------------------------------
inline constexpr const char* DungeonType = "DungeonType";        // String
inline constexpr const char* DungeonChapter = "DungeonChapter";  // Int
// Int: chosen difficulty of D, 0 .. 5.
inline std::string DungeonDifficulty(std::string_view D) { return detail::cat({"DungeonDifficulty_", D}); }
inline constexpr const char* Multy_Count = "Multy_Count";              // Int
inline constexpr const char* Rank_Dungeon_Mode = "Rank_Dungeon_Mode";  // Int
inline constexpr const char* TeamType = "TeamType";                    // String
inline constexpr const char* Start_Princess = "Start_Princess";        // String

// ---- Gold, keys and potions -------------------------------------------------------------------
inline constexpr const char* Gold = "Gold";                          // Int
inline constexpr const char* FreeReward = "FreeReward";              // String
inline constexpr const char* Key = "Key";                            // Int
inline constexpr const char* KeyTime = "KeyTime";                    // Int
inline constexpr const char* ExpBuffType = "ExpBuffType";            // String
inline constexpr const char* BehaviorBuffType = "BehaviorBuffType";  // String
inline constexpr const char* ExpBuffTime = "ExpBuffTime";            // Int
inline constexpr const char* BehaviorBuffTime = "BehaviorBuffTime";  // Int

// ---- Options, story and scene hand-over -------------------------------------------------------
inline constexpr const char* MusicVolume = "MusicVolume";                                    // Float
inline constexpr const char* EffectVolume = "EffectVolume";                                  // Float
inline constexpr const char* ZoomVolume = "ZoomVolume";                                      // Float
inline constexpr const char* OptionDetail_Floor_Effect_YN = "OptionDetail_Floor_Effect_YN";  // String
inline constexpr const char* Lang = "Lang";                                                  // String
inline constexpr const char* Review_YN = "Review_YN";                                        // String
inline constexpr const char* Review_Count = "Review_Count";                                  // Int
inline constexpr const char* TargetScene = "TargetScene";                                    // String
inline constexpr const char* restoreskillbook100 = "restoreskillbook100";                    // String
inline constexpr const char* restoreskillbook200 = "restoreskillbook200";                    // String
inline constexpr const char* restoreskillbook300 = "restoreskillbook300";                    // String
inline constexpr const char* Nickname = "Nickname";                                          // String
inline constexpr const char* BackendId = "BackendId";                                        // String
// String: the folder of the saved games (an absolute path); "" keeps them next to the store.
inline constexpr const char* SavedGameFolder = "SavedGameFolder";

}  // namespace Keys
