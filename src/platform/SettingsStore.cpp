#include "platform/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <bit>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/Log.h"
#include "platform/SettingsStoreFile.h"

namespace eng {
namespace fs = std::filesystem;

static_assert(sizeof(int) == sizeof(int32_t), "settings ints are 32-bit");

namespace {

constexpr int kSchemaVersion = 1;
// Page size of a new file, see createFresh.
constexpr int kPageBytes = 4096;
// Size the log file is cut back to when it starts over, see finishOpen.
constexpr int kLogKeepBytes = 1 << 20;
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings ("
    "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID";
// The store is used from one thread, so its connection needs no locking of its own around each
// call (SQLite's default takes a mutex on every step, bind and reset).
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
// The byte of the store file a running copy of the game keeps locked (see takeInstanceLock);
// SQLite's own locks sit at 1 GiB.
constexpr off_t kInstanceLockByte = off_t{1} << 62;
// Files that SQLite keeps next to the database and that belong to it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Owns a statement that lives for one query.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

// The file itself is at fault (as opposed to locks, permissions, I/O or memory).
bool isFileFault(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB || rc == SQLITE_FORMAT;
}

// A key as it may appear in a log line: quoted, control bytes escaped, long keys cut.
std::string printable(const std::string& key) {
    std::string out = "'";
    size_t n = 0;
    for (unsigned char c : key) {
        if (++n > 80) {
            out += "...";
            break;
        }
        if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "'";
}

// SQLite messages (an integrity report in particular) can span lines; the game shows one.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

std::string valueText(const SettingsStore::Value& v) {
    switch (v.index()) {
        case 0: return std::to_string(std::get<0>(v));
        case 1: {
            char buf[64];
            auto res = std::to_chars(buf, buf + sizeof buf, std::get<1>(v));
            return std::string(buf, res.ptr);
        }
        default: return std::get<2>(v);
    }
}

std::optional<StoreType> typeFromTag(std::string_view tag) {
    if (tag == "int") return StoreType::Int;
    if (tag == "float") return StoreType::Float;
    if (tag == "string") return StoreType::String;
    return std::nullopt;
}

std::string columnText(sqlite3_stmt* s, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    int n = sqlite3_column_bytes(s, col);
    return p ? std::string(p, static_cast<size_t>(n)) : std::string();
}

bool exists(const std::string& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Renames the file at `path` and whichever companions exist to "<path>.broken-<time>[-N]".
// Returns the new main name, or "" with `error` set. Never overwrites anything.
std::string moveAside(const std::string& path, std::string& error) {
    const std::string base = path + ".broken-" + timeStamp();
    std::string target;
    for (int n = 1; n < 10000 && target.empty(); ++n) {
        std::string cand = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = exists(cand);
        for (const char* c : kCompanions) taken = taken || exists(cand + c);
        if (!taken) target = cand;
    }
    if (target.empty()) {
        error = "no free name to move it aside";
        return "";
    }
    std::error_code ec;
    if (exists(path)) {
        fs::rename(path, target, ec);
        if (ec) {
            error = "could not rename it to " + target + ": " + ec.message();
            return "";
        }
    }
    for (const char* c : kCompanions) {
        if (!exists(path + c)) continue;
        fs::rename(path + c, target + c, ec);
        if (ec) {
            // A stale -wal left next to a fresh file would be replayed into it: stop here.
            error = "moved to " + target + " but could not move " + path + c + ": " + ec.message();
            return "";
        }
    }
    return target;
}

// Runs a statement that returns at most one row and gives the first column as text.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    Stmt st;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st.s, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st.s);
    if (rc == SQLITE_ROW) {
        out = columnText(st.s, 0);
        return SQLITE_OK;
    }
    out.clear();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Why the file's schema is not the one the game makes ("" when it is). Ours: the settings table
// with its three columns and the index of its key. SQLite's own statistics tables (ANALYZE) are
// SQLite's, not a stranger's. Anything else (a trigger, a view, another table or index) would run
// or be kept along with our writes: a file carrying one is not ours to write to.
int schemaProblem(sqlite3* db, std::string& problem) {
    problem.clear();
    {
        Stmt info;
        int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &info.s, nullptr);
        if (rc != SQLITE_OK) return rc;
        std::map<std::string, int> columns;  // name -> position in primary key
        while ((rc = sqlite3_step(info.s)) == SQLITE_ROW)
            columns[columnText(info.s, 1)] = sqlite3_column_int(info.s, 5);
        if (rc != SQLITE_DONE) return rc;
        if (columns.empty()) {
            problem = "it has no settings table";
            return SQLITE_OK;
        }
        const bool ours = columns.size() == 3 && columns.count("key") && columns.count("type") &&
                          columns.count("value") && columns["key"] == 1 && columns["type"] == 0 &&
                          columns["value"] == 0;
        if (!ours) {
            problem = "its settings table has other columns";
            return SQLITE_OK;
        }
    }
    static const std::set<std::string> kSqliteOwnTables = {"sqlite_stat1", "sqlite_stat2", "sqlite_stat3",
                                                           "sqlite_stat4", "sqlite_sequence"};
    Stmt objects;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master", -1, &objects.s, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(objects.s)) == SQLITE_ROW) {
        const std::string type = columnText(objects.s, 0), name = columnText(objects.s, 1);
        const bool ours =
            (type == "table" && name == "settings") || (type == "index" && name == "sqlite_autoindex_settings_1");
        const bool sqlites = type == "table" && kSqliteOwnTables.count(name) > 0;
        if (!ours && !sqlites) {
            problem = "it holds a " + type + " \"" + printable(name) + "\" the game did not make";
            return SQLITE_OK;
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

const char* storeTypeName(StoreType type) {
    switch (type) {
        case StoreType::Int: return "int";
        case StoreType::Float: return "float";
        case StoreType::String: return "string";
    }
    return "int";
}

// ---------------------------------------------------------------------------------- opening

std::string SettingsStore::DefaultPath(const std::string& programName) {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative XDG paths are invalid by the XDG rules and ignored.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        std::string home;
        if (const char* h = std::getenv("HOME"); h && *h) {
            home = h;
        } else {
            struct passwd pw {};
            struct passwd* found = nullptr;
            char buf[4096];
            if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir) home = found->pw_dir;
        }
        base = home.empty() ? fs::path(".") : fs::path(home) / ".local" / "share";
    }
    return (base / programName / "settings.db").string();
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
    std::unique_ptr<SettingsStore> store(new SettingsStore());
    if (sqlite3_open_v2(":memory:", &store->db_, kOpenFlags | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Log::error("settings: cannot open an in-memory database: " +
                   std::string(store->db_ ? sqlite3_errmsg(store->db_) : "out of memory"));
        store->closeDb();
        return store;
    }
    OpenResult r = store->finishOpen();
    if (r.outcome != OpenOutcome::Ok) {
        Log::error("settings: in-memory database failed: " + r.reason);
        store->closeDb();
    }
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::string& path) {
    std::unique_ptr<SettingsStore> store(new SettingsStore());
    if (path.empty()) {
        store->fallBackToMemory("no settings file path given; settings will not be saved");
        return store;
    }

    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) {
            store->fallBackToMemory("cannot create settings folder " + parent.string() + " (" + ec.message() +
                                    "); settings will not be saved");
            return store;
        }
    }

    auto st = fs::status(path, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        store->fallBackToMemory("settings path " + path + " is not a regular file; settings will not be saved");
        return store;
    }
    // The file a link names is the one SQLite opens and keeps its journals beside: that is the
    // one a broken store moves aside.
    store->filePath_ = fs::weakly_canonical(path, ec).string();
    if (ec || store->filePath_.empty()) store->filePath_ = path;
    const bool existed = fs::exists(st);
    if (!store->takeInstanceLock(path)) return store;
    if (existed) {
        OpenResult r = store->openExisting(path);
        if (r.outcome == OpenOutcome::Ok) {
            store->path_ = path;
            return store;
        }
        store->closeDb();
        if (r.outcome == OpenOutcome::Unavailable) {
            store->fallBackToMemory("cannot open settings file " + path + " (" + r.reason +
                                    "); settings will not be saved this session");
            return store;
        }
        std::string error;
        std::string moved = moveAside(store->filePath_, error);
        if (moved.empty()) {
            store->fallBackToMemory("settings file " + path + " is not a valid store (" + r.reason + ") and " + error +
                                    "; settings will not be saved this session");
            return store;
        }
        store->problem_ = oneLine("settings file was not a valid store (" + r.reason + "); moved to " + moved +
                                  ", starting with default settings");
        Log::error("settings: " + store->problem_);
        // The lock went aside with the old file: the new one is locked before it is made.
        if (!store->takeInstanceLock(path)) return store;
    } else {
        // Journal files with no database next to them must not be replayed into a new file.
        // (The empty file the lock made goes aside with them.)
        bool stray = false;
        for (const char* c : kCompanions) stray = stray || exists(store->filePath_ + c);
        if (stray) {
            std::string error;
            std::string moved = moveAside(store->filePath_, error);
            if (moved.empty()) {
                store->fallBackToMemory("stray journal files next to " + path + ": " + error +
                                        "; settings will not be saved this session");
                return store;
            }
            Log::warn("settings: journal files with no settings file next to them moved to " + moved);
            if (!store->takeInstanceLock(path)) return store;
        }
    }

    OpenResult r = store->createFresh(path);
    if (r.outcome != OpenOutcome::Ok) {
        store->closeDb();
        std::string msg =
            "cannot create settings file " + path + " (" + r.reason + "); settings will not be saved this session";
        if (!store->problem_.empty()) msg = store->problem_ + "; then " + msg;
        store->fallBackToMemory(msg);
        return store;
    }
    store->path_ = path;
    return store;
}

SettingsStore::OpenResult SettingsStore::openExisting(const std::string& path) {
    auto fault = [this](int rc, const std::string& what) {
        return OpenResult{isFileFault(rc) ? OpenOutcome::Broken : OpenOutcome::Unavailable,
                          what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc))};
    };
    int rc = sqlite3_open_v2(path.c_str(), &db_, kOpenFlags, settingsStoreFileSystem());
    if (rc != SQLITE_OK) return fault(rc, "open failed");
    sqlite3_extended_result_codes(db_, 1);
    // Until the file has passed every check, closing it must not write to it (a checkpoint
    // would fold a foreign -wal into the main file): a file moved aside keeps its own bytes.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    std::string check;
    rc = queryText(db_, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) return fault(rc, "cannot read it");
    if (check != "ok") return {OpenOutcome::Broken, "integrity check failed: " + check};

