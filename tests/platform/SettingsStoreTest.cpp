/*
 * Runs a typed key/value settings store through its public calls and checks the outcome from
 * outside: through a store opened later on the same path, a plain SQLite connection, the raw bytes
 * of the file or the log of writes. A typical test sets values, which stay pending in memory until
 * Commit puts them in the file as one transaction, then closes the store and opens the path again.
 * That close matters, because a second store on a file still in use falls back to memory. Small
 * helpers build damaged, foreign or locked files that the store did not write itself. Other groups
 * count disk syncs through a wrapped SQLite file system, kill a writing child process, or change
 * the schema under an open store.
 */
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "platform/Log.h"

namespace eng {
// GoogleTest finds this through argument-dependent lookup, so it has to sit in the namespace that
// holds the record's class. A failed comparison of write logs then prints set(a) instead of raw
// bytes.
void PrintTo(const SettingsStore::WriteRecord& r, std::ostream* os) { *os << r.op << "(" << r.key << ")"; }
}  // namespace eng

namespace {
namespace fs = std::filesystem;
using eng::Log;
using eng::SettingsStore;
using eng::StoreType;
using Rec = SettingsStore::WriteRecord;

// A fresh folder under the system temp dir, removed at the end of the test.
class TempDir {
public:
    // The name joins the test's name, the process id and a random number, so parallel or repeated
    // runs do not share a folder. current_test_info() is null outside a running test, and "x"
    // stands in then.
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("settings-store-" + std::string(info ? info->name() : "x") + "-" +
                                             std::to_string(getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(path_);
    }
    // Uses the overload with an error code because a destructor must not throw. Tests declare the
    // folder before their stores, so the stores are destroyed first and can still write their last
    // commit into it.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A file that cannot be opened reads as an empty string, since the iterator is at its end at once.
// Callers that need the file to exist have to check that separately.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content, and the stream closes on return, so the bytes are with the system
// before a test opens the path. Missing parent folders are not created.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Names in `dir` of moved-aside main files (companions excluded).
std::vector<std::string> brokenFiles(const fs::path& dir, const std::string& base) {
    // The whole name has to match: eight digits, a dash, six digits and perhaps a dash with a
    // number. A companion ending in -wal or -shm therefore fails, while a copy ending in -2
    // passes. The pattern is built once and kept.
    static const std::regex kName(R"(.*\.broken-\d{8}-\d{6}(-\d+)?)");
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // rfind with start position 0 can match just at the beginning, which makes it a prefix
        // test.
        if (name.rfind(base + ".broken-", 0) == 0 && std::regex_match(name, kName)) out.push_back(e.path().string());
    }
    // Directory iteration has no defined order, so sorting gives callers a stable list.
    std::sort(out.begin(), out.end());
    return out;
}

// Runs SQL on a file with a plain connection (to build files the store did not write).
void rawExec(const std::string& path, const std::string& sql) {
    // Runs all statements in the string until one fails. The ASSERT macros return from this helper
    // alone, so a calling test records the failure and goes on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // The message is copied before it is freed, and the connection is closed before the result is
    // asserted, so a failed statement leaves neither behind.
    std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// Returns the first column of the first row as an integer, or -1 when the file cannot be opened,
// the SQL does not compile or no row comes back. A missing table thus shows up as -1 rather than
// as a count of 0. A REAL value is cut to an integer: 1499.0 gives 1499.
int64_t rawCount(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    int64_t n = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        // Finalizing a null statement and closing the handle of a failed open are both allowed, so
        // one clean-up path serves all outcomes.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

// Comparing bit patterns tells -0.0f from 0.0f, which == treats as equal, and shows a loss in the
// last bit of a float.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// ------------------------------------------------------------------------- typed values

struct ValueCase {
    const char* name;
    // Leaves its changes pending; the reopen test commits them after the call.
    std::function<void(SettingsStore&)> act;
    std::string key;
    std::optional<StoreType> type;  // nullopt: key must be absent
    // Of the three expected values just the one that fits the type is looked at, so the others can
    // keep their defaults.
    int i = 0;
    float f = 0;
    std::string s = {};
};

// Checks one key against the expected type/value: the matching getter returns the value, the
// other two return the default passed in.
void expectValue(const SettingsStore& st, const ValueCase& c, const char* where) {
    SCOPED_TRACE(std::string(c.name) + " (" + where + ")");
    EXPECT_EQ(st.HasKey(c.key), c.type.has_value());
    EXPECT_EQ(st.typeOf(c.key), c.type);
    // The defaults -7, -7.5 and "dflt" are not expected values in the table, so a returned default
    // cannot be mistaken for a stored value. An empty optional compares unequal to any type, which
    // makes an absent key expect the default from all three getters.
    EXPECT_EQ(st.GetInt(c.key, -7), c.type == StoreType::Int ? c.i : -7);
    EXPECT_EQ(bits(st.GetFloat(c.key, -7.5f)), bits(c.type == StoreType::Float ? c.f : -7.5f));
    EXPECT_EQ(st.GetString(c.key, "dflt"), c.type == StoreType::String ? c.s : "dflt");
    if (!c.type) {  // no default given
        EXPECT_EQ(st.GetInt(c.key), 0);
        EXPECT_EQ(bits(st.GetFloat(c.key)), bits(0.0f));
        EXPECT_EQ(st.GetString(c.key), "");
    }
}

const std::vector<ValueCase>& valueCases() {
    // The lambdas below capture this by value, because the table is static and outlives the local
    // variable.
    const float inf = std::numeric_limits<float>::infinity();
    // Entries are positional: name, action, key, type, then the int, float and string expected, so
    // float rows carry a 0 in the int place. The number 16777217 is 2^24 + 1, the first whole
    // number a float cannot hold: stored as an int it must come back exact, while SetFloat already
    // receives 16777216.
    static const std::vector<ValueCase> cases = {
        {"int", [](SettingsStore& s) { s.SetInt("a", 42); }, "a", StoreType::Int, 42},
        {"int min", [](SettingsStore& s) { s.SetInt("a", INT32_MIN); }, "a", StoreType::Int, INT32_MIN},
        {"int max", [](SettingsStore& s) { s.SetInt("a", INT32_MAX); }, "a", StoreType::Int, INT32_MAX},
        {"int past float precision", [](SettingsStore& s) { s.SetInt("a", 16777217); }, "a", StoreType::Int, 16777217},
        {"float 0.1", [](SettingsStore& s) { s.SetFloat("f", 0.1f); }, "f", StoreType::Float, 0, 0.1f},
        {"float subnormal 1e-38", [](SettingsStore& s) { s.SetFloat("f", 1e-38f); }, "f", StoreType::Float, 0, 1e-38f},
        {"float denorm min", [](SettingsStore& s) { s.SetFloat("f", std::numeric_limits<float>::denorm_min()); }, "f",
         StoreType::Float, 0, std::numeric_limits<float>::denorm_min()},
        {"float -0", [](SettingsStore& s) { s.SetFloat("f", -0.0f); }, "f", StoreType::Float, 0, -0.0f},
        {"float max", [](SettingsStore& s) { s.SetFloat("f", std::numeric_limits<float>::max()); }, "f",
         StoreType::Float, 0, std::numeric_limits<float>::max()},
        {"float 16777217 rounds like a float", [](SettingsStore& s) { s.SetFloat("f", 16777217.0f); }, "f",
         StoreType::Float, 0, 16777216.0f},
        {"float +inf", [inf](SettingsStore& s) { s.SetFloat("f", inf); }, "f", StoreType::Float, 0, inf},
        {"float -inf", [inf](SettingsStore& s) { s.SetFloat("f", -inf); }, "f", StoreType::Float, 0, -inf},
        {"NaN refused, old value kept",
         [](SettingsStore& s) {
             s.SetFloat("f", 2.5f);
             // SQLite turns a bound NaN into NULL, which could not be read back as a float. The
             // set is ignored as a whole, so the key still holds 2.5 and is not removed.
             s.SetFloat("f", std::nanf(""));
         },
         "f", StoreType::Float, 0, 2.5f},
        {"NaN on absent key stays absent", [](SettingsStore& s) { s.SetFloat("f", std::nanf("")); }, "f", std::nullopt},
        {"string", [](SettingsStore& s) { s.SetString("s", "hello"); }, "s", StoreType::String, 0, 0, "hello"},
        {"empty string is present", [](SettingsStore& s) { s.SetString("s", ""); }, "s", StoreType::String, 0, 0, ""},
        {"string with NUL and newline", [](SettingsStore& s) { s.SetString("s", std::string("a\0b\nc", 5)); }, "s",
         StoreType::String, 0, 0, std::string("a\0b\nc", 5)},
        {"absent key", [](SettingsStore&) {}, "nothing", std::nullopt},
        {"keys are case-sensitive", [](SettingsStore& s) { s.SetInt("Volume", 3); }, "volume", std::nullopt},
        {"int replaced by string",
         [](SettingsStore& s) {
             s.SetInt("k", 5);
             // The last set decides the type as well as the value. GetInt must now return its
             // default and not the earlier 5.
             s.SetString("k", "five");
         },
         "k", StoreType::String, 0, 0, "five"},
        {"string replaced by float",
         [](SettingsStore& s) {
             s.SetString("k", "x");
             s.SetFloat("k", 1.5f);
         },
         "k", StoreType::Float, 0, 1.5f},
        {"float replaced by int",
         [](SettingsStore& s) {
             s.SetFloat("k", 1.5f);
             // Zero is a real value here: typeOf must say int, and GetFloat must give its default
             // instead of the old 1.5.
             s.SetInt("k", 0);
         },
         "k", StoreType::Int, 0},
        {"deleted key",
         [](SettingsStore& s) {
             s.SetString("k", "x");
             s.DeleteKey("k");
         },
         "k", std::nullopt},
        {"delete leaves other keys",
         [](SettingsStore& s) {
             s.SetInt("k", 9);
             s.SetInt("other", 1);
             s.DeleteKey("other");
         },
         "k", StoreType::Int, 9},
        {"delete all",
         [](SettingsStore& s) {
             s.SetInt("k", 1);
             s.SetString("j", "x");
             s.DeleteAll();
         },
         "k", std::nullopt},
        {"set after delete all",
         [](SettingsStore& s) {
             s.SetInt("k", 1);
             // The clear removes what was set before it, in the same batch, but not what is set
             // after it, so the key ends as 2. A commit that ran the clear last would lose it.
             s.DeleteAll();
             s.SetInt("k", 2);
         },
         "k", StoreType::Int, 2},
    };
    return cases;
}

TEST(SettingsStoreValues, TypedGetSetTable) {
    // A new store for each case, since many cases share keys such as "a", "f" and "k" and would
    // otherwise see each other's values.
    for (const auto& c : valueCases()) {
        auto st = SettingsStore::OpenInMemory();
        c.act(*st);
        expectValue(*st, c, "in memory");
    }
}

TEST(SettingsStoreValues, TypedGetSetTableSurvivesReopen) {
    TempDir dir;
    int n = 0;
    for (const auto& c : valueCases()) {
        std::string path = dir.file("case" + std::to_string(n++) + ".db");
        {
            // The inner block closes this store before the file is opened again. While it is open
            // it owns the file, and a second store would run on memory and find none of the
            // values.
            auto st = SettingsStore::Open(path);
            ASSERT_EQ(st->openProblem(), "");
            // What was already in the file before the case ran must not matter.
            st->SetInt(c.key, 123);
            st->SetString("z", "z");
            st->Commit();
            // The clear gets its own commit, so the seed rows have been written and deleted again
            // before the case starts. The value 123 would otherwise hide a failure in the cases
            // that expect an absent key.
            st->DeleteAll();
            st->Commit();
            c.act(*st);
            ASSERT_TRUE(st->Commit());
        }
        auto st = SettingsStore::Open(path);
        EXPECT_EQ(st->openProblem(), "");
        expectValue(*st, c, "after reopen");
    }
}

TEST(SettingsStoreValues, EntriesAreSortedWithTypedValueAndText) {
    auto st = SettingsStore::OpenInMemory();
    st->SetString("name", "Ada");
    st->SetFloat("b.vol", 0.1f);
    st->SetInt("a.level", -3);
    st->SetFloat("c.neg0", -0.0f);
    st->SetFloat("c.inf", std::numeric_limits<float>::infinity());
    // The keys went in as name, b.vol, a.level, c.neg0, c.inf and must come out in byte order of
    // the key.
    auto e = st->entries();
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].key, "a.level");
    EXPECT_EQ(e[0].type, StoreType::Int);
    EXPECT_EQ(std::get<int32_t>(e[0].value), -3);
    EXPECT_EQ(e[0].text, "-3");
    EXPECT_EQ(e[1].key, "b.vol");
    // The text is short enough to read yet names the same float: 0.1f is really about
    // 0.10000000149, and "0.1" parses back to the same bits.
    EXPECT_EQ(e[1].text, "0.1");
    EXPECT_EQ(bits(std::get<float>(e[1].value)), bits(0.1f));
    EXPECT_EQ(e[2].key, "c.inf");
    EXPECT_EQ(e[2].text, "inf");
    EXPECT_EQ(e[3].key, "c.neg0");
    // The sign of a negative zero survives in the text, so the two zeros can be told apart in a
    // listing.
    EXPECT_EQ(e[3].text, "-0");
    EXPECT_EQ(e[4].key, "name");
    EXPECT_EQ(e[4].type, StoreType::String);
    EXPECT_EQ(e[4].text, "Ada");
    EXPECT_STREQ(eng::storeTypeName(StoreType::Float), "float");
}

TEST(SettingsStoreValues, OversizedKeyIsRefusedAndDoesNotBlockCommits) {
    auto st = SettingsStore::OpenInMemory();
    // One byte over the limit, the shortest length that must be refused.
    std::string huge(SettingsStore::kMaxKeyBytes + 1, 'k');
    st->SetInt(huge, 1);
    st->SetString(huge, "x");
    EXPECT_FALSE(st->HasKey(huge));
    // The refusal happens in the setter, so nothing is left pending. If the key were queued and
    // refused later, it would hold up the commit of "ok" below.
    EXPECT_FALSE(st->hasPendingChanges());
    st->SetInt("ok", 1);
    EXPECT_TRUE(st->Commit());
}

// ------------------------------------------------------------------------- odd keys

TEST(SettingsStoreKeys, OddKeysAndValuesStoredVerbatim) {
    // Quotes, semicolons, placeholders and format marks have to reach the database as data and not
    // as SQL or a format string. The key with a NUL is built with its length of 10, because a
    // plain literal would end at the NUL. The last two differ in case alone and must stay two
    // keys.
    const std::vector<std::string> keys = {
        "it's",
        "say \"hi\"",
        "a;b;c",
        "'; DROP TABLE settings; --",
        "\"); DELETE FROM settings; --",
        "?1",
        "%s %n",
        "ключ",
        "日本語のキー",
        "emoji \xF0\x9F\x8E\xAE",
        "",
        " padded ",
        "line\nbreak\ttab",
        std::string("nul\0inside", 10),
        "\xFF\xFE not utf-8",
        "Case",
        "case",
    };
    TempDir dir;
    std::string path = dir.file("settings.db");
    {
        auto st = SettingsStore::Open(path);
        // The value repeats its key, so a row stored under the wrong key is noticed, and it also
        // carries SQL text to put values through the same trial.
        for (const auto& k : keys) st->SetString(k, "v:" + k + "'; DROP TABLE settings; --");
        ASSERT_TRUE(st->Commit());
    }
    auto st = SettingsStore::Open(path);
    EXPECT_EQ(st->openProblem(), "");
    // Equal sizes show that no two of the keys were folded into one, neither by case nor by
    // cutting at the NUL.
    ASSERT_EQ(st->size(), keys.size());
    for (const auto& k : keys) {
        EXPECT_TRUE(st->HasKey(k)) << k;
        EXPECT_EQ(st->GetString(k), "v:" + k + "'; DROP TABLE settings; --") << k;
    }
    EXPECT_FALSE(st->HasKey("nul"));  // the NUL does not cut the key short
    auto e = st->entries();
    // The order is the byte order of std::string, in which the empty key comes first.
    EXPECT_TRUE(std::is_sorted(e.begin(), e.end(), [](const auto& a, const auto& b) { return a.key < b.key; }));
    EXPECT_EQ(e.front().key, "");

    // Deleting through an odd key removes only that key.
    st->DeleteKey("'; DROP TABLE settings; --");
    st->DeleteKey("");
    ASSERT_TRUE(st->Commit());
    // The old store is destroyed before the next line opens the file. In st = Open(path) the right
    // side runs first, so without this the old store would still own the file and the new one
    // would fall back to memory. The same pair of steps appears in later tests.
    st.reset();
    st = SettingsStore::Open(path);
    // Two of the 17 keys were deleted, so 15 must be left, with the table itself untouched by the
    // SQL text in the deleted key.
    EXPECT_EQ(st->size(), keys.size() - 2);
    EXPECT_FALSE(st->HasKey(""));
    EXPECT_TRUE(st->HasKey("it's"));
}

// ------------------------------------------------------------------------- commit batching

TEST(SettingsStoreCommit, OneTransactionPerCommitWithEachDirtyKeyOnce) {
    auto st = SettingsStore::OpenInMemory();
    // Records are kept just while this is on; the commit count runs either way.
    st->enableWriteLog(true);

    EXPECT_TRUE(st->Commit());  // nothing dirty: no write
    EXPECT_EQ(st->commitCount(), 0u);
    EXPECT_TRUE(st->writeLog().empty());

    st->SetInt("b", 1);
    st->SetInt("b", 2);
    st->SetInt("b", 3);
    st->SetString("a", "x");
    st->SetFloat("c", 1.0f);
    st->SetInt("gone", 1);
    // Set and deleted within one batch, this key was not in the file. It still gives one delete
    // record, because a delete is written even if the store knows of no such row.
    st->DeleteKey("gone");
    EXPECT_TRUE(st->hasPendingChanges());
    EXPECT_EQ(st->commitCount(), 0u);
    EXPECT_TRUE(st->writeLog().empty());  // nothing written before Commit
    ASSERT_TRUE(st->Commit());
    EXPECT_EQ(st->commitCount(), 1u);
    // Four keys, one record for each, in key order and not in the order of the calls: b was set
    // three times and before a, yet it appears once and second.
    EXPECT_EQ(st->writeLog(), (std::vector<Rec>{{"set", "a"}, {"set", "b"}, {"set", "c"}, {"delete", "gone"}}));
    EXPECT_FALSE(st->hasPendingChanges());

    // A frame with no changes.
    st->clearWriteLog();
    EXPECT_TRUE(st->Commit());
    EXPECT_EQ(st->commitCount(), 1u);
    EXPECT_TRUE(st->writeLog().empty());

    // The value a key holds already is no write; another value is.
    st->SetInt("b", 3);
    ASSERT_TRUE(st->Commit());
    EXPECT_EQ(st->commitCount(), 1u);
    EXPECT_TRUE(st->writeLog().empty());
    st->SetInt("b", 4);
    ASSERT_TRUE(st->Commit());
    EXPECT_EQ(st->commitCount(), 2u);
    EXPECT_EQ(st->writeLog(), (std::vector<Rec>{{"set", "b"}}));

    // DeleteAll is one clear; keys set after it in the same frame follow it; deletes of keys
    // the clear already removed are not written.
    st->clearWriteLog();
    st->SetInt("a", 1);
    st->DeleteAll();
    st->SetInt("x", 1);
    st->DeleteKey("c");
    ASSERT_TRUE(st->Commit());
    EXPECT_EQ(st->commitCount(), 3u);
    // The set of "a" before the clear drops out, and so does the delete of "c", whose row the
    // clear removes anyway. What remains is the clear, recorded with an empty key, and then "x";
    // the order matters, since a clear after the set would remove it.
    EXPECT_EQ(st->writeLog(), (std::vector<Rec>{{"deleteAll", ""}, {"set", "x"}}));

    // Logging off: commits still count, nothing recorded.
    st->enableWriteLog(false);
    st->clearWriteLog();
    st->SetInt("y", 1);
    ASSERT_TRUE(st->Commit());
    EXPECT_EQ(st->commitCount(), 4u);
    EXPECT_TRUE(st->writeLog().empty());
}

TEST(SettingsStoreCommit, FailedCommitKeepsValuesAndRetries) {
    TempDir dir;
    std::string path = dir.file("settings.db");
    auto st = SettingsStore::Open(path);
    st->enableWriteLog(true);
    st->SetInt("kept", 1);
    ASSERT_TRUE(st->Commit());

    // Another connection holds the write lock: the commit cannot get in.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without writing a row, so the file's content
    // plays no part in the failure.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // Clears the shared log so that the error count below covers these two commits and not earlier
    // lines.
    Log::clear();
    st->clearWriteLog();
    st->SetInt("a", 10);
    st->DeleteKey("kept");
    EXPECT_FALSE(st->Commit());
    EXPECT_FALSE(st->Commit());
    EXPECT_EQ(Log::errorCount(), 2u) << "one line for every failed commit";
    EXPECT_TRUE(Log::contains("commit failed"));
    // Still 1 from the commit before the lock. A transaction that did not go through is neither
    // counted nor recorded.
    EXPECT_EQ(st->commitCount(), 1u);
    EXPECT_TRUE(st->writeLog().empty());
    EXPECT_TRUE(st->hasPendingChanges());
    // Getters answer from memory, so the session sees its changes, the delete included, while the
    // file still has the old rows.
    EXPECT_EQ(st->GetInt("a"), 10);
    EXPECT_FALSE(st->HasKey("kept"));
    st->SetString("b", "later");  // joins the pending batch

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    EXPECT_TRUE(st->Commit());
    EXPECT_EQ(st->commitCount(), 2u);
    // The next success writes everything pending as one transaction, including the key that was
    // added between the failure and the retry.
    EXPECT_EQ(st->writeLog(), (std::vector<Rec>{{"set", "a"}, {"set", "b"}, {"delete", "kept"}}));
    st.reset();
    st = SettingsStore::Open(path);
    EXPECT_EQ(st->GetInt("a"), 10);
    EXPECT_EQ(st->GetString("b"), "later");
    EXPECT_FALSE(st->HasKey("kept"));
}

// ------------------------------------------------------------------------- file store

TEST(SettingsStoreFile, PersistsAcrossReopenAndCreatesFolder) {
    TempDir dir;
    // Two folder levels that do not exist yet, which Open has to create.
    std::string path = dir.file("deep/er/settings.db");
    {
        auto st = SettingsStore::Open(path);
        EXPECT_EQ(st->openProblem(), "");
        EXPECT_TRUE(st->isPersistent());
        EXPECT_EQ(st->path(), path);
        st->SetInt("gfx.width", 1920);
        st->SetFloat("audio.music", 0.7f);
        st->SetString("player.name", "Rose");
        st->SetString("gone", "x");
        ASSERT_TRUE(st->Commit());
        st->DeleteKey("gone");
        st->SetInt("gfx.width", 1280);
        ASSERT_TRUE(st->Commit());
        st->SetInt("at.exit", 1);  // left pending: the destructor commits it
    }
    EXPECT_TRUE(fs::is_regular_file(path));
    // The schema version that the store writes into a new file. A file with a higher number is
    // refused in the recovery tests.
    EXPECT_EQ(rawCount(path, "PRAGMA user_version"), 1);
    auto st = SettingsStore::Open(path);
    EXPECT_EQ(st->openProblem(), "");
    // Left are gfx.width, audio.music, player.name and at.exit. The last one had no explicit
    // commit, and "gone" was deleted in the second.
    EXPECT_EQ(st->size(), 4u);
    EXPECT_EQ(st->GetInt("gfx.width"), 1280);
    EXPECT_EQ(bits(st->GetFloat("audio.music")), bits(0.7f));
    EXPECT_EQ(st->GetString("player.name"), "Rose");
    EXPECT_EQ(st->GetInt("at.exit"), 1);
    EXPECT_FALSE(st->HasKey("gone"));

    // Clear and set go out in one commit, and after a reopen just the key set after the clear may
    // be there.
    st->DeleteAll();
    st->SetInt("fresh", 1);
    ASSERT_TRUE(st->Commit());
    st.reset();
    st = SettingsStore::Open(path);
    ASSERT_EQ(st->size(), 1u);
    EXPECT_EQ(st->GetInt("fresh"), 1);
}

TEST(SettingsStoreFile, EmptyFileIsInitialisedNotMovedAside) {
    TempDir dir;
    std::string path = dir.file("settings.db");
    // SQLite takes a file of zero bytes for a new, empty database, so there is nothing to set
    // aside, unlike a file with foreign text in it.
    writeBytes(path, "");
    auto st = SettingsStore::Open(path);
    EXPECT_EQ(st->openProblem(), "");
    EXPECT_TRUE(st->isPersistent());
    EXPECT_TRUE(brokenFiles(dir.path(), "settings.db").empty());
    st->SetInt("a", 1);
    EXPECT_TRUE(st->Commit());
}

TEST(SettingsStoreFile, UnusablePathFallsBackToMemory) {
    TempDir dir;
    writeBytes(dir.file("plainfile"), "x");
    fs::create_directories(dir.file("adir.db"));
    // Three ways for a path to be unusable: its parent is a plain file, it names a folder, or it
    // is empty.
    for (std::string path : {dir.file("plainfile/settings.db"), dir.file("adir.db"), std::string()}) {
        SCOPED_TRACE(path);
        Log::clear();
        auto st = SettingsStore::Open(path);
        EXPECT_FALSE(st->isPersistent());
        EXPECT_TRUE(st->fellBack());
        EXPECT_NE(st->openProblem(), "");
        EXPECT_NE(st->openProblem().find("will not be saved"), std::string::npos);
        // The message must fit on one line, so no newline may slip in from the parts it is made
        // of.
        EXPECT_EQ(st->openProblem().find('\n'), std::string::npos);
        EXPECT_GE(Log::errorCount(), 1u);
        st->SetInt("still.works", 5);
        // In memory mode a commit counts as a success, so callers need no special case. They learn
        // of the fallback from isPersistent, fellBack and openProblem.
        EXPECT_TRUE(st->Commit());
        EXPECT_EQ(st->GetInt("still.works"), 5);
    }
    // Falling back must not move or change whatever is in the way.
    EXPECT_EQ(readBytes(dir.file("plainfile")), "x");
    EXPECT_TRUE(fs::is_directory(dir.file("adir.db")));
}

TEST(SettingsStoreFile, FileLockedByAnotherCopyIsLeftAlone) {
    TempDir dir;
    std::string path = dir.file("settings.db");
    {
        auto st = SettingsStore::Open(path);
        st->SetInt("a", 1);
        ASSERT_TRUE(st->Commit());
    }
    // Another copy of the game holds the file exclusively.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE;"
                           "INSERT INTO settings VALUES ('b', 'int', 2);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        auto st = SettingsStore::Open(path);
        EXPECT_FALSE(st->isPersistent());
        EXPECT_NE(st->openProblem().find("will not be saved"), std::string::npos) << st->openProblem();
        st->SetInt("c", 3);
        // This goes to memory and is gone with the store, which is why "c" is absent at the end.
        EXPECT_TRUE(st->Commit());
    }
    // The other connection has to go before the reopen below, which expects to get the file
    // itself.
    sqlite3_close(other);
    EXPECT_TRUE(brokenFiles(dir.path(), "settings.db").empty()) << "a locked file is not broken";
    auto st = SettingsStore::Open(path);
    EXPECT_EQ(st->openProblem(), "");
    EXPECT_EQ(st->GetInt("a"), 1);
    EXPECT_EQ(st->GetInt("b"), 2);
    EXPECT_FALSE(st->HasKey("c"));
}

TEST(SettingsStoreFile, BadRowsAreSkippedAndLeftInTheFile) {
    TempDir dir;
    std::string path = dir.file("settings.db");
    {
        auto st = SettingsStore::Open(path);
        st->SetInt("good.int", 7);
        st->SetString("good.str", "ok");
        st->SetFloat("good.float", 0.25f);
        ASSERT_TRUE(st->Commit());
    }
    // A row counts as readable when its stored value fits its type name. 4294967296 is 2^32 and
    // would be cut to 0 in 32 bits, -2147483649 is one below the smallest int, and 1e300 is past
    // the range of a float. The last three inserts stay within range, so they are taken.
    rawExec(path,
            "INSERT INTO settings VALUES ('big', 'int', 4294967296);"
            "INSERT INTO settings VALUES ('small', 'int', -2147483649);"
            "INSERT INTO settings VALUES ('real.as.int', 'int', 1.5);"
            "INSERT INTO settings VALUES ('bogus', 'bool', 1);"
            "INSERT INTO settings VALUES ('num.type', 7, 1);"
            "INSERT INTO settings VALUES ('nan.float', 'float', NULL);"
            "INSERT INTO settings VALUES ('huge.float', 'float', 1e300);"
            "INSERT INTO settings VALUES ('text.float', 'float', 'abc');"
            "INSERT INTO settings VALUES ('blob.str', 'string', x'00ff');"
            "INSERT INTO settings VALUES ('int.str', 'string', 12);"
            "INSERT INTO settings VALUES (x'6b6579', 'int', 1);"
            // Hand-edited but readable: accepted.
            "INSERT INTO settings VALUES ('int.as.float', 'float', 3);"
            "INSERT INTO settings VALUES ('double.float', 'float', 0.1);"
            "INSERT INTO settings VALUES ('edge.int', 'int', -2147483648);");
    // Taken before the store opens the file, to show later that loading did not remove the rows it
    // skipped.
    const int64_t rows = rawCount(path, "SELECT count(*) FROM settings");
    Log::clear();
    auto st = SettingsStore::Open(path);
    EXPECT_EQ(st->openProblem(), "");
    EXPECT_TRUE(st->isPersistent());
    EXPECT_TRUE(brokenFiles(dir.path(), "settings.db").empty());
    EXPECT_EQ(st->GetInt("good.int"), 7);
    EXPECT_EQ(st->GetString("good.str"), "ok");
    EXPECT_EQ(st->GetFloat("good.float"), 0.25f);
    EXPECT_EQ(st->GetFloat("int.as.float"), 3.0f);
    // The column holds 0.1 as a double; narrowing it gives exactly the bits of 0.1f.
    EXPECT_EQ(bits(st->GetFloat("double.float")), bits(0.1f));
    EXPECT_EQ(st->GetInt("edge.int"), INT32_MIN);
    // Three good rows plus the three hand-edited ones. The row whose key is a blob is among those
    // left out, though it has no text name to look up below.
    EXPECT_EQ(st->size(), 6u);
    for (const char* k : {"big", "small", "real.as.int", "bogus", "num.type", "nan.float", "huge.float", "text.float",
                          "blob.str", "int.str"}) {
        EXPECT_FALSE(st->HasKey(k)) << k;
        // One line in the log names the skipped key in single quotes, so a user can find the row.
        EXPECT_TRUE(Log::contains(std::string("'") + k + "'")) << "no log line for " << k;
    }
    st.reset();
    EXPECT_EQ(rawCount(path, "SELECT count(*) FROM settings"), rows) << "file left as it was";

    // Setting or deleting a skipped key replaces its row.
    st = SettingsStore::Open(path);
    st->SetInt("big", 1);
    // HasKey says no for this key, yet the delete must still reach the file, as the row is there.
    // A delete may therefore not be dropped just because the key is unknown in memory.
    st->DeleteKey("bogus");
    ASSERT_TRUE(st->Commit());
    st.reset();
    EXPECT_EQ(rawCount(path, "SELECT count(*) FROM settings WHERE key='bogus'"), 0);
    st = SettingsStore::Open(path);
    EXPECT_EQ(st->GetInt("big"), 1);
}

TEST(SettingsStoreFile, DefaultPathFollowsXdgThenHome) {
    // The environment belongs to the whole process, so later tests would see the changes. Declared
    // first, the guard is destroyed last and restores both variables even if the test returns
    // early.
    struct EnvGuard {
        std::optional<std::string> xdg, home;
        EnvGuard() {
            // Copied into a string at once, because a later setenv may invalidate the pointer from
            // getenv.
            if (const char* v = std::getenv("XDG_DATA_HOME")) xdg = v;
            if (const char* v = std::getenv("HOME")) home = v;
        }
        ~EnvGuard() {
            // An empty optional means the variable was not set, and it is then unset again. That
            // is not the same as setting it to an empty string.
            xdg ? setenv("XDG_DATA_HOME", xdg->c_str(), 1) : unsetenv("XDG_DATA_HOME");
            home ? setenv("HOME", home->c_str(), 1) : unsetenv("HOME");
        }
    } guard;

    setenv("HOME", "/home/rose", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(SettingsStore::DefaultPath("princess_rpg"), "/data/xdg/princess_rpg/settings.db");
    // An empty variable counts as not set, so the path comes from HOME with .local/share added.
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(SettingsStore::DefaultPath("princess_rpg"), "/home/rose/.local/share/princess_rpg/settings.db");
    setenv("XDG_DATA_HOME", "relative/dir", 1);  // not absolute: ignored
    EXPECT_EQ(SettingsStore::DefaultPath("princess_rpg"), "/home/rose/.local/share/princess_rpg/settings.db");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SettingsStore::DefaultPath("princess_rpg"), "/home/rose/.local/share/princess_rpg/settings.db");

    TempDir dir;
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    // The folder for the game does not exist yet in the temporary data folder; Open creates it.
    auto st = SettingsStore::Open(SettingsStore::DefaultPath("princess_rpg"));
    EXPECT_EQ(st->openProblem(), "");
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "princess_rpg" / "settings.db"));
}

