// Keys down and up per frame, held keys, the raw axes, and the driver's `key` command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "platform/Engine.h"
#include "platform/HeadlessDriver.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "support/EngineStateGuard.h"

using eng::KeyCode;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace keytest {

// Reads the keys in its Update, as the game's scripts do.
class KeyReader : public eng::Component {
    ENG_SCRIPT(KeyReader)
public:
    // Gets one entry per Update, in frame order, so a test can compare the whole run at once. A
    // frame where none of the three queries is true is stored as "-".
    std::vector<std::string> seen;
    void Update() override {
        std::string s;
        if (eng::Input::GetKeyDown(KeyCode::Escape)) s += "down ";
        if (eng::Input::GetKey(KeyCode::Escape)) s += "held ";
        if (eng::Input::GetKeyUp(KeyCode::Escape)) s += "up ";
        // Each word is added with a trailing space, so the last character is cut off: "down held "
        // becomes "down held".
        seen.push_back(s.empty() ? "-" : s.substr(0, s.size() - 1));
    }
};
ENG_REGISTER_SCRIPT(KeyReader)

class KeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        state_.emplace();
        engine_ = std::make_unique<eng::Engine>();
    }
    void TearDown() override {
        // The engine goes first, so the guard set up before it in SetUp also outlives it.
        engine_.reset();
        state_.reset();
    }
    std::optional<testsupport::EngineStateGuard> state_;
    std::unique_ptr<eng::Engine> engine_;
};

TEST_F(KeyTest, DownAndUpLastOneFrameHeldLastsUntilReleased) {
    auto* reader = engine_->CreateObject("Reader")->AddComponent<KeyReader>();
    // What is queued before each frame.
    enum Q { None, Down, Up, DownUp, UpDown };
    // The two Ups at the end differ: the first releases the key left held by UpDown and reads
    // "up", the second finds nothing held and reads "-".
    const Q frames[] = {Down, None, None, Up, None, DownUp, UpDown, Up, Up};
    for (Q q : frames) {
        if (q == Down || q == DownUp) eng::Input::queueKeyDown(KeyCode::Escape);
        if (q == Up || q == DownUp || q == UpDown) eng::Input::queueKeyUp(KeyCode::Escape);
        // Queued after the up above, because order within a frame matters: the key ends held here,
        // while DownUp ends released.
        if (q == UpDown) eng::Input::queueKeyDown(KeyCode::Escape);
        engine_->step();
    }
    EXPECT_THAT(reader->seen, ElementsAre("down held", "held", "held", "up", "-",
                                          "down up",    // pressed and released within one frame
                                          "down held",  // a release with nothing held is no event
                                          "up", "-"));
}

TEST_F(KeyTest, AxesReadTheMovementKeys) {
    struct Case {
        std::set<KeyCode> held;
        float horizontal, vertical;
    } cases[] = {
        {{}, 0, 0},
        {{KeyCode::D}, 1, 0},
        {{KeyCode::RightArrow}, 1, 0},
        {{KeyCode::A}, -1, 0},
        {{KeyCode::LeftArrow}, -1, 0},
        {{KeyCode::A, KeyCode::D}, 0, 0},
        {{KeyCode::LeftArrow, KeyCode::D}, 0, 0},
        {{KeyCode::A, KeyCode::LeftArrow}, -1, 0},
        {{KeyCode::W}, 0, 1},
        {{KeyCode::DownArrow, KeyCode::D}, 1, -1},
        {{KeyCode::Space, KeyCode::H}, 0, 0},
    };
    std::set<KeyCode> held;
    for (const Case& c : cases) {
        // The ups must be queued before the downs. D is in both {A, D} and {LeftArrow, D}, so it
        // is released and pressed again in one frame and has to end held.
        for (KeyCode k : held) eng::Input::queueKeyUp(k);
        for (KeyCode k : c.held) eng::Input::queueKeyDown(k);
        held = c.held;
        engine_->step();
        EXPECT_EQ(eng::Input::GetAxisRaw("Horizontal"), c.horizontal);
        EXPECT_EQ(eng::Input::GetAxisRaw("Vertical"), c.vertical);
        // GetAxis is expected to reach the full value in the same frame as the raw axis, with no
        // ramp.
        EXPECT_EQ(eng::Input::GetAxis("Horizontal"), c.horizontal);
    }
    EXPECT_EQ(eng::Input::GetAxisRaw("Jump"), 0);
    // The repeated query is what tests the single log line: a warning on each call would make the
    // count below 2.
    EXPECT_EQ(eng::Input::GetAxisRaw("Jump"), 0);
    EXPECT_EQ(eng::Log::lines().size(), 1u);  // logged once
    EXPECT_TRUE(eng::Log::contains("unknown input axis \"Jump\""));
}