    std::string text;
    rc = queryText(db_, "PRAGMA user_version", text);
    if (rc != SQLITE_OK) return fault(rc, "cannot read schema version");
    long version = std::strtol(text.c_str(), nullptr, 10);
    if (version > kSchemaVersion)
        return {OpenOutcome::Broken, "schema version " + text + " is newer than this game knows"};

    rc = queryText(db_, "SELECT count(*) FROM sqlite_master", text);
    if (rc != SQLITE_OK) return fault(rc, "cannot read schema");
    if (text == "0" && version == 0) {
        // An empty database (e.g. a 0-byte file): nothing to keep, just set it up.
        Log::info("settings: " + path + " is empty; initialising it");
        return finishOpen();
    }

    std::string foreign;
    rc = schemaProblem(db_, foreign);
    if (rc != SQLITE_OK) return fault(rc, "cannot read schema");
    if (!foreign.empty()) return {OpenOutcome::Broken, foreign};

    {
        Stmt select;
        rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings", -1, &select.s, nullptr);
        if (rc != SQLITE_OK) return fault(rc, "cannot read settings");
        rc = loadRows(select.s);
        if (rc != SQLITE_DONE) {
            values_.clear();
            present_ = 0;
            return fault(rc, "settings rows unreadable");
        }
    }
    return finishOpen();
}

int SettingsStore::loadRows(sqlite3_stmt* select) {
    int rc;
    size_t skipped = 0;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        auto skip = [&](const std::string& key, const std::string& why) {
            Log::warn("settings: skipped row " + key + ": " + why + " (left in the file)");
            ++skipped;
        };
        if (sqlite3_column_type(select, 0) != SQLITE_TEXT) {
            skip("with a non-text key", "key is not text");
            continue;
        }
        std::string key = columnText(select, 0);
        std::string tag = sqlite3_column_type(select, 1) == SQLITE_TEXT ? columnText(select, 1) : std::string();
        std::optional<StoreType> type = typeFromTag(tag);
        if (!type) {
            skip(printable(key), "unknown type " + printable(tag));
            continue;
        }
        if (key.size() > kMaxKeyBytes) {
            skip(printable(key), "key too long");
            continue;
        }
        int storage = sqlite3_column_type(select, 2);
        switch (*type) {
            case StoreType::Int: {
                if (storage != SQLITE_INTEGER) {
                    skip(printable(key), "int value is not an integer");
                    continue;
                }
                sqlite3_int64 v = sqlite3_column_int64(select, 2);
                if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
                    skip(printable(key), "int value " + std::to_string(v) + " does not fit 32 bits");
                    continue;
                }
                load(std::move(key), static_cast<int32_t>(v));
                break;
            }
            case StoreType::Float: {
                if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) {
                    skip(printable(key), "float value is not a number");
                    continue;
                }
                double d = sqlite3_column_double(select, 2);
                if (std::isnan(d) || (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())) {
                    skip(printable(key), "float value does not fit a float");
                    continue;
                }
                load(std::move(key), static_cast<float>(d));
                break;
            }
            case StoreType::String: {
                if (storage != SQLITE_TEXT) {
                    skip(printable(key), "string value is not text");
                    continue;
                }
                std::string v = columnText(select, 2);
                if (v.size() > kMaxValueBytes) {
                    skip(printable(key), "string value too long");
                    continue;
                }
                load(std::move(key), std::move(v));
                break;
            }
        }
    }
    if (skipped)
        Log::warn("settings: " + std::to_string(skipped) + " unreadable row(s) skipped, " +
                  std::to_string(values_.size()) + " loaded");
    return rc;
}

