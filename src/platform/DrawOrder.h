#pragma once
// The order a frame is drawn in, and so the order touches see it in (the topmost drawn first).
// One list, shared by the window back end, the touch dispatch and tests:
//
//   1. the world: sprites and meshes in their sorting order (SpriteRenderer::drawOrder, meshes
//      joining by their order), then world canvases by `sortingOrder` (ties: the later canvas);
//   2. the screen: canvases by `sortingOrder` (ties: the later canvas), every one of them over
//      the whole world whatever its number.
//
// Inside a canvas later siblings and children are drawn over earlier ones. A canvas nested in
// another is a plain group of it unless it has `overrideSorting`: then it and what lies under it
// are drawn, and take touches, as a canvas of its own with its own `sortingOrder` (a panel that
// must cover other canvases while its siblings stay under them). Its layout still follows the
// outermost canvas.
#include <vector>

#include "platform/Engine.h"

namespace eng {

class Canvas;

struct DrawItem {
    enum class Kind { Sprite, Mesh, WorldCanvas, ScreenCanvas };
    Kind kind;
    GameObject* object;  // the renderer's object, or the canvas's
    Component* source;   // the SpriteRenderer, MeshRenderer or Canvas
    int sortingOrder;    // what it was sorted by within its layer
    bool world() const { return kind != Kind::ScreenCanvas; }
};

namespace DrawOrder {
// Everything drawn this frame, first drawn first: visible sprites, meshes with a texture,
// enabled canvases on active objects (nested override canvases as their own items).
std::vector<DrawItem> list(Engine& engine);
// The canvas an object is drawn and touched with: the nearest enabled override canvas at or
// above it, else the outermost canvas; null when it is on no canvas.
Canvas* sortingCanvasOf(const GameObject* obj);
// True when `c` sorts as a canvas of its own: an outermost canvas, or a nested one with
// `overrideSorting`.
bool sortsOnItsOwn(const Canvas* c);
}  // namespace DrawOrder

}  // namespace eng
