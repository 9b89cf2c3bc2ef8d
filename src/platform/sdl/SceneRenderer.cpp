#include "platform/sdl/SceneRenderer.h"

#include <SDL_image.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Camera.h"
#include "platform/DrawOrder.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "platform/sdl/PictureFile.h"
#include "platform/sdl/Placeholder.h"

namespace eng::sdl {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr size_t kPlaceholderBudget = 256;     // beyond this many, unused ones go sooner
constexpr int kTrimEvery = 120;                // frames between looks at the heap's free pages
constexpr size_t kTrimFrom = size_t{4} << 20;  // free bytes worth handing back

Uint8 to8(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<Uint8>(v * 255.0f + 0.5f);
}

int pow2AtLeast(float v, int most) {
    int p = 32;
    while (p < v && p < most) p *= 2;
    return p;
}

// A generated effect shape is a soft figure drawn in white for the colour to tint, smoothly
// enlarged as it is drawn: 128 pixels a side keep its edges soft rather than blurred at the sizes
// an effect takes, and a busy battle holds a few dozen of them with their tinted copies.
constexpr int kShapeSide = 128;
constexpr int kPlaceholderSide = 1024;

// The game's rectangle (y up) as SDL's (y down) in a target `height` pixels high.
SDL_FRect toSdl(const Rect& r, int height) { return {r.x, static_cast<float>(height) - r.yMax(), r.width, r.height}; }

bool nearlyIdentity(const Quat& q) {
    return std::fabs(q.x) < 1e-6f && std::fabs(q.y) < 1e-6f && std::fabs(q.z) < 1e-6f;
}

}  // namespace

// ---- TextureCache ---------------------------------------------------------------------------

size_t TextureCache::largestPicture() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return 0;
    return static_cast<size_t>(static_cast<double>(w) * h * limits_.pictureScreens);
}

void TextureCache::release(SDL_Texture* t) {
    if (!t) return;
    if (tints_) tints_->forget(t);
    SDL_DestroyTexture(t);
}

void TextureCache::dropScaled(Entry& e, size_t i) {
    Scaled& s = e.scaled[i];
    release(s.texture);
    const size_t b = static_cast<size_t>(s.boxW) * static_cast<size_t>(s.boxH) * 4;
    bytes_ -= b;
    scaledBytes_ -= b;
    --scaledCount_;
    e.scaled.erase(e.scaled.begin() + static_cast<std::ptrdiff_t>(i));
}

void TextureCache::destroy(Entry& e) {
    while (!e.scaled.empty()) dropScaled(e, e.scaled.size() - 1);
    dropPicture(e);
}

TextureCache::~TextureCache() {
    for (auto& [key, e] : entries_) destroy(e);
}

namespace {

// True when the surface has no pixel below full alpha (a picture without an alpha channel too).
// A picture of four bytes a pixel is read as it is: a converted copy of a backdrop would hold
// as many bytes again for a moment.
bool fullyOpaque(SDL_Surface* s) {
    const uint32_t amask = s->format->Amask;
    if (!amask) return true;
    SDL_Surface* argb = s->format->BytesPerPixel == 4 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return false;
    const uint32_t mask = argb == s ? amask : 0xFF000000u;
    bool opaque = true;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h && opaque; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if ((row[x] & mask) != mask) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(argb);
    if (argb != s) SDL_FreeSurface(argb);
    return opaque;
}

}  // namespace

bool TextureCache::evictScaled(size_t need) {
    while (scaledBytes_ + need > limits_.scaledBytes) {
        // The copy drawn longest ago, never one drawn in this frame.
        Entry* oldestEntry = nullptr;
        size_t oldest = 0;
        for (auto& [key, e] : entries_)
            for (size_t i = 0; i < e.scaled.size(); ++i)
                if (e.scaled[i].lastUsed < frame_ &&
                    (!oldestEntry || e.scaled[i].lastUsed < oldestEntry->scaled[oldest].lastUsed)) {
                    oldestEntry = &e;
                    oldest = i;
                }
        if (!oldestEntry) return false;
        dropScaled(*oldestEntry, oldest);
    }
    return true;
}

