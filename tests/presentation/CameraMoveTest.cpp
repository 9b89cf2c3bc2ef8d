// The camera's zooms and pans on "MainCamera" of the battle scene, timed on the virtual clock.
#include <gmock/gmock.h>

#include "battle/BattleTestFixture.h"
#include "platform/Camera.h"
#include "platform/Sprite.h"
#include "platform/Tween.h"
#include "presentation/Camera_Cntr.h"

namespace battletest {
namespace {

using eng::Value;
using eng::ValueTable;
using eng::Vec3;

class CameraMoveTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        firstRun();
        choose("A");
    }
    void load(float zoomVolume = 0) {
        if (zoomVolume != 0) prefs().SetFloat(Keys::ZoomVolume, zoomVolume);
        loadBattle();
        cam_ = eng::Find("MainCamera");
        ASSERT_TRUE(cam_);
        home_ = cam_->position();
    }
    static ValueTable request(Vec3 pos, Value in, Value out, Value size) {
        ValueTable t{{"Position", Value(pos)}, {"InTime", std::move(in)}, {"InSize", std::move(size)}};
        if (!out.isNone()) t.set("OutTime", std::move(out));
        return t;
    }
    void send(const char* message, ValueTable t) { eng::SendMessage(cam_, message, Value(std::move(t))); }
    float size() { return cam_->GetComponent<eng::Camera>()->orthographicSize; }
    Camera_Cntr& cc() { return *cam_->GetComponent<Camera_Cntr>(); }
    // Runs in small frames to `s` seconds of game time after `from`.
    void after(double from, double s) { at(from + s, 1.0 / 600); }

    eng::GameObject* cam_ = nullptr;
    Vec3 home_;
};

// A plain attack's zoom does nothing; the support princess's zooms in, shakes and comes back:
// size back after 0.4 s, position after 0.5 s, then the time scale is 1. A second one 0.2 s in is
// dropped; one sent after it has ended runs.
TEST_F(CameraMoveTest, SupportZoomTimesShakeAndRefusal) {
    load();
    send("ShortZoom", request({7, -0.95f, -1000}, Value(0.1f), Value(0.1f), Value(3.0f)));
    engine().runFrames(10);
    EXPECT_EQ(cam_->position(), home_);
    EXPECT_FALSE(Camera_Cntr::Zooming());

    engine().setTimeScale(0.25f);  // the completion sets 1 though this zoom never lowered it
    const double t = since();
    send("ShortZoom_Support", request({3.5f, -2.5f, -1000}, Value(0.1f), Value(0.3f), Value(3.0f)));
    EXPECT_TRUE(Camera_Cntr::Zooming());
    after(t, 0.1);
    EXPECT_NEAR(cam_->position().x, 3.5f, 0.05f);
    EXPECT_NEAR(size(), 3.0f, 1e-3);
    // Dropped: a zoom is running.
    send("ShortZoom_Support", request({-9, 0, -1000}, Value(0.1f), Value(0.3f), Value(1.0f)));
    send("ShortZoom_Buff", request({-9, 0, -1000}, Value(0.1f), Value(0.1f), Value(1.0f)));
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.25f);
    after(t, 0.39);
    EXPECT_TRUE(eng::Tweens::isActive("Zoom2"));
    after(t, 0.41);
    EXPECT_FALSE(eng::Tweens::isActive("Zoom2"));
    EXPECT_NEAR(size(), 5.68f, 1e-3);
    EXPECT_TRUE(eng::Tweens::isActive("Zoom1"));
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.25f);
    after(t, 0.51);
    EXPECT_FALSE(Camera_Cntr::Zooming());
    EXPECT_NEAR(cam_->position().x, home_.x, 1e-4);
    EXPECT_NEAR(cam_->position().y, home_.y, 1e-4);
    EXPECT_FLOAT_EQ(engine().timeScale(), 1.0f);

    send("ShortZoom_Support", request({3.5f, -2.5f, -1000}, Value(0.1f), Value(0.3f), Value(3.0f)));
    EXPECT_TRUE(Camera_Cntr::Zooming());
}

// A buff zoom slows the game to half speed until its position sequence ends, 0.15 s of game time
// (0.3 s of real time) later; whole numbers are taken as floats.
TEST_F(CameraMoveTest, BuffZoomHalvesTheTimeScaleUntilItEnds) {
    load();
    const double real0 = engine().unscaledTime();
    send("ShortZoom_Buff", request({2.8f, -0.95f, -1000}, Value(0.1f), Value(0.05f), Value(3)));
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.5f);
    while (engine().timeScale() != 1.0f && engine().unscaledTime() - real0 < 2) engine().step(1.0 / 600);
    EXPECT_NEAR(engine().unscaledTime() - real0, 0.3, 0.01);
    EXPECT_NEAR(size(), 5.68f, 1e-3);
    EXPECT_FALSE(Camera_Cntr::Zooming());
}

