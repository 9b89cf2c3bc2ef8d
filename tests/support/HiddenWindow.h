#pragma once
// A hidden game window on the offscreen video driver with no sound device, for tests that look
// at what the window draws or push desktop events through it. The engine's screen size follows
// the window.
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/sdl/GameWindow.h"
#include "platform/sdl/Placeholder.h"

namespace testsupport {

inline std::unique_ptr<eng::sdl::GameWindow> openHiddenWindow(eng::Engine& engine, std::string& error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::sdl::WindowConfig config;
    config.hidden = true;
    config.sound = false;
    config.vsync = false;
    auto window = eng::sdl::GameWindow::open(config, error);
    if (window) window->applyScreenSize(engine);
    return window;
}

// A frame read back from the window, freed with it.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The hidden window with the game's own figure rules, as the program sets them: the princesses
// and the creatures are drawn in motion.
inline std::unique_ptr<eng::sdl::GameWindow> openGameWindow(eng::Engine& engine, std::string& error) {
    auto window = openHiddenWindow(engine, error);
    eng::sdl::setPlaceholderRules({{"princess", eng::PlaceholderLook::Figure},
                                   {"enemy", eng::PlaceholderLook::Creature},
                                   {"monster", eng::PlaceholderLook::Creature}});
    return window;
}

}  // namespace testsupport
