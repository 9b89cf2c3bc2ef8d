/*
 * Each script starts a repeating call of its own Move in Awake, and Move shifts the object from
 * wherever it now stands.
 */
#include "enemy/AmbientMotion.h"

#include "platform/Object.h"
#include "platform/Random.h"

void Bee_Cntr::Awake() { InvokeRepeating("Move", 0.05, 0.05); }

void Bee_Cntr::Move() {
    eng::Vec3 p = gameObject()->position();
    // Steps add up from the current height, with no pull back to a starting point.
    p.y += eng::Random::Range(-0.1f, 0.1f);
    gameObject()->setPosition(p);
}

void Bee_Cntr::Reflect(eng::ClassBuilder<Bee_Cntr>& c) {
    c.method("Move", &Bee_Cntr::Move);
    c.field("OriginPosition", &Bee_Cntr::OriginPosition);
}
ENG_REGISTER_SCRIPT(Bee_Cntr)

void Slug_Cntr::Awake() { InvokeRepeating("Move", 0.1, 0.1); }

void Slug_Cntr::Move() {
    eng::Vec3 p = gameObject()->position();
    p.x -= 0.01f;
    gameObject()->setPosition(p);
}

void Slug_Cntr::Reflect(eng::ClassBuilder<Slug_Cntr>& c) { c.method("Move", &Slug_Cntr::Move); }
ENG_REGISTER_SCRIPT(Slug_Cntr)
