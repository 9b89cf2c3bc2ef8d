#pragma once
// Facts about the machine the game runs on that change what it shows: for now the language.
#include <optional>
#include <string>
#include <string_view>

namespace eng {

enum class SystemLanguage { English, Korean, Japanese, ChineseSimplified, ChineseTraditional, Chinese, Other };

class SystemInfo {
public:
    // The override if one is set, else the first non-empty of LC_ALL, LC_MESSAGES, LANG and
    // LANGUAGE (for LANGUAGE, the first entry of its ':'-separated list); English when none is set.
    static SystemLanguage language();

    // For the --lang option. Accepts the game's own codes "KO", "EN", "JP", "CH1" (simplified
    // Chinese) and "CH2" (traditional), in any letter case, and locale-like codes ("ko",
    // "en-US", "zh_TW", "zh-Hant", "fr"). A code that names no supported language selects
    // Other and is logged.
    static void overrideLanguage(std::string code);
    static void clearOverride();
    static std::optional<SystemLanguage> languageOverride();

    // Reads a locale name such as "ko_KR.UTF-8", "zh_Hant_TW", "en-US", "C" or "POSIX"
    // ("" and "C" / "POSIX" are English). Letter case, '-' or '_', the ".codeset" and
    // "@modifier" parts do not matter.
    static SystemLanguage fromLocale(std::string_view locale);
    // The game's language codes as above, or nullopt for anything else.
    static std::optional<SystemLanguage> fromGameCode(std::string_view code);

    static const char* name(SystemLanguage language);
};

}  // namespace eng