SettingsStore::OpenResult SettingsStore::createFresh(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, kOpenFlags | SQLITE_OPEN_CREATE, settingsStoreFileSystem());
    if (rc != SQLITE_OK) return {OpenOutcome::Unavailable, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
    sqlite3_extended_result_codes(db_, 1);
    // 4 KiB pages: a commit writes every page it changed to the log, as a frame with its own
    // header and checksum. The game's save (under a thousand short rows) is about a dozen such
    // pages, so a frame that writes many keys writes few pages; 1 KiB pages meant four times the
    // frames for the same bytes, larger pages move more bytes for each changed key
    // (bench/StoreBench.cpp).
    // Only takes effect on a new file, before the first table exists.
    const std::string pageSize = "PRAGMA page_size=" + std::to_string(kPageBytes);
    if (sqlite3_exec(db_, pageSize.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return {OpenOutcome::Unavailable, std::string("page size: ") + sqlite3_errmsg(db_)};
    return finishOpen();
}

SettingsStore::OpenResult SettingsStore::finishOpen() {
    auto fail = [this](const std::string& what) {
        return OpenResult{OpenOutcome::Unavailable, what + ": " + sqlite3_errmsg(db_)};
    };
    // SQLite quietly opens a write-protected file read-only; every commit would then fail.
    if (sqlite3_db_readonly(db_, "main") == 1) return {OpenOutcome::Unavailable, "the file is read-only"};
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // Another program reading or checkpointing the file holds its lock for a moment: wait a
    // little rather than fail the frame's commit at once.
    sqlite3_busy_timeout(db_, kBusyWaitMs);
    std::string mode;
    if (queryText(db_, "PRAGMA journal_mode=WAL", mode) != SQLITE_OK) return fail("journal mode");
    if (mode != "wal" && mode != "memory") Log::warn("settings: WAL journal not available here, using " + mode);
    // WAL + NORMAL: a commit writes the log and never syncs; the syncs come with the copy back
    // into the file (Checkpoint) and with the first write of a log started over, which
    // Checkpoint also does itself. FULL would sync every frame; OFF would let a power cut
    // mix an old log with a new one.
    // The log is cut back to kLogKeepBytes when it starts over: a scene's worth of frames is
    // rewritten in place, a rare burst does not keep its size on the disk.
    // The cache holds the whole save many times over (it is a few dozen pages), so a commit
    // reads nothing from the disk.
    for (const std::string& pragma :
         {std::string("PRAGMA synchronous=NORMAL"), "PRAGMA journal_size_limit=" + std::to_string(kLogKeepBytes),
          std::string("PRAGMA cache_size=-2048")})
        if (sqlite3_exec(db_, pragma.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return fail(pragma);
    // SQLite would copy the log back inside whichever commit passes 1,000 pages, syncing the
    // disk twice in that frame. The hook replaces that: it only counts, and Checkpoint (or a
    // frame past kLogPagesLimit) does the copy.
    sqlite3_wal_hook(db_, &SettingsStore::afterLogWrite, this);
    if (sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot create settings table");
    std::string version;
    if (queryText(db_, "PRAGMA user_version", version) != SQLITE_OK) return fail("cannot read schema version");
    if (version == "0") {
        std::string setVersion = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
        if (sqlite3_exec(db_, setVersion.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("cannot write schema version");
    }
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } prepared[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&delete_, "DELETE FROM settings WHERE key = ?1"},
        {&clear_, "DELETE FROM settings"},
        {&schemaVersion_, "PRAGMA schema_version"},
    };
    for (auto& p : prepared) {
        if (sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.stmt, nullptr) != SQLITE_OK)
            return fail(std::string("cannot prepare ") + p.sql);
    }
    // One statement per row pays SQLite's statement start and end (cursor, transaction check,
    // reset) for every key; a statement of many rows pays it once.
    for (int i = 0; i < kWriteSizes; ++i) {
        std::string sql = "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?,?,?)";
        for (int r = 1; r < kRowsPerWrite[i]; ++r) sql += ",(?,?,?)";
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &upserts_[i], nullptr) != SQLITE_OK)
            return fail("cannot prepare a write of " + std::to_string(kRowsPerWrite[i]) + " rows");
    }
    // The schema as checked (or just made): every commit compares the file's version with it.
    if (sqlite3_step(schemaVersion_) != SQLITE_ROW) {
        sqlite3_reset(schemaVersion_);
        return fail("cannot read the schema version");
    }
    schemaSeen_ = sqlite3_column_int(schemaVersion_, 0);
    sqlite3_reset(schemaVersion_);
    return {};
}

// Values already loaded stay readable; from here on nothing reaches the file.
void SettingsStore::fallBackToMemory(const std::string& problem) {
    closeDb();
    releaseInstanceLock();  // a file this session does not use is free for another copy
    path_.clear();
    fellBack_ = true;
    problem_ = oneLine(problem);
    Log::error("settings: " + problem_);
    if (sqlite3_open_v2(":memory:", &db_, kOpenFlags | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        finishOpen().outcome != OpenOutcome::Ok) {
        Log::error("settings: cannot open an in-memory database either");
        closeDb();
    }
}

void SettingsStore::closeDb() {
    stopCopier();
    for (sqlite3_stmt** s : {&begin_, &commit_, &delete_, &clear_, &schemaVersion_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    for (sqlite3_stmt*& s : upserts_) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

SettingsStore::~SettingsStore() {
    takeNoteOfBackgroundCopy(true);
    if (hasPendingChanges()) Commit();
    closeDb();
    releaseInstanceLock();
}

bool SettingsStore::takeInstanceLock(const std::string& path) {
    // The file's own locks are taken only while a transaction runs, so two copies of the game
    // would each open it and overwrite each other's keys. A lock held for the whole session on the
    // file itself tells the second copy, whatever name it came by (the same path, a symbolic or a
    // hard link), which then runs on memory. The lock is a byte far past anything SQLite locks in
    // the file, held by this open file rather than the process: SQLite's locks and the closing of
    // its own descriptors never touch it, and a second store in this process is refused like
    // another process.
    releaseInstanceLock();
    lockFd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A file or folder that cannot be written fails later with its own message.
    if (lockFd_ < 0) return true;
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = kInstanceLockByte;
    range.l_len = 1;
    int rc = ::fcntl(lockFd_, F_OFD_SETLK, &range);
    if (rc != 0 && errno == EINVAL) rc = ::flock(lockFd_, LOCK_EX | LOCK_NB);  // a kernel without such locks
    if (rc == 0) return true;
    const int why = errno;
    if (why != EAGAIN && why != EACCES) {
        Log::warn("settings: cannot lock " + path + " (" + std::strerror(why) +
                  "); a second copy of the game would not be told");
        return true;
    }
    releaseInstanceLock();
    fallBackToMemory("settings file " + path +
                     " is in use by another copy of the game; settings will not be saved this session");
    return false;
}

void SettingsStore::releaseInstanceLock() {
    // Only ever with SQLite's connection to the file closed, or not yet open: closing a descriptor
    // of a file drops every ordinary lock the process holds on it, SQLite's included.
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

// ---------------------------------------------------------------------------------- values

const SettingsStore::Value* SettingsStore::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() || !it->second.present ? nullptr : &it->second.value;
}

int SettingsStore::GetInt(const std::string& key, int def) const {
    const Value* v = find(key);
    const auto* i = v ? std::get_if<int32_t>(v) : nullptr;
    return i ? *i : def;
}

float SettingsStore::GetFloat(const std::string& key, float def) const {
    const Value* v = find(key);
    const auto* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : def;
}

std::string SettingsStore::GetString(const std::string& key, std::string def) const {
    const Value* v = find(key);
    const auto* str = v ? std::get_if<std::string>(v) : nullptr;
    return str ? *str : def;
}

bool SettingsStore::HasKey(const std::string& key) const { return find(key) != nullptr; }

std::optional<StoreType> SettingsStore::typeOf(const std::string& key) const {
    const Value* v = find(key);
    if (!v) return std::nullopt;
    return static_cast<StoreType>(v->index());
}

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
    std::vector<Entry> out;
    out.reserve(present_);
    for (const auto& [key, slot] : values_)
        if (slot.present)
            out.push_back({key, static_cast<StoreType>(slot.value.index()), slot.value, valueText(slot.value)});
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

bool SettingsStore::checkKey(const std::string& key, const char* what) const {
    if (key.size() <= kMaxKeyBytes) return true;
    Log::error(std::string("settings: refused ") + what + " for a key of " + std::to_string(key.size()) +
               " bytes (limit " + std::to_string(kMaxKeyBytes) + "): " + printable(key));
    return false;
}

void SettingsStore::load(std::string key, Value value) {
    Slot& slot = values_[std::move(key)];
    if (!slot.present) ++present_;
    slot.present = true;
    slot.value = std::move(value);
}

void SettingsStore::markDirty(Row& row) {
    if (row.second.dirty) return;
    row.second.dirty = true;
    dirty_.push_back(&row);
}

namespace {
// The same type and the same bits: 0.0f and -0.0f are two values.
bool sameValue(const SettingsStore::Value& a, const SettingsStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}
}  // namespace

void SettingsStore::put(const std::string& key, Value value) {
    Row& row = *values_.try_emplace(key).first;
    // The value it holds already: neither the file nor anyone watching the revision learns anything.
    if (row.second.present && sameValue(row.second.value, value)) return;
    if (!row.second.present) ++present_;
    row.second.present = true;
    row.second.value = std::move(value);
    markDirty(row);
    ++revision_;
}

void SettingsStore::SetInt(const std::string& key, int value) {
    if (checkKey(key, "SetInt")) put(key, static_cast<int32_t>(value));
}

void SettingsStore::SetFloat(const std::string& key, float value) {
    if (!checkKey(key, "SetFloat")) return;
    if (std::isnan(value)) {
        Log::warn("settings: refused NaN for " + printable(key) + "; kept the previous value");
        return;
    }
    put(key, value);
}

void SettingsStore::SetString(const std::string& key, std::string value) {
    if (!checkKey(key, "SetString")) return;
    if (value.size() > kMaxValueBytes) {
        Log::error("settings: refused a string of " + std::to_string(value.size()) + " bytes for " + printable(key) +
                   " (limit " + std::to_string(kMaxValueBytes) + ")");
        return;
    }
    put(key, std::move(value));
}

void SettingsStore::DeleteKey(const std::string& key) {
    if (!checkKey(key, "DeleteKey")) return;
    ++revision_;
    // Always written, even for a key not in memory: it may be a row that was skipped at load.
    // The row stays, marked absent, until its delete is written.
    Row& row = *values_.try_emplace(key).first;
    if (row.second.present) --present_;
    row.second.present = false;
    row.second.value = Value();
    markDirty(row);
}

void SettingsStore::DeleteAll() {
    values_.clear();
    ++revision_;
    dirty_.clear();
    present_ = 0;
    clearPending_ = true;
}

// ---------------------------------------------------------------------------------- commit

void SettingsStore::reportCommitFailure(const std::string& what) {
    ++failedCommitsInARow_;
    ++failedCommits_;
    commitProblem_ = oneLine(what);
    // Every failure is said: a write that is not kept must never look kept.
    Log::error("settings: commit failed (" + commitProblem_ + "); " + std::to_string(pendingCount()) +
               " change(s) kept in memory, retrying on the next commit");
}

bool SettingsStore::commitBatch(Row* const* rows, size_t count, bool withClear, int& lastCode) {
    auto run = [&](sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) lastCode = sqlite3_extended_errcode(db_);
        return rc == SQLITE_DONE;
    };
    auto fail = [&](const char* step) {
        commitProblem_ = std::string(step) + ": " + sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    foreignSchema_.clear();
    if (!run(begin_)) return fail("begin");
    if (!path_.empty()) {
        // Another program may have added to the file since the last commit: a trigger planted
        // now would run with the writes below. The write lock is ours from here to the end.
        if (const int rc = checkSchema(); rc != SQLITE_OK) {
            lastCode = rc;
            return fail("schema");
        }
        if (!foreignSchema_.empty()) {
            fail("schema");
            commitProblem_ = "the file was changed by another program: " + foreignSchema_;
            return false;
        }
    }
    if (withClear && !run(clear_)) return fail("clear");
    for (size_t i = 0; i < count;) {
        if (!rows[i]->second.present) {
            if (!withClear) {  // else already gone with the clear
                const std::string& key = rows[i]->first;
                sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
                if (!run(delete_)) return fail("delete");
            }
            ++i;
            continue;
        }
        // The run of rows to set from here, in the largest statements that fit it.
        size_t setRun = 1;
        while (i + setRun < count && rows[i + setRun]->second.present) ++setRun;
        while (setRun > 0) {
            int size = 0;
            while (static_cast<size_t>(kRowsPerWrite[size]) > setRun) ++size;
            sqlite3_stmt* st = upserts_[size];
            for (int r = 0; r < kRowsPerWrite[size]; ++r) bindRow(st, 3 * r + 1, *rows[i + r]);
            if (!run(st)) return fail("write");
            i += kRowsPerWrite[size];
            setRun -= kRowsPerWrite[size];
        }
    }
    if (!run(commit_)) return fail("commit");
    ++commits_;
    if (logWrites_) {
        if (withClear) writeLog_.push_back({"deleteAll", ""});
        for (size_t i = 0; i < count; ++i)
            if (rows[i]->second.present || !withClear)
                writeLog_.push_back({rows[i]->second.present ? "set" : "delete", rows[i]->first});
    }
    return true;
}

int SettingsStore::checkSchema() {
    foreignSchema_.clear();
    // One read of the file's header: the version moves with every change of the schema.
    int rc = sqlite3_step(schemaVersion_);
    const int version = rc == SQLITE_ROW ? sqlite3_column_int(schemaVersion_, 0) : 0;
    if (rc != SQLITE_ROW) rc = sqlite3_extended_errcode(db_);
    sqlite3_reset(schemaVersion_);
    if (rc != SQLITE_ROW) return rc;
    if (version == schemaSeen_) return SQLITE_OK;
    std::string problem;
    rc = schemaProblem(db_, problem);
    if (rc != SQLITE_OK) return rc;
    // Changed only by SQLite itself (statistics of an ANALYZE) or rebuilt as it was: still ours.
    if (problem.empty()) schemaSeen_ = version;
    else foreignSchema_ = problem;
    return SQLITE_OK;
}

void SettingsStore::setFileAsideMidRun() {
    const std::string shown = path_;
    // The file keeps its bytes as they are, the stranger's object with them: closing copies no log
    // back into it, and the log goes aside with it.
    if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    closeDb();
    std::string error;
    const std::string moved = moveAside(filePath_, error);
    releaseInstanceLock();
    fallBackToMemory("settings file " + shown + " was changed by another program (" + foreignSchema_ + "); " +
                     (moved.empty() ? "left where it is (" + error + ")" : "moved to " + moved) +
                     "; settings will not be saved this session");
}

// Binds a row's key, type tag and value to parameters first..first+2. Nothing is copied: the
// key and the value live in the table until the statement has run.
void SettingsStore::bindRow(sqlite3_stmt* st, int first, const Row& row) {
    static constexpr struct {
        const char* text;
        int bytes;
    } kTags[] = {{"int", 3}, {"float", 5}, {"string", 6}};
    const std::string& key = row.first;
    const Value& v = row.second.value;
    sqlite3_bind_text(st, first, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, first + 1, kTags[v.index()].text, kTags[v.index()].bytes, SQLITE_STATIC);
    switch (v.index()) {
        case 0: sqlite3_bind_int64(st, first + 2, std::get<0>(v)); break;
        case 1: sqlite3_bind_double(st, first + 2, static_cast<double>(std::get<1>(v))); break;
        default: {
            const std::string& str = std::get<2>(v);
            sqlite3_bind_text(st, first + 2, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
        }
    }
}

// The rows of a batch the file now holds: clean, and deleted ones gone from memory too.
void SettingsStore::markWritten(Row* const* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        rows[i]->second.dirty = false;
        if (!rows[i]->second.present) values_.erase(values_.find(rows[i]->first));
    }
}

bool SettingsStore::Commit() {
    lastCommitUs_ = 0;
    if (!hasPendingChanges()) return true;
    if (!db_) return false;
    struct Timed {
        double& us;
        std::chrono::steady_clock::time_point from = std::chrono::steady_clock::now();
        ~Timed() { us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - from).count(); }
    } timed{lastCommitUs_};
    // The copier is starting the log over: this frame's changes wait for the next frame rather
    // than for the file's lock.
    std::unique_lock<std::mutex> notRestarting;
    if (copier_) {
        notRestarting = std::unique_lock<std::mutex>(copierRestartMutex(), std::try_to_lock);
        if (!notRestarting.owns_lock()) return true;
        takeNoteOfBackgroundCopy(false);  // exact here: the log cannot start over meanwhile
    }

    // In key order: neighbouring keys share pages, and the order is the same run after run.
    std::sort(dirty_.begin(), dirty_.end(), [](const Row* a, const Row* b) { return a->first < b->first; });
    int code = SQLITE_OK;
    const bool written = commitBatch(dirty_.data(), dirty_.size(), clearPending_, code);
    if (!foreignSchema_.empty()) {
        // Nothing more goes to that file: it is kept aside as it is, and the session goes on in
        // memory with every value it had, this commit's still pending.
        const std::string why = commitProblem_;
        setFileAsideMidRun();  // says so, once
        commitProblem_ = why;
        ++failedCommits_;  // the game tells the player
        return false;
    }
    if (written) {
        if (failedCommitsInARow_ > 0)
            Log::info("settings: commit succeeded after " + std::to_string(failedCommitsInARow_) +
                      " failed attempt(s)");
        failedCommitsInARow_ = 0;
        commitProblem_.clear();
        markWritten(dirty_.data(), dirty_.size());
        dirty_.clear();
        clearPending_ = false;
        if (logPages_ >= copyBackAt_) {
            // Not again before the log has grown as much once more, should a reader keep it.
            copyBackAt_ = logPages_ + kLogPagesLimit;
            notRestarting = {};
            askForCopyInBackground();
        }
        return true;
    }
    // Out of room: one value too big must not hold back the small ones, so each key is tried on
    // its own; those that fit leave the pending set. (A busy file would refuse them all alike.)
    const int primary = code & 0xff;
    if ((primary == SQLITE_FULL || primary == SQLITE_IOERR) && !clearPending_ && dirty_.size() > 1) {
        const std::string why = commitProblem_;
        size_t kept = 0;
        for (Row* row : dirty_) {
            int one = SQLITE_OK;
            if (commitBatch(&row, 1, false, one)) markWritten(&row, 1);
            else dirty_[kept++] = row;
        }
        dirty_.resize(kept);
        commitProblem_ = why;
        if (!hasPendingChanges()) {
            failedCommitsInARow_ = 0;
            commitProblem_.clear();
            return true;
        }
    }
    reportCommitFailure(commitProblem_);
    return false;
}

int SettingsStore::afterLogWrite(void* self, sqlite3*, const char*, int pages) {
    static_cast<SettingsStore*>(self)->logPages_ = pages;
    return SQLITE_OK;
}

bool SettingsStore::copyLogBack(bool cutLog) {
    // Nothing written since the last copy (the log then holds only the write that restarted it),
    // unless the log file is still to be cut back: that needs the log started over once more.
    if (!db_ || path_.empty() || (logPages_ == pagesAfterCopy_ && !(cutLog && logLeftLong_))) return true;
    // PASSIVE copies what no reader still needs and waits for nobody: a frame's commit can run
    // next to it, and a reader from another program only delays part of the copy.
    int inLog = 0, copied = 0;
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &inLog, &copied);
    if (rc != SQLITE_OK) {
        Log::warn(std::string("settings: could not copy the log into the file yet: ") + sqlite3_errmsg(db_));
        return false;
    }
    if (copied < inLog) return false;
    ++checkpoints_;
    // Everything is in the file now, so the next write starts the log over, and the first write
    // of a new log syncs its header. Writing the (unchanged) schema version here takes that sync
    // now, instead of in the next frame's commit.
    // That write also cuts the log file back to kLogKeepBytes, work for the file system that can
    // wait: a copy inside a frame (the valve) leaves the file as long as it is, to be written over
    // in place, and the next copy between frames cuts it.
    static const std::string restart = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
    static const std::string keepAll = "PRAGMA journal_size_limit=-1";
    static const std::string keepSome = "PRAGMA journal_size_limit=" + std::to_string(kLogKeepBytes);
    if (!cutLog) sqlite3_exec(db_, keepAll.c_str(), nullptr, nullptr, nullptr);
    const bool restarted = sqlite3_exec(db_, restart.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!restarted) Log::warn(std::string("settings: could not start the log over: ") + sqlite3_errmsg(db_));
    if (!cutLog) sqlite3_exec(db_, keepSome.c_str(), nullptr, nullptr, nullptr);
    if (!restarted) return false;
    logLeftLong_ = !cutLog;
    pagesAfterCopy_ = logPages_;
    copyBackAt_ = kLogPagesLimit;
    return true;
}

bool SettingsStore::Checkpoint() {
    takeNoteOfBackgroundCopy(true);
    const bool kept = Commit();
    copyLogBack(true);
    return kept;
}

bool SettingsStore::CommitBeforeExit(double seconds) {
    takeNoteOfBackgroundCopy(true);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!Commit()) {
        // Only a busy file can clear by itself; room or a broken disk will not come back now.
        if (commitProblem_.find("locked") == std::string::npos && commitProblem_.find("busy") == std::string::npos)
            return false;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A connection of its own on the store's file, used only by this thread: the copy (and its
// syncs) run beside the frames' commits, which go on appending to the log meanwhile. Only the
// restart of the log takes the file's write lock; the frames' commits keep away from it then.
struct SettingsStore::LogCopier {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::mutex restarting;  // held while the log is started over
    bool asked = false;     // a copy asked for and not finished
    bool done = false;      // finished and not yet noted by the store
    bool copied = false;    // ... with the whole log in the file and the log started over
    bool quit = false;
    int pagesAfterRestart = 0;
    std::string path;
    std::thread thread;

    void run() {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, kBusyWaitMs);
            // Its restart of the log leaves the log file its length: the frames' commits then
            // write over blocks the file already has instead of growing it, which on a busy disk
            // can wait behind this thread's syncs. The next copy between frames cuts it back.
            sqlite3_exec(db, "PRAGMA journal_size_limit=-1", nullptr, nullptr, nullptr);
            sqlite3_wal_hook(db, &LogCopier::afterLogWrite, this);
            // A connection knows the log only once it has read the file.
            sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        } else {
            sqlite3_close_v2(db);
            db = nullptr;
        }
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return asked || quit; });
            if (quit) break;
            lock.unlock();
            if (!db || !copy(db)) {
                std::lock_guard note(mutex);
                done = true;
                copied = false;
            }
            lock.lock();
            asked = false;
            finished.notify_all();
        }
        lock.unlock();
        if (db) sqlite3_close_v2(db);
    }

    // Most of the log first, frames going on; then, with the frames' commits held off, the few
    // pages they added meanwhile and the write that starts the log over (and cuts its file).
    bool copy(sqlite3* db) {
        int inLog = 0, copiedPages = 0;
        if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &inLog, &copiedPages) != SQLITE_OK)
            return false;
        std::lock_guard hold(restarting);
        if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &inLog, &copiedPages) != SQLITE_OK ||
            inLog < 0 || copiedPages < inLog)
            return false;
        static const std::string restart = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
        pagesAfterRestart = inLog + 1;
        if (sqlite3_exec(db, restart.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK || pagesAfterRestart > inLog)
            return false;  // not started over (a reader of another program still in the old log)
        // Noted before the frames' commits may write again, so the store knows what the log holds.
        std::lock_guard note(mutex);
        done = true;
        copied = true;
        return true;
    }
    static int afterLogWrite(void* self, sqlite3*, const char*, int pages) {
        static_cast<LogCopier*>(self)->pagesAfterRestart = pages;
        return SQLITE_OK;
    }
};

