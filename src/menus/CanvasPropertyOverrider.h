#pragma once
// Fits a sub-canvas to the screen's safe area (the part no notch or rounded corner cuts off) and
// stacks it a fixed number of sorting steps above its root canvas. The root canvas's
// CanvasPropertyController refits every sub-canvas below it that carries one.
#include "platform/Script.h"

class CanvasPropertyOverrider : public eng::Component {
    ENG_SCRIPT(CanvasPropertyOverrider)
public:
    bool isSafeCanvas = true;
    int additionalSortingOrder = 0;

    // Sets the anchors from the current safe area (when isSafeCanvas) and the sorting order to
    // the root's plus additionalSortingOrder. The same values each call for the same screen.
    void UpdateCanvasProperty(int rootSortingOrder);

    static void Reflect(eng::ClassBuilder<CanvasPropertyOverrider>& c) {
        c.field("isSafeCanvas", &CanvasPropertyOverrider::isSafeCanvas);
        c.field("additionalSortingOrder", &CanvasPropertyOverrider::additionalSortingOrder);
        c.method("UpdateCanvasProperty", &CanvasPropertyOverrider::UpdateCanvasProperty);
    }
};

// On a root canvas: refits the sub-canvases below it when it starts and whenever the screen's
// size or safe area changes.
class CanvasPropertyController : public eng::Component {
    ENG_SCRIPT(CanvasPropertyController)
public:
    void Start() override;
    void Update() override;
    void Refit();

    static void Reflect(eng::ClassBuilder<CanvasPropertyController>& c) {
        c.method("Refit", &CanvasPropertyController::Refit);
    }

private:
    float w_ = 0, h_ = 0, sx_ = -1, sy_ = -1, sw_ = -1, sh_ = -1;
};

// Marks an enumeration field of a scene script as a set of flags for the scene editor; nothing
// reads it at run time.
struct EnumMask {};
