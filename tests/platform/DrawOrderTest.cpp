// The one order of the picture and of touches: the world (sprites, then world canvases) under
// every screen canvas, screen canvases by sorting order, a nested canvas with overrideSorting
// taken out of its parent's order, and what `pick` names at a point.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/DrawOrder.h"
#include "platform/Engine.h"
#include "platform/HeadlessDriver.h"
#include "platform/Input.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "support/EngineStateGuard.h"

namespace {

class DrawOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_.setStore(eng::SettingsStore::OpenInMemory());
        eng::GameObject* cam = engine_.CreateObject("MainCamera");
        cam->setPosition({0, 0, -10});
        cam->AddComponent<eng::Camera>()->orthographicSize = 5;
    }
    eng::GameObject* canvas(const std::string& name, int order, bool world = false, eng::GameObject* parent = nullptr) {
        eng::GameObject* o = engine_.CreateObject(name, parent);
        auto* c = o->AddComponent<eng::Canvas>();
        c->sortingOrder = order;
        c->worldSpace = world;
        if (world) {
            o->setLocalScale({0.01f, 0.01f, 1});
            o->AddComponent<eng::RectTransform>()->sizeDelta = {400, 400, 0};
        }
        return o;
    }
    // A panel centred in its parent, catching touches; with `button` it takes clicks too.
    eng::GameObject* panel(const std::string& name, eng::GameObject* parent, float size, bool button = false) {
        eng::GameObject* o = engine_.CreateObject(name, parent);
        o->AddComponent<eng::RectTransform>()->sizeDelta = {size, size, 0};
        o->AddComponent<eng::Image>();
        if (button) o->AddComponent<eng::Button>();
        return o;
    }
    std::string picked(const eng::Vec3& p = {960, 540, 0}) {
        eng::GameObject* o = eng::Input::pick(p);
        return o ? o->path() : "";
    }
    std::vector<std::string> listed() {
        std::vector<std::string> out;
        for (const eng::DrawItem& d : eng::DrawOrder::list(engine_)) out.push_back(d.object->name());
        return out;
    }

    testsupport::EngineStateGuard state_;
    eng::Engine engine_;
};

TEST_F(DrawOrderTest, EveryScreenCanvasIsOverTheWholeWorld) {
    eng::GameObject* slime = engine_.CreateObject("Slime");
    auto* sprite = slime->AddComponent<eng::SpriteRenderer>();
    sprite->setSprite("Sprite/Enemy/Slime");
    sprite->sortingOrder = 900;
    auto* area = slime->AddComponent<eng::TouchArea>();
    area->size = {2, 2, 0};
    area->sortingOrder = 900;
    slime->AddComponent<eng::TouchHandler>()->bindings(eng::TouchEvent::Click).push_back({"", "Hit", {}});
    // A gauge over the slime on a world canvas with a far higher number than the window's.
    eng::GameObject* gauges = canvas("Gauges", 300, true, slime);
    panel("Gauge", gauges, 100, true);
    eng::GameObject* hud = canvas("Hud", 0);
    eng::GameObject* window = panel("Window", hud, 600);
    panel("Button_Close", window, 80, true);
    eng::GameObject* back = canvas("Back", -5);
    panel("Button_Left", back, 2000, true);

    EXPECT_EQ(listed(), (std::vector<std::string>{"Slime", "Gauges", "Back", "Hud"}));
    const auto list = eng::DrawOrder::list(engine_);
    EXPECT_EQ(list[0].kind, eng::DrawItem::Kind::Sprite);
    EXPECT_EQ(list[1].kind, eng::DrawItem::Kind::WorldCanvas);
    EXPECT_TRUE(list[1].world());
    EXPECT_FALSE(list[2].world());

    // Topmost first: the window's button, the window, then the gauge, the slime's touch area,
    // and the screen canvas under everything else on the screen, still over the world.
    EXPECT_EQ(picked(), "Hud/Window/Button_Close");
    EXPECT_EQ(picked({960 + 200, 540, 0}), "Hud/Window");  // a panel with no handler blocks
    window->SetActive(false);
    EXPECT_EQ(picked(), "Back/Button_Left");
    back->SetActive(false);
    EXPECT_EQ(picked(), "Slime/Gauges/Gauge");
    EXPECT_EQ(picked({960 + 80, 540, 0}), "Slime");  // beside the gauge, inside the slime's area
    gauges->GetComponent<eng::Canvas>()->setEnabled(false);
    EXPECT_EQ(picked(), "Slime");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Slime", "Hud"}));
    slime->SetActive(false);
    EXPECT_EQ(picked(), "");
}

