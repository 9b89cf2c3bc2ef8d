/*
 * Turns pictures and texts into textures that can be copied as they are. A tint lookup compares
 * 8-bit keys, may only note a large picture's colour, makes room, then recolours the pixels on the
 * CPU; a text lookup renders on a miss and stores even an empty result. Each cache stamps what is
 * asked for with its own frame counter, and idleness and age are judged by that stamp. endFrame
 * moves the counter on, so dropUndrawn has to run before it. A text texture may be the source of
 * tinted copies, so the tint cache is told before one is destroyed.
 */
#include "platform/sdl/DrawCaches.h"

#include <algorithm>
#include <cstring>

#include "platform/Log.h"
#include "platform/Text.h"

namespace eng::sdl {

namespace {

// Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The negated test also sends NaN to 0,
// which a plain v <= 0 would let through to the cast.
Uint8 to8(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<Uint8>(v * 255.0f + 0.5f);
}

}  // namespace

// ---- Render target ---------------------------------------------------------------------------

RenderTargetKeeper::RenderTargetKeeper(SDL_Renderer* renderer)
    : renderer_(renderer), target_(SDL_GetRenderTarget(renderer)), clipped_(SDL_RenderIsClipEnabled(renderer)) {
    if (clipped_) SDL_RenderGetClipRect(renderer_, &clip_);
}

RenderTargetKeeper::~RenderTargetKeeper() {
    // The target goes back first, because the clip rectangle is set on whichever target is
    // current.
    SDL_SetRenderTarget(renderer_, target_);
    if (clipped_) SDL_RenderSetClipRect(renderer_, &clip_);
}

// ---- TintCache -------------------------------------------------------------------------------

TintKey TintKey::of(const Color& c) {
    TintKey k;
    const float ch[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) {
        k.mul[i] = to8(ch[i]);
        // Red 1.5 becomes mul 255 and add to8(0.5) = 128. From 2.0 up the added part stays at 255,
        // so brighter colours share one key.
        k.add[i] = ch[i] > 1.0f ? to8(ch[i] - 1.0f) : 0;
    }
    k.alpha = to8(c.a);
    return k;
}

bool TintKey::plain() const {
    return mul[0] == 255 && mul[1] == 255 && mul[2] == 255 && add[0] == 0 && add[1] == 0 && add[2] == 0 && alpha == 255;
}

bool TintKey::operator==(const TintKey& o) const {
    return std::memcmp(mul, o.mul, 3) == 0 && std::memcmp(add, o.add, 3) == 0 && alpha == o.alpha;
}

uint8_t tintChannel(uint8_t value, uint8_t mul, uint8_t add) {
    // Each product is cut to a whole number on its own. Value 200 with mul 255 and add 128 gives
    // 200 + 100 = 300, held to 255.
    const int v = value * mul / 255 + value * add / 255;
    return static_cast<uint8_t>(std::min(v, 255));
}

// Destroys the copies directly, without calling onGone_ as drop does.
TintCache::~TintCache() {
    for (auto& [source, list] : copies_)
        for (Copy& c : list) SDL_DestroyTexture(c.texture);
}

// The callback runs while the texture still exists. Only the texture and the totals are settled
// here; the caller has to erase the entry from its list, or the null texture stays in it.
void TintCache::drop(Copy& c) {
    if (onGone_) onGone_(c.texture);
    SDL_DestroyTexture(c.texture);
    c.texture = nullptr;
    --count_;
    bytes_ -= c.bytes;
}

void TintCache::forget(SDL_Texture* source) {
    if (onGone_) onGone_(source);
    // The maps are keyed by address, and a later texture may get the same one; it must not inherit
    // this source's noted colours or copies.
    wanted_.erase(source);
    auto it = copies_.find(source);
    if (it == copies_.end()) return;
    for (Copy& c : it->second) drop(c);
    copies_.erase(it);
}

// Looks through all the copies for the smallest stamp below frame_, so a texture already handed
// out in this frame is never destroyed. False means there is no such copy. The source's list may
// be left empty; endFrame or dropUndrawn removes it.
bool TintCache::evictOne() {
    std::vector<Copy>* oldestList = nullptr;
    size_t oldest = 0;
    for (auto& [source, list] : copies_)
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].lastUsed < frame_ && (!oldestList || list[i].lastUsed < (*oldestList)[oldest].lastUsed)) {
                oldestList = &list;
                oldest = i;
            }
    if (!oldestList) return false;
    drop((*oldestList)[oldest]);
    oldestList->erase(oldestList->begin() + static_cast<std::ptrdiff_t>(oldest));
    return true;
}

