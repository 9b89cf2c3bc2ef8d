/*
 * Opens an SDL window, feeds its events to the engine's input queue and draws the scene into the
 * largest box of the game's shape that fits. That box is shared state: layout computes it, pointer
 * positions are measured from it, and the game is told its size as the screen size. runWindow ties
 * it together: open the window, load the start scene, run a script if there is one, then either
 * save one picture or loop over events, engine step, sound and drawing. A resize is only noted
 * when its event arrives and applied once the event queue is empty.
 */
#include "platform/sdl/GameWindow.h"

#include <SDL_image.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/SystemInfo.h"
#include "platform/Ui.h"
#include "platform/sdl/Placeholder.h"

namespace eng::sdl {

// ---- Pure helpers -----------------------------------------------------------------------------

SDL_Rect letterbox(int windowWidth, int windowHeight) {
    // Sizes are raised to at least 1, before and after the fit, so an empty window still gives a
    // box a texture can be made for. The products are taken in 64 bits so they cannot overflow.
    // The full width is tried first; if that is too tall, the height decides. An odd remainder
    // puts the extra pixel on the far side: 5 left over gives 2 before and 3 after.
    const int ww = std::max(1, windowWidth), wh = std::max(1, windowHeight);
    int w = ww, h = static_cast<int>(static_cast<int64_t>(ww) * kAspectH / kAspectW);
    if (h > wh) {
        h = wh;
        w = static_cast<int>(static_cast<int64_t>(wh) * kAspectW / kAspectH);
    }
    w = std::max(1, w);
    h = std::max(1, h);
    return {(ww - w) / 2, (wh - h) / 2, w, h};
}

// Turns the y axis over, so 0 is the bottom of the box. With a box at y 60 and 720 high, window y
// 60 gives 720 and y 780 gives 0. Points in the bars are not clamped and fall outside the box's
// range.
Vec3 windowToGame(float x, float y, const SDL_Rect& box) {
    return {x - static_cast<float>(box.x), static_cast<float>(box.h) - (y - static_cast<float>(box.y)), 0};
}

// Maps by the letter on the key, not its position on the board. The result is used as an index
// into heldKeys_, and releaseInput walks indexes 0 to 31, so a newly mapped code has to be below
// 32 to be let go there.
KeyCode keyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;  // the back button of a phone
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_a: return KeyCode::A;
        case SDLK_d: return KeyCode::D;
        case SDLK_s: return KeyCode::S;
        case SDLK_w: return KeyCode::W;
        case SDLK_h: return KeyCode::H;
        case SDLK_j: return KeyCode::J;
        case SDLK_k: return KeyCode::K;
        case SDLK_l: return KeyCode::L;
        case SDLK_y: return KeyCode::Y;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        default: return KeyCode::None;
    }
}

namespace {

// Read from the environment because it is needed before SDL starts, when no driver can be asked
// for its name.
bool offscreenDriver() {
    const char* d = std::getenv("SDL_VIDEODRIVER");
    return d && (std::strcmp(d, "offscreen") == 0 || std::strcmp(d, "dummy") == 0);
}

// Pictures come and go as the caches turn over (a backdrop of one scene is several MB). The C
// library serves a block that size from the heap once a block of that size was freed before,
// and memory freed in the middle of the heap stays with the process: over a long session the
// window's resident size grew by the pixels of every picture it had ever held at once. A fixed
// threshold has every block from 256 KiB up mapped on its own and given back when freed.
void pixelsBackToTheSystem() {
#if defined(__GLIBC__)
    // The static local runs this once for the process, however many windows are opened.
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
        // Free memory at the top of the heap is returned once it passes 4 MiB.
        mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
        return true;
    }();
    (void)done;
#endif
}

// The same ideograph has a different shape in each of these scripts, so the user's language picks
// the face; languages not listed get the simplified one.
Face chineseFaceForLanguage() {
    switch (SystemInfo::language()) {
        case SystemLanguage::Japanese: return Face::Japanese;
        case SystemLanguage::Korean: return Face::Korean;
        case SystemLanguage::ChineseTraditional: return Face::ChineseTraditional;
        default: return Face::ChineseSimplified;
    }
}

}  // namespace