// ------------------------------------------------------------------------- broken files

struct BrokenCase {
    const char* name;
    // Has to leave a closed file at the path, because the test reads its bytes and then opens it
    // with a store.
    std::function<void(const std::string& path)> make;
    // Text that the reported problem must contain, so that a file refused for a different reason
    // fails the case.
    const char* reasonFragment;
};

TEST(SettingsStoreRecovery, InvalidFileIsMovedAsideWithItsBytesAndStoreStartsEmpty) {
    const std::vector<BrokenCase> cases = {
        {"random bytes",
         [](const std::string& p) {
             // A fixed seed gives the same bytes in each run, so a failure can be repeated.
             std::mt19937 rng(1234);
             std::string bytes(8192, '\0');
             for (auto& c : bytes) c = static_cast<char>(rng());
             writeBytes(p, bytes);
         },
         "not a database"},
        {"text file", [](const std::string& p) { writeBytes(p, "volume=3\nname=Rose\n"); }, "not a database"},
        {"sqlite with another schema",
         [](const std::string& p) {
             rawExec(p, "CREATE TABLE scores(name TEXT, points INT); INSERT INTO scores VALUES('a', 1);");
         },
         "no settings table"},
        {"settings table with other columns",
         [](const std::string& p) {
             // The table has the right name but not the right columns, so a check for the name
             // alone would let it through.
             rawExec(p, "CREATE TABLE settings(name TEXT, value TEXT); INSERT INTO settings VALUES('a','b');");
         },
         "other columns"},
        {"newer schema version",
         [](const std::string& p) {
             auto st = SettingsStore::Open(p);
             st->SetInt("a", 1);
             st->Commit();
             st.reset();
             // The file is one the store made itself and is sound in all other ways; the version
             // number alone must be enough to refuse it.
             rawExec(p, "PRAGMA user_version=99");
         },
         "newer"},
        {"corrupt table page",
         [](const std::string& p) {
             {
                 auto st = SettingsStore::Open(p);
                 for (int i = 0; i < 50; ++i) st->SetString("key" + std::to_string(i), "value");
                 st->Commit();
             }
             // Page 2 is the settings table's root: overwrite it with garbage.
             const auto page = static_cast<size_t>(rawCount(p, "PRAGMA page_size"));
             ASSERT_GE(page, 512u);
             std::string bytes = readBytes(p);
             ASSERT_GE(bytes.size(), 2 * page);
             // Pages count from 1, so page 2 covers the bytes from one page size up to twice that;
             // with pages of 4096 bytes these are 4096 to 8191. Page 1 with the header and the
             // schema stays whole, so the damage shows only when the table's own page is checked.
             std::fill(bytes.begin() + page, bytes.begin() + 2 * page, '\xEE');
             writeBytes(p, bytes);
         },
         "integrity check"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir.file("settings.db");
        c.make(path);
        // Read before Open, which moves the file and puts a new one at the same path.
        const std::string original = readBytes(path);

        Log::clear();
        auto st = SettingsStore::Open(path);
        // A file that was set aside does not cost the session its saving: a new one takes the old
        // name. Compare the locked or unreachable file, where the store stays in memory.
        EXPECT_TRUE(st->isPersistent());
        EXPECT_EQ(st->size(), 0u);
        std::string problem = st->openProblem();
        EXPECT_NE(problem.find(c.reasonFragment), std::string::npos) << problem;
        EXPECT_NE(problem.find(".broken-"), std::string::npos) << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos);
        EXPECT_TRUE(Log::contains(problem));

        auto moved = brokenFiles(dir.path(), "settings.db");
        ASSERT_EQ(moved.size(), 1u);
        // Compared as a bool, so a mismatch does not print kilobytes of binary into the test
        // output.
        EXPECT_TRUE(readBytes(moved[0]) == original) << "moved file must keep its bytes";
        EXPECT_NE(problem.find(moved[0]), std::string::npos);

        // The fresh file works and persists.
        st->SetInt("after", 1);
        ASSERT_TRUE(st->Commit());
        st.reset();
        st = SettingsStore::Open(path);
        // The problem belongs to the open that found it. The next one meets the new file and has
        // nothing to report.
        EXPECT_EQ(st->openProblem(), "");
        EXPECT_EQ(st->GetInt("after"), 1);
        EXPECT_EQ(st->size(), 1u);
    }
}

