// The item screens as the window draws them, each reached by taps from the lobby of a fresh
// store: a discard by grade, the window of upgrade stones and skill books, an upgrade, the skill
// window and its raise in the lobby, and the skill window of a battle. Each picture is saved in
// the build folder as artefacts/items_<screen>.png for a person to look at.
#include <SDL.h>

#include <filesystem>
#include <sstream>

#include "core/Item.h"
#include "core/Keys.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "inventory/Item_Cntr.h"
#include "menus/MenusFixture.h"
#include "platform/HeadlessDriver.h"
#include "platform/Input.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "platform/sdl/GameWindow.h"
#include "support/HiddenWindow.h"

namespace menustest {
namespace {

// Builds the text form of one item as the store keeps it under an inventory key, so a test can put
// gear in the bag without playing for it. Code doubles as Name, UpgradeCanCount is 4 so the item
// can still be raised, and lock takes "Y" or "N".
std::string record(const std::string& code, const std::string& type1, const std::string& grade, int setNo,
                   const std::string& lock, int value) {
    Item it;
    it.Code = code;
    it.Name = code;
    it.Type1 = type1;
    it.Type2 = "Equipment";
    it.Class = grade;
    it.SetNo = setNo;
    it.Value = static_cast<float>(value);
    it.Lock_YN = lock;
    it.New_YN = "N";
    it.UpgradeCanCount = 4;
    return it.GetItemInfoByString();
}

class ItemWindowShotTest : public MenusFixture {
protected:
    // The base comes first, because the window is opened on the engine it prepares. If opening
    // fails, the assertion ends SetUp and the test body does not run.
    void SetUp() override {
        MenusFixture::SetUp();
        std::string error;
        window_ = testsupport::openHiddenWindow(engine(), error);
        ASSERT_TRUE(window_) << error;
    }
    // Reverse order of SetUp: the window goes while the engine it was opened on is still there.
    void TearDown() override {
        window_.reset();
        MenusFixture::TearDown();
    }
    // Runs one driver command by object path, then steps one frame so that the next check sees the
    // result. A path that cannot be tapped fails the test with the driver's own message but does
    // not stop it.
    void tap(const std::string& p) {
        std::ostringstream out, err;
        eng::Driver driver(engine(), out, err);
        EXPECT_TRUE(driver.run("tap " + p)) << err.str();
        engine().step();
    }
    // A finger's touch on an object that shares its name with others (the icons).
    void touch(eng::GameObject* o) {
        // The assertion leaves this function alone, not the calling test. Press and release each
        // get their own frame, so the engine sees a full touch and not two events at once.
        eng::Vec3 p;
        ASSERT_TRUE(o && eng::Input::screenPointOf(o, p));
        eng::Input::queuePointerDown(p);
        engine().step();
        eng::Input::queuePointerUp(p);
        engine().step();
    }
    // Finds an icon by the slot it lies on, since a path cannot tell icons of the same name apart.
    // Returns null when the slot is empty, which touch() then reports as a failure.
    eng::GameObject* iconOn(const std::string& slotPath) {
        eng::GameObject* slot = path(slotPath);
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Item"))
            if (auto* ic = o->GetComponent<Item_Cntr>(); ic && ic->Slot.get() == slot) return o;
        return nullptr;
    }
    // Draws the present state into the hidden window and writes the picture. It steps no engine
    // frame itself, so whatever should be visible must have been stepped before.
    void save(const std::string& screen) {
        window_->pollEvents(engine());
        window_->drawFrame(engine());
        const std::filesystem::path dir(PRINCESS_ARTEFACT_DIR);
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(window_->saveScreenshot((dir / ("items_" + screen + ".png")).string()));
    }
    // Every text under the object that shows something lies inside the screen.
    void expectTextsOnScreen(const std::string& p) {
        // Walks the tree with a stack instead of recursion. An inactive object is dropped with its
        // whole subtree, so a closed window passes without one check: callers need their own proof
        // that it is open.
        std::vector<eng::GameObject*> todo{path(p)};
        while (!todo.empty()) {
            eng::GameObject* o = todo.back();
            todo.pop_back();
            if (!o->activeInHierarchy()) continue;
            for (eng::GameObject* c : o->children()) todo.push_back(c);
            auto* t = o->GetComponent<eng::Text>();
            if (!t || t->plainText().empty()) continue;
            const eng::Rect r = eng::Layout::screenRect(o);
            // In a list only what lies wholly in its view counts; the rest scrolls into it.
            eng::GameObject* mask = o->parent();
            while (mask && !mask->GetComponent<eng::RectMask>()) mask = mask->parent();
            // A row cut by the edge of its list is skipped. With a view from y 100 to 500, a text
            // from 480 to 520 is not judged, while one from 460 to 500 still has to be on the
            // screen.
            if (mask) {
                const eng::Rect m = eng::Layout::screenRect(mask);
                if (r.x < m.x || r.y < m.y || r.xMax() > m.xMax() || r.yMax() > m.yMax()) continue;
            }
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= eng::Application::screenWidth() &&
                        r.yMax() <= eng::Application::screenHeight())
                << o->name() << " of " << p;
        }
    }
    // Start of each test: title, start button, opening talk skipped, lobby. Items and counts are
    // written to the store after this, before the window that shows them is opened.
    void toLobby() {
        loadMain();
        run(1.0);
        tap("CanvasMain/Title/Button_Start");
        run(6.6);
        chat().Skip();
        run(1.0);
    }
    static constexpr const char* kBagButton = "Menu/MenuObject/CanvasLobby/Button_Bag";
    // Ends in a slash so that a slot name such as "Inv_4" can be appended.
    static constexpr const char* kBag = "CanvasInv/InvCommon/Scroll_View/Viewport/Content/";
    std::unique_ptr<eng::sdl::GameWindow> window_;
};

TEST_F(ItemWindowShotTest, DiscardByGradeMaterialsAndAnUpgrade) {
    toLobby();
    // The mix covers each outcome of a discard of Normal and Magic: slots 1 and 3 go, slot 2 is
    // Normal but locked, slots 4 and 6 are of other grades.
    prefs().SetString(Keys::Inv(1), record("Set02_sword", "Sword", "Normal", 2, "N", 12));
    prefs().SetString(Keys::Inv(2), record("Set03_ring", "Ring", "Normal", 3, "Y", 8));
    prefs().SetString(Keys::Inv(3), record("Set09_helmet", "Helmet", "Magic", 9, "N", 20));
    prefs().SetString(Keys::Inv(4), record("Set23_armor", "Armor", "Epic", 23, "N", 120));
    prefs().SetString(Keys::Inv(6), record("Set36_axe", "Axe", "Artifact", 36, "N", 300));
    // Stones of set 23, the set of the Epic armour in slot 4, to pay for its upgrade further down.
    prefs().SetInt(Keys::Material_Count(23), 40);
    tap(kBagButton);
    ASSERT_TRUE(shown("CanvasInv/InvCommon"));

    tap("CanvasInv/InvCommon/TrashAll/Toggle_Normal");
    tap("CanvasInv/InvCommon/TrashAll/Toggle_Magic");
    tap("CanvasInv/InvCommon/Button_ThrowAll");
    ASSERT_TRUE(shown("CanvasSystem/Confirm_Common"));
    save("discard_confirm");
    tap("CanvasSystem/Confirm_Common/Button_Yes");
    run(0.5);
    save("discard");
    EXPECT_FALSE(prefs().HasKey(Keys::Inv(1)));
    EXPECT_TRUE(prefs().HasKey(Keys::Inv(2)));  // locked
    EXPECT_FALSE(prefs().HasKey(Keys::Inv(3)));
    EXPECT_TRUE(prefs().HasKey(Keys::Inv(4)));
    // The discarded sword and helmet each leave one stone numbered by their set, 2 and 9. The
    // locked ring of set 3 leaves none to check.
    EXPECT_EQ(prefs().GetInt(Keys::Material_Count(2)), 1);
    EXPECT_EQ(prefs().GetInt(Keys::Material_Count(9)), 1);
    expectTextsOnScreen("CanvasInv/InvCommon");

    tap("CanvasInv/InvCommon/Button_Material");
    ASSERT_TRUE(shown("CanvasInv/InvItem"));
    // The one stone counted here is the one the discarded sword of set 2 gave.
    EXPECT_EQ(textAt("CanvasInv/InvItem/Scroll_View/Viewport/Content/Material/Product_2/Txt_Count"), "1");
    tap("CanvasInv/InvItem/Scroll_View/Viewport/Content/Material/Product_2");
    ASSERT_TRUE(shown("CanvasItemInfo/ItemInfoWindow"));
    save("materials");
    expectTextsOnScreen("CanvasInv/InvItem");
    expectTextsOnScreen("CanvasItemInfo/ItemInfoWindow");
    tap("CanvasItemInfo/ItemInfoWindow/Button_Close");
    tap("CanvasInv/InvItem/Button_Tab_SkillBook");
    save("skill_books");
    tap("CanvasInv/InvItem/Button_Close");

    touch(iconOn(std::string(kBag) + "Inv_4"));
    ASSERT_TRUE(shown("CanvasItemInfo/ItemInfoWindow"));
    tap("CanvasItemInfo/ItemInfoWindow/Button_Upgrade");
    ASSERT_TRUE(shown("CanvasItemInfo/Confirm_Upgrade"));
    tap("CanvasItemInfo/Confirm_Upgrade/Button_Yes");
    run(0.3);
    save("upgrade");
    // The first raise takes the armour to level 1 and costs 8 stones: 40 - 8 = 32. The window
    // stays open and then shows 9.
    EXPECT_EQ(ItemRecord::Read(prefs().GetString(Keys::Inv(4))).UpgradeLevel, 1);
    EXPECT_EQ(prefs().GetInt(Keys::Material_Count(23)), 32);
    // The space at the end belongs to the object's name; without it the path names something else.
    EXPECT_EQ(textAt("CanvasItemInfo/Confirm_Upgrade/MaterialInfo/Txt_Count "), "9");
    expectTextsOnScreen("CanvasItemInfo/Confirm_Upgrade");
    expectTextsOnScreen("CanvasItemInfo/InvHave_Material");
}

TEST_F(ItemWindowShotTest, TheSkillWindowInTheLobbyAndInBattle) {
    toLobby();
    // Books for the class whose skill is raised below, stored before the skill window opens.
    prefs().SetInt(Keys::SkillBook_Count("BigSword"), 50);
    tap("Menu/MenuObject/DungeonDoor");
    run(1.6);
    tap("CanvasSelect/SelectMap/Map_A");
    run(0.5);
    tap("CanvasSelect/SelectMap/MapInfo/Button_Select");
    run(0.5);
    tap("CanvasInv/InvBatch/Princess");  // the first token: princess A
    ASSERT_TRUE(shown("CanvasInv/InvPrincess"));
    tap("CanvasInv/InvPrincess/Button_Skill");
    ASSERT_TRUE(shown("CanvasInv/InvSkill"));
    // In the lobby the window leaves time running; in the battle below the same window stops it.
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    save("skills_lobby");
    expectTextsOnScreen("CanvasInv/InvSkill");
    tap("CanvasInv/InvSkill/Skill_1/Button_SkillUp");
    ASSERT_TRUE(shown("CanvasInv/Confirm_SkillUp"));
    tap("CanvasInv/Confirm_SkillUp/Button_Yes");
    // The confirmation stays open after Yes, so the picture shows it together with the new level;
    // Button_No closes it afterwards.
    save("skill_up");
    EXPECT_EQ(textAt("CanvasInv/InvSkill/Skill_1/Txt_SkillLevel"), "LV 2");
    expectTextsOnScreen("CanvasInv/Confirm_SkillUp");
    expectTextsOnScreen("CanvasInv/InvHave");
    tap("CanvasInv/Confirm_SkillUp/Button_No");
    tap("CanvasInv/InvSkill/Button_Close");
    tap("CanvasInv/InvPrincess/Button_Close");

    // Into the battle of dungeon A with the first-run team (C is the support princess).
    tap("CanvasInv/InvBatch/Button_Enter");
    // Loading takes an unknown number of frames, so it is waited for by scene name, with 600 steps
    // as the limit to keep a failed load from hanging the test.
    for (int i = 0; i < 600 && eng::SceneName() != "Battle"; ++i) engine().step();
    ASSERT_EQ(eng::SceneName(), "Battle");
    run(3.0);
    chat().Skip();
    run(4.0);  // the wave's banner has gone
    ASSERT_TRUE(shown("CanvasPad/Support/Button_SkillWindow"));
    tap("CanvasPad/Support/Button_SkillWindow");
    ASSERT_TRUE(shown("CanvasInv/InvSkill"));
    // Opening the skill window freezes the battle, yet taps and drawing go on, because the engine
    // is still stepped. Closing it must bring the scale back to 1.
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_FALSE(textAt("CanvasInv/InvSkill/Skill_0/Txt_SkillName").empty());
    // Asks for a missing child and not for a hidden one: in battle the raise button must not exist
    // at all.
    EXPECT_FALSE(path("CanvasInv/InvSkill/Skill_0")->hasChild("Button_SkillUp")) << "no raise in battle";
    save("skills_battle");
    expectTextsOnScreen("CanvasInv/InvSkill");
    tap("CanvasInv/InvSkill/Button_Close");
    EXPECT_FALSE(shown("CanvasInv/InvSkill"));
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace menustest
