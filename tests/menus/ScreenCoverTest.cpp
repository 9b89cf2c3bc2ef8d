// What a player's finger meets and what covers what, screen by screen: the title's change into
// the lobby, a lost battle's result, the skill window, the message box, the confirm dialog and a
// talk. Each case names points of the screen and says what a touch there reaches (the picking
// path) and what is drawn on top there; no object of the world is ever drawn over an open window.
// Walking the screens a new player meets, every control each shows takes a finger at its middle.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "MenusFixture.h"
#include "core/Keys.h"
#include "platform/DrawOrder.h"
#include "platform/HeadlessDriver.h"
#include "platform/Input.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

namespace menustest {
namespace {

class ScreenCoverTest : public MenusFixture {
protected:
    eng::Vec3 centre(const std::string& p) {
        eng::GameObject* o = path(p);
        if (!o) throw std::runtime_error("no object " + p);
        eng::Vec3 at;
        if (!eng::Input::screenPointOf(o, at)) throw std::runtime_error(p + " has no place on the screen");
        return at;
    }
    std::string picked(const eng::Vec3& at) {
        eng::GameObject* o = eng::Input::pick(at);
        return o ? o->path() : "";
    }
    // The object whose graphic is drawn last at the point (canvases only; sprites lie under
    // every canvas), and whether it lies on a world canvas.
    struct Top {
        eng::GameObject* obj = nullptr;
        bool world = false;
    };
    static bool drawsAt(eng::GameObject* o, const eng::Vec3& at) {
        for (const auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (auto* img = dynamic_cast<eng::Image*>(c.get()); img && img->color.a > 0.02f && img->fillAmount > 0)
                return eng::Layout::screenRect(o).contains(at);
            if (auto* t = dynamic_cast<eng::Text*>(c.get()); t && !t->text.empty() && t->color.a > 0.02f)
                return eng::Layout::screenRect(o).contains(at);
        }
        return false;
    }
    static void lastDrawn(eng::GameObject* o, const eng::Vec3& at, bool root, eng::GameObject*& found) {
        if (o->destroyed() || !o->activeSelf()) return;
        if (!root)
            if (auto* c = o->GetComponent<eng::Canvas>(); c && c->overrideSorting) return;  // drawn in its own place
        if (drawsAt(o, at)) found = o;
        for (eng::GameObject* c : o->children()) lastDrawn(c, at, false, found);
    }
    Top topDrawn(const eng::Vec3& at) {
        const auto list = eng::DrawOrder::list(engine());
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (it->kind != eng::DrawItem::Kind::ScreenCanvas && it->kind != eng::DrawItem::Kind::WorldCanvas) continue;
            eng::GameObject* found = nullptr;
            lastDrawn(it->object, at, true, found);
            if (found) return {found, it->world()};
        }
        return {};
    }
    bool tap(const std::string& p, std::string* why = nullptr) {
        std::ostringstream out, err;
        eng::Driver driver(engine(), out, err);
        const bool ok = driver.run("tap " + p);
        if (why) *why = err.str();
        return ok;
    }