SDL_Texture* TintCache::get(SDL_Texture* source, const TintKey& tint) {
    if (!source || tint.plain()) return nullptr;
    auto found = copies_.find(source);
    if (found != copies_.end())
        for (Copy& c : found->second)
            if (c.tint == tint) {
                c.lastUsed = frame_;
                return c.texture;
            }
    int w = 0, h = 0;
    if (SDL_QueryTexture(source, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    const size_t need = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    // A copy bigger than the whole budget would empty the cache and still not fit.
    if (need > limits_.bytes) return nullptr;
    if (need >= limits_.steadyFrom) {
        // A colour seen for the first time is only noted; asked for again it holds, and is made.
        auto& asked = wanted_[source];
        auto seen = std::find_if(asked.begin(), asked.end(), [&](const auto& k) { return k.first == tint; });
        if (seen == asked.end()) {
            // At most eight colours are noted for a source; the earliest noted makes way, so a
            // fade cannot grow the list.
            if (asked.size() >= 8) asked.erase(asked.begin());
            asked.emplace_back(tint, frame_);
            return nullptr;
        }
        asked.erase(seen);
    }
    // Room is made before the copy, so the totals stay within the limits. When the rest was all
    // drawn in this frame, evictOne fails and the caller gets null.
    while (count_ + 1 > limits_.count || bytes_ + need > limits_.bytes)
        if (!evictOne()) return nullptr;
    size_t bytes = 0;
    SDL_Texture* t = make(source, tint, bytes);
    if (!t) return nullptr;
    copies_[source].push_back({tint, t, bytes, frame_});
    ++count_;
    bytes_ += bytes;
    ++made_;
    return t;
}

// Reads the source's pixels through the renderer, recolours them in memory and uploads them into a
// new texture owned by the caller. `bytes` is set only on success; each failure after creation
// destroys the texture.
SDL_Texture* TintCache::make(SDL_Texture* source, const TintKey& tint, size_t& bytes) {
    int w = 0, h = 0;
    SDL_QueryTexture(source, nullptr, nullptr, &w, &h);
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return nullptr;
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    bool read = false;
    {
        // The picture's own pixels: copied unblended into the new texture and read back.
        RenderTargetKeeper keep(renderer_);
        // The source's own blend mode and colour would alter the pixels read, so they are set to
        // neutral for the copy and put back whether or not it works.
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        Uint8 r = 255, g = 255, b = 255, a = 255;
        SDL_GetTextureBlendMode(source, &mode);
        SDL_GetTextureColorMod(source, &r, &g, &b);
        SDL_GetTextureAlphaMod(source, &a);
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(source, 255, 255, 255);
        SDL_SetTextureAlphaMod(source, 255);
        if (SDL_SetRenderTarget(renderer_, t) == 0) {
            // A clip rectangle would leave part of the copy undrawn.
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_RenderCopy(renderer_, source, nullptr, nullptr);
            read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) == 0;
        }
        SDL_SetTextureBlendMode(source, mode);
        SDL_SetTextureColorMod(source, r, g, b);
        SDL_SetTextureAlphaMod(source, a);
    }
    if (!read) {
        Log::once(LogLevel::Warning, "tint-unreadable",
                  std::string("window: a tinted picture cannot be made (") + SDL_GetError() +
                      "); drawn with its colour instead");
        SDL_DestroyTexture(t);
        return nullptr;
    }
    // One table a channel: 256 values each.
    uint8_t table[4][256];
    for (int v = 0; v < 256; ++v) {
        for (int i = 0; i < 3; ++i) table[i][v] = tintChannel(static_cast<uint8_t>(v), tint.mul[i], tint.add[i]);
        // Alpha is only ever scaled down: 128 with tint alpha 128 gives 16384 / 255 = 64.
        table[3][v] = static_cast<uint8_t>(v * tint.alpha / 255);
    }
    // ARGB8888 holds alpha in the top byte, then red, green and blue, while the tables are ordered
    // red, green, blue, alpha.
    for (uint32_t& p : px) {
        p = (uint32_t{table[3][p >> 24]} << 24) | (uint32_t{table[0][(p >> 16) & 255]} << 16) |
            (uint32_t{table[1][(p >> 8) & 255]} << 8) | table[2][p & 255];
    }
    if (SDL_UpdateTexture(t, nullptr, px.data(), w * 4) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(source, &scale);
    SDL_SetTextureScaleMode(t, scale);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    bytes = px.size() * 4;
    return t;
}

// Keeps just the copies stamped with the current frame. After endFrame no copy has that stamp, and
// all of them would go.
void TintCache::dropUndrawn() {
    for (auto it = copies_.begin(); it != copies_.end();) {
        std::erase_if(it->second, [&](Copy& c) {
            if (c.lastUsed >= frame_) return false;
            drop(c);
            return true;
        });
        it = it->second.empty() ? copies_.erase(it) : std::next(it);
    }
}

void TintCache::endFrame() {
    ++frame_;
    // Colours asked for once are kept for the next frame only.
    for (auto it = wanted_.begin(); it != wanted_.end();) {
        // A colour noted in frame 5 survives the step to 6 and goes at the step to 7.
        std::erase_if(it->second, [&](const auto& w) { return w.second + 1 < frame_; });
        it = it->second.empty() ? wanted_.erase(it) : std::next(it);
    }
    for (auto it = copies_.begin(); it != copies_.end();) {
        auto& list = it->second;
        for (auto c = list.begin(); c != list.end();) {
            // With 30 idle frames, a copy last drawn in frame 10 goes when the counter reaches 41,
            // after 30 whole frames undrawn.
            if (frame_ - c->lastUsed > limits_.idleFrames) {
                drop(*c);
                c = list.erase(c);
            } else {
                ++c;
            }
        }
        it = list.empty() ? copies_.erase(it) : std::next(it);
    }
}

// ---- TextCache -------------------------------------------------------------------------------

namespace {

// Everything that decides a text's pixels, as one map key: the fixed fields, then the text.
std::string keyString(const TextKey& k) {
    // Six fields of four bytes leave no padding, so equal keys give equal bytes. The text comes
    // last and needs no separator, since the part before it has a fixed length.
    struct Fixed {
        int32_t han, pixelSize, wrap;
        uint32_t rgb;
        int32_t markup, align;
    } f{static_cast<int32_t>(k.han), k.pixelSize, k.wrap, k.rgb, k.markup ? 1 : 0, static_cast<int32_t>(k.align)};
    std::string s(sizeof f, '\0');
    std::memcpy(s.data(), &f, sizeof f);
    s += k.text;
    return s;
}

}  // namespace

TextCache::~TextCache() {
    for (auto& [key, e] : entries_) destroy(e);
}

// An entry without a texture added nothing to bytes_, so it takes nothing away. The tint cache is
// told first, while the pointer is still valid, which also means it has to outlive this cache.
void TextCache::destroy(Entry& e) {
    if (!e.texture) return;
    if (tints_) tints_->forget(e.texture);
    SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
    bytes_ -= static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4;
}

const TextCache::Entry& TextCache::get(const TextKey& key, bool withLayout) {
    std::string k = keyString(key);
    auto it = entries_.find(k);
    // An entry with a layout serves both kinds of request; one without it serves only requests
    // that do not ask for it.
    if (it != entries_.end() && (it->second.layout || !withLayout)) {
        it->second.lastUsed = frame_;
        return it->second;
    }
    if (it != entries_.end()) {
        // Drawn before as a whole, now uncovered: made again with its layout.
        destroy(it->second);
        entries_.erase(it);
    }
    Entry e;
    e.lastUsed = frame_;
    // The colour is unpacked as 0xRRGGBB: 0xFF8000 gives red 1, green 128 / 255 and blue 0.
    const Color base{((key.rgb >> 16) & 255) / 255.0f, ((key.rgb >> 8) & 255) / 255.0f, (key.rgb & 255) / 255.0f, 1};
    const std::vector<ColorRun> runs =
        key.markup ? parseColorMarkup(key.text, base) : std::vector<ColorRun>{ColorRun{key.text, base, false}};
    auto layout = withLayout ? std::make_shared<TextLayout>() : nullptr;
    if (SDL_Surface* s = text_.renderBlock(runs, key.pixelSize, key.wrap, key.align, layout.get())) {
        e.texture = SDL_CreateTextureFromSurface(renderer_, s);
        e.width = s->w;
        e.height = s->h;
        SDL_FreeSurface(s);
        if (e.texture) {
            SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
            bytes_ += static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4;
        }
    }
    e.layout = std::move(layout);
    ++made_;
    // An entry is stored even when no texture came of it, so the same text is not rendered again
    // on each request. References into an unordered_map survive later insertions; only erasing the
    // entry ends them.
    return entries_.emplace(std::move(k), e).first->second;
}

void TextCache::dropUndrawn() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.lastUsed < frame_) {
            destroy(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// Idle texts go first, then the oldest until both limits hold. Entries without a texture free no
// bytes but still count towards the number held.
void TextCache::endFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > limits_.idleFrames) {
            destroy(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    if (entries_.size() <= limits_.count && bytes_ <= limits_.bytes) return;
    // Over a limit: the longest unused go first.
    std::vector<std::pair<uint64_t, std::string>> byAge;
    byAge.reserve(entries_.size());
    // The keys are copied, so the order by age does not depend on entries erased along the way.
    for (const auto& [key, e] : entries_) byAge.emplace_back(e.lastUsed, key);
    std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; (entries_.size() > limits_.count || bytes_ > limits_.bytes) && i < byAge.size(); ++i) {
        auto it = entries_.find(byAge[i].second);
        destroy(it->second);
        entries_.erase(it);
    }
}

}  // namespace eng::sdl
