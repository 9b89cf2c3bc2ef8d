// Sliders, fills, toggles, text fields and scroll views: values, clamping and the change events
// raised by code and by touches (the Widgets scene of tests/data/assets_ui).
#include "support/UiSceneTest.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>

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
using ::testing::IsEmpty;

namespace widgettest {

std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

class WidgetProbe : public eng::Component {
    ENG_SCRIPT(WidgetProbe)
public:
    void SetHp(float v) { events().push_back("hp " + eng::Value(v).toString()); }
    void SetSound(bool on) { events().push_back(std::string("sound ") + (on ? "on" : "off")); }
    void Typed(std::string s) { events().push_back("typed [" + s + "]"); }
    void Named(std::string s) { events().push_back("named [" + s + "]"); }
    void Pick(int row) { events().push_back("pick " + std::to_string(row)); }
    static void Reflect(eng::ClassBuilder<WidgetProbe>& c) {
        c.method("SetHp", &WidgetProbe::SetHp)
            .method("SetSound", &WidgetProbe::SetSound)
            .method("Typed", &WidgetProbe::Typed)
            .method("Named", &WidgetProbe::Named)
            .method("Pick", &WidgetProbe::Pick);
    }
};
ENG_REGISTER_SCRIPT(WidgetProbe)

class WidgetTest : public testsupport::UiSceneTest {
protected:
    void SetUp() override {
        UiSceneTest::SetUp();
        events().clear();
        ASSERT_TRUE(engine_->LoadSceneNow("Widgets"));
    }
    void TearDown() override {
        events().clear();
        UiSceneTest::TearDown();
    }
    bool run(const std::string& command) {
        err_.str("");
        return driver_->run(command);
    }
    // A press, moves in steps of at most 40 px, a release: one frame each.
    void dragScreen(eng::Vec3 from, eng::Vec3 to) {
        eng::Input::queuePointerDown(from);
        engine_->step();
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            eng::Input::queuePointerMove(from + (to - from) * (static_cast<float>(i) / steps));
            engine_->step();
        }
        eng::Input::queuePointerUp(to);
        engine_->step();
    }
};

TEST_F(WidgetTest, SliderClampsItsValueAndRaisesTheEventWhenCodeChangesIt) {
    auto* slider = obj("Canvas/Slider_HP")->GetComponent<eng::Slider>();
    auto* fill = obj("Canvas/Slider_HP/Fill Area/Fill")->GetComponent<eng::RectTransform>();
    // Loaded: the value taken after the range, no event, the fill at 75%.
    EXPECT_FLOAT_EQ(slider->value(), 75);
    EXPECT_FLOAT_EQ(slider->maxValue(), 100);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.75f);
    EXPECT_THAT(events(), IsEmpty());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float set;
        float value;
        const char* event;  // nullptr: no event (unchanged)
    } cases[] = {
        {50, 50, "hp 50"}, {150, 100, "hp 100"}, {100, 100, nullptr},       {-5, 0, "hp 0"},
        {nan, 0, nullptr}, {inf, 100, "hp 100"}, {12.5f, 12.5f, "hp 12.5"},
    };
    for (const Case& c : cases) {
        events().clear();
        slider->setValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.value) << c.set;
        EXPECT_FLOAT_EQ(fill->anchorMax.x, c.value / 100) << c.set;
        if (c.event) EXPECT_THAT(events(), ElementsAre(c.event)) << c.set;
        else EXPECT_THAT(events(), IsEmpty()) << c.set;
    }

    events().clear();
    slider->setValueWithoutNotify(30);
    EXPECT_FLOAT_EQ(slider->value(), 30);
    EXPECT_THAT(events(), IsEmpty());
    // A narrower range pulls the value in, with the event; a max below the min is the min.
    slider->setRange(0, 20);
    slider->setRange(25, 5);
    EXPECT_FLOAT_EQ(slider->minValue(), 25);
    EXPECT_FLOAT_EQ(slider->maxValue(), 25);
    EXPECT_THAT(events(), ElementsAre("hp 20", "hp 25"));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0);  // an empty range reads 0, never NaN
    slider->setRange(0, 10);
    slider->wholeNumbers = true;
    slider->setValue(2.6f);
    EXPECT_FLOAT_EQ(slider->value(), 3);
    // Through the registry as a scene file or a tool would set it.
    slider->setField("value", eng::Value(42));
    EXPECT_FLOAT_EQ(slider->value(), 10);
}