// ---- GameWindow -------------------------------------------------------------------------------

std::unique_ptr<GameWindow> GameWindow::open(const WindowConfig& config, std::string& error) {
    // Each failure below returns with the window half built. The destructor then undoes just what
    // was started, so a flag or pointer is set as soon as its step succeeds, and the SDL error
    // text is copied before that clean-up runs.
    std::unique_ptr<GameWindow> w(new GameWindow);
    pixelsBackToTheSystem();
    // Without a desktop there is no graphics card to ask: draw in software.
    // (and keep the window's own pixels in memory: no GL library is loaded just to show them).
    if (offscreenDriver()) {
        // A renderer named in the environment is respected. The hint has to be set before the
        // renderer is created to have an effect.
        if (!std::getenv("SDL_RENDER_DRIVER")) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // Touches arrive as touches; the mouse as the mouse (no doubled events).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("the video system did not start: ") + SDL_GetError();
        return nullptr;
    }
    w->sdlStarted_ = true;
    // Only PNG support decides the flag, and lacking it does not stop the window from opening.
    w->imageStarted_ = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_PNG) != 0;
    Uint32 flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(16, config.width), std::max(16, config.height), flags);
    if (!w->window_) {
        error = std::string("the window did not open: ") + SDL_GetError();
        return nullptr;
    }
    w->fullscreen_ = config.fullscreen;
    SDL_SetWindowMinimumSize(w->window_, 320, 180);
    // Typed text arrives as text events for the focused input field (SDL_TEXTINPUT).
    SDL_StartTextInput();
    // Drawing into textures is asked for in both attempts, since the frame picture and the tinted
    // copies need it. The second attempt takes the software renderer, without vsync.
    Uint32 rflags =
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, rflags);
    if (!w->renderer_)
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!w->renderer_) {
        error = std::string("no renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    // The scene renderer is given the text renderer, so the text renderer is made first and
    // destroyed after it.
    w->text_ = std::make_unique<TextRenderer>();
    w->text_->setChineseFace(chineseFaceForLanguage());
    w->scene_ = std::make_unique<SceneRenderer>(w->renderer_, *w->text_);
    if (config.sound) w->sound_ = std::make_unique<SoundPlayer>();
    // The frame texture takes its size from the box, so the layout comes first. Making the texture
    // here also shows at once whether this renderer can draw into one.
    w->layout();
    if (!w->createFrameTexture()) {
        error = std::string("the renderer cannot draw into a texture: ") + SDL_GetError();
        return nullptr;
    }
    return w;
}

// Goes backwards through open. Whatever holds textures has to go before the renderer, because
// destroying the renderer frees its textures too.
GameWindow::~GameWindow() {
    sound_.reset();
    scene_.reset();
    text_.reset();
    if (frame_) SDL_DestroyTexture(frame_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (imageStarted_) IMG_Quit();
    if (sdlStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_Quit();
    }
}

void GameWindow::layout() {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    // Window units to output pixels: a window 1280 wide with 2560 pixels of output gives 2. A zero
    // width falls back to 1.
    pixelScale_ = ww > 0 && ow > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
    box_ = letterbox(ow, oh);
}

// Keeps a texture that already has the box's size, otherwise replaces it. When creation fails
// frame_ is null, not a pointer to the destroyed one.
bool GameWindow::createFrameTexture() {
    if (frame_) {
        int w = 0, h = 0;
        SDL_QueryTexture(frame_, nullptr, nullptr, &w, &h);
        if (w == box_.w && h == box_.h) return true;
        SDL_DestroyTexture(frame_);
    }
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, box_.w, box_.h);
    // Copying to the window then overwrites the pixels, whatever alpha the scene left in them.
    if (frame_) SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    return frame_ != nullptr;
}

void GameWindow::applyScreenSize(Engine& engine) {
    (void)engine;  // Application's state is the current engine's
    // The game sees the box's size in pixels, the same units windowToGame gives for pointers.
    Application::setScreenSize(box_.w, box_.h);
}

void GameWindow::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warn(std::string("window: fullscreen could not be switched: ") + SDL_GetError());
        return;
    }
    // Set only after the switch worked, so the next toggle starts from the real state. The new
    // size is taken up at the end of pollEvents.
    fullscreen_ = on;
    sizeChanged_ = true;
}

