// Rectangles on a canvas: anchors, pivot, size and anchored position to screen pixels, at the
// reference resolution and at other screen sizes; nesting, scale, world canvases, file fields.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>

#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneFile.h"
#include "platform/Ui.h"
#include "support/EngineStateGuard.h"

namespace layouttest {

::testing::AssertionResult rectNear(const eng::Rect& a, const eng::Rect& b, float tol = 1e-3f) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.width - b.width) <= tol &&
        std::fabs(a.height - b.height) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.width << ", " << b.height << ")";
}

::testing::AssertionResult near(const eng::Vec3& a, const eng::Vec3& b, float tol = 1e-3f) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        state_.emplace();
        engine_ = std::make_unique<eng::Engine>();
        canvasObj_ = engine_->CreateObject("Canvas");
        canvas_ = canvasObj_->AddComponent<eng::Canvas>();
    }
    void TearDown() override {
        engine_.reset();
        state_.reset();
    }
    eng::RectTransform* rect(const std::string& name, eng::GameObject* parent, eng::Vec3 aMin, eng::Vec3 aMax,
                             eng::Vec3 pivot, eng::Vec3 size, eng::Vec3 pos) {
        eng::GameObject* o = engine_->CreateObject(name, parent ? parent : canvasObj_);
        auto* rt = o->AddComponent<eng::RectTransform>();
        rt->anchorMin = aMin;
        rt->anchorMax = aMax;
        rt->pivot = pivot;
        rt->sizeDelta = size;
        rt->setAnchoredPosition(pos);
        return rt;
    }

    std::optional<testsupport::EngineStateGuard> state_;
    std::unique_ptr<eng::Engine> engine_;
    eng::GameObject* canvasObj_ = nullptr;
    eng::Canvas* canvas_ = nullptr;
};

TEST_F(LayoutTest, RectanglesMapToScreenPixelsAtEachScreenSize) {
    struct Layout {
        const char* name;
        eng::Vec3 aMin, aMax, pivot, size, pos;
    };
    const Layout layouts[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}},
        {"top right", {1, 1}, {1, 1}, {1, 1}, {300, 100}, {-20, -20}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 120}, {0, 10}},
        {"pivot at its corner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {10, 10}},
    };
    struct Screen {
        int w, h;
        float match;
        eng::Rect expected[5];
    };
    const float k = 2.0f / 3.0f;  // 1280x720 is the reference scaled by 2/3 whatever the match
    const Screen screens[] = {
        {1920,
         1080,
         0.5f,
         {{860, 490, 200, 100}, {1600, 960, 300, 100}, {20, 20, 1880, 1040}, {0, 10, 1920, 120}, {970, 550, 100, 100}}},
        {1280,
         720,
         0.0f,
         {{860 * k, 490 * k, 200 * k, 100 * k},
          {1600 * k, 960 * k, 300 * k, 100 * k},
          {20 * k, 20 * k, 1880 * k, 1040 * k},
          {0, 10 * k, 1920 * k, 120 * k},
          {970 * k, 550 * k, 100 * k, 100 * k}}},
        // A wide phone matched by height: the canvas is 2400 units wide, nothing is scaled.
        {2400,
         1080,
         1.0f,
         {{1100, 490, 200, 100},
          {2080, 960, 300, 100},
          {20, 20, 2360, 1040},
          {0, 10, 2400, 120},
          {1210, 550, 100, 100}}},
        // The same phone matched by width: 1.25 pixels per unit on a 1920x864 canvas.
        {2400,
         1080,
         0.0f,
         {{1075, 477.5f, 250, 125},
          {2000, 930, 375, 125},
          {25, 25, 2350, 1030},
          {0, 12.5f, 2400, 150},
          {1212.5f, 552.5f, 125, 125}}},
    };
    std::vector<eng::RectTransform*> rts;
    for (const Layout& l : layouts) rts.push_back(rect(l.name, nullptr, l.aMin, l.aMax, l.pivot, l.size, l.pos));
    for (const Screen& s : screens) {
        eng::Application::setScreenSize(s.w, s.h);
        canvas_->matchWidthOrHeight = s.match;
        for (size_t i = 0; i < rts.size(); ++i)
            EXPECT_TRUE(rectNear(rts[i]->screenRect(), s.expected[i]))
                << layouts[i].name << " at " << s.w << "x" << s.h << " match " << s.match;
    }
    // Between: a blend in log space, sqrt(1.25) at match 0.5 on the wide phone.
    canvas_->matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(canvas_->scaleFactor(), std::sqrt(1.25f), 1e-5f);
    EXPECT_NEAR(canvas_->size().x * canvas_->scaleFactor(), 2400, 1e-2f);
    EXPECT_TRUE(rectNear(rts[0]->canvasRect(), {canvas_->size().x / 2 - 100, canvas_->size().y / 2 - 50, 200, 100}));
}

