#pragma once
// The game's one door to a game service: sign-in, leaderboard scores, achievements, saved games
// and the service's own screens. Game code talks to whatever service is installed through this
// interface only; the local service (LocalGameService.h) is the one this build installs, and an
// online back end would go behind the same calls.
//
// Every request answers through its completion, always on the main thread and never inside the
// call that made the request: the engine runs due completions at the start of a frame (input
// phase). A completion keeps nothing of the scene that asked for it alive: it may arrive after
// that scene has gone, so it captures names and handles, never raw pointers into the scene.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace eng {
class Engine;
}

namespace services {

enum class Status { Success, TimeOut, InternalError, AuthenticationError, BadInput };
const char* statusName(Status s);

// A saved game as the service hands it out once opened: its name and metadata. The data is
// read with readSavedGame.
struct SavedGame {
    std::string name;
    std::string description;
    // Milliseconds; of two conflicting versions the one with the longest played time wins.
    int64_t playedMillis = 0;
    bool exists = false;  // false: nothing saved under the name yet
};

struct SavedGameUpdate {
    std::string description;
    int64_t playedMillis = 0;
};

class GameService {
public:
    virtual ~GameService() = default;

    virtual bool signedIn() const = 0;
    // The signed-in player's id; "" while signed out.
    virtual std::string playerId() const = 0;
    virtual void signIn(std::function<void(bool ok)> done) = 0;

    // A score for a board; refused while signed out.
    virtual void reportScore(int64_t score, const std::string& boardId, std::function<void(bool ok)> done) = 0;
    // An achievement's progress in percent (100 = achieved); refused while signed out.
    virtual void reportProgress(const std::string& achievementId, double percent,
                                std::function<void(bool ok)> done) = 0;

    // The service's screens: all leaderboards, all achievements. False when none can open.
    virtual bool showLeaderboards() = 0;
    virtual bool showAchievements() = 0;

    // Saved games by name, opened with automatic conflict resolution (the version with the
    // longest played time wins). A name the service does not accept answers BadInput.
    virtual void openSavedGame(const std::string& name, std::function<void(Status, SavedGame)> done) = 0;
    // Writes the whole data of an opened saved game with its new metadata.
    virtual void commitSavedGame(const SavedGame& game, std::string data, SavedGameUpdate update,
                                 std::function<void(Status, SavedGame)> done) = 0;
    virtual void readSavedGame(const SavedGame& game, std::function<void(Status, std::string data)> done) = 0;
};

// The service the game talks to, one per engine, kept across scene changes. The first call
// installs the local service, configured from the settings store's location (see
// LocalGameService::defaultConfig).
GameService& current(eng::Engine& engine);
// Replaces the service (tests, another back end); its completions still queued are dropped.
void install(eng::Engine& engine, std::unique_ptr<GameService> service);
// Whether a service has been installed on this engine.
bool installed(eng::Engine& engine);

// Queues a completion to run at the start of a later frame (at least `delaySeconds` of real
// time later, 0: the next frame). Used by service implementations.
void deliver(eng::Engine& engine, std::function<void()> completion, double delaySeconds = 0);
// Completions queued and not run yet.
size_t pendingCompletions(eng::Engine& engine);

}  // namespace services
