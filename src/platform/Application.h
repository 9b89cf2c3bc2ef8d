#pragma once
// The application model: screen size and safe area, frame rate and power settings, opening web
// addresses, quitting. Headless the settings are plain state (the window back end applies them).
//
// Also the helper that keeps one state object per engine (engineState<T>), used by the input,
// layout and application models.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Engine.h"

namespace eng {

// An axis-aligned rectangle: x, y = bottom-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec3 center() const { return {x + width * 0.5f, y + height * 0.5f, 0}; }
    // Edges included on the low side, excluded on the high side; an empty rect holds nothing.
    bool contains(const Vec3& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

// One T per engine (Engine::state), made on first use and freed with the engine. If T has
// `void onSceneUnload()` it runs whenever the engine tears a scene down.
template <class T>
T& engineState(Engine& e) {
    return *e.state<T>([](Engine& engine, const std::shared_ptr<T>& s) {
        if constexpr (requires(T & t) { t.onSceneUnload(); }) {
            std::weak_ptr<T> weak = s;
            engine.onSceneUnload([weak] {
                if (auto st = weak.lock()) st->onSceneUnload();
            });
        }
    });
}

// Sleep timeouts (Application::sleepTimeout).
inline constexpr int kNeverSleep = -1;
inline constexpr int kSystemSleep = -2;

class Application {
public:
    // Screen size in pixels (headless 1920x1080) and the safe area (the whole screen unless set).
    static int screenWidth();
    static int screenHeight();
    // Sets the size; the safe area follows it unless one was set. Sizes below 1 are taken as 1.
    static void setScreenSize(int width, int height);
    static Rect safeArea();
    static void setSafeArea(const Rect& r);

    // Stored settings (no-ops headless): -1 = the platform default.
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    static int sleepTimeout();
    static void setSleepTimeout(int t);
    static bool multiTouchEnabled();
    static void setMultiTouchEnabled(bool on);
    static bool runInBackground();
    static void setRunInBackground(bool on);

    // Opens a web address in the browser. Only http:// and https:// addresses with a host and no
    // spaces or control characters are taken (anything else is refused, logged, false). The
    // address is handed to the opener as one argument, never through a shell. Headless the
    // address is recorded (openedUrls) and nothing is started.
    static bool OpenURL(const std::string& url);
    static bool isOpenableUrl(std::string_view url);
    // The addresses opened, the latest kKeptUrls at least.
    static constexpr size_t kKeptUrls = 64;
    static const std::vector<std::string>& openedUrls();
    // The window back end installs the real opener (openWithSystem); headless there is none.
    static void setUrlOpener(std::function<bool(const std::string&)> opener);
    // Starts `program` (searched on PATH) with `args` as separate arguments through posix_spawnp
    // — no shell — and does not wait. The child's id, or -1 (logged) when it could not start;
    // the caller reaps the child (waitpid).
    static int spawnDetached(const std::string& program, const std::vector<std::string>& args);
    // The desktop opener: xdg-open with the address as its one argument.
    static bool openWithSystem(const std::string& url);

    // Asks the engine to stop after this frame.
    static void Quit();
    static bool isQuitting();
};

// Short names for the screen, for game code.
namespace Screen {
inline int width() { return Application::screenWidth(); }
inline int height() { return Application::screenHeight(); }
inline Rect safeArea() { return Application::safeArea(); }
}  // namespace Screen

}  // namespace eng
