/*
 * Connects the game's scripts and buttons to the online game service: scores, achievements, and a
 * saved game that holds the player's settings. Score and achievement reports run without a word to
 * the player, while the button handlers ask for a sign-in first and tell the result by toasts.
 * Saving and loading go through a confirmation, then through a chain of callbacks that opens the
 * saved game and writes or reads it. The answers may arrive after a scene change, so the
 * saved-game callbacks hold a reference to the object and look for its successor instead of
 * keeping a bare pointer. A load that was applied ends by fading out and opening "Main".
 */
#include "services/GPGS.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/Lang_Manager_Cntr.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/KeptRecord.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "platform/TweenShortcuts.h"
#include "platform/Widgets.h"
#include "services/SavedGameBody.h"
#include "services/ServiceTables.h"

ENG_REGISTER_SCRIPT(GPGS)

namespace {

// A missing object gives an empty reference, which the methods test before they send anything to
// it.
eng::ObjectRef partner(const char* name) {
    eng::GameObject* o = eng::Find(name);
    return o ? o->ref() : eng::ObjectRef();
}

}  // namespace

// Modes outside 1 to 4 give an empty name, meaning that there is no board.
std::string_view GPGS::RankModeBoard(int mode) {
    switch (mode) {
        case 1: return Board_RankMode_1;
        case 2: return Board_RankMode_2;
        case 3: return Board_RankMode_3;
        case 4: return Board_RankMode_4;
        default: return "";
    }
}

// Accepts exactly one capital letter from A to H: "C" gives "leaderboard_level_princess_C", while
// "L", "c" and "AB" give an empty string, on which Princess_Cntr::reportLevel leaves the board
// out.
std::string GPGS::LevelBoard(std::string_view letter) {
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'H') return "";
    return "leaderboard_level_princess_" + std::string(letter);
}

// ---- Partners, activation, sign-in ---------------------------------------------------------------

void GPGS::Awake() {
    System_Manager = partner("System_Manager");
    Lang_Manager = partner("Lang_Manager");
    LC = Lang_Manager ? Lang_Manager->GetComponent<Lang_Manager_Cntr>() : nullptr;
    UI_Sound_Manager = partner("UI_Sound_Manager");
    GPGSActivate();
}

void GPGS::GPGSActivate() {
    // The first activation on this engine installs the service; later ones (every load of "Main"
    // or "Battle") find it as it is, signed-in player included.
    if (!services::installed(eng::Engine::current())) services::current(eng::Engine::current());
}

// The service belongs to the engine and not to this object, so it is asked for at each use and
// outlives the scene's GPGS.
services::GameService& GPGS::service() { return services::current(eng::Engine::current()); }

bool GPGS::CheckLogin() { return service().signedIn(); }

void GPGS::LogIn() {
    ++LogIns;
    service().signIn([](bool ok) {
        if (!ok) eng::Log::info("GPGS: the sign-in did not succeed; the services stay unavailable");
    });
}

// Gives false even though a sign-in has just been started, so the caller drops its request instead
// of holding it until the answer comes.
bool GPGS::signedInOrSignIn() {
    if (CheckLogin()) return true;
    // The player is told why nothing opens; the press after the sign-in does its job.
    toast("SERVICES_SIGN_IN_FIRST", 2);
    LogIn();
    return false;
}

eng::ObjectRef GPGS::self() const { return gameObject()->ref(); }

// May still give null, when neither the old object nor a new "GPGS" exists, so callbacks must test
// the result.
GPGS* GPGS::alive(const eng::ObjectRef& ref) {
    // The object that asked, or, once its scene has gone, the one of the scene now playing.
    eng::GameObject* o = ref ? ref.get() : eng::Find("GPGS");
    return o ? o->GetComponent<GPGS>() : nullptr;
}

void GPGS::click() {
    arr.clear();
    arr.push_back(eng::Value("ButtonClick_1"));
    if (UI_Sound_Manager) eng::SendMessage(UI_Sound_Manager.get(), "CallClip", eng::Value(arr));
}

// The word is a key for the language table. Without a table or a translation the key itself is
// shown, so the player still sees something.
void GPGS::toast(const char* word, float seconds) {
    const std::string text = LC ? LC->GetText(word) : std::string();
    eng::ValueTable args;
    args.set("Message", eng::Value(text.empty() ? std::string(word) : text));
    args.set("Duration", eng::Value(seconds));
    args.set("TextColor", eng::Value(std::string("White")));
    if (System_Manager) eng::SendMessage(System_Manager.get(), "BattleMessage", eng::Value(args));
    else eng::Log::warn(std::string("GPGS: no \"System_Manager\" to show ") + word);
}

// ---- Scores and the service's screens ------------------------------------------------------------