TEST(SettingsStoreRecovery, RepeatedBreakageNeverOverwritesAnEarlierCopy) {
    TempDir dir;
    std::string path = dir.file("settings.db");
    writeBytes(path, "first broken file");
    // Open moves the broken file aside and creates a new one, and the reset closes it, so the next
    // write can put broken bytes at the same path. All three rounds can fall within one second,
    // where the time in the name is the same and a number has to keep the copies apart.
    SettingsStore::Open(path).reset();
    writeBytes(path, "second broken file");
    SettingsStore::Open(path).reset();
    writeBytes(path, "third broken file");
    auto st = SettingsStore::Open(path);
    EXPECT_NE(st->openProblem(), "");
    auto moved = brokenFiles(dir.path(), "settings.db");
    ASSERT_EQ(moved.size(), 3u);
    // Compared as a set, since the test cares that all three contents are there and not which name
    // each one got.
    std::set<std::string> contents;
    for (const auto& m : moved) contents.insert(readBytes(m));
    EXPECT_EQ(contents, (std::set<std::string>{"first broken file", "second broken file", "third broken file"}));
}

TEST(SettingsStoreRecovery, ForeignWalMovesWithItsFile) {
    TempDir dir;
    std::string path = dir.file("settings.db");
    {
        // A foreign WAL database whose data still sits in its -wal file.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // By default the last connection to close copies the log into the main file and deletes
        // it. Turned off here, the log stays behind with the rows in it.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode=WAL; CREATE TABLE scores(points INT);"
                               "INSERT INTO scores VALUES (41), (42);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_TRUE(fs::exists(path + "-wal"));
    const std::string mainBytes = readBytes(path);
    const std::string walBytes = readBytes(path + "-wal");

    auto st = SettingsStore::Open(path);
    EXPECT_NE(st->openProblem(), "");
    EXPECT_EQ(st->size(), 0u);
    auto moved = brokenFiles(dir.path(), "settings.db");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(readBytes(moved[0]) == mainBytes);
    // SQLite finds a log by the main file's name plus -wal, so the log has to take the new name
    // along with its file. Left at the old name, it would also lie beside the new database.
    EXPECT_TRUE(readBytes(moved[0] + "-wal") == walBytes);
    st.reset();
    // The copy is whole: its data is readable from the moved pair.
    EXPECT_EQ(rawCount(moved[0], "SELECT sum(points) FROM scores"), 83);
    // And none of it leaked into the fresh file.
    EXPECT_EQ(rawCount(path, "SELECT count(*) FROM sqlite_master WHERE name='scores'"), 0);
}

// ------------------------------------------------------------------------- disk syncs

// Wraps the default file system for SQLite and counts the syncs of any file, the writes to the
// main file (the log copied back) and those to the log, so a test can tell a frame's commit from a
// checkpoint.
class DiskCounter {
public:
    DiskCounter() {
        // A null name asks for the default file system.
        real_ = sqlite3_vfs_find(nullptr);
        // Copying the whole struct keeps the real functions for everything that is not replaced
        // below, such as deleting files and reading the time.
        vfs_ = *real_;
        vfs_.zName = "counting";
        // SQLite allocates this many bytes for an open file. The wrapper's part comes first and
        // the real file's part follows directly.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &open;
        // Registered as the default, so opens that name no file system go through it, the raw
        // helpers included. It must therefore exist before the store is opened and outlive it,
        // which the order of declaration in the tests ensures.
        sqlite3_vfs_register(&vfs_, 1);
        // SQLite calls plain functions that know nothing of this object, so they find the counters
        // through this pointer. It holds one object, so there can be one counter at a time.
        active_ = this;
    }
    ~DiskCounter() {
        // The real file system becomes the default again before the wrapper is taken out, so later
        // opens do not depend on what is next in SQLite's list.
        sqlite3_vfs_register(real_, 1);
        sqlite3_vfs_unregister(&vfs_);
        active_ = nullptr;
    }
    // SQLite keeps the address of vfs_, so a copy would be unregistered or destroyed separately
    // from the one in use.
    DiskCounter(const DiskCounter&) = delete;
    DiskCounter& operator=(const DiskCounter&) = delete;

    int syncs = 0, mainFileWrites = 0, logWrites = 0;
    void reset() { syncs = mainFileWrites = logWrites = 0; }

private:
    struct File {
        // Must be the first member: SQLite hands out pointers to this part, and the callbacks cast
        // them back to File.
        sqlite3_file base;
        bool mainFile, logFile;
        // The real file's bytes start right behind this struct, matching the size given in the
        // constructor.
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real(); }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        auto* file = reinterpret_cast<File*>(f);
        // A null method table tells SQLite that the file is not open and must not be closed. It is
        // set first, because the memory may hold anything when the call comes in.
        file->base.pMethods = nullptr;
        file->mainFile = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        file->logFile = (flags & SQLITE_OPEN_WAL) != 0;
        // The real file system is given its own struct and its own part of the memory, so it does
        // not notice the wrapper.
        const int rc = active_->real_->xOpen(active_->real_, name, file->real(), flags, outFlags);
        // Follows the real file and not the return code: SQLite calls close whenever the table is
        // set, even after a failed open, and the real file needs that call too.
        if (file->real()->pMethods) file->base.pMethods = &kMethods;
        return rc;
    }
    static int close(sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); }
    static int read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
        return inner(f)->pMethods->xRead(inner(f), p, n, at);
    }
    static int write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        // Writes to other files, such as rollback journals and temporary files, are passed on
        // without being counted.
        if (reinterpret_cast<File*>(f)->mainFile) ++active_->mainFileWrites;
        if (reinterpret_cast<File*>(f)->logFile) ++active_->logWrites;
        return inner(f)->pMethods->xWrite(inner(f), p, n, at);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 n) { return inner(f)->pMethods->xTruncate(inner(f), n); }
    static int sync(sqlite3_file* f, int flags) {
        // Counted for any kind of file, so a sync of the log is seen as well as one of the main
        // file.
        ++active_->syncs;
        return inner(f)->pMethods->xSync(inner(f), flags);
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* n) { return inner(f)->pMethods->xFileSize(inner(f), n); }
    static int lock(sqlite3_file* f, int l) { return inner(f)->pMethods->xLock(inner(f), l); }
    static int unlock(sqlite3_file* f, int l) { return inner(f)->pMethods->xUnlock(inner(f), l); }
    static int reserved(sqlite3_file* f, int* out) { return inner(f)->pMethods->xCheckReservedLock(inner(f), out); }
    static int control(sqlite3_file* f, int op, void* arg) {
        return inner(f)->pMethods->xFileControl(inner(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); }
    static int device(sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); }
    static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); }
    static int shmUnmap(sqlite3_file* f, int del) { return inner(f)->pMethods->xShmUnmap(inner(f), del); }
    static int fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return inner(f)->pMethods->xFetch(inner(f), at, n, out);
    }
    static int unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
        return inner(f)->pMethods->xUnfetch(inner(f), at, p);
    }
    // The entries stand in the order in which SQLite declares them. The leading 3 is the version
    // of the table: it tells SQLite that the shared-memory calls, which a log in WAL mode uses,
    // and the memory-map pair are present.
    static constexpr sqlite3_io_methods kMethods = {
        3,        &close,      &read,   &write,  &truncate, &sync,       &fileSize, &lock,  &unlock, &reserved,
        &control, &sectorSize, &device, &shmMap, &shmLock,  &shmBarrier, &shmUnmap, &fetch, &unfetch};

    static inline DiskCounter* active_ = nullptr;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

