/*
 * Decodes a PNG with libpng straight into the memory of a locked SDL streaming texture. readPng
 * checks the signature and hands the open file to decode, which has libpng deliver 8-bit BGRA rows
 * and lets Reading choose the texture's size. Rows then go directly into the texture or, when the
 * sizes differ, through running sums that become one averaged row at a time. An error jumps back
 * into decode, so the texture and its lock are kept in Reading, where readPng unlocks and, on
 * failure, destroys it.
 */
#include "platform/sdl/PictureFile.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace eng::sdl {

namespace {

// libpng requires that an error handler does not return; this one lands at the setjmp in decode.
void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onPngWarning(png_structp, png_const_charp) {}

// What a read builds, kept outside the function that reads so that libpng's jump back on an
// error skips no destructor: the caller frees what is left.
struct Reading {
    SDL_Renderer* renderer = nullptr;
    size_t maxPixels = 0;
    int wantW = 0, wantH = 0;  // an exact size asked for (0: the file's, or reduced to maxPixels)
    SDL_Texture* texture = nullptr;
    bool locked = false;
    uint8_t* pixels = nullptr;
    int pitch = 0;
    int width = 0, height = 0, fileWidth = 0, fileHeight = 0;
    bool opaque = true;
    // Reducing: one row of the file, the reduced column of each of its pixels, and the sums of
    // the reduced row being made: colour weighted by alpha (a see-through pixel adds no colour),
    // alpha, and the count of pixels.
    std::vector<png_byte> row;
    std::vector<int> column;
    std::vector<uint64_t> b, g, r, a, n;

    // An exact size counts only if both sides are positive, no larger than the file's and within
    // maxPixels; otherwise the limit alone decides. On false a texture may exist without being
    // locked.
    bool start(int w, int h) {
        fileWidth = w;
        fileHeight = h;
        width = w;
        height = h;
        const double all = static_cast<double>(w) * static_cast<double>(h);
        if (wantW > 0 && wantH > 0 && wantW <= w && wantH <= h &&
            (maxPixels == 0 || static_cast<double>(wantW) * wantH <= static_cast<double>(maxPixels))) {
            width = wantW;
            height = wantH;
        } else if (maxPixels > 0 && all > static_cast<double>(maxPixels)) {
            // The square root shrinks both sides alike: 4000 × 2000 with a limit of 2000000 gives
            // k = 0.5, so 2000 × 1000. The floor of 1 keeps a very thin picture from losing a
            // side.
            const double k = std::sqrt(static_cast<double>(maxPixels) / all);
            width = std::max(1, static_cast<int>(w * k));
            height = std::max(1, static_cast<int>(h * k));
        }
        if (width != w || height != h) {
            row.resize(static_cast<size_t>(w) * 4);
            column.resize(static_cast<size_t>(w));
            // Five file columns reduced to two map to 0, 0, 0, 1, 1. The target is no wider than
            // the file, so each reduced column gets at least one pixel.
            for (int x = 0; x < w; ++x) column[static_cast<size_t>(x)] = static_cast<int>(int64_t{x} * width / w);
            for (auto* v : {&b, &g, &r, &a, &n}) v->assign(static_cast<size_t>(width), 0);
        }
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture) return false;
        void* p = nullptr;
        if (SDL_LockTexture(texture, nullptr, &p, &pitch) != 0) return false;
        locked = true;
        pixels = static_cast<uint8_t*>(p);
        return true;
    }
    bool reducing() const { return width != fileWidth || height != fileHeight; }
    uint8_t* rowAt(int y) const { return pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch); }
    void add(const png_byte* p) {
        for (int x = 0; x < fileWidth; ++x, p += 4) {
            const size_t i = static_cast<size_t>(column[static_cast<size_t>(x)]);
            const uint64_t alpha = p[3];
            opaque = opaque && alpha == 0xFF;
            b[i] += p[0] * alpha;
            g[i] += p[1] * alpha;
            r[i] += p[2] * alpha;
            a[i] += alpha;
            ++n[i];
        }
    }
    // Dividing by summed alpha undoes the weighting: an opaque pixel of 200 beside a clear one
    // gives (51000 + 127) / 255 = 200, with alpha (255 + 1) / 2 = 128. The sums are zeroed for the
    // next row.
    void flush(int y) {
        auto* out = reinterpret_cast<uint32_t*>(rowAt(y));
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(x);
            const uint64_t count = std::max<uint64_t>(n[i], 1), alpha = a[i];
            const auto c = [&](uint64_t v) { return static_cast<uint32_t>(alpha ? (v + alpha / 2) / alpha : 0); };
            out[x] =
                (static_cast<uint32_t>((alpha + count / 2) / count) << 24) | (c(r[i]) << 16) | (c(g[i]) << 8) | c(b[i]);
            b[i] = g[i] = r[i] = a[i] = n[i] = 0;
        }
    }
};

