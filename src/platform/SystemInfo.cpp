/*
 * Works out which language the game should show, from an override or else from the environment.
 * Locale names are cut into lower-case parts and matched by language, with script and region
 * telling the Chinese variants apart. The override lives in one slot for the whole process, which
 * language() asks first, so setting or clearing it takes effect on the next call.
 */
#include "platform/SystemInfo.h"

#include <cstdlib>
#include <vector>

#include "platform/Log.h"
#include "platform/Text.h"

namespace eng {
namespace {

// A static inside a function is made on first use, so it is ready even if called while other
// statics are being set up.
std::optional<SystemLanguage>& overrideSlot() {
    static std::optional<SystemLanguage> slot;
    return slot;
}

// Changes ASCII letters only, so the result does not depend on the C locale.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool isLetters(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

// Language subtag of a locale name, and the rest split into region / script subtags.
struct LocaleParts {
    std::string language;
    std::vector<std::string> subtags;
};

// "zh-Hant_TW.UTF-8" gives language "zh" and subtags "hant", "tw".
LocaleParts splitLocale(std::string_view locale) {
    size_t cut = locale.find_first_of(".@");
    if (cut != std::string_view::npos) locale = locale.substr(0, cut);
    std::string s = lower(locale);
    for (char& c : s)
        if (c == '-') c = '_';
    LocaleParts parts;
    auto pieces = split(s, '_');
    // split returns at least one piece, even for empty text, so front() is valid.
    parts.language = pieces.front();
    parts.subtags.assign(pieces.begin() + 1, pieces.end());
    return parts;
}

// Two passes, so a script wins wherever it stands: "zh_CN_Hant" is traditional. Plain "zh" stays
// Chinese.
SystemLanguage chineseVariant(const std::vector<std::string>& subtags) {
    // The script tag decides when present; otherwise the region does.
    for (const auto& t : subtags) {
        if (t == "hans") return SystemLanguage::ChineseSimplified;
        if (t == "hant") return SystemLanguage::ChineseTraditional;
    }
    for (const auto& t : subtags) {
        if (t == "cn" || t == "sg") return SystemLanguage::ChineseSimplified;
        if (t == "tw" || t == "hk" || t == "mo") return SystemLanguage::ChineseTraditional;
    }
    return SystemLanguage::Chinese;
}

const char* envValue(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to empty text counts as unset, so language() moves on to the next one.
    return (v && *v) ? v : nullptr;
}

}  // namespace

SystemLanguage SystemInfo::fromLocale(std::string_view locale) {
    LocaleParts parts = splitLocale(locale);
    const std::string& lang = parts.language;
    if (lang.empty() || lang == "c" || lang == "posix" || lang == "en") return SystemLanguage::English;
    if (lang == "ko") return SystemLanguage::Korean;
    if (lang == "ja") return SystemLanguage::Japanese;
    if (lang == "zh") return chineseVariant(parts.subtags);
    return SystemLanguage::Other;
}

std::optional<SystemLanguage> SystemInfo::fromGameCode(std::string_view code) {
    std::string c = lower(code);
    if (c == "ko") return SystemLanguage::Korean;
    if (c == "en") return SystemLanguage::English;
    if (c == "jp") return SystemLanguage::Japanese;
    if (c == "ch1") return SystemLanguage::ChineseSimplified;
    if (c == "ch2") return SystemLanguage::ChineseTraditional;
    return std::nullopt;
}

SystemLanguage SystemInfo::language() {
    if (overrideSlot()) return *overrideSlot();
    // The first non-empty variable settles it, even if it names no supported language: LC_ALL=C
    // gives English whatever LANG says.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = envValue(name)) return fromLocale(v);
    if (const char* v = envValue("LANGUAGE")) {
        std::string_view list(v);
        // Without a ':' find gives npos, and substr then takes the whole text.
        return fromLocale(list.substr(0, list.find(':')));
    }
    return SystemLanguage::English;
}

void SystemInfo::overrideLanguage(std::string code) {
    std::string c = trim(code);
    SystemLanguage lang;
    // Game codes go first, because "jp" and "ch1" read as locales would come out as Other.
    if (auto game = fromGameCode(c)) {
        lang = *game;
    } else {
        // Only a letters-only first part counts as a locale; "", "12" or "-x" do not.
        LocaleParts parts = splitLocale(c);
        // fromLocale alone would take empty text for English; the letters check makes it Other.
        lang = isLetters(parts.language) ? fromLocale(c) : SystemLanguage::Other;
    }
    if (lang == SystemLanguage::Other) Log::warn("language \"" + code + "\" is not one the game has; using Other");
    overrideSlot() = lang;
}

void SystemInfo::clearOverride() { overrideSlot().reset(); }

std::optional<SystemLanguage> SystemInfo::languageOverride() { return overrideSlot(); }

const char* SystemInfo::name(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::English: return "English";
        case SystemLanguage::Korean: return "Korean";
        case SystemLanguage::Japanese: return "Japanese";
        case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
        case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
        case SystemLanguage::Chinese: return "Chinese";
        case SystemLanguage::Other: return "Other";
    }
    // Reached for a value outside the enumerators.
    return "Other";
}

}  // namespace eng
