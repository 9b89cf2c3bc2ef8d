#include "presentation/Camera_Cntr.h"

#include "platform/Log.h"

ENG_REGISTER_SCRIPT(Camera_Cntr)

void Camera_Cntr::note(const char* zoom, const eng::Value& request) {
    Received.push_back(std::string(zoom) + " " + request.toString());
    eng::Log::info("MainCamera (stand-in): " + Received.back());
}