// Queues an up event for whatever is held, as the real ones may go to another window. The held
// state is cleared as well, so a late key, button or finger release from SDL is ignored and the
// game does not get it twice.
void GameWindow::releaseInput() {
    for (int k = 0; k < 32; ++k) {
        if (!heldKeys_[k]) continue;
        heldKeys_[k] = false;
        Input::queueKeyUp(static_cast<KeyCode>(k));
    }
    if (mouseDown_) Input::queuePointerUp(mousePos_, 0);
    mouseDown_ = false;
    // Only pointer 0 has its last position kept, so the other fingers are released there too.
    for (const auto& [finger, id] : fingers_) Input::queuePointerUp(mousePos_, id);
    fingers_.clear();
    pressedButton_ = {};
}

void GameWindow::toBackground(Engine& engine, bool on) {
    // Several events can report the same change, such as minimized and hidden; only the first does
    // the work.
    if (on == background_) return;
    background_ = on;
    if (on) {
        // Saved on the way out, since a system may end an app in the background without further
        // notice.
        engine.flushStore();
        releaseInput();
    }
    if (sound_ && !Application::runInBackground()) sound_->pauseAll(on);
}

// Empties SDL's queue into the engine's input, then applies a pending resize and refreshes the
// pressed button. False means the window should close; the remaining events are still handled
// first.
bool GameWindow::pollEvents(Engine& engine) {
    bool open = true;
    // Moves of one pointer between other events are merged: one hit test per move a frame.
    std::vector<std::pair<int, Vec3>> moves;
    // Called before a press or release is queued, so the order holds: moves to x 10, 20 and 30
    // followed by a press become one move to 30, then the press.
    auto flush = [&] {
        for (const auto& [id, p] : moves) Input::queuePointerMove(p, id);
        moves.clear();
    };
    auto move = [&](int id, const Vec3& p) {
        for (auto& m : moves)
            if (m.first == id) {
                m.second = p;
                return;
            }
        moves.emplace_back(id, p);
    };
    auto fromWindow = [&](float x, float y) { return windowToGame(x * pixelScale_, y * pixelScale_, box_); };
    // Touch positions are fractions of the window: 0.5 across an output of 1920 gives 960. They
    // are scaled by the output size directly, so pixelScale_ plays no part.
    auto fromTouch = [&](float nx, float ny) {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        return windowToGame(nx * static_cast<float>(ow), ny * static_cast<float>(oh), box_);
    };
    // Remembers the button for its pressed look only; the click itself comes from the pointer
    // events queued beside it. A reference is kept because the object may be gone by the time
    // updatePressed looks.
    auto press = [&](const Vec3& p) {
        GameObject* hit = Input::raycast(p);
        GameObject* handler = Input::handlerFor(hit, TouchEvent::Click);
        pressedButton_ = handler ? handler->ref() : ObjectRef();
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED: sizeChanged_ = true; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        engine.flushStore();
                        // Moves still waiting belong before the releases queued next.
                        flush();
                        releaseInput();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: toBackground(engine, true); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        toBackground(engine, false);
                        sizeChanged_ = true;
                        break;
                    case SDL_WINDOWEVENT_CLOSE: open = false; break;
                    default: break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND: toBackground(engine, true); break;
            case SDL_APP_DIDENTERFOREGROUND: toBackground(engine, false); break;
            case SDL_APP_TERMINATING: open = false; break;
            case SDL_TEXTINPUT:
                if (InputField* field = InputField::focusedField()) field->typeText(e.text.text);
                break;
            case SDL_KEYDOWN: {
                const SDL_Keycode sym = e.key.keysym.sym;
                // While a field has focus, keys type: only Escape still reaches the game.
                if (InputField* field = InputField::focusedField(); field && sym != SDLK_ESCAPE) {
                    // Backspace repeats while held, but Return submits once per press. The
                    // characters themselves come as SDL_TEXTINPUT.
                    if (sym == SDLK_BACKSPACE) field->backspace();
                    else if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && !e.key.repeat) field->submit();
                    // The key is not marked held, so its release is dropped below as well.
                    break;
                }
                // One press gives one key-down, however long the system repeats it.
                if (e.key.repeat) break;
                // Tested before the key is mapped, or Alt+Enter would also reach the game as
                // Return.
                if (sym == SDLK_F11 || (sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                    setFullscreen(!fullscreen_);
                    break;
                }
                const KeyCode k = keyFor(sym);
                if (k == KeyCode::None) break;
                heldKeys_[static_cast<int>(k)] = true;
                Input::queueKeyDown(k);
                break;
            }
            case SDL_KEYUP: {
                const KeyCode k = keyFor(e.key.keysym.sym);
                // Skips releases whose press was typed into a field or has already been ended by
                // releaseInput.
                if (k == KeyCode::None || !heldKeys_[static_cast<int>(k)]) break;
                heldKeys_[static_cast<int>(k)] = false;
                Input::queueKeyUp(k);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                // Mouse events made from touches are skipped here and below, since the finger
                // events already report them.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                flush();
                mousePos_ = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                mouseDown_ = true;
                press(mousePos_);
                Input::queuePointerDown(mousePos_, 0);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                mousePos_ = fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                move(0, mousePos_);
                break;
            case SDL_MOUSEBUTTONUP:
                // Without a press on record there is nothing to end, for instance after focus was
                // lost with the button down.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
                flush();
                mousePos_ = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                mouseDown_ = false;
                pressedButton_ = {};
                Input::queuePointerUp(mousePos_, 0);
                break;
            case SDL_FINGERDOWN: {
                // Fingers get the smallest free pointer id: the first finger is 0, as the mouse.
                int id = 0;
                while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; }))
                    ++id;
                // If fingers 0 and 1 are down and 0 lifts, the next finger gets 0 again while the
                // other keeps 1.
                fingers_.emplace_back(e.tfinger.fingerId, id);
                flush();
                const Vec3 p = fromTouch(e.tfinger.x, e.tfinger.y);
                // Only pointer 0 moves mousePos_ and picks the pressed button.
                if (id == 0) {
                    mousePos_ = p;
                    press(p);
                }
                Input::queuePointerDown(p, id);
                break;
            }
            case SDL_FINGERMOTION:
                for (const auto& [finger, id] : fingers_)
                    if (finger == e.tfinger.fingerId) {
                        const Vec3 p = fromTouch(e.tfinger.x, e.tfinger.y);
                        if (id == 0) mousePos_ = p;
                        move(id, p);
                    }
                break;
            case SDL_FINGERUP:
                for (auto it = fingers_.begin(); it != fingers_.end(); ++it) {
                    if (it->first != e.tfinger.fingerId) continue;
                    flush();
                    const Vec3 p = fromTouch(e.tfinger.x, e.tfinger.y);
                    if (it->second == 0) pressedButton_ = {};
                    Input::queuePointerUp(p, it->second);
                    // Erasing ends the iterator's validity, so the loop has to be left right
                    // after.
                    fingers_.erase(it);
                    break;
                }
                break;
            default: break;
        }
    }
    flush();
    if (!open) engine.flushStore();
    // Several size events in one batch cost one layout. The layout comes first, because both the
    // texture and the screen size use its box.
    if (sizeChanged_) {
        layout();
        // While frames are drawn directly there may be no frame picture, and a resize does not
        // bring it back; drawFrame makes it when needed.
        if (frame_) createFrameTexture();
        applyScreenSize(engine);
        sizeChanged_ = false;
    }
    updatePressed();
    return open;
}

