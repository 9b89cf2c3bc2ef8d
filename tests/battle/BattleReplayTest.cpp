// Golden replays: whole seeded battles fought by the automatic player on the virtual clock, each
// written out as it went (every fighter's HP per wave and at the end, the damage each princess
// dealt and took, her EXP, the rewards, the stored keys that changed) and compared line by line
// with tests/golden/replays/<case>.out. Any change of a number in combat, rewards or the store
// shows as a diff. A change meant to alter them regenerates the files with tools/update_golden.sh
// (PRINCESS_UPDATE_GOLDEN=1 makes this test write them), and its commit says why.
//
// The cases: the first and the last floor of every first-chapter dungeon, a boss floor, and the
// endless dungeon's climb and its 30-second ranking mode. The teams are fixed per case (every
// letter fights somewhere, both support princesses cast), at the level and with the gear a
// player has at that point of the chapter. The endless cases bring a late team with every skill
// at its cap, so that guard and sand cut a hit down to its floor. One case goes home after its
// battle and takes a weapon off into a bag whose only free slot is the last.
//
// The sanitizer build, where a battle runs about 18 times slower, plays every third case.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "AutoPlayer.h"
#include "BattleTestFixture.h"
#include "core/Data_Manager_Cntr.h"
#include "core/Item.h"
#include "core/Princess.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "inventory/Item_Cntr.h"
#include "platform/Random.h"

namespace battletest {
namespace {

namespace fs = std::filesystem;
const fs::path kReplays = fs::path(PRINCESS_TEST_DATA).parent_path() / "golden" / "replays";

struct ReplayCase {
    const char* name;     // the golden file's name
    const char* dungeon;  // a first-chapter dungeon or "UNLIMITED"
    int floor;            // the clear count (0 = the first floor); unused for the endless dungeon
    int mode;             // the endless dungeon's mode
    const char* team;     // fighting Front, Middle, Back, then support and tag: five letters
    int level;            // every princess's level
    int skill;            // every skill's level
    int set;              // the item set of the weapon, armour and helmet they wear
    bool homeAfter;       // after the battle, a weapon goes off into the bag's last free slot
};

// clang-format off
const ReplayCase kCases[] = {
    {"A_floor_1",    "A", 0,  0, "FBDCE", 1,  0,  1,  false},
    {"A_floor_50",   "A", 49, 0, "AGHIJ", 10, 2,  5,  true},
    {"B_floor_1",    "B", 0,  0, "KLACB", 11, 2,  5,  false},
    {"B_floor_25",   "B", 24, 0, "DEFIG", 15, 3,  7,  false},
    {"B_floor_50",   "B", 49, 0, "HJKCL", 20, 5,  9,  false},
    {"C_floor_1",    "C", 0,  0, "ABEID", 21, 5,  10, false},
    {"C_floor_50",   "C", 49, 0, "GFHCK", 30, 7,  14, false},
    {"D_floor_1",    "D", 0,  0, "JLBIA", 31, 7,  14, false},
    {"D_floor_50",   "D", 49, 0, "DEGCF", 40, 10, 18, false},
    {"E_floor_1",    "E", 0,  0, "HKJIL", 41, 10, 19, false},
    {"E_floor_50",   "E", 49, 0, "ABDCE", 50, 12, 23, false},
    {"F_floor_1",    "F", 0,  0, "FGHIK", 51, 12, 23, false},
    {"F_floor_50",   "F", 49, 0, "JLACB", 60, 15, 28, false},
    {"G_floor_1",    "G", 0,  0, "DEFIG", 61, 15, 28, false},
    {"G_floor_50",   "G", 49, 0, "HJKCL", 70, 17, 32, false},
    {"H_floor_1",    "H", 0,  0, "ABEID", 71, 17, 33, false},
    {"H_floor_50",   "H", 49, 0, "GFHCK", 80, 20, 37, false},
    {"I_floor_1",    "I", 0,  0, "JLBIA", 81, 20, 37, false},
    {"I_floor_50",   "I", 49, 0, "DEGCF", 90, 22, 41, false},
    {"Z_floor_1",    "Z", 0,  0, "HKJIL", 91, 22, 42, false},
    {"Z_floor_50",   "Z", 49, 0, "ABDCE", 99, 24, 46, false},
    {"endless_climb",   "UNLIMITED", 0, 0, "GLAIB", 99, 29, 46, false},
    {"endless_ranking", "UNLIMITED", 0, 1, "LGKIE", 99, 29, 46, false},
};
// clang-format on

// A number as the replay prints it: whole numbers bare, others with two decimals.
void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

std::string num(double v) {
    char b[32];
    if (v == static_cast<double>(static_cast<long long>(v)))
        std::snprintf(b, sizeof b, "%lld", static_cast<long long>(v));
    else std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A line diff of want against got: hunks with two lines of context, "-" for a line only
// expected, "+" for one only printed, at most `limit` lines.
std::string lineDiff(const std::vector<std::string>& a, const std::vector<std::string>& b, size_t limit = 80) {
    const size_t n = a.size(), m = b.size();
    std::vector<std::vector<uint32_t>> lcs(n + 1, std::vector<uint32_t>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    struct Op {
        char kind;
        size_t ai, bi;
    };
    std::vector<Op> ops;
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) ops.push_back({' ', i++, j++});
        else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) ops.push_back({'-', i++, j});
        else ops.push_back({'+', i, j++});
    }
    std::ostringstream out;
    size_t shown = 0, lastShown = SIZE_MAX;
    for (size_t k = 0; k < ops.size() && shown < limit; ++k) {
        bool near = false;
        for (size_t c = (k >= 2 ? k - 2 : 0); c <= std::min(ops.size() - 1, k + 2); ++c) near |= ops[c].kind != ' ';
        if (!near) continue;
        if (lastShown == SIZE_MAX || k != lastShown + 1)
            out << "@@ expected line " << ops[k].ai + 1 << ", printed line " << ops[k].bi + 1 << " @@\n";
        const std::string& text = ops[k].kind == '+' ? b[ops[k].bi] : a[ops[k].ai];
        out << ops[k].kind << ' ' << text << "\n";
        lastShown = k;
        ++shown;
    }
    if (shown >= limit) out << "... (diff cut at " << limit << " lines)\n";
    return out.str();
}

class BattleReplayTest : public BattleFixture, public ::testing::WithParamInterface<ReplayCase> {
protected:
    std::ostringstream out;

