#include "presentation/DamageValue_Manager_Cntr.h"

#include "platform/Log.h"

ENG_REGISTER_SCRIPT(DamageValue_Manager_Cntr)

void DamageValue_Manager_Cntr::CallDamageValue(eng::Value Request) {
    Received.push_back(Request.toString());
    eng::Log::info("Damage_Value_Manager (stand-in): CallDamageValue " + Received.back());
}
