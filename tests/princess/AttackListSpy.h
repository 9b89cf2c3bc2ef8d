#pragma once
// Sits on an enemy beside its own script and keeps every attack list the enemy is sent, so a test
// reads exactly what a princess's hit carried.
#include <vector>

#include "platform/Script.h"

class AttackListSpy : public eng::Component {
    ENG_SCRIPT(AttackListSpy)
public:
    std::vector<eng::ValueList> lists;
    void Hurt(eng::Value v) { lists.push_back(v.asList()); }
    static void Reflect(eng::ClassBuilder<AttackListSpy>& c) { c.method("Hurt", &AttackListSpy::Hurt); }
};
