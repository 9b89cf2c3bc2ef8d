// Touches through the input path: the shop scene of tests/data/assets_ui (buttons, a blocking
// panel, two item slots), driven by the headless driver's tap / touch / drag and by queued
// pointer events; world objects touched through the camera.
#include "support/UiSceneTest.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/HeadlessDriver.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace touchtest {

::testing::AssertionResult near(const eng::Vec3& a, const eng::Vec3& b, float tol = 1e-4f) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

// The shop's manager: writes what the touches do into events().
class TouchProbe : public eng::Component {
    ENG_SCRIPT(TouchProbe)
public:
    eng::Vec3 iconAtDrop;
    void OpenProductInfoWindow(int id) { events().push_back("open " + std::to_string(id)); }
    void ClosePopup() { events().push_back("close"); }
    void StartDrag(eng::Value ev) {
        eng::GameObject* slot = ev.asTable().at("object").asObject().get();
        // The icon of the slot follows the finger while it is dragged, drawn above the other slots.
        eng::Input::followFinger(slot->FindChild("Icon"));
        slot->SetAsLastSibling();
        events().push_back("start " + slot->name());
    }
    void EndDrag(eng::Value ev) {
        eng::GameObject* slot = ev.asTable().at("object").asObject().get();
        slot->FindChild("Icon")->setLocalPosition({0, 0, 0});
        events().push_back("end " + slot->name());
    }
    void SetSelectedSlot(std::string slot) {
        events().push_back("enter " + slot + (eng::Input::currentEvent().dragging ? " dragging" : ""));
    }
    void LeaveSlot(std::string slot) { events().push_back("exit " + slot); }
    void DropOnSlot(std::string slot) {
        const eng::PointerEvent& ev = eng::Input::currentEvent();
        eng::GameObject* dragged = ev.dragged.get();
        events().push_back("drop " + slot + " from " + (dragged ? dragged->name() : "nothing"));
        if (dragged) iconAtDrop = eng::Layout::screenRect(dragged->FindChild("Icon")).center();
    }
    void Count(eng::Value ev) { events().push_back("touched " + ev.asTable().at("object").asObject()->name()); }

    static void Reflect(eng::ClassBuilder<TouchProbe>& c) {
        c.method("OpenProductInfoWindow", &TouchProbe::OpenProductInfoWindow)
            .method("ClosePopup", &TouchProbe::ClosePopup)
            .method("StartDrag", &TouchProbe::StartDrag)
            .method("EndDrag", &TouchProbe::EndDrag)
            .method("SetSelectedSlot", &TouchProbe::SetSelectedSlot)
            .method("LeaveSlot", &TouchProbe::LeaveSlot)
            .method("DropOnSlot", &TouchProbe::DropOnSlot)
            .method("Count", &TouchProbe::Count);
    }
};
ENG_REGISTER_SCRIPT(TouchProbe)

// Destroys its object when clicked.
class TouchDestroyer : public eng::Component, public eng::PointerReceiver {
    ENG_SCRIPT(TouchDestroyer)
public:
    bool handles(eng::TouchEvent e) const override { return e == eng::TouchEvent::Click; }
    void onPointer(eng::TouchEvent, const eng::PointerEvent&) override { eng::Destroy(gameObject()); }
};

class TouchTest : public testsupport::UiSceneTest {
protected:
    void SetUp() override {
        UiSceneTest::SetUp();
        events().clear();
    }
    void TearDown() override {
        events().clear();
        UiSceneTest::TearDown();
    }
    void loadShop() { ASSERT_TRUE(engine_->LoadSceneNow("Shop")); }

    // Runs driver commands that must succeed.
    void ok(const std::vector<std::string>& commands) {
        for (const auto& c : commands) {
            err_.str("");
            EXPECT_TRUE(driver_->run(c)) << c << "\n" << err_.str();
        }
    }
    // A command that must fail with one error line holding `fragment`.
    void refused(const std::string& command, const std::string& fragment) {
        err_.str("");
        EXPECT_FALSE(driver_->run(command)) << command;
        const std::string err = err_.str();
        EXPECT_THAT(err, HasSubstr(fragment)) << command;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << command;
    }
    eng::Vec3 centre(const std::string& path) { return eng::Layout::screenRect(obj(path)).center(); }
};

