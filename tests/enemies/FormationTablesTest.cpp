// The 31 committed formation tables, checked row by row against every rule they follow: the
// codes of each table, waves per floor, codes per wave, the boss floors, the repeats and shared
// rows, the copy tables of R, S, R_B and S_B, and every row that is fixed word for word.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "EnemyFixture.h"

namespace enemytest {
namespace {

using Rows = std::vector<std::string>;

// Returns the codes from first to last, both included, by their position in allCodes(), so a span
// may run from the single letters into the double ones: span("Z", "AB") would give Z, AA, AB. Both
// codes must be in that list, with first not after last; nothing checks this, and a missing last
// would step past the end iterator.
std::vector<std::string> span(const std::string& first, const std::string& last) {
    const auto all = allCodes();
    auto a = std::find(all.begin(), all.end(), first), b = std::find(all.begin(), all.end(), last);
    return std::vector<std::string>(a, b + 1);
}
// Appends b to a copy of a, so the code lists below can be put together from spans. Duplicates are
// kept, which does no harm because the tests turn the lists into sets before comparing.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The ordinary codes of each first-chapter table. The tests compare them as equal sets, so a
// listed code that appears in no row fails just as an unlisted one does. Bosses are left out
// because ordinaryCodes drops them. Entry I, for example, joins 9 + 15 + 2 codes into 26: every
// ordinary single letter but J and K, then AA and AB.
const std::map<std::string, std::vector<std::string>> kCodes1 = {
    {"A", span("A", "F")},
    {"B", span("D", "I") + std::vector<std::string>{"AA", "AB"}},
    {"C", span("G", "L") + std::vector<std::string>{"AA", "AB"}},
    {"D", span("J", "O") + std::vector<std::string>{"AA", "AB"}},
    {"E", span("M", "R") + std::vector<std::string>{"AA", "AB"}},
    {"F", span("P", "U") + std::vector<std::string>{"AA", "AB"}},
    {"G", span("S", "X") + std::vector<std::string>{"AA", "AB"}},
    {"H", span("V", "Z") + std::vector<std::string>{"AA"}},
    {"I", span("A", "I") + span("L", "Z") + std::vector<std::string>{"AA", "AB"}},
    {"Z", span("A", "Z") + std::vector<std::string>{"AA", "AB"}},
};

// Rows 0 to 33, the part of table A that no repeat rule gives. Rows 30 to 33 have to be written
// out: they resemble rows 10 to 13, but their third wave has three codes instead of two (A:D:E in
// row 30, D:E in row 10). From row 34 on, each row equals the one 20 before it.
const Rows kTableA = {
    "A*B*C",
    "B*C*A",
    "C*A*A:C",
    "A*A:C*A:C",
    "A:C*A:B*Boss_A",
    "B:B*A:D*C:D",
    "B:D*C:D*D:D",
    "D:D*D:D*D:C:B",
    "D:D*D:C:B*C:C:A",
    "C:B*C:C:A*D:Boss_A",
    "C:E*E:A:C*D:E*A:C:E",
    "A:C*A:D:E*A:E*B:B:E",
    "D:E*A:C:E*B:E*A:B:D",
    "C:E*B:B:E*B:D*E:B:C",
    "B:E*A:B:D*E:B:C*A:E:Boss_A",
    "F:D*F:E:C*A:E:F*E:E:F",
    "E:C*A:E:F*E:E:F*D:B:A",
    "E:F*E:E:F*D:B:A*A:F:C",
    "E:F*D:B:A*A:F:C*B:B:F",
    "B:A*A:F:C*B:B:F*C:F:Boss_A",
    "F:C*B:B:F*C:F:A*B:D:F",
    "B:F*C:F:A*B:D:F*B:D:D",
    "F:A*B:D:F*B:D:D*F:D:C",
    "D:F*B:D:D*F:D:C*E:C:A",
    "D:D*F:D:C*E:C:A*E:A:Boss_A",
    "D:D*F:D:C*E:C:A*E:A:F*B:B:F",
    "D:C*E:C:A*E:A:F*B:B:F*C:C:B",
    "C:A*E:A:F*B:B:F*C:C:B*D:D:C",
    "A:F*B:B:F*C:C:B*D:D:C*A:F:E",
    "B:F*C:C:B*D:D:C*A:F:E*E:A:Boss_A",
    "C:E*E:A:C*A:D:E*A:C:E",
    "A:C*A:D:E*A:C:E*B:B:E",
    "D:E*A:C:E*B:B:E*A:B:D",
    "C:E*B:B:E*A:B:D*E:B:C",
};

// First row of each table from B to I. B and C, D and E, and F and G have equal entries because
// those pairs share their first five rows. A and Z are missing here since their rows are spelled
// out in kTableA and kTableZ.
const std::map<std::string, std::string> kRow0 = {{"B", "G:G*H:H*I:I"},   {"C", "G:G*H:H*I:I"},  {"D", "M:M*N:N*O:O"},
                                                  {"E", "M:M*N:N*O:O"},   {"F", "S:S*T:T*U:U"},  {"G", "S:S*T:T*U:U"},
                                                  {"H", "Y:Y*Z:Z*AA:AA"}, {"I", "F:F*T:T*AA:AA"}};

// The last wave of rows 4, 9, 14, 19, 24, 29.
const std::map<std::string, Rows> kBossWave1 = {
    {"B", {"Boss_B", "H:D:Boss_B", "G:E:Boss_B", "I:F:Boss_B", "E:G:Boss_B", "E:G:Boss_B"}},
    {"C", {"Boss_C", "H:J:Boss_C", "G:K:Boss_C", "I:L:Boss_C", "K:G:Boss_C", "K:G:Boss_C"}},
    {"D", {"Boss_D", "N:J:Boss_D", "M:K:Boss_D", "O:L:Boss_D", "K:AB:Boss_D", "K:AB:Boss_D"}},
    {"E", {"Boss_E", "N:P:Boss_E", "M:Q:Boss_E", "O:R:Boss_E", "Q:AA:Boss_E", "Q:AB:Boss_E"}},
    {"F", {"Boss_F", "T:P:Boss_F", "S:Q:Boss_F", "U:R:Boss_F", "Q:S:Boss_F", "Q:S:Boss_F"}},
    {"G", {"Boss_G", "T:V:Boss_G", "S:W:Boss_G", "U:X:Boss_G", "W:S:Boss_G", "AA:AB:Boss_G"}},
    {"H", {"Boss_H", "Z:V:Boss_H", "Y:W:Boss_H", "AA:X:Boss_H", "W:Y:Boss_H", "W:Y:Boss_H"}},
    {"I", {"Boss_I", "Z:V:Boss_I", "O:W:Boss_I", "AA:X:Boss_I", "C:Y:Boss_I", "W:AB:Boss_I"}},
};

// Rows 0 to 29 in reading order, three to a source line, so row r stands on line r / 3 at place r
// % 3, both counted from 0. Inserting an entry shifts all the rows after it. Every fifth row ends
// with a boss on its own, and row 4 is the one row with four waves instead of five.
const Rows kTableZ = {
    "A:Z:L*F:E:H*AA:AB:T*S:Y:H*K:Q:C",   "B:H:Y*T:Y:C*AB:Q:J*L:N:O*P:X:T",  "A:C:G*A:F:J*AA:V:W*S:P:I*H:M:L",
    "T:S:Z*X:H:B*C:O:E*E:M:C*L:N:K",     "T:T:S*U:P:X*R:P:Q*Boss_A",        "R:X:D*G:O:Q*P:R:C*C:Z:X*AB:F:S",
    "T:X:AA*E:O:R*S:Q:L*P:F:T*S:B:E",    "F:Y:Y*U:O:O*F:V:Y*H:Z:Q*L:P:M",   "M:F:M*E:G:AB*AA:C:O*D:K:U*E:A:B",
    "C:F:Z*D:E:G*O:M:L*F:A:L*Boss_B",    "T:A:V*X:X:G*A:Z:L*M:C:E*R:P:F",   "G:F:L*C:X:E*U:I:L*T:Z:F*G:G:O",
    "L:M:I*H:Z:T*O:U:S*R:B:V*X:Q:A",     "G:P:Z*B:G:V*T:AA:F*AB:O:P*X:W:W", "T:Y:Y*U:U:L*O:P:X*H:I:M*Boss_C",
    "W:U:T*S:AB:AB*AA:AA:F*G:T:L*X:X:Y", "U:U:D*F:A:R*Q:O:M*E:L:K*S:V:W",   "O:X:R*E:P:M*N:AB:A*B:D:O*L:D:A",
    "F:AA:AB*X:AB:AB*C:F:P*P:P:X*C:D:O", "Z:P:Z*J:J:M*N:N:K*K:J:J*Boss_D",  "U:R:Z*F:T:Y*Y:Y:V*V:R:X*U:S:C",
    "B:L:M*O:I:G*L:C:T*H:I:H*D:O:O",     "C:F:Q*F:C:T*T:T:O*L:D:M*G:Q:C",   "E:O:R*V:X:AB*AA:T:O*D:K:M*E:O:D",
    "AB:F:L*J:H:E*T:U:R*Y:Y:C*Boss_E",   "C:O:Q*P:R:Z*X:AB:T*AA:F:C*B:T:Z", "O:F:E*L:M:O*N:Y:AB*C:E:O*Y:W:X",
    "X:G:R*X:T:P*L:Y:J*D:G:G*H:H:C",     "O:M:R*M:X:W*O:G:G*O:Z:E*T:A:R",   "G:L:E*D:M:E*X:K:Q*N:O:U*Boss_F",
};

const std::vector<std::string> kChapter2 = {"J", "K", "L", "M", "N", "O", "P", "Q", "R", "S"};
// Playable floors, which is not the row count for every table: S and S_B hold 1001 rows each for
// 1000 floors. Code that must visit every row should therefore take the size of the table, not
// this number.
const std::map<std::string, int> kFloors2 = {{"J", 100}, {"K", 200}, {"L", 300}, {"M", 400}, {"N", 500},
                                             {"O", 600}, {"P", 700}, {"Q", 800}, {"R", 900}, {"S", 1000}};
// The letters do not run on to the end: R has Boss_PK and S has Boss_PJ, and allCodes() has no
// Boss_PI.
const std::map<std::string, std::string> kBoss2 = {
    {"J", "Boss_PA"}, {"K", "Boss_PB"}, {"L", "Boss_PC"}, {"M", "Boss_PD"}, {"N", "Boss_PE"},
    {"O", "Boss_PF"}, {"P", "Boss_PG"}, {"Q", "Boss_PH"}, {"R", "Boss_PK"}, {"S", "Boss_PJ"}};

// The rows that end with a boss, keyed by table name and row number, two for each team-B table.
// Those of Q_B, R_B and S_B have the same five waves before the boss and differ in the boss code
// alone. S_B is keyed one row later than its floor count would suggest, at 999 and 1000.
const std::map<std::pair<std::string, int>, std::string> kBossRows2 = {
    {{"J_B", 98}, "U:AF:C*AB:Y:F*AI:AC:L*H:D:G*I:E:AI*Boss_PA"},
    {{"J_B", 99}, "E:I:AJ*U:C:AH*N:K:AC*U:Q:Q*I:AJ:AI*Boss_PA"},
    {{"K_B", 198}, "C:W:E*AC:AD:AH*J:AH:AE*L:AC:O*T:AL:AK*Boss_PB"},
    {{"K_B", 199}, "AJ:V:R*AF:P:Z*AD:O:AA*U:R:AI*H:R:C*Boss_PB"},
    {{"L_B", 298}, "AB:J:AH*AH:AH:V*D:W:V*R:X:AE*K:O:R*Boss_PC"},
    {{"L_B", 299}, "K:Z:A*AB:F:X*M:Z:G*I:T:AJ*AD:A:AC*Boss_PC"},
    {{"M_B", 398}, "T:S:S*Z:S:W*M:V:F*U:AB:R*S:W:W*Boss_PD"},
    {{"M_B", 399}, "V:X:AE*I:N:AA*AB:O:Y*E:M:AB*AI:N:AF*Boss_PD"},
    {{"N_B", 498}, "AA:R:AK*D:G:G*E:X:AG*AH:M:X*M:AG:AI*Boss_PE"},
    {{"N_B", 499}, "U:L:V*AJ:W:AE*W:AM:AE*Q:K:X*S:U:I*Boss_PE"},
    {{"O_B", 598}, "B:A:V*V:U:R*N:A:J*J:K:X*W:U:AK*Boss_PF"},
    {{"O_B", 599}, "N:AD:AC*AJ:P:E*C:K:AD*K:AD:J*K:AD:I*Boss_PF"},
    {{"P_B", 698}, "T:T:M*AE:AK:N*W:W:X*F:AG:AJ*R:AB:M*Boss_PG"},
    {{"P_B", 699}, "Y:AD:AM*S:B:W*W:AF:H*F:T:T*G:AD:AI*Boss_PG"},
    {{"Q_B", 798}, "AJ:R:AE*I:L:Z*AD:AK:AC*J:M:V*AI:M:D*Boss_PH"},
    {{"Q_B", 799}, "N:V:AK*P:AM:I*P:X:T*I:X:AK*F:S:M*Boss_PH"},
    {{"R_B", 898}, "AJ:R:AE*I:L:Z*AD:AK:AC*J:M:V*AI:M:D*Boss_PK"},
    {{"R_B", 899}, "N:V:AK*P:AM:I*P:X:T*I:X:AK*F:S:M*Boss_PK"},
    {{"S_B", 999}, "AJ:R:AE*I:L:Z*AD:AK:AC*J:M:V*AI:M:D*Boss_PJ"},
    {{"S_B", 1000}, "N:V:AK*P:AM:I*P:X:T*I:X:AK*F:S:M*Boss_PJ"},
};

// One block of rows taken from another table. Both ends of a range are included, and row r of the
// block is source row sourceFirst + (r - first): in {16, 44, "Q", 0, 28}, row 20 is row 4 of Q.
// With a null source the source numbers play no part and the rows are looked up in kBossRows2.
struct Copy {
    int first, last;
    const char* source;  // nullptr: the two boss rows
    int sourceFirst, sourceLast;
};
// The blocks of a table must be in ascending order, start at row 0 and leave neither gap nor
// overlap, because the test walks them with a running row number and compares the end with the
// table's size.
const std::map<std::string, std::vector<Copy>> kCopyTables = {
    {"R",
     {{0, 15, "Q", 30, 45},
      {16, 44, "Q", 0, 28},
      {45, 375, "Q", 46, 376},
      {376, 392, "Q", 29, 45},
      {393, 421, "Q", 0, 28},
      {422, 476, "Q", 46, 100},
      {477, 499, "Q", 377, 399},
      {500, 899, "Q", 0, 399}}},
    {"S",
     {{0, 99, "Q", 77, 176},
      {100, 116, "Q", 29, 45},
      {117, 145, "Q", 0, 28},
      {146, 476, "Q", 46, 376},
      {477, 493, "Q", 29, 45},
      {494, 522, "Q", 0, 28},
      {523, 577, "Q", 46, 100},
      {578, 600, "Q", 377, 399},
      {601, 1000, "Q", 0, 399}}},
    {"R_B",
     {{0, 16, "Q", 29, 45},
      {17, 45, "Q", 0, 28},
      {46, 100, "Q", 46, 100},
      {101, 120, "Q_B", 69, 88},
      {121, 188, "Q_B", 0, 67},
      {189, 499, "Q_B", 89, 399},
      {500, 897, "Q_B", 0, 397},
      {898, 899, nullptr, 0, 0}}},
    {"S_B",
     {{0, 28, "Q", 72, 100},
      {29, 48, "Q_B", 69, 88},
      {49, 99, "Q_B", 0, 50},
      {100, 100, "Q_B", 68, 68},
      {101, 117, "Q", 29, 45},
      {118, 146, "Q", 0, 28},
      {147, 201, "Q", 46, 100},
      {202, 221, "Q_B", 69, 88},
      {222, 289, "Q_B", 0, 67},
      {290, 600, "Q_B", 89, 399},
      {601, 998, "Q_B", 0, 397},
      {999, 1000, nullptr, 0, 0}}},
};

// Number of codes in each wave, in order: "A*A:C*A:C" gives {1, 2, 2}. A boss counts like any
// other code.
std::vector<size_t> waveSizes(const std::string& row) {
    std::vector<size_t> out;
    for (const auto& w : EnemyFixture::waves(row)) out.push_back(w.size());
    return out;
}
// For a row of one wave there is no '*': rfind gives npos, adding 1 wraps it to 0, and the whole
// row is returned.
std::string lastWave(const std::string& row) { return row.substr(row.rfind('*') + 1); }
// Gives the row with one boss code put in place of another, for comparing rows that differ in
// their boss alone. A row without the code comes back unchanged, so callers can pass boss and
// ordinary rows alike. The replacement works on text, so from must not be the beginning of a
// longer code in the row.
std::string withBoss(std::string row, const std::string& from, const std::string& to) {
    return eng::replaceAll(row, from, to);
}
// Collects the distinct non-boss codes of rows begin up to but not including end; end must not
// exceed the number of rows.
std::set<std::string> ordinaryCodes(const Rows& rows, size_t begin, size_t end) {
    std::set<std::string> out;
    for (size_t r = begin; r < end; ++r)
        for (const auto& w : EnemyFixture::waves(rows[r]))
            for (const auto& c : w)
                if (!isBoss(c)) out.insert(c);
    return out;
}
int wavesPerFloor(const std::string& t, int row) {
    std::vector<std::pair<int, int>> bands = {{9, 3}, {24, 4}, {29, 5}, {44, 4}, {49, 5}};
    if (t == "B") bands = {{4, 3}, {24, 4}, {29, 5}, {44, 4}, {49, 5}};
    if (t == "C") bands = {{4, 3}, {9, 4}, {13, 5}, {24, 4}, {33, 5}, {44, 4}, {49, 5}};
    for (auto [last, waves] : bands)
        if (row <= last) return waves;
    // Reached for rows past 49, which no band covers.
    return 0;
}

using FormationTablesTest = EnemyFixture;

TEST_F(FormationTablesTest, EveryTableLoadsWithItsLength) {
    // Row counts alone prove little: a table whose file is short or unreadable still has its full
    // length, filled with empty rows. That is why the log is checked as well.
    EXPECT_EQ(eng::Log::errorCount(), 0u) << logDump();
    size_t total = 0;
    for (const auto& info : Enemy_Manager_Cntr::Tables()) {
        const auto& t = table(std::string(info.name));
        EXPECT_EQ(t.size(), info.rows) << info.name;
        total += t.size();
    }
    // Ten first-chapter tables of 50 rows, 5 endless rows, twice the 5500 floors of the second
    // chapter, and one additional row each in S and S_B: 500 + 5 + 11000 + 2.
    EXPECT_EQ(total, 11507u);
    EXPECT_EQ(manager().FloorTable("X"), nullptr);
}

TEST_F(FormationTablesTest, EveryRowIsAFormationOfDefinedCodesWithBossesOnlyAtTheEnd) {
    for (const auto& info : Enemy_Manager_Cntr::Tables()) {
        const auto& t = table(std::string(info.name));
        for (size_t r = 0; r < t.size(); ++r) {
            SCOPED_TRACE(std::string(info.name) + " row " + std::to_string(r) + ": " + t[r]);
            const auto ws = waves(t[r]);
            // Row 0 of the endless table strings many floors together, so bosses stand in the
            // middle of it. Its other rows are held to the general rule.
            const bool climb = info.name == "UNLIMITED" && r == 0;
            for (size_t w = 0; w < ws.size(); ++w) {
                ASSERT_GE(ws[w].size(), 1u);
                ASSERT_LE(ws[w].size(), 3u);
                for (const auto& code : ws[w]) {
                    ASSERT_NE(manager().MakeEnemyClass(code), nullptr) << code;
                    if (isBoss(code) && !climb) {
                        // The rule is about the wave, not the place within it: a boss may share
                        // the last wave with ordinary enemies, as in "H:D:Boss_B".
                        ASSERT_EQ(w, ws.size() - 1) << "a boss before the last wave";
                    }
                }
            }
        }
    }
}

TEST_F(FormationTablesTest, TableAIsCopiedWordForWord) {
    const auto& a = table("A");
    for (int r = 0; r < 34; ++r) EXPECT_EQ(a[r], kTableA[r]) << "row " << r;
    // Row 34 must equal row 14, and so on to row 49 and row 29. The source rows were compared with
    // kTableA just above, so this fixes the remaining rows too.
    for (int r = 34; r < 50; ++r) EXPECT_EQ(a[r], a[r - 20]) << "row " << r;
    EXPECT_EQ(ordinaryCodes(a, 0, 50), std::set<std::string>(kCodes1.at("A").begin(), kCodes1.at("A").end()));
}

TEST_F(FormationTablesTest, FirstChapterTablesFollowTheirRules) {
    for (const std::string t : {"B", "C", "D", "E", "F", "G", "H", "I"}) {
        const auto& rows = table(t);
        const std::string boss = "Boss_" + t;
        EXPECT_EQ(rows[0], kRow0.at(t)) << t;
        for (int r = 0; r < 50; ++r) {
            SCOPED_TRACE(t + " row " + std::to_string(r) + ": " + rows[r]);
            const auto sizes = waveSizes(rows[r]);
            // This has to stop the test on a mismatch, because from row 5 on the expected sizes
            // below take their length from the row itself and could not reveal a wrong number of
            // waves.
            ASSERT_EQ(sizes.size(), static_cast<size_t>(wavesPerFloor(t, r)));
            std::vector<size_t> want;
            // The opening rows have smaller waves. In table I, row 2 begins with a single enemy,
            // and in row 4 of each of these tables the boss stands alone, hence the final 1.
            if (r <= 2) want = (t == "I" && r == 2) ? std::vector<size_t>{1, 2, 2} : std::vector<size_t>{2, 2, 2};
            else if (r == 3) want = {2, 2, 3};
            else if (r == 4) want = {2, 3, 1};
            else {
                // From row 5 on the first wave has two codes and every later one three, boss waves
                // included, since the boss then has two companions. A floor of four waves gives
                // {2, 3, 3, 3}.
                want.assign(sizes.size(), 3);
                want[0] = 2;
            }
            EXPECT_EQ(sizes, want);
            const bool bossFloor = r % 5 == 4;
            EXPECT_EQ(rows[r].find("Boss") != std::string::npos, bossFloor);
            if (bossFloor) {
                // Turns a boss row into an index from 0 to 5 in kBossWave1: row 4 gives 0 and row
                // 29 gives 5. Rows from 30 on are first moved back by 20, so row 34 gives (34 -
                // 20) / 5 = 2, the entry of row 14.
                const int k = r < 30 ? r / 5 : (r - 20) / 5;
                EXPECT_EQ(lastWave(rows[r]), kBossWave1.at(t)[k]);
                // The first mention of any boss and the last mention of the dungeon's own boss
                // must be at the same position. A second copy, or another boss earlier in the row,
                // would pull the two apart.
                EXPECT_EQ(rows[r].find("Boss"), rows[r].rfind(boss)) << "the dungeon's own boss, once";
            }
            if (r >= 30) {
                EXPECT_EQ(rows[r], rows[r - 20]);
            }
        }
        EXPECT_EQ(ordinaryCodes(rows, 0, 50), std::set<std::string>(kCodes1.at(t).begin(), kCodes1.at(t).end())) << t;
    }
}

TEST_F(FormationTablesTest, FirstChapterTablesShareOnlyTheRowsTheyShare) {
    // The first five rows agree within each pair. The boss swap matters in row 4 alone, as rows 0
    // to 3 have no boss.
    for (auto [a, b] : std::vector<std::pair<std::string, std::string>>{{"B", "C"}, {"D", "E"}, {"F", "G"}})
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(withBoss(table(a)[r], "Boss_" + a, "Boss_" + b), table(b)[r]) << a << b << " row " << r;
    // Row 30 repeats row 10 in both tables, so a shared row 10 is shared there again; rows 19 and
    // 39 below are linked in the same way.
    for (int r : {10, 30}) EXPECT_EQ(table("H")[r], table("I")[r]) << r;
    for (int r : {19, 39}) EXPECT_EQ(withBoss(table("H")[r], "Boss_H", "Boss_I"), table("I")[r]) << r;

    // Apart from those (and the repeats of rows 10 to 29), no row of the first chapter stands
    // twice: within a table or across tables. Boss codes are taken out so that "the same but for
    // the boss" counts as the same row.
    std::map<std::string, std::vector<std::string>> where;
    for (const std::string t : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "Z"}) {
        const auto& rows = table(t);
        // Stops before the rows that merely repeat the ones 20 earlier. Table A goes on to 34
        // because its rows 30 to 33 are its own.
        const int end = t == "A" ? 34 : 30;
        for (int r = 0; r < end; ++r) {
            std::string key = rows[r];
            for (const std::string b :
                 {"Boss_A", "Boss_B", "Boss_C", "Boss_D", "Boss_E", "Boss_F", "Boss_G", "Boss_H", "Boss_I", "Boss_Z"})
                key = eng::replaceAll(key, b, "Boss");
            where[key].push_back(t + std::to_string(r));
        }
    }
    // Places are collected in table order and then by row, so each list has a single possible
    // spelling: {"B0", "C0"}, not the reverse. The whole list must match, so a third table with
    // the same row would fail even though the pair is allowed.
    const std::set<std::vector<std::string>> allowed = {
        {"B0", "C0"}, {"B1", "C1"}, {"B2", "C2"}, {"B3", "C3"},   {"B4", "C4"},  {"D0", "E0"},
        {"D1", "E1"}, {"D2", "E2"}, {"D3", "E3"}, {"D4", "E4"},   {"F0", "G0"},  {"F1", "G1"},
        {"F2", "G2"}, {"F3", "G3"}, {"F4", "G4"}, {"H10", "I10"}, {"H19", "I19"}};
    for (const auto& [row, places] : where)
        if (places.size() > 1) {
            EXPECT_TRUE(allowed.count(places)) << row << " stands at " << ::testing::PrintToString(places);
        }
}

TEST_F(FormationTablesTest, TableZIsCopiedWordForWord) {
    const auto& z = table("Z");
    for (int r = 0; r < 30; ++r) EXPECT_EQ(z[r], kTableZ[r]) << "row " << r;
    // Repeated boss rows whose boss is exchanged, as {code in the source row, code in the repeat}:
    // row 34 is row 14 with Boss_G for Boss_C. This lets the second round go on through the bosses
    // that the first 30 rows do not reach.
    const std::map<int, std::pair<std::string, std::string>> bossSwap = {
        {34, {"Boss_C", "Boss_G"}}, {39, {"Boss_D", "Boss_H"}}, {44, {"Boss_E", "Boss_I"}}, {49, {"Boss_F", "Boss_Z"}}};
    for (int r = 30; r < 50; ++r) {
        auto swap = bossSwap.find(r);
        EXPECT_EQ(z[r],
                  swap == bossSwap.end() ? z[r - 20] : withBoss(z[r - 20], swap->second.first, swap->second.second))
            << "row " << r;
    }
    const Rows bosses = {"Boss_A", "Boss_B", "Boss_C", "Boss_D", "Boss_E",
                         "Boss_F", "Boss_G", "Boss_H", "Boss_I", "Boss_Z"};
    for (int r = 0; r < 50; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const auto sizes = waveSizes(z[r]);
        if (r % 5 == 4) {
            EXPECT_EQ(sizes, (r == 4 ? std::vector<size_t>{3, 3, 3, 1} : std::vector<size_t>{3, 3, 3, 3, 1}));
            // The boss rows 4, 9, up to 49 map to indexes 0 to 9, so each of the ten bosses ends
            // exactly one row.
            EXPECT_EQ(lastWave(z[r]), bosses[r / 5]);
        } else {
            EXPECT_EQ(sizes, (std::vector<size_t>{3, 3, 3, 3, 3}));
        }
    }
    EXPECT_EQ(ordinaryCodes(z, 0, 50), std::set<std::string>(kCodes1.at("Z").begin(), kCodes1.at("Z").end()));
}

TEST_F(FormationTablesTest, TheEndlessClimbIsBuiltFromTableZ) {
    const auto& u = table("UNLIMITED");
    std::vector<std::string> w;  // the 249 waves of Z in order
    for (const auto& row : table("Z"))
        for (const auto& wave : eng::split(row, '*')) w.push_back(wave);
    // 49 rows of five waves and row 4 with four: 245 + 4. The fixed offsets used below depend on
    // this count.
    ASSERT_EQ(w.size(), 249u);
    EXPECT_EQ(w[0], "A:Z:L");
    EXPECT_EQ(w[248], "Boss_Z");
    // The climb has four parts: waves 1 to 248 of Z (the very first is left out), then 0 to 223,
    // then 0 to 2 once more, and finally 224 to 248. That makes 248 + 224 + 3 + 25 = 500 waves.
    std::vector<std::string> climb(w.begin() + 1, w.begin() + 249);
    climb.insert(climb.end(), w.begin(), w.begin() + 224);
    climb.insert(climb.end(), w.begin(), w.begin() + 3);
    climb.insert(climb.end(), w.begin() + 224, w.begin() + 249);
    const auto pieces = eng::split(u[0], '*');
    EXPECT_EQ(pieces, climb);
    ASSERT_EQ(pieces.size(), 500u);
    EXPECT_EQ(u[0].size(), 3105u);
    // Searching backwards from position 0 can match at the start only, so this is a test of the
    // prefix.
    EXPECT_EQ(u[0].rfind("F:E:H*AA:AB:T*S:Y:H*K:Q:C*B:H:Y", 0), 0u);
    EXPECT_TRUE(u[0].ends_with("X:K:Q*N:O:U*Boss_Z"));
    // Bosses come every 25 waves. Boss_A is wave 23 of Z, so it stands at 22 in the first part,
    // which lacks wave 0, and at 248 + 23 = 271 in the second. The three repeated waves after
    // Boss_I at 471 push the last boss to 499 instead of 496.
    const std::map<size_t, std::string> bossWaves = {
        {22, "Boss_A"},  {47, "Boss_B"},  {72, "Boss_C"},  {97, "Boss_D"},  {122, "Boss_E"},
        {147, "Boss_F"}, {172, "Boss_G"}, {197, "Boss_H"}, {222, "Boss_I"}, {247, "Boss_Z"},
        {271, "Boss_A"}, {296, "Boss_B"}, {321, "Boss_C"}, {346, "Boss_D"}, {371, "Boss_E"},
        {396, "Boss_F"}, {421, "Boss_G"}, {446, "Boss_H"}, {471, "Boss_I"}, {499, "Boss_Z"}};
    for (size_t i = 0; i < pieces.size(); ++i) {
        auto b = bossWaves.find(i);
        if (b != bossWaves.end()) EXPECT_EQ(pieces[i], b->second) << "wave " << i;
        else EXPECT_EQ(eng::split(pieces[i], ':').size(), 3u) << "wave " << i;
    }
    EXPECT_EQ(u[1], "Boss_A");
    EXPECT_EQ(u[2], "Boss_H");
    EXPECT_EQ(u[3], "A:B:C");
    EXPECT_EQ(u[4], "D:E:F");
}

TEST_F(FormationTablesTest, SecondChapterRowsAreFiveWavesOfThreeWithBossesOnlyOnTeamBsLastFloors) {
    const auto all = allCodes();
    // Relies on allCodes() listing the 26 single letters and the 13 codes AA to AM before any
    // boss. A new ordinary code would change the 39.
    const std::set<std::string> ordinary(all.begin(), all.begin() + 39);
    for (const auto& d : kChapter2) {
        const int floors = kFloors2.at(d);
        for (const std::string& team : {d, d + "_B"}) {
            const auto& rows = table(team);
            const bool b = team.size() > 1;
            // In S_B the boss rows are 999 and 1000; elsewhere the last two floors.
            const int firstBossRow = !b ? -1 : (d == "S" ? 999 : floors - 2);
            for (size_t r = 0; r < rows.size(); ++r) {
                SCOPED_TRACE(team + " row " + std::to_string(r) + ": " + rows[r]);
                const auto ws = waves(rows[r]);
                // The test for team B has to come first: for team A firstBossRow is -1, and the
                // comparison alone would make every row a boss row.
                const bool bossRow = b && static_cast<int>(r) >= firstBossRow;
                ASSERT_EQ(ws.size(), bossRow ? 6u : 5u);
                for (size_t w = 0; w < 5; ++w) {
                    ASSERT_EQ(ws[w].size(), 3u);
                    for (const auto& c : ws[w]) ASSERT_TRUE(ordinary.count(c)) << c;
                }
                if (bossRow) {
                    EXPECT_EQ(ws[5], std::vector<std::string>{kBoss2.at(d)});
                    EXPECT_EQ(rows[r], kBossRows2.at({team, static_cast<int>(r)}));
                }
            }
            std::set<std::string> want = ordinary;
            // The team-A table of P is the one table of this chapter without code S; P_B does have
            // it.
            if (team == "P") want.erase("S");
            EXPECT_EQ(ordinaryCodes(rows, 0, rows.size()), want) << team;
        }
    }
}

TEST_F(FormationTablesTest, SecondChapterRepeatsAndCopiesAreExactlyTheListedOnes) {
    // J, K and L (both teams) repeat no row.
    for (const std::string t : {"J", "J_B", "K", "K_B", "L", "L_B"}) {
        const auto& rows = table(t);
        EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()).size(), rows.size()) << t;
    }
    // M to Q: the second half repeats the first; team B's up to F - 3.
    for (const std::string d : {"M", "N", "O", "P", "Q"}) {
        const int f = kFloors2.at(d);
        // In M with its 400 floors, row 200 must equal row 0 and row 399 row 199.
        for (int r = f / 2; r < f; ++r) EXPECT_EQ(table(d)[r], table(d)[r - f / 2]) << d << " row " << r;
        // Ends at f - 3 because the last two rows carry the boss and are not repeats.
        for (int r = f / 2; r <= f - 3; ++r)
            EXPECT_EQ(table(d + "_B")[r], table(d + "_B")[r - f / 2]) << d << "_B row " << r;
    }
    // R, S, R_B and S_B are rows of Q and Q_B, placed by the copy tables.
    for (const auto& [name, parts] : kCopyTables) {
        const auto& rows = table(name);
        int next = 0;
        for (const auto& c : parts) {
            // Requires each block to begin right after the one before it, so no row is skipped or
            // covered twice.
            ASSERT_EQ(c.first, next) << name;
            for (int r = c.first; r <= c.last; ++r) {
                // Row 393 of S, for example, lies in the block {146, 476, "Q", 46, 376} and must
                // equal row 46 + (393 - 146) = 293 of Q.
                const std::string want =
                    c.source ? table(c.source)[c.sourceFirst + (r - c.first)] : kBossRows2.at({name, r});
                ASSERT_EQ(rows[r], want) << name << " row " << r;
            }
            next = c.last + 1;
        }
        // With the check for gaps above, this shows that the blocks cover the table to its last
        // row.
        EXPECT_EQ(static_cast<size_t>(next), rows.size()) << name;
    }
    // Otherwise no row of the second chapter stands in two places: the first halves of J to Q
    // and of their team-B tables are all different, and different from every first-chapter row.
    std::map<std::string, std::string> seen;
    // emplace keeps the first entry for a row, so the repeats within these tables are absorbed
    // without a failure; they are checked in the first-chapter tests.
    for (const std::string t : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "Z"})
        for (size_t r = 0; r < 50; ++r) seen.emplace(table(t)[r], t);
    // R and S are left out because their rows are copies of Q and Q_B and would all be reported.
    for (const std::string d : {"J", "K", "L", "M", "N", "O", "P", "Q"}) {
        const int f = kFloors2.at(d);
        for (const std::string& team : {d, d + "_B"}) {
            // J, K and L count with all their rows, the others with the first half only, since
            // their second half is made of repeats apart from team B's boss rows.
            const int own = (d == "J" || d == "K" || d == "L") ? f : f / 2;
            for (int r = 0; r < own; ++r) {
                const auto [it, fresh] = seen.emplace(table(team)[r], team + " " + std::to_string(r));
                EXPECT_TRUE(fresh) << team << " row " << r << " also stands at " << it->second;
            }
        }
    }
}