void GameWindow::updatePressed() {
    // The button under the finger that pressed it shows pressed; slide off and it lets go.
    GameObject* pressed = pressedButton_.get();
    if (!pressed) {
        scene_->setPressed({});
        return;
    }
    // Tested again after each batch of events, so the look also follows a button that moves away
    // under a still finger.
    GameObject* over = Input::handlerFor(Input::raycast(mousePos_), TouchEvent::Click);
    scene_->setPressed(over == pressed ? pressedButton_ : ObjectRef());
}

void GameWindow::drawFrame(Engine& engine) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const bool fills = box_.x == 0 && box_.y == 0 && box_.w == ow && box_.h == oh;
    const Camera* cam = Camera::main();
    // In software a picture that fills the window is drawn straight into the window's own
    // pixels, which stay as they are after they are shown: no frame picture of the screen's size
    // is held or copied. With bars around the picture, a blur (which reads the frame back) or a
    // graphics card (whose shown frame is gone), it is drawn into the frame picture first.
    drewDirect_ = scene_->software() && fills && !(cam && cam->blur);
    if (drewDirect_) {
        // Drawing goes to the window itself, which is the renderer's default target.
        SDL_SetRenderTarget(renderer_, nullptr);
        scene_->draw(engine, box_.w, box_.h);
        // The frame picture goes once it has not been needed for a while.
        if (frame_ && ++framesDirect_ > kFramePictureIdle) {
            SDL_DestroyTexture(frame_);
            frame_ = nullptr;
        }
        SDL_RenderPresent(renderer_);
        return;
    }
    framesDirect_ = 0;
    // A failure skips this frame only; the next one tries again, while the message is logged once.
    if (!frame_ && !createFrameTexture()) {
        Log::once(LogLevel::Error, "window-frame-picture",
                  std::string("window: no frame picture (") + SDL_GetError() + "); nothing is drawn");
        return;
    }
    SDL_SetRenderTarget(renderer_, frame_);
    scene_->draw(engine, box_.w, box_.h);
    SDL_SetRenderTarget(renderer_, nullptr);
    // The bars are black; a picture that fills the window covers everything anyway.
    if (!fills) {
        // Cleared every frame, because what the window holds after being shown is not kept by
        // every renderer.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, frame_, nullptr, &box_);
    SDL_RenderPresent(renderer_);
}