    // One named point of a screen: what a touch there reaches ("" for nothing) and the object
    // drawn on top there (its path starts so; "" when nothing is asked).
    struct Point {
        const char* name;
        std::function<eng::Vec3()> at;
        std::string reaches;
        std::string drawnUnder;  // the top drawn object lies at or under this path
    };
    void check(const std::string& screen, const std::vector<Point>& points) {
        for (const Point& p : points) {
            SCOPED_TRACE(screen + ", " + p.name);
            const eng::Vec3 at = p.at();
            EXPECT_EQ(picked(at), p.reaches);
            if (p.drawnUnder.empty()) continue;
            const Top top = topDrawn(at);
            ASSERT_NE(top.obj, nullptr);
            EXPECT_FALSE(top.world) << top.obj->path() << " of the world is drawn over the window";
            EXPECT_EQ(top.obj->path().rfind(p.drawnUnder, 0), 0u) << "drawn on top: " << top.obj->path();
        }
    }
    // Every world canvas is drawn before the screen canvas of `window`.
    void worldUnder(const std::string& window) {
        eng::Canvas* canvas = eng::DrawOrder::sortingCanvasOf(path(window));
        ASSERT_NE(canvas, nullptr) << window;
        EXPECT_FALSE(canvas->worldSpace) << window << " lies on a world canvas";
        const auto list = eng::DrawOrder::list(engine());
        size_t windowAt = list.size(), lastWorld = 0;
        bool anyWorld = false;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].source == canvas) windowAt = i;
            if (list[i].world()) lastWorld = i, anyWorld = true;
        }
        ASSERT_LT(windowAt, list.size()) << window << " is not drawn";
        if (anyWorld) {
            EXPECT_LT(lastWorld, windowAt) << "a world object is drawn over " << window;
        }
    }
    // At every gauge or number of a world canvas that lies inside the window, the window is drawn
    // on top; there is at least one such place.
    void gaugesUnder(const std::string& window) {
        const eng::Rect box = eng::Layout::screenRect(path(window));
        int inside = 0;
        for (const eng::DrawItem& d : eng::DrawOrder::list(engine())) {
            if (d.kind != eng::DrawItem::Kind::WorldCanvas) continue;
            std::vector<eng::GameObject*> stack{d.object};
            while (!stack.empty()) {
                eng::GameObject* o = stack.back();
                stack.pop_back();
                if (!o->activeInHierarchy()) continue;
                for (eng::GameObject* c : o->children()) stack.push_back(c);
                if (!o->GetComponent<eng::Image>()) continue;
                const eng::Vec3 at = eng::Layout::screenRect(o).center();
                if (!box.contains(at)) continue;
                ++inside;
                const Top top = topDrawn(at);
                ASSERT_NE(top.obj, nullptr);
                EXPECT_FALSE(top.world) << o->path() << ": " << top.obj->path() << " is drawn over " << window;
            }
        }
        EXPECT_GT(inside, 0) << "no gauge lies under " << window;
    }
    eng::Vec3 corner() { return {40, 40, 0}; }
    static bool onScreen(const eng::Vec3& p) { return p.x >= 0 && p.y >= 0 && p.x < 1920 && p.y < 1080; }
    void startBattle() {
        choose("A");
        team({"A", "B", "C", "D"});  // the fourth is the support princess
        prefs().SetInt(Keys::DungeonDifficulty("A"), 5);
        loadBattle();
        at(3.0);
    }
};