std::mutex& SettingsStore::copierRestartMutex() { return copier_->restarting; }

void SettingsStore::askForCopyInBackground() {
    if (!db_ || path_.empty()) return;
    if (!copier_) {
        copier_ = std::make_unique<LogCopier>();
        copier_->path = path_;
        copier_->thread = std::thread([c = copier_.get()] { c->run(); });
    }
    std::lock_guard lock(copier_->mutex);
    if (copier_->asked) return;
    copier_->asked = true;
    copier_->wake.notify_one();
}

void SettingsStore::takeNoteOfBackgroundCopy(bool wait) {
    if (!copier_) return;
    std::unique_lock lock(copier_->mutex);
    if (wait) copier_->finished.wait(lock, [&] { return !copier_->asked; });
    if (!copier_->done) return;
    copier_->done = false;
    if (!copier_->copied) return;  // left for the next copy; nothing is lost
    ++checkpoints_;
    // The log holds only the copier's restart now.
    logPages_ = pagesAfterCopy_ = copier_->pagesAfterRestart;
    logLeftLong_ = true;  // the copier does not cut the log file
    copyBackAt_ = kLogPagesLimit;
}

void SettingsStore::stopCopier() {
    if (!copier_) return;
    takeNoteOfBackgroundCopy(true);
    {
        std::lock_guard lock(copier_->mutex);
        copier_->quit = true;
        copier_->wake.notify_one();
    }
    copier_->thread.join();
    copier_.reset();
}

void SettingsStore::limitFileSize(int64_t bytes) {
    if (!db_) return;
    std::string pageSize;
    if (queryText(db_, "PRAGMA page_size", pageSize) != SQLITE_OK) return;
    const int64_t pages = std::max<int64_t>(1, bytes / std::max(1L, std::strtol(pageSize.c_str(), nullptr, 10)));
    const std::string pragma = "PRAGMA max_page_count=" + std::to_string(pages);
    sqlite3_exec(db_, pragma.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace eng