    // The case's team, levels, skills and gear, written as a player's store would hold them.
    void setUp(const ReplayCase& c, uint64_t seed) {
        eng::Random::seed(seed);
        prefs().SetInt(Keys::Day, 1);  // the first day's battle talk is skipped; later days' are not played
        choose(c.dungeon);
        if (std::string(c.dungeon) == "UNLIMITED") {
            prefs().SetInt(Keys::Rank_Dungeon_Mode, c.mode);
            prefs().SetInt(Keys::DungeonClearCount_Max("UNLIMITED"), 0);
        } else {
            prefs().SetInt(Keys::DungeonClearCount(c.dungeon), c.floor);
        }
        std::vector<std::string> five;
        for (const char* t = c.team; *t; ++t) five.emplace_back(1, *t);
        team(five);
        const std::string code = (c.set < 10 ? "Set0" : "Set") + std::to_string(c.set);
        for (const std::string& t : five) {
            PrincessRecord r;
            r.Read(prefs().GetString(Keys::Princess(t)));
            r.LV = c.level;
            r.EXP = 0;
            r.STR = c.level * 4;
            r.CON = c.level * 3;
            r.DEX = c.level;
            r.INT = 0;
            for (int& skill : r.Skill) skill = c.skill;
            prefs().SetString(Keys::Princess(t), r.FullForm());
            const std::string value = "|Value:" + std::to_string(c.set * 10);
            const std::string upgrade = "|UpgradeValue:" + std::to_string(c.set * 5);
            prefs().SetString(Keys::InvPrincess("InvPrincessWeapon_1", t),
                              "Code:" + code + "_weapon|Type1:GreatSword" + value + upgrade);
            prefs().SetString(Keys::InvPrincess("InvPrincessArmor_1", t),
                              "Code:" + code + "_armor|Type1:Armor" + value + upgrade);
            prefs().SetString(
                Keys::InvPrincess("InvPrincessHelmet_1", t),
                "Code:" + code + "_helmet|Type1:Helmet|Option1:Avoid_Percent|OptionValue1:5" + value + upgrade);
        }
        if (c.homeAfter)  // a bag full but for its last slot, less the two reward items
            for (int n = 1; n <= Data_Manager_Cntr::InvCommonSize - 3; ++n)
                prefs().SetString(Keys::Inv(n), "Code:Set01_belt|Type1:Belt|Type2:Equipment|Value:5");
    }

