/*
 * Answers game-service requests from this machine: scores, achievements and a cached copy of each
 * saved game sit in an SQLite database, while saved games also go to one file per name in a
 * folder. Each request does its work and settles its outcome inside the call; only the answer
 * waits, handed to deliver() through later(). Requests check a set failure_ first, then sign-in,
 * then their own input. A saved game has to be opened first: openSavedGame picks between the
 * folder's copy and the cached one and keeps the winner in opened_, which commits and reads both
 * require. Without a saves folder an in-memory map takes the folder's place.
 */
#include "services/LocalGameService.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/Keys.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "services/ServiceTables.h"

namespace fs = std::filesystem;

namespace services {

namespace {

// First line of a saved-game file. readFile refuses a file whose first line differs at all, so
// changing this text makes files already written unreadable.
constexpr const char* kFileHeader = "PRINCESS_RPG SAVED GAME 1";
// 16,777,216 bytes of data. commitSavedGame refuses more, which also keeps sizes within the int
// that the SQLite bind calls and the header's size field are read as.
constexpr size_t kMaxSavedGameBytes = 16 * 1024 * 1024;

bool hasControl(std::string_view s) {
    // Unsigned, because bytes of UTF-8 text from 0x80 up would be negative in a signed char and
    // count as below 0x20.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

int64_t unixMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Writes all of `data` to `fd`; false on any error.
bool writeAll(int fd, const std::string& data) {
    // write may take fewer bytes than asked. Of 100 bytes, if the first call takes 60, the next
    // starts at offset 60 and asks for 40.
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            // A signal came before any byte was written, so the same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// One prepared statement, finalised when it goes.
struct Statement {
    // Null when there is no database or the SQL did not compile. step() then gives SQLITE_ERROR,
    // so callers that compare with SQLITE_DONE or SQLITE_ROW take the failure path without a check
    // of their own.
    sqlite3_stmt* st = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            eng::Log::error(std::string("game service: ") + sqlite3_errmsg(db));
            st = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(st); }
    // A copy would finalise the same handle twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return st != nullptr; }
    // Parameters count from 1, result columns from 0. SQLITE_TRANSIENT makes SQLite copy the
    // bytes, so the string need not outlive the call.
    void text(int i, const std::string& s) {
        sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    // data() of a std::string is not null even when it is empty, so empty data binds as a
    // zero-length blob and not as NULL, which the NOT NULL data column would refuse.
    void blob(int i, const std::string& s) {
        sqlite3_bind_blob(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    void int64(int i, int64_t v) { sqlite3_bind_int64(st, i, v); }
    int step() { return st ? sqlite3_step(st) : SQLITE_ERROR; }
    std::string columnBytes(int i) {
        // SQLite returns a null pointer for a zero-length blob as well as for NULL; both become an
        // empty string.
        const void* p = sqlite3_column_blob(st, i);
        const int n = sqlite3_column_bytes(st, i);
        return p && n > 0 ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
    }
};

}  // namespace

// ---- Configuration -------------------------------------------------------------------------------

std::string LocalGameService::playerIdFrom(const std::string& accountName) {
    // Characters outside the set are dropped, not replaced, and the id stops at 32: "my user!"
    // gives "myuser". An account name with nothing left gives "Player", so the id is not empty.
    std::string id;
    for (char c : accountName) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (ok && id.size() < 32) id += c;
    }
    return id.empty() ? "Player" : id;
}

// Accepts 1 to 64 letters, digits, '_' or '-'. With '.' and '/' refused, a name cannot act as a
// path when fileOf joins it to the folder: "velmora" passes, "../x" fails on its first character.
bool LocalGameService::isSafeName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

namespace {
// The chosen folder when it can be used: an absolute path without control characters.
bool usableFolder(const std::string& folder) {
    return !folder.empty() && folder.front() == '/' && !hasControl(folder) && folder.find('\0') == std::string::npos;
}
}  // namespace

// The service's data sits beside the settings store: "/home/u/game/settings.db" gives
// "/home/u/game/services.db" and "/home/u/game/saves".
LocalGameService::Config LocalGameService::defaultConfig(const std::string& storePath,
                                                         const std::string& chosenFolder) {
    Config c;
    const char* user = std::getenv("USER");
    if (!user || !*user) user = std::getenv("LOGNAME");
    c.playerId = playerIdFrom(user ? user : "");
    if (storePath.empty()) return c;  // nothing on disk: neither are the service's data
    const fs::path dir = fs::path(storePath).parent_path();
    c.databasePath = (dir / "services.db").string();
    c.savesFolder = (dir / "saves").string();
    // Makes savesFolder() look at the setting on each call. The folder stored here, chosen or
    // default, is then the fallback for an empty or unusable setting.
    c.folderFromSetting = true;
    if (!chosenFolder.empty()) {
        if (usableFolder(chosenFolder)) c.savesFolder = chosenFolder;
        else
            eng::Log::warn("game service: the saved-game folder " + eng::quoteForLog(chosenFolder) +
                           " is not an absolute path; saved games stay in " + c.savesFolder);
    }
    return c;
}

// An empty result means there is no folder at all; inFolder and commitSavedGame then use
// memoryFolder_ instead.
std::string LocalGameService::savesFolder() const {
    if (!config_.folderFromSetting) return config_.savesFolder;
    const std::string chosen = engine_.store().GetString(Keys::SavedGameFolder);
    if (chosen.empty()) return config_.savesFolder;
    if (usableFolder(chosen)) return chosen;
    eng::Log::once(eng::LogLevel::Warning, "saved-game folder " + chosen,
                   "game service: the saved-game folder " + eng::quoteForLog(chosen) +
                       " is not an absolute path; saved games stay in " + config_.savesFolder);
    return config_.savesFolder;
}

LocalGameService::LocalGameService(eng::Engine& engine, Config config) : engine_(engine), config_(std::move(config)) {
    // ":memory:" gives a private database that goes when its connection closes.
    const std::string path = config_.databasePath.empty() ? ":memory:" : config_.databasePath;
    if (!config_.databasePath.empty()) {
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
    }
    // SQLITE_OPEN_NOMUTEX leaves the connection without a lock of its own, so it must not be used
    // from two threads at once.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        eng::Log::error("game service: cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory") +
                        "; achievements and scores are kept in memory for this session");
        // A failed open usually still hands out a handle: it holds the error text used above and
        // has to be closed before db_ is reused.
        sqlite3_close(db_);
        db_ = nullptr;
        sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    // A database locked by another connection is waited for up to 200 ms; the wait blocks the
    // calling thread.
    sqlite3_busy_timeout(db_, 200);
    exec("PRAGMA journal_mode=WAL");
    // One row per board and player. The upsert in reportScore names this key as its conflict
    // target and would not compile without it.
    exec(
        "CREATE TABLE IF NOT EXISTS scores (board TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL,"
        " at INTEGER NOT NULL, PRIMARY KEY (board, player))");
    exec(
        "CREATE TABLE IF NOT EXISTS achievements (achievement TEXT NOT NULL, player TEXT NOT NULL,"
        " at INTEGER NOT NULL, PRIMARY KEY (achievement, player))");
    // Keyed by name alone, so cache() replaces the one row of a name.
    exec(
        "CREATE TABLE IF NOT EXISTS saved_games (name TEXT PRIMARY KEY, played INTEGER NOT NULL,"
        " description TEXT NOT NULL, data BLOB NOT NULL)");
}

// sqlite3_close refuses while statements are open; each Statement here is local to a method and
// gone by now.
LocalGameService::~LocalGameService() { sqlite3_close(db_); }

// Failures are logged and returned. The constructor does not act on the result.
bool LocalGameService::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    eng::Log::error(std::string("game service: ") + (err ? err : "database error"));
    sqlite3_free(err);
    return false;
}

// nullopt means the request may go on. Requests ask this first, so a set failure hides a missing
// sign-in or a bad name.
std::optional<Status> LocalGameService::failing() const {
    switch (failure_) {
        case Failure::None: return std::nullopt;
        case Failure::TimeOut: return Status::TimeOut;
        case Failure::AuthenticationError: return Status::AuthenticationError;
        case Failure::InternalError: return Status::InternalError;
    }
    return std::nullopt;
}

void LocalGameService::later(std::function<void()> fn) {
    // A time-out answers only once the wait is over.
    const double wait = config_.latencySeconds + (failure_ == Failure::TimeOut ? 10.0 : 0.0);
    // With a latency of 0.5 s a time-out answers after 10.5 s. The functions passed in here
    // capture their results by value and not this service, so they can still run once it has gone.
    deliver(engine_, std::move(fn), wait);
}

// ---- Sign-in, scores, achievements ---------------------------------------------------------------

void LocalGameService::signIn(std::function<void(bool)> done) {
    const bool ok = !failing();
    // Takes effect at once, before done has run. A failed sign-in leaves an earlier one standing.
    if (ok) signedIn_ = true;
    // failing() is dereferenced only in the branch where ok is false, and there it has a value.
    eng::Log::info(ok ? "game service: signed in as " + config_.playerId
                      : std::string("game service: sign-in failed (") + statusName(*failing()) + ")");
    later([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

void LocalGameService::reportScore(int64_t score, const std::string& boardId, std::function<void(bool)> done) {
    // Counts refused reports too.
    ++scoreReports_;
    bool ok = signedIn_ && !failing() && findLeaderboard(boardId) != nullptr;
    if (ok) {
        // Keeps the best score. With 40 stored, a report of 35 or 40 changes neither score nor
        // time, and 52 replaces both. A report that changes nothing still ends in SQLITE_DONE, so
        // it answers true.
        Statement st(db_,
                     "INSERT INTO scores (board, player, score, at) VALUES (?1, ?2, ?3, ?4)"
                     " ON CONFLICT (board, player) DO UPDATE SET score = excluded.score, at = excluded.at"
                     " WHERE excluded.score > scores.score");
        st.text(1, boardId);
        st.text(2, config_.playerId);
        st.int64(3, score);
        st.int64(4, unixMillis());
        ok = st.step() == SQLITE_DONE;
    }
    later([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

void LocalGameService::reportProgress(const std::string& achievementId, double percent,
                                      std::function<void(bool)> done) {
    ++progressReports_;
    bool ok = signedIn_ && !failing() && findAchievementById(achievementId) != nullptr;
    // Progress below 100 is not stored, yet it answers true for a known achievement.
    if (ok && percent >= 100.0) {
        // A repeated unlock is ignored, so the row keeps the time of the first one, and the answer
        // is still true.
        Statement st(db_, "INSERT OR IGNORE INTO achievements (achievement, player, at) VALUES (?1, ?2, ?3)");
        st.text(1, achievementId);
        st.text(2, config_.playerId);
        st.int64(3, unixMillis());
        ok = st.step() == SQLITE_DONE;
    }
    later([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

std::optional<int64_t> LocalGameService::bestScore(const std::string& boardId) const {
    Statement st(db_, "SELECT score FROM scores WHERE board = ?1 AND player = ?2");
    st.text(1, boardId);
    st.text(2, config_.playerId);
    // A board without a score and a failed statement both give nullopt.
    if (st.step() != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int64(st.st, 0);
}

bool LocalGameService::unlocked(const std::string& achievementId) const {
    Statement st(db_, "SELECT 1 FROM achievements WHERE achievement = ?1 AND player = ?2");
    st.text(1, achievementId);
    st.text(2, config_.playerId);
    return st.step() == SQLITE_ROW;
}

bool LocalGameService::showLeaderboards() {
    if (!signedIn_) return false;
    // The screens are the game's own object, looked up by name at each request, so the answer is
    // false where no such object is found.
    eng::GameObject* windows = eng::Find("Service_Windows");
    return windows && eng::SendMessage(windows, "OpenLeaderBoard");
}

bool LocalGameService::showAchievements() {
    if (!signedIn_) return false;
    eng::GameObject* windows = eng::Find("Service_Windows");
    return windows && eng::SendMessage(windows, "OpenAchievement");
}

// ---- Saved-game files ----------------------------------------------------------------------------

std::string LocalGameService::fileOf(const std::string& name) const {
    // Gives "/data/saves/velmora.save" for "velmora" in "/data/saves", and "" without a folder or
    // for a name isSafeName refuses.
    const std::string folder = savesFolder();
    if (folder.empty() || !isSafeName(name)) return "";
    return (fs::path(folder) / (name + ".save")).string();
}

bool LocalGameService::writeFile(const std::string& path, const std::string& data, const SavedGameUpdate& meta) {
    // The header is read line by line, so a line break in the description would push the size line
    // out of place; control characters become spaces.
    std::string description = meta.description;
    for (char& c : description)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    // For the data "abc" the last header lines are "size 3" and a blank one, and the data follows
    // unchanged. readFile expects exactly this order.
    std::string text = std::string(kFileHeader) + "\nplayed " + std::to_string(meta.playedMillis) + "\ndescription " +
                       description + "\nsize " + std::to_string(data.size()) + "\n\n" + data;

    const fs::path target(path);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // The text goes to a neighbour file that is then renamed over the target. Within one folder
    // the rename replaces the file in one step, so a reader finds the old version or the new one,
    // not half of it.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        eng::Log::error("game service: cannot write " + temp + ": " + std::strerror(errno));
        return false;
    }
    // The data has to reach the disk before the rename; otherwise a power loss could leave the new
    // name on incomplete contents.
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    // Kept now because close may overwrite errno.
    const int writeErr = errno;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        eng::Log::error("game service: cannot write " + path + ": " + std::strerror(written ? errno : writeErr));
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself is kept once the folder is synced.
    const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so a folder that cannot be opened for syncing does not
    // turn the save into a failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// nullopt stands for a missing file and for an invalid one alike; inFolder checks existence first
// to tell them apart.
std::optional<LocalGameService::FileVersion> LocalGameService::readFile(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto bad = [&](const std::string& why) -> std::optional<FileVersion> {
        eng::Log::warn("game service: " + path + " is not a saved game (" + why + "); it is left as it is");
        return std::nullopt;
    };
    // A failed open sets the fail state without end-of-file and is caught here.
    if (!in.good() && !in.eof()) return bad("unreadable");
    // The 4096 bytes on top leave room for the header lines.
    if (text.size() > kMaxSavedGameBytes + 4096) return bad("too large");
    // Four header lines, a blank line, then exactly `size` bytes of data.
    std::vector<std::string> lines;
    size_t pos = 0;
    // Only the first five line ends are looked for, so the data may hold line breaks of its own.
    // Afterwards pos is the first byte of data.
    for (int i = 0; i < 5; ++i) {
        const size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) return bad("cut short");
        lines.push_back(text.substr(pos, nl - pos));
        pos = nl + 1;
    }
    if (lines[0] != kFileHeader) return bad("unknown header");
    // "played 1700" with the name "played" gives "1700"; a line that starts otherwise gives
    // nullopt, which fixes the order of the header lines.
    auto field = [&](const std::string& line, const char* name) -> std::optional<std::string> {
        const std::string prefix = std::string(name) + " ";
        if (line.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
        return line.substr(prefix.size());
    };
    const auto played = field(lines[1], "played");
    const auto description = field(lines[2], "description");
    const auto size = field(lines[3], "size");
    if (!played || !description || !size || !lines[4].empty()) return bad("bad header lines");
    // A double holds whole numbers exactly up to 2^53, about 9.007e15; the limit of 9.0e15 stays
    // below that, so the played time survives the conversion.
    const auto playedMs = eng::parseDouble(*played);
    const auto bytes = eng::parseInt32(*size);
    // The size must match the bytes that remain, so a file cut short or added to is refused. The
    // sign is tested before the cast to size_t.
    if (!playedMs || *playedMs < 0 || *playedMs > 9.0e15 || !bytes || *bytes < 0 ||
        static_cast<size_t>(*bytes) != text.size() - pos)
        return bad("bad played time or size");
    FileVersion v;
    v.meta.playedMillis = static_cast<int64_t>(*playedMs);
    v.meta.description = *description;
    v.data = text.substr(pos);
    return v;
}

// Three answers: nullopt when nothing is there, a version marked unreadable when a file exists but
// is not valid, or the version itself.
std::optional<LocalGameService::Version> LocalGameService::inFolder(const std::string& name) const {
    if (savesFolder().empty()) {
        auto it = memoryFolder_.find(name);
        return it == memoryFolder_.end() ? std::nullopt : std::optional<Version>(it->second);
    }
    const std::string path = fileOf(name);
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    auto file = readFile(path);
    if (!file) return Version{{}, {}, false};
    return Version{file->meta, std::move(file->data), true};
}

std::optional<LocalGameService::Version> LocalGameService::cached(const std::string& name) const {
    Statement st(db_, "SELECT played, description, data FROM saved_games WHERE name = ?1");
    st.text(1, name);
    if (st.step() != SQLITE_ROW) return std::nullopt;
    Version v;
    v.meta.playedMillis = sqlite3_column_int64(st.st, 0);
    // The pointer belongs to the statement, so the text is copied before st is finalised.
    const unsigned char* d = sqlite3_column_text(st.st, 1);
    v.meta.description = d ? reinterpret_cast<const char*>(d) : "";
    v.data = st.columnBytes(2);
    return v;
}

// Replaces the row whatever its played time; comparing versions is left to openSavedGame.
bool LocalGameService::cache(const std::string& name, const Version& v) {
    Statement st(db_, "INSERT OR REPLACE INTO saved_games (name, played, description, data) VALUES (?1, ?2, ?3, ?4)");
    st.text(1, name);
    st.int64(2, v.meta.playedMillis);
    st.text(3, v.meta.description);
    st.blob(4, v.data);
    return st.step() == SQLITE_DONE;
}

void LocalGameService::openSavedGame(const std::string& name, std::function<void(Status, SavedGame)> done) {
    SavedGame game;
    game.name = name;
    Status status = Status::Success;
    if (auto f = failing()) status = *f;
    else if (!signedIn_) status = Status::AuthenticationError;
    else if (!isSafeName(name)) status = Status::BadInput;
    if (status == Status::Success) {
        // The folder's copy against the cached one: the longest played time wins, a readable
        // version always beats an unreadable one.
        std::optional<Version> chosen = inFolder(name);
        if (std::optional<Version> mine = cached(name)) {
            // With 5000 in the folder and 7000 cached the cached copy wins; at 5000 each the
            // folder's stays. The winner is not written back to the folder here.
            if (!chosen || !chosen->readable || mine->meta.playedMillis > chosen->meta.playedMillis) {
                if (chosen && chosen->readable)
                    eng::Log::info("game service: the cached copy of " + name +
                                   " is newer than the folder's; it is kept");
                chosen = std::move(mine);
            }
        }
        if (chosen) {
            // A file that is present but unreadable, with no cached copy, opens with Success and
            // exists false; readSavedGame then answers InternalError.
            game.exists = chosen->readable;
            game.description = chosen->meta.description;
            game.playedMillis = chosen->meta.playedMillis;
            // Moved last, after its metadata has been copied to the answer.
            opened_[name] = std::move(*chosen);
        } else {
            // The entry marks a name without any copy as opened, so that its first commit is
            // accepted.
            opened_[name] = Version{};
        }
    }
    later([done = std::move(done), status, game] {
        if (done) done(status, game);
    });
}

void LocalGameService::commitSavedGame(const SavedGame& game, std::string data, SavedGameUpdate update,
                                       std::function<void(Status, SavedGame)> done) {
    Status status = Status::Success;
    if (auto f = failing()) status = *f;
    else if (!signedIn_) status = Status::AuthenticationError;
    else if (!isSafeName(game.name) || !opened_.count(game.name) || data.size() > kMaxSavedGameBytes)
        status = Status::BadInput;
    // A failed commit answers with the game as it was passed in.
    SavedGame after = game;
    if (status == Status::Success) {
        Version v{update, std::move(data), true};
        bool ok = true;
        // The folder is written before the cache, so a failed file write leaves the cached copy
        // untouched. The map gets a copy because v is still needed below.
        if (savesFolder().empty()) memoryFolder_[game.name] = v;
        else ok = writeFile(fileOf(game.name), v.data, v.meta);
        if (ok) ok = cache(game.name, v);
        if (ok) {
            after.exists = true;
            after.description = v.meta.description;
            after.playedMillis = v.meta.playedMillis;
            // Only a successful commit replaces the opened version; after a failed one, reads
            // still give the earlier data.
            opened_[game.name] = std::move(v);
        } else {
            status = Status::InternalError;
        }
    }
    later([done = std::move(done), status, after] {
        if (done) done(status, after);
    });
}

void LocalGameService::readSavedGame(const SavedGame& game, std::function<void(Status, std::string)> done) {
    Status status = Status::Success;
    std::string data;
    if (auto f = failing()) status = *f;
    else if (!signedIn_) status = Status::AuthenticationError;
    else if (auto it = opened_.find(game.name); it == opened_.end()) status = Status::BadInput;
    else if (!it->second.readable) status = Status::InternalError;
    else {
        // The data is the version chosen at opening, so later changes in the folder show only
        // after another open. It is copied, not moved, so the name can be read again.
        data = it->second.data;
        // What was read is this machine's copy from now on.
        if (game.exists && !cache(game.name, it->second)) status = Status::InternalError;
    }
    // mutable lets the captured data be moved to done; in a const closure std::move would only
    // copy it.
    later([done = std::move(done), status, data = std::move(data)]() mutable {
        if (done) done(status, std::move(data));
    });
}

}  // namespace services
