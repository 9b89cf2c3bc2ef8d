#include "platform/GameDescription.h"
#include "platform/HeadlessDriver.h"
#include "platform/Resources.h"
#include "platform/sdl/GameWindow.h"

namespace {

// This game, as the engine needs to know it. Missing art of princesses and enemies is drawn as
// figures so that a battle reads at a glance before its pictures exist.
eng::GameDescription princessGame() {
    eng::GameDescription g;
    g.programName = "princess_rpg";
    g.title = "Princess RPG";
    g.startScene = "Main";
    // From the program's own place, so it runs from any folder; the checkout's when the program
    // was moved out of it.
    g.dataFolder = eng::Resources::besideExecutable("assets").value_or(PRINCESS_ASSET_DIR).string();
    g.placeholders = {{"princess", eng::PlaceholderLook::Figure},
                      {"enemy", eng::PlaceholderLook::Creature},
                      {"monster", eng::PlaceholderLook::Creature}};
    return g;
}

}  // namespace

// Headless with --headless; otherwise in a window (the SDL back end).
int main(int argc, char** argv) { return eng::runGame(argc, argv, princessGame(), eng::sdl::runWindow); }
