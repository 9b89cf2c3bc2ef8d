/*
 * Keeps sub-canvases inside the safe area and stacked relative to their root. On every Update the
 * controller compares the screen size and safe area with the values noted by its last Refit, and
 * on a difference walks its whole subtree, calling UpdateCanvasProperty on each overrider it
 * meets. The overrider remembers nothing about the screen: it reads the current one at each call.
 */
#include "menus/CanvasPropertyOverrider.h"

#include <functional>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Ui.h"

ENG_REGISTER_SCRIPT(CanvasPropertyOverrider)
ENG_REGISTER_SCRIPT(CanvasPropertyController)

void CanvasPropertyOverrider::UpdateCanvasProperty(int rootSortingOrder) {
    auto* canvas = gameObject()->GetComponent<eng::Canvas>();
    auto* rect = gameObject()->GetComponent<eng::RectTransform>();
    if (!canvas || !rect) {
        eng::Log::warn("CanvasPropertyOverrider on \"" + gameObject()->path() + "\" needs a canvas and a rect");
        return;
    }
    const eng::Rect safe = eng::Application::safeArea();
    const float W = static_cast<float>(eng::Application::screenWidth());
    const float H = static_cast<float>(eng::Application::screenHeight());
    if (isSafeCanvas && W > 0 && H > 0) {
        // Pixels become fractions of the screen: on a screen 2000 high, a safe area with y 100 and
        // height 1800 gives vertical anchors 0.05 and 0.95.
        rect->anchorMin = {safe.x / W, safe.y / H, 0};
        rect->anchorMax = {(safe.x + safe.width) / W, (safe.y + safe.height) / H, 0};
    }
    canvas->sortingOrder = rootSortingOrder + additionalSortingOrder;
}

void CanvasPropertyController::Start() { Refit(); }

void CanvasPropertyController::Update() {
    const eng::Rect s = eng::Application::safeArea();
    const float w = static_cast<float>(eng::Application::screenWidth());
    const float h = static_cast<float>(eng::Application::screenHeight());
    if (w != w_ || h != h_ || s.x != sx_ || s.y != sy_ || s.width != sw_ || s.height != sh_) Refit();
}

void CanvasPropertyController::Refit() {
    const eng::Rect s = eng::Application::safeArea();
    w_ = static_cast<float>(eng::Application::screenWidth());
    h_ = static_cast<float>(eng::Application::screenHeight());
    sx_ = s.x, sy_ = s.y, sw_ = s.width, sh_ = s.height;
    auto* root = gameObject()->GetComponent<eng::Canvas>();
    const int order = root ? root->sortingOrder : 0;
    std::function<void(eng::GameObject*)> visit = [&](eng::GameObject* o) {
        for (eng::GameObject* child : o->children()) {
            if (auto* ov = child->GetComponent<CanvasPropertyOverrider>()) ov->UpdateCanvasProperty(order);
            // Descends whether or not the child has an overrider; nested overriders also get the
            // root's order, not their parent's.
            visit(child);
        }
    };
    visit(gameObject());
}
