#pragma once
// What the engine needs to know about the game it runs, handed in by the program: its name (the
// usage lines and the folder of its store), the window's title, the scene it starts in, the
// folder its data is read from, and which missing pictures are drawn as figures. The engine
// itself names no game.
#include <string>
#include <vector>

namespace eng {

// How the window back end draws a picture that has no file yet (a panel unless a rule matches).
enum class PlaceholderLook { Figure, Creature };

// Paths that hold `pathWord` in one of their segments (any case) get `look`.
struct PlaceholderRule {
    std::string pathWord;
    PlaceholderLook look;
};

struct GameDescription {
    std::string programName;  // "usage: <programName> ...", the store at <data home>/<programName>/settings.db
    std::string title;        // the window's title
    std::string startScene;   // loaded when the game starts
    std::string dataFolder;   // the asset root unless --assets is given
    std::vector<PlaceholderRule> placeholders;
};

}  // namespace eng
