// The orthographic camera's conversions, which camera is the main one, and the application
// model: screen size, stored settings, opening web addresses without a shell, quitting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <cmath>
#include <filesystem>

#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneFile.h"
#include "platform/Ui.h"
#include "support/EngineStateGuard.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace cameratest {

::testing::AssertionResult near(const eng::Vec3& a, const eng::Vec3& b, float tol = 1e-3f) {
    // Each axis is compared on its own and the tolerance itself still passes. A NaN fails the
    // comparison, so it can't slip through as equal.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The guard has to exist before the engine is built, and TearDown undoes the two in
        // reverse, so the engine's whole life falls inside the guard's.
        state_.emplace();
        engine_ = std::make_unique<eng::Engine>();
    }
    void TearDown() override {
        engine_.reset();
        state_.reset();
    }
    // Leaves the tag alone and the component enabled, so the name and creation order alone decide
    // how Camera::main() ranks the result until a test changes more.
    eng::Camera* camera(const std::string& name, eng::Vec3 pos, float size) {
        eng::GameObject* o = engine_->CreateObject(name);
        o->setPosition(pos);
        auto* c = o->AddComponent<eng::Camera>();
        c->orthographicSize = size;
        return c;
    }
    // Optional so that SetUp and TearDown choose when the guard starts and ends, instead of the
    // fixture's construction.
    std::optional<testsupport::EngineStateGuard> state_;
    std::unique_ptr<eng::Engine> engine_;
};

TEST_F(CameraTest, ScreenAndWorldConvertBothWays) {
    // Screen coordinates are pixels from the bottom left, with z as the distance from the camera:
    // 10 from z = -10 lands on world z 0. Half the view height is size and half the width is size
    // * w / h. For size 2.5, pixel 1440 of 1920 is halfway from the centre to the right edge, so x
    // is 2.5 * 16/9 / 2, about 2.22, and pixel 810 of 1080 gives y 1.25.
    struct Case {
        int w, h;
        eng::Vec3 camPos;
        float size;
        eng::Vec3 screen, world;
    } cases[] = {
        {1920, 1080, {0, 0, -10}, 5, {960, 540, 10}, {0, 0, 0}},
        {1920, 1080, {0, 0, -10}, 5, {0, 0, 10}, {-5 * 16.0f / 9.0f, -5, 0}},
        {1920, 1080, {0, 0, -10}, 5, {1920, 1080, 10}, {5 * 16.0f / 9.0f, 5, 0}},
        {1920, 1080, {4, -2, -10}, 5, {960, 540, 10}, {4, -2, 0}},
        {1920, 1080, {0, 0, -10}, 2.5f, {1440, 810, 10}, {2.5f * 16.0f / 9.0f / 2, 1.25f, 0}},
        // Portrait: the height still shows 2 x size units, the width less.
        {1080, 1920, {0, 0, -10}, 5, {1080, 960, 10}, {5 * 9.0f / 16.0f, 0, 0}},
        {1280, 720, {10, 0, -10}, 6, {0, 720, 10}, {10 - 6 * 16.0f / 9.0f, 6, 0}},
    };
    // One camera serves all the cases while screen, position and size change under it, so a
    // conversion that kept an earlier aspect or size would fail.
    eng::Camera* cam = camera("MainCamera", {}, 5);
    for (const Case& c : cases) {
        eng::Application::setScreenSize(c.w, c.h);
        cam->gameObject()->setPosition(c.camPos);
        cam->orthographicSize = c.size;
        EXPECT_TRUE(near(cam->screenToWorld(c.screen), c.world)) << c.w << "x" << c.h << " " << c.screen.x;
        EXPECT_TRUE(near(cam->worldToScreen(c.world), c.screen)) << c.w << "x" << c.h << " " << c.screen.x;
    }
    // Still the screen of the last case in the table.
    EXPECT_FLOAT_EQ(cam->aspect(), 1280.0f / 720.0f);
    // A camera of size 0 (or less) sees a point: numbers stay finite.
    cam->orthographicSize = 0;
    // World to screen divides by the view size, which is where a size of 0 would give infinity or
    // NaN.
    const eng::Vec3 s = cam->worldToScreen({1, 1, 0});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    cam->orthographicSize = -3;
    EXPECT_TRUE(std::isfinite(cam->screenToWorld({5, 5, 0}).x));
}

