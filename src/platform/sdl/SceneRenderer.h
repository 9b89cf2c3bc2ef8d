#pragma once
// Draws an engine's object tree with an SDL renderer, once a frame, in the engine's draw order
// (DrawOrder.h):
//   1. the camera's background colour, then world sprites (SpriteRenderer, MeshRenderer) in the
//      engine's draw order through the orthographic main camera: colour (above 1 brightens),
//      flip, rotation, negative scale mirrors; then the world canvases;
//   2. the blur switch of the camera blurs what the camera shows (the world), not the screen;
//   3. screen canvases in the order touches see them (sortingOrder, then the later canvas on
//      top), each depth first (later siblings and children over earlier): images (colour, fill
//      amount, preserveAspect), texts (colour markup, line breaks, wrapped to their rectangle),
//      input fields, clipped by rect masks. Widgets show their state through their graphics: a button,
//      toggle or slider that is not interactable is greyed with everything under it, and the
//      button held down by the finger is darkened.
// Sprite paths without a file are drawn as generated pictures (Placeholder.h).
// A frame is first recorded as a list of drawing commands, one step per item of that order, then
// drawn; in software the start of the order that has not changed comes from a kept layer
// (Drawing, below; docs/ENGINE.md "The kept layer").
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Engine.h"
#include "platform/Handle.h"
#include "platform/sdl/DrawCaches.h"
#include "platform/sdl/TextRenderer.h"

namespace eng {
class Text;
struct DrawItem;
}  // namespace eng

namespace eng::sdl {

// Textures of sprite paths: the file when there is one (any size), else a generated picture
// made at about the size it is drawn (in steps, so a scale tween makes only a few). `tints`
// (may be null) is told when a texture goes. What it holds is bounded in bytes: past a limit the
// pictures least recently drawn go first (never one drawn in the frame being drawn).
class TextureCache {
public:
    struct Limits {
        // Every picture held, ready-scaled copies included; checked at the end of each frame.
        size_t bytes = size_t{32} << 20;
        // The ready-scaled copies alone; a copy that does not fit is not made (the picture is
        // scaled as it is drawn).
        size_t scaledBytes = size_t{24} << 20;
        // One ready-scaled copy at most: a backdrop a few screens wide still fits.
        size_t largestScaled = size_t{16} << 20;
        // A copy this large or larger is made only once its size holds (see setSteadySizesOnly).
        size_t steadyFrom = size_t{512} * 256 * 4;
        // A picture file with more pixels than this many windows' worth is kept reduced to it
        // (the lobby's backdrop, five times the screen's pixels, is drawn at about two and a
        // half screens' worth, a shade less than this); 0: never.
        double pictureScreens = 2.5;
        uint64_t idleFrames = 600;      // a picture not drawn for about 10 s goes
        uint64_t scaledIdleFrames = 3;  // a size no longer drawn (a scale tween's) goes soon
        // A picture file this large or larger is held once, at the size the screen shows it:
        // its one ready-scaled copy, once the only way it was drawn for `fitAfter` frames,
        // takes the file's place. Drawn clearly larger than kept later on, the file is read
        // again once that size holds. 0: never (every picture kept as its file was read).
        size_t fitFrom = size_t{1} << 20;
        uint64_t fitAfter = 60;
    };
    TextureCache(SDL_Renderer* renderer, TextRenderer* text, TintCache* tints = nullptr)
        : renderer_(renderer), text_(text), tints_(tints) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    struct Scaled {
        int width = 0, height = 0;  // the picture's drawn size
        int angle = 0;              // quarter degrees
        int flip = SDL_FLIP_NONE;
        SDL_Texture* texture = nullptr;
        int boxW = 0, boxH = 0;  // the texture: the turned picture's bounding box
        uint64_t lastUsed = 0;
        bool opaque = false;  // unturned copy of an opaque picture
        uint64_t made = 0;    // the frame it was made in
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool placeholder = false;
        bool opaque = false;  // a file whose every pixel is opaque (a backdrop): copied without blending
        uint64_t lastUsed = 0;
        std::string file;                   // the picture's file (empty for a generated one)
        int fileWidth = 0, fileHeight = 0;  // as the file was read
        bool fitted = false;                // the texture is a copy at a drawn size, not the file's pixels
        mutable uint64_t drawnAsIs = 0;     // 1 + the last frame the texture itself was drawn (0: never)
        std::vector<Scaled> scaled;         // copies at drawn sizes (software drawing only)
        // Large sizes asked for but not made yet (steady sizes only): a copy is made when the
        // same size is asked for again in the next frame, so a zoom over a backdrop (a new size
        // each frame) makes none.
        struct Wanted {
            int width, height, angle, flip;
            uint64_t frame;
        };
        std::vector<Wanted> wanted;
    };
    // The picture for `path` (a sprite path) to be drawn about drawW × drawH pixels. Null
    // texture only when the renderer refuses to make one. A generated picture for a sprite drawn
    // mirrored is made facing the other way (`mirrored`) with a readable label: draw it unflipped.
    const Entry& get(const std::string& path, float drawW, float drawH, bool mirrored = false);
    // The entry's picture at exactly width × height pixels, turned by `angle` degrees (about its
    // centre) and flipped, made once and kept while it is drawn so: drawing without scaling or
    // turning is several times faster in software. Null when there is none (yet, or no room
    // within the limits): the caller scales as it draws.
    const Scaled* atSize(const Entry& e, int width, int height, double angle, int flip);
    // With `on`, atSize makes a large copy (Limits::steadyFrom bytes or more) only of a size also
    // drawn in the frame before: a backdrop whose size changes every frame while the camera
    // zooms is drawn stretched instead of copied anew each frame, which costs many times the
    // stretch.
    void setSteadySizesOnly(bool on) { steadyOnly_ = on; }
    // Told that the entry's own texture was drawn (not one of its copies) in this frame.
    void drawnAsIs(const Entry& e) const { e.drawnAsIs = frame_ + 1; }
    // A white picture (panels without a picture are drawn with it in their colour).
    const Entry& white();
    // Drops what was not used for a while and keeps the byte limit (call once a frame).
    void endFrame();
    // Drops every picture not drawn in the frame just drawn (a new scene's first frame: the
    // last scene's pictures go at once).
    void dropUndrawn();
    // Drops every picture and copy of `Limits::fitFrom` bytes or more (a new scene's first
    // frame, before it draws: the old scene's backdrops are not held beside the new ones), or
    // with `undrawnOnly` those not drawn in this frame (before a large one is read or copied).
    void dropLarge(bool undrawnOnly = false);

