/*
 * Keeps one AppState per engine and serves the screen, power and touch settings from it, so they
 * belong to whichever engine is current. The safe area follows the screen size until one is set.
 * OpenURL works in steps: isOpenableUrl checks the address, the address is recorded, and then the
 * installed opener, if there is one, decides the result. openWithSystem repeats the check and
 * starts xdg-open through spawnDetached.
 */
#include "platform/Application.h"

#include <spawn.h>
#include <sys/types.h>

#include <cctype>

#include "platform/KeptRecord.h"

// POSIX leaves the declaration of environ to the program; spawnDetached passes it on so the child
// inherits this process's environment.
extern char** environ;

namespace eng {

namespace {

struct AppState {
    int width = 1920, height = 1080;
    bool safeAreaSet = false;
    Rect safeArea{0, 0, 1920, 1080};
    int targetFrameRate = -1;
    int sleepTimeout = kSystemSleep;
    bool multiTouch = true;
    bool runInBackground = false;
    std::vector<std::string> opened;
    std::function<bool(const std::string&)> opener;  // none headless
};

AppState& app() { return engineState<AppState>(Engine::current()); }

}  // namespace

int Application::screenWidth() { return app().width; }
int Application::screenHeight() { return app().height; }

// Once setSafeArea has run, safeAreaSet stays true and a resize leaves that rectangle as it was. A
// size of 0 by -5 is stored as 1 by 1.
void Application::setScreenSize(int width, int height) {
    AppState& a = app();
    a.width = width < 1 ? 1 : width;
    a.height = height < 1 ? 1 : height;
    if (!a.safeAreaSet) a.safeArea = {0, 0, static_cast<float>(a.width), static_cast<float>(a.height)};
}

Rect Application::safeArea() { return app().safeArea; }

void Application::setSafeArea(const Rect& r) {
    AppState& a = app();
    a.safeArea = r;
    a.safeAreaSet = true;
}

int Application::targetFrameRate() { return app().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { app().targetFrameRate = fps; }
int Application::sleepTimeout() { return app().sleepTimeout; }
void Application::setSleepTimeout(int t) { app().sleepTimeout = t; }
bool Application::multiTouchEnabled() { return app().multiTouch; }
void Application::setMultiTouchEnabled(bool on) { app().multiTouch = on; }
bool Application::runInBackground() { return app().runInBackground; }
void Application::setRunInBackground(bool on) { app().runInBackground = on; }

bool Application::isOpenableUrl(std::string_view url) {
    if (url.size() > 2048) return false;
    auto lower = [](std::string_view s) {
        std::string o(s);
        for (char& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return o;
    };
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return false;
    std::string scheme = lower(url.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https") return false;
    for (char c : url) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;  // spaces, control characters, NUL
    }
    // A host: the text up to the first '/', '?' or '#' after the scheme, without user info.
    std::string_view rest = url.substr(schemeEnd + 3);
    // With user@host:8080/x as rest, the path goes first, then everything up to the last @, then
    // the port, leaving host. When a ] is present the last colon may be part of an IPv6 address,
    // so nothing is cut. A bare :8080 leaves nothing and is refused.
    std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (size_t at = host.rfind('@'); at != std::string_view::npos) host = host.substr(at + 1);
    if (size_t colon = host.rfind(':'); colon != std::string_view::npos && host.find(']') == std::string_view::npos)
        host = host.substr(0, colon);
    return !host.empty();
}

// The address is recorded before the opener runs, so openedUrls also lists one the opener then
// fails to open. A refused address is not recorded.
bool Application::OpenURL(const std::string& url) {
    if (!isOpenableUrl(url)) {
        Log::error("OpenURL refused \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    AppState& a = app();
    keepLatest(a.opened, url, kKeptUrls);
    if (!a.opener) {
        Log::info("OpenURL " + url + " (headless: not opened)");
        return true;
    }
    return a.opener(url);
}

const std::vector<std::string>& Application::openedUrls() { return app().opened; }

void Application::setUrlOpener(std::function<bool(const std::string&)> opener) { app().opener = std::move(opener); }

int Application::spawnDetached(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> owned;
    owned.reserve(args.size() + 1);
    owned.push_back(program);
    owned.insert(owned.end(), args.begin(), args.end());
    // The pointers are taken only once owned is complete, because growing it afterwards could move
    // the strings and leave argv dangling. posix_spawnp expects a null-terminated array.
    std::vector<char*> argv;
    for (auto& s : owned) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        Log::error("could not start " + program + ": error " + std::to_string(rc));
        return -1;
    }
    return static_cast<int>(pid);
}

bool Application::openWithSystem(const std::string& url) {
    if (!isOpenableUrl(url)) return false;
    return spawnDetached("xdg-open", {url}) > 0;
}

void Application::Quit() { Engine::current().requestQuit(); }
bool Application::isQuitting() { return Engine::current().quitRequested(); }

}  // namespace eng
