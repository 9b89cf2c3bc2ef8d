#pragma once
// Stand-in for the floating combat numbers on "Damage_Value_Manager" until the battle
// presentation lands: it shows nothing and logs each "CallDamageValue" request.
#include <string>
#include <vector>

#include "platform/Script.h"

class DamageValue_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(DamageValue_Manager_Cntr)
public:
    // Every request received, in printed form (read by tests).
    std::vector<std::string> Received;

    void CallDamageValue(eng::Value Request);

    static void Reflect(eng::ClassBuilder<DamageValue_Manager_Cntr>& c) {
        c.method("CallDamageValue", &DamageValue_Manager_Cntr::CallDamageValue);
    }
};
