#include "platform/SettingsStoreFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {
namespace {

// A log frame is a 24-byte header and a page; bytes 4..7 of the header are the database's size in
// pages for a commit's last frame, and zero for the others.
constexpr int kFrameHeaderBytes = 24;
// Past this much, the frames gathered so far go out without waiting for the commit's end (a very
// large commit, such as a first save of many keys), so the memory held stays small.
constexpr size_t kMaxGatherBytes = 256 * 1024;
// The largest write handed to the layer below: SQLite's own largest page. Its default layer takes
// no more in one call (a larger one comes back short, as from a full disk).
constexpr size_t kMaxWriteBytes = 64 * 1024;

struct LogFile;

// The main database file: passed through, except that before SQLite marks a commit as done for
// its readers (the shared-memory barrier it passes first) its log's gathered writes go out.
struct DbFile {
    sqlite3_file base;
    LogFile* log;
};

// The log (-wal) file, with the writes gathered since the last one that went out.
struct LogFile {
    sqlite3_file base;
    DbFile* db;
    std::vector<unsigned char> gathered;
    sqlite3_int64 start;  // file offset of gathered[0]
    bool pageNext;        // the last write gathered was a frame header
    bool commitFrame;     // ... of a commit's last frame
};
static_assert(std::is_standard_layout_v<DbFile> && std::is_standard_layout_v<LogFile>);

// Each wrapper is followed by the file as the layer below opened it, at SQLite's own alignment
// (it hands out 8-byte aligned memory for files).
template <typename Wrapper>
constexpr size_t realOffset() {
    return (sizeof(Wrapper) + 7) / 8 * 8;
}
template <typename Wrapper>
sqlite3_file* realOf(Wrapper* w) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(w) + realOffset<Wrapper>());
}
template <typename Wrapper>
Wrapper* as(sqlite3_file* f) {
    return reinterpret_cast<Wrapper*>(f);
}
template <typename Wrapper>
sqlite3_file* real(sqlite3_file* f) {
    return realOf(as<Wrapper>(f));
}

int writeOut(LogFile* log) {
    log->pageNext = false;
    sqlite3_file* r = realOf(log);
    int rc = SQLITE_OK;
    for (size_t at = 0; at < log->gathered.size() && rc == SQLITE_OK; at += kMaxWriteBytes) {
        const size_t n = std::min(kMaxWriteBytes, log->gathered.size() - at);
        rc = r->pMethods->xWrite(r, log->gathered.data() + at, static_cast<int>(n),
                                 log->start + static_cast<sqlite3_int64>(at));
    }
    log->gathered.clear();
    return rc;
}

// ---------------------------------------------------------------------------------- the log

int logClose(sqlite3_file* f) {
    LogFile* log = as<LogFile>(f);
    writeOut(log);  // nothing is gathered between commits; should a failed one leave some, it is moot
    if (log->db) log->db->log = nullptr;
    sqlite3_file* r = realOf(log);
    const int rc = r->pMethods->xClose(r);
    log->~LogFile();
    return rc;
}

int logWrite(sqlite3_file* f, const void* data, int bytes, sqlite3_int64 offset) {
    LogFile* log = as<LogFile>(f);
    const auto* p = static_cast<const unsigned char*>(data);
    const sqlite3_int64 end = log->start + static_cast<sqlite3_int64>(log->gathered.size());
    if (log->pageNext) {
        log->pageNext = false;
        if (offset == end) {  // the page of the header just gathered
            log->gathered.insert(log->gathered.end(), p, p + bytes);
            if (log->commitFrame || log->gathered.size() >= kMaxGatherBytes) return writeOut(log);
            return SQLITE_OK;
        }
    } else if (bytes == kFrameHeaderBytes && (log->gathered.empty() || offset == end)) {
        if (log->gathered.empty()) log->start = offset;
        log->gathered.insert(log->gathered.end(), p, p + bytes);
        log->pageNext = true;
        log->commitFrame = (p[4] | p[5] | p[6] | p[7]) != 0;
        return SQLITE_OK;
    }
    // Not the next frame (the log's own header, a page rewritten in place): what was gathered goes
    // first, then this write as it is.
    const int rc = writeOut(log);
    if (rc != SQLITE_OK) return rc;
    sqlite3_file* r = realOf(log);
    return r->pMethods->xWrite(r, data, bytes, offset);
}

