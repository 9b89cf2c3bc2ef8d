#pragma once
// Pictures a screen asked for without a file: the resolver logs each missing sprite path once
// ("missing resource \"Sprite/...\""). The figures drawn in motion are left out: they have no
// file by design.
#include <string>
#include <vector>

#include "platform/Log.h"

namespace testsupport {

// Sprite path prefixes drawn in motion by the game, with no file expected.
inline const std::vector<std::string>& drawnInMotion() {
    static const std::vector<std::string> prefixes = {
        "Sprite/Princess/Princess_",  // the princesses' figures in battle and in the lobby
        "Sprite/Princess/Motion/",    // their motion controllers and buff poses
        "Sprite/Effect/shape_",       // the frames of the effect shapes
    };
    return prefixes;
}

// The missing sprite paths logged since the log was last cleared.
inline std::vector<std::string> missingPictures() {
    static const std::string mark = "missing resource \"";
    std::vector<std::string> out;
    for (const std::string& line : eng::Log::lines()) {
        const size_t at = line.find(mark);
        if (at == std::string::npos) continue;
        const size_t from = at + mark.size(), to = line.find('"', from);
        const std::string path = line.substr(from, to == std::string::npos ? std::string::npos : to - from);
        if (path.rfind("Sprite/", 0) != 0) continue;
        bool moving = false;
        for (const std::string& p : drawnInMotion()) moving |= path.rfind(p, 0) == 0;
        if (!moving) out.push_back(path);
    }
    return out;
}

}  // namespace testsupport
