/*
 * Paints placeholder pictures in software from nothing but a path, a size and a short list of
 * rules. The path decides the kind of picture, a hash of it the colour, and its last segment the
 * label; makePlaceholder brings these together on a float canvas and converts that to an SDL
 * surface once at the end. Shapes are drawn back to front as inside tests over a unit box, so they
 * scale to any size. The rules are one list shared by all callers, so they must be set before the
 * pictures that depend on them are made.
 */
#include "platform/sdl/Placeholder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/sdl/TextRenderer.h"

namespace eng::sdl {

namespace {

// Searches the whole path, not one segment. Only the path is lowered here, so the word must
// already be in lower case; an empty word matches every path.
bool segmentHas(std::string_view path, std::string_view word) {
    std::string lower(path);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(word) != std::string::npos;
}

// A path without a slash is its own last segment; one that ends in a slash gives an empty segment.
std::string_view lastSegment(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Hue is in degrees and not negative, the other two in 0..1. Hue 120 at full saturation and value
// gives c = 1, hp = 2 and x = 0, which selects the third case: pure green.
Color hsv(float h, float s, float v) {
    const float c = v * s;
    const float hp = std::fmod(h / 60.0f, 6.0f);
    const float x = c * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    if (hp < 1) r = c, g = x;
    else if (hp < 2) r = x, g = c;
    else if (hp < 3) g = c, b = x;
    else if (hp < 4) g = x, b = c;
    else if (hp < 5) r = x, b = c;
    else r = c, b = x;
    // Raises all three channels equally so that the largest one equals v.
    const float m = v - c;
    return {r + m, g + m, b + m, 1};
}

Color scaled(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A small canvas of premultiplied-free RGBA floats, drawn with coverage (anti-aliased edges).
struct Canvas {
    int w, h;
    // Stored row by row from the top, so (x, y) is at y * w + x.
    std::vector<Color> px;  // a = coverage
    Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, Color{0, 0, 0, 0}) {}

    // Source-over with straight alpha: white at half coverage on opaque black gives a = 0.5, outA
    // = 1 and a channel of 0.5. There is no bounds check, so callers clip first.
    void blend(int x, int y, const Color& c, float cover) {
        if (cover <= 0) return;
        Color& d = px[static_cast<size_t>(y) * w + x];
        const float a = c.a * std::min(cover, 1.0f);
        const float outA = a + d.a * (1 - a);
        if (outA <= 0) return;
        // The colour is divided by the resulting alpha because the canvas keeps colour
        // unmultiplied; the return above rules out a division by zero.
        d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
        d.a = outA;
    }
    // Fills where `inside(u, v)` holds, u and v in 0..1 of the box (x0, y0, bw, bh) in pixels;
    // 3×3 samples a pixel.
    void shape(float x0, float y0, float bw, float bh, const Color& c,
               const std::function<bool(float, float)>& inside) {
        // The pixel range is rounded outwards and then clipped to the canvas. Samples in edge
        // pixels can therefore fall slightly outside 0..1, and `inside` has to cope with that.
        const int xa = std::max(0, static_cast<int>(std::floor(x0))),
                  xb = std::min(w, static_cast<int>(std::ceil(x0 + bw)));
        const int ya = std::max(0, static_cast<int>(std::floor(y0))),
                  yb = std::min(h, static_cast<int>(std::ceil(y0 + bh)));
        for (int y = ya; y < yb; ++y) {
            for (int x = xa; x < xb; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 3; ++sy)
                    for (int sx = 0; sx < 3; ++sx) {
                        // Samples sit at 1/6, 1/2 and 5/6 of the pixel each way; four hits of nine
                        // give a coverage of 0.44.
                        const float u = (x + (sx + 0.5f) / 3.0f - x0) / bw, v = (y + (sy + 0.5f) / 3.0f - y0) / bh;
                        if (inside(u, v)) ++hits;
                    }
                blend(x, y, c, hits / 9.0f);
            }
        }
    }
    // A rounded rectangle over the whole canvas inset by `inset` pixels, exact coverage.
    void roundedRect(float inset, float radius, const Color& c) {
        const float x0 = inset, y0 = inset, x1 = w - inset, y1 = h - inset;
        // Beyond half the shorter side the corner circles would overlap, so the radius stops
        // there.
        radius = std::max(0.0f, std::min(radius, std::min(x1 - x0, y1 - y0) * 0.5f));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float px_ = x + 0.5f, py = y + 0.5f;
                // Signed distance to the rounded box.
                const float cx = std::clamp(px_, x0 + radius, x1 - radius),
                            cy = std::clamp(py, y0 + radius, y1 - radius);
                const float dx = px_ - cx, dy = py - cy;
                float d = std::sqrt(dx * dx + dy * dy) - radius;
                // Where the nearest core point is the pixel itself, the formula above yields only
                // -radius. With radius 0 that would be 0, half coverage throughout; the distance
                // to the nearest edge gives -0.5 or less for pixels wholly inside.
                if (dx == 0 && dy == 0) d = -std::min(std::min(px_ - x0, x1 - px_), std::min(py - y0, y1 - py));
                // Coverage falls from 1 at half a pixel inside the edge to 0 at half a pixel
                // outside.
                blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
            }
        }
    }
    // Draws a white label surface in `c`, centred at (cx, cy), with a dark shadow.
    void label(SDL_Surface* s, float cx, float cy, const Color& c) {
        // Only the surface's alpha is used, as coverage; its own colour is ignored. Pixels are
        // read as 32-bit values with alpha in the top byte.
        if (!s) return;
        SDL_LockSurface(s);
        const int x0 = static_cast<int>(std::lround(cx - s->w * 0.5f)),
                  y0 = static_cast<int>(std::lround(cy - s->h * 0.5f));
        const int shadow = std::max(1, s->h / 14);
        // The shadow goes first so that the text covers it. It is shifted right and down by a
        // fourteenth of the label's height, at least one pixel: 3 for a label 42 high.
        for (int pass = 0; pass < 2; ++pass) {
            const int off = pass == 0 ? shadow : 0;
            const Color col = pass == 0 ? Color{0.05f, 0.05f, 0.1f, 0.7f} : c;
            for (int y = 0; y < s->h; ++y) {
                const auto* row =
                    reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
                for (int x = 0; x < s->w; ++x) {
                    const int tx = x0 + x + off, ty = y0 + y + off;
                    // Labels may reach past the canvas, and blend would write out of range there.
                    if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                    const float a = static_cast<float>(row[x] >> 24) / 255.0f;
                    blend(tx, ty, col, a);
                }
            }
        }
        SDL_UnlockSurface(s);
    }
    // The caller owns the surface; null when SDL cannot create it.
    SDL_Surface* toSurface() const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return nullptr;
        SDL_LockSurface(s);
        // Adding 0.5 rounds to the nearest step: 0.5 becomes 128.
        auto to8 = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w; ++x) {
                const Color& c = px[static_cast<size_t>(y) * w + x];
                row[x] = (to8(c.a) << 24) | (to8(c.r) << 16) | (to8(c.g) << 8) | to8(c.b);
            }
        }
        SDL_UnlockSurface(s);
        return s;
    }
};