// The other methods pass a call on to the file underneath. A log first writes out what it gathered,
// so that every other use of it (a read, a sync, its size, truncation) sees it as SQLite wrote it;
// its sector size and device flags do not depend on what it holds.
template <typename Wrapper, auto Member, bool WriteOutFirst = std::is_same_v<Wrapper, LogFile>>
struct Pass;
template <typename Wrapper, typename R, typename... Args, R (*sqlite3_io_methods::*Member)(sqlite3_file*, Args...),
          bool WriteOutFirst>
struct Pass<Wrapper, Member, WriteOutFirst> {
    static R call(sqlite3_file* f, Args... args) {
        if constexpr (WriteOutFirst) {
            if (const int rc = writeOut(as<LogFile>(f)); rc != SQLITE_OK) return rc;
        }
        sqlite3_file* r = real<Wrapper>(f);
        return (r->pMethods->*Member)(r, args...);
    }
};
template <auto Member>
constexpr auto logPass = &Pass<LogFile, Member>::call;
template <auto Member>
constexpr auto dbPass = &Pass<DbFile, Member>::call;

using M = sqlite3_io_methods;

// Version 1: a log file has no shared memory and is never mapped.
constexpr sqlite3_io_methods kLogMethods = {
    1,
    &logClose,
    logPass<&M::xRead>,
    &logWrite,
    logPass<&M::xTruncate>,
    logPass<&M::xSync>,
    logPass<&M::xFileSize>,
    logPass<&M::xLock>,
    logPass<&M::xUnlock>,
    logPass<&M::xCheckReservedLock>,
    logPass<&M::xFileControl>,
    &Pass<LogFile, &M::xSectorSize, false>::call,
    &Pass<LogFile, &M::xDeviceCharacteristics, false>::call,
    nullptr,  // xShmMap .. xUnfetch: not in version 1
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// ---------------------------------------------------------------------------------- the database

int dbClose(sqlite3_file* f) {
    DbFile* db = as<DbFile>(f);
    if (db->log) db->log->db = nullptr;
    const int rc = Pass<DbFile, &M::xClose>::call(f);
    db->~DbFile();
    return rc;
}

void dbShmBarrier(sqlite3_file* f) {
    // SQLite passes here before a commit becomes visible to readers. Normally the commit's last
    // frame has already sent the log's writes out; this holds whatever order SQLite wrote them in.
    // A failed write here shows when the log is next used, as every log write does.
    if (DbFile* db = as<DbFile>(f); db->log) writeOut(db->log);
    Pass<DbFile, &M::xShmBarrier>::call(f);
}

// One table per version of the file underneath, so that SQLite never calls what it lacks.
constexpr sqlite3_io_methods dbMethods(int version) {
    return {version,
            &dbClose,
            dbPass<&M::xRead>,
            dbPass<&M::xWrite>,
            dbPass<&M::xTruncate>,
            dbPass<&M::xSync>,
            dbPass<&M::xFileSize>,
            dbPass<&M::xLock>,
            dbPass<&M::xUnlock>,
            dbPass<&M::xCheckReservedLock>,
            dbPass<&M::xFileControl>,
            dbPass<&M::xSectorSize>,
            dbPass<&M::xDeviceCharacteristics>,
            dbPass<&M::xShmMap>,
            dbPass<&M::xShmLock>,
            &dbShmBarrier,
            dbPass<&M::xShmUnmap>,
            dbPass<&M::xFetch>,
            dbPass<&M::xUnfetch>};
}
constexpr sqlite3_io_methods kDbMethods[] = {dbMethods(1), dbMethods(2), dbMethods(3)};

bool isDbFile(const sqlite3_file* f) {
    return std::any_of(std::begin(kDbMethods), std::end(kDbMethods), [f](const auto& m) { return f->pMethods == &m; });
}

// ---------------------------------------------------------------------------------- the layer

// One layer per file system it wraps (in the game, SQLite's default; tests wrap that in turn).
struct Layer {
    sqlite3_vfs vfs{};
    std::string name;
};

sqlite3_vfs* below(sqlite3_vfs* self) { return static_cast<sqlite3_vfs*>(self->pAppData); }

// Opens the file underneath a new wrapper at `f`; nullptr (and `f` left without methods, so that
// SQLite does not close it) when the layer below opened nothing.
template <typename Wrapper>
Wrapper* openUnder(sqlite3_vfs* below, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags, int& rc) {
    auto* w = new (f) Wrapper{};
    sqlite3_file* r = realOf(w);
    r->pMethods = nullptr;
    rc = below->xOpen(below, name, r, flags, outFlags);
    if (r->pMethods) return w;
    w->~Wrapper();
    f->pMethods = nullptr;
    return nullptr;
}

int openFile(sqlite3_vfs* self, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    sqlite3_vfs* d = below(self);
    int rc = SQLITE_OK;
    if (flags & SQLITE_OPEN_WAL) {
        if (LogFile* log = openUnder<LogFile>(d, name, f, flags, outFlags, rc)) {
            log->base.pMethods = &kLogMethods;
            sqlite3_file* main = sqlite3_database_file_object(name);
            if (main && isDbFile(main)) {
                log->db = as<DbFile>(main);
                log->db->log = log;
            }
        }
        return rc;
    }
    // Journals and temporary files are the layer below's own, opened in place.
    if (!(flags & SQLITE_OPEN_MAIN_DB)) return d->xOpen(d, name, f, flags, outFlags);
    if (DbFile* db = openUnder<DbFile>(d, name, f, flags, outFlags, rc))
        db->base.pMethods = &kDbMethods[std::clamp(realOf(db)->pMethods->iVersion, 1, 3) - 1];
    return rc;
}

// The rest of the layer is the one below.
template <auto Member>
struct Below;
template <typename R, typename... Args, R (*sqlite3_vfs::*Member)(sqlite3_vfs*, Args...)>
struct Below<Member> {
    static R call(sqlite3_vfs* self, Args... args) { return (below(self)->*Member)(below(self), args...); }
};
int lastError(sqlite3_vfs* self, int n, char* out) {
    return below(self)->xGetLastError ? below(self)->xGetLastError(below(self), n, out) : 0;
}
int currentTimeInt64(sqlite3_vfs* self, sqlite3_int64* out) {
    sqlite3_vfs* d = below(self);
    if (d->iVersion >= 2 && d->xCurrentTimeInt64) return d->xCurrentTimeInt64(d, out);
    double days = 0;
    const int rc = d->xCurrentTime(d, &days);
    *out = static_cast<sqlite3_int64>(days * 86400000.0);
    return rc;
}

}  // namespace