// Decodes the file (past its signature) into `st`. False on any error.
bool decode(FILE* f, Reading& st) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // Each later png_longjmp resumes here. Both pointers were set before setjmp and are unchanged
    // since, so they can still be freed.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_init_io(png, f);
    // readPng has already consumed the eight signature bytes, and libpng would otherwise expect
    // them next.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    // Interlaced rows come in several passes, which the single pass below cannot take.
    if (interlace != PNG_INTERLACE_NONE || w == 0 || h == 0 || w > 16384 || h > 16384) png_longjmp(png, 1);
    // Whatever the file holds, rows arrive as 8-bit B, G, R, A: ARGB8888 in memory.
    png_set_expand(png);
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    // Adds an opaque alpha byte to pixels that have none.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    // Both row buffers hold four bytes a pixel, so any other row length must stop here.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_longjmp(png, 1);
    if (!st.start(static_cast<int>(w), static_cast<int>(h))) png_longjmp(png, 1);
    if (!st.reducing()) {
        for (int y = 0; y < st.fileHeight; ++y) {
            png_bytep dst = st.rowAt(y);
            png_read_row(png, dst, nullptr);
            // The scan ends at the first pixel that is not opaque, and later rows then skip it.
            for (int x = 0; x < st.fileWidth && st.opaque; ++x) st.opaque = dst[x * 4 + 3] == 0xFF;
        }
    } else {
        int current = 0;
        for (int y = 0; y < st.fileHeight; ++y) {
            // Five rows reduced to two give 0, 0, 0, 1, 1; a change of target row means the
            // previous one is complete.
            const int ty = static_cast<int>(int64_t{y} * st.height / st.fileHeight);
            if (ty != current) {
                st.flush(current);
                current = ty;
            }
            png_read_row(png, st.row.data(), nullptr);
            st.add(st.row.data());
        }
        // No further row follows to trigger the last flush.
        st.flush(current);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

PictureFile readPng(SDL_Renderer* renderer, const std::string& file, size_t maxPixels, int width, int height) {
    PictureFile out;
    if (SDL_BYTEORDER != SDL_LIL_ENDIAN) return out;  // the rows' byte order is ARGB8888's on little-endian only
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return out;
    png_byte sig[8];
    Reading st;
    st.renderer = renderer;
    st.maxPixels = maxPixels;
    st.wantW = width;
    st.wantH = height;
    // The tests run in order, so a short file or another format is turned away before any texture
    // is made.
    const bool ok = std::fread(sig, 1, 8, f) == 8 && png_sig_cmp(sig, 0, 8) == 0 && decode(f, st);
    std::fclose(f);
    if (st.locked) SDL_UnlockTexture(st.texture);
    if (!ok) {
        if (st.texture) SDL_DestroyTexture(st.texture);
        return out;
    }
    SDL_SetTextureBlendMode(st.texture, SDL_BLENDMODE_BLEND);
    out.texture = st.texture;
    out.width = st.width;
    out.height = st.height;
    out.fileWidth = st.fileWidth;
    out.fileHeight = st.fileHeight;
    out.opaque = st.opaque;
    return out;
}

}  // namespace eng::sdl
