#pragma once
// Small idle motions for the objects that carry them, from the moment they load: a bee's jitter
// up and down, a slug's slow creep to the left. Nothing else refers to them.
#include "platform/Script.h"

class Bee_Cntr : public eng::Component {
    ENG_SCRIPT(Bee_Cntr)
public:
    eng::Vec3 OriginPosition;  // kept for the record layout; unused
    void Awake() override;
    // One free step of the height: up or down by at most 0.1.
    void Move();
    static void Reflect(eng::ClassBuilder<Bee_Cntr>& c);
};

class Slug_Cntr : public eng::Component {
    ENG_SCRIPT(Slug_Cntr)
public:
    void Awake() override;
    // 0.01 to the left, ten times a second.
    void Move();
    static void Reflect(eng::ClassBuilder<Slug_Cntr>& c);
};
