// The looping visuals where the game's scenes carry them: the princess's gauges in a real battle
// blink while she is in danger or at full points and stop when that ends, on her own panel and on
// the support and tag panels; the lobby's pulsing, bobbing and blinking objects keep their rhythm.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/BattleTestFixture.h"
#include "platform/Text.h"
#include "platform/Widgets.h"
#include "presentation/LoopingVisuals.h"

namespace battletest {
namespace {

class LoopingVisualsSceneTest : public BattleFixture {
protected:
    // The lowest and highest alpha an image shows over `seconds` of battle, sampled each frame.
    struct Range {
        float low = 2, high = -1;
    };
    Range alphaOver(eng::Image* img, double seconds) {
        Range r;
        const double end = since() + seconds;
        while (since() < end - 1e-9) {
            at(since() + eng::Engine::kFixedFrame);
            r.low = std::min(r.low, img->color.a);
            r.high = std::max(r.high, img->color.a);
        }
        return r;
    }
    static eng::Image* image(eng::GameObject* o) { return o ? o->GetComponent<eng::Image>() : nullptr; }
    Princess_Cntr* at_(const std::string& place) {
        for (eng::GameObject* p : eng::FindGameObjectsWithTag("Princess"))
            if (p->GetComponent<Princess_Cntr>()->Princess_Position == place) return p->GetComponent<Princess_Cntr>();
        return nullptr;
    }
};

// Her HP fill blinks below 30 % and stands at full opacity again once she is healed; the support
// princess's danger blinks the support panel's fill as well. Her behaviour icon blinks while her
// points are full and stops when she spends one.
TEST_F(LoopingVisualsSceneTest, ThePrincessGaugesBlinkInDangerAndAtFullPointsAndStop) {
    firstRun();
    choose("A");
    team({"A", "B", "C", "D"});
    loadBattle();
    at(1.0);

    Princess_Cntr* front = at_("Front");
    Princess_Cntr* support = at_("Support");
    ASSERT_TRUE(front && support);
    eng::Image* fill = image(front->gameObject()->Find("CanvasUI/Slider_HP/Fill Area/Fill"));
    eng::Image* padFill = image(path("CanvasPad/Support/Slider_HP/Fill Area/Fill"));
    ASSERT_TRUE(fill && padFill);
    ASSERT_TRUE(fill->gameObject()->GetComponent<Twinkle_Cntr>()) << "the fill carries the blink";

    // Healthy: no blink (the first tick stopped the one that started with the panel).
    Range r = alphaOver(fill, 1.0);
    EXPECT_EQ(r.low, 1.0f);
    EXPECT_EQ(alphaOver(padFill, 0.5).low, 1.0f);

    // Low health: the fill dims and comes back, again and again.
    front->HP = 0.1f * front->HP_MAX;
    r = alphaOver(fill, 1.2);
    EXPECT_LT(r.low, 0.4f);
    EXPECT_GT(r.high, 0.9f);
    EXPECT_EQ(front->Danger_YN, "Y");
    r = alphaOver(fill, 1.0);
    EXPECT_LT(r.low, 0.4f) << "still blinking a second later";

    // Healed: the next tick stops it, fully opaque at once and from then on.
    front->HP = front->HP_MAX;
    at(since() + 0.15);
    EXPECT_EQ(fill->color.a, 1.0f);
    EXPECT_EQ(alphaOver(fill, 1.0).low, 1.0f);

    // The support princess in danger blinks the support panel too.
    support->HP = 0.1f * support->HP_MAX;
    EXPECT_LT(alphaOver(padFill, 1.2).low, 0.4f);
    support->HP = support->HP_MAX;
    at(since() + 0.15);
    EXPECT_EQ(alphaOver(padFill, 0.6).low, 1.0f);

    // Full behaviour points: the icon blinks until a point is spent.
    eng::Image* icon = image(front->gameObject()->Find("CanvasUI/Img_Behavior"));
    ASSERT_TRUE(icon);
    front->Behavior = front->Max_Behavior;
    EXPECT_LT(alphaOver(icon, 1.2).low, 0.5f);
    front->Behavior = front->Max_Behavior - 1;
    at(since() + 0.15);
    EXPECT_EQ(icon->color.a, 1.0f);
    EXPECT_EQ(alphaOver(icon, 1.0).low, 1.0f);
}

// The princess waiting in the tag place blinks the tag panel's gauges.
TEST_F(LoopingVisualsSceneTest, TheTagPrincessBlinksTheTagPanel) {
    firstRun();
    choose("A");
    team({"A", "B", "C", "D", "E"});
    loadBattle();
    at(1.0);
    Princess_Cntr* tag = at_("Tag");
    ASSERT_TRUE(tag);
    eng::Image* fill = image(path("CanvasPad/Tager/Slider_HP/Fill Area/Fill"));
    eng::Image* icon = image(path("CanvasPad/Tager/Img_Behavior"));
    ASSERT_TRUE(fill && icon);
    EXPECT_EQ(alphaOver(fill, 0.6).low, 1.0f);
    tag->HP = 0.1f * tag->HP_MAX;
    tag->Behavior = tag->Max_Behavior;
    at(since() + 0.15);
    EXPECT_LT(alphaOver(fill, 1.2).low, 0.4f);
    EXPECT_LT(alphaOver(icon, 1.2).low, 0.5f);
}

// The title's start button pulses from the moment "Main" loads, to the frame, for ten minutes;
// in the lobby the first-day hint over the door bobs above its place and the one over the first
// princess blinks, each at its own steady beat.
TEST_F(LoopingVisualsSceneTest, TheTitleAndLobbyDecorationsKeepTheirRhythmForTenMinutes) {
    ASSERT_TRUE(engine().LoadSceneNow("Main"));
    const double loaded = engine().time();
    eng::GameObject* start = path("CanvasMain/Title/Button_Start");
    ASSERT_TRUE(start && start->GetComponent<Breath_Cntr>());
    auto until = [&](double t) {
        while (engine().time() < t - 1e-9) engine().step(std::min(eng::Engine::kFixedFrame, t - engine().time()));
    };
    // A pulse is 1.8 s: at its peak 0.9 s into each, back at rest at its end.
    for (int k = 0; k < 600 / 1.8; k += 29) {
        until(loaded + 1.8 * k + 0.9);
        EXPECT_NEAR(start->localScale().x, 1.06f, 1e-3) << k;
        until(loaded + 1.8 * (k + 1));
        EXPECT_NEAR(start->localScale().x, 1.0f, 1e-3) << k;
    }

    fresh();
    firstRun();
    ASSERT_TRUE(path("CanvasMain/Title/Button_Start")->GetComponent<eng::Button>()->press());
    engine().advance(6.2);  // the gate, then the lobby of the first day with its hints
    eng::GameObject* door = path("Menu/MenuObject/DungeonDoor/Canvas");
    eng::GameObject* hint = path("Team/Princess_A/Canvas/Txt_Click");
    ASSERT_TRUE(door && hint && hint->activeInHierarchy());
    auto* text = hint->GetComponent<eng::Text>();
    // Over the tenth minute: the bob rises 0.15 above the door's hint height and back, once a
    // second (and a frame); the text dims to 0.3 and back once a second.
    engine().advance(540);
    const float rest = door->parent()->position().y + 2.2f;  // where the scene puts the hint
    float low = 10, high = -10, dim = 1;
    int tops = 0, blinks = 0;
    bool up = false, faded = false;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        engine().step();
        const float y = door->position().y;
        low = std::min(low, y), high = std::max(high, y), dim = std::min(dim, text->color.a);
        if (!up && y > rest + 0.14f) ++tops;
        up = y > rest + 0.14f;
        if (!faded && text->color.a < 0.32f) ++blinks;
        faded = text->color.a < 0.32f;
    }
    EXPECT_NEAR(low, rest, 1e-3);
    EXPECT_NEAR(high, rest + 0.15f, 1e-3);
    EXPECT_GE(tops, 59);
    EXPECT_LE(tops, 60);
    EXPECT_NEAR(dim, 0.3f, 1e-3);
    EXPECT_GE(blinks, 59);
    EXPECT_LE(blinks, 61);
}

}  // namespace
}  // namespace battletest
