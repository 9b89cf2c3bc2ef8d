#pragma once
// The story's scenes as data: "Data/Story/Story.xml" names the scene files and holds the shared
// templates (the training rows); each <Scene> is one row of trigger, staging tables, script items
// and effects. The book only reads and checks the rows; Chat_Manager_Cntr::Story picks one and
// plays it. Bad rows are logged and left out (or their bad part skipped), never fatal.
#include <pugixml.hpp>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace story {

// One item of a scene's dialogue list.
struct ScriptItem {
    enum class Kind { Spoken, System, Direction };
    Kind kind = Kind::Direction;
    std::string wordId;   // Spoken and System: the word id looked up while the scene is built
    std::string speaker;  // Spoken: the princess letter
    std::string face = "Basic";
    std::string colour = "White";
    std::string direction;  // Direction: the line as sent
};

// One staging table, filled in this order; `put` is key -> full point name.
struct Staging {
    std::string table;  // "SetPrincess", "SetPrincess2", "SetPrincess3", "SetEnemy", "SetEnemy2"
    std::vector<std::pair<std::string, std::string>> put;
};

// What a selection looks at; read from the store by the caller.
struct StoryInputs {
    int chapter = 0;
    std::string point, day, team, dungeon;
    std::function<int(const std::string& dungeon)> clearCount;  // DungeonClearCount_<X>
    std::string reviewYN;
    int reviewCount = 0;
};

struct Scene {
    std::string id;
    int chapter = 0;
    std::string point;
    std::optional<std::string> day, team, dungeon;
    std::optional<int> count, reviewBelow;
    std::string recruit;
    bool achievement = false, reviewCount = false, chapterSwitch = false;
    std::vector<Staging> stages;
    std::vector<ScriptItem> items;

    bool matches(const StoryInputs& in) const;
    // The dialogue list with the texts filled in by `text` (word id -> text).
    std::vector<std::string> lines(const std::function<std::string(const std::string&)>& text) const;
};

class StoryBook {
public:
    static constexpr const char* kIndex = "Data/Story/Story";

    // Reads the index and every scene file it names. A missing index gives an empty book.
    static StoryBook load(const std::string& index = kIndex);
    // A book from one document in memory: a <Story> with templates and <Scene>s (includes are
    // read from the asset root as usual). For tools and tests.
    static StoryBook fromText(const std::string& xml);
    // The game's book, read once per asset root.
    static const StoryBook& game();

    const std::vector<Scene>& scenes() const { return scenes_; }
    const Scene* find(const std::string& id) const;
    // The scene that plays for these inputs: of the chapter and call point, the rows with a
    // dungeon condition first (the milestones beat the day rows), then the rest, each in file order.
    const Scene* select(const StoryInputs& in) const;

    // A spoken line as the dialogue engine reads it.
    static std::string spokenLine(const std::string& letter, const std::string& face, const std::string& colour,
                                  const std::string& text);
    // A looked-up text made safe for a line: a "|" in a translation must not start a stage
    // direction, so it becomes "/".
    static std::string lineSafe(std::string text);

private:
    std::vector<Scene> scenes_;
    static StoryBook fromDocument(const pugi::xml_node& root, const std::string& name);
};

}  // namespace story
