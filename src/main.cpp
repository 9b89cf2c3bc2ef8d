#include "platform/HeadlessDriver.h"

int main(int argc, char** argv) { return eng::runGame(argc, argv); }
