/*
 * Keeps one language code for the whole program in a function-local static string.
 */
#include "core/Localization.h"

namespace {
std::string& currentCode() {
    static std::string code;
    return code;
}
}  // namespace

void Localization::SetCurrentCode(std::string code) { currentCode() = std::move(code); }

const std::string& Localization::CurrentCode() { return currentCode(); }
