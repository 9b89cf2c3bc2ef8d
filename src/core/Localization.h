#pragma once
// The localisation package's current language code ("en-US", "ko", "ja", "zh-CN", "zh-TW").
// The game sets it when it picks or changes the language; the game's own texts come from the
// word list alone, so nothing else reads it yet.
#include <string>

class Localization {
public:
    static void SetCurrentCode(std::string code);
    static const std::string& CurrentCode();  // "" until set
};