const char* settingsStoreFileSystem() {
    static std::mutex mutex;
    static std::vector<std::unique_ptr<Layer>> layers;  // registered with SQLite, so never freed
    std::lock_guard<std::mutex> lock(mutex);
    sqlite3_vfs* d = sqlite3_vfs_find(nullptr);
    for (const auto& layer : layers)
        if (&layer->vfs == d ||
            (layer->vfs.pAppData == d && layer->vfs.szOsFile >= static_cast<int>(realOffset<LogFile>()) + d->szOsFile))
            return layer->vfs.zName;
    auto layer = std::make_unique<Layer>();
    layer->name = "settings-store-" + std::to_string(layers.size() + 1);
    sqlite3_vfs& v = layer->vfs;
    v.iVersion = 2;
    // Room for the wrapper and the file of the layer below.
    v.szOsFile = static_cast<int>(std::max(realOffset<DbFile>(), realOffset<LogFile>())) + d->szOsFile;
    v.mxPathname = d->mxPathname;
    v.zName = layer->name.c_str();
    v.pAppData = d;
    v.xOpen = &openFile;
    v.xDelete = &Below<&sqlite3_vfs::xDelete>::call;
    v.xAccess = &Below<&sqlite3_vfs::xAccess>::call;
    v.xFullPathname = &Below<&sqlite3_vfs::xFullPathname>::call;
    v.xDlOpen = &Below<&sqlite3_vfs::xDlOpen>::call;
    v.xDlError = &Below<&sqlite3_vfs::xDlError>::call;
    v.xDlSym = &Below<&sqlite3_vfs::xDlSym>::call;
    v.xDlClose = &Below<&sqlite3_vfs::xDlClose>::call;
    v.xRandomness = &Below<&sqlite3_vfs::xRandomness>::call;
    v.xSleep = &Below<&sqlite3_vfs::xSleep>::call;
    v.xCurrentTime = &Below<&sqlite3_vfs::xCurrentTime>::call;
    v.xGetLastError = &lastError;
    v.xCurrentTimeInt64 = &currentTimeInt64;
    if (sqlite3_vfs_register(&v, 0) != SQLITE_OK) return nullptr;
    layers.push_back(std::move(layer));
    return layers.back()->vfs.zName;
}

}  // namespace eng