TEST_F(ScreenCoverTest, WhatAFingerMeetsOnEachScreen) {
    // The title's change into the lobby: the black panel takes every touch for six seconds and,
    // opaque from five seconds on, covers the lobby's buttons as well.
    loadMain();
    prefs().SetInt(Keys::Day, 2);
    ASSERT_TRUE(tap("CanvasMain/Title/Button_Start"));
    run(5.5);
    const std::string bag = "Menu/MenuObject/CanvasLobby/Button_Bag";
    ASSERT_TRUE(shown(bag));
    check("title change at 5.5 s",
          {
              {"the bag button", [&] { return centre(bag); }, "CanvasMain/Black", "CanvasMain/Black"},
              {"the middle",
               [] {
                   return eng::Vec3{960, 540, 0};
               },
               "CanvasMain/Black", "CanvasMain/Black"},
              {"a corner", [&] { return corner(); }, "CanvasMain/Black", "CanvasMain/Black"},
          });
    run(0.6);
    check("lobby at 6.1 s",
          {{"the bag button", [&] { return centre(bag); }, bag, ""},
           {"the door", [&] { return centre("Menu/MenuObject/DungeonDoor"); }, "Menu/MenuObject/DungeonDoor", ""}});

    // The confirm dialog over the lobby: its panel takes what is beside the window.
    eng::SendMessage(eng::Find("System_Manager"), "OpenConfirmCommon", eng::Value("ResetDungeon"));
    check("confirm dialog",
          {
              {"yes", [&] { return centre("CanvasSystem/Confirm_Common/Button_Yes"); },
               "CanvasSystem/Confirm_Common/Button_Yes", "CanvasSystem/Confirm_Common/Button_Yes"},
              {"no", [&] { return centre("CanvasSystem/Confirm_Common/Button_No"); },
               "CanvasSystem/Confirm_Common/Button_No", "CanvasSystem/Confirm_Common/Button_No"},
              {"the bag button beside it", [&] { return centre(bag); }, "CanvasSystem/Confirm_Common",
               "CanvasSystem/Confirm_Common"},
              {"a corner", [&] { return corner(); }, "CanvasSystem/Confirm_Common", "CanvasSystem/Confirm_Common"},
          });
    worldUnder("CanvasSystem/Confirm_Common");
    ASSERT_TRUE(tap("CanvasSystem/Confirm_Common/Button_No"));

    // The message box is drawn over everything and lets touches through to what lies under it.
    system().BattleMessage("1", 2, "White");
    check("message box", {{"its middle", [&] { return centre("CanvasSystem/Message"); },
                           picked(centre("CanvasSystem/Message")), "CanvasSystem/Message"}});
    EXPECT_NE(picked(centre("CanvasSystem/Message")).rfind("CanvasSystem/Message", 0), 0u);
    worldUnder("CanvasSystem/Message");

    // A talk: while it plays its blocker takes every touch but the talk's own buttons.
    chat().Story("1", "Lobby");
    run(0.5);
    ASSERT_TRUE(shown("CanvasChat/ChatWindow"));
    check("talk", {{"the bag button", [&] { return centre(bag); }, "CanvasChat/Black", ""},
                   {"a corner", [&] { return corner(); }, "CanvasChat/Black", ""},
                   {"the speed button", [&] { return centre("CanvasChat/ChatWindow/Button_Speed"); },
                    "CanvasChat/ChatWindow/Button_Speed", "CanvasChat/ChatWindow/Button_Speed"}});
    worldUnder("CanvasChat/ChatWindow");

    // A lost battle: the Defeat window takes every touch, and no gauge shows over it.
    fresh();
    firstRun();
    startBattle();
    const std::string support = "CanvasPad/Support/Button_SkillWindow";
    ASSERT_TRUE(shown(support));
    check("battle", {{"the skill window button", [&] { return centre(support); }, "CanvasSafeArea/" + support, ""}});

    // The support princess's skill window: its cover takes the rest of the screen.
    ASSERT_TRUE(tap(support));
    ASSERT_TRUE(shown("CanvasInv/InvSkill"));
    check("skill window",
          {
              {"close", [&] { return centre("CanvasInv/InvSkill/Button_Close"); }, "CanvasInv/InvSkill/Button_Close",
               "CanvasInv/InvSkill/Button_Close"},
              {"the skill window button under it", [&] { return centre(support); }, "CanvasInv/InvSkill/Cover", ""},
              {"a princess", [&] { return centre("Team/Princess_1"); }, "CanvasInv/InvSkill/Cover", ""},
              {"the window's middle",
               [] {
                   return eng::Vec3{960, 540, 0};
               },
               "CanvasInv/InvSkill/Cover", "CanvasInv/InvSkill"},
          });
    worldUnder("CanvasInv/InvSkill");
    gaugesUnder("CanvasInv/InvSkill");
    ASSERT_TRUE(tap("CanvasInv/InvSkill/Button_Close"));
    EXPECT_FALSE(shown("CanvasInv/InvSkill"));

    loseBattle();
    const std::string window = "CanvasResult/DungeonResultWindow";
    ASSERT_TRUE(shown(window));
    check("defeat", {
                        {"lobby", [&] { return centre(window + "/Menu/Button_Back"); }, window + "/Menu/Button_Back",
                         window + "/Menu/Button_Back"},
                        {"the title", [&] { return centre(window + "/Result/Txt_Title"); }, window + "/Cover",
                         window + "/Result/Txt_Title"},
                        {"the support panel under it", [&] { return centre(support); }, window + "/Cover", ""},
                        {"a princess", [&] { return centre("Team/Princess_1"); }, window + "/Cover", ""},
                    });
    worldUnder(window);
    gaugesUnder(window);
}

// Every control a screen shows takes a finger at its middle: nothing else of the screen lies over
// it (a window's close button beside another window's, a panel over a button it leaves in view).
// Controls scrolled out of their list's view are not on the screen and do not count.
class ControlReachTest : public ScreenCoverTest {
protected:
    static bool maskedOut(eng::GameObject* o, const eng::Vec3& at) {
        for (eng::GameObject* p = o->parent(); p; p = p->parent())
            if (p->GetComponent<eng::RectMask>() && !eng::Layout::screenRect(p).contains(at)) return true;
        return false;
    }
    // The controls under `roots` that a finger at their middle does not reach.
    std::vector<std::string> unreachable(const std::vector<std::string>& roots, int& controls) {
        std::vector<std::string> out;
        for (const std::string& root : roots) {
            std::vector<eng::GameObject*> stack{path(root)};
            if (!stack.back()) out.push_back(root + " is missing");
            while (!stack.empty() && stack.back()) {
                eng::GameObject* o = stack.back();
                stack.pop_back();
                if (!o->activeInHierarchy()) continue;
                for (eng::GameObject* c : o->children()) stack.push_back(c);
                auto* b = o->GetComponent<eng::Button>();
                auto* t = o->GetComponent<eng::Toggle>();
                if (!(b && b->enabled() && b->interactable) && !(t && t->enabled() && t->interactable)) continue;
                eng::Vec3 at;
                if (!eng::Input::screenPointOf(o, at) || !onScreen(at) || maskedOut(o, at)) continue;
                ++controls;
                const std::string reached = picked(at);
                if (reached.rfind(o->path(), 0) != 0) out.push_back(o->path() + " is under " + reached);
            }
        }
        return out;
    }
    void expectReachable(const std::string& screen, const std::vector<std::string>& roots) {
        SCOPED_TRACE(screen);
        int controls = 0;
        const std::vector<std::string> bad = unreachable(roots, controls);
        EXPECT_GT(controls, 0);
        std::ostringstream all;
        for (const std::string& b : bad) all << "\n  " << b;
        EXPECT_TRUE(bad.empty()) << all.str();
    }
    void tapOrFail(const std::string& p, double wait = 0.6) {
        std::string why;
        ASSERT_TRUE(tap(p, &why)) << why;
        run(wait);
    }
};