std::optional<int64_t> GPGS::ScoreOf(const eng::ValueTable& HT) {
    const eng::Value* score = HT.find("Score");
    if (!score) return std::nullopt;
    if (score->isInt()) return score->asInt64();
    // Any other value by its text: a whole number, beyond 64 bits held at the nearest end.
    const std::string text = eng::trim(score->toString());
    if (text.empty()) return std::nullopt;
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    // Each character is checked first because strtoll stops quietly at the first one it cannot use
    // and would read "12abc" as 12.
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);  // ERANGE gives the limit
    return static_cast<int64_t>(v);
}

void GPGS::SendBoardScore(eng::ValueTable HT) {
    const std::optional<int64_t> score = ScoreOf(HT);
    const eng::Value* board = HT.find("BoardID");
    const eng::Value* given = HT.find("Score");
    // The report is noted before any test, so the kept list also shows those that are then dropped
    // for a bad score, no board or no sign-in.
    eng::keepLatest(Received,
                    (board ? board->toString() : std::string()) + " " + (given ? given->toString() : std::string()),
                    kKeptReports);
    if (!score || !board) return;
    const std::string boardId = board->toString();
    // A missing sign-in drops the score without a toast or a prompt: this is called by the game
    // itself, for instance at a level-up in battle, where no button was pressed.
    if (boardId.empty() || !CheckLogin()) return;
    service().reportScore(*score, boardId, [boardId](bool ok) {
        if (!ok) eng::Log::info("GPGS: the score for " + boardId + " was not taken");
    });
}

void GPGS::ShowLeaderBoard() {
    click();
    if (signedInOrSignIn() && !service().showLeaderboards())
        eng::Log::warn("GPGS: the leaderboards cannot open in this scene");
}

void GPGS::ShowAchievement() {
    click();
    if (signedInOrSignIn() && !service().showAchievements())
        eng::Log::warn("GPGS: the achievements cannot open in this scene");
}

void GPGS::CheckAllAchievement() { (void)CheckLogin(); }

void GPGS::SendScoreBoard() {}

// ---- Achievements --------------------------------------------------------------------------------

void GPGS::SendAchievement(const std::string& AchievementName) {
    eng::keepLatest(Achievements, AchievementName, kKeptReports);
    const services::Achievement* row = services::findAchievement(AchievementName);
    if (!row) return;
    // The answer may come after this scene has gone: it needs nothing but the name.
    const std::string name = row->name;
    service().reportProgress(row->id, 100.0, [name](bool ok) {
        if (ok) eng::Prefs().SetString(name, "Y");
    });
}

// ---- The saved game ------------------------------------------------------------------------------

int64_t GPGS::PlayedTimeNow() {
    using namespace std::chrono;
    // This is the wall clock in milliseconds since the system clock's epoch, not the time spent
    // playing. A later save therefore carries a larger number as long as the device's clock is not
    // set back.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string GPGS::DescriptionNow() {
    const eng::DateTime t = eng::Clock::now();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return std::string("Saved game at ") + buf;
}

std::string GPGS::getDataString() { return services::body::write(eng::Prefs()); }

// Step 1 only asks the question, and nothing is written until Step_2 runs. Step_2 tests the
// sign-in again, since it may have been lost while the question was open.
void GPGS::SaveToCloud_Step_1() {
    click();
    if (!signedInOrSignIn()) return;
    if (System_Manager)
        eng::SendMessage(System_Manager.get(), "OpenConfirmCommon", eng::Value(std::string("SaveToCloud")));
}

void GPGS::LoadFromCloud_Step_1() {
    click();
    if (!signedInOrSignIn()) return;
    if (System_Manager)
        eng::SendMessage(System_Manager.get(), "OpenConfirmCommon", eng::Value(std::string("LoadFromCloud")));
}

void GPGS::SaveToCloud_Step_2() {
    if (!signedInOrSignIn()) return;
    // The waiting message is given 10 seconds because the answers come later; the outcome then
    // sends its own, shorter toast.
    toast("SAVING", 10);
    OpenSavedGame(SavedGameName, true);
}

void GPGS::LoadFromCloud_Step_2() {
    if (!signedInOrSignIn()) return;
    toast("LOADING", 10);
    OpenSavedGame(SavedGameName, false);
}

// Saving and loading share this first step, and bSave travels with the callback to choose the
// second. The callback captures a reference and not this, because the object may be destroyed
// before the service answers.
void GPGS::OpenSavedGame(const std::string& filename, bool bSave) {
    const eng::ObjectRef me = self();
    try {
        service().openSavedGame(filename, [me, bSave](services::Status status, services::SavedGame game) {
            GPGS* g = alive(me);
            if (!g) {
                eng::Log::warn("GPGS: the saved game opened with no \"GPGS\" left to finish the request");
                return;
            }
            if (bSave) g->onOpenedToSave(status, game);
            else g->onOpenedToRead(status, game);
        });
    } catch (const std::exception& e) {
        // A request that cannot even be made is a failed request: the player is told.
        eng::Log::error(std::string("GPGS: the saved game could not be opened: ") + e.what());
        toast(bSave ? "SAVE_FAIL" : "LOAD_FAIL", 1);
    }
}

