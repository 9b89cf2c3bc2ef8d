// The typing of a chat line: the frames of the second in which a line is typed out into a chat
// box (44-pixel text, wrapped, from the top left, as the chat window sets it), for lines of 40,
// 160 and 640 characters. `frame_us` is the mean time of one of those frames:
//   BM_ChatTypingFrames: the game thread alone (the frame's update writing what shows);
//   BM_ChatTypingFramesDrawn: with each frame drawn and shown in the window (offscreen, software
//   drawing unless SDL_VIDEODRIVER says otherwise);
//   BM_ChatLineShownDrawn: the same frames with the whole line shown from the start, no typing
//   (what drawing the line's pixels costs by itself).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/TweenShortcuts.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "platform/sdl/GameWindow.h"

namespace {

constexpr int kFrames = 60;  // a line is typed in one second

std::string chatLine(size_t length) {
    static const std::string words =
        "The road to the tower is long, but the princesses walk it together and sing as they go. ";
    std::string s;
    while (s.size() < length) s += words;
    s.resize(length);
    return s;
}

struct ChatBox {
    explicit ChatBox(bool window) {
        eng::Log::setEcho(false);
        engine = std::make_unique<eng::Engine>();
        engine->setStore(eng::SettingsStore::OpenInMemory());
        if (window) {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            eng::sdl::WindowConfig c;
            c.width = 1280;
            c.height = 720;
            c.hidden = true;
            c.sound = false;
            c.vsync = false;
            gameWindow = eng::sdl::GameWindow::open(c, error);
            if (!gameWindow) return;
            gameWindow->applyScreenSize(*engine);
        }
        eng::GameObject* canvas = engine->CreateObject("CanvasChat");
        canvas->AddComponent<eng::Canvas>();
        eng::GameObject* box = engine->CreateObject("Txt_Chat", canvas);
        auto* rt = box->AddComponent<eng::RectTransform>();
        rt->sizeDelta = {1500, 320, 0};
        box->setLocalPosition({180, -300, 0});
        text = box->AddComponent<eng::Text>();
        text->fontSize = 44;
        text->alignment = "TopLeft";
        engine->step();
    }
    ~ChatBox() {
        gameWindow.reset();
        engine.reset();
        eng::Log::clear();
        eng::Log::setEcho(true);
    }
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::sdl::GameWindow> gameWindow;
    eng::Text* text = nullptr;
    std::string error;
};

void typingFrames(benchmark::State& state, bool drawn, bool typed = true) {
    ChatBox box(drawn);
    if (drawn && !box.gameWindow) {
        state.SkipWithError(box.error.c_str());
        return;
    }
    const std::string line = chatLine(static_cast<size_t>(state.range(0)));
    double framesUs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        eng::Tweens::killId("ChatTyping");
        box.text->text.clear();
        if (typed) eng::Tweens::typeText(box.text, line, 1.0).setId("ChatTyping");
        else box.text->text = line;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) {
            box.engine->step();
            if (drawn) box.gameWindow->drawFrame(*box.engine);
        }
        framesUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    if (box.text->text != line) state.SkipWithError("the line was not typed out in a second");
    state.counters["frame_us"] = framesUs / (static_cast<double>(state.iterations()) * kFrames);
}

void BM_ChatTypingFrames(benchmark::State& state) { typingFrames(state, false); }
BENCHMARK(BM_ChatTypingFrames)->ArgName("chars")->Arg(40)->Arg(160)->Arg(640)->Unit(benchmark::kMillisecond);

void BM_ChatTypingFramesDrawn(benchmark::State& state) { typingFrames(state, true); }
BENCHMARK(BM_ChatTypingFramesDrawn)->ArgName("chars")->Arg(40)->Arg(160)->Arg(640)->Unit(benchmark::kMillisecond);

void BM_ChatLineShownDrawn(benchmark::State& state) { typingFrames(state, true, false); }
BENCHMARK(BM_ChatLineShownDrawn)->ArgName("chars")->Arg(40)->Arg(160)->Arg(640)->Unit(benchmark::kMillisecond);

}  // namespace