const TextureCache::Scaled* TextureCache::atSize(const Entry& entry, int width, int height, double angle, int flip) {
    auto& e = const_cast<Entry&>(entry);
    const int quarter = static_cast<int>(std::lround(std::fmod(angle, 360.0) * 4.0));
    for (Scaled& s : e.scaled)
        if (s.width == width && s.height == height && s.angle == quarter && s.flip == flip) {
            s.lastUsed = frame_;
            return &s;
        }
    if (!e.texture || width <= 0 || height <= 0 || width > 8192 || height > 8192 || scaledCount_ > 2048) return nullptr;
    const double rad = quarter / 4.0 * kPi / 180.0;
    const double c = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
    const int bw = quarter == 0 ? width : static_cast<int>(std::ceil(width * c + height * sn)) + 2;
    const int bh = quarter == 0 ? height : static_cast<int>(std::ceil(width * sn + height * c)) + 2;
    const size_t need = static_cast<size_t>(bw) * static_cast<size_t>(bh) * 4;
    if (need > limits_.largestScaled || need > limits_.scaledBytes) return nullptr;
    // A small copy is made at once (cheap, and it keeps the picture filtered while its size
    // changes); a large one only once its size holds.
    if (steadyOnly_ && need >= limits_.steadyFrom) {
        auto w = std::find_if(e.wanted.begin(), e.wanted.end(), [&](const Entry::Wanted& x) {
            return x.width == width && x.height == height && x.angle == quarter && x.flip == flip;
        });
        if (w == e.wanted.end()) {
            e.wanted.push_back({width, height, quarter, flip, frame_});
            return nullptr;
        }
        if (w->frame == frame_) return nullptr;  // asked twice in one frame: still not steady
        e.wanted.erase(w);
    }
    // A large picture held larger than the size it settles at (read whole for a zoom), or held
    // clearly smaller than that size and no larger than its file: read again at the size it is
    // drawn, the one held let go first, rather than copied and held twice for a moment. Not when
    // it is drawn at another size as well.
    const bool smaller = width <= e.width && height <= e.height;
    const bool clearlyLarger = e.fitted && (width > e.width * 1.1 || height > e.height * 1.1);
    if (steadyOnly_ && quarter == 0 && flip == SDL_FLIP_NONE && !e.file.empty() && e.scaled.empty() &&
        e.drawnAsIs != frame_ + 1 && (smaller || clearlyLarger) &&
        fitsOnRead(e.fileWidth, e.fileHeight, width, height)) {
        if (largeCopyFrame_ == frame_ + 1) return nullptr;
        largeCopyFrame_ = frame_ + 1;
        dropLarge(true);
        refit(e, width, height);
        return nullptr;  // drawn as it now is
    }
    // Kept at a smaller drawn size than the file and now drawn clearly larger than it (and than
    // its file): the copy is made from the file.
    if (clearlyLarger && (e.fileWidth > e.width || e.fileHeight > e.height)) refill(e);
    if (limits_.fitFrom > 0 && need >= limits_.fitFrom) {
        // One large copy a frame (two backdrops settling together are not held twice over at
        // once: the other is drawn stretched a frame longer), made once the large pictures the
        // frame does not draw have gone.
        if (largeCopyFrame_ == frame_ + 1) return nullptr;
        largeCopyFrame_ = frame_ + 1;
        dropLarge(true);
    }
    if (!evictScaled(need)) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, bw, bh);
    if (!t) return nullptr;
    {
        RenderTargetKeeper keep(renderer_);
        SDL_SetRenderTarget(renderer_, t);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        // Unturned: copied as it is; turned: laid onto the clear box.
        SDL_SetTextureBlendMode(e.texture, quarter == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(e.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(e.texture, 255);
        const SDL_FRect dst{(bw - width) * 0.5f, (bh - height) * 0.5f, static_cast<float>(width),
                            static_cast<float>(height)};
        SDL_RenderCopyExF(renderer_, e.texture, nullptr, &dst, quarter / 4.0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    e.scaled.push_back({width, height, quarter, flip, t, bw, bh, frame_, e.opaque && quarter == 0, frame_});
    ++scaledCount_;
    ++scaledMade_;
    bytes_ += need;
    scaledBytes_ += need;
    return &e.scaled.back();
}

bool TextureCache::readFile(const std::string& file, Entry& e, int width, int height) {
    int fileW = 0, fileH = 0;
    if (PictureFile pf = readPng(renderer_, file, largestPicture(), width, height); pf.texture) {
        e.texture = pf.texture;
        e.opaque = pf.opaque;
        e.width = pf.width;
        e.height = pf.height;
        fileW = pf.fileWidth;
        fileH = pf.fileHeight;
    } else if (SDL_Surface* s = IMG_Load(file.c_str())) {
        e.opaque = fullyOpaque(s);
        e.texture = SDL_CreateTextureFromSurface(renderer_, s);
        e.width = s->w;
        e.height = s->h;
        SDL_FreeSurface(s);
        if (!e.texture) {
            e.width = e.height = 0;
            return true;  // read, but no texture: drawn as nothing rather than read every frame
        }
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    } else {
        return false;
    }
    ++filesRead_;
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    bytes_ += static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4;
    e.file = file;
    e.fileWidth = fileW > 0 ? fileW : e.width;
    e.fileHeight = fileH > 0 ? fileH : e.height;
    e.fitted = width > 0 && e.width == width && e.height == height && (e.width < fileW || e.height < fileH);
    if (e.fitted) ++fitted_;
    return true;
}

bool TextureCache::fitsOnRead(int fileW, int fileH, int width, int height) const {
    // Only a large picture, drawn smaller than its file in its own shape (a picture fitted into
    // a box of another shape keeps the file's proportions, which its size must tell).
    return limits_.fitFrom > 0 && fileW > 0 && fileH > 0 &&
           static_cast<size_t>(fileW) * static_cast<size_t>(fileH) * 4 >= limits_.fitFrom && width > 0 && height > 0 &&
           width <= fileW && height <= fileH && (width < fileW || height < fileH) &&
           std::fabs(static_cast<double>(width) * fileH - static_cast<double>(height) * fileW) <
               0.02 * static_cast<double>(height) * fileW;
}

void TextureCache::dropPicture(Entry& e) {
    release(e.texture);
    bytes_ -= static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4;
    e.texture = nullptr;
    e.width = e.height = 0;
}

void TextureCache::take(Entry& e, const Entry& read) {
    e.texture = read.texture;
    e.width = read.width;
    e.height = read.height;
    e.opaque = read.opaque;
    e.fileWidth = read.fileWidth;
    e.fileHeight = read.fileHeight;
    e.fitted = read.fitted;
}

void TextureCache::refit(Entry& e, int width, int height) {
    // Let go first, so that the picture is never held at both sizes.
    dropPicture(e);
    Entry again;
    if (!readFile(e.file, again, width, height) || !again.texture) {
        Log::once(LogLevel::Warning, "sprite-unreadable:" + e.file,
                  "sprite file " + e.file + " can no longer be read; drawn as nothing");
        return;
    }
    take(e, again);
}

void TextureCache::fit(Entry& e) {
    Scaled& s = e.scaled.front();
    dropPicture(e);
    scaledBytes_ -= static_cast<size_t>(s.boxW) * static_cast<size_t>(s.boxH) * 4;  // still held, as the picture
    --scaledCount_;
    e.texture = s.texture;
    e.width = s.boxW;
    e.height = s.boxH;
    e.fitted = true;
    e.scaled.clear();
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    ++fitted_;
}

void TextureCache::refill(Entry& e) {
    Entry again;
    if (!readFile(e.file, again) || !again.texture) return;  // drawn from the copy kept
    ++refills_;
    dropPicture(e);
    take(e, again);
}

const TextureCache::Entry& TextureCache::get(const std::string& path, float drawW, float drawH, bool mirrored) {
    SpriteRef sprite = Sprite::load(path);
    if (sprite && sprite->exists) {
        const std::string key = "file:" + sprite->file;
        auto it = entries_.find(key);
        if (it != entries_.end()) {
            it->second.lastUsed = frame_;
            if (!it->second.placeholder || it->second.texture) return it->second;
        } else {
            // A large file is read once the large pictures this frame does not draw have gone.
            if (limits_.fitFrom > 0 &&
                static_cast<size_t>(sprite->width) * static_cast<size_t>(sprite->height) * 4 >= limits_.fitFrom)
                dropLarge(true);
            Entry e;
            e.lastUsed = frame_;
            // A large picture first drawn smaller than its file is read at that size.
            const int w = static_cast<int>(std::lround(std::fabs(drawW)));
            const int h = static_cast<int>(std::lround(std::fabs(drawH)));
            const bool fit = fitsOnRead(sprite->width, sprite->height, w, h);
            if (readFile(sprite->file, e, fit ? w : 0, fit ? h : 0)) return entries_[key] = e;
            Log::once(LogLevel::Warning, "sprite-unreadable:" + sprite->file,
                      "sprite \"" + path + "\": cannot read " + sprite->file + " (" + IMG_GetError() +
                          "); drawn as a placeholder");
            Entry bad;
            bad.placeholder = true;  // remembered, so the file is not read again every frame
            bad.lastUsed = frame_;
            entries_[key] = bad;
        }
    }
    // A generated picture, made in size steps: the longer side a power of two (32..1024).
    const float w = std::max(1.0f, std::fabs(drawW)), h = std::max(1.0f, std::fabs(drawH));
    const float longer = std::max(w, h);
    const int L = pow2AtLeast(longer, placeholderKind(path) == PlaceholderKind::Shape ? kShapeSide : kPlaceholderSide);
    const int S = std::max(8, static_cast<int>(std::lround(L * (std::min(w, h) / longer) / 8.0f)) * 8);
    const int tw = w >= h ? L : S, th = w >= h ? S : L;
    const std::string key = "ph:" + std::to_string(tw) + "x" + std::to_string(th) + (mirrored ? "m:" : ":") + path;
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second;
    }
    Entry e;
    e.placeholder = true;
    e.lastUsed = frame_;
    // Drawn without its label: a path is an internal name, and the missing file is in the log.
    if (SDL_Surface* s = makePlaceholder(path, tw, th, nullptr, mirrored)) {
        e.texture = SDL_CreateTextureFromSurface(renderer_, s);
        e.width = s->w;
        e.height = s->h;
        SDL_FreeSurface(s);
        if (e.texture) {
            SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
            bytes_ += static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4;
        } else {
            e.width = e.height = 0;
        }
    }
    return entries_[key] = e;
}

const TextureCache::Entry& TextureCache::white() {
    Entry& e = entries_["white"];
    e.lastUsed = frame_;
    if (e.texture) return e;
    // Big enough that a clipped, scaled copy keeps a source area (a 1x1 source rounds to none).
    e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 16, 16);
    if (e.texture) {
        const std::vector<uint32_t> px(16 * 16, 0xFFFFFFFFu);
        SDL_UpdateTexture(e.texture, nullptr, px.data(), 16 * 4);
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        e.width = e.height = 16;
        bytes_ += 16 * 16 * 4;
    }
    return e;
}

void TextureCache::endFrame() {
    const bool crowded = entries_.size() > kPlaceholderBudget;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        const uint64_t idle = frame_ - e.lastUsed;
        // Sizes no longer drawn (a scale tween's last size, a closed window's) go soon.
        for (size_t i = e.scaled.size(); i-- > 0;)
            if (frame_ - e.scaled[i].lastUsed > limits_.scaledIdleFrames) dropScaled(e, i);
        if (limits_.fitFrom > 0 && e.texture && !e.file.empty() && e.scaled.size() == 1) {
            const Scaled& s = e.scaled.front();
            const size_t own = static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4;
            // A copy smaller than what it was made from takes its place at once (a backdrop read
            // whole for a zoom is not held twice when the zoom settles); a larger one once its
            // size has held a while, since a larger size can come from the file alone.
            const bool smaller = s.boxW <= e.width && s.boxH <= e.height;
            if (own >= limits_.fitFrom && s.angle == 0 && s.flip == SDL_FLIP_NONE && s.lastUsed == frame_ &&
                frame_ - s.made >= (smaller ? 0 : limits_.fitAfter) && e.drawnAsIs <= s.made)
                fit(e);
        }
        std::erase_if(e.wanted, [&](const Entry::Wanted& w) { return w.frame < frame_; });
        if (idle > limits_.idleFrames || (crowded && e.placeholder && idle > 60)) {
            destroy(e);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    if (bytes_ > limits_.bytes) {
        // Over the limit: the pictures drawn longest ago go first, their copies with them.
        std::vector<std::pair<uint64_t, std::string>> byAge;
        for (const auto& [key, e] : entries_)
            if (e.lastUsed < frame_) byAge.emplace_back(e.lastUsed, key);
        std::sort(byAge.begin(), byAge.end());
        for (size_t i = 0; bytes_ > limits_.bytes && i < byAge.size(); ++i) {
            auto it = entries_.find(byAge[i].second);
            destroy(it->second);
            entries_.erase(it);
        }
    }
    ++frame_;
}

void TextureCache::dropLarge(bool undrawnOnly) {
    if (limits_.fitFrom == 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        if (undrawnOnly && e.lastUsed >= frame_) {
            ++it;
            continue;
        }
        for (size_t i = e.scaled.size(); i-- > 0;)
            if (static_cast<size_t>(e.scaled[i].boxW) * static_cast<size_t>(e.scaled[i].boxH) * 4 >= limits_.fitFrom)
                dropScaled(e, i);
        if (static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4 >= limits_.fitFrom) {
            destroy(e);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::dropUndrawn() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        for (size_t i = e.scaled.size(); i-- > 0;)
            if (e.scaled[i].lastUsed < frame_) dropScaled(e, i);
        if (e.lastUsed < frame_) {
            destroy(e);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- SceneRenderer ----------------------------------------------------------------------------

struct SceneRenderer::Tint {
    bool grey = false;
    bool pressed = false;
};

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, TextRenderer& text)
    : renderer_(renderer),
      text_(text),
      tints_(renderer),
      textures_(renderer, &text, &tints_),
      texts_(renderer, text, &tints_) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    setDrawing(Drawing{});
    tints_.setOnGone([this](SDL_Texture* t) { textureGone(t); });
}

void SceneRenderer::setDrawing(const Drawing& d) {
    drawing_ = d;
    textures_.setSteadySizesOnly(d.steadyCopies);
}

SceneRenderer::~SceneRenderer() {
    tints_.setOnGone(nullptr);  // the caches go after the layer's bookkeeping
    if (layer_) SDL_DestroyTexture(layer_);
    for (SDL_Texture*& t : blur_)
        if (t) SDL_DestroyTexture(t);
}

void SceneRenderer::draw(Engine& engine, int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    stats_ = {};
    clips_.clear();
    commands_.clear();
    steps_.clear();
    const std::vector<DrawItem> list = DrawOrder::list(engine);
    if (engine.scenesLoaded() != scenesDrawn_) {
        // A new scene: the last one's backdrops go before this one's are read, so the two are
        // never held together (smaller pictures the scenes share stay, and go after this frame
        // if it does not draw them).
        dropLayer();
        textures_.dropLarge();
    }
    drawWorld(engine, list);
    drawCanvases(list);
    endStep();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    present();
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (engine.scenesLoaded() != scenesDrawn_) {
        // The first frame of a new scene: what the last scene drew and this one does not goes
        // now, not when the caches would notice it unused.
        scenesDrawn_ = engine.scenesLoaded();
        textures_.dropUndrawn();
        texts_.dropUndrawn();
        tints_.dropUndrawn();
#if defined(__GLIBC__)
        // What the old scene freed goes back to the system too: the C library keeps freed pages
        // that lie between blocks still in use.
        malloc_trim(0);
#endif
    }
    textures_.endFrame();
    texts_.endFrame();
    tints_.endFrame();
#if defined(__GLIBC__)
    // Pictures, texts and copies made and dropped while a scene plays leave freed pages between
    // blocks in use, which the C library keeps: every two seconds or so, once they come to a few
    // megabytes, they go back to the system (about half a millisecond).
    if (++framesSinceTrim_ >= kTrimEvery) {
        framesSinceTrim_ = 0;
        if (mallinfo2().fordblks > kTrimFrom) malloc_trim(0);
    }
#endif
}

// ---- The frame's commands and the kept layer ----------------------------------------------------

namespace {

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}
uint64_t bits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
uint64_t bits(double d) {
    uint64_t u = 0;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

}  // namespace

uint64_t SceneRenderer::Command::hash() const {
    uint64_t h = mix(static_cast<uint64_t>(op), reinterpret_cast<uintptr_t>(texture));
    h = mix(h, (uint64_t(r) << 24) | (uint64_t(g) << 16) | (uint64_t(b) << 8) | a);
    h = mix(h, static_cast<uint64_t>(blend) | (uint64_t(flip) << 8) | (uint64_t(whole) << 16) |
                   (uint64_t(pivoted) << 17) | (uint64_t(clipped) << 18));
    h = mix(h, (uint64_t(uint32_t(src.x)) << 32) | uint32_t(src.y));
    h = mix(h, (uint64_t(uint32_t(src.w)) << 32) | uint32_t(src.h));
    h = mix(h, (bits(dst.x) << 32) | bits(dst.y));
    h = mix(h, (bits(dst.w) << 32) | bits(dst.h));
    h = mix(h, bits(angle));
    h = mix(h, (bits(center.x) << 32) | bits(center.y));
    h = mix(h, (uint64_t(uint32_t(clip.x)) << 32) | uint32_t(clip.y));
    h = mix(h, (uint64_t(uint32_t(clip.w)) << 32) | uint32_t(clip.h));
    return h;
}

void SceneRenderer::beginStep() {
    endStep();
    steps_.push_back({commands_.size(), commands_.size(), 0, 0.0});
}

void SceneRenderer::endStep() {
    if (steps_.empty()) return;
    Step& st = steps_.back();
    st.end = commands_.size();
    uint64_t h = mix(0x5CE9E, st.end - st.begin);
    double cost = 0;
    const double screen = static_cast<double>(width_) * height_;
    for (size_t i = st.begin; i < st.end; ++i) {
        const Command& c = commands_[i];
        h = mix(h, c.hash());
        // What drawing it costs in software, in pixels of a plain copy (rough weights).
        const double x0 = std::max(0.0f, c.dst.x), y0 = std::max(0.0f, c.dst.y);
        const double x1 = std::min<double>(width_, c.dst.x + c.dst.w),
                     y1 = std::min<double>(height_, c.dst.y + c.dst.h);
        const double area = x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0.0;
        switch (c.op) {
            case Command::Op::Clear: cost += 0.5 * screen; break;
            case Command::Op::Blur: cost += 4.0 * screen; break;
            case Command::Op::Fill: cost += area * (c.blend == SDL_BLENDMODE_NONE ? 0.5 : 3.0); break;
            case Command::Op::Copy:
            case Command::Op::CopyEx: {
                double k = c.blend == SDL_BLENDMODE_NONE ? 1.0 : 3.0;
                if (c.op == Command::Op::CopyEx) k *= 4.0;
                else if (!c.whole && (std::fabs(c.dst.w - c.src.w) > 0.5f || std::fabs(c.dst.h - c.src.h) > 0.5f))
                    k *= 2.0;
                cost += area * k;
                break;
            }
        }
    }
    st.hash = h;
    st.cost = cost;
}

void SceneRenderer::emit(Command c) {
    if (steps_.empty()) beginStep();
    c.clipped = !clips_.empty();
    if (c.clipped) c.clip = clips_.back();
    commands_.push_back(c);
}

void SceneRenderer::run(const Command& c) {
    if (!clipKnown_ || c.clipped != clipOn_ ||
        (c.clipped &&
         (c.clip.x != clipNow_.x || c.clip.y != clipNow_.y || c.clip.w != clipNow_.w || c.clip.h != clipNow_.h))) {
        SDL_RenderSetClipRect(renderer_, c.clipped ? &c.clip : nullptr);
        clipKnown_ = true;
        clipOn_ = c.clipped;
        clipNow_ = c.clip;
    }
    switch (c.op) {
        case Command::Op::Clear:
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
            SDL_RenderClear(renderer_);
            break;
        case Command::Op::Fill:
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_SetRenderDrawBlendMode(renderer_, c.blend);
            SDL_RenderFillRectF(renderer_, &c.dst);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            break;
        case Command::Op::Copy:
        case Command::Op::CopyEx:
            SDL_SetTextureBlendMode(c.texture, c.blend);
            SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(c.texture, c.a);
            if (c.op == Command::Op::Copy) SDL_RenderCopyF(renderer_, c.texture, c.whole ? nullptr : &c.src, &c.dst);
            else
                SDL_RenderCopyExF(renderer_, c.texture, c.whole ? nullptr : &c.src, &c.dst, c.angle,
                                  c.pivoted ? &c.center : nullptr, static_cast<SDL_RendererFlip>(c.flip));
            break;
        case Command::Op::Blur:
            blurTarget();
            clipKnown_ = false;  // the blur changes targets, which resets the clip
            break;
    }
}

void SceneRenderer::replay(size_t fromStep, size_t toStep) {
    clipKnown_ = false;
    for (size_t s = fromStep; s < toStep && s < steps_.size(); ++s)
        for (size_t i = steps_[s].begin; i < steps_[s].end; ++i) run(commands_[i]);
}

void SceneRenderer::dropLayer() {
    if (layer_) SDL_DestroyTexture(layer_);
    layer_ = nullptr;
    layerSteps_ = 0;
    layerHashes_.clear();
    layerTextures_.clear();
}

void SceneRenderer::textureGone(SDL_Texture* t) {
    // A texture the layer was drawn with may come back at the same address with other pixels.
    if (layerSteps_ > 0 && layerTextures_.count(t)) {
        layerSteps_ = 0;
        layerHashes_.clear();
        layerTextures_.clear();
    }
}

// The frame's steps drawn: the start that has not changed since the kept layer was drawn comes
// from it in one copy; a start that held since the frame before and costs enough to draw is
// drawn into the layer first (the layer grows while more of the start holds, and starts over when
// anything in it changes); the rest is drawn on top.
void SceneRenderer::present() {
    const size_t n = steps_.size();
    stats_.steps = static_cast<int>(n);
    if (!software_ || !drawing_.keptLayer) {
        if (layer_) dropLayer();
        lastHashes_.clear();
        replay(0, n);
        return;
    }
    if (layer_ && (layerW_ != width_ || layerH_ != height_)) dropLayer();
    if (layerSteps_ > 0) {
        size_t same = 0;
        while (same < layerSteps_ && same < n && steps_[same].hash == layerHashes_[same]) ++same;
        if (same < layerSteps_) {
            layerSteps_ = 0;
            layerHashes_.clear();
            layerTextures_.clear();
        }
    }
    size_t held = 0;
    while (held < n && held < lastHashes_.size() && steps_[held].hash == lastHashes_[held]) ++held;
    if (held > layerSteps_) {
        double cost = 0;
        for (size_t s = 0; s < held; ++s) cost += steps_[s].cost;
        if (cost >= drawing_.keptLayerWorth * static_cast<double>(width_) * height_) growLayer(held);
    }
    if (layerSteps_ > 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderCopy(renderer_, layer_, nullptr, nullptr);
        replay(layerSteps_, n);
        stats_.kept = static_cast<int>(layerSteps_);
    } else {
        replay(0, n);
    }
    lastHashes_.resize(n);
    for (size_t s = 0; s < n; ++s) lastHashes_[s] = steps_[s].hash;
}

void SceneRenderer::growLayer(size_t steps) {
    if (!layer_) {
        layer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
        if (!layer_) return;
        SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
        layerW_ = width_;
        layerH_ = height_;
        layerSteps_ = 0;
    }
    {
        RenderTargetKeeper keep(renderer_);
        if (SDL_SetRenderTarget(renderer_, layer_) != 0) return;
        if (layerSteps_ == 0) layerTextures_.clear();
        replay(layerSteps_, steps);
    }
    for (size_t s = layerSteps_; s < steps; ++s)
        for (size_t i = steps_[s].begin; i < steps_[s].end; ++i)
            if (commands_[i].texture) layerTextures_.insert(commands_[i].texture);
    layerHashes_.resize(steps);
    for (size_t s = layerSteps_; s < steps; ++s) layerHashes_[s] = steps_[s].hash;
    layerSteps_ = steps;
}

void SceneRenderer::drawTexture(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, double angle,
                                const SDL_FPoint* center, SDL_RendererFlip flip, Color c, bool opaque) {
    if (!tex || !(c.a > 0.0f) || !(dst.w > 0.0f) || !(dst.h > 0.0f)) return;
    const bool solid = opaque && c.a >= 1.0f && angle == 0.0;
    // In software a copy with a colour costs several plain ones (two with a colour above 1):
    // the picture ready-made in that colour is one plain copy.
    if (software_)
        if (SDL_Texture* tinted = tints_.get(tex, TintKey::of(c))) {
            tex = tinted;
            c = {1, 1, 1, 1};
        }
    // Unturned, unflipped copies take the plain path (faster, and clipped by every renderer).
    const bool plain = angle == 0.0 && flip == SDL_FLIP_NONE;
    SDL_Rect part;
    SDL_FRect to = dst;
    if (angle == 0.0 && software_ && drawing_.clipStretched) {
        if (!visiblePart(tex, src, flip, to, part)) return;
        if (part.w > 0) src = &part;
    }
    Command cmd;
    cmd.op = plain ? Command::Op::Copy : Command::Op::CopyEx;
    cmd.texture = tex;
    cmd.whole = src == nullptr;
    if (src) cmd.src = *src;
    cmd.dst = to;
    if (!plain) {
        cmd.angle = angle;
        cmd.pivoted = center != nullptr;
        if (center) cmd.center = *center;
        cmd.flip = flip;
    }
    cmd.blend = solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    cmd.r = to8(c.r);
    cmd.g = to8(c.g);
    cmd.b = to8(c.b);
    cmd.a = to8(c.a);
    emit(cmd);
    // A colour above 1 brightens: the part above 1 is added on top.
    if (c.r > 1.0f || c.g > 1.0f || c.b > 1.0f) {
        cmd.blend = SDL_BLENDMODE_ADD;
        cmd.r = to8(c.r - 1.0f);
        cmd.g = to8(c.g - 1.0f);
        cmd.b = to8(c.b - 1.0f);
        emit(cmd);
    }
}

// SDL's software renderer stretches a copy that reaches past the target through a scratch
// picture of the whole destination's size, made and cleared for that one copy: a backdrop zoomed
// to several screens' width costs tens of megabytes a frame. The copy is cut down to the whole
// source pixels that cover the target, so the stretch touches about the screen's pixels. False
// when nothing of it is on the target; `part` is left empty when the copy needs no cut. A
// mirrored copy takes the mirrored source pixels (a flipped copy goes through a scratch picture
// of its whole size too).
bool SceneRenderer::visiblePart(SDL_Texture* tex, const SDL_Rect* src, SDL_RendererFlip flip, SDL_FRect& dst,
                                SDL_Rect& part) const {
    part = {0, 0, 0, 0};  // left empty when the copy stays as it is
    SDL_Rect from{0, 0, 0, 0};
    if (src) from = *src;
    else if (SDL_QueryTexture(tex, nullptr, nullptr, &from.w, &from.h) != 0) return true;
    if (from.w <= 0 || from.h <= 0) return true;
    const float W = static_cast<float>(width_), H = static_cast<float>(height_);
    if (dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= W && dst.y + dst.h <= H) return true;
    if (dst.x >= W || dst.y >= H || dst.x + dst.w <= 0 || dst.y + dst.h <= 0) return false;
    const double kx = static_cast<double>(dst.w) / from.w, ky = static_cast<double>(dst.h) / from.h;
    // Unstretched copies are clipped by SDL's plain blit without a scratch picture.
    if (std::fabs(kx - 1.0) < 1e-6 && std::fabs(ky - 1.0) < 1e-6) return true;
    const double x0 = std::max(0.0, static_cast<double>(dst.x)), x1 = std::min<double>(W, dst.x + dst.w);
    const double y0 = std::max(0.0, static_cast<double>(dst.y)), y1 = std::min<double>(H, dst.y + dst.h);
    const int u0 = std::clamp(static_cast<int>(std::floor((x0 - dst.x) / kx)), 0, from.w);
    const int u1 = std::clamp(static_cast<int>(std::ceil((x1 - dst.x) / kx)), u0, from.w);
    const int v0 = std::clamp(static_cast<int>(std::floor((y0 - dst.y) / ky)), 0, from.h);
    const int v1 = std::clamp(static_cast<int>(std::ceil((y1 - dst.y) / ky)), v0, from.h);
    if (u1 <= u0 || v1 <= v0) return false;
    const int px = (flip & SDL_FLIP_HORIZONTAL) ? from.w - u1 : u0, py = (flip & SDL_FLIP_VERTICAL) ? from.h - v1 : v0;
    part = {from.x + px, from.y + py, u1 - u0, v1 - v0};
    dst = {static_cast<float>(dst.x + u0 * kx), static_cast<float>(dst.y + v0 * ky), static_cast<float>((u1 - u0) * kx),
           static_cast<float>((v1 - v0) * ky)};
    return true;
}

void SceneRenderer::drawEntry(const TextureCache::Entry& e, const SDL_FRect& dst, double angle,
                              const SDL_FPoint* center, SDL_RendererFlip flip, Color color) {
    // Turned about its own centre only (a widget turned about its pivot is drawn directly).
    const bool centred =
        !center || (std::fabs(center->x - dst.w * 0.5f) < 0.5f && std::fabs(center->y - dst.h * 0.5f) < 0.5f);
    if (software_ && centred) {
        const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
        if (e.fitted && w == e.width && h == e.height && angle == 0.0 && flip == SDL_FLIP_NONE) {
            // The copy that took the file's place, on the whole pixels it was drawn on as a copy.
            const float cx = dst.x + dst.w * 0.5f, cy = dst.y + dst.h * 0.5f;
            const SDL_FRect at{std::round(cx - w * 0.5f), std::round(cy - h * 0.5f), static_cast<float>(w),
                               static_cast<float>(h)};
            drawTexture(e.texture, nullptr, at, 0, nullptr, SDL_FLIP_NONE, color, e.opaque);
            textures_.drawnAsIs(e);
            return;
        }
        if (w != e.width || h != e.height || angle != 0.0 || flip != SDL_FLIP_NONE) {
            if (const TextureCache::Scaled* s = textures_.atSize(e, w, h, angle, flip)) {
                const float cx = dst.x + dst.w * 0.5f, cy = dst.y + dst.h * 0.5f;
                const SDL_FRect at{std::round(cx - s->boxW * 0.5f), std::round(cy - s->boxH * 0.5f),
                                   static_cast<float>(s->boxW), static_cast<float>(s->boxH)};
                drawTexture(s->texture, nullptr, at, 0, nullptr, SDL_FLIP_NONE, color, s->opaque);
                return;
            }
            // Not copied at this size (yet): stretched onto the pixels the copy would cover, so
            // the picture does not shift by a pixel when its copy comes.
            if (angle == 0.0 && flip == SDL_FLIP_NONE && drawing_.steadyCopies && w > 0 && h > 0) {
                const float cx = dst.x + dst.w * 0.5f, cy = dst.y + dst.h * 0.5f;
                const SDL_FRect at{std::round(cx - w * 0.5f), std::round(cy - h * 0.5f), static_cast<float>(w),
                                   static_cast<float>(h)};
                drawTexture(e.texture, nullptr, at, 0, nullptr, SDL_FLIP_NONE, color, e.opaque);
                textures_.drawnAsIs(e);
                ++stats_.stretched;
                return;
            }
        }
    }
    drawTexture(e.texture, nullptr, dst, angle, center, flip, color, e.opaque);
    textures_.drawnAsIs(e);
}

// ---- World -------------------------------------------------------------------------------------

void SceneRenderer::drawWorld(Engine& engine, const std::vector<DrawItem>& list) {
    Camera* cam = Camera::main();
    const Color bg = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
    beginStep();
    Command clear;
    clear.op = Command::Op::Clear;
    clear.r = to8(bg.r);
    clear.g = to8(bg.g);
    clear.b = to8(bg.b);
    clear.a = 255;
    emit(clear);
    if (!cam) return;

    struct Item {
        GameObject* obj;
        SpriteRef sprite;
        Color color;
        bool flipX, flipY;
    };
    std::vector<Item> items;
    for (const DrawItem& d : list) {
        if (d.kind == DrawItem::Kind::Sprite) {
            auto* r = static_cast<SpriteRenderer*>(d.source);
            items.push_back({d.object, r->sprite, r->color, r->flipX, r->flipY});
        } else if (d.kind == DrawItem::Kind::Mesh) {
            MaterialRef mat = static_cast<MeshRenderer*>(d.source)->drawnMaterial();
            items.push_back({d.object, mat->mainTexture(), mat->color, false, false});
        }
    }
    (void)engine;

    const float ppu = static_cast<float>(height_) / (2.0f * std::max(cam->orthographicSize, 1e-6f));
    for (const Item& it : items) {
        beginStep();
        GameObject* o = it.obj;
        const Sprite& s = *it.sprite;
        Vec3 size = s.exists && s.width > 0 && s.height > 0
                        ? Vec3{s.width / kPixelsPerUnit, s.height / kPixelsPerUnit, 0}
                        : placeholderWorldSize(s.path);
        const Vec3 p0 = o->position();
        Vec3 X = o->transformPoint({1, 0, 0}) - p0, Y = o->transformPoint({0, 1, 0}) - p0;
        const bool mirror = X.x * Y.y - X.y * Y.x < 0;
        if (mirror) X = -X;
        if (!s.exists && placeholderFillsView(s.path)) {
            // A missing backdrop covers the view whatever its object's scale.
            const float lx = std::max(std::hypot(X.x, X.y), 1e-6f), ly = std::max(std::hypot(Y.x, Y.y), 1e-6f);
            const float viewH = 2.0f * cam->orthographicSize;
            size =
                Vec3{viewH * static_cast<float>(width_) / static_cast<float>(std::max(height_, 1)) / lx, viewH / ly, 0};
        }
        const float w = std::hypot(X.x, X.y) * size.x * ppu, h = std::hypot(Y.x, Y.y) * size.y * ppu;
        if (!(w >= 0.25f) || !(h >= 0.25f) || w > 32768 || h > 32768) continue;
        const Vec3 sc = cam->worldToScreen(p0);
        const float cx = sc.x, cy = static_cast<float>(height_) - sc.y;
        const float reach = std::hypot(w, h) * 0.5f;
        if (cx + reach < 0 || cy + reach < 0 || cx - reach > width_ || cy - reach > height_) continue;
        const double angle = -std::atan2(X.y, X.x) * 180.0 / kPi;
        const SDL_FRect dst{cx - w * 0.5f, cy - h * 0.5f, w, h};
        const bool flipX = it.flipX != mirror;
        const TextureCache::Entry& tex = textures_.get(s.path, w, h, flipX);
        int flip = SDL_FLIP_NONE;
        if (flipX && !tex.placeholder) flip |= SDL_FLIP_HORIZONTAL;
        if (it.flipY) flip |= SDL_FLIP_VERTICAL;
        drawEntry(tex, dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip), it.color);
        ++stats_.sprites;
    }
    // World canvases belong to the world: over its sprites, blurred with it.
    for (const DrawItem& d : list) {
        if (d.kind != DrawItem::Kind::WorldCanvas) continue;
        beginStep();
        drawNode(d.object, Tint{}, true);
        ++stats_.canvases;
    }
    if (cam->blur) {
        beginStep();
        Command blur;
        blur.op = Command::Op::Blur;
        emit(blur);
    }
}

// Blurs what is drawn so far: down to an eighth, then back up.
void SceneRenderer::blurTarget() {
    SDL_Texture* frame = SDL_GetRenderTarget(renderer_);
    if (!frame) {
        Log::once(LogLevel::Warning, "blur-no-target", "blur: drawing straight to the window; the blur is left out");
        return;
    }
    const int w = std::max(1, width_ / 2), h = std::max(1, height_ / 2);
    if (w != blurW_ || h != blurH_ || !blur_[0]) {
        for (SDL_Texture*& t : blur_) {
            if (t) SDL_DestroyTexture(t);
            t = nullptr;
        }
        for (int i = 0; i < 3; ++i) {
            blur_[i] = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         std::max(1, w >> i), std::max(1, h >> i));
            if (!blur_[i]) return;
            SDL_SetTextureScaleMode(blur_[i], SDL_ScaleModeLinear);
            SDL_SetTextureBlendMode(blur_[i], SDL_BLENDMODE_NONE);
        }
        blurW_ = w;
        blurH_ = h;
    }
    SDL_ScaleMode frameMode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(frame, &frameMode);
    SDL_SetTextureScaleMode(frame, SDL_ScaleModeLinear);
    SDL_BlendMode frameBlend = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(frame, &frameBlend);
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    // Down in halving steps, then up the same steps: each step filtered, so the picture
    // comes back smooth rather than blocky.
    SDL_Texture* from = frame;
    for (SDL_Texture* t : blur_) {
        SDL_SetRenderTarget(renderer_, t);
        SDL_RenderCopy(renderer_, from, nullptr, nullptr);
        from = t;
    }
    for (int i = 1; i >= 0; --i) {
        SDL_SetRenderTarget(renderer_, blur_[i]);
        SDL_RenderCopy(renderer_, blur_[i + 1], nullptr, nullptr);
    }
    SDL_SetRenderTarget(renderer_, frame);
    SDL_RenderCopy(renderer_, blur_[0], nullptr, nullptr);
    SDL_SetTextureScaleMode(frame, frameMode);
    SDL_SetTextureBlendMode(frame, frameBlend);
}

// ---- Canvases ---------------------------------------------------------------------------------

void SceneRenderer::drawCanvases(const std::vector<DrawItem>& list) {
    for (const DrawItem& d : list) {
        if (d.kind != DrawItem::Kind::ScreenCanvas) continue;
        beginStep();
        drawNode(d.object, Tint{}, true);
        ++stats_.canvases;
    }
}

void SceneRenderer::pushClip(const SDL_Rect& r) {
    SDL_Rect clip = r;
    if (!clips_.empty() && !SDL_IntersectRect(&clips_.back(), &r, &clip)) clip = {0, 0, 0, 0};
    clips_.push_back(clip);
}

void SceneRenderer::popClip() { clips_.pop_back(); }

void SceneRenderer::drawNode(GameObject* o, Tint tint, bool canvasRoot) {
    if (o->destroyed() || !o->activeSelf()) return;
    // A nested canvas that sorts on its own is drawn in its own place of the list.
    if (!canvasRoot)
        if (auto* c = o->GetComponent<Canvas>(); c && c->overrideSorting) return;
    for (const auto& comp : o->components()) {
        Component* c = comp.get();
        bool selectable = false, usable = true;
        if (auto* b = dynamic_cast<Button*>(c)) selectable = true, usable = b->interactable && b->enabled();
        else if (auto* t = dynamic_cast<Toggle*>(c)) selectable = true, usable = t->interactable && t->enabled();
        else if (auto* s = dynamic_cast<Slider*>(c)) selectable = true, usable = s->interactable && s->enabled();
        if (!selectable) continue;
        if (!usable) tint.grey = true;
        else if (pressed_ && pressed_.get() == o) tint.pressed = true;
    }
    bool clipped = false;
    if (auto* m = o->GetComponent<RectMask>(); m && m->enabled()) {
        const SDL_FRect r = toSdl(Layout::screenRect(o), height_);
        pushClip(SDL_Rect{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                          static_cast<int>(std::ceil(r.w)), static_cast<int>(std::ceil(r.h))});
        clipped = true;
    }
    for (const auto& comp : o->components()) {
        if (!comp->enabled()) continue;
        if (auto* img = dynamic_cast<Image*>(comp.get())) {
            drawImage(o, *img, tint);
        } else if (auto* text = dynamic_cast<Text*>(comp.get())) {
            // A text being typed out is set whole once and uncovered as it grows.
            const std::string* typed = text->typedFrom();
            drawText(o, typed ? *typed : text->text, text->color, text->fontSize, true,
                     text->leftAligned() ? Align::Left : Align::Center, tint, text->wrap, text->alignment == "TopLeft",
                     typed ? text->typing.shown : SIZE_MAX);
        } else if (auto* field = dynamic_cast<InputField*>(comp.get())) {
            // A field without a label of its own shows what was typed, as typed.
            if (!o->GetComponentInChildren<Text>()) {
                const Rect cr = Layout::canvasRect(o);
                drawText(o, field->text(), Color{0.12f, 0.12f, 0.15f, 1}, static_cast<int>(cr.height * 0.5f), false,
                         Align::Left, tint);
            }
        }
    }
    for (GameObject* child : o->children()) drawNode(child, tint, false);
    if (clipped) popClip();
}

namespace {
Color tinted(Color c, bool grey, bool pressed) {
    if (grey) {
        const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        c = {(c.r + (l - c.r) * 0.7f) * 0.75f, (c.g + (l - c.g) * 0.7f) * 0.75f, (c.b + (l - c.b) * 0.7f) * 0.75f,
             c.a * 0.7f};
    } else if (pressed) {
        c = {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
    }
    return c;
}
}  // namespace

void SceneRenderer::drawImage(GameObject* o, const Image& img, const Tint& tint) {
    const Rect r = Layout::screenRect(o);
    if (!(r.width > 0.0f) || !(r.height > 0.0f)) return;
    const Color color = tinted(img.color, tint.grey, tint.pressed);
    if (!(color.a > 0.0f)) return;
    SDL_FRect dst = toSdl(r, height_);
    double angle = 0;
    SDL_FPoint center{dst.w * 0.5f, dst.h * 0.5f};
    if (const Quat q = o->rotation(); !nearlyIdentity(q)) {
        const Vec3 X = q.rotate({1, 0, 0});
        angle = -std::atan2(X.y, X.x) * 180.0 / kPi;
        RectMap m;
        Rect local;
        if (const Canvas* canvas = Layout::canvasOf(o); canvas && Layout::localToCanvas(o, m, local)) {
            const Vec3 pivot = canvas->canvasToScreen(m.apply({0, 0, 0}));
            center = {pivot.x - dst.x, static_cast<float>(height_) - pivot.y - dst.y};
        }
    }
    const float fill = img.fillAmount;
    if (!(fill > 0.0f)) return;
    if (!img.hasSprite()) {
        dst.w *= fill;
        const Uint8 a = to8(color.a);
        // A see-through cover of a large part of the screen is filled as it is: its ready-made
        // panel and that panel's colour would hold two screens' worth of pixels.
        const bool large = static_cast<double>(dst.w) * dst.h * 4 >= static_cast<double>(tints_.limits().steadyFrom);
        if (angle == 0.0 && (a == 255 || !software_ || large)) {
            // An opaque panel needs no blending (in software a plain fill is many times faster).
            Command fill;
            fill.op = Command::Op::Fill;
            fill.dst = dst;
            fill.r = to8(color.r);
            fill.g = to8(color.g);
            fill.b = to8(color.b);
            fill.a = a;
            fill.blend = a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            emit(fill);
        } else {
            // In software a see-through fill blends pixel by pixel without the blitter's fast
            // path: a ready-made panel of its size and colour is cheaper for a small one.
            drawEntry(textures_.white(), dst, angle, &center, SDL_FLIP_NONE, color);
        }
        ++stats_.images;
        return;
    }
    const TextureCache::Entry& tex = textures_.get(img.sprite, dst.w, dst.h);
    if (!tex.texture) return;
    if (img.preserveAspect && tex.width > 0 && tex.height > 0) {
        const float k = std::min(dst.w / tex.width, dst.h / tex.height);
        const float w = tex.width * k, h = tex.height * k;
        center.x -= (dst.w - w) * 0.5f;
        center.y -= (dst.h - h) * 0.5f;
        dst = {dst.x + (dst.w - w) * 0.5f, dst.y + (dst.h - h) * 0.5f, w, h};
    }
    // Filled from the left: the bar shows `fill` of the picture.
    const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(tex.width * fill))), tex.height};
    dst.w *= fill;
    if (fill < 1.0f) {
        drawTexture(tex.texture, &src, dst, angle, &center, SDL_FLIP_NONE, color);
        textures_.drawnAsIs(tex);
    } else drawEntry(tex, dst, angle, &center, SDL_FLIP_NONE, color);
    ++stats_.images;
}

