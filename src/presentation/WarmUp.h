#pragma once
// What the battle plays once, far off screen, before its story starts, so that the first hits
// find their effects and numbers in the pools: a list of effects per princess letter and per
// enemy code, a common set of effects and number kinds. The battle director sends them (its
// ResourcePreLoad_* steps); this is the what and the how of each request.
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Value.h"

namespace eng {
class GameObject;
}

namespace WarmUp {

struct Effect {
    const char* name;
    eng::Vec3 scale;
    eng::Vec3 angles;
    bool follows = false;  // attached to the far-away point (element 4)
};

// The list of a princess letter or an enemy code; null when it has none.
const std::vector<Effect>* princessEffects(const std::string& letter);
const std::vector<Effect>* enemyEffects(const std::string& code);
// The six effects and eight number kinds sent at every common warm-up, and the support numbers
// of princess C.
const std::vector<Effect>& commonEffects();
const std::vector<const char*>& commonNumbers();
const std::vector<const char*>& supportNumbers();

// Where the requests go and what they are built in.
struct Target {
    eng::GameObject* aniManager = nullptr;
    eng::GameObject* damageValueManager = nullptr;
    eng::GameObject* farAway = nullptr;
    eng::GameObject* canvasPad = nullptr;
    eng::ValueList* arr = nullptr;      // the sender's scratch list, cleared for each request
    eng::ValueTable* loaded = nullptr;  // effect names already warmed in this battle
};

// Each effect of the list not yet in `loaded` is requested and then noted there.
void warmList(const Target& t, const std::vector<Effect>& list);
// The list of the letter, then for "C" her seven support numbers (always, not noted).
void warmPrincess(const Target& t, const std::string& letter);
void warmEnemy(const Target& t, const std::string& code);
// The common set: its six effects and eight numbers, every time.
void warmCommon(const Target& t);

}  // namespace WarmUp