    void setLimits(const Limits& limits) { limits_ = limits; }
    const Limits& limits() const { return limits_; }
    size_t size() const { return entries_.size(); }
    size_t bytes() const { return bytes_; }              // pixels of every picture held
    size_t scaledBytes() const { return scaledBytes_; }  // of which the ready-scaled copies
    size_t scaledCount() const { return scaledCount_; }
    uint64_t scaledMade() const { return scaledMade_; }
    uint64_t filesRead() const { return filesRead_; }  // picture files read so far (each a miss)
    uint64_t fittedMade() const { return fitted_; }    // pictures kept at a drawn size so far
    uint64_t refills() const { return refills_; }      // of them read again for a larger size

private:
    void destroy(Entry& e);
    void dropScaled(Entry& e, size_t i);
    bool evictScaled(size_t need);  // room for `need` more bytes of copies, if it can be had
    void release(SDL_Texture* t);
    size_t largestPicture() const;  // pixels
    // Reads `file` into `e` (its texture, size, opacity), at `width` × `height` when given and
    // smaller than the file (then `e` is fitted); false when it cannot be read.
    bool readFile(const std::string& file, Entry& e, int width = 0, int height = 0);
    // A file of fileW × fileH pixels drawn width × height is read at that size.
    bool fitsOnRead(int fileW, int fileH, int width, int height) const;
    void refit(Entry& e, int width, int height);  // the file read again at a smaller drawn size
    void fit(Entry& e);                           // its one copy takes the file's place
    void refill(Entry& e);                        // the file's pixels again, for a size larger than the copy kept
    void dropPicture(Entry& e);                   // its texture goes (not its copies)
    void take(Entry& e, const Entry& read);       // a new read of its file in its place

    SDL_Renderer* renderer_;
    TextRenderer* text_;
    TintCache* tints_;
    Limits limits_;
    std::unordered_map<std::string, Entry> entries_;
    size_t scaledCount_ = 0;
    size_t bytes_ = 0, scaledBytes_ = 0;
    uint64_t frame_ = 0, scaledMade_ = 0, filesRead_ = 0, fitted_ = 0, refills_ = 0;
    uint64_t largeCopyFrame_ = 0;  // 1 + the frame the last large copy was made in
    bool steadyOnly_ = false;
    Entry none_;
};

struct DrawStats {
    int sprites = 0;
    int images = 0;
    int texts = 0;
    int canvases = 0;
    int steps = 0;      // the frame's steps: the background's clear, each item of the draw order, the blur
    int kept = 0;       // steps that came from the kept layer
    int stretched = 0;  // large pictures drawn stretched, their size not held long enough for a copy
};

class SceneRenderer {
public:
    SceneRenderer(SDL_Renderer* renderer, TextRenderer& text);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws the frame into the renderer's current target, `width` × `height` game pixels
    // (Application's screen size).
    void draw(Engine& engine, int width, int height);