TEST_F(KeyTest, KeyNamesAndHeldKeysAcrossAScene) {
    const struct {
        const char* name;
        KeyCode key;
    } names[] = {{"Escape", KeyCode::Escape},
                 {"esc", KeyCode::Escape},
                 {"SPACE", KeyCode::Space},
                 {"Left", KeyCode::LeftArrow},
                 {"RightArrow", KeyCode::RightArrow},
                 {"y", KeyCode::Y},
                 {"Enter", KeyCode::Return},
                 {"F13", KeyCode::None},
                 {"", KeyCode::None}};
    // Covers mixed case, short forms such as "Left" and "Enter", and unknown or empty names, which
    // give KeyCode::None.
    for (const auto& n : names) EXPECT_EQ(eng::keyFromName(n.name), n.key) << n.name;
    EXPECT_STREQ(eng::keyName(KeyCode::LeftArrow), "LeftArrow");

    // A key held while the scene changes is still held after it.
    eng::Input::queueKeyDown(KeyCode::D);
    // This frame takes in the press before the scene changes; the step after the change shows that
    // a further frame doesn't drop it.
    engine_->step();
    engine_->LoadSceneNow("Nowhere");
    engine_->step();
    EXPECT_TRUE(eng::Input::GetKey(KeyCode::D));
    EXPECT_EQ(eng::Input::GetAxisRaw("Horizontal"), 1);
    // A new engine starts with nothing held.
    engine_.reset();
    engine_ = std::make_unique<eng::Engine>();
    EXPECT_FALSE(eng::Input::GetKey(KeyCode::D));
}

TEST_F(KeyTest, DriverKeyIsDownOneFrameAndUpTheNext) {
    engine_->setStore(eng::SettingsStore::OpenInMemory());
    auto* reader = engine_->CreateObject("Reader")->AddComponent<KeyReader>();
    std::ostringstream out, err;
    eng::Driver driver(*engine_, out, err);
    EXPECT_TRUE(driver.run("key Escape"));
    EXPECT_TRUE(driver.run("frames 2"));
    EXPECT_TRUE(driver.run("key esc"));
    EXPECT_TRUE(driver.run("key esc"));  // again before the up arrived: the up and the new press
    EXPECT_TRUE(driver.run("frames 1"));
    // Each successful key command runs one frame itself, so there are 1 + 2 + 1 + 1 + 1 = 6
    // entries. In the fifth, the up owed from the previous press and the new press land together,
    // so all three queries are true; the last frame delivers the second press's up.
    EXPECT_THAT(reader->seen, ElementsAre("down held", "up", "-", "down held", "down held up", "up"));
    EXPECT_FALSE(driver.run("key Jump"));
    EXPECT_FALSE(driver.run("key"));
    EXPECT_THAT(err.str(), HasSubstr("key: unknown key \"Jump\""));
    // Only the unknown name and the missing argument count as failures; the five commands before
    // them add nothing.
    EXPECT_EQ(driver.failures(), 2);
}

}  // namespace keytest