// The cameras are created from the lowest rank to the highest, so each new one has to overtake
// those before it. Taking them out again in turn shows the choice is made afresh at each call.
TEST_F(CameraTest, MainIsTheCameraOnMainCameraThenTaggedThenFirst) {
    EXPECT_EQ(eng::Camera::main(), nullptr);
    eng::Camera* first = camera("UiCamera", {}, 5);
    EXPECT_EQ(eng::Camera::main(), first);
    eng::Camera* tagged = camera("Cam2", {}, 5);
    tagged->gameObject()->setTag("MainCamera");
    EXPECT_EQ(eng::Camera::main(), tagged);
    eng::Camera* named = camera("MainCamera", {}, 5);
    EXPECT_EQ(eng::Camera::main(), named);
    // Hiding the object rules a camera out, and so does disabling just the component, as done to
    // the tagged one next.
    named->gameObject()->SetActive(false);
    EXPECT_EQ(eng::Camera::main(), tagged);
    tagged->setEnabled(false);
    EXPECT_EQ(eng::Camera::main(), first);
}

TEST_F(CameraTest, CameraFieldsFromAFile) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        R"(<Object name="MainCamera" position="1 2 -10">
             <Component type="Camera" orthographicSize="6.5" backgroundColor="#102030FF" blur="true"/>
           </Object>)"));
    eng::GameObject* o = eng::SceneFile::buildObject(*engine_, doc.child("Object"), nullptr);
    auto* cam = o->GetComponent<eng::Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 6.5f);
    // The hex pairs 10, 20, 30 and FF are 16, 32, 48 and 255, each divided by 255, with alpha
    // last.
    EXPECT_EQ(cam->backgroundColor, (eng::Color{16 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1}));
    EXPECT_TRUE(cam->blur);
    // Reading the field back must give the same text, so the conversion to bytes has to round
    // 16/255 back to exactly 10 hex.
    EXPECT_EQ(cam->getField("backgroundColor").asString(), "#102030FF");
    // Pixel 960, 540 is the centre only on the default 1920 x 1080 screen, which this test leaves
    // unchanged. The centre maps to the camera's own x and y, 1 and 2, taken from the position
    // attribute.
    EXPECT_TRUE(near(cam->screenToWorld({960, 540, 10}), {1, 2, 0}));
}

TEST_F(CameraTest, ApplicationKeepsItsSettingsPerEngine) {
    // Nothing has been set yet, so these are a new engine's defaults. Application and Screen must
    // report the same values.
    EXPECT_EQ(eng::Application::screenWidth(), 1920);
    EXPECT_EQ(eng::Screen::height(), 1080);
    EXPECT_EQ(eng::Application::safeArea(), (eng::Rect{0, 0, 1920, 1080}));
    eng::Application::setScreenSize(2340, 1080);
    EXPECT_EQ(eng::Application::safeArea(), (eng::Rect{0, 0, 2340, 1080}));  // follows the screen
    eng::Application::setSafeArea({80, 0, 2180, 1080});                      // a notch
    eng::Application::setScreenSize(2400, 1080);
    EXPECT_EQ(eng::Screen::safeArea(), (eng::Rect{80, 0, 2180, 1080}));  // set: kept
    // Sizes below 1 are raised to 1, which keeps an aspect of width over height from dividing by
    // zero.
    eng::Application::setScreenSize(0, -5);
    EXPECT_EQ(eng::Application::screenWidth(), 1);
    EXPECT_EQ(eng::Application::screenHeight(), 1);

    eng::Application::setTargetFrameRate(60);
    eng::Application::setSleepTimeout(eng::kNeverSleep);
    eng::Application::setMultiTouchEnabled(false);
    eng::Application::setRunInBackground(true);
    EXPECT_EQ(eng::Application::targetFrameRate(), 60);
    EXPECT_EQ(eng::Application::sleepTimeout(), eng::kNeverSleep);
    EXPECT_FALSE(eng::Application::multiTouchEnabled());
    EXPECT_TRUE(eng::Application::runInBackground());

    // With multi-touch off, a second finger is ignored.
    eng::Application::setScreenSize(1920, 1080);
    eng::Input::queuePointerDown({10, 10, 0}, 1);
    engine_->step();
    EXPECT_EQ(eng::Input::touchCount(), 0);

    // Quit only raises a request that can be read back: the process and the engine go on, and the
    // test continues after it.
    eng::Application::Quit();
    EXPECT_TRUE(engine_->quitRequested());
    EXPECT_TRUE(eng::Application::isQuitting());

    // A new engine starts over.
    engine_.reset();
    // The old engine is already gone by now. Assigning without the reset would build the new one
    // while the old one was still alive.
    engine_ = std::make_unique<eng::Engine>();
    EXPECT_EQ(eng::Application::screenWidth(), 1920);
    EXPECT_EQ(eng::Application::targetFrameRate(), -1);
    EXPECT_TRUE(eng::Application::multiTouchEnabled());
}

