#pragma once
// The frame a window's scene would show drawn another way (by default plainly: every item every
// frame, pictures copied at every size asked for, as the renderer always drew), by a second scene renderer of its own on the
// window's renderer, into a picture of the game's size. Drawn every frame beside the window's
// own, so both renderers see the same run of frames.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/sdl/GameWindow.h"
#include "platform/sdl/SceneRenderer.h"
#include "support/HiddenWindow.h"
#include "support/ScreenPixels.h"

namespace testsupport {

class ReferenceFrame {
public:
    using Drawing = eng::sdl::SceneRenderer::Drawing;
    explicit ReferenceFrame(eng::sdl::GameWindow& window, const Drawing& drawing = Drawing::plain())
        : window_(window), scene_(window.renderer(), window.text()) {
        scene_.setDrawing(drawing);
    }
    ~ReferenceFrame() {
        if (target_) SDL_DestroyTexture(target_);
    }
    ReferenceFrame(const ReferenceFrame&) = delete;
    ReferenceFrame& operator=(const ReferenceFrame&) = delete;

    // Draws the engine's frame its way; the picture only when `read`.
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

// A window's frames checked against the two ways of drawing them without its savings, every
// frame drawn all three ways so that each renderer sees the same run of frames. The window keeps
// its layer whenever any start of the draw order holds (whatever drawing that start costs), so
// the layer is used as often as it can be:
//   - item by item, with the same other savings: the same to the pixel in every frame;
//   - plainly: the same to the pixel too, except in a frame where a picture larger than a
//     ready-scaled copy is made for at once (the backdrop while the camera zooms, a fade over the
//     screen in its first frame) is stretched straight onto the frame, cut to what shows: its
//     edges may land a pixel apart from the copy's and its shades a step apart, and no more than
//     2 % of the frame may differ so that a player could tell.
class FrameCheck {
public:
    explicit FrameCheck(eng::sdl::GameWindow& window)
        : window_(window), itemByItem_(window, itemByItem()), plain_(window) {
        Drawing kept;
        kept.keptLayerWorth = 0;
        window_.scene().setDrawing(kept);
    }
    // One frame drawn three ways (the engine stepped before), compared when `compare`.
    void draw(eng::Engine& engine, bool compare, const std::string& where) {
        window_.pollEvents(engine);
        window_.drawFrame(engine);
        const Picture same = itemByItem_.draw(engine, compare);
        const Picture plain = withPlain ? plain_.draw(engine, compare) : Picture();
        if (!compare) return;
        const Picture kept(window_.readFrame());
        ASSERT_TRUE(same && kept && (plain || !withPlain)) << where;
        ++compared;
        const eng::sdl::DrawStats& stats = window_.scene().stats();
        if (stats.kept > 1) ++keptFrames;
        const FrameDiff d = frameDiff(same.get(), kept.get());
        EXPECT_EQ(d.pixels, 0) << where << ": the kept layer against item by item (largest channel step " << d.most
                               << ", " << stats.kept << " of " << stats.steps << " steps kept)";
        if (!withPlain) return;
        const FrameDiff p = frameDiff(plain.get(), kept.get());
        if (stats.stretched > 0) {
            ++stretchedFrames;
            const int apart = changedPixels(plain, kept);
            mostApart = std::max(mostApart, apart);
            EXPECT_LT(apart, kept->w * kept->h / 50) << where << ": against plain drawing, with a picture stretched";
        } else {
            EXPECT_EQ(p.pixels, 0) << where << ": against plain drawing (largest channel step " << p.most << ")";
        }
    }
    int compared = 0, keptFrames = 0, stretchedFrames = 0, mostApart = 0;
    // Off, the plain drawing is left out (where drawing plainly costs seconds a frame).
    bool withPlain = true;

private:
    using Drawing = eng::sdl::SceneRenderer::Drawing;
    static Drawing itemByItem() {
        Drawing d;
        d.keptLayer = false;
        return d;
    }
    eng::sdl::GameWindow& window_;
    ReferenceFrame itemByItem_, plain_;
};

}  // namespace testsupport