// A store file with a save of 800 keys, all in the file itself.
std::unique_ptr<SettingsStore> openSaveOf800(const std::string& path) {
    auto st = SettingsStore::Open(path);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one to
    // return.
    EXPECT_TRUE(st->isPersistent()) << st->openProblem();
    for (int k = 0; k < 800; ++k) st->SetString("Item_" + std::to_string(k), "initial");
    // There is no Commit before this; the helper relies on the checkpoint to take in the pending
    // keys as well as to copy the log.
    EXPECT_TRUE(st->Checkpoint());
    return st;
}

// A frame's commit only appends to the log: no sync, nothing copied into the file, however many
// frames a scene plays (SQLite on its own would copy the log back inside the commit that passes
// 1,000 pages). A checkpoint between frames copies it and takes the syncs, including the one a
// new log's first write needs, so the frames after it do not sync either.
TEST(SettingsStoreFrames, FrameCommitsNeverSyncTheDisk) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    DiskCounter disk;
    auto st = openSaveOf800(path);

    auto playFrames = [&](int frames, int from) {
        for (int f = from; f < from + frames; ++f) {
            // 37 and 800 share no factor, so 800 frames in a row touch each key once, in scattered
            // order: 0, 37, 74 and so on. The changes land on pages all over the save.
            st->SetInt("Item_" + std::to_string((f * 37) % 800), f);
            // A new number in each frame, so no commit is skipped for lack of a change.
            st->SetFloat("Battle_Time", static_cast<float>(f));
            ASSERT_TRUE(st->Commit());
        }
    };
    // Opening the store and filling it took syncs of its own, which must not count against the
    // frames.
    disk.reset();
    playFrames(1500, 0);
    EXPECT_EQ(disk.syncs, 0);
    EXPECT_EQ(disk.mainFileWrites, 0);
    EXPECT_GT(st->logPages(), 1000) << "past the point where SQLite would have copied it back";
    // The one checkpoint is that of the set-up, so none ran while the frames played.
    EXPECT_EQ(st->checkpointCount(), 1u);

    ASSERT_TRUE(st->Checkpoint());
    EXPECT_GT(disk.syncs, 0);
    EXPECT_GT(disk.mainFileWrites, 0);
    EXPECT_EQ(st->checkpointCount(), 2u);
    EXPECT_LE(st->logPages(), 2) << "the log starts over";

    // The file alone (without its log) now holds every frame so far.
    fs::copy_file(path, dir.file("copy.db"));
    // Frames 0 to 1499 were played, so the last value is 1499. The copy has no log beside it, so
    // the value must come from the main file.
    EXPECT_EQ(rawCount(dir.file("copy.db"), "SELECT value FROM settings WHERE key='Battle_Time'"), 1499);

    disk.reset();
    playFrames(500, 1500);
    EXPECT_EQ(disk.syncs, 0);
    EXPECT_EQ(disk.mainFileWrites, 0);

    // Nothing new since the last checkpoint: nothing to copy, no sync.
    ASSERT_TRUE(st->Checkpoint());
    // The checkpoint before this one brought the file up to date, so the counters start at a point
    // where nothing is left to copy.
    disk.reset();
    ASSERT_TRUE(st->Checkpoint());
    EXPECT_EQ(disk.syncs, 0);
    st.reset();
    auto again = SettingsStore::Open(path);
    EXPECT_EQ(again->GetFloat("Battle_Time"), 1999.0f);
}