TEST_F(WidgetTest, SliderFollowsTheFingerAlongItsRect) {
    auto* slider = obj("Canvas/Slider_HP")->GetComponent<eng::Slider>();
    const eng::Rect r = eng::Layout::screenRect(slider->gameObject());
    EXPECT_EQ(r, (eng::Rect{760, 920, 400, 40}));
    tapAt({r.x + 100, 940, 0});  // a quarter of the way
    EXPECT_FLOAT_EQ(slider->value(), 25);
    dragScreen({r.x + 100, 940, 0}, {r.xMax() + 200, 940, 0});  // past the end: the maximum
    EXPECT_FLOAT_EQ(slider->value(), 100);
    EXPECT_EQ(events().front(), "hp 25");
    EXPECT_EQ(events().back(), "hp 100");
    slider->interactable = false;
    tapAt({r.x + 10, 940, 0});
    EXPECT_FLOAT_EQ(slider->value(), 100);
}

TEST_F(WidgetTest, ImageFillAmountStaysWithinZeroAndOne) {
    auto* img = obj("Canvas/Slider_HP/Fill Area/Fill")->GetComponent<eng::Image>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float set, read;
    } cases[] = {
        {-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {1.7f, 1}, {nan, 0}, {std::numeric_limits<float>::infinity(), 1}};
    for (const auto& c : cases) {
        img->fillAmount = c.set;
        EXPECT_FLOAT_EQ(img->fillAmount, c.read) << c.set;
    }
    img->setField("fillAmount", eng::Value(3.0f));
    EXPECT_FLOAT_EQ(img->fillAmount, 1);
    EXPECT_EQ(img->getField("color").asString(), "#CC2020FF");

    // Sprite and colour copied from another image; "no sprite yet".
    eng::Image blank;
    EXPECT_FALSE(blank.hasSprite());
    auto* check = obj("Canvas/Toggle_Sound/Checkmark")->GetComponent<eng::Image>();
    check->color.a = 0.5f;
    blank.copyFrom(*check);
    EXPECT_EQ(blank.sprite, "Sprite/UI/Check");
    EXPECT_FLOAT_EQ(blank.color.a, 0.5f);
}

