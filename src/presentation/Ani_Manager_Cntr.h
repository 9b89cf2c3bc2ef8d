#pragma once
// Stand-in for the effect pool on "Ani_Manager" until the battle presentation lands: it shows
// no effect and only logs the requests it receives ("CallAni" with an EffectRequest, "UncallAni"
// with an EffectReturn).
#include <string>
#include <vector>

#include "platform/Script.h"

class Ani_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Ani_Manager_Cntr)
public:
    // Every request received, as "<message> <argument in printed form>" (read by tests).
    std::vector<std::string> Received;

    void CallAni(eng::Value Request);
    void UncallAni(eng::Value Request);

    static void Reflect(eng::ClassBuilder<Ani_Manager_Cntr>& c) {
        c.method("CallAni", &Ani_Manager_Cntr::CallAni);
        c.method("UncallAni", &Ani_Manager_Cntr::UncallAni);
    }
};