// Points on the outline count as inside. The radii must not be zero.
bool inEllipse(float u, float v, float cu, float cv, float ru, float rv) {
    const float a = (u - cu) / ru, b = (v - cv) / rv;
    return a * a + b * b <= 1.0f;
}

// Each cross product tells on which side of an edge the point lies. The point is inside unless the
// signs differ, so either winding works and the edges belong to the triangle.
bool inTriangle(float u, float v, float ax, float ay, float bx, float by, float cx, float cy) {
    auto side = [&](float x1, float y1, float x2, float y2) { return (x2 - x1) * (v - y1) - (y2 - y1) * (u - x1); };
    const float d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
    const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// The figure's box: the largest box of the given aspect (width / height) inside the canvas,
// leaving room for the label at the bottom.
void figureBox(const Canvas& c, float aspect, float labelRoom, float& x, float& y, float& bw, float& bh) {
    // A 200 × 300 canvas with aspect 2/3 and label room 0.16 leaves 252 rows, so the box is 168 ×
    // 252 at x = 16, y = 0.
    const float availH = c.h * (1.0f - labelRoom);
    bh = std::min(availH, c.w / aspect);
    bw = bh * aspect;
    x = (c.w - bw) * 0.5f;
    y = (availH - bh) * 0.5f;
}

// Positions are fractions of the figure's box, with v growing downwards. Later shapes cover
// earlier ones, so the order of the calls matters: hair behind the head, then dress, head, fringe,
// crown and eyes.
void drawFigure(Canvas& c, const Color& dress, float labelRoom) {
    float x, y, bw, bh;
    figureBox(c, 2.0f / 3.0f, labelRoom, x, y, bw, bh);
    const Color hair = scaled(dress, 0.55f);
    const Color skin{1.0f, 0.86f, 0.74f, 1};
    const Color gold{1.0f, 0.82f, 0.22f, 1};
    // Hair behind the head, falling to the shoulders.
    c.shape(x, y, bw, bh, hair, [](float u, float v) {
        return inEllipse(u, v, 0.5f, 0.27f, 0.24f, 0.17f) || (u > 0.27f && u < 0.73f && v > 0.27f && v < 0.46f);
    });
    // The dress: a bell from the waist down, a bodice above it.
    c.shape(x, y, bw, bh, dress, [](float u, float v) {
        if (v >= 0.5f && v <= 0.98f) {
            // The half width grows in a straight line from 0.16 at the waist to 0.46 at the hem,
            // nearly the whole box.
            const float half = 0.16f + (v - 0.5f) / 0.48f * 0.30f;
            return std::fabs(u - 0.5f) <= half;
        }
        return v >= 0.4f && v < 0.5f && std::fabs(u - 0.5f) <= 0.15f;
    });
    // Sleeves.
    c.shape(x, y, bw, bh, scaled(dress, 0.85f), [](float u, float v) {
        return inEllipse(u, v, 0.3f, 0.45f, 0.08f, 0.06f) || inEllipse(u, v, 0.7f, 0.45f, 0.08f, 0.06f);
    });
    // Head and neck.
    c.shape(x, y, bw, bh, skin, [](float u, float v) {
        return inEllipse(u, v, 0.5f, 0.27f, 0.17f, 0.12f) || (std::fabs(u - 0.5f) < 0.05f && v > 0.35f && v < 0.42f);
    });
    // Fringe.
    c.shape(x, y, bw, bh, hair, [](float u, float v) { return inEllipse(u, v, 0.5f, 0.19f, 0.18f, 0.06f); });
    // The crown: three points on a band.
    c.shape(x, y, bw, bh, gold, [](float u, float v) {
        if (v >= 0.1f && v <= 0.14f && std::fabs(u - 0.5f) <= 0.13f) return true;
        return inTriangle(u, v, 0.37f, 0.11f, 0.43f, 0.11f, 0.40f, 0.03f) ||
               inTriangle(u, v, 0.46f, 0.11f, 0.54f, 0.11f, 0.50f, 0.01f) ||
               inTriangle(u, v, 0.57f, 0.11f, 0.63f, 0.11f, 0.60f, 0.03f);
    });
    // Eyes.
    c.shape(x, y, bw, bh, Color{0.15f, 0.1f, 0.2f, 1}, [](float u, float v) {
        return inEllipse(u, v, 0.44f, 0.28f, 0.022f, 0.02f) || inEllipse(u, v, 0.56f, 0.28f, 0.022f, 0.02f);
    });
}

// Works like drawFigure but in a square box, and again depends on the drawing order.
void drawCreature(Canvas& c, const Color& body, float labelRoom) {
    float x, y, bw, bh;
    figureBox(c, 1.0f, labelRoom, x, y, bw, bh);
    const Color dark = scaled(body, 0.45f);
    // Horns.
    c.shape(x, y, bw, bh, dark, [](float u, float v) {
        return inTriangle(u, v, 0.22f, 0.42f, 0.36f, 0.34f, 0.2f, 0.08f) ||
               inTriangle(u, v, 0.78f, 0.42f, 0.64f, 0.34f, 0.8f, 0.08f);
    });
    // A round body with a flat base and little feet.
    c.shape(x, y, bw, bh, body, [](float u, float v) {
        // The ellipse would reach down to v = 0.96; cutting it at 0.9 makes the flat base, and the
        // feet are centred on that cut.
        return (inEllipse(u, v, 0.5f, 0.6f, 0.42f, 0.36f) && v < 0.9f) || inEllipse(u, v, 0.32f, 0.9f, 0.1f, 0.06f) ||
               inEllipse(u, v, 0.68f, 0.9f, 0.1f, 0.06f);
    });
    // Angry eyes: white, pupils, brows.
    c.shape(x, y, bw, bh, Color{1, 1, 0.95f, 1}, [](float u, float v) {
        return inEllipse(u, v, 0.37f, 0.55f, 0.09f, 0.08f) || inEllipse(u, v, 0.63f, 0.55f, 0.09f, 0.08f);
    });
    // The pupils sit a little lower and closer to the middle than the whites, which turns the gaze
    // inwards.
    c.shape(x, y, bw, bh, Color{0.8f, 0.05f, 0.05f, 1}, [](float u, float v) {
        return inEllipse(u, v, 0.39f, 0.57f, 0.04f, 0.045f) || inEllipse(u, v, 0.61f, 0.57f, 0.04f, 0.045f);
    });
    c.shape(x, y, bw, bh, dark, [](float u, float v) {
        return inTriangle(u, v, 0.26f, 0.42f, 0.47f, 0.49f, 0.27f, 0.47f) ||
               inTriangle(u, v, 0.74f, 0.42f, 0.53f, 0.49f, 0.73f, 0.47f);
    });
    // A grin with teeth.
    c.shape(x, y, bw, bh, dark,
            [](float u, float v) { return inEllipse(u, v, 0.5f, 0.73f, 0.16f, 0.06f) && v > 0.71f; });
    // The teeth hang from just below the mouth's cut at v = 0.71 and must follow it to stay
    // visible.
    c.shape(x, y, bw, bh, Color{1, 1, 1, 1}, [](float u, float v) {
        return inTriangle(u, v, 0.41f, 0.715f, 0.47f, 0.715f, 0.44f, 0.76f) ||
               inTriangle(u, v, 0.53f, 0.715f, 0.59f, 0.715f, 0.56f, 0.76f);
    });
}

// The kinds placeholderShape accepts. Each but the last needs its own branch in drawShape, whose
// final else draws a drop; a name added only here would look like a drop.
constexpr const char* kShapes[] = {"burst", "slash", "ring", "sparks", "beam", "cloud", "drop"};

// One frame of an animated shape, in white: a soft outer part and a bright core. `p` is how far
// the animation has come (0..1).
void drawShape(Canvas& c, const std::string& kind, float p) {
    const float W = static_cast<float>(c.w), H = static_cast<float>(c.h);
    // Both layers fade as the animation runs: the soft one from 0.55 to 0.275, the core from 1 to
    // 0.55.
    const Color soft{1, 1, 1, 0.55f * (1.0f - 0.5f * p)}, core{1, 1, 1, 1.0f - 0.45f * p};
    auto polar = [](float u, float v, float& r, float& a) {
        r = std::hypot(u - 0.5f, v - 0.5f);
        a = std::atan2(v - 0.5f, u - 0.5f);
    };
    if (kind == "burst") {
        const float R = 0.22f + 0.26f * p;
        c.shape(0, 0, W, H, soft, [&](float u, float v) {
            float r, a;
            polar(u, v, r, a);
            // The cosine of eight times the angle makes eight rays, with an outline between 0.2 R
            // and R; the term in p turns them a little from frame to frame.
            return r <= R * (0.6f + 0.4f * std::cos(8 * a + p * 2));
        });
        c.shape(0, 0, W, H, core, [&](float u, float v) { return inEllipse(u, v, 0.5f, 0.5f, R * 0.45f, R * 0.45f); });
    } else if (kind == "slash") {
        // A crescent revealed from its upper tip down to its lower one.
        const float sweep = 0.45f + 0.6f * p;
        // The crescent is a disc minus a second one shifted up and to the right. The first frame
        // (p = 0.125) shows it down to v = 0.525, the last (p = 0.875) down to 0.975, past the
        // disc's lower end at 0.96.
        c.shape(0, 0, W, H, soft, [&](float u, float v) {
            const bool moon = inEllipse(u, v, 0.5f, 0.5f, 0.46f, 0.46f) && !inEllipse(u, v, 0.62f, 0.38f, 0.42f, 0.42f);
            return moon && v <= sweep;
        });
        c.shape(0, 0, W, H, core, [&](float u, float v) {
            const bool moon = inEllipse(u, v, 0.5f, 0.5f, 0.44f, 0.44f) && !inEllipse(u, v, 0.58f, 0.42f, 0.42f, 0.42f);
            return moon && v <= sweep;
        });
    } else if (kind == "ring") {
        // The ring widens from radius 0.14 to 0.46 while its half thickness shrinks from 0.0875 to
        // 0.0175.
        const float R = 0.14f + 0.32f * p, w = 0.07f * (1.25f - p);
        c.shape(0, 0, W, H, soft, [&](float u, float v) {
            float r, a;
            polar(u, v, r, a);
            return std::fabs(r - R) <= w;
        });
        c.shape(0, 0, W, H, core, [&](float u, float v) {
            float r, a;
            polar(u, v, r, a);
            return std::fabs(r - R) <= w * 0.4f;
        });
    } else if (kind == "sparks") {
        constexpr float lane[7] = {0.15f, 0.32f, 0.5f, 0.68f, 0.85f, 0.4f, 0.6f};
        constexpr float lag[7] = {0.0f, 0.45f, 0.2f, 0.7f, 0.35f, 0.85f, 0.6f};
        for (int i = 0; i < 7; ++i) {
            // Each spark runs the same climb with its own head start and wraps to the bottom after
            // the top. With lag 0.7 and p = 0.375 the sum 1.075 wraps to 0.075, which puts the
            // spark at v = 0.84.
            const float k = std::fmod(p + lag[i], 1.0f);
            const float cv = 0.9f - 0.8f * k, cu = lane[i];
            c.shape(0, 0, W, H, soft, [&](float u, float v) { return inEllipse(u, v, cu, cv, 0.07f, 0.07f); });
            c.shape(0, 0, W, H, core, [&](float u, float v) { return inEllipse(u, v, cu, cv, 0.03f, 0.03f); });
        }
    } else if (kind == "beam") {
        // The beam is thickest halfway, 0.34 either side of the middle, and 0.12 at both ends of
        // the animation.
        const float half = 0.12f + 0.22f * (1.0f - std::fabs(2 * p - 1));
        c.shape(0, 0, W, H, soft,
                [&](float u, float v) { return std::fabs(v - 0.5f) <= half && u > 0.02f && u < 0.98f; });
        c.shape(0, 0, W, H, core,
                [&](float u, float v) { return std::fabs(v - 0.5f) <= half * 0.35f && u > 0.04f && u < 0.96f; });
    } else if (kind == "cloud") {
        // One full sine turn over the animation brings the puffs back to where they began, so the
        // frames can repeat without a jump.
        const float drift = 0.06f * std::sin(p * 6.2832f);
        const Color haze{1, 1, 1, 0.45f};
        c.shape(0, 0, W, H, haze, [&](float u, float v) {
            return inEllipse(u, v, 0.25f + drift, 0.55f, 0.24f, 0.3f) || inEllipse(u, v, 0.5f, 0.45f, 0.28f, 0.36f) ||
                   inEllipse(u, v, 0.75f - drift, 0.55f, 0.24f, 0.3f);
        });
        c.shape(0, 0, W, H, Color{1, 1, 1, 0.35f},
                [&](float u, float v) { return inEllipse(u, v, 0.5f, 0.55f, 0.4f, 0.16f); });
    } else {  // drop
        // The drop pulses between 0.8 and 1 of its size over one sine turn. The tip stays at v =
        // 0.1 because only the round part and the triangle's base scale.
        const float k = 0.9f + 0.1f * std::sin(p * 6.2832f);
        c.shape(0, 0, W, H, soft, [&](float u, float v) {
            return inEllipse(u, v, 0.5f, 0.62f, 0.26f * k, 0.26f * k) ||
                   inTriangle(u, v, 0.5f - 0.24f * k, 0.56f, 0.5f + 0.24f * k, 0.56f, 0.5f, 0.1f);
        });
        c.shape(0, 0, W, H, core, [&](float u, float v) { return inEllipse(u, v, 0.44f, 0.6f, 0.08f * k, 0.1f * k); });
    }
}

}  // namespace