TEST_F(FormationTablesTest, KnownRowsAndTheirCopiesStandWhereTheyShould) {
    EXPECT_EQ(table("J")[0], "AL:K:E*D:Z:AH*Y:AA:AI*AL:Q:W*AB:N:O");
    EXPECT_EQ(table("J_B")[0], "AC:H:G*N:G:AK*U:AB:E*N:T:AK*T:A:M");
    // One row followed through its copies as a check independent of the loops: Q repeats it 400
    // rows later, R has it at 293 - 46 + 45 = 292 and 500 + 293 = 793, and S at 393 and 601 + 293
    // = 894.
    const std::string q293 = "I:AM:AG*L:D:Z*AH:U:Y*U:E:AG*H:N:H";
    EXPECT_EQ(table("Q")[293], q293);
    EXPECT_EQ(table("Q")[693], q293);
    EXPECT_EQ(table("R")[292], q293);
    EXPECT_EQ(table("R")[793], q293);
    EXPECT_EQ(table("S")[393], q293);
    EXPECT_EQ(table("S")[894], q293);
    EXPECT_EQ(table("S")[1000], table("Q")[399]);
    // The two boss rows of Q_B return at the end of R_B and S_B with only the boss exchanged. In
    // S_B they start at 999, not 998, because that table is one row longer than its floor count.
    for (int i = 0; i < 2; ++i) {
        const std::string q = table("Q_B")[798 + i];
        EXPECT_EQ(table("R_B")[898 + i], withBoss(q, "Boss_PH", "Boss_PK"));
        EXPECT_EQ(table("S_B")[999 + i], withBoss(q, "Boss_PH", "Boss_PJ"));
    }
}

}  // namespace
}  // namespace enemytest
