// The game service as the player meets it in "Main": sign-in, the leaderboard and achievement
// buttons and windows, saving and loading through the shared dialog, the saved game's body and
// its checks, achievements and scores reaching the local service once, and a failing service.
// Each test gets its own folder for the service's files.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "core/Item.h"
#include "core/Lang_Manager_Cntr.h"
#include "core/Keys.h"
#include "core/Princess.h"
#include "menus/MenusFixture.h"
#include "platform/HeadlessDriver.h"
#include "platform/Widgets.h"
#include "services/GPGS.h"
#include "services/GameService.h"
#include "services/LocalGameService.h"
#include "services/SavedGameBody.h"
#include "services/ServiceTables.h"
#include "services/ServiceWindow_Cntr.h"

namespace servicestest {
namespace {

namespace fs = std::filesystem;
namespace body = services::body;
using services::LocalGameService;

constexpr const char* kMessage = "CanvasSystem/Message/Txt_Message";
constexpr const char* kBoards = "CanvasServices/Service_Windows/LeaderBoardWindow";
constexpr const char* kAchievements = "CanvasServices/Service_Windows/AchievementWindow";

// Every entry of a store as "type key value" lines, to tell whether anything changed.
std::vector<std::string> contents(const eng::SettingsStore& s) {
    // The type is part of the line, so a key that changed from a number to a string shows up even
    // if its text is the same.
    std::vector<std::string> out;
    for (const auto& e : s.entries())
        out.push_back(std::string(eng::storeTypeName(e.type)) + " " + e.key + " " + e.text);
    return out;
}

// A value of the right form for every carried key, different from key to key where it can be.
void fillCarried(eng::SettingsStore& s) {
    Item ring;
    ring.Code = "Set07_ring";
    ring.SetNo = 7;
    ring.Name = "Ring";
    ring.Type1 = "Ring";
    ring.Class = "Rare";
    ring.Value = 50;
    // Counts the records from 1 and drives the variety below through remainders, so the same table
    // gives the same store on each run.
    int n = 0;
    for (const body::Record& r : body::records()) {
        ++n;
        switch (r.form) {
            case body::Form::Flag: s.SetString(r.key, n % 2 ? "Y" : "N"); break;
            case body::Form::TeamLetter: s.SetString(r.key, "B"); break;
            case body::Form::PrincessLetter: s.SetString(r.key, "K"); break;
            case body::Form::PotionCode: s.SetString(r.key, "p_10"); break;
            case body::Form::FreeText: s.SetString(r.key, "Nick 名前 " + std::to_string(n)); break;
            case body::Form::LanguageCode: s.SetString(r.key, "JP"); break;
            case body::Form::DungeonType: s.SetString(r.key, "UNLIMITED"); break;
            // Levels run from 1 to 90.
            case body::Form::PrincessRecord: s.SetString(r.key, PrincessRecord::NewForm("Sword", n % 90 + 1)); break;
            // Every third token stays empty, as every fourth item does below, because an empty
            // slot must survive the round trip too.
            case body::Form::PrincessToken: s.SetString(r.key, n % 3 ? PrincessToken::For("D") : ""); break;
            case body::Form::ItemRecord:
                ring.UpgradeLevel = n % 10;
                s.SetString(r.key, n % 4 ? ItemRecord::Write(ring) : "");
                break;
            case body::Form::Number:
                // Tenths mostly have no exact binary form, so they test that a float is written
                // precisely enough to read back the same. Every fifth integer is negative.
                if (r.kind == body::Kind::Float) s.SetFloat(r.key, 0.1f * static_cast<float>(n));
                else s.SetInt(r.key, n % 5 == 0 ? -n : n * 1000);
                break;
            // Inside the range for volumes; a 2 is refused by the reader.
            case body::Form::Volume: s.SetFloat(r.key, 0.8f); break;
            // Skins are numbered 0 to 2; 3 and -1 are refused.
            case body::Form::SkinNumber: s.SetInt(r.key, n % 3); break;
        }
    }
}

// The carried keys as "type key value" lines.
std::vector<std::string> carried(const eng::SettingsStore& s) {
    std::vector<std::string> out;
    for (const body::Record& r : body::records()) {
        // A key that is missing is listed as absent, which keeps it apart from an empty string or
        // a zero.
        const auto t = s.typeOf(r.key);
        std::string v = !t                             ? "<absent>"
                        : *t == eng::StoreType::String ? s.GetString(r.key)
                        : *t == eng::StoreType::Int    ? std::to_string(s.GetInt(r.key))
                                                       : eng::formatFloatShortest(s.GetFloat(r.key));
        out.push_back(std::string(t ? eng::storeTypeName(*t) : "-") + " " + r.key + " " + v);
    }
    return out;
}

// Runs the menus with a local game service whose database and saves lie in a folder made for this
// one test. Requests to the service are answered on later engine steps, so the tests step between
// asking and checking.
class GameServicesTest : public menustest::MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        // The process id and the test name together keep tests that run side by side out of each
        // other's files. A folder left behind under the same name is emptied first.
        dir_ = fs::temp_directory_path() / ("princess_services_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Needs the engine from the base SetUp and the folder made just above.
        installService();
    }
    void TearDown() override {
        // The scene is taken down before the folder is deleted, so nothing is still working on the
        // files. The error code keeps a failed delete from throwing.
        MenusFixture::TearDown();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    LocalGameService::Config config() const {
        LocalGameService::Config c;
        c.databasePath = (dir_ / "services.db").string();
        c.savesFolder = (dir_ / "saves").string();
        c.playerId = "Tester";
        return c;
    }
    // Installing again puts a new service object on the same files, which is how a test imitates a
    // restart.
    void installService() { services::install(engine(), std::make_unique<LocalGameService>(engine(), config())); }
    // Throws if another kind of service is installed; a class derived from the local one passes.
    LocalGameService& local() { return dynamic_cast<LocalGameService&>(services::current(engine())); }
    void signIn() {
        local().signIn(nullptr);
        // The sign-in is answered on the next step, so signedIn() would still be false before it.
        engine().step();
        ASSERT_TRUE(local().signedIn());
    }
    // Goes through the driver as a player's press would and not straight to the handler, so a
    // button that cannot be pressed fails the test with the driver's own message.
    bool tap(const std::string& p) {
        std::ostringstream out, err;
        eng::Driver driver(engine(), out, err);
        const bool ok = driver.run("tap " + p);
        EXPECT_TRUE(ok) << err.str();
        return ok;
    }
    // Empty when the message window is hidden, so a text left over from earlier is not taken for a
    // new one.
    std::string message() { return shown("CanvasSystem/Message") ? textAt(kMessage) : ""; }
    // The text in the language now set, so the expectations hold no wording of their own.
    std::string word(const char* id) { return script<Lang_Manager_Cntr>("Lang_Manager")->GetText(id); }
    GPGS& g() { return *script<GPGS>("GPGS"); }
    // Saving and loading as the player does it: the step, "yes" in the dialog.
    void confirmSave() {
        g().SaveToCloud_Step_1();
        ASSERT_TRUE(shown("CanvasSystem/Confirm_Common"));
        // The request to the service starts here. Its answer needs further engine steps, which are
        // left to the caller.
        tap("CanvasSystem/Confirm_Common/Button_Yes");
    }
    void confirmLoad() {
        g().LoadFromCloud_Step_1();
        ASSERT_TRUE(shown("CanvasSystem/Confirm_Common"));
        tap("CanvasSystem/Confirm_Common/Button_Yes");
    }
    // The raw bytes of the file; a file that does not exist reads as an empty string.
    std::string savedFile() {
        std::ifstream in(local().fileOf(GPGS::SavedGameName), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void writeVersion(const std::string& data, int64_t played) {
        // Writes a well-formed saved game past the service, as another device sharing the folder
        // would. The played time decides whether it beats the copy the service keeps.
        ASSERT_TRUE(LocalGameService::writeFile(local().fileOf(GPGS::SavedGameName), data, {"elsewhere", played}));
    }

    fs::path dir_;
};

// ---- The body --------------------------------------------------------------------------------------

TEST_F(GameServicesTest, TheBodyOfAnEmptyStoreHoldsEveryCarriedKeyInItsFixedForm) {
    // 607 strings, 138 integers and 3 floats make up the 748. Adding or dropping a carried key
    // changes these counts and the size below.
    ASSERT_EQ(body::records().size(), 748u);
    size_t strings = 0, ints = 0, floats = 0;
    for (const auto& r : body::records())
        (r.kind == body::Kind::String ? strings : r.kind == body::Kind::Int ? ints : floats)++;
    EXPECT_EQ(strings, 607u);
    EXPECT_EQ(ints, 138u);
    EXPECT_EQ(floats, 3u);

    const std::string empty = body::write(prefs());
    EXPECT_EQ(empty.size(), 18573u);
    // A record is type, key and value joined by "^" and closed by "*". A key that is missing from
    // the store is still written, as an empty string or a 0.
    EXPECT_EQ(empty.rfind("String^FreeReward^*String^TeamType^*Int^DungeonChapter^0*", 0), 0u);
    EXPECT_TRUE(empty.ends_with("Int^Boss_Z_KillCount^0*"));

    prefs().SetFloat(Keys::MusicVolume, 0.5f);
    prefs().SetInt(Keys::Gold, 60);
    prefs().SetInt(Keys::Day, -1);
    const std::string b = body::write(prefs());
    EXPECT_THAT(b, ::testing::HasSubstr("*Float^MusicVolume^0.5*"));
    EXPECT_THAT(b, ::testing::HasSubstr("*Int^Gold^60*"));
    EXPECT_THAT(b, ::testing::HasSubstr("*Int^Day^-1*"));
}

// Save, wipe, load through the dialog and the service's folder: every carried key comes back
// with its type and value; keys that are not carried keep what the device has.
TEST_F(GameServicesTest, SaveWipeLoadGivesBackEveryCarriedKey) {
    loadMain();
    signIn();
    // Checked first with almost nothing in the store, because the defaults that the writer puts in
    // for missing keys must themselves pass the reader's checks.
    EXPECT_EQ(body::check(body::write(prefs())).result, body::Outcome::Applied) << "a new game's progress loads back";
    fillCarried(prefs());
    // Taken before saving, in the same form as the list compared at the end.
    const std::vector<std::string> saved = carried(prefs());
    confirmSave();
    EXPECT_EQ(message(), word("SAVING"));
    // Saving takes two answers: this step opens the saved game and starts the write, and the next
    // one reports it done.
    engine().step();
    EXPECT_EQ(message(), word("SAVING"));  // opened; the write answers a frame later
    engine().step();
    EXPECT_EQ(message(), word("SAVE_COMPLETE"));
    EXPECT_THAT(savedFile(), ::testing::HasSubstr(g().StrByte));
    EXPECT_THAT(savedFile(), ::testing::HasSubstr("description Saved game at 2024-05-01 12:00:00"));
    EXPECT_FALSE(eng::Log::contains("would not load back"));

    // After the wipe, keys that the body does not carry get values of their own. The load must
    // leave these alone while it brings the carried ones back.
    prefs().DeleteAll();
    prefs().SetInt(Keys::Key, 7);
    prefs().SetString(Keys::TargetScene, "Battle");
    prefs().SetInt(Keys::DungeonDifficulty("A"), 3);
    prefs().SetInt(Keys::Boss_KillCount("Boss_PA"), 4);
    confirmLoad();
    EXPECT_EQ(message(), word("LOADING"));
    // Again two steps, one for opening and one for reading.
    engine().step();
    engine().step();
    EXPECT_EQ(message(), word("LOAD_COMPLETE"));
    EXPECT_EQ(carried(prefs()), saved);
    EXPECT_EQ(prefs().GetInt(Keys::Key), 7);
    EXPECT_EQ(prefs().GetString(Keys::TargetScene), "Battle");
    EXPECT_EQ(prefs().GetInt(Keys::DungeonDifficulty("A")), 3);
    EXPECT_EQ(prefs().GetInt(Keys::Boss_KillCount("Boss_PA")), 4);

    // Half a second later the screen darkens over a second, then "Main" starts afresh.
    eng::GameObject* before = path("GPGS");
    // At 0.6 seconds the half-second wait is over and the darkening has begun, with the black
    // image already catching presses. At 1.6 seconds the wait and the one-second fade are both
    // over.
    run(0.6);
    EXPECT_TRUE(path("CanvasSystem/Black")->GetComponent<eng::Image>()->raycastTarget);
    EXPECT_EQ(path("GPGS"), before);
    run(1.0);
    EXPECT_NE(eng::Find("GPGS"), before) << "\"Main\" was loaded again";
    EXPECT_TRUE(shown("CanvasMain/Title"));
    EXPECT_TRUE(local().signedIn()) << "the sign-in outlives the scene";
}

// Bodies that do not pass are refused whole: the store is left exactly as it was.
TEST_F(GameServicesTest, ABadBodyChangesNothing) {
    prefs().SetInt(Keys::Gold, 60);
    prefs().SetString(Keys::TeamType, "A");
    prefs().SetString(Keys::Lang, "EN");
    // Compared after each refused body, so a single key written too early would show.
    const auto before = contents(prefs());
    const std::string longName(70, 'x');
    // The list goes through the ways a body can fail: a wrong number of fields, unknown types,
    // keys that are not carried, a type that does not fit its key, numbers out of range or with
    // extra characters, values outside a key's form, a key given twice, stray or missing closing
    // marks, and bytes that do not belong in text. "String^TeamType^B*Int^Gold^abc*" starts with a
    // good record, which must not be applied either.
    for (const std::string& bad : std::vector<std::string>{
             "Int^Gold^abc*",
             "String^TeamType*",
             "string^TeamType^B*",
             "Bogus^Gold^1*",
             "String^TeamType^B^C*",
             "Int^Key^5*",
             "Int^KeyTime^5*",
             "String^TargetScene^Main*",
             "Int^DungeonDifficulty_A^2*",
             "Int^Boss_PA_KillCount^2*",
             "String^Gold^5*",
             "Float^Gold^5*",
             "Int^Gold^99999999999*",
             "Int^Gold^ 5*",
             "Int^Gold^*",
             "Int^Gold^1.5*",
             "Float^MusicVolume^nan*",
             "Float^MusicVolume^inf*",
             "Float^MusicVolume^2*",
             "Float^ZoomVolume^1e40*",
             "String^Lang^XX*",
             "String^Lang^en*",
             "String^DungeonType^Q1*",
             "Int^Princess_A_Skin^3*",
             "Int^Princess_A_Skin^-1*",
             "String^TeamType^C*",
             "String^Start_Princess^M*",
             "String^FreeReward^yes*",
             "String^ExpBuffType^p_*",
             "String^Princess_A^LV:x*",
             "String^Princess_A^LV:3|EXP:0*",
             "String^Inv_1^Code:Set01_ring|Value:abc|*",
             "String^Inv_1^junk*",
             "String^InvBatchPrincess_1^Type1:Princess|Type2:Q*",
             "String^InvBatchPrincess_1^Type1:Sword|Type2:A*",
             "Int^Gold^1*Int^Gold^2*",
             "Int^Gold^1",
             "Int^Gold^1**",
             "*Int^Gold^1*",
             "String^TeamType^B*Int^Gold^abc*",
             "String^Nickname^\xff*",
             "String^Nickname^a\nb*",
             "String^" + longName + "^x*",
             std::string("String^Nickname^a\0b*", 21),
         }) {
        SCOPED_TRACE(eng::quoteForLog(bad));
        const body::Outcome o = body::apply(bad, prefs());
        EXPECT_EQ(o.result, body::Outcome::Refused) << o.problem;
        // A refusal has to give its reason as well.
        EXPECT_FALSE(o.problem.empty());
        EXPECT_EQ(contents(prefs()), before);
    }
    // What passes is taken as a whole.
    const body::Outcome ok = body::apply("String^TeamType^B*Int^Gold^-5*Float^MusicVolume^.25*", prefs());
    // Three good records, among them a negative number and a float without a leading zero. Both
    // are valid forms and not slips like those above.
    EXPECT_EQ(ok.result, body::Outcome::Applied);
    EXPECT_EQ(ok.records, 3u);
    EXPECT_EQ(prefs().GetString(Keys::TeamType), "B");
    EXPECT_EQ(prefs().GetInt(Keys::Gold), -5);
    EXPECT_EQ(prefs().GetFloat(Keys::MusicVolume), 0.25f);
    EXPECT_EQ(prefs().GetString(Keys::Lang), "EN") << "a key the body does not name keeps its value";
}

// A damaged saved game loaded through the dialog: the player is told, nothing changes, the game
// stays where it is.
TEST_F(GameServicesTest, ADamagedSavedGameIsRefusedAndSaysSo) {
    loadMain();
    signIn();
    // The first record is fine and the second names a language that does not exist, so Gold must
    // not become 1 either.
    writeVersion("Int^Gold^1*String^Lang^Klingon*", 5);
    const auto before = contents(prefs());
    eng::GameObject* scene = path("GPGS");
    confirmLoad();
    run(0.2);
    EXPECT_EQ(message(), word("SERVICES_LOAD_DAMAGED"));
    // Longer than the second and a half that a successful load needs to restart "Main", so a
    // reload would have shown by now.
    run(2.0);
    EXPECT_EQ(contents(prefs()), before);
    EXPECT_EQ(path("GPGS"), scene) << "no reload";
    EXPECT_TRUE(eng::Log::contains("nothing was changed"));
}

// Nothing saved yet, or a saved game with no record: nothing to load, and no reload.
TEST_F(GameServicesTest, AnEmptySavedGameIsNothingToLoad) {
    // Both a body without a character and one with just a closing mark count as empty. That is a
    // result of its own, neither applied nor refused.
    EXPECT_EQ(body::apply("", prefs()).result, body::Outcome::Empty);
    EXPECT_EQ(body::apply("*", prefs()).result, body::Outcome::Empty);

    loadMain();
    signIn();
    eng::GameObject* scene = path("GPGS");
    const auto before = contents(prefs());
    // "none" stands for no file at all; the other two are files that exist but hold no record.
    for (const char* saved : {"none", "", "*"}) {
        SCOPED_TRACE(saved);
        if (std::string(saved) != "none") writeVersion(saved, 10);
        confirmLoad();
        run(0.2);
        EXPECT_EQ(message(), word("SERVICES_NOTHING_TO_LOAD"));
        EXPECT_NE(message(), word("LOAD_COMPLETE"));
        run(2.0);
        EXPECT_EQ(path("GPGS"), scene);
        EXPECT_EQ(contents(prefs()), before);
    }
}

// Thousands of mutations of a real body: the reader never crashes, a refused body leaves the
// store as it was, and what it applies keeps every key in its form.
TEST_F(GameServicesTest, FuzzedBodiesNeverCrashAndChangeNothingUnlessTheyPass) {
    auto store = eng::SettingsStore::OpenInMemory();
    fillCarried(*store);
    // A bag of ten items and two dressed princesses keep each round short.
    for (int n = 11; n <= 200; ++n) store->SetString(Keys::Inv(n), "");
    for (const auto& r : body::records())
        if (r.form == body::Form::ItemRecord && r.key.rfind("InvPrincess", 0) == 0 && !r.key.ends_with("_A") &&
            !r.key.ends_with("_B"))
            store->SetString(r.key, "");
    // Key is not carried, so no mutated body may change this 3, whether it passes or not.
    store->SetInt(Keys::Key, 3);
    const std::string base = body::write(*store);
    // A fixed seed makes the same bodies come up on each run with the same library, so the number
    // in a failure message leads back to the case.
    std::mt19937 rng(40);
    // Returns 0 for a size of 0, where the distribution's upper end would otherwise wrap around.
    auto pick = [&rng](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
    // Characters with a meaning in records and numbers, plus two bytes that are not valid text on
    // their own. They hit the reader's decisions more often than random bytes do.
    const std::string specials = "^*|:-.0123456789eE \n\xff\xc3";
    int refused = 0, applied = 0;
    for (int i = 0; i < 2000; ++i) {
        std::string b = base;
        // One to four edits on a fresh copy of the base, so the damage does not add up from round
        // to round.
        const int edits = 1 + static_cast<int>(pick(4));
        for (int e = 0; e < edits && !b.empty(); ++e) {
            const size_t at = pick(b.size());
            switch (pick(6)) {
                case 0: b[at] = specials[pick(specials.size())]; break;
                case 1: b.insert(at, 1, specials[pick(specials.size())]); break;
                case 2: b.erase(at, 1 + pick(40)); break;
                // Copies a piece of the body to another spot, which can produce whole records that
                // occur twice.
                case 3: b.insert(at, b.substr(pick(b.size()), 1 + pick(60))); break;
                case 4: b[at] = static_cast<char>(pick(256)); break;
                // Cuts the body off in the middle. A cut at 0 leaves it empty, which is why the
                // loop also checks for that.
                case 5: b.resize(at); break;
            }
        }
        // Every change to the store moves its revision; now and then the whole store is compared too.
        const uint64_t revision = store->revision();
        // Every fiftieth round, 40 in all, compares the entire store; the others rely on the
        // revision, which is far cheaper.
        const bool full = i % 50 == 0;
        const auto before = full ? contents(*store) : std::vector<std::string>();
        // All rounds work on the same store, so a body that passes leaves its values there for the
        // next round.
        const body::Outcome o = body::apply(b, *store);
        // An empty body is counted with the refused ones, as it too must leave the store alone.
        if (o.result != body::Outcome::Applied) {
            ++refused;
            ASSERT_EQ(store->revision(), revision) << "body " << i;
            if (full) {
                ASSERT_EQ(contents(*store), before) << "body " << i;
            }
        } else {
            ++applied;
            // Writing the store out again and checking that body shows that every applied value
            // still has the form its key asks for.
            ASSERT_EQ(body::check(body::write(*store)).result, body::Outcome::Applied) << "body " << i;
        }
        ASSERT_EQ(store->GetInt(Keys::Key), 3);
    }
    // Guards the test itself: most mutations must really do damage, and at least one must pass, or
    // one of the two branches above would prove nothing.
    EXPECT_GT(refused, 1200);
    EXPECT_GT(applied, 0);
}

// ---- Saving and loading ------------------------------------------------------------------------------

TEST_F(GameServicesTest, SignedOutTheSaveAndLoadButtonsSignInInstead) {
    loadMain();
    for (auto step : {&GPGS::SaveToCloud_Step_1, &GPGS::LoadFromCloud_Step_1}) {
        // The press itself starts a sign-in, so the count must go up by one and no dialog may
        // open.
        const int logIns = g().LogIns;
        interface().Clips.clear();
        (g().*step)();
        EXPECT_FALSE(shown("CanvasSystem/Confirm_Common"));
        EXPECT_EQ(g().LogIns, logIns + 1);
        EXPECT_EQ(message(), word("SERVICES_SIGN_IN_FIRST"));
        EXPECT_FALSE(interface().Clips.empty()) << "the click plays";
        // Ends the sign-in that the press began, so the second button also starts from the
        // signed-out state.
        local().signOut();
    }
    // Signed out while the dialog was open: nothing is opened, no file written.
    signIn();
    g().SaveToCloud_Step_1();
    // The service is gone between opening the dialog and pressing "yes", so being signed in must
    // be checked again at that press.
    local().signOut();
    tap("CanvasSystem/Confirm_Common/Button_Yes");
    run(0.1);
    EXPECT_EQ(message(), word("SERVICES_SIGN_IN_FIRST"));
    EXPECT_FALSE(fs::exists(local().fileOf(GPGS::SavedGameName)));
    // The options window's buttons ask first; "no" ends the flow.
    signIn();
    // The options window is simply switched on, as this is about its two buttons and not the way
    // there.
    path("CanvasOption/Option")->SetActive(true);
    for (const char* button : {"Button_Save", "Button_Load"}) {
        SCOPED_TRACE(button);
        tap(std::string("CanvasOption/Option/") + button);
        ASSERT_TRUE(shown("CanvasSystem/Confirm_Common"));
        tap("CanvasSystem/Confirm_Common/Button_No");
        run(0.1);
        EXPECT_FALSE(shown("CanvasSystem/Confirm_Common"));
        EXPECT_FALSE(fs::exists(local().fileOf(GPGS::SavedGameName)));
    }
    EXPECT_FALSE(textAt("CanvasOption/Option/Button_Save").empty());
}

// A failing service: every failure shows its message, the store and the saved game keep what
// they had.
TEST_F(GameServicesTest, AFailingServiceShowsItsMessageAndLosesNothing) {
    loadMain();
    signIn();
    prefs().SetInt(Keys::Gold, 60);
    confirmSave();
    run(0.1);
    ASSERT_EQ(message(), word("SAVE_COMPLETE"));
    const std::string file = savedFile();
    // Differs from the saved 60, so a load that went through by mistake would show in the store.
    prefs().SetInt(Keys::Gold, 999);
    const auto before = contents(prefs());
    using F = LocalGameService::Failure;
    for (F f : {F::TimeOut, F::AuthenticationError, F::InternalError}) {
        SCOPED_TRACE(static_cast<int>(f));
        local().setFailure(f);
        confirmSave();
        EXPECT_EQ(message(), word("SAVING"));
        // The time-out answers somewhere between 9.5 and 10.2 seconds, the other failures almost
        // at once. The message must still say "saving" just before that.
        run(f == F::TimeOut ? 9.5 : 0.1);
        if (f == F::TimeOut) {
            EXPECT_EQ(message(), word("SAVING")) << "still waiting";
            run(0.7);
        }
        EXPECT_EQ(message(), word("SAVE_FAIL"));
        confirmLoad();
        run(f == F::TimeOut ? 10.2 : 0.1);
        EXPECT_EQ(message(), word("LOAD_FAIL"));
        // Leaves room for the restart that follows a good load, which must not come after a failed
        // one.
        run(2.0);
        EXPECT_EQ(contents(prefs()), before);
        // Compared as a plain truth value, so a failure does not print two whole saved games.
        EXPECT_TRUE(savedFile() == file);
    }
    // The write alone fails: the open went through.
    local().setFailure(F::None);
    confirmSave();
    // Set after the open was asked for but before it is answered. The open still succeeds, and the
    // write that follows from its answer is the one to fail.
    local().setFailure(F::InternalError);
    engine().step();
    engine().step();
    EXPECT_EQ(message(), word("SAVE_FAIL"));
    EXPECT_TRUE(savedFile() == file);
    // Back up: the same flows work again.
    local().setFailure(F::None);
    confirmLoad();
    run(0.1);
    EXPECT_EQ(message(), word("LOAD_COMPLETE"));
    // Back to the 60 of the first save: none of the failed saves got the 999 into the file.
    EXPECT_EQ(prefs().GetInt(Keys::Gold), 60);
}

// A service that cannot even take the request: the player is told, nothing follows.
TEST_F(GameServicesTest, ARequestThatCannotBeMadeShowsTheFailure) {
    // Only opening a saved game throws, so signing in and the rest still work and the test reaches
    // the save and load steps.
    struct Broken : LocalGameService {
        using LocalGameService::LocalGameService;
        void openSavedGame(const std::string&, std::function<void(services::Status, services::SavedGame)>) override {
            throw std::runtime_error("no connection");
        }
    };
    services::install(engine(), std::make_unique<Broken>(engine(), config()));
    loadMain();
    signIn();
    confirmSave();
    // No engine step in between: the exception is caught and shown within the press itself, with
    // no answer left to wait for.
    EXPECT_EQ(message(), word("SAVE_FAIL"));
    confirmLoad();
    EXPECT_EQ(message(), word("LOAD_FAIL"));
}

// Of the folder's copy and the copy the service keeps, the longer played time wins; the played
// time of a save grows with real time, so the newer save is the one kept.
TEST_F(GameServicesTest, TheVersionWithTheLongestPlayedTimeWins) {
    loadMain();
    signIn();
    prefs().SetInt(Keys::Gold, 100);
    confirmSave();
    run(0.1);
    // Read from the file that was just written, so the later versions can be placed one second
    // before or after it.
    const int64_t mine = LocalGameService::readFile(local().fileOf(GPGS::SavedGameName))->meta.playedMillis;
    // The played time is in milliseconds; the check allows one minute of difference.
    EXPECT_NEAR(static_cast<double>(mine), static_cast<double>(GPGS::PlayedTimeNow()), 60000.0);

    // Another machine saved later: its version wins.
    writeVersion("Int^Gold^200*", mine + 1000);
    confirmLoad();
    run(0.1);
    EXPECT_EQ(prefs().GetInt(Keys::Gold), 200);
    // Lets the restart of "Main" finish, so the next load begins in the new scene.
    run(2.0);
    // An older version lands in the folder (a sync tool copied it back): the kept copy wins.
    writeVersion("Int^Gold^300*", mine - 1000);
    // The file holds 300 but is the older one, so the load answers with the kept 200.
    confirmLoad();
    run(0.1);
    EXPECT_EQ(prefs().GetInt(Keys::Gold), 200);
    run(2.0);
    // A file that is no saved game at all loses to the kept copy too.
    std::ofstream(local().fileOf(GPGS::SavedGameName)) << "not a saved game";
    confirmLoad();
    run(0.1);
    EXPECT_EQ(message(), word("LOAD_COMPLETE"));
    EXPECT_EQ(prefs().GetInt(Keys::Gold), 200);
}

TEST_F(GameServicesTest, SavedGameNamesAndFoldersNeverLeaveWhereTheyBelong) {
    for (const std::string& bad :
         std::vector<std::string>{"", "../velmora", "a/b", "..", ".", "velmora.save", "a b", std::string(65, 'a'),
                                  std::string("ab\0c", 4), "/etc/passwd"}) {
        // Separators, dots, blanks, a zero byte, an empty name and one of 65 characters all fail,
        // and fileOf then gives an empty path instead of one outside the folder.
        EXPECT_FALSE(LocalGameService::isSafeName(bad)) << eng::quoteForLog(bad);
        EXPECT_EQ(local().fileOf(bad), "");
    }
    EXPECT_TRUE(LocalGameService::isSafeName("velmora"));
    signIn();
    // Starts as Success, so the check below also proves that the callback was called.
    services::Status got = services::Status::Success;
    local().openSavedGame("../escape", [&got](services::Status s, services::SavedGame) { got = s; });
    engine().step();
    EXPECT_EQ(got, services::Status::BadInput);
    // Where "../escape" would have landed, one level above the saves folder.
    EXPECT_FALSE(fs::exists(dir_ / "escape.save"));

    // The folder comes from the settings: an absolute path, else the default next to the store.
    const auto def = LocalGameService::defaultConfig("/home/p/.local/share/princess_rpg/settings.db", "");
    EXPECT_EQ(def.savesFolder, "/home/p/.local/share/princess_rpg/saves");
    EXPECT_EQ(def.databasePath, "/home/p/.local/share/princess_rpg/services.db");
    EXPECT_EQ(LocalGameService::defaultConfig("/s/settings.db", "/sync/princess").savesFolder, "/sync/princess");
    // A relative path, one with "~" and one with a line break are passed over in favour of the
    // default folder next to the store.
    for (const std::string chosen : {"relative/saves", "~/saves", "/tmp/a\nb"})
        EXPECT_EQ(LocalGameService::defaultConfig("/s/settings.db", chosen).savesFolder, "/s/saves") << chosen;
    EXPECT_EQ(LocalGameService::defaultConfig("", "/sync").savesFolder, "") << "no files for a store in memory";

    // The player changes the folder: the next request uses it.
    LocalGameService::Config following = config();
    // With this on, the folder is looked up in the settings again for each request; without it the
    // configured one stays.
    following.folderFromSetting = true;
    services::install(engine(), std::make_unique<LocalGameService>(engine(), following));
    const std::string sync = (dir_ / "sync").string();
    prefs().SetString(Keys::SavedGameFolder, sync);
    EXPECT_EQ(local().fileOf("velmora"), sync + "/velmora.save");
    // A relative folder is ignored, and the configured one is used as if nothing had been set.
    prefs().SetString(Keys::SavedGameFolder, "sync");
    EXPECT_EQ(local().fileOf("velmora"), (dir_ / "saves" / "velmora.save").string());
    prefs().DeleteKey(Keys::SavedGameFolder);
    EXPECT_EQ(local().fileOf("velmora"), (dir_ / "saves" / "velmora.save").string());
    // Slashes and blanks are dropped and dots are kept; an empty name becomes "Player".
    EXPECT_EQ(LocalGameService::playerIdFrom("a/../b c"), "a..bc");
    EXPECT_EQ(LocalGameService::playerIdFrom(""), "Player");
}

// ---- Achievements and scores -------------------------------------------------------------------------

TEST_F(GameServicesTest, AchievementsReachTheServiceOnceAndAreRememberedWhenConfirmed) {
    loadMain();
    eng::GameObject* gpgs = path("GPGS");
    // Names without a row report nothing.
    for (const char* name : {"Achievement_C_Get", "Achievement_I_Level_5", "", "achievement_a_level_5",
                             "Achievement_A_Level_5 ", "Achievement_Boss_PA_Kill_1"})
        eng::SendMessage(gpgs, "SendAchievement", eng::Value(std::string(name)));
    // Names that differ only in case or by a trailing blank do not match, so not one of these got
    // as far as the service.
    EXPECT_EQ(local().progressReports(), 0);

    // Signed out: reported, refused, nothing stored.
    eng::SendMessage(gpgs, "SendAchievement", eng::Value(std::string("Achievement_A_Level_5")));
    engine().step();
    // The report is counted although it is refused. The key stays unset, so the achievement is not
    // marked as done.
    EXPECT_EQ(local().progressReports(), 1);
    EXPECT_FALSE(prefs().HasKey("Achievement_A_Level_5"));

    signIn();
    // Empties the log after signing in, so that the check below sees the writes of this one
    // achievement alone.
    prefs().clearWriteLog();
    eng::SendMessage(gpgs, "SendAchievement", eng::Value(std::string("Achievement_Z_Kill_60")));
    // Counted as soon as it is asked, while the key waits for the answer one step later.
    EXPECT_EQ(local().progressReports(), 2);
    EXPECT_FALSE(prefs().HasKey("Achievement_Z_Kill_60")) << "stored once the service confirms";
    engine().step();
    EXPECT_EQ(prefs().GetString("Achievement_Z_Kill_60"), "Y");
    EXPECT_TRUE(local().unlocked("achievement_z_kill_60"));
    EXPECT_THAT(prefs().writeLog(),
                ::testing::ElementsAre(eng::SettingsStore::WriteRecord{"set", "Achievement_Z_Kill_60"}));

    // The answer arrives after the scene that asked has gone.
    eng::SendMessage(gpgs, "SendAchievement", eng::Value(std::string("Achievement_B_Get")));
    // The scene changes between asking and answering. The answer must still be stored, so it
    // cannot depend on the GPGS object that asked.
    ASSERT_TRUE(engine().LoadSceneNow("Battle"));
    EXPECT_EQ(prefs().GetString("Achievement_B_Get"), "");
    engine().step();
    EXPECT_EQ(prefs().GetString("Achievement_B_Get"), "Y");
    // The three are the refused one, Z and B; the names without a row added nothing.
    EXPECT_EQ(local().progressReports(), 3) << "each achievement reaches the service once";
}

TEST_F(GameServicesTest, ScoresArePostedWhileSignedInOnceAndInRange) {
    loadMain();
    // Sends the table that the game's scripts send. An empty board name leaves BoardID out
    // altogether.
    auto report = [&](eng::Value score, std::string board) {
        eng::ValueTable ht;
        ht.set("Score", score);
        if (!board.empty()) ht.set("BoardID", eng::Value(board));
        eng::SendMessage(path("GPGS"), "SendBoardScore", eng::Value(ht));
        // Gives the service its step to answer, so the checks can follow the call directly.
        engine().step();
    };
    const std::string a = GPGS::LevelBoard("A");
    report(eng::Value(12), a);
    EXPECT_EQ(local().scoreReports(), 0) << "dropped while signed out";
    EXPECT_EQ(g().LogIns, 0) << "and no sign-in started";
    EXPECT_EQ(local().bestScore(a), std::nullopt);

    signIn();
    report(eng::Value(12), a);
    EXPECT_EQ(local().scoreReports(), 1);
    EXPECT_EQ(local().bestScore(a), 12);
    report(eng::Value(5), a);
    // The 5 is still reported and counted; it is the board that holds on to 12.
    EXPECT_EQ(local().bestScore(a), 12) << "a board keeps the best";
    report(eng::Value(7), "");  // princess J has no board
    report(eng::Value(std::string("twelve")), a);
    // Still the two reports of 12 and 5: a score without a board and one that is no number are
    // dropped before they reach the service.
    EXPECT_EQ(local().scoreReports(), 2);
    const std::string wave(GPGS::Board_UnlimitedWave);
    report(eng::Value(std::string("99999999999999999999999")), wave);
    // Digits beyond the 64-bit range end at its largest value and do not wrap around.
    EXPECT_EQ(local().bestScore(wave), std::numeric_limits<int64_t>::max());
    // Too large for 32 bits, so it shows that the score stays 64 bits wide all the way.
    report(eng::Value(int64_t{5000000000}), std::string(GPGS::Board_RankMode_2));
    EXPECT_EQ(local().bestScore(std::string(GPGS::Board_RankMode_2)), int64_t{5000000000});
}

// Signed in at the title, the endless dungeon's new best reaches its board from "Battle".
TEST_F(GameServicesTest, ASignInMadeInMainPostsTheScoresOfBattle) {
    loadMain();
    signIn();
    choose("UNLIMITED");
    team({"A"});
    prefs().SetInt(Keys::Rank_Dungeon_Mode, 0);
    // The best so far is 30 waves, so clearing one more gives 31 and makes a new best to post.
    prefs().SetInt(Keys::DungeonClearCount_Max("UNLIMITED"), 30);
    loadBattle();
    at(1.5);
    clearWave();
    engine().step();
    // The sign-in was made in "Main", and the score comes from another scene through the same
    // service.
    EXPECT_EQ(local().bestScore(std::string(GPGS::Board_UnlimitedWave)), 31);
    EXPECT_EQ(local().scoreReports(), 1);
}

TEST_F(GameServicesTest, ScoresAndAchievementsAreKeptInTheServicesFile) {
    signIn();
    local().reportScore(44, std::string(GPGS::Board_RankMode_1), nullptr);
    local().reportProgress("achievement_b_get", 100.0, nullptr);
    // Half the progress is accepted but does not unlock anything, and an unknown id must not
    // disturb the others.
    local().reportProgress("achievement_d_get", 50.0, nullptr);
    local().reportProgress("no_such_achievement", 100.0, nullptr);
    engine().step();
    // A new service object on the same files, so whatever it knows was read back from the
    // database. The sign-in is not among that and has to be made again.
    installService();
    signIn();
    EXPECT_EQ(local().bestScore(std::string(GPGS::Board_RankMode_1)), 44);
    EXPECT_TRUE(local().unlocked("achievement_b_get"));
    EXPECT_FALSE(local().unlocked("achievement_d_get"));
    EXPECT_EQ(services::achievements().size(), 182u);
    EXPECT_EQ(services::leaderboards().size(), 13u);
}

// ---- The service's screens ---------------------------------------------------------------------------

TEST_F(GameServicesTest, TheTitleButtonsOpenTheWindowsOrSayWhyNot) {
    loadMain();
    tap("CanvasMain/MenuObject/Button_LearderBoard");
    EXPECT_FALSE(shown(kBoards));
    EXPECT_EQ(message(), word("SERVICES_SIGN_IN_FIRST"));
    EXPECT_EQ(g().LogIns, 1);
    engine().step();  // the sign-in answers; the button does its job when pressed again
    EXPECT_FALSE(shown(kBoards));

    // The boards begin with the princess levels in letter order, so C's 57 appears in the third
    // row. A board without a score shows "-".
    local().reportScore(57, GPGS::LevelBoard("C"), nullptr);
    tap("CanvasMain/MenuObject/Button_LearderBoard");
    ASSERT_TRUE(shown(kBoards));
    EXPECT_EQ(textAt(std::string(kBoards) + "/Window/Txt_Title"), "Leaderboards");
    EXPECT_EQ(textAt(std::string(kBoards) + "/Window/Txt_Player"), "Signed in as Tester");
    EXPECT_EQ(textAt(std::string(kBoards) + "/Window/Row_1/Txt_Name"), "Aria's level");
    EXPECT_EQ(textAt(std::string(kBoards) + "/Window/Row_1/Txt_Score"), "-");
    EXPECT_EQ(textAt(std::string(kBoards) + "/Window/Row_3/Txt_Score"), "57");
    EXPECT_EQ(textAt(std::string(kBoards) + "/Window/Row_13/Txt_Name"), "Best damage in ranking mode 4");
    tap(std::string(kBoards) + "/Window/Button_Close");
    EXPECT_FALSE(shown(kBoards));

    // One achievement from the front of the list and one from the last page, so the count and both
    // ends can be checked.
    local().reportProgress("achievement_b_get", 100, nullptr);
    local().reportProgress("achievement_z_kill_60", 100, nullptr);
    engine().step();
    tap("CanvasMain/MenuObject/Button_Achievement");
    ASSERT_TRUE(shown(kAchievements));
    const std::string w = std::string(kAchievements) + "/Window/";
    EXPECT_EQ(textAt(w + "Txt_Count"), "Achieved 2 of 182");
    // Ten rows to a page make 19 pages out of 182.
    EXPECT_EQ(textAt(w + "Txt_Page"), "1 / 19");
    EXPECT_EQ(textAt(w + "Row_1/Txt_Name"), "Bianca joins the team");
    EXPECT_EQ(textAt(w + "Row_1/Txt_State"), "\u2605");
    EXPECT_EQ(textAt(w + "Row_7/Txt_Name"), "Aria reaches level 5");
    EXPECT_EQ(textAt(w + "Row_7/Txt_State"), "\u2606");
    // 18 presses reach the last page; the other 7 must leave it there and not run past the end.
    for (int i = 0; i < 25; ++i) tap(w + "Button_Next");
    EXPECT_EQ(textAt(w + "Txt_Page"), "19 / 19");
    EXPECT_EQ(textAt(w + "Row_2/Txt_Name"), "Defeat the boss of dungeon Z (x60)");
    EXPECT_EQ(textAt(w + "Row_2/Txt_State"), "\u2605");
    EXPECT_FALSE(shown(w + "Row_3")) << "182 rows: the last page holds two";
    tap(w + "Button_Prev");
    EXPECT_EQ(textAt(w + "Txt_Page"), "18 / 19");
    // The rows hidden on the short last page have to come back on a full one.
    EXPECT_TRUE(shown(w + "Row_10"));
}

// Every text of both windows in each language: from the word list, never an id or English.
TEST_F(GameServicesTest, TheWindowsSpeakThePlayersLanguage) {
    for (const char* lang : {"KO", "EN", "JP", "CH1", "CH2"}) {
        SCOPED_TRACE(lang);
        fresh();
        installService();
        // Set before the scene loads, so its labels start in this language.
        prefs().SetString(Keys::Lang, lang);
        loadMain();
        signIn();
        auto& windows = *script<ServiceWindow_Cntr>("Service_Windows");
        windows.OpenLeaderBoard();
        run(0.1);  // the titles' word labels start
        std::vector<std::string> texts;
        for (const std::string& p :
             {std::string(kBoards) + "/Window/Txt_Title", std::string(kBoards) + "/Window/Txt_Player",
              std::string(kBoards) + "/Window/Row_9/Txt_Name"})
            texts.push_back(textAt(p));
        windows.OpenAchievement();
        run(0.1);
        for (const char* p :
             {"/Window/Txt_Title", "/Window/Txt_Count", "/Window/Row_1/Txt_Name", "/Window/Row_7/Txt_Name"})
            texts.push_back(textAt(std::string(kAchievements) + p));
        // Jumps towards the middle of the list, so that names from there are checked as well
        // without pressing through each page.
        windows.Page = 10;
        windows.NextPage();
        texts.push_back(textAt(std::string(kAchievements) + "/Window/Row_1/Txt_Name"));
        // An id left in place shows up by its "SERVICES_" prefix and a placeholder that was not
        // filled in by its brace. The English words are looked for in the other four languages
        // only.
        for (const std::string& t : texts) {
            EXPECT_FALSE(t.empty());
            EXPECT_EQ(t.find("SERVICES_"), std::string::npos) << t;
            EXPECT_EQ(t.find('{'), std::string::npos) << t;
            if (std::string(lang) != "EN") {
                for (const char* english : {"Leaderboards", "Achieve", "Signed", "Bianca", "Defeat", "level"})
                    EXPECT_EQ(t.find(english), std::string::npos) << t;
            }
        }
    }
}

}  // namespace
}  // namespace servicestest
