/*
 * Fixes the asset root during static initialisation, so the check each caller makes through
 * needAssets looks below the root set here.
 */
#include "BenchAssets.h"

#include <string>
#include <system_error>

#include "platform/Resources.h"

namespace bench {

std::filesystem::path gameAssets() {
    return eng::Resources::besideExecutable("assets").value_or(std::filesystem::path(PRINCESS_ASSET_DIR));
}

bool needAssets(benchmark::State& state, std::initializer_list<std::string_view> files) {
    const std::filesystem::path root = eng::Resources::root();
    for (std::string_view file : files) {
        // With the error code the test does not throw: an unreadable path, like a folder, counts
        // as missing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(root / file, ec)) continue;
        const std::string line = "game data missing: " + (root / file).string() + " (asset root " + root.string() + ")";
        // This only marks the run as failed; the caller must itself return on false.
        state.SkipWithError(line.c_str());
        return false;
    }
    return true;
}

namespace {
// Before main: every benchmark reads the game's data from the found folder.
const bool kRootSet = [] {
    eng::Resources::setRoot(gameAssets());
    return true;
}();
}  // namespace

}  // namespace bench