TEST_F(WidgetTest, ToggleRaisesItsEventFromCodeAndTaps) {
    auto* toggle = obj("Canvas/Toggle_Sound")->GetComponent<eng::Toggle>();
    auto* mark = obj("Canvas/Toggle_Sound/Checkmark")->GetComponent<eng::Image>();
    EXPECT_TRUE(toggle->isOn());  // preset by the file without an event
    EXPECT_TRUE(mark->enabled());
    toggle->setIsOn(true);  // unchanged: no event
    toggle->setIsOn(false);
    EXPECT_FALSE(mark->enabled());
    ASSERT_TRUE(run("tap Canvas/Toggle_Sound")) << err_.str();
    EXPECT_TRUE(toggle->isOn());
    toggle->setIsOnWithoutNotify(false);
    EXPECT_THAT(events(), ElementsAre("sound off", "sound on"));
    toggle->interactable = false;
    EXPECT_FALSE(run("tap Canvas/Toggle_Sound"));
    EXPECT_THAT(err_.str(), HasSubstr("\"Canvas/Toggle_Sound\" is not interactable"));
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(WidgetTest, InputFieldKeepsTheTextAsEntered) {
    auto* field = obj("Canvas/Input_Name")->GetComponent<eng::InputField>();
    EXPECT_EQ(field->text(), "  Rose <b>  ");  // spaces and markup kept, no event at load
    field->setText(" Rose\tLi ");
    // Limited to 12 characters, counted as characters, not bytes: "가" is three bytes.
    field->setText("가나다라마바사아자차카타파하");
    EXPECT_EQ(field->text(), "가나다라마바사아자차카타");
    field->submit();
    EXPECT_THAT(events(), ElementsAre("typed [ Rose\tLi ]", "typed [가나다라마바사아자차카타]",
                                      "named [가나다라마바사아자차카타]"));
    ASSERT_TRUE(run("text Canvas/Input_Name"));
}

TEST_F(WidgetTest, ScrollViewScrollsItsContentAndMasksRowsOutOfView) {
    eng::GameObject* content = obj("Canvas/Scroll_List/Viewport/Content");
    for (int i = 0; i < 10; ++i) {
        eng::GameObject* row = engine_->CreateObject("Row" + std::to_string(i), content);
        auto* rt = row->AddComponent<eng::RectTransform>();
        rt->anchorMin = {0, 1, 0};
        rt->anchorMax = {1, 1, 0};
        rt->sizeDelta = {0, 100, 0};
        row->setLocalPosition({0, -50.0f - 100.0f * i, 0});
        row->AddComponent<eng::Image>();
        row->AddComponent<eng::Button>()->onClick.push_back({"Status_Manager", "Pick", eng::Value(i)});
    }
    auto* scroll = obj("Canvas/Scroll_List")->GetComponent<eng::ScrollView>();
    EXPECT_FLOAT_EQ(scroll->maxScroll(), 700);
    EXPECT_FLOAT_EQ(scroll->scrollPosition(), 0);
    // Row 5 lies below the viewport (y 390..690): masked, the touch does not reach it.
    EXPECT_FLOAT_EQ(eng::Layout::screenRect(obj("Canvas/Scroll_List/Viewport/Content/Row5")).center().y, 140);
    EXPECT_FALSE(run("tap Canvas/Scroll_List/Viewport/Content/Row5"));
    EXPECT_THAT(err_.str(), HasSubstr("catches no touches at its centre"));
    tapAt({960, 140, 0});
    EXPECT_THAT(events(), IsEmpty());

    // The finger moves up 300 px from row 1: the list scrolls by 300, and the drag is no click.
    dragScreen({960, 540, 0}, {960, 840, 0});
    EXPECT_FLOAT_EQ(scroll->scrollPosition(), 300);
    EXPECT_FLOAT_EQ(content->localPosition().y, 300);
    EXPECT_THAT(events(), IsEmpty());
    ASSERT_TRUE(run("tap Canvas/Scroll_List/Viewport/Content/Row5")) << err_.str();
    EXPECT_THAT(events(), ElementsAre("pick 5"));

    // Kept within the content; switched off, dragging scrolls nothing.
    dragScreen({960, 400, 0}, {960, 1070, 0});
    dragScreen({960, 400, 0}, {960, 1070, 0});
    EXPECT_FLOAT_EQ(scroll->scrollPosition(), 700);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    scroll->setEnabled(false);
    dragScreen({960, 680, 0}, {960, 400, 0});
    EXPECT_FLOAT_EQ(scroll->scrollPosition(), 700);
    scroll->setEnabled(true);
    scroll->vertical = false;
    dragScreen({960, 680, 0}, {960, 400, 0});
    EXPECT_FLOAT_EQ(scroll->scrollPosition(), 700);
    scroll->vertical = true;
    dragScreen({960, 680, 0}, {960, 400, 0});
    EXPECT_FLOAT_EQ(scroll->scrollPosition(), 420);
    scroll->setVerticalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(scroll->scrollPosition(), 0);
    scroll->setScrollPosition(-50);
    EXPECT_FLOAT_EQ(scroll->scrollPosition(), 0);
}

}  // namespace widgettest