// Takes a last segment of the form shape_KIND_N, with N from 0 to 3: "fx/shape_ring_2" gives
// "ring" and 2. The match is case-sensitive, and both outputs are left untouched on false.
bool placeholderShape(std::string_view path, std::string& kind, int& frame) {
    std::string_view seg = lastSegment(path);
    if (seg.rfind("shape_", 0) != 0) return false;
    seg.remove_prefix(6);
    const size_t us = seg.rfind('_');
    // The last underscore must be followed by exactly one digit, so "shape_ring_12" is refused.
    if (us == std::string_view::npos || us + 2 != seg.size() || seg[us + 1] < '0' || seg[us + 1] > '3') return false;
    const std::string_view k = seg.substr(0, us);
    for (const char* known : kShapes)
        if (k == known) {
            kind = std::string(k);
            frame = seg[us + 1] - '0';
            return true;
        }
    return false;
}

// Held inside a function so that the list exists on first use, whatever the order in which globals
// are set up. While it is empty, every path that is not a shape becomes a panel.
static std::vector<PlaceholderRule>& placeholderRules() {
    static std::vector<PlaceholderRule> rules;
    return rules;
}

// Replaces the whole list; earlier rules are not kept.
void setPlaceholderRules(std::vector<PlaceholderRule> rules) {
    // Matched in lower case, as the paths are.
    for (PlaceholderRule& r : rules)
        for (char& c : r.pathWord) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    placeholderRules() = std::move(rules);
}