// Collects the settings only now, after the saved game has opened, so the save holds the progress
// of this moment and not of the button press.
void GPGS::onOpenedToSave(services::Status status, const services::SavedGame& game) {
    if (status != services::Status::Success) {
        eng::Log::info(std::string("GPGS: opening the saved game to save failed: ") + services::statusName(status));
        toast("SAVE_FAIL", 1);
        return;
    }
    StrByte = getDataString();
    // Saved all the same (it is the player's progress), but a value the reader would refuse is
    // worth a line: such a save would not load back.
    if (const auto c = services::body::check(StrByte); c.result == services::body::Outcome::Refused)
        eng::Log::error("GPGS: the progress saved now would not load back, " + c.problem);
    services::SavedGameUpdate update{DescriptionNow(), PlayedTimeNow()};
    const eng::ObjectRef me = self();
    try {
        // A commit that fails comes back through the status, while one that cannot be started
        // throws. Both paths must end in "SAVE_FAIL", or the player would be left with the
        // "SAVING" message.
        service().commitSavedGame(game, StrByte, update, [me](services::Status s, services::SavedGame) {
            GPGS* g = alive(me);
            if (!g) return;
            if (s != services::Status::Success)
                eng::Log::info(std::string("GPGS: writing the saved game failed: ") + services::statusName(s));
            g->toast(s == services::Status::Success ? "SAVE_COMPLETE" : "SAVE_FAIL", 1);
        });
    } catch (const std::exception& e) {
        eng::Log::error(std::string("GPGS: the saved game could not be written: ") + e.what());
        toast("SAVE_FAIL", 1);
    }
}

void GPGS::onOpenedToRead(services::Status status, const services::SavedGame& game) {
    if (status != services::Status::Success) {
        eng::Log::info(std::string("GPGS: opening the saved game to load failed: ") + services::statusName(status));
        toast("LOAD_FAIL", 1);
        return;
    }
    // Opening can succeed for a name that holds no save yet. That is no failure, so the player
    // reads that there is nothing to load.
    if (!game.exists) {
        toast("SERVICES_NOTHING_TO_LOAD", 2);
        return;
    }
    const eng::ObjectRef me = self();
    try {
        service().readSavedGame(game, [me](services::Status s, std::string data) {
            if (GPGS* g = alive(me)) g->OnSavedGameDataRead(s, data);
        });
    } catch (const std::exception& e) {
        eng::Log::error(std::string("GPGS: the saved game could not be read: ") + e.what());
        toast("LOAD_FAIL", 1);
    }
}

// Last step of a load, and the one place where the stored text reaches the settings. Only Applied
// goes on to the change of scene; an empty or refused save ends in a toast and leaves the player
// where they are.
void GPGS::OnSavedGameDataRead(services::Status status, const std::string& data) {
    if (status != services::Status::Success) {
        eng::Log::info(std::string("GPGS: reading the saved game failed: ") + services::statusName(status));
        toast("LOAD_FAIL", 1);
        return;
    }
    const services::body::Outcome o = services::body::apply(data, eng::Prefs());
    switch (o.result) {
        case services::body::Outcome::Empty:
            eng::Log::info("GPGS: the saved game holds no progress; nothing was loaded");
            toast("SERVICES_NOTHING_TO_LOAD", 2);
            return;
        case services::body::Outcome::Refused:
            eng::Log::error("GPGS: the saved game cannot be loaded, " + o.problem + "; nothing was changed");
            toast("SERVICES_LOAD_DAMAGED", 2);
            return;
        case services::body::Outcome::Applied:
            eng::Log::info("GPGS: the saved game is loaded (" + std::to_string(o.records) + " records)");
            StartCoroutine("IE_LoadComplete");
            return;
    }
}

// Leaves about 1.5 s after a load: 0.5 s to read the message, then 1 s for the fade. The second
// wait equals the length of the tween, so the scene changes when the screen is covered; shortening
// one alone would cut the fade or hold the dark screen. Without a "Black" object the waits and the
// scene load still happen.
eng::Routine GPGS::IE_LoadComplete() {
    toast("LOAD_COMPLETE", 1);
    co_await eng::WaitForSeconds(0.5);
    if (eng::GameObject* black = eng::Engine::current().FindPath("CanvasSystem/Black")) {
        black->SetActive(true);
        if (auto* img = black->GetComponent<eng::Image>()) {
            img->raycastTarget = true;  // nothing more is touched on the way out
            // Colour parts run from 0 to 1, so byte values are divided by 255: 25 becomes about
            // 0.098.
            eng::Tweens::color(img, eng::Color{25.0f / 255.0f, 20.0f / 255.0f, 23.0f / 255.0f, 1.0f}, 1.0)
                .setEase(eng::Ease::OutExpo);
        }
    }
    co_await eng::WaitForSeconds(1.0);
    eng::Engine::current().LoadScene("Main");
}

// Plays the end of a load, fade and scene change included, without reading a save or changing a
// setting.
void GPGS::Test() { StartCoroutine("IE_LoadComplete"); }