// A frame that changes keys all over the save (every page of it) reaches the log in one write, and
// that write is done when Commit returns: another program reading the file sees each frame.
TEST(SettingsStoreFrames, AFrameIsOneWriteToTheLogAndReadableAtOnce) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    DiskCounter disk;
    auto st = openSaveOf800(path);
    disk.reset();
    for (int f = 1; f <= 20; ++f) {
        // Steps of 8 through 800 keys give 100 changed keys, all set to the frame number. The
        // other keys are still strings, so the sum over the ints below is 100 times f; frame 3
        // gives 300.
        for (int k = 0; k < 800; k += 8) st->SetInt("Item_" + std::to_string(k), f);
        const int pagesBefore = st->logPages();
        ASSERT_TRUE(st->Commit());
        EXPECT_GE(st->logPages() - pagesBefore, 5) << "the frame changes every page of the save";
        // The counter is not reset inside the loop, so one write per commit makes it equal to the
        // frame number.
        EXPECT_EQ(disk.logWrites, f);
        // The reader is a connection of its own and sees committed data alone. Being read-only and
        // not the last one to close, it adds no write to the log.
        EXPECT_EQ(rawCount(path, "SELECT sum(value) FROM settings WHERE type='int'"), 100 * f);
    }
    EXPECT_EQ(disk.syncs, 0);

    // A frame of many pages (far more than one write of the file layer takes) is still one commit.
    const uint64_t commits = st->commitCount();
    for (int k = 0; k < 8000; ++k) st->SetString("Large_" + std::to_string(k), std::string(40, 'x'));
    ASSERT_TRUE(st->Commit()) << st->commitProblem();
    EXPECT_EQ(st->commitCount(), commits + 1);
    // The 800 keys of the set-up plus 8000 new ones.
    EXPECT_EQ(rawCount(path, "SELECT count(*) FROM settings"), 8800);
}