TEST_F(CameraTest, OpenUrlTakesOnlyWebAddresses) {
    // An accepted address has an http or https scheme in either case, a host that isn't empty, and
    // no space or line break. An escaped %20 is fine, and the scheme must stand at the very start,
    // so a leading dash is refused.
    const struct {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.com/privacy", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/a?b=c#d", true},
        {"https://user@example.com:8080/x", true},
        {"https://example.com/a%20b", true},
        {"", false},
        {"example.com", false},
        {"ftp://example.com/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--new", false},
        {"https://example.com/$(reboot)", true},  // harmless: never seen by a shell
        {"-https://example.com", false},
        {"xdg-open://x", false},
    };
    // Gathers the accepted addresses in table order. The comparison after the loop then also fails
    // if a refused one was recorded, or one was recorded twice.
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(eng::Application::isOpenableUrl(c.url), c.ok) << c.url;
        // OpenURL must agree with isOpenableUrl on each address, so a caller can check first and
        // rely on the answer.
        EXPECT_EQ(eng::Application::OpenURL(c.url), c.ok) << c.url;
        if (c.ok) expected.push_back(c.url);
    }
    // Headless the accepted addresses are recorded, none is opened.
    EXPECT_EQ(eng::Application::openedUrls(), expected);
    EXPECT_TRUE(eng::Log::contains("OpenURL refused \"file:///etc/passwd\""));

    // An installed opener receives the address as it is.
    std::vector<std::string> got;
    eng::Application::setUrlOpener([&](const std::string& u) {
        got.push_back(u);
        return true;
    });
    // The characters ;, & and | have a meaning in a shell, so they show that the address arrives
    // unquoted and uncut.
    EXPECT_TRUE(eng::Application::OpenURL("https://example.com/?q=a;b&c=|d"));
    EXPECT_FALSE(eng::Application::OpenURL("ftp://example.com"));
    // Exactly one entry: the ftp address was refused before the opener was called.
    EXPECT_THAT(got, ElementsAre("https://example.com/?q=a;b&c=|d"));
}

TEST_F(CameraTest, SpawnedProgramsGetTheirArgumentsWithoutAShell) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    // Clearing it first removes leftovers from an earlier run that had the same id.
    const fs::path dir = fs::temp_directory_path() / ("princess_spawn_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // One argument full of shell syntax: a shell would make several files, or run `id`.
    const std::string name = "a b;c $(id) |d";
    // The path goes in as a single list element, so touch must receive it as one argument despite
    // its spaces.
    int pid = eng::Application::spawnDetached("touch", {(dir / name).string()});
    ASSERT_GT(pid, 0);
    int status = 0;
    // Waiting works only on a direct child, so the returned id must be that of the program itself
    // and nothing else may have reaped it. It also makes sure touch has finished before the folder
    // is listed.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> made;
    for (const auto& e : fs::directory_iterator(dir)) made.push_back(e.path().filename().string());
    // One file with the whole name: splitting at the spaces or running the $(id) part would give
    // other names or more files.
    EXPECT_THAT(made, ElementsAre(name));
    fs::remove_all(dir);

    // A program that can't be started must be reported by the call itself, not by a child that
    // starts and then exits with an error.
    EXPECT_EQ(eng::Application::spawnDetached("no-such-program-here", {}), -1);
    EXPECT_TRUE(eng::Log::contains("could not start no-such-program-here"));
}

}  // namespace cameratest
