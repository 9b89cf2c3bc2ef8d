#pragma once
// Game data by path relative to the asset root, the way the game names it: "Sound/Effect/28"
// or "Data/Enemy/Slime", without the file ending. The loader finds the ending from a list.
// Paths never leave the root: anything that could (.., absolute paths, symlinks pointing
// outside) is refused.
#include <pugixml.hpp>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace eng {

// File endings tried, in order, by the loaders of each kind of resource.
inline constexpr std::initializer_list<const char*> kSpriteExtensions{".png", ".jpg"};
inline constexpr std::initializer_list<const char*> kAudioExtensions{".ogg", ".wav", ".mp3"};
inline constexpr std::initializer_list<const char*> kXmlExtensions{".xml"};

class Resources {
public:
    // The asset root: the game's data folder (GameDescription::dataFolder), or its --assets
    // option; "assets" below the working directory until one is set. Programs name theirs from
    // their own place (besideExecutable). Changing the root empties the cache.
    static void setRoot(std::filesystem::path root);
    static std::filesystem::path root();

    // The folder `name` in the running executable's own folder or the nearest folder above it
    // that has one (a build folder inside the checkout finds the checkout's), so that a program
    // finds its data whatever the working directory is. nullopt when there is none, or the
    // executable's place cannot be read.
    static std::optional<std::filesystem::path> besideExecutable(std::string_view name);

    // The file for `path`: `path + ext` for each ending in order, then `path` itself; only
    // regular files count (symlinks are followed). nullopt when the path is refused or nothing
    // exists; both are logged once per path. Refused: "", absolute paths, backslashes, NUL
    // bytes, empty, "." or ".." segments, and anything whose real location is outside the root.
    static std::optional<std::filesystem::path> resolve(std::string_view path, std::initializer_list<const char*> exts);
    static std::optional<std::filesystem::path> resolve(std::string_view path, std::span<const char* const> exts);

    // An XML document (ending ".xml"), parsed once and cached by path. Comments stay in the
    // tree in document order. Null when missing or malformed (logged with file, offset and
    // the parser's reason). The cache holds documents of at most `setXmlCacheLimit` bytes of
    // files together (a parsed document takes several times its file), the one asked for
    // longest ago going first; a document a caller still holds stays valid.
    static std::shared_ptr<const pugi::xml_document> loadXml(std::string_view path);
    static constexpr size_t kXmlCacheBytes = size_t{1} << 20;
    static void setXmlCacheLimit(size_t bytes);
    static size_t cachedXmlBytes();  // the cached documents' files, in bytes

    // A whole file as bytes, not cached.
    static std::optional<std::string> loadText(std::string_view path, std::initializer_list<const char*> exts);

    static void clearCache();
    // Parsed documents held by the cache.
    static size_t cachedCount();
};

// An attribute's value, or nullopt when the attribute is absent (an empty value is "").
std::optional<std::string> attr(const pugi::xml_node& node, const char* name);

}  // namespace eng
