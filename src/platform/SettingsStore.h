#pragma once
// The game's settings store: typed values (int, float, string) under string keys, kept in one
// SQLite file.
//
// How it works
// - The whole table is loaded into memory when the store opens; every Get reads memory only.
// - Set/Delete change memory and mark the key dirty; setting the value a key already holds (the
//   same type and the same bits) changes nothing and writes nothing. Commit() writes every dirty key in ONE
//   transaction (insert-or-replace, many rows a statement; delete; and DeleteAll as one table
//   clear). The engine calls Commit once per frame and at scene change, quit and when the game
//   goes to the background, so a frame's worth of writes costs one transaction. Commit with
//   nothing dirty runs no SQL.
//   The destructor commits whatever is still pending.
// - Keys are exact byte strings (case-sensitive; quotes, unicode, embedded NULs and the empty
//   key are all fine). One type per key: setting a key with another type replaces it. Reading a
//   key as the wrong type returns the default given (no conversion); a missing key reads the
//   default (0, 0.0f, ""). HasKey tells an absent key from an empty string.
// - Values and keys only ever reach SQL as bound parameters of prepared statements.
//
// Durability
// - The file runs in WAL mode with synchronous=NORMAL: a frame's commit appends its pages to the
//   log (-wal) and returns; it never syncs the disk and never copies the log back into the file.
//   A commit's pages go to the log in one system call (SettingsStoreFile.h). Once Commit returns,
//   the frame survives the game process being killed at any point (the write has reached the OS).
//   A power cut or OS crash can lose the commits since the last Checkpoint, but never leaves the
//   file inconsistent.
// - Checkpoint() copies the log back into the file and starts the log over, with the disk syncs
//   that takes. The engine calls it where no frame is being played: at scene changes, when the
//   window loses focus or goes to the background, and at quit. A log that grows past
//   kLogPagesLimit within one scene (hours of play) is copied back by a thread of the store's own
//   while the frames go on; no frame copies or syncs anything. Only while that thread starts the
//   log over (a moment) does a frame's commit leave its changes pending for the next frame.
// - A Commit that fails (disk full, I/O error, file locked by another copy of the game) is
//   rolled back and logged; memory keeps the new values, the keys stay dirty and the next Commit
//   retries them. A lock held by another program is waited for up to kBusyWaitMs.
//
// Opening a file that is not a valid store
// - Not SQLite, corrupt (integrity check fails or rows cannot be read), a schema that is not
//   ours, or a schema version newer than this build knows: the file (and its -wal/-shm/-journal
//   companions) is renamed to "<path>.broken-YYYYMMDD-HHMMSS" (plus "-N" if that name is taken),
//   the reason goes to Log::error and openProblem(), and the store starts empty in a fresh file.
//   Nothing is ever deleted. An empty (0-byte) file is simply initialised.
//   SQLite's own tables (the statistics an ANALYZE makes) are not foreign.
// - Trouble that is not the file's fault (locked by another copy of the game, read-only, I/O
//   error, path is a directory, folder cannot be created, rename refused) leaves the file alone:
//   the store runs in memory for this session (whatever was already read stays readable),
//   openProblem() says that settings will not be saved, and fellBack() is true.
// - One copy of the game per file: the store locks the file itself for as long as it is open, so a
//   second copy is told whatever name it reaches the file by (the same path, a symbolic or a hard
//   link).
//
// The schema is watched
// - Every commit first reads the file's schema version (one read, inside its write transaction).
//   When another program has changed the schema since the store last checked it, and the change is
//   not SQLite's own, nothing is written: the file goes aside as a broken one does at open, the
//   store goes on in memory with every value it holds (the commit's changes still pending) and
//   says so, and the commit fails.
// - Single bad rows are not a broken store: a row with an unknown type, an int outside 32 bits,
//   a float that is NaN or outside float range, a string that is not text, or a key that is not
//   text is skipped with a Log::warn line, the rest loads, and the file is left as it was (the
//   skipped row stays on disk until the key is set, deleted or DeleteAll runs). A float row
//   holding an integer or a double that is not exactly a float (hand-edited) is accepted,
//   rounded to the nearest float.
//
// Floats and limits
// - Floats are stored as REAL: a float widened to double round-trips exactly, -0.0f included.
// - SetFloat refuses NaN (SQLite would store it as NULL) with a log line and keeps the old
//   value; +inf and -inf are stored as given and round-trip.
// - Keys longer than kMaxKeyBytes and strings longer than kMaxValueBytes are refused with a log
//   line, so that one oversized value can never block every later commit.
//
// Not thread-safe: use from the main thread.
#include <cstdint>
#include <iterator>
#include <map>  // kept for the files that reach it through here
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