// A scene that never ends still has its log copied back once it is very long, by the store's own
// thread while the frames go on: no frame's commit copies or syncs, the file alone holds the frames
// up to the copy, and the log starts over, so it stays bounded however long the scene runs; its file
// is cut back only at the next copy between scenes.
TEST(SettingsStoreFrames, AVeryLongSceneHasItsLogCopiedBackBesideTheFrames) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    auto st = SettingsStore::Open(path);
    ASSERT_TRUE(st->Checkpoint());
    // Counted from here, so the checkpoint just made is not taken for one of the two that the
    // store makes on its own.
    const uint64_t before = st->checkpointCount();
    // Frames a little apart, as they are: the copy (with its disk syncs) takes a while meanwhile.
    int f = 0, mostPages = 0;
    // The thread leaves the log file its length (the frames write over it, not past its end).
    uintmax_t logBytes = 0;
    bool logCut = false;
    std::error_code ec;
    // A limit on the wait, so that a store that does not copy its log fails the count below
    // instead of running on without end.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (; st->checkpointCount() < before + 2 && std::chrono::steady_clock::now() < until; ++f) {
        st->SetInt("Frame", f);
        ASSERT_TRUE(st->Commit());
        mostPages = std::max(mostPages, st->logPages());
        // The overload with an error code reports a failure without throwing out of the loop.
        const uintmax_t bytes = fs::file_size(path + "-wal", ec);
        // Once true it stays true, so a single moment at which the file got shorter is not lost.
        logCut = logCut || bytes < logBytes;
        logBytes = bytes;
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    EXPECT_EQ(st->checkpointCount(), before + 2) << "two copies within the scene";
    EXPECT_FALSE(logCut) << "the copies within the scene leave the log file its length";
    EXPECT_GE(f, SettingsStore::kLogPagesLimit);
    // The log may pass the limit, because frames go on being added while the thread is still
    // copying. Four times the limit leaves room for that, but not for a log that keeps growing.
    EXPECT_LE(mostPages, 4 * SettingsStore::kLogPagesLimit) << "the log stays bounded";
    fs::copy_file(path, dir.file("copy.db"));
    // The copied file is read without its log, so it shows how far the store's own copying got.
    EXPECT_GE(rawCount(dir.file("copy.db"), "SELECT value FROM settings WHERE key='Frame'"),
              SettingsStore::kLogPagesLimit);
    ASSERT_TRUE(st->Checkpoint());
    // At most 1 MiB is left: called between scenes, the checkpoint also shortens the file on disk.
    EXPECT_LE(fs::file_size(path + "-wal"), 1u << 20);
    st.reset();
    // The loop counts f up once more after the last commit, so the last frame written is f - 1.
    EXPECT_EQ(SettingsStore::Open(path)->GetInt("Frame"), f - 1);
}

// A put of the value a key holds already is no change: nothing pending, no commit, the revision
// unmoved; another type, other bits of a float (0.0 and -0.0) or a deleted key are changes.
TEST(SettingsStoreWrites, SettingTheValueAKeyHoldsWritesNothing) {
    TempDir dir;
    auto st = SettingsStore::Open(dir.file("settings.db"));
    st->SetString("Buff", "");
    st->SetInt("Count", 3);
    st->SetFloat("Speed", 0.0f);
    ASSERT_TRUE(st->Commit());
    // Taken after the first commit, so all later comparisons start from values that are in the
    // file.
    const uint64_t commits = st->commitCount(), revision = st->revision();
    for (int i = 0; i < 100; ++i) {
        st->SetString("Buff", "");
        st->SetInt("Count", 3);
        st->SetFloat("Speed", 0.0f);
        ASSERT_TRUE(st->Commit());
    }
    EXPECT_EQ(st->commitCount(), commits);
    EXPECT_EQ(st->revision(), revision);
    EXPECT_EQ(st->pendingCount(), 0u);

    struct Change {
        const char* what;
        std::function<void(SettingsStore&)> apply;
    };
    // These run one after another on the same store. By the last one "Buff" already holds p_5, so
    // deleting it and setting the same value tests that the delete makes it a change.
    const Change changes[] = {
        {"another type", [](SettingsStore& s) { s.SetString("Count", "3"); }},
        {"negative zero", [](SettingsStore& s) { s.SetFloat("Speed", -0.0f); }},
        {"another string", [](SettingsStore& s) { s.SetString("Buff", "p_5"); }},
        {"set again after a delete", [](SettingsStore& s) { s.DeleteKey("Buff"), s.SetString("Buff", "p_5"); }},
    };
    for (const Change& c : changes) {
        const uint64_t before = st->commitCount();
        c.apply(*st);
        // Two calls on one key still make one pending entry, since changes are kept by key and not
        // by call.
        EXPECT_EQ(st->pendingCount(), 1u) << c.what;
        ASSERT_TRUE(st->Commit());
        EXPECT_EQ(st->commitCount(), before + 1) << c.what;
    }
}

