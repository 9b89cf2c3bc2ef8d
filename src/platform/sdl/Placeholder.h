#pragma once
// Pictures for sprite paths that have no file yet. Each path always gives the same picture: a
// rounded panel in a colour taken from a hash of the path (the scene renderer draws it without a
// label, since a path is no word for a player; the resolver logs the missing file once). Paths the game names in its placeholder rules get simple figures instead (a standing
// figure or a creature), so a battle reads at a glance. A real file at the path (assets/<path>.png or .jpg) replaces the picture with no code
// change. A path whose last segment reads "shape_<kind>_<frame>" (kind burst, slash, ring, sparks,
// beam, cloud or drop; frame 0..3) is one frame of a short animated shape, drawn in white so the
// renderer's colour gives it its hue.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>

#include <vector>

#include "platform/GameDescription.h"
#include "platform/Math.h"

namespace eng::sdl {

class TextRenderer;

enum class PlaceholderKind { Panel, Figure, Creature, Shape };

// The game's rules for figures (GameDescription::placeholders); none until set: every path is a
// panel or a shape.
void setPlaceholderRules(std::vector<PlaceholderRule> rules);
// Shape: the last segment is "shape_<kind>_<frame>" with a known kind; then the first rule whose
// word the path holds (any case) gives a figure or a creature; otherwise a panel.
PlaceholderKind placeholderKind(std::string_view path);
// 32-bit FNV-1a of the path's bytes.
uint32_t pathHash(std::string_view path);
// The picture's main colour (opaque), from the hash: any hue, moderate saturation and value.
Color placeholderColor(std::string_view path);
// The label: the last segment, cut to 12 characters (UTF-8 aware) with "…" when longer.
std::string placeholderLabel(std::string_view path);
// For a shape frame: its kind and frame (0..3); false for any other path.
bool placeholderShape(std::string_view path, std::string& kind, int& frame);
// Size in world units of a placeholder drawn by a SpriteRenderer: a panel or shape 1×1, a figure
// 1×1.5, a creature 1.25×1.25. (A sprite file is its pixel size / kPixelsPerUnit.)
Vec3 placeholderWorldSize(std::string_view path);
// A background: a segment of the path is "BG" or its last segment is "Wall" (any case). With no
// file it is drawn the size of the camera's view, so a scene's backdrop fills the screen.
bool placeholderFillsView(std::string_view path);
inline constexpr float kPixelsPerUnit = 100.0f;

// Draws the picture for `path` into a new ARGB8888 surface of width × height pixels (the caller
// frees it). `text` sets a label from the path's last segment (null: no label, and a figure
// takes the whole height). `mirrored` turns the figure to face the
// other way while the label stays readable (a flipped sprite).
SDL_Surface* makePlaceholder(std::string_view path, int width, int height, TextRenderer* text, bool mirrored = false);

}  // namespace eng::sdl
