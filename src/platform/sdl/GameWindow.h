#pragma once
// The game in a window (SDL2): a resizable window that keeps the game's 16:9 picture
// letterboxed, F11 for fullscreen, the frame loop at 60 frames a second with the real frame time,
// mouse, touch and keys fed into the engine's input queues (the same touch dispatch the headless
// driver uses), sound, and the store committed whenever the window loses focus, goes to the
// background or closes.
//
//   <program> [--size WxH] [--fullscreen] [--script FILE] [--screenshot FILE.png --after S]
#include <SDL.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/HeadlessDriver.h"
#include "platform/Input.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SoundPlayer.h"
#include "platform/sdl/TextRenderer.h"

namespace eng::sdl {

// The game's picture keeps this aspect; the rest of the window is black bars.
inline constexpr int kAspectW = 16, kAspectH = 9;

// The largest rectangle of the game's aspect centred in a window of that size (SDL pixels,
// y down). Never empty.
SDL_Rect letterbox(int windowWidth, int windowHeight);
// A window point (SDL pixels, y down) as a game screen point (pixels of the game picture,
// origin bottom-left, y up). Points on the bars lie outside 0..size.
Vec3 windowToGame(float x, float y, const SDL_Rect& box);
// The engine key for an SDL key (KeyCode::None for keys the game does not use).
KeyCode keyFor(SDL_Keycode key);

struct WindowConfig {
    int width = 1280, height = 720;  // the window (the game picture is its letterboxed part)
    bool fullscreen = false;
    bool hidden = false;  // no window on the desktop (tests, screenshots offscreen)
    bool sound = true;
    bool vsync = true;
    std::string title;
};

class GameWindow {
public:
    // Starts SDL's video, opens the window and its renderer. Null with `error` set when that
    // cannot be done.
    static std::unique_ptr<GameWindow> open(const WindowConfig& config, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // The game picture's size in pixels (what Application's screen size is set to).
    int gameWidth() const { return box_.w; }
    int gameHeight() const { return box_.h; }
    // Makes the engine's screen size follow the window (call after a resize and at the start).
    void applyScreenSize(Engine& engine);

    // Reads the window's events: input goes to the engine's queues (delivered in its next
    // frame), F11 toggles fullscreen. False once the window was closed. Commits the store on
    // focus loss, background and close.
    bool pollEvents(Engine& engine);
    // Draws the engine's frame and shows it.
    void drawFrame(Engine& engine);
    // The last drawn frame as an ARGB8888 surface (the caller frees it), null on failure.
    SDL_Surface* readFrame();
    // Saves the last drawn frame as PNG; false (logged) when it could not be written.
    bool saveScreenshot(const std::string& file);
    void setFullscreen(bool on);

    // In the background (minimised, or the system sent the game away) the loop idles unless the
    // game asked to run in the background.
    bool inBackground() const { return background_; }
    SceneRenderer& scene() { return *scene_; }
    SoundPlayer* sound() { return sound_.get(); }
    TextRenderer& text() { return *text_; }
    SDL_Renderer* renderer() { return renderer_; }

private:
    GameWindow() = default;
    bool createFrameTexture();
    void layout();
    void releaseInput();
    void updatePressed();
    void toBackground(Engine& engine, bool on);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;  // the game picture drawn before it is shown (made when needed)
    bool drewDirect_ = false;       // the last frame was drawn straight into the window
    int framesDirect_ = 0;          // frames drawn so since the frame picture was last needed
    static constexpr int kFramePictureIdle = 120;
    SDL_Rect box_{0, 0, 1, 1};  // the game picture in renderer pixels
    float pixelScale_ = 1.0f;   // renderer pixels per window point (high-DPI screens)
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<SoundPlayer> sound_;
    bool sdlStarted_ = false;
    bool imageStarted_ = false;
    bool fullscreen_ = false;
    bool background_ = false;
    bool sizeChanged_ = true;
    // Input state of the window (to release what is held when focus goes).
    bool mouseDown_ = false;
    Vec3 mousePos_;
    bool heldKeys_[32] = {};
    std::vector<std::pair<SDL_FingerID, int>> fingers_;  // SDL finger -> pointer id
    ObjectRef pressedButton_;
};

// The window back end for runGame: opens the window titled by the game, loads its start scene,
// draws its placeholder figures by its rules, runs the --script commands,
// then plays until the window closes or the game quits (or, with --screenshot, plays --after
// seconds in 1/60 s frames, saves the frame and quits). Exit code: 0; 1 when a script command
// failed; 2 when the window cannot open; 3 when the screenshot cannot be written.
int runWindow(Engine& engine, const GameOptions& options, const GameDescription& game);

}  // namespace eng::sdl