enum class StoreType { Int, Float, String };

// "int", "float" or "string" (also the type tag written to the file).
const char* storeTypeName(StoreType type);

class SettingsStore {
public:
    // Alternative index matches StoreType.
    using Value = std::variant<int32_t, float, std::string>;

    struct Entry {
        std::string key;
        StoreType type = StoreType::Int;
        Value value;
        // The value as text: decimal int, shortest float text that reads back exactly
        // ("0.1", "-0", "inf"), or the string itself.
        std::string text;
    };

    // One row written by a commit: op is "set", "delete" or "deleteAll" (key "" for deleteAll).
    struct WriteRecord {
        std::string op;
        std::string key;
        bool operator==(const WriteRecord&) const = default;
    };

    static constexpr size_t kMaxKeyBytes = 64 * 1024;
    static constexpr size_t kMaxValueBytes = 64 * 1024 * 1024;

    // Opens (or creates, with its folder) the store file. Never fails: see the header comment
    // for what happens to a broken or unusable file.
    static std::unique_ptr<SettingsStore> Open(const std::string& path);
    // A store with no file behind it (same commit behaviour, nothing persists).
    static std::unique_ptr<SettingsStore> OpenInMemory();
    // $XDG_DATA_HOME/<programName>/settings.db, else $HOME/.local/share/<programName>/settings.db.
    static std::string DefaultPath(const std::string& programName);

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;
    std::string GetString(const std::string& key, std::string def = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, std::string value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Counts every change made through Set*/Delete*: a reader that keeps a value it derived from
    // the store (read every frame otherwise) reads it again only when this has moved.
    uint64_t revision() const { return revision_; }

    std::optional<StoreType> typeOf(const std::string& key) const;
    // Every entry, sorted by key (byte order).
    std::vector<Entry> entries() const;
    size_t size() const { return present_; }

    // Writes all dirty keys in one transaction. Returns true when there was nothing to do or the
    // write succeeded; false when it failed: every failure is logged (one line), and the changes
    // stay pending for the next call. A batch refused for room (a full disk, the size limit) is
    // then written key by key, so one value that does not fit keeps no other write from the file.
    // Another program holding the file's lock is waited for up to kBusyWaitMs per call.
    bool Commit();
    // The last commit of a session: retries for up to `seconds` while the file is busy. True when
    // every change is in the file (or nothing was pending).
    bool CommitBeforeExit(double seconds);
    // Commits, then copies the log back into the file and starts it over (disk syncs: call it
    // between frames). Returns what Commit returned; a log that cannot be copied now (another
    // program reading the file) is left for the next call, nothing is lost.
    bool Checkpoint();
    // Why the last commit failed ("" after a success); the game shows it to the player.
    const std::string& commitProblem() const { return commitProblem_; }
    // Commits that failed since the store opened: the game tells the player of each new one.
    uint64_t failedCommits() const { return failedCommits_; }
    // Pending changes: keys still to be written (a pending clear counts as one).
    size_t pendingCount() const { return dirty_.size() + (clearPending_ ? 1 : 0); }
    // Caps the file's size (bytes, rounded down to whole pages): a write that would grow it further
    // fails as on a full disk. For tests and small devices.
    void limitFileSize(int64_t bytes);

    static constexpr int kBusyWaitMs = 100;
    // Pages the log may hold before the store's own thread copies it back (16 MiB at 4 KiB).
    static constexpr int kLogPagesLimit = 4096;
    bool hasPendingChanges() const { return clearPending_ || !dirty_.empty(); }

    // The file behind the store; "" when it runs in memory.
    const std::string& path() const { return path_; }
    bool isPersistent() const { return !path_.empty(); }
    // One line for the game to show when the file could not be used as it was; "" when fine.
    std::string openProblem() const { return problem_; }
    // True once the store has fallen back to memory, at open or later (another copy of the game on
    // the file, a file that cannot be written, a schema someone else changed): nothing changed
    // from then on reaches a file, and a run must not end as if it had kept its changes.
    bool fellBack() const { return fellBack_; }

    // Test support: records each row a successful commit wrote, and counts the commits that
    // wrote something.
    void enableWriteLog(bool on) { logWrites_ = on; }
    const std::vector<WriteRecord>& writeLog() const { return writeLog_; }
    void clearWriteLog() { writeLog_.clear(); }
    uint64_t commitCount() const { return commits_; }
    // Times the log was copied back into the file, and the pages the log holds now.
    uint64_t checkpointCount() const { return checkpoints_; }
    int logPages() const { return logPages_; }
    // What the last Commit took, in microseconds of wall-clock time (0 when it had nothing to
    // write): the store's share of a frame, for benchmarks.
    double lastCommitMicros() const { return lastCommitUs_; }

private:
    enum class OpenOutcome { Ok, Broken, Unavailable };
    struct OpenResult {
        OpenOutcome outcome = OpenOutcome::Ok;
        std::string reason;
    };

    // One key's value, and whether the file still has to learn of it.
    struct Slot {
        Value value;
        bool present = false;  // false: deleted, and the delete not written yet
        bool dirty = false;
    };
    using Table = std::unordered_map<std::string, Slot>;
    using Row = Table::value_type;

    SettingsStore() = default;

    OpenResult openExisting(const std::string& path);
    OpenResult createFresh(const std::string& path);
    OpenResult finishOpen();             // pragmas, schema, prepared statements
    int loadRows(sqlite3_stmt* select);  // last sqlite3_step result
    void fallBackToMemory(const std::string& problem);
    void closeDb();

    bool checkKey(const std::string& key, const char* what) const;
    const Value* find(const std::string& key) const;  // present keys only
    void load(std::string key, Value value);
    void put(const std::string& key, Value value);
    void markDirty(Row& row);
    void reportCommitFailure(const std::string& what);
    bool commitBatch(Row* const* rows, size_t count, bool withClear, int& lastCode);
    void bindRow(sqlite3_stmt* st, int first, const Row& row);
    void markWritten(Row* const* rows, size_t count);
    bool takeInstanceLock(const std::string& path);
    void releaseInstanceLock();
    // Inside a commit's transaction: compares the file's schema version with the one last checked;
    // when it moved, checks the schema again and sets foreignSchema_ if it is no longer ours.
    // Returns the SQLite code of a failed read (SQLITE_OK otherwise).
    int checkSchema();
    void setFileAsideMidRun();
    bool copyLogBack(bool cutLog);  // cutLog: also cut the log file back to its kept size
    // The thread that copies a long log back while frames are played (see Commit).
    struct LogCopier;
    void askForCopyInBackground();
    void takeNoteOfBackgroundCopy(bool wait);  // wait: until a copy asked for is finished
    void stopCopier();
    std::mutex& copierRestartMutex();
    static int afterLogWrite(void* self, sqlite3* db, const char* name, int pages);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    // Writes of kRowsPerWrite[i] rows in one statement each: a commit writes its changed keys in
    // as few statements as it can, the last one a single row.
    static constexpr int kRowsPerWrite[] = {64, 16, 4, 1};
    static constexpr int kWriteSizes = static_cast<int>(std::size(kRowsPerWrite));
    sqlite3_stmt* upserts_[kWriteSizes] = {};
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;

    // Every key read or written this session, and deleted keys until their delete is written.
    // Rows do not move when the table grows, so the dirty list can point at them.
    Table values_;
    std::vector<Row*> dirty_;  // each once; written as a set if present, a delete if not
    size_t present_ = 0;
    uint64_t revision_ = 0;
    bool clearPending_ = false;

    std::string path_;
    std::string problem_;

    bool logWrites_ = false;
    std::vector<WriteRecord> writeLog_;
    uint64_t commits_ = 0;
    uint64_t checkpoints_ = 0;
    double lastCommitUs_ = 0;
    int logPages_ = 0;  // pages in the log after the last write, as SQLite reports them
    int pagesAfterCopy_ = 0;
    int copyBackAt_ = kLogPagesLimit;  // log pages at which a frame's commit copies it back
    bool logLeftLong_ = false;         // a frame copied the log back and did not cut its file
    std::unique_ptr<LogCopier> copier_;
    uint64_t failedCommitsInARow_ = 0;
    uint64_t failedCommits_ = 0;
    std::string commitProblem_;
    int lockFd_ = -1;       // held while this store owns its file: a second copy of the game finds it taken
    std::string filePath_;  // the file itself, links resolved: what a broken store moves aside
    bool fellBack_ = false;
    sqlite3_stmt* schemaVersion_ = nullptr;
    int schemaSeen_ = 0;         // the file's schema version as this store last checked it
    std::string foreignSchema_;  // why the last commit found the schema not ours ("" if it did not)
};

}  // namespace eng
