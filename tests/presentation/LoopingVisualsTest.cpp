// The looping decorations: a scale pulse, a blink and a bob keep their rhythm on the game clock
// for ten minutes of play, and Stop brings each back to rest.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "presentation/LoopingVisuals.h"

namespace {

class LoopingVisualsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<eng::Engine>();
        engine_->setStore(eng::SettingsStore::OpenInMemory());
    }
    eng::Engine& engine() { return *engine_; }
    // Steps whole frames until `t` seconds of game time since the start.
    void until(double t) {
        while (engine().time() < t - 1e-9) engine().step(std::min(1.0 / 60, t - engine().time()));
    }
    std::unique_ptr<eng::Engine> engine_;
};

TEST_F(LoopingVisualsTest, BreathPulsesToTheAbsolutePeakForTenMinutes) {
    eng::GameObject* o = engine().CreateObject("Pulse");
    o->setLocalScale({2, 2, 2});
    o->SetActive(false);
    auto* b = o->AddComponent<Breath_Cntr>();
    b->Breath_Delay = 0.5f;
    b->Breath_Size = 1.2f;
    o->SetActive(true);
    // One pulse is a second: at the peak on every half second, at rest on every whole one.
    for (int s = 1; s <= 600; s += 37) {
        until(s - 0.5);
        EXPECT_NEAR(o->localScale().x, 1.2f, 1e-3) << s;
        until(s);
        EXPECT_NEAR(o->localScale().x, 2.0f, 1e-3) << s;
    }
    // Stopped at rest, just as the swell began: the swell under way is not cancelled and ends at
    // the peak, and nothing moves after it.
    b->Stop();
    until(engine().time() + 1);
    EXPECT_NEAR(o->localScale().x, 1.2f, 1e-3);
    const eng::Vec3 after = o->localScale();
    until(engine().time() + 2);
    EXPECT_EQ(o->localScale(), after) << "stopped";
}

TEST_F(LoopingVisualsTest, UpDownBobsAroundItsLoadHeightForTenMinutes) {
    eng::GameObject* o = engine().CreateObject("Bob");
    o->setPosition({0, 1, 0});
    o->SetActive(false);
    auto* u = o->AddComponent<UpDown_Cntr>();
    u->Up_Delay = 1;
    u->Up_Amount = 0.5f;
    o->SetActive(true);
    EXPECT_FLOAT_EQ(u->OriginY, 1);
    // A bob is two seconds and a frame: measure from the last rest at the end of a cycle.
    double start = engine().time();
    int cycles = 0;
    while (engine().time() < 600) {
        until(start + 1);
        ASSERT_NEAR(o->position().y, 1.5f, 0.02f) << "cycle " << cycles;
        until(start + 2);
        ASSERT_NEAR(o->position().y, 1.0f, 0.02f) << "cycle " << cycles;
        // The frame wait between cycles.
        until(start + 2 + 1.0 / 60);
        start = engine().time();
        ++cycles;
    }
    EXPECT_GT(cycles, 290);
    u->Stop();
    engine().step();
    EXPECT_FLOAT_EQ(o->position().y, 1);
}

TEST_F(LoopingVisualsTest, TwinkleBlinksImageThenTextAndStopLeavesBothOpaque) {
    eng::GameObject* o = engine().CreateObject("Blink");
    o->SetActive(false);
    o->AddComponent<eng::RectTransform>();
    auto* img = o->AddComponent<eng::Image>();
    auto* txt = o->AddComponent<eng::Text>();
    auto* t = o->AddComponent<Twinkle_Cntr>();
    t->Twinkle_Delay = 0.5f;
    t->Twinkle_Alpha = 0.2f;
    o->SetActive(true);
    t->Play();
    double start = engine().time();
    for (int pass = 0; pass < 10; ++pass) {
        until(start + 0.5);
        EXPECT_NEAR(img->color.a, 0.2f, 0.02f);
        EXPECT_FLOAT_EQ(txt->color.a, 1) << "never both at once";
        until(start + 1.0);
        until(start + 1.5);
        EXPECT_NEAR(txt->color.a, 0.2f, 0.02f);
        EXPECT_NEAR(img->color.a, 1, 0.02f);
        until(start + 2.0);
        until(start + 2.0 + 1.0 / 60);
        start = engine().time();
    }
    until(start + 0.3);
    t->Stop();
    EXPECT_FLOAT_EQ(img->color.a, 1);
    EXPECT_FLOAT_EQ(txt->color.a, 1);
    until(start + 3);
    EXPECT_FLOAT_EQ(img->color.a, 1);
}

}  // namespace