// ------------------------------------------------------------------------- killed writer

std::string frameKey(int f) {
    char buf[32];
    // Padded to six digits, so that byte order is also frame order: frame 7 gives frame.000007.
    std::snprintf(buf, sizeof buf, "frame.%06d", f);
    return buf;
}

// Child side: commits frame after frame, reporting each committed frame number on `fd`.
[[noreturn]] void writeFrames(const std::string& path, int fd, int frames, bool leaveUncommitted) {
    Log::setEcho(false);
    auto st = SettingsStore::Open(path);
    for (int f = 0; f < frames; ++f) {
        st->SetInt("frame", f);
        st->SetFloat("progress", static_cast<float>(f) * 0.5f);
        st->SetString(frameKey(f), "payload " + std::to_string(f));
        // Separate exit codes show the parent whether the commit or the report failed.
        if (!st->Commit()) _exit(3);
        // Sent after Commit has returned, so a number that the parent reads stands for a finished
        // commit. A write this small to a pipe arrives whole or not at all.
        if (write(fd, &f, sizeof f) != static_cast<ssize_t>(sizeof f)) _exit(4);
    }
    if (leaveUncommitted) {
        st->SetInt("frame", 999999);
        st->SetString("uncommitted", "lost");
    }
    _exit(0);  // no destructors: like a crash right after the last frame
}

// Checks that the store holds exactly frames 0..F with F in [lo, hi].
void expectFrames(const std::string& path, int lo, int hi) {
    // Opening replays whatever the dead process left in the log, and that must not be reported as
    // a problem.
    auto st = SettingsStore::Open(path);
    EXPECT_EQ(st->openProblem(), "");
    // The check gives a single row saying ok for a sound file, and other rows for a damaged one.
    EXPECT_EQ(rawCount(path, "SELECT count(*) FROM pragma_quick_check WHERE quick_check='ok'"), 1);
    int last = st->GetInt("frame", -1);
    EXPECT_GE(last, lo);
    EXPECT_LE(last, hi);
    // Both keys were set in the same commit, so a mismatch would mean that a frame was applied in
    // part.
    EXPECT_EQ(st->GetFloat("progress"), static_cast<float>(last) * 0.5f);
    for (int f = 0; f <= last; ++f) ASSERT_EQ(st->GetString(frameKey(f)), "payload " + std::to_string(f)) << f;
    // A trace of the next frame would mean that part of a commit got through.
    EXPECT_FALSE(st->HasKey(frameKey(last + 1)));
    EXPECT_FALSE(st->HasKey("uncommitted"));
    // Frames 0 to last make last + 1 keys, and "frame" and "progress" add two. For last = 24 that
    // is 27.
    EXPECT_EQ(st->size(), static_cast<size_t>(last) + 3);
}

TEST(SettingsStoreCrash, ExitWithoutCloseKeepsEveryCommittedFrame) {
    TempDir dir;
    std::string path = dir.file("settings.db");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The child opens its own store after the fork. A SQLite connection must not be carried across
    // one, so none is open here.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        writeFrames(path, fds[1], 25, true);
    }
    // The parent gives up its write end. Otherwise the read loop would not see the end of the pipe
    // when the child exits, and would wait for good.
    close(fds[1]);
    int f, reported = -1;
    while (read(fds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f)) reported = f;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(reported, 24);
    // The child finished its loop, so both bounds are 24 and the values it left uncommitted must
    // be absent.
    expectFrames(path, 24, 24);
}

TEST(SettingsStoreCrash, SigkillMidWayKeepsEveryCommittedFrame) {
    TempDir dir;
    std::string path = dir.file("settings.db");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        // Far more frames than the child can write before the kill, so it is still busy when the
        // signal comes.
        writeFrames(path, fds[1], 1000000, false);
    }
    close(fds[1]);
    int f, reported = -1;
    // Let it run for a while, then kill it wherever it is.
    while (reported < 200 && read(fds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f)) reported = f;
    // SIGKILL cannot be caught, so neither a destructor nor an exit handler gets to run in the
    // child.
    kill(pid, SIGKILL);
    int status = 0;
    // Once the child is gone no write end is left open, so the read loop below takes the remaining
    // numbers and then ends.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Frames it reported before dying.
    while (read(fds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f)) reported = f;
    close(fds[0]);
    // A child that stopped by itself, for instance because a commit failed, would show an exit
    // code here instead of the signal.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_GE(reported, 200);
    // The kill may land between a commit and its report: at most one frame more.
    expectFrames(path, reported, reported + 1);
}

// ---- Writes that must not be lost silently ---------------------------------------------------

// A second copy of the game on the same file is told at once and runs on memory; the first
// keeps the file, and once it has closed the file is free again.
TEST(SettingsStoreOwnership, SecondCopyRunsOnMemory) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    auto first = SettingsStore::Open(path);
    ASSERT_TRUE(first->isPersistent());
    first->SetInt("mine", 1);
    ASSERT_TRUE(first->Commit());

    Log::clear();
    // Both stores live in one process, so the ownership must hold between two opens in the same
    // process and not just between two programs.
    auto second = SettingsStore::Open(path);
    EXPECT_FALSE(second->isPersistent());
    EXPECT_NE(second->openProblem().find("another copy of the game"), std::string::npos) << second->openProblem();
    second->SetInt("theirs", 2);
    EXPECT_TRUE(second->Commit());
    first->SetInt("mine", 3);
    EXPECT_TRUE(first->Commit());
    // Closes the copy in memory first, to show that its end does not disturb the owner or write
    // anything to the file.
    second.reset();
    first.reset();

    auto again = SettingsStore::Open(path);
    EXPECT_TRUE(again->isPersistent());
    EXPECT_EQ(again->GetInt("mine"), 3);
    EXPECT_FALSE(again->HasKey("theirs"));
}

// Schema objects another program may add to a save: each one would run or be kept along with the
// game's writes.
struct ForeignObject {
    // The word that the reported problem must contain.
    const char* what;
    const char* sql;
};
// Both triggers act on the game's own table: the first removes all rows but the new one after an
// insert, the second empties the table before a delete.
const ForeignObject kForeignObjects[] = {
    {"trigger", "CREATE TRIGGER wipe AFTER INSERT ON settings BEGIN DELETE FROM settings WHERE key <> NEW.key; END"},
    {"trigger", "CREATE TRIGGER wipe_all BEFORE DELETE ON settings BEGIN DELETE FROM settings; END"},
    {"view", "CREATE VIEW everything AS SELECT * FROM settings"},
    {"index", "CREATE INDEX by_value ON settings(value)"},
    {"table", "CREATE TABLE extra (x)"},
};

