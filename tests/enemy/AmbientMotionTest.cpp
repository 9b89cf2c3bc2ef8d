// The two idle motions: the bee's free jitter and the slug's creep, on the game clock.
#include <gtest/gtest.h>

#include <cmath>

#include "enemy/AmbientMotion.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"

namespace {

TEST(AmbientMotionTest, TheSlugCreepsLeftAndTheBeeJittersOnlyUpAndDown) {
    eng::Engine engine;
    engine.setStore(eng::SettingsStore::OpenInMemory());
    eng::GameObject* slug = engine.CreateObject("Slug");
    slug->setPosition({1, 2, 3});
    slug->AddComponent<Slug_Cntr>();
    eng::GameObject* bee = engine.CreateObject("Bee");
    bee->setPosition({1, 2, 3});
    auto* b = bee->AddComponent<Bee_Cntr>();

    // 10 s of game time: 100 steps of 0.01.
    engine.advance(10.0 + 1e-6);
    EXPECT_NEAR(slug->position().x, 0, 1e-4);
    EXPECT_FLOAT_EQ(slug->position().y, 2);
    EXPECT_FLOAT_EQ(slug->position().z, 3);
    EXPECT_FLOAT_EQ(bee->position().x, 1);
    EXPECT_FLOAT_EQ(bee->position().z, 3);

    for (int i = 0; i < 200; ++i) {
        const float y = bee->position().y;
        b->Move();
        EXPECT_LE(std::fabs(bee->position().y - y), 0.1f + 1e-5f);
    }
}

}  // namespace