void SceneRenderer::drawText(GameObject* o, const std::string& text, const Color& color, int fontSize, bool markup,
                             Align align, const Tint& tint, bool wrapLines, bool top, size_t shown) {
    if (text.empty() || fontSize <= 0) return;
    const Rect r = Layout::screenRect(o);
    // Screen pixels per unit of the text's own rectangle, so a scaled parent scales its text too.
    RectMap toCanvas;
    Rect local;
    float scale = 1.0f;
    if (Layout::localToCanvas(o, toCanvas, local) && local.height > 0.0f && r.height > 0.0f)
        scale = r.height / local.height;
    else if (const Canvas* canvas = Layout::canvasOf(o)) scale = canvas->scaleFactor();
    const int px = static_cast<int>(std::lround(fontSize * scale));
    if (px < 2) return;
    // A left-aligned text starts a little inside its box, and wraps that much sooner so that its
    // lines end inside it too.
    const float pad = align == Align::Left ? std::min(r.width * 0.05f, px * 0.5f) : 0.0f;
    const int wrap = wrapLines && r.width - pad >= 1.0f ? static_cast<int>(std::ceil(r.width - pad)) : 0;
    const uint32_t rgb = (uint32_t(to8(color.r)) << 16) | (uint32_t(to8(color.g)) << 8) | to8(color.b);

    const bool uncover = shown != SIZE_MAX;
    const TextCache::Entry& e = texts_.get(TextKey{text, text_.hanFace(), px, wrap, rgb, markup, align}, uncover);
    if (!e.texture) return;
    Color mod{1, 1, 1, color.a};
    if (tint.grey) mod = {0.62f, 0.62f, 0.62f, color.a * 0.7f};
    else if (tint.pressed) mod = {0.8f, 0.8f, 0.8f, color.a};
    const SDL_FRect box = toSdl(r, height_);
    const float x = align == Align::Center ? box.x + (box.w - e.width) * 0.5f : box.x + pad;
    const float y = top ? box.y : box.y + (box.h - e.height) * 0.5f;
    const SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(e.width), static_cast<float>(e.height)};
    if (uncover && e.layout) drawUncovered(e, *e.layout, dst, px, shown, mod);
    else drawTexture(e.texture, nullptr, dst, 0, nullptr, SDL_FLIP_NONE, mod);
    ++stats_.texts;
}

void SceneRenderer::drawUncovered(const TextCache::Entry& e, const TextLayout& layout, const SDL_FRect& at,
                                  int pixelSize, size_t shown, Color mod) {
    // Each line up to the last character shown, in one copy a line: as cheap for a long text as
    // for a short one, whatever part of it shows.
    for (const TextLayout::Line& line : layout.lines) {
        if (line.pieces.empty()) continue;
        if (line.pieces.front().firstChar >= shown) return;
        const int left = line.pieces.front().x;
        int right = left;
        bool whole = true;
        for (const TextLayout::Piece& p : line.pieces) {
            if (shown >= p.endChar) {
                right = p.x + p.width;
                continue;
            }
            if (shown > p.firstChar) right = p.x + text_.prefixWidth(p, pixelSize, shown - p.firstChar);
            whole = false;
            break;
        }
        const SDL_Rect src{left, line.y, std::min(right, e.width) - left, std::min(line.height, e.height - line.y)};
        if (src.w > 0 && src.h > 0)
            drawTexture(e.texture, &src, SDL_FRect{at.x + left, at.y + line.y, float(src.w), float(src.h)}, 0, nullptr,
                        SDL_FLIP_NONE, mod);
        if (!whole) return;
    }
}

}  // namespace eng::sdl
