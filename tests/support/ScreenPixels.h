#pragma once
// Reading what a hidden game window drew (a frame as a Picture, see HiddenWindow.h): colours a
// player tells apart, and the pixels one object puts on the screen (drawn with and without it).
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/sdl/GameWindow.h"
#include "support/HiddenWindow.h"

namespace testsupport {

// The frame the window draws now.
inline Picture drawFrame(eng::sdl::GameWindow& window, eng::Engine& engine) {
    window.pollEvents(engine);
    window.drawFrame(engine);
    return Picture(window.readFrame());
}
inline uint32_t pixelAt(const SDL_Surface* s, int x, int y) {
    return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF;
}
// Two colours a player tells apart (what shows faintly through a nearly opaque panel does not count).
inline bool apart(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > 24) return true;
    return false;
}
// The pixels that differ between two frames of one size.
inline int changedPixels(const Picture& a, const Picture& b) {
    if (!a || !b) return 0;
    int n = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) n += apart(pixelAt(a.get(), x, y), pixelAt(b.get(), x, y));
    return n;
}
// The pixels that differ between two frames of one size inside a rectangle of screen pixels
// (y up, as Layout gives it).
inline int changedPixelsIn(const Picture& a, const Picture& b, const eng::Rect& r) {
    if (!a || !b) return 0;
    int n = 0;
    const int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(a->w, static_cast<int>(r.xMax()));
    const int y0 = std::max(0, a->h - static_cast<int>(r.yMax())), y1 = std::min(a->h, a->h - static_cast<int>(r.y));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += apart(pixelAt(a.get(), x, y), pixelAt(b.get(), x, y));
    return n;
}
// The pixels the object puts on the screen now (only those inside `within` when given).
inline int pixelsOf(eng::sdl::GameWindow& window, eng::Engine& engine, eng::GameObject* o,
                    const eng::Rect* within = nullptr) {
    if (!o || !o->activeInHierarchy()) return 0;
    const Picture with = drawFrame(window, engine);
    o->SetActive(false);
    const Picture without = drawFrame(window, engine);
    o->SetActive(true);
    return within ? changedPixelsIn(with, without, *within) : changedPixels(with, without);
}

}  // namespace testsupport
