#include "platform/GameDescription.h"
#include "platform/HeadlessDriver.h"
#include "platform/sdl/GameWindow.h"

namespace {

// This game, as the engine needs to know it. Missing art of princesses and enemies is drawn as
// figures so that a battle reads at a glance before its pictures exist.
eng::GameDescription princessGame() {
    eng::GameDescription g;
    g.programName = "princess_rpg";
    g.title = "Princess RPG";
    g.startScene = "Main";
    g.dataFolder = PRINCESS_ASSET_DIR;
    g.placeholders = {{"princess", eng::PlaceholderLook::Figure},
                      {"enemy", eng::PlaceholderLook::Creature},
                      {"monster", eng::PlaceholderLook::Creature}};
    return g;
}

}  // namespace

// Headless with --headless; otherwise in a window (the SDL back end).
int main(int argc, char** argv) { return eng::runGame(argc, argv, princessGame(), eng::sdl::runWindow); }