    std::map<std::string, std::string> keys() {
        std::map<std::string, std::string> m;
        for (const auto& e : prefs().entries()) m[e.key] = std::string(eng::storeTypeName(e.type)) + " " + e.text;
        return m;
    }

    void princesses() {
        for (eng::GameObject* p : eng::FindGameObjectsWithTag("Princess")) {
            auto* pc = p->GetComponent<Princess_Cntr>();
            if (!pc || pc->Princess_No < 1) continue;  // the talk's figures are no fighters
            const int n = pc->Princess_No;
            const float* dealt = bm().DealAmount(n);
            const float* taken = bm().HurtAmount(n);
            const float* exp = bm().ExpAmount(n);
            out << "  princess " << n << " " << pc->Princess_Type << " " << pc->Princess_Position << " " << pc->Status
                << ": HP " << num(pc->HP) << "/" << num(pc->HP_MAX) << ", dealt " << num(dealt ? *dealt : 0)
                << ", taken " << num(taken ? *taken : 0) << ", EXP " << num(pc->EXP) << "/" << num(pc->EXP_MAX) << " (+"
                << num(exp ? *exp : 0) << ")\n";
        }
    }
    void enemies(bool all) {
        for (eng::GameObject* e : eng::FindGameObjectsWithTag("Enemy"))
            if (auto* ec = e->GetComponent<Enemy_Cntr>(); ec && (all || ec->Status != "Die"))
                out << "  enemy " << ec->Enemy_No << " " << ec->Enemy_Type << " " << ec->Status << ": HP "
                    << num(ec->HP) << "/" << num(ec->HP_MAX) << "\n";
    }

    // Plays the battle until its result window is up (or the bound of game time is reached),
    // writing each wave's enemies as they come and the team as each wave is cleared.
    bool fight(AutoPlayer& player, double limit) {
        std::set<std::pair<int, const eng::GameObject*>> seen;  // enemy objects are used again in later waves
        int wave = -1, headed = -1;
        bool ended = false, talkSkipped = false;
        const auto at = [this] { return num(std::round(since() * 100) / 100) + " s"; };
        for (long frames = 0; since() < limit && frames < static_cast<long>(limit * 60 * 30); ++frames) {
            player.step();
            engine().step();
            if (bm().Wave != wave && wave >= 0 && !ended) {
                out << "wave " << wave + 1 << " cleared at " << at() << "\n";
                princesses();
            }
            wave = bm().Wave;
            for (eng::GameObject* e : eng::FindGameObjectsWithTag("Enemy")) {
                auto* ec = e->GetComponent<Enemy_Cntr>();
                if (!ec || ended || !seen.insert({wave, e}).second) continue;
                if (headed != wave)
                    out << "wave " << wave + 1 << " of " << bm().TotalWaveCount << " at " << at() << "\n";
                else out << "  joins at " << at() << ":\n";
                headed = wave;
                out << "  enemy " << ec->Enemy_No << " " << ec->Enemy_Type << " " << ec->Status << ": HP "
                    << num(ec->HP) << "/" << num(ec->HP_MAX) << "\n";
            }
            // The talk after the last wave is skipped as a player would.
            if (bm().BattleEnd_YN == "Y" && !talkSkipped) {
                talkSkipped = true;
                skipStory();
            }
            if (results() > 0 && !ended) {
                ended = true;
                out << "end: " << bm().BattleWinOrLoss << " at " << at() << "\n";
                princesses();
                enemies(false);
                limit = std::min(limit, since() + 2.0);  // the last blow and fall play out
            }
        }
        return ended;
    }

    // What the battle paid: the gold, the items put in the bag, skill books and set materials.
    void rewards(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
        const auto number = [](const std::map<std::string, std::string>& m, const std::string& k) {
            auto it = m.find(k);
            return it == m.end() ? 0LL : std::atoll(it->second.substr(it->second.find(' ') + 1).c_str());
        };
        const auto field = [](const std::string& record, const std::string& name) {
            const size_t at = record.find(name + ":");
            if (at == std::string::npos) return std::string();
            const size_t from = at + name.size() + 1;
            return record.substr(from, record.find('|', from) - from);
        };
        out << "rewards\n";
        out << "  gold " << number(before, Keys::Gold) << " -> " << number(after, Keys::Gold) << "\n";
        for (const auto& [k, v] : after) {
            const auto was = before.find(k);
            if (was != before.end() && was->second == v) continue;
            if (k.rfind("Inv_", 0) == 0)
                out << "  " << k << ": " << field(v, "Code") << " (" << field(v, "Class") << ", value "
                    << field(v, "Value") << ")\n";
            else if (k.rfind("SkillBook_Count_", 0) == 0 || k.rfind("Material_Count_", 0) == 0)
                out << "  " << k << " " << number(before, k) << " -> " << number(after, k) << "\n";
        }
    }

