/*
 * Flattens the scene into one list, back to front. Sprites come already ordered from the sprite
 * renderer, while a walk over the object tree gathers meshes and canvases. Each layer is sorted by
 * itself and the layers are then joined, so a sorting number never lifts an item out of its layer.
 * The two canvas queries apply the same nesting rule to a single canvas or object.
 */
#include "platform/DrawOrder.h"

#include <algorithm>

#include "platform/Sprite.h"
#include "platform/Ui.h"

namespace eng {

namespace DrawOrder {

bool sortsOnItsOwn(const Canvas* c) {
    if (!c) return false;
    if (c->overrideSorting) return true;
    for (const GameObject* o = c->gameObject()->parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* sortingCanvasOf(const GameObject* obj) {
    Canvas* outermost = nullptr;
    for (const GameObject* o = obj; o; o = o->parent()) {
        Canvas* c = o->GetComponent<Canvas>();
        if (!c) continue;
        // `overrideSorting` ends the search only when another canvas lies above; on an outermost
        // canvas the loop runs out and returns that canvas anyway.
        if (c->overrideSorting && o->parent() && Layout::canvasOf(o->parent())) return c;
        outermost = c;
    }
    return outermost;
}

std::vector<DrawItem> list(Engine& engine) {
    std::vector<DrawItem> world;
    for (SpriteRenderer* r : SpriteRenderer::drawOrder(engine)) {
        const SortingGroup* g = SortingGroup::of(r->gameObject());
        world.push_back({DrawItem::Kind::Sprite, r->gameObject(), r, g ? g->sortingOrder : r->sortingOrder});
    }
    std::vector<DrawItem> worldCanvases, screenCanvases;
    bool meshes = false;
    // Depth first in hierarchy order; `outer` is the outermost canvas above (null outside one).
    struct Frame {
        GameObject* obj;
        const Canvas* outer;
    };
    std::vector<Frame> stack;
    auto roots = engine.roots();
    // Pushed in reverse, so that the stack hands the first root out first.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back({*it, nullptr});
    while (!stack.empty()) {
        auto [o, outer] = stack.back();
        stack.pop_back();
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (MeshRenderer* m : o->GetComponents<MeshRenderer>()) {
            if (!m->enabled()) continue;
            MaterialRef mat = m->drawnMaterial();
            if (!mat || !mat->mainTexture()) continue;
            const SortingGroup* g = SortingGroup::of(o);
            world.push_back({DrawItem::Kind::Mesh, o, m, g ? g->sortingOrder : m->sortingOrder});
            meshes = true;
        }
        if (Canvas* c = o->GetComponent<Canvas>(); c && (!outer || c->overrideSorting)) {
            // Skips the children too, since they are pushed only further down.
            if (!c->enabled()) continue;  // nothing of it is shown
            // A nested canvas follows the outermost one into the world or screen layer, whatever
            // its own `worldSpace` says.
            const bool inWorld = outer ? outer->worldSpace : c->worldSpace;
            (inWorld ? worldCanvases : screenCanvases)
                .push_back(
                    {inWorld ? DrawItem::Kind::WorldCanvas : DrawItem::Kind::ScreenCanvas, o, c, c->sortingOrder});
            if (!outer) outer = c;
        }
        const auto& kids = o->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({*it, outer});
    }
    auto byOrder = [](const DrawItem& a, const DrawItem& b) { return a.sortingOrder < b.sortingOrder; };
    // Without meshes the sprites keep the order they came in. The sorts are stable, so equal
    // numbers keep walk order.
    if (meshes) std::stable_sort(world.begin(), world.end(), byOrder);
    std::stable_sort(worldCanvases.begin(), worldCanvases.end(), byOrder);
    std::stable_sort(screenCanvases.begin(), screenCanvases.end(), byOrder);
    world.insert(world.end(), worldCanvases.begin(), worldCanvases.end());
    world.insert(world.end(), screenCanvases.begin(), screenCanvases.end());
    return world;
}

}  // namespace DrawOrder

}  // namespace eng