TEST_F(TouchTest, TapReachesAButtonOnlyWhenItIsTheTopmostCatcher) {
    loadShop();
    ok({"tap Canvas/Button_Buy"});
    EXPECT_THAT(events(), ElementsAre("open 101"));

    // The panel drawn after the button covers it: neither a tap on the button nor a touch at
    // its centre reaches it.
    events().clear();
    refused("tap Canvas/Button_Covered", "tap: \"Canvas/Button_Covered\" is covered by \"Canvas/Blocker\"");
    ok({"touch 960 540"});
    EXPECT_TRUE(events().empty());

    // With the panel's image letting touches through, the same button presses.
    obj("Canvas/Blocker")->GetComponent<eng::Image>()->raycastTarget = false;
    ok({"tap Canvas/Button_Covered", "touch 960 540"});
    EXPECT_THAT(events(), ElementsAre("open 202", "open 202"));

    // A disabled image does not catch either.
    events().clear();
    obj("Canvas/Blocker")->GetComponent<eng::Image>()->raycastTarget = true;
    obj("Canvas/Blocker")->GetComponent<eng::Image>()->setEnabled(false);
    ok({"tap Canvas/Button_Covered"});
    EXPECT_THAT(events(), ElementsAre("open 202"));
}

TEST_F(TouchTest, TapsThePlayerCouldNotMakeAreRefusedWithTheReason) {
    loadShop();
    obj("Canvas/Button_Buy")->GetComponent<eng::Button>()->setEnabled(false);
    refused("tap Canvas/Button_Locked", "tap: \"Canvas/Button_Locked\" is not interactable");
    refused("tap Canvas/Popup/Button_Close", "tap: \"Canvas/Popup/Button_Close\" is not shown");
    refused("tap Canvas/Button_Buy/Label", "tap: \"Canvas/Button_Buy/Label\" is not a button");
    refused("tap Canvas/Button_Bare", "tap: \"Canvas/Button_Bare\" catches no touches at its centre");
    refused("tap Canvas/Button_Buy", "tap: \"Canvas/Button_Buy\" is not interactable");  // a disabled Button
    refused("tap Canvas/Nowhere", "tap: no object \"Canvas/Nowhere\"");
    // A button moved off the screen cannot be reached.
    obj("Canvas/Button_Covered")->setLocalPosition({2000, 0, 0});
    refused("tap Canvas/Button_Covered", "has its centre off the screen");

    // A touch on the locked button is taken by it and does nothing: it does not fall through to
    // what lies beneath.
    obj("Canvas/Background")
        ->AddComponent<eng::TouchHandler>()
        ->bindings(eng::TouchEvent::Click)
        .push_back({"Shop_Manager", "Count", {}});
    tapAt(centre("Canvas/Button_Locked"));
    tapAt({100, 1000, 0});  // the bare background takes it
    EXPECT_THAT(events(), ElementsAre("touched Background"));

    // Shown, the popup's button presses; the popup's image covers what is under it.
    events().clear();
    obj("Canvas/Button_Covered")->setLocalPosition({0, 0, 0});
    obj("Canvas/Blocker")->SetActive(false);
    obj("Canvas/Popup")->SetActive(true);
    ok({"tap Canvas/Popup/Button_Close"});
    refused("tap Canvas/Button_Covered", "is covered by \"Canvas/Popup\"");
    EXPECT_THAT(events(), ElementsAre("close"));
}

TEST_F(TouchTest, CanvasSortingOrderDecidesBeforeTheOrderOfObjects) {
    loadShop();
    obj("DialogCanvas/Dim")->SetActive(true);
    refused("tap Canvas/Button_Buy", "is covered by \"DialogCanvas/Dim\"");
    // The shop canvas sorted above the dialog canvas takes touches first, though it comes first.
    obj("Canvas")->GetComponent<eng::Canvas>()->sortingOrder = 20;
    ok({"tap Canvas/Button_Buy"});
    EXPECT_THAT(events(), ElementsAre("open 101"));
    // A disabled canvas shows nothing and catches nothing.
    obj("Canvas")->GetComponent<eng::Canvas>()->setEnabled(false);
    EXPECT_EQ(eng::Input::raycast(centre("Canvas/Button_Buy")), obj("DialogCanvas/Dim"));
}

TEST_F(TouchTest, QueuedTouchesArriveInTheNextInputPhase) {
    loadShop();
    const eng::Vec3 buy = centre("Canvas/Button_Buy");
    EXPECT_TRUE(near(buy, {560, 540, 0}));
    eng::Input::queuePointerDown(buy);
    eng::Input::queuePointerUp(buy);
    EXPECT_TRUE(events().empty());  // nothing before a frame runs
    EXPECT_EQ(eng::Input::queuedEvents(), 2u);
    engine_->step();
    EXPECT_THAT(events(), ElementsAre("open 101"));
    EXPECT_EQ(eng::Input::queuedEvents(), 0u);
    EXPECT_EQ(eng::Input::lastClick().target.get(), obj("Canvas/Button_Buy"));

    // Pressed on the button, released elsewhere: no click.
    events().clear();
    eng::Input::queuePointerDown(buy);
    engine_->step();
    EXPECT_TRUE(eng::Input::GetMouseButtonDown(0));
    EXPECT_EQ(eng::Input::touchCount(), 1);
    eng::Input::queuePointerMove({100, 100, 0});
    eng::Input::queuePointerUp({100, 100, 0});
    engine_->step();
    EXPECT_TRUE(eng::Input::GetMouseButtonUp(0));
    EXPECT_EQ(eng::Input::touchCount(), 0);
    EXPECT_TRUE(events().empty());
}