    // Back in the lobby: the front princess's weapon comes off into the bag (its last free slot).
    void goHome(const ReplayCase& c) {
        const std::string T(1, c.team[0]);
        ASSERT_TRUE(engine().LoadSceneNow("Main"));
        engine().step();
        auto& im = *eng::Find("Inventory_Manager")->GetComponent<Inventory_Manager_Cntr>();
        im.OpenPrincessStatus(T);
        engine().step();
        eng::GameObject* slot = engine().FindPath("CanvasInv/InvPrincess/InvPrincessWeapon_1");
        ASSERT_NE(slot, nullptr);
        eng::GameObject* icon = nullptr;
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Item"))
            if (auto* ic = o->GetComponent<Item_Cntr>(); ic && ic->Slot == slot) icon = o;
        ASSERT_NE(icon, nullptr) << "no weapon icon on princess " << T;
        im.ItemInfoItem = icon->ref();
        im.ItemInfoSlot = slot->ref();
        im.QuickUnEquip();
        engine().step();
        out << "home: princess " << T << "'s weapon taken off\n";
    }
};

TEST_P(BattleReplayTest, PlaysAsItPlayedBefore) {
    const ReplayCase& c = GetParam();
    size_t index = 0;
    while (std::string(kCases[index].name) != c.name) ++index;
#if defined(__SANITIZE_ADDRESS__)
    if (index % 3 != 0) GTEST_SKIP() << "the sanitizer build plays every third replay";
#endif
    const uint64_t seed = 3100 + index;
    eng::Random::seed(seed);  // the first run draws the reward pools
    firstRun();
    setUp(c, seed);
    const std::map<std::string, std::string> before = keys();
    out << "# " << c.name << ": dungeon " << c.dungeon
        << (std::string(c.dungeon) == "UNLIMITED" ? " mode " + std::to_string(c.mode)
                                                  : " floor " + std::to_string(c.floor + 1))
        << ", team " << c.team << ", level " << c.level << ", skills " << c.skill << ", set " << c.set << ", seed "
        << seed << "\n";
    loadBattle();
    AutoPlayer player;
    const bool ended = fight(player, 900);
    if (!ended) {
        out << "no end after " << num(std::round(since())) << " s\n";
        princesses();
        enemies(false);
    }
    out << "orders " << player.orders << ", skill orders " << player.skillOrders << "\n";
    if (ended && bm().BattleWinOrLoss == "Win" && bm().GoldReward_YN == "Y") {
        bm().ClickRewardGold();
        out << "gold badge taken\n";
    }
    rewards(before, keys());
    if (c.homeAfter) goHome(c);
    out << "keys changed\n";
    const std::map<std::string, std::string> after = keys();
    for (const auto& [k, v] : after)
        if (auto it = before.find(k); it == before.end()) out << "  + " << k << " = " << v << "\n";
        else if (it->second != v) out << "  ~ " << k << " = " << it->second << " -> " << v << "\n";
    for (const auto& [k, v] : before)
        if (!after.count(k)) out << "  - " << k << " = " << v << "\n";

    const fs::path file = kReplays / (std::string(c.name) + ".out");
    if (std::getenv("PRINCESS_UPDATE_GOLDEN")) {
        fs::create_directories(kReplays);
        std::ofstream(file) << out.str();
        std::printf("%s: %zu lines\n", file.string().c_str(), linesOf(out.str()).size());
        return;
    }
    std::ifstream in(file);
    ASSERT_TRUE(in) << "no expected replay " << file << "; run tools/update_golden.sh";
    std::stringstream want;
    want << in.rdbuf();
    if (want.str() == out.str()) return;
    const fs::path got = fs::path(PRINCESS_ARTEFACT_DIR) / "replays" / (std::string(c.name) + ".out");
    fs::create_directories(got.parent_path());
    std::ofstream(got) << out.str();
    ADD_FAILURE() << c.name << " played differently from " << file.filename().string() << " (printed in full at "
                  << got.string() << "; if the change is meant, run tools/update_golden.sh and commit the result):\n"
                  << lineDiff(linesOf(want.str()), linesOf(out.str()));
}

INSTANTIATE_TEST_SUITE_P(Replays, BattleReplayTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReplayCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace battletest
