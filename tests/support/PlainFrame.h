#pragma once
// The frame a window's scene renderer would draw with none of its savings (every item drawn every
// frame, pictures copied at every size asked for), drawn by a second scene renderer of its own
// on the window's renderer into a picture of the game's size. Drawn every frame beside the
// window's own, so both renderers see the same run of frames.
#include <SDL.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/sdl/GameWindow.h"
#include "platform/sdl/SceneRenderer.h"
#include "support/HiddenWindow.h"

namespace testsupport {

class PlainFrame {
public:
    explicit PlainFrame(eng::sdl::GameWindow& window) : window_(window), scene_(window.renderer(), window.text()) {
        scene_.setDrawing(eng::sdl::SceneRenderer::Drawing::plain());
    }
    ~PlainFrame() {
        if (target_) SDL_DestroyTexture(target_);
    }
    PlainFrame(const PlainFrame&) = delete;
    PlainFrame& operator=(const PlainFrame&) = delete;

    // Draws the engine's frame the plain way; the picture only when `read`.
    Picture draw(eng::Engine& engine, bool read = true) {
        const int w = window_.gameWidth(), h = window_.gameHeight();
        if (!target_ || w != w_ || h != h_) {
            if (target_) SDL_DestroyTexture(target_);
            target_ = SDL_CreateTexture(window_.renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
            w_ = w;
            h_ = h;
        }
        if (!target_) return nullptr;
        SDL_Renderer* r = window_.renderer();
        SDL_SetRenderTarget(r, target_);
        scene_.draw(engine, w, h);
        Picture out;
        if (read) {
            out.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
            if (out && SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch) != 0)
                out.reset();
        }
        SDL_SetRenderTarget(r, nullptr);
        return out;
    }
    eng::sdl::SceneRenderer& scene() { return scene_; }

private:
    eng::sdl::GameWindow& window_;
    eng::sdl::SceneRenderer scene_;
    SDL_Texture* target_ = nullptr;
    int w_ = 0, h_ = 0;
};

// How two frames of one size differ: the pixels whose colour differs at all, and the largest
// difference of one channel.
struct FrameDiff {
    int pixels = 0;
    int most = 0;
};
inline FrameDiff frameDiff(const SDL_Surface* a, const SDL_Surface* b) {
    FrameDiff d;
    if (!a || !b || a->w != b->w || a->h != b->h) return {-1, 255};
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) + y * a->pitch);
        const auto* rb = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x) {
            if ((ra[x] & 0xFFFFFF) == (rb[x] & 0xFFFFFF)) continue;
            ++d.pixels;
            for (int shift : {0, 8, 16}) {
                const int ca = static_cast<int>((ra[x] >> shift) & 255), cb = static_cast<int>((rb[x] >> shift) & 255);
                d.most = std::max(d.most, std::abs(ca - cb));
            }
        }
    }
    return d;
}

}  // namespace testsupport