// A shape name wins over the rules, and among the rules the first match in list order wins, so a
// narrower word has to come before a broader one.
PlaceholderKind placeholderKind(std::string_view path) {
    std::string kind;
    int frame = 0;
    if (placeholderShape(path, kind, frame)) return PlaceholderKind::Shape;
    for (const PlaceholderRule& r : placeholderRules())
        if (segmentHas(path, r.pathWord))
            return r.look == PlaceholderLook::Figure ? PlaceholderKind::Figure : PlaceholderKind::Creature;
    return PlaceholderKind::Panel;
}

// The 32-bit FNV-1a hash, wrapping on overflow by design. It sees the path as written, so two
// spellings that differ in case share a kind but usually not a colour.
uint32_t pathHash(std::string_view path) {
    uint32_t h = 2166136261u;
    for (char c : path) {
        // Without the cast, bytes above 127 would be sign-extended where char is signed, and
        // colours would differ between platforms.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

Color placeholderColor(std::string_view path) {
    // Saturation and value come from higher bits, so paths with similar hues can still differ. A
    // hash of 1000 gives hue 280, saturation 0.46 and value 0.62.
    const uint32_t h = pathHash(path);
    const float hue = static_cast<float>(h % 360u);
    const float sat = 0.45f + static_cast<float>((h >> 9) % 20u) / 100.0f;   // 0.45..0.64
    const float val = 0.62f + static_cast<float>((h >> 17) % 20u) / 100.0f;  // 0.62..0.81
    return hsv(hue, sat, val);
}

// Counts characters, not bytes, so a cut does not split a UTF-8 sequence. Up to 12 characters stay
// whole; "abcdefghijklm" has 13 and becomes its first 11 followed by an ellipsis.
std::string placeholderLabel(std::string_view path) {
    std::string_view seg = lastSegment(path);
    constexpr size_t kMax = 12;
    size_t chars = 0, i = 0, cut = seg.size();
    while (i < seg.size()) {
        // Remembers where the twelfth character starts; it is used only if the count ends above
        // 12. The loop relies on decodeUtf8 moving i forward.
        if (chars == kMax - 1) cut = i;
        decodeUtf8(seg, i);
        ++chars;
    }
    if (chars <= kMax) return std::string(seg);
    return std::string(seg.substr(0, cut)) + "\xE2\x80\xA6";
}

// True for a last segment "wall" or a folder "bg", in any case. Whole segments are compared, so
// "wallpaper" does not count.
bool placeholderFillsView(std::string_view path) {
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    if (same(lastSegment(path), "wall")) return true;
    for (size_t at = 0; at <= path.size();) {
        const size_t slash = path.find('/', at);
        const std::string_view part =
            path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
        // Only a segment followed by a slash can be the folder: "bg/hall" matches, "rooms/bg" does
        // not.
        if (slash != std::string_view::npos && same(part, "bg")) return true;
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    return false;
}

// The sizes keep the aspects the drawings use, 2/3 for a figure and 1 for a creature, so neither
// is stretched in a picture of this shape.
Vec3 placeholderWorldSize(std::string_view path) {
    switch (placeholderKind(path)) {
        case PlaceholderKind::Figure: return {1.0f, 1.5f, 0};
        case PlaceholderKind::Creature: return {1.25f, 1.25f, 0};
        case PlaceholderKind::Panel:
        case PlaceholderKind::Shape: break;
    }
    return {1.0f, 1.0f, 0};
}

// The caller frees the returned surface, which is null if SDL cannot create it. `text` may be
// null, which gives a picture without a label.
SDL_Surface* makePlaceholder(std::string_view path, int width, int height, TextRenderer* text, bool mirrored) {
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    Canvas c(width, height);
    const Color color = placeholderColor(path);
    const PlaceholderKind kind = placeholderKind(path);
    if (kind == PlaceholderKind::Shape) {
        std::string shape;
        int frame = 0;
        // The result needs no check: the kind is Shape only when this same parse succeeded.
        placeholderShape(path, shape, frame);
        // Takes the middle of each quarter: frames 0 to 3 give p = 0.125, 0.375, 0.625 and 0.875.
        // Shapes return here, so they get neither label nor mirroring.
        drawShape(c, shape, (frame + 0.5f) / 4.0f);
        return c.toSurface();
    }
    const std::string label = placeholderLabel(path);
    const int shortSide = std::min(width, height);
    float labelRoom = 0;
    int labelPx = 0;
    if (kind == PlaceholderKind::Panel && placeholderFillsView(path)) {
        // A backdrop reaches every edge, so nothing behind it shows at the corners; its label is
        // a small line at the bottom, clear of the screen's own words and buttons in the middle.
        c.roundedRect(0, 0, color);
        c.shape(0, 0, static_cast<float>(width), static_cast<float>(height), Color{1, 1, 1, 0.06f},
                [](float, float v) { return v < 0.45f; });
        // Estimates a character as 0.62 of the text height wide and counts at least three, so
        // short labels do not grow huge. At 1280 × 720 with four letters the height limit decides:
        // 25 pixels.
        labelPx = static_cast<int>(std::min(height * 0.035f, width / (0.62f * std::max<size_t>(label.size(), 3))));
    } else if (kind == PlaceholderKind::Panel) {
        const float border = std::max(1.0f, shortSide * 0.04f);
        const float radius = shortSide * 0.18f;
        // A darker plate under an inset lighter one leaves a border. Taking the border off the
        // inner radius keeps the two curves parallel: a short side of 100 gives border 4 and radii
        // 18 and 14.
        c.roundedRect(0, radius, scaled(color, 0.62f));
        c.roundedRect(border, std::max(0.0f, radius - border), color);
        // A lighter top half: the panel reads as a raised tile.
        c.shape(0, 0, static_cast<float>(width), static_cast<float>(height), Color{1, 1, 1, 0.10f},
                [](float u, float v) { return v < 0.45f && u > 0.04f && u < 0.96f && v > 0.04f; });
        labelPx = static_cast<int>(std::min(height * 0.32f, width / (0.62f * std::max<size_t>(label.size(), 3))));
    } else {
        // Small pictures and those without text give the figure the full height; the zero room
        // also makes labelPx 0, which skips the label below.
        labelRoom = text && height >= 48 ? 0.16f : 0.0f;
        labelPx =
            static_cast<int>(std::min(height * labelRoom * 0.85f, width / (0.62f * std::max<size_t>(label.size(), 3))));
        if (kind == PlaceholderKind::Figure) drawFigure(c, color, labelRoom);
        else drawCreature(c, color, labelRoom);
    }
    // Flipped before the label is drawn, so the letters stay readable in a mirrored picture.
    if (mirrored)
        for (int y = 0; y < height; ++y)
            std::reverse(c.px.begin() + static_cast<ptrdiff_t>(y) * width,
                         c.px.begin() + static_cast<ptrdiff_t>(y + 1) * width);
    // Text below 7 pixels is left out.
    if (text && labelPx >= 7) {
        SDL_Surface* s = text->renderLine(label, labelPx);
        // Narrow panels: the label shrinks to fit.
        if (s && s->w > width * 0.88f) {
            // Scales the text height by the measured excess: 20-pixel text 100 wide on a panel 100
            // wide becomes 17, to fit within 88. If that falls below 7, the panel goes without a
            // label.
            const int fitted = static_cast<int>(labelPx * width * 0.88f / s->w);
            SDL_FreeSurface(s);
            s = fitted >= 7 ? text->renderLine(label, fitted) : nullptr;
        }
        if (s) {
            const bool backdrop = kind == PlaceholderKind::Panel && placeholderFillsView(path);
            // A backdrop's label is centred 1.2 text heights above the bottom, a panel's in the
            // middle, and a figure's in the strip kept free for it: at height 300 with room 0.16,
            // at 276.
            const float cy = backdrop                         ? height - labelPx * 1.2f
                             : kind == PlaceholderKind::Panel ? height * 0.5f
                                                              : height * (1.0f - labelRoom * 0.5f);
            c.label(s, width * 0.5f, cy, Color{1, 1, 1, 1});
            SDL_FreeSurface(s);
        }
    }
    return c.toSurface();
}

}  // namespace eng::sdl
