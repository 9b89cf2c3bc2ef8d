#pragma once
// Ready-made textures the scene renderer keeps between frames, so that a frame whose pictures and
// texts stay as they were makes nothing new:
//   - TintCache: copies of a picture with a colour multiplied in. Drawing with SDL's software
//     renderer, a picture copied with a colour costs several times a plain copy, and a colour
//     above 1 (a sprite drawn brighter than its picture) needs a second, added pass; the ready
//     copy is one plain copy.
//   - TextCache: rendered texts, by what decides their pixels (text, face, size, colour, wrap
//     width, alignment), so texts that read the same share one texture and a changed text or
//     colour is a different key, drawn right in the frame it changes.
// Both are bounded (a count and a byte budget, the least recently drawn going first), drop what
// went unused for a while at the end of a frame, and free everything they hold when destroyed
// (before the renderer).
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/sdl/TextRenderer.h"

namespace eng::sdl {

// Restores the renderer's target and clip rectangle when it goes (drawing into a texture of our
// own in the middle of a frame).
class RenderTargetKeeper {
public:
    explicit RenderTargetKeeper(SDL_Renderer* renderer);
    ~RenderTargetKeeper();
    RenderTargetKeeper(const RenderTargetKeeper&) = delete;
    RenderTargetKeeper& operator=(const RenderTargetKeeper&) = delete;

private:
    SDL_Renderer* renderer_;
    SDL_Texture* target_;
    bool clipped_;
    SDL_Rect clip_{};
};

// A colour as the renderer applies it to a texture: each channel's part up to 1 and the part
// above 1 (added), in 8 bits, and the alpha.
struct TintKey {
    uint8_t mul[3] = {255, 255, 255};
    uint8_t add[3] = {0, 0, 0};
    uint8_t alpha = 255;
    static TintKey of(const Color& c);
    // Drawn as the picture is: no copy needed.
    bool plain() const;
    bool operator==(const TintKey& o) const;
};

// One channel of a picture's pixel drawn in a colour: value × mul/255 + value × add/255, at most
// 255 (what the plain pass and the added pass give together).
uint8_t tintChannel(uint8_t value, uint8_t mul, uint8_t add);

class TintCache {
public:
    struct Limits {
        size_t count = 384;
        size_t bytes = size_t{6} << 20;
        uint64_t idleFrames = 30;  // a copy not drawn for this many frames goes
        // A copy of a picture this large or larger is made only once its colour holds.
        size_t steadyFrom = size_t{512} * 256 * 4;
    };
    explicit TintCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TintCache();
    TintCache(const TintCache&) = delete;
    TintCache& operator=(const TintCache&) = delete;

    // `source` with `tint` multiplied in, the same size and scale mode, blended; made on first
    // use (a large picture: once it is drawn in that colour a second time, in the same or the
    // next frame, so a fade over a backdrop, a new colour each frame, copies nothing) and kept
    // while it is drawn. Null when the tint is plain, before a large picture's colour holds,
    // when the copy cannot be made, or when the cache is full of copies drawn in this frame (the
    // caller draws with the colour).
    SDL_Texture* get(SDL_Texture* source, const TintKey& tint);
    // Drops the copies of `source`: call before destroying it.
    void forget(SDL_Texture* source);
    // Drops copies not drawn for a while (call once a frame, after drawing).
    void endFrame();
    // Told of every texture about to go: a copy this cache drops, or a source being forgotten.
    void setOnGone(std::function<void(SDL_Texture*)> onGone) { onGone_ = std::move(onGone); }
    // Drops every copy not drawn in the frame being drawn (call before endFrame).
    void dropUndrawn();

    void setLimits(const Limits& limits) { limits_ = limits; }
    const Limits& limits() const { return limits_; }
    size_t size() const { return count_; }
    size_t bytes() const { return bytes_; }
    uint64_t made() const { return made_; }  // copies made so far

private:
    struct Copy {
        TintKey tint;
        SDL_Texture* texture = nullptr;
        size_t bytes = 0;
        uint64_t lastUsed = 0;
    };
    SDL_Texture* make(SDL_Texture* source, const TintKey& tint, size_t& bytes);
    bool evictOne();  // the longest unused copy not drawn in this frame
    void drop(Copy& c);

    SDL_Renderer* renderer_;
    Limits limits_;
    std::function<void(SDL_Texture*)> onGone_;
    std::unordered_map<SDL_Texture*, std::vector<Copy>> copies_;
    // Colours asked for once, by source, with the frame they were asked in.
    std::unordered_map<SDL_Texture*, std::vector<std::pair<TintKey, uint64_t>>> wanted_;
    size_t count_ = 0, bytes_ = 0;
    uint64_t frame_ = 0, made_ = 0;
};

struct TextKey {
    std::string text;
    Face han = Face::ChineseSimplified;  // the face of ideographs in texts without kana or Hangul
    int pixelSize = 0;
    int wrap = 0;
    uint32_t rgb = 0;
    bool markup = true;
    Align align = Align::Center;
};

class TextCache {
public:
    struct Limits {
        size_t count = 512;
        size_t bytes = size_t{2} << 20;  // a busy battle's numbers and words fill it
        uint64_t idleFrames = 120;       // about 2 s at 60 frames a second
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
        // Where its characters lie; kept only for texts asked for with it (typed-out texts).
        std::shared_ptr<const TextLayout> layout;
    };
    // `tints` (may be null) is told when a text texture goes.
    TextCache(SDL_Renderer* renderer, TextRenderer& text, TintCache* tints)
        : renderer_(renderer), text_(text), tints_(tints) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of `key` drawn in its colour (texture null when there is nothing to draw),
    // rendered on first use; `withLayout` keeps where its characters lie as well. Valid until
    // endFrame.
    const Entry& get(const TextKey& key, bool withLayout = false);
    // Keeps within the count and byte limits and drops texts not drawn for a while (once a
    // frame, after drawing; texts drawn in this frame beyond the limits go too and are made
    // again when drawn).
    void endFrame();
    // Drops every text not drawn in the frame being drawn (call before endFrame).
    void dropUndrawn();

    void setLimits(const Limits& limits) { limits_ = limits; }
    const Limits& limits() const { return limits_; }
    size_t size() const { return entries_.size(); }
    size_t bytes() const { return bytes_; }  // pixels of the texts held
    uint64_t made() const { return made_; }  // texts rendered so far

private:
    void destroy(Entry& e);

    SDL_Renderer* renderer_;
    TextRenderer& text_;
    TintCache* tints_;
    Limits limits_;
    std::unordered_map<std::string, Entry> entries_;
    size_t bytes_ = 0;
    uint64_t frame_ = 0, made_ = 0;
};

}  // namespace eng::sdl