TEST_F(TouchTest, DragAndDropBetweenTwoSlots) {
    loadShop();
    ok({"drag Canvas/Slot_A Canvas/Slot_B"});
    // Pressing on A enters it; the drag starts on A; while A's icon (which lets touches through)
    // follows the finger, B is entered; the drop lands on B, then the drag ends on A.
    EXPECT_THAT(events(), ElementsAre("enter A", "start Slot_A", "exit A", "enter B dragging", "drop B from Slot_A",
                                      "end Slot_A", "exit B"));
    auto* probe = obj("Shop_Manager")->GetComponent<TouchProbe>();
    EXPECT_TRUE(near(probe->iconAtDrop, centre("Canvas/Slot_B"), 0.01f));       // the icon was under the finger
    EXPECT_TRUE(near(obj("Canvas/Slot_A/Icon")->localPosition(), {0, 0, 0}));   // put back by EndDrag
    EXPECT_TRUE(near(obj("Canvas/Slot_A")->localPosition(), {-200, -300, 0}));  // the slot stayed

    // An icon that catches touches blocks the slot under the finger: the drop bubbles from the
    // icon to its own slot.
    events().clear();
    obj("Canvas/Slot_A/Icon")->GetComponent<eng::Image>()->raycastTarget = true;
    ok({"drag Canvas/Slot_A Canvas/Slot_B"});
    EXPECT_THAT(events(), ElementsAre("enter A", "start Slot_A", "drop A from Slot_A", "end Slot_A", "exit A"));
}

TEST_F(TouchTest, SmallMovesAreNoDragAndDriverDragsAreChecked) {
    loadShop();
    const eng::Vec3 a = centre("Canvas/Slot_A");
    eng::Input::queuePointerDown(a);
    eng::Input::queuePointerMove(a + eng::Vec3{6, 0, 0});
    eng::Input::queuePointerUp(a + eng::Vec3{6, 0, 0});
    engine_->step();
    EXPECT_THAT(events(), ElementsAre("enter A", "exit A"));

    events().clear();
    refused("drag Canvas/Button_Buy Canvas/Slot_B", "drag: \"Canvas/Button_Buy\" cannot be dragged");
    refused("drag Canvas/Slot_A Canvas/Slot_A", "are too close for a drag");
    refused("drag Canvas/Slot_A", "drag needs two paths");
    refused("drag Canvas/Slot_A Canvas/Popup", "drag: \"Canvas/Popup\" is not shown");
    refused("touch 10", "touch needs two numbers");
    refused("touch 5000 10", "is off the screen");
    EXPECT_TRUE(events().empty());
}

TEST_F(TouchTest, ASceneChangeInTheMiddleOfADragDropsNothing) {
    loadShop();
    const eng::Vec3 a = centre("Canvas/Slot_A"), b = centre("Canvas/Slot_B");
    eng::Input::queuePointerDown(a);
    engine_->step();
    eng::Input::queuePointerMove(a + (b - a) * 0.5f);
    engine_->step();
    ASSERT_THAT(events(), ElementsAre("enter A", "start Slot_A", "exit A"));
    ASSERT_TRUE(engine_->LoadSceneNow("Shop"));
    events().clear();
    eng::Input::queuePointerMove(b);
    eng::Input::queuePointerUp(b);
    engine_->step();
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(eng::Input::touchCount(), 0);
}

TEST_F(TouchTest, FollowDragMovesTheWidgetInCanvasUnits) {
    // At 1280x720 a screen pixel is 1.5 canvas units.
    eng::Application::setScreenSize(1280, 720);
    eng::GameObject* canvas = engine_->CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    eng::GameObject* card = engine_->CreateObject("Card", canvas);
    card->AddComponent<eng::RectTransform>()->sizeDelta = {200, 200, 0};
    card->AddComponent<eng::Image>();
    card->AddComponent<eng::TouchHandler>()->followDrag = true;
    const eng::Vec3 start = eng::Layout::screenRect(card).center();
    EXPECT_TRUE(near(start, {640, 360, 0}));
    eng::Input::queuePointerDown(start);
    eng::Input::queuePointerMove(start + eng::Vec3{40, 0, 0});
    eng::Input::queuePointerMove(start + eng::Vec3{100, -20, 0});
    engine_->step();
    EXPECT_TRUE(near(card->localPosition(), {150, -30, 0}, 1e-3f));
    EXPECT_TRUE(near(eng::Layout::screenRect(card).center(), start + eng::Vec3{100, -20, 0}, 1e-3f));
    eng::Input::queuePointerUp(start + eng::Vec3{100, -20, 0});
    engine_->step();
    EXPECT_EQ(eng::Input::touchCount(), 0);
}

