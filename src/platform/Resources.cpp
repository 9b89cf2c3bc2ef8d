/*
 * Turns game paths into files below the asset root and hands out their contents, with parsed XML
 * kept in a cache shared by the whole process. A request is checked as text first, then matched
 * against the file endings, and finally judged by its real location on disk. loadXml looks in the
 * cache and, on a miss, resolves, reads and parses the file, then stores the result and trims the
 * cache. The root and the cache sit in one state object behind one mutex, which is not held while
 * files are searched, read or parsed.
 */
#include "platform/Resources.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/Text.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

// Until the program names its data folder, "assets" below the working directory.
constexpr const char* kDefaultRoot = "assets";

// A null doc is a valid entry: it marks a file that was found but could not be read or parsed, so
// later requests get null without another attempt.
struct CachedXml {
    std::shared_ptr<const pugi::xml_document> doc;
    size_t bytes = 0;  // the file's length
    // The value of ResourceState::uses at the latest request; the smallest one is the document
    // asked for longest ago.
    uint64_t used = 0;
};

struct ResourceState {
    std::mutex mutex;
    fs::path root = kDefaultRoot;
    std::unordered_map<std::string, CachedXml> xml;
    // xmlBytes must stay the sum of `bytes` over the entries of `xml`, so whoever adds, erases or
    // clears entries adjusts it under the same lock.
    size_t xmlBytes = 0, xmlLimit = Resources::kXmlCacheBytes;
    uint64_t uses = 0;
};

// Within the limit again: the documents asked for longest ago go (never `keep`). Only those the
// cache alone holds: one a caller keeps (a template's prepared objects, a parsed table) would
// live on anyway, and dropping it would only have it parsed a second time.
void trimXml(ResourceState& s, const std::string& keep) {
    // The caller holds the mutex. With a limit of 100, entries of 60 (used 1) and 50 (used 2,
    // `keep`) make 110; the 60 goes and the loop ends at 50.
    while (s.xmlBytes > s.xmlLimit) {
        auto oldest = s.xml.end();
        // A remembered failure has a null doc with a use count of 0, so it is passed over; it
        // counts no bytes, and dropping it would not help.
        for (auto it = s.xml.begin(); it != s.xml.end(); ++it)
            if (it->first != keep && it->second.doc.use_count() == 1 &&
                (oldest == s.xml.end() || it->second.used < oldest->second.used))
                oldest = it;
        // What is left is in use or spared, so the total may stay above the limit.
        if (oldest == s.xml.end()) return;
        s.xmlBytes -= oldest->second.bytes;
        s.xml.erase(oldest);
    }
}

ResourceState& state() {
    static ResourceState s;
    return s;
}

// Why a requested path may not be used, or nullptr when its form is fine.
const char* formProblem(std::string_view path) {
    if (path.empty()) return "empty path";
    if (path.find('\0') != std::string_view::npos) return "NUL byte";
    if (path.find('\\') != std::string_view::npos) return "backslash";
    if (path.front() == '/') return "absolute path";
    size_t start = 0;
    // Looks at whole segments, so "a..b" is accepted while "a/../b" is not. "Data/" fails too:
    // after the slash, start is 5, the length of the path, and the last segment is empty.
    for (;;) {
        size_t end = path.find('/', start);
        std::string_view seg = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (seg.empty()) return "empty segment";
        if (seg == ".") return "\".\" segment";
        if (seg == "..") return "\"..\" segment";
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return nullptr;
}

void refuse(std::string_view path, const std::string& reason) {
    Log::once(LogLevel::Warning, "resource-refused:" + std::string(path),
              "refused resource path " + quoteForLog(path) + ": " + reason);
}

// True if `inner` (canonical) lies inside `root` (canonical).
bool isWithin(const fs::path& inner, const fs::path& root) {
    // Compares component by component, because a plain text prefix would let "/data/assets2" pass
    // as lying inside "/data/assets".
    auto r = root.begin();
    auto i = inner.begin();
    for (; r != root.end(); ++r, ++i) {
        if (r->empty()) continue;  // trailing separator of the root
        if (i == inner.end() || *i != *r) return false;
    }
    return true;
}

std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // An empty file gives an empty string, not nullopt: copying no characters marks only `out` as
    // failed, and that is not tested.
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

}  // namespace

void Resources::setRoot(fs::path root) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.root = std::move(root);
    // Keys are paths relative to the root, so entries of the old root would otherwise answer for
    // files of the new one.
    s.xml.clear();
    s.xmlBytes = 0;
}

size_t Resources::cachedCount() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.xml.size();
}

std::optional<fs::path> Resources::besideExecutable(std::string_view name) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty() || name.empty()) return std::nullopt;
    // For "/work/build/game" and the name "assets" this tries /work/build/assets, /work/assets and
    // /assets, and the first folder found wins.
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        const fs::path candidate = dir / name;
        if (fs::is_directory(candidate, ec)) return candidate;
        // The parent of the root folder is the root folder itself, so without this the walk would
        // not end.
        if (dir == dir.root_path()) break;
    }
    return std::nullopt;
}

fs::path Resources::root() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.root;
}

std::optional<fs::path> Resources::resolve(std::string_view path, std::initializer_list<const char*> exts) {
    return resolve(path, std::span<const char* const>(exts.begin(), exts.size()));
}

