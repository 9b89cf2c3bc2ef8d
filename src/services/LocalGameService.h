#pragma once
// The game service of this build, kept on the player's own machine.
//
// - Sign-in: the player signs in under a player id (the account name of the machine's user,
//   cut to letters, digits, "_", "-" and "."; "Player" when it has none).
// - Saved games: one file a name, "<name>.save", in a folder the player may choose (the settings
//   key SavedGameFolder, an absolute path; by default "saves" next to the settings store), so a
//   sync tool or a cloud folder can carry it between machines. A file is written whole: a
//   temporary file beside it, synced, then renamed over the old one, and the folder synced, so
//   a crash leaves the old version or the new one, never half of one. The service also keeps the
//   last version it wrote or read in its database (the cached copy): when the folder's file and
//   the cached copy differ, the one with the longest played time wins.
//   Names are 1 to 64 letters, digits, "_" or "-": nothing that could leave the folder.
// - Achievements and leaderboards: in the service's own SQLite file ("services.db" next to the
//   settings store), by player; a board keeps each player's best score.
// - Screens: the leaderboard and achievement windows of the scene (the object
//   "Service_Windows", ServiceWindow_Cntr).
// - Failure mode: tests make every request fail with a time-out, an authentication error or an
//   internal error (setFailure); a failing request changes nothing.
//
// Without files (an in-memory settings store) the database runs in memory and saved games are
// kept in memory only.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/GameService.h"

struct sqlite3;

namespace services {

class LocalGameService : public GameService {
public:
    struct Config {
        std::string databasePath;  // "" = in memory
        std::string savesFolder;   // "" = saved games in memory
        // When set, the folder follows the setting SavedGameFolder, read at each request (a
        // change takes effect at once); savesFolder is then the default beside this store.
        bool folderFromSetting = false;
        std::string playerId = "Player";
        double latencySeconds = 0;  // real time before each completion runs
    };
    enum class Failure { None, TimeOut, AuthenticationError, InternalError };

    // Where the files go for a store at `storePath` ("" = in memory) and a chosen saves folder
    // ("" = the default). A chosen folder that is not an absolute path, or holds control
    // characters, is refused (logged) and the default is used.
    static Config defaultConfig(const std::string& storePath, const std::string& chosenFolder);
    // The player id from an account name (see above).
    static std::string playerIdFrom(const std::string& accountName);
    // Saved-game names the service takes.
    static bool isSafeName(const std::string& name);

    LocalGameService(eng::Engine& engine, Config config);
    ~LocalGameService() override;

    bool signedIn() const override { return signedIn_; }
    std::string playerId() const override { return signedIn_ ? config_.playerId : std::string(); }
    void signIn(std::function<void(bool ok)> done) override;
    void reportScore(int64_t score, const std::string& boardId, std::function<void(bool ok)> done) override;
    void reportProgress(const std::string& achievementId, double percent, std::function<void(bool ok)> done) override;
    bool showLeaderboards() override;
    bool showAchievements() override;
    void openSavedGame(const std::string& name, std::function<void(Status, SavedGame)> done) override;
    void commitSavedGame(const SavedGame& game, std::string data, SavedGameUpdate update,
                         std::function<void(Status, SavedGame)> done) override;
    void readSavedGame(const SavedGame& game, std::function<void(Status, std::string data)> done) override;

    // ---- Test and screen support ---------------------------------------------------------------
    void setFailure(Failure f) { failure_ = f; }
    Failure failure() const { return failure_; }
    void signOut() { signedIn_ = false; }
    const Config& config() const { return config_; }
    // Requests that reached the service (accepted or refused), by kind.
    int scoreReports() const { return scoreReports_; }
    int progressReports() const { return progressReports_; }
    // The signed-in player's best score on a board; nullopt when none.
    std::optional<int64_t> bestScore(const std::string& boardId) const;
    // Whether the signed-in player has the achievement (by the service's id).
    bool unlocked(const std::string& achievementId) const;
    // The folder saved games go to now ("" in memory).
    std::string savesFolder() const;
    // The file of a saved game ("" without a folder).
    std::string fileOf(const std::string& name) const;
    // Writes a saved-game file as the service would (a version from another machine, for tests).
    static bool writeFile(const std::string& path, const std::string& data, const SavedGameUpdate& meta);
    struct FileVersion {
        SavedGameUpdate meta;
        std::string data;
    };
    // Reads one; nullopt (logged) when missing or not a saved-game file.
    static std::optional<FileVersion> readFile(const std::string& path);

private:
    struct Version {
        SavedGameUpdate meta;
        std::string data;
        bool readable = true;
    };
    // A refusal the failure mode makes; nullopt when the request may go through.
    std::optional<Status> failing() const;
    void later(std::function<void()> fn);
    bool exec(const char* sql);
    std::optional<Version> cached(const std::string& name) const;
    bool cache(const std::string& name, const Version& v);
    std::optional<Version> inFolder(const std::string& name) const;

    eng::Engine& engine_;
    Config config_;
    sqlite3* db_ = nullptr;
    bool signedIn_ = false;
    Failure failure_ = Failure::None;
    int scoreReports_ = 0;
    int progressReports_ = 0;
    // Saved games that were opened, by name: the version chosen at open, read by readSavedGame.
    std::map<std::string, Version> opened_;
    // Without a folder: the saved games themselves.
    std::map<std::string, Version> memoryFolder_;
};

}  // namespace services