    // The object whose button the finger holds down (drawn pressed); empty for none.
    void setPressed(ObjectRef pressed) { pressed_ = std::move(pressed); }
    const DrawStats& stats() const { return stats_; }
    TextureCache& textures() { return textures_; }
    TintCache& tints() { return tints_; }
    TextCache& texts() { return texts_; }
    // Drawn with SDL's software renderer (tinted pictures are then made ahead).
    bool software() const { return software_; }
    // How the software frame saves work (all on by default; `Drawing::plain()` draws every item
    // every frame as it always did, to compare):
    //   - steadyCopies: large ready-scaled copies only of pictures whose size holds from one
    //     frame to the next (a zooming backdrop is stretched, not copied anew every frame);
    //   - clipStretched: a stretched copy reaching past the target is cut to what is on it;
    //   - keptLayer: the start of the draw order that has not changed is drawn once into a kept
    //     layer and copied from it (software only, and only when drawing that start costs at
    //     least `keptLayerWorth` plain copies of the whole screen; the layer's copy costs one).
    struct Drawing {
        bool steadyCopies = true;
        bool clipStretched = true;
        bool keptLayer = true;
        double keptLayerWorth = 2.0;
        static Drawing plain() { return {false, false, false}; }
    };
    void setDrawing(const Drawing& d);
    const Drawing& drawing() const { return drawing_; }

private:
    struct Tint;
    void drawWorld(Engine& engine, const std::vector<DrawItem>& list);
    void blurTarget();
    void drawCanvases(const std::vector<DrawItem>& list);
    void drawNode(GameObject* o, Tint tint, bool canvasRoot);
    void drawImage(GameObject* o, const class Image& img, const Tint& tint);
    // `shown` below the length of `text`: only its first `shown` characters are uncovered (a
    // text being typed out, set whole once).
    void drawText(GameObject* o, const std::string& text, const Color& color, int fontSize, bool markup, Align align,
                  const Tint& tint, bool wrapLines = true, bool top = false, size_t shown = SIZE_MAX);
    // The lines of a text block up to its `shown`th character, the last line cut after it.
    void drawUncovered(const TextCache::Entry& e, const TextLayout& layout, const SDL_FRect& at, int pixelSize,
                       size_t shown, Color mod);
    // `opaque`: every pixel of the texture is opaque, so a full-alpha, unturned copy needs no
    // blending (much cheaper in software for a backdrop that fills the screen).
    void drawTexture(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, double angle,
                     const SDL_FPoint* center, SDL_RendererFlip flip, Color color, bool opaque = false);
    // A cached picture drawn unturned: in software at its exact size when that pays.
    void drawEntry(const TextureCache::Entry& e, const SDL_FRect& dst, double angle, const SDL_FPoint* center,
                   SDL_RendererFlip flip, Color color);
    bool visiblePart(SDL_Texture* tex, const SDL_Rect* src, SDL_RendererFlip flip, SDL_FRect& dst,
                     SDL_Rect& part) const;
    // A frame is recorded first, one step per item of the draw order (the background's clear
    // first, the world's blur as a step of its own), then drawn: steps that match the kept
    // layer's come from it.
    struct Command {
        enum class Op : uint8_t { Clear, Copy, CopyEx, Fill, Blur };
        Op op = Op::Copy;
        SDL_Texture* texture = nullptr;
        bool whole = true;  // the whole texture (else `src`)
        bool pivoted = false;
        bool clipped = false;
        SDL_Rect src{0, 0, 0, 0};
        SDL_FRect dst{0, 0, 0, 0};
        double angle = 0;
        SDL_FPoint center{0, 0};
        int flip = SDL_FLIP_NONE;
        Uint8 r = 255, g = 255, b = 255, a = 255;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Rect clip{0, 0, 0, 0};
        uint64_t hash() const;
    };
    struct Step {
        size_t begin, end;  // its commands
        uint64_t hash;
        double cost;  // a rough software cost, in pixels of a plain copy
    };
    void beginStep();
    void endStep();
    void emit(Command c);
    void run(const Command& c);
    void replay(size_t fromStep, size_t toStep);
    void present();
    void growLayer(size_t steps);
    void dropLayer();
    void textureGone(SDL_Texture* t);
    void pushClip(const SDL_Rect& r);
    void popClip();

    SDL_Renderer* renderer_;
    TextRenderer& text_;
    TintCache tints_;  // before the caches whose textures it copies: it goes after them
    TextureCache textures_;
    TextCache texts_;
    bool software_ = false;
    Drawing drawing_;
    SDL_Texture* blur_[3] = {nullptr, nullptr, nullptr};
    int blurW_ = 0, blurH_ = 0;
    int width_ = 0, height_ = 0;
    uint64_t scenesDrawn_ = 0;  // the engine's scene count at the last frame drawn
    int framesSinceTrim_ = 0;
    ObjectRef pressed_;
    DrawStats stats_;
    std::vector<SDL_Rect> clips_;
    std::vector<Command> commands_;
    std::vector<Step> steps_;
    std::vector<uint64_t> lastHashes_;  // the steps of the frame before
    bool clipKnown_ = false, clipOn_ = false;
    SDL_Rect clipNow_{0, 0, 0, 0};
    SDL_Texture* layer_ = nullptr;
    int layerW_ = 0, layerH_ = 0;
    size_t layerSteps_ = 0;  // the steps the layer holds (0: nothing valid)
    std::vector<uint64_t> layerHashes_;
    std::unordered_set<SDL_Texture*> layerTextures_;  // what it was drawn with
};

}  // namespace eng::sdl