std::optional<fs::path> Resources::resolve(std::string_view path, std::span<const char* const> exts) {
    if (const char* problem = formProblem(path)) {
        refuse(path, problem);
        return std::nullopt;
    }
    std::error_code ec;
    // root() takes the mutex, which is not recursive, so resolve() must not be called while
    // holding it.
    const fs::path base = root();
    // The root is made canonical as well; otherwise a root reached through a symlink would never
    // match the canonical file paths in isWithin.
    const fs::path realRoot = fs::canonical(base, ec);
    if (ec) {
        Log::once(LogLevel::Warning, "resource-missing:" + std::string(path),
                  "missing resource " + quoteForLog(path) + ": asset root " + base.string() + " is not readable");
        return std::nullopt;
    }

    std::string tried;
    bool outside = false;
    auto attempt = [&](const std::string& relative) -> std::optional<fs::path> {
        fs::path candidate = realRoot / relative;
        if (!tried.empty()) tried += ", ";
        tried += relative;
        std::error_code err;
        if (!fs::is_regular_file(candidate, err)) return std::nullopt;
        fs::path real = fs::canonical(candidate, err);
        if (err) return std::nullopt;
        if (!isWithin(real, realRoot)) {
            // Only noted, as a later ending may still give a file inside the root. The path is
            // reported as refused when none does.
            outside = true;
            return std::nullopt;
        }
        return real;
    };

    const std::string p(path);
    // A path that already has its ending works through the last attempt: "Data/Slime.xml" is tried
    // as "Data/Slime.xml.xml", then as it stands.
    for (const char* ext : exts)
        if (auto hit = attempt(p + ext)) return hit;
    if (auto hit = attempt(p)) return hit;

    if (outside) {
        refuse(path, "resolves outside the asset root");
    } else {
        Log::once(LogLevel::Warning, "resource-missing:" + p,
                  "missing resource " + quoteForLog(path) + " (tried " + tried + " under " + realRoot.string() + ")");
    }
    return std::nullopt;
}

std::shared_ptr<const pugi::xml_document> Resources::loadXml(std::string_view path) {
    auto& s = state();
    const std::string key(path);
    {
        std::lock_guard lock(s.mutex);
        if (auto it = s.xml.find(key); it != s.xml.end()) {
            it->second.used = ++s.uses;
            return it->second.doc;
        }
    }
    size_t length = 0;
    std::shared_ptr<const pugi::xml_document> result;
    if (auto file = resolve(path, kXmlExtensions)) {
        if (auto bytes = readFile(*file)) {
            length = bytes->size();
            auto doc = std::make_shared<pugi::xml_document>();
            pugi::xml_parse_result parsed =
                doc->load_buffer(bytes->data(), bytes->size(), pugi::parse_default | pugi::parse_comments);
            if (parsed) {
                result = std::move(doc);
            } else {
                // Line and column help more than a byte offset when fixing the file by hand.
                size_t offset = parsed.offset < 0 ? 0 : static_cast<size_t>(parsed.offset);
                // The offset becomes a loop bound over the file's bytes, so it is kept within 0
                // and the file's size.
                if (offset > bytes->size()) offset = bytes->size();
                size_t line = 1, column = 1;
                for (size_t i = 0; i < offset; ++i) {
                    if ((*bytes)[i] == '\n') {
                        ++line;
                        column = 1;
                    } else {
                        ++column;
                    }
                }
                Log::error("XML error in " + file->string() + " at offset " + std::to_string(parsed.offset) +
                           " (line " + std::to_string(line) + ", column " + std::to_string(column) +
                           "): " + parsed.description());
            }
        } else {
            Log::error("cannot read " + file->string());
        }
    } else {
        // Missing files are not cached: resolve() is cheap and has logged already, and a
        // file added later (tools, tests) is then found.
        return nullptr;
    }
    std::lock_guard lock(s.mutex);
    // Another thread may have loaded it meanwhile; keep the first so pointers stay shared.
    if (!result) length = 0;  // a malformed file is remembered, and holds nothing
    // emplace leaves an existing entry as it is. `result` has been moved from by now, so the code
    // below reads the document from the entry.
    auto [it, inserted] = s.xml.emplace(key, CachedXml{std::move(result), length, 0});
    it->second.used = ++s.uses;
    // Only a new entry adds its bytes; counting the loser of a race would push the total above
    // what the cache holds.
    if (inserted) {
        s.xmlBytes += length;
        std::shared_ptr<const pugi::xml_document> doc = it->second.doc;
        // The new document is spared even when it alone exceeds the limit; it can go at a later
        // trim once no caller holds it.
        trimXml(s, key);
        return doc;
    }
    return it->second.doc;
}

void Resources::setXmlCacheLimit(size_t bytes) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.xmlLimit = bytes;
    // No document was just requested, so there is no key to spare.
    trimXml(s, {});
}

size_t Resources::cachedXmlBytes() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.xmlBytes;
}

std::optional<std::string> Resources::loadText(std::string_view path, std::initializer_list<const char*> exts) {
    auto file = resolve(path, exts);
    if (!file) return std::nullopt;
    auto bytes = readFile(*file);
    // A missing or refused path was logged by resolve(); this covers a file that exists but cannot
    // be read.
    if (!bytes) Log::error("cannot read " + file->string());
    return bytes;
}

void Resources::clearCache() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.xml.clear();
    s.xmlBytes = 0;
}

std::optional<std::string> attr(const pugi::xml_node& node, const char* name) {
    if (!node || !name) return std::nullopt;
    pugi::xml_attribute a = node.attribute(name);
    if (!a) return std::nullopt;
    return std::string(a.value());
}

}  // namespace eng