TEST_F(LayoutTest, ChildrenLieInTheirParentsRectAndFollowItsScaleAndPosition) {
    // A panel of 800x600 at (100, 50) from the centre, shown at half size.
    eng::RectTransform* panel = rect("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 600}, {100, 50});
    panel->gameObject()->setLocalScale({0.5f, 0.5f, 1});
    // Its title, anchored at the panel's top-left corner, 20 units in.
    eng::RectTransform* title = rect("Title", panel->gameObject(), {0, 1}, {0, 1}, {0, 1}, {200, 100}, {20, -20});
    EXPECT_TRUE(rectNear(panel->screenRect(), {860, 440, 400, 300}));
    EXPECT_TRUE(rectNear(title->screenRect(), {870, 680, 100, 50}));
    // A plain object without a rect fills its parent, shifted by its local position.
    eng::GameObject* plain = engine_->CreateObject("Plain", panel->gameObject());
    plain->setLocalPosition({10, 0, 0});
    EXPECT_TRUE(rectNear(eng::Layout::screenRect(plain), {865, 440, 400, 300}));
    // The object's local position is the anchored position: moving it moves the rect.
    title->gameObject()->setLocalPosition({40, -20, 5});
    EXPECT_TRUE(rectNear(title->screenRect(), {880, 680, 100, 50}));
    title->setAnchoredPosition({20, -20, 0});
    EXPECT_FLOAT_EQ(title->gameObject()->localPosition().z, 5);  // z is left alone
    // A scale of 0 (a popup before it opens) has an empty rect and finite numbers.
    panel->gameObject()->setLocalScale({0, 0, 1});
    const eng::Rect gone = title->screenRect();
    EXPECT_EQ(gone.width, 0);
    EXPECT_TRUE(std::isfinite(gone.x) && std::isfinite(gone.y));
    // A mirrored parent still gives a positive size.
    panel->gameObject()->setLocalScale({-1, 1, 1});
    EXPECT_TRUE(rectNear(panel->screenRect(), {660, 290, 800, 600}));
}

TEST_F(LayoutTest, SizeFollowsTheAnchorsAndSetSizeSolvesForIt) {
    eng::RectTransform* panel = rect("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 600}, {0, 0});
    eng::RectTransform* bar = rect("Bar", panel->gameObject(), {0, 0}, {1, 0}, {0.5f, 0}, {-100, 40}, {0, 0});
    EXPECT_TRUE(near(bar->size(), {700, 40}));
    bar->setSize(500, 50);
    EXPECT_TRUE(near(bar->sizeDelta, {-300, 50}));
    EXPECT_TRUE(near(bar->size(), {500, 50}));
    // Off any canvas the size is the size delta.
    eng::RectTransform* loose = engine_->CreateObject("Loose")->AddComponent<eng::RectTransform>();
    loose->setSize(30, 20);
    EXPECT_TRUE(near(loose->size(), {30, 20}));
    EXPECT_EQ(loose->screenRect(), eng::Rect{});
    EXPECT_EQ(loose->canvas(), nullptr);
}

TEST_F(LayoutTest, AWorldCanvasShowsChildrenWhereTheirWorldPositionIs) {
    eng::GameObject* camObj = engine_->CreateObject("MainCamera");
    camObj->setPosition({0, 0, -10});
    camObj->AddComponent<eng::Camera>()->orthographicSize = 5;
    // Floating damage numbers: a world canvas at 0.01 world units per canvas unit.
    eng::GameObject* world = engine_->CreateObject("DamageCanvas");
    world->AddComponent<eng::Canvas>()->worldSpace = true;
    world->AddComponent<eng::RectTransform>()->sizeDelta = {1920, 1080, 0};
    world->setLocalScale({0.01f, 0.01f, 0.01f});
    eng::GameObject* number = engine_->CreateObject("Damage", world);
    number->AddComponent<eng::RectTransform>()->sizeDelta = {100, 50, 0};
    number->setPosition({3, 1, 0});  // above an enemy
    // 108 pixels per world unit; world (3, 1) is at (1284, 648).
    EXPECT_TRUE(rectNear(eng::Layout::screenRect(number), {1284 - 54, 648 - 27, 108, 54}, 1e-2f));
    // The camera follows the hero: the number moves on the screen.
    camObj->setPosition({3, 1, -10});
    EXPECT_TRUE(rectNear(eng::Layout::screenRect(number), {960 - 54, 540 - 27, 108, 54}, 1e-2f));
    // And the way back from the screen.
    const eng::Vec3 c = world->GetComponent<eng::Canvas>()->screenToCanvas({960, 540, 0});
    EXPECT_TRUE(near(c, {960 + 300, 540 + 100, 0}, 1e-2f));
}

TEST_F(LayoutTest, WidgetsReadTheirFieldsFromFiles) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(
      <Object name="Canvas">
        <Component type="Canvas" sortingOrder="3" matchWidthOrHeight="1"/>
        <Object name="Badge" position="5 6 0">
          <Component type="RectTransform" anchorMin="1 0" anchorMax="1 0" pivot="1 0" sizeDelta="64 32"/>
          <Component type="Image" sprite="Sprite/UI/Badge" color="#FF000080" fillAmount="1.5" raycastTarget="false"/>
        </Object>
        <Object name="Caption">
          <Component type="RectTransform" anchoredPosition="-10 20"/>
          <Component type="Text" text="Lv 3\nHP 10" color="1 0.5 0" fontSize="40"/>
          <Component type="Image" color="mauve"/>
        </Object>
      </Object>)"));
    eng::GameObject* root = eng::SceneFile::buildObject(*engine_, doc.child("Object"), nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetComponent<eng::Canvas>()->sortingOrder, 3);
    auto* badgeRect = root->Find("Badge")->GetComponent<eng::RectTransform>();
    EXPECT_TRUE(near(badgeRect->anchorMin, {1, 0}));
    EXPECT_TRUE(near(badgeRect->anchoredPosition(), {5, 6}));
    EXPECT_TRUE(rectNear(badgeRect->screenRect(), {1920 + 5 - 64, 6, 64, 32}));
    auto* badge = root->Find("Badge")->GetComponent<eng::Image>();
    EXPECT_EQ(badge->sprite, "Sprite/UI/Badge");
    EXPECT_EQ(badge->color, (eng::Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_FLOAT_EQ(badge->fillAmount, 1);
    EXPECT_FALSE(badge->raycastTarget);
    eng::GameObject* caption = root->Find("Caption");
    EXPECT_TRUE(near(caption->localPosition(), {-10, 20}));
    auto* text = caption->GetComponent<eng::Text>();
    EXPECT_EQ(text->text, "Lv 3\nHP 10");
    EXPECT_EQ(text->color, (eng::Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(text->fontSize, 40);
    EXPECT_FALSE(text->raycastTarget);  // texts do not catch touches unless asked to
    // A colour that does not read is logged and the image stays white.
    EXPECT_TRUE(eng::Log::contains("not a colour: \"mauve\""));
    EXPECT_EQ(caption->GetComponent<eng::Image>()->color, (eng::Color{1, 1, 1, 1}));
}

}  // namespace layouttest