// The battle camera loads at its authored size plus the player's zoom; returning zooms end there,
// and at the new size once the options change it.
TEST_F(CameraMoveTest, ThePlayersZoomSettingIsWhereZoomsReturn) {
    load(0.5f);
    EXPECT_NEAR(size(), 6.18f, 1e-4);
    EXPECT_NEAR(cc().Camera_Origin_Size, 6.18f, 1e-4);
    send("ShortZoom_Support", request({3.5f, -2.5f, -1000}, Value(0.1f), Value(0.3f), Value(3.0f)));
    at(since() + 1);
    EXPECT_NEAR(size(), 6.18f, 1e-4);
    cc().Camera_Origin_Size = 6.68f;
    cam_->GetComponent<eng::Camera>()->orthographicSize = 6.68f;
    send("ShortZoom_Buff", request({2.8f, -0.95f, -1000}, Value(0.1f), Value(0.1f), Value(3.0f)));
    at(since() + 1);
    EXPECT_NEAR(size(), 6.68f, 1e-4);
}

// On the title, the long zoom reaches the door after 5 s, is back after 6 s and only then swaps
// the background; the dungeon entry zoom stays in and swaps when it arrives. Requests missing a
// key make no zoom.
TEST_F(CameraMoveTest, LongZoomsSwapTheBackgroundWhenTheirMoveEnds) {
    cam_ = eng::Find("MainCamera");
    ASSERT_TRUE(cam_ && cam_->GetComponent<Camera_Cntr>());
    home_ = cam_->position();
    const float titleSize = size();
    EXPECT_FLOAT_EQ(cc().Camera_Origin_Size, titleSize);
    t0_ = engine().time();
    eng::GameObject* bg = eng::Find("BG");
    if (!bg) bg = engine().CreateObject("BG");
    auto* wall = bg->GetComponent<eng::SpriteRenderer>();
    if (!wall) wall = bg->AddComponent<eng::SpriteRenderer>();
    wall->setSprite("Sprite/Title");

    send("LongZoom", ValueTable{{"Position", Value(Vec3{0, 0, -1000})}, {"InTime", Value(5.0f)}});
    EXPECT_FALSE(Camera_Cntr::Zooming());

    const double t = since();
    send("LongZoom", request({0, 0, -1000}, Value(5.0f), Value(1.0f), Value(0.5f)));
    after(t, 5.0);
    EXPECT_NEAR(size(), 0.5f, 1e-3);
    EXPECT_NEAR(cam_->position().z, -1000, 1e-2);
    EXPECT_EQ(wall->spritePath(), "Sprite/Title");
    after(t, 5.99);
    EXPECT_EQ(wall->spritePath(), "Sprite/Title");
    after(t, 6.01);
    EXPECT_EQ(wall->spritePath(), "Sprite/Wall");
    EXPECT_NEAR(size(), titleSize, 1e-3);
    EXPECT_NEAR(cam_->position().z, home_.z, 1e-3);

    wall->setSprite("Sprite/Title");
    const double u = since();
    send("LongOnlyZoom", request({5, 0, -1000}, Value(1.0f), Value(), Value(2.0f)));
    after(u, 1.01);
    EXPECT_EQ(wall->spritePath(), "Sprite/Wall");
    at(since() + 2);
    EXPECT_NEAR(cam_->position().x, 5, 1e-3);
    EXPECT_NEAR(size(), 2.0f, 1e-3);
}

// Lobby pans: one unit a press within -10..10, and back to the middle.
TEST_F(CameraMoveTest, LobbyPansStayWithinTenUnits) {
    load();
    cam_->setPosition({0, 0, -10});
    for (int i = 0; i < 11; ++i) {
        eng::SendMessage(cam_, "LobbyCameraMoveSet", Value("Left"));
        at(since() + 0.15);
    }
    EXPECT_NEAR(cam_->position().x, -10, 1e-4);
    eng::SendMessage(cam_, "LobbyCameraMoveSet", Value("Up"));
    eng::SendMessage(cam_, "LobbyCameraMoveSet", Value("Right"));
    at(since() + 0.15);
    EXPECT_NEAR(cam_->position().x, -9, 1e-4);
    eng::SendMessage(cam_, "LobbyCameraMoveSet", Value("Center"));
    at(since() + 0.15);
    EXPECT_NEAR(cam_->position().x, 0, 1e-4);
    EXPECT_NEAR(cam_->position().z, -10, 1e-4);
}

}  // namespace
}  // namespace battletest
