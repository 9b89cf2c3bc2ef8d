#include "platform/HeadlessDriver.h"
#include "platform/sdl/GameWindow.h"

// Headless with --headless; otherwise in a window (the SDL back end).
int main(int argc, char** argv) { return eng::runGame(argc, argv, eng::sdl::runWindow); }