TEST_F(ControlReachTest, EveryShownControlTakesAFingerAtItsMiddle) {
    loadMain();
    prefs().SetString(Keys::Inv(1),
                      "Code:Set03_helmet|SetNo:3|Name:Helmet|Type1:Helmet|Type2:Equipment|Class:Normal|"
                      "Value:14|Option1:DEX|OptionValue1:4|Desc:A helmet.|UpgradeCanCount:3|");
    expectReachable("title", {"CanvasMain"});
    tapOrFail("CanvasMain/Title/Button_Start");
    run(6.6);
    chat().Skip();
    run(1.0);
    expectReachable("lobby", {"Menu/MenuObject/CanvasLobby", "CanvasMain/MenuObject", "CanvasBack"});

    tapOrFail("CanvasMain/MenuObject/Button_Option");
    expectReachable("options", {"CanvasOption/Option"});
    for (const auto& [button, panel] : {std::pair{"Button_Help", "Help"}, std::pair{"Button_Thanks", "Thankyou"}}) {
        tapOrFail(std::string("CanvasOption/Option/") + button);
        expectReachable(panel, {std::string("CanvasOption/") + panel});
        tapOrFail(std::string("CanvasOption/") + panel + "/Button_Close");
    }
    tapOrFail("CanvasOption/Option/Button_Close");

    tapOrFail("Menu/MenuObject/DungeonDoor", 1.6);  // the camera goes up to the door first
    tapOrFail("CanvasSelect/SelectMap/Map_A");
    expectReachable("map", {"CanvasSelect/SelectMap"});
    tapOrFail("CanvasSelect/SelectMap/MapInfo/Button_Select");
    expectReachable("formation", {"CanvasInv/InvBatch"});
    tapOrFail("CanvasInv/InvBatch/Princess");
    expectReachable("status and bag", {"CanvasInv/InvPrincess", "CanvasInv/InvCommon"});
    tapOrFail("CanvasInv/InvCommon/Scroll_View/Viewport/Content/Item");
    expectReachable("item popup", {"CanvasItemInfo/ItemInfoWindow"});
    tapOrFail("CanvasItemInfo/ItemInfoWindow/Button_SetInfo");
    expectReachable("set window", {"CanvasItemInfo/SetInfoWindow"});
    tapOrFail("CanvasItemInfo/SetInfoWindow/Button_Close");
    tapOrFail("CanvasItemInfo/ItemInfoWindow/Button_Close");
    tapOrFail("CanvasInv/InvPrincess/Button_Skill");
    expectReachable("skills", {"CanvasInv/InvSkill"});
    tapOrFail("CanvasInv/InvSkill/Button_Close");
    tapOrFail("CanvasInv/InvPrincess/Button_Close");
    tapOrFail("CanvasInv/InvBatch/BatchClose");

    tapOrFail("CanvasBack/CameraMove/Button_Left", 2.0);
    tapOrFail("Menu/MenuObject/Merchant");
    expectReachable("shop", {"CanvasShop/Shop"});
    tapOrFail("CanvasShop/Shop/Tab_Skin");
    expectReachable("outfits", {"CanvasShop/Shop"});

    fresh();
    firstRun();
    startBattle();
    expectReachable("battle", {"CanvasSafeArea/CanvasPad"});
    tapOrFail("CanvasPad/Button_Option", 0);
    expectReachable("battle options", {"CanvasOption/Option"});
}