TEST_F(TouchTest, WorldObjectsAreTouchedThroughTheCamera) {
    eng::GameObject* camObj = engine_->CreateObject("MainCamera");
    camObj->setPosition({0, 0, -10});
    camObj->AddComponent<eng::Camera>()->orthographicSize = 5;
    engine_->CreateObject("Manager")->AddComponent<TouchProbe>();
    auto touchable = [&](const std::string& name, eng::Vec3 pos, int order) {
        eng::GameObject* o = engine_->CreateObject(name);
        o->setPosition(pos);
        auto* area = o->AddComponent<eng::TouchArea>();
        area->size = {2, 2, 0};
        area->sortingOrder = order;
        o->AddComponent<eng::TouchHandler>()->bindings(eng::TouchEvent::Click).push_back({"Manager", "Count", {}});
        return o;
    };
    touchable("Slime", {3, 1, 0}, 0);
    eng::GameObject* bat = touchable("Bat", {3.5f, 1, 0}, 5);
    // World (3, 1): the view is 17.78 x 10 units around the camera.
    eng::Camera* cam = eng::Camera::main();
    const eng::Vec3 slime = cam->worldToScreen({3, 1, 0});
    EXPECT_TRUE(near(slime, {1284, 648, 10}, 0.01f));
    const eng::Vec3 left = cam->worldToScreen({2.2f, 1, 0});  // the Slime only
    const eng::Vec3 both = cam->worldToScreen({3.2f, 1, 0});  // both: the Bat sorts on top
    tapAt(left);
    tapAt(both);
    tapAt(cam->worldToScreen({0, 0, 0}));  // nothing there
    EXPECT_THAT(events(), ElementsAre("touched Slime", "touched Bat"));

    // Equal orders: the later created is on top. A driver tap aims at the area's centre, which
    // the Bat's box covers.
    events().clear();
    bat->GetComponent<eng::TouchArea>()->sortingOrder = 0;
    tapAt(both);
    refused("tap Slime", "tap: \"Slime\" is covered by \"Bat\"");
    bat->SetActive(false);
    ok({"tap Slime"});
    EXPECT_THAT(events(), ElementsAre("touched Bat", "touched Slime"));

    // The camera moved: the Slime is now at the centre of the screen.
    events().clear();
    camObj->setPosition({3, 1, -10});
    tapAt({960, 540, 0});
    // A user interface above the world catches first.
    eng::GameObject* canvas = engine_->CreateObject("Hud");
    canvas->AddComponent<eng::Canvas>();
    eng::GameObject* panel = engine_->CreateObject("Panel", canvas);
    panel->AddComponent<eng::RectTransform>()->sizeDelta = {400, 400, 0};
    panel->AddComponent<eng::Image>();
    tapAt({960, 540, 0});
    EXPECT_THAT(events(), ElementsAre("touched Slime"));
}

TEST_F(TouchTest, HandlersThatThrowOrDestroyTheirObjectEndOnlyTheirEvent) {
    loadShop();
    eng::GameObject* buy = obj("Canvas/Button_Buy");
    auto* button = buy->GetComponent<eng::Button>();
    button->onClick.insert(button->onClick.begin(), {"Shop_Manager", "Nope", {}});
    refused("tap Canvas/Button_Buy", "tap: a click binding of \"Canvas/Button_Buy\" failed");
    EXPECT_THAT(events(), ElementsAre("open 101"));  // the next binding still ran
    EXPECT_TRUE(eng::Log::contains("has the method Nope"));

    // A press that destroys its object: the components after the one that did are skipped,
    // and the rest of the touch finds nothing dangling.
    events().clear();
    eng::GameObject* trap = engine_->CreateObject("Trap", obj("Canvas"));
    trap->setLocalPosition({0, 400, 0});
    trap->AddComponent<eng::RectTransform>()->sizeDelta = {100, 100, 0};
    trap->AddComponent<eng::Image>();
    trap->AddComponent<TouchDestroyer>();
    trap->AddComponent<eng::Button>()->onClick.push_back({"Shop_Manager", "OpenProductInfoWindow", eng::Value(505)});
    tapAt({960, 940, 0});
    engine_->step();
    EXPECT_EQ(engine_->FindPath("Canvas/Trap"), nullptr);
    EXPECT_TRUE(events().empty());
}

}  // namespace touchtest