// Reads the frame last drawn, so drawFrame has to come first and the box must not change in
// between. A directly drawn frame is read from the window's pixels, any other from the frame
// picture. The caller frees the surface.
SDL_Surface* GameWindow::readFrame() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, box_.w, box_.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_SetRenderTarget(renderer_, drewDirect_ ? nullptr : frame_);
    const int rc =
        SDL_RenderReadPixels(renderer_, drewDirect_ ? &box_ : nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (rc != 0) {
        Log::error(std::string("window: the frame cannot be read back: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool GameWindow::saveScreenshot(const std::string& file) {
    SDL_Surface* s = readFrame();
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    if (!ok) Log::error("screenshot: cannot write " + file + ": " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

// ---- The game in the window ---------------------------------------------------------------------

int runWindow(Engine& engine, const GameOptions& options, const GameDescription& game) {
    const bool screenshot = !options.screenshot.empty();
    WindowConfig config;
    // Both sizes have to be given; one alone leaves the defaults for both.
    if (options.windowWidth > 0 && options.windowHeight > 0) {
        config.width = options.windowWidth;
        config.height = options.windowHeight;
    }
    config.fullscreen = options.fullscreen;
    config.sound = !screenshot;  // a picture is silent
    config.vsync = !screenshot;
    config.title = game.title;
    setPlaceholderRules(game.placeholders);
    std::string error;
    std::unique_ptr<GameWindow> window = GameWindow::open(config, error);
    if (!window) {
        std::cerr << "Cannot open the game window (" << error << "); play headless: " << game.programName
                  << " --headless --script FILE\n";
        return 2;
    }
    // A run for a picture does not open links on the system.
    if (!screenshot) Application::setUrlOpener(Application::openWithSystem);
    // Comes before the scene is loaded, so that the start scene already finds the real screen
    // size.
    window->applyScreenSize(engine);
    engine.LoadSceneNow(game.startScene);

    int failures = 0;
    // The script runs to its end before the first frame is drawn, and the picture or the window
    // then goes on from the state it left. A lone "-" reads the commands from standard input.
    if (!options.script.empty()) {
        Driver driver(engine, std::cout, std::cerr);
        if (options.script == "-") {
            driver.runAll(std::cin);
        } else {
            std::ifstream in(options.script);
            if (!in) {
                std::cerr << "cannot read the script " << options.script << "\n";
                return 2;
            }
            driver.runAll(in);
        }
        failures = driver.failures();
    }

    if (screenshot) {
        // As fast as it goes, in the driver's 1/60 s frames: the same picture every run.
        const long frames = std::lround(std::ceil(options.screenshotAfter * 60.0 - 1e-9));
        // Half a second gives 30 steps and 0.51 s gives 31. The tiny amount taken off keeps a
        // product such as 30.000000000000004 at 30. With 0 nothing is stepped and the current
        // state is drawn.
        for (long i = 0; i < frames && !engine.quitRequested(); ++i) {
            if (!window->pollEvents(engine)) break;
            engine.step(Engine::kFixedFrame);
        }
        // Once more, so that a size change still pending is applied before the picture is drawn.
        window->pollEvents(engine);
        window->drawFrame(engine);
        const bool saved = window->saveScreenshot(options.screenshot);
        engine.flushStore();
        if (!saved) return 3;
        Log::info("screenshot " + options.screenshot + " (" + std::to_string(window->gameWidth()) + "x" +
                  std::to_string(window->gameHeight()) + ")");
        return failures > 0 ? 1 : 0;
    }

    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    // nextFrame is the time in seconds when the next frame is due; last is in counter ticks.
    double nextFrame = static_cast<double>(last) / freq;
    while (!engine.quitRequested()) {
        if (!window->pollEvents(engine)) break;
        if (window->inBackground() && !Application::runInBackground()) {
            // Waits for an event or a tenth of a second instead of spinning. With a null pointer
            // the event stays in the queue for pollEvents. Both clocks are then reset, so the
            // first step after coming back does not include the time away.
            SDL_WaitEventTimeout(nullptr, 100);
            last = SDL_GetPerformanceCounter();
            nextFrame = static_cast<double>(last) / freq;
            continue;
        }
        const uint64_t now = SDL_GetPerformanceCounter();
        const double dt = static_cast<double>(now - last) / freq;
        last = now;
        engine.step(dt);
        // After the step, so the sounds follow the state about to be drawn.
        if (SoundPlayer* s = window->sound()) s->sync(engine);
        window->drawFrame(engine);
        // 60 frames a second, or the rate the game asked for.
        const int fps = Application::targetFrameRate() > 0 ? std::min(Application::targetFrameRate(), 240) : 60;
        // The due time moves by a fixed amount from the last due time, not from now, so small
        // delays do not add up. At 60 frames a second, 10 ms of work leaves about 6.7 ms, slept as
        // 7. A lag under 0.1 s is made up by frames without a wait.
        nextFrame += 1.0 / fps;
        const double t = static_cast<double>(SDL_GetPerformanceCounter()) / freq;
        if (nextFrame < t - 0.1) nextFrame = t;  // far behind (a stall): start the beat again
        if (nextFrame > t) SDL_Delay(static_cast<Uint32>(std::lround((nextFrame - t) * 1000.0)));
    }
    // Covers leaving by the game's own quit request, which ends the loop without going through
    // pollEvents.
    engine.flushStore();
    if (SoundPlayer* s = window->sound()) s->stopAll();
    return failures > 0 ? 1 : 0;
}

}  // namespace eng::sdl
