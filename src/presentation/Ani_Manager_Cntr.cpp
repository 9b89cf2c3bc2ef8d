#include "presentation/Ani_Manager_Cntr.h"

#include "platform/Log.h"

ENG_REGISTER_SCRIPT(Ani_Manager_Cntr)

namespace {
void note(std::vector<std::string>& received, const std::string& message, const eng::Value& arg) {
    received.push_back(message + " " + arg.toString());
    eng::Log::info("Ani_Manager (stand-in): " + received.back());
}
}  // namespace

void Ani_Manager_Cntr::CallAni(eng::Value Request) { note(Received, "CallAni", Request); }
void Ani_Manager_Cntr::UncallAni(eng::Value Request) { note(Received, "UncallAni", Request); }