// One lock per save file, whatever name reaches it: a second store by the same path, by a symbolic
// link or by a hard link is told at once and runs on memory; the first keeps the file as it was.
TEST(SettingsStoreOwnership, OneLockPerFileWhateverNameReachesIt) {
    struct Case {
        const char* what;
        // Makes the second name for the file, if one is needed, and returns the path to open.
        std::function<std::string(const TempDir&, const std::string&)> name;
    };
    const Case cases[] = {
        {"same name", [](const TempDir&, const std::string& path) { return path; }},
        {"symbolic link",
         [](const TempDir& dir, const std::string& path) {
             fs::create_symlink(path, dir.file("link.db"));
             return dir.file("link.db");
         }},
        {"relative symbolic link",
         [](const TempDir& dir, const std::string&) {
             fs::create_directories(dir.file("sub"));
             // A relative target is resolved from the folder of the link, so from sub the .. leads
             // back to the file.
             fs::create_symlink("../settings.db", dir.file("sub/link.db"));
             return dir.file("sub/link.db");
         }},
        {"hard link",
         [](const TempDir& dir, const std::string& path) {
             // A hard link has no target to follow; the two names are equal. Comparing resolved
             // paths would miss it, so the lock has to go by the file itself.
             fs::create_hard_link(path, dir.file("hard.db"));
             return dir.file("hard.db");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("settings.db");
        auto first = SettingsStore::Open(path);
        first->SetInt("Gold", 500);
        ASSERT_TRUE(first->Commit());
        const std::string other = c.name(dir, path);

        Log::clear();
        auto second = SettingsStore::Open(other);
        EXPECT_FALSE(second->isPersistent());
        EXPECT_TRUE(second->fellBack());
        EXPECT_NE(second->openProblem().find("another copy of the game"), std::string::npos) << second->openProblem();
        EXPECT_EQ(Log::errorCount(), 1u);
        // The same key with another value: if it reached the file, the final check would find 1
        // instead of 500.
        second->SetInt("Gold", 1);
        second->SetInt("Theirs", 2);
        EXPECT_TRUE(second->Commit());
        first->SetInt("Day", 3);
        EXPECT_TRUE(first->Commit());
        EXPECT_FALSE(first->fellBack());
        second.reset();
        first.reset();

        EXPECT_TRUE(brokenFiles(dir.path(), "settings.db").empty());
        // Opened through the other name on purpose. A log is looked up by the name used, so
        // through the hard link the values can be found only if closing the first store brought
        // them into the main file.
        auto again = SettingsStore::Open(other);
        EXPECT_TRUE(again->isPersistent()) << "free again once the first has closed";
        EXPECT_EQ(again->GetInt("Gold"), 500);
        EXPECT_EQ(again->GetInt("Day"), 3);
        EXPECT_FALSE(again->HasKey("Theirs"));
    }
}

// A file that another program adds to while the game runs (a trigger that would wipe the save at
// the next write, a view, a table) is noticed at the next commit: nothing more is written to it,
// it goes aside with every row it had, and the session goes on in memory, saying so.
TEST(SettingsStoreSchemaWatch, AnObjectPlantedMidRunSetsTheFileAside) {
    std::vector<ForeignObject> cases(std::begin(kForeignObjects), std::end(kForeignObjects));
    // Here nothing is added; the game's own table is replaced by one with the same name and fewer
    // columns.
    cases.push_back({"other columns", "DROP TABLE settings; CREATE TABLE settings (key, value)"});
    for (const ForeignObject& c : cases) {
        SCOPED_TRACE(c.sql);
        TempDir dir;
        const std::string path = dir.file("settings.db");
        auto st = SettingsStore::Open(path);
        st->SetInt("Gold", 500);
        st->SetString("Inv_1", "Code:A");
        ASSERT_TRUE(st->Commit());
        // The store is open at this moment. Its ownership keeps other stores away, but not a plain
        // SQLite connection.
        rawExec(path, c.sql);

        Log::clear();
        st->SetInt("Day", 9);
        st->DeleteKey("Inv_1");
        // Returns false although the values are safe in memory, because the caller has to learn
        // that they did not reach the file.
        EXPECT_FALSE(st->Commit()) << "not kept in a file";
        EXPECT_TRUE(st->fellBack());
        EXPECT_FALSE(st->isPersistent());
        EXPECT_EQ(st->failedCommits(), 1u);
        EXPECT_NE(st->openProblem().find("changed by another program"), std::string::npos) << st->openProblem();
        EXPECT_NE(st->openProblem().find(c.what), std::string::npos) << st->openProblem();
        EXPECT_NE(st->openProblem().find("will not be saved"), std::string::npos) << st->openProblem();
        EXPECT_EQ(Log::errorCount(), 1u) << "said once";
        // The session keeps every value, the pending ones too, and later commits go to memory.
        EXPECT_EQ(st->GetInt("Gold"), 500);
        EXPECT_EQ(st->GetInt("Day"), 9);
        EXPECT_FALSE(st->HasKey("Inv_1"));
        // From here on the store works on memory, where the changes that were pending can be
        // committed.
        EXPECT_TRUE(st->Commit());
        st->SetInt("Gold", 600);
        EXPECT_TRUE(st->Commit());
        st.reset();

        // Aside with its rows as the last commit left them; nothing is at the old name.
        const auto aside = brokenFiles(dir.path(), "settings.db");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_FALSE(fs::exists(path));
        // In the case with other columns the rows went with the dropped table, so there are none
        // to look for.
        if (std::string(c.what) != "other columns") {
            EXPECT_EQ(rawCount(aside[0], "SELECT value FROM settings WHERE key = 'Gold'"), 500);
            // Gold and Inv_1. The new Day was not written and the delete of Inv_1 was not carried
            // out, so the failed commit left no trace.
            EXPECT_EQ(rawCount(aside[0], "SELECT count(*) FROM settings"), 2);
        }
        // Indexes are left out of the count. The settings table plus a planted trigger, view or
        // table makes 2; a planted index or a replaced table leaves 1.
        EXPECT_EQ(rawCount(aside[0], "SELECT count(*) FROM sqlite_master WHERE type <> 'index'"),
                  std::string(c.what) == "table" || std::string(c.what) == "view" || std::string(c.what) == "trigger"
                      ? 2
                      : 1);
    }
}

// SQLite's own tables are not a stranger's: the statistics of an ANALYZE, made before the game
// starts or while it runs, leave the file in use.
TEST(SettingsStoreSchemaWatch, SqlitesOwnTablesAreNotForeign) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    {
        auto st = SettingsStore::Open(path);
        for (int i = 0; i < 20; ++i) st->SetInt("K" + std::to_string(i), i);
        ASSERT_TRUE(st->Commit());
    }
    rawExec(path, "ANALYZE");
    // Makes sure that ANALYZE did create its table, as the test would otherwise pass without
    // trying anything.
    ASSERT_EQ(rawCount(path, "SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'"), 1);
    auto st = SettingsStore::Open(path);
    EXPECT_EQ(st->openProblem(), "");
    EXPECT_TRUE(st->isPersistent());
    EXPECT_EQ(st->GetInt("K7"), 7);

    rawExec(path, "DROP TABLE sqlite_stat1; ANALYZE");  // a new schema version, nothing foreign
    // The first commit after the change has to look at the schema again; the second, below, shows
    // that the store then carries on as usual.
    st->SetInt("K7", 70);
    EXPECT_TRUE(st->Commit()) << st->commitProblem();
    EXPECT_FALSE(st->fellBack());
    st->SetInt("K8", 80);
    EXPECT_TRUE(st->Commit()) << st->commitProblem();
    st.reset();
    EXPECT_TRUE(brokenFiles(dir.path(), "settings.db").empty());
    EXPECT_EQ(rawCount(path, "SELECT value FROM settings WHERE key = 'K7'"), 70);
    EXPECT_EQ(rawCount(path, "SELECT value FROM settings WHERE key = 'K8'"), 80);
}

// Another program that holds the file's lock for a moment is waited for, not failed at once.
TEST(SettingsStoreCommit, ABriefLockIsWaitedFor) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    auto st = SettingsStore::Open(path);
    ASSERT_TRUE(st->Commit());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([other] {
        // A quarter of the time that the store is willing to wait, so the lock is released well
        // before it gives up.
        std::this_thread::sleep_for(std::chrono::milliseconds(SettingsStore::kBusyWaitMs / 4));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    st->SetInt("Final_N", 1);
    const bool ok = st->Commit();
    // Joined before the connection is closed, since the thread still uses it, and before the
    // checks. Destroying a thread that was not joined ends the program.
    release.join();
    sqlite3_close(other);
    EXPECT_TRUE(ok) << st->commitProblem();
    EXPECT_FALSE(st->hasPendingChanges());
}

// A value that does not fit (a full disk, here a size cap) keeps no small write from the file;
// it stays pending and is reported at every try.
TEST(SettingsStoreCommit, OneValueTooBigKeepsNoOtherWriteOut) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    {
        auto st = SettingsStore::Open(path);
        ASSERT_TRUE(st->Commit());
        // The cap is 64 KiB and the value below takes 200 KiB, so it cannot fit, while the five
        // small ones easily do.
        st->limitFileSize(64 * 1024);
        Log::clear();
        st->SetString("big", std::string(200 * 1024, 'x'));
        for (int i = 0; i < 5; ++i) st->SetInt("small_" + std::to_string(i), i);
        // False because one key is left over, although the small ones are written. A return of
        // false does not mean that nothing was saved.
        EXPECT_FALSE(st->Commit());
        EXPECT_FALSE(st->Commit());
        EXPECT_EQ(Log::errorCount(), 2u);
        // Just the big value is still waiting; the small keys have left the batch and are not
        // written again at the next try.
        EXPECT_EQ(st->pendingCount(), 1u);
        EXPECT_FALSE(st->commitProblem().empty());
        EXPECT_EQ(st->GetString("big").size(), 200u * 1024) << "still readable in memory";
        EXPECT_FALSE(st->CommitBeforeExit(0.2)) << "room does not come back by waiting";
    }
    auto reopened = SettingsStore::Open(path);
    // The default of -1 keeps a missing key from passing as small_0, whose value is 0.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(reopened->GetInt("small_" + std::to_string(i), -1), i);
    EXPECT_FALSE(reopened->HasKey("big"));
}

// A file that carries a schema object the game did not make (here a trigger that would wipe
// every other key on the next write) is not written to: moved aside, a new store started.
TEST(SettingsStoreFile, ForeignSchemaObjectsAreTreatedAsBroken) {
    for (const ForeignObject& c : kForeignObjects) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("settings.db");
        {
            auto st = SettingsStore::Open(path);
            st->SetInt("Gold", 500);
            st->SetInt("Day", 9);
            ASSERT_TRUE(st->Commit());
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        // Found at opening, the foreign object costs the file but not the saving, since a new file
        // can be started. Found while the store is running, it sends the session to memory.
        auto st = SettingsStore::Open(path);
        EXPECT_TRUE(st->isPersistent());
        EXPECT_FALSE(st->fellBack()) << "a new file keeps the session";
        EXPECT_NE(st->openProblem().find(c.what), std::string::npos) << st->openProblem();
        EXPECT_NE(st->openProblem().find("moved to"), std::string::npos) << st->openProblem();
        // Rows are not carried over from the file set aside; the new store starts empty.
        EXPECT_FALSE(st->HasKey("Gold"));
        bool keptAside = false;
        // Any name with the marker will do here, as the recovery tests already check the exact
        // form of the name.
        for (const auto& e : fs::directory_iterator(dir.path()))
            keptAside = keptAside || e.path().filename().string().find(".broken-") != std::string::npos;
        EXPECT_TRUE(keptAside);
    }
}

}  // namespace