TEST_F(DrawOrderTest, ANestedCanvasWithOverrideSortingSortsOnItsOwn) {
    eng::GameObject* main = canvas("CanvasMain", 0);
    eng::GameObject* title = panel("Title", main, 300, true);
    eng::GameObject* black = engine_.CreateObject("Black", main);
    auto* rt = black->AddComponent<eng::RectTransform>();
    rt->anchorMin = {0, 0, 0};
    rt->anchorMax = {1, 1, 0};
    rt->sizeDelta = {0, 0, 0};
    auto* blackImage = black->AddComponent<eng::Image>();
    blackImage->raycastTarget = false;
    eng::GameObject* lobby = canvas("CanvasLobby", 20);
    panel("Button_Bag", lobby, 200, true);

    // As a plain group the panel is under the lobby's canvas even while it catches touches.
    blackImage->raycastTarget = true;
    EXPECT_EQ(picked(), "CanvasLobby/Button_Bag");
    EXPECT_EQ(listed(), (std::vector<std::string>{"CanvasMain", "CanvasLobby"}));

    auto* own = black->AddComponent<eng::Canvas>();
    own->overrideSorting = true;
    own->sortingOrder = 50;
    EXPECT_EQ(listed(), (std::vector<std::string>{"CanvasMain", "CanvasLobby", "Black"}));
    EXPECT_EQ(eng::DrawOrder::sortingCanvasOf(black), own);
    EXPECT_EQ(eng::DrawOrder::sortingCanvasOf(title), main->GetComponent<eng::Canvas>());
    EXPECT_TRUE(eng::DrawOrder::sortsOnItsOwn(own));
    // It keeps its parent's layout: the whole screen.
    EXPECT_EQ(eng::Layout::screenRect(black).width, 1920.0f);
    EXPECT_EQ(picked(), "CanvasMain/Black");
    EXPECT_EQ(picked({100, 100, 0}), "CanvasMain/Black");
    // Switched off, it lets touches through while it stays drawn; its sibling stays under the lobby.
    blackImage->raycastTarget = false;
    EXPECT_EQ(picked(), "CanvasLobby/Button_Bag");
    lobby->SetActive(false);
    EXPECT_EQ(picked(), "CanvasMain/Title");
    // An override canvas switched off is not drawn and catches nothing.
    blackImage->raycastTarget = true;
    own->setEnabled(false);
    EXPECT_EQ(picked(), "CanvasMain/Title");
    EXPECT_EQ(listed(), (std::vector<std::string>{"CanvasMain"}));
}

TEST_F(DrawOrderTest, DriverPickPrintsWhatAFingerMeets) {
    eng::GameObject* hud = canvas("Hud", 0);
    eng::GameObject* button = panel("Button_Ok", hud, 200, true);
    eng::GameObject* label = engine_.CreateObject("Label", button);
    label->AddComponent<eng::Text>()->text = "1";  // texts catch nothing: the button is met
    std::ostringstream out, err;
    eng::Driver driver(engine_, out, err);
    EXPECT_TRUE(driver.run("pick 960 540"));
    EXPECT_TRUE(driver.run("pick 10.5 10"));  // nothing there: an empty line
    EXPECT_EQ(out.str(), "Hud/Button_Ok\n\n");
    const uint64_t frames = engine_.frameCount();
    for (const char* bad : {"pick", "pick 1", "pick a b", "pick 1 2 3", "pick -1 5", "pick 5 5000"})
        EXPECT_FALSE(driver.run(bad)) << bad;
    EXPECT_EQ(engine_.frameCount(), frames);  // picking runs no frame
    EXPECT_NE(err.str().find("pick needs two numbers"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("is off the screen"), std::string::npos) << err.str();
}

}  // namespace