// Touches during the first six seconds after the start button do nothing, whichever lobby
// control they aim at; from six seconds on they work.
TEST_F(ScreenCoverTest, TheLobbyTakesTouchesOnlySixSecondsAfterTheStart) {
    loadMain();
    prefs().SetInt(Keys::Day, 2);  // a day without a lobby talk
    const std::vector<std::string> controls = {"Menu/MenuObject/CanvasLobby/Button_Bag", "Menu/MenuObject/DungeonDoor",
                                               "Menu/MenuObject/Bag", "CanvasBack/CameraMove/Button_Left",
                                               "CanvasBack/CameraMove/Button_Right"};
    // Where the lobby's controls lie once it shows (the camera comes back to the lobby's place).
    ASSERT_TRUE(tap("CanvasMain/Title/Button_Start"));
    const double start = engine().time();
    for (double t : {0.5, 2.0, 4.0, 5.05, 5.5, 5.9}) {
        SCOPED_TRACE("at " + std::to_string(t) + " s");
        run(start + t - engine().time());
        EXPECT_EQ(picked({960, 540, 0}), "CanvasMain/Black");
        for (const std::string& c : controls) {
            if (!shown(c)) continue;  // the lobby shows from 5 s on
            const eng::Vec3 at = centre(c);
            if (!onScreen(at)) continue;  // the camera is still zoomed into the gate
            EXPECT_EQ(picked(at), "CanvasMain/Black") << c;
            eng::Input::queuePointerDown(at);
            eng::Input::queuePointerUp(at);
            engine().step();
        }
        EXPECT_FALSE(shown("CanvasInv/InvCommon")) << "the bag opened";
        EXPECT_FALSE(shown("CanvasSelect/SelectMap")) << "the map opened";
    }
    run(start + 6.05 - engine().time());
    for (const std::string& c : controls) EXPECT_EQ(picked(centre(c)), c);
    std::string why;
    EXPECT_TRUE(tap("Menu/MenuObject/CanvasLobby/Button_Bag", &why)) << why;
    EXPECT_TRUE(shown("CanvasInv/InvCommon"));
}

// Over the battle's options window the system's screens come first: the exit dialog that Escape
// opens and the refusal of a retry with a full bag are drawn on top and take the touches. The
// retry button says what it does, and with room in the bag it plays the floor again.
TEST_F(ScreenCoverTest, OverTheBattleOptionsTheExitDialogAndARefusalComeOnTop) {
    firstRun();
    startBattle();
    ASSERT_TRUE(tap("CanvasPad/Button_Option"));
    ASSERT_TRUE(shown("CanvasOption/Option"));
    const std::string retry = "CanvasOption/Option/Button_Retry";
    EXPECT_EQ(textAt(retry), "Retry floor");

    eng::Input::queueKeyDown(eng::KeyCode::Escape);
    engine().step();
    ASSERT_TRUE(shown("CanvasSystem/Confirm_Exit"));
    const std::string no = "CanvasSystem/Confirm_Exit/Window/Button_No";
    check("exit dialog over the options",
          {{"its no button", [&] { return centre(no); }, no, no},
           {"the retry button under it", [&] { return centre(retry); }, "CanvasSystem/Confirm_Exit/Window", ""}});
    ASSERT_TRUE(tap(no));
    ASSERT_FALSE(shown("CanvasSystem/Confirm_Exit"));

    // A full bag: the retry is refused, in a line over the window.
    for (int n = 1; n <= 100; ++n) prefs().SetString(Keys::Inv(n), "Type1:Item|Code:Sword_001");
    ASSERT_TRUE(tap(retry));
    ASSERT_TRUE(shown("CanvasSystem/Message"));
    const Top top = topDrawn(centre("CanvasSystem/Message/Txt_Message"));
    ASSERT_TRUE(top.obj);
    EXPECT_EQ(top.obj->path().rfind("CanvasSystem/Message", 0), 0u) << top.obj->path();
    at(since() + 1.0);
    EXPECT_TRUE(shown("CanvasOption/Option")) << "refused: the battle stays";

    // Room in the bag: the floor starts again, its options window closed.
    prefs().DeleteKey(Keys::Inv(1));
    prefs().DeleteKey(Keys::Inv(2));
    const eng::GameObject* before = path("Battle_Manager");
    ASSERT_TRUE(tap(retry));
    engine().advance(0.7);
    EXPECT_NE(path("Battle_Manager"), before) << "the scene loaded again";
    EXPECT_FALSE(shown("CanvasOption/Option"));
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace menustest
