#pragma once
// The scene "Main" on the game's real assets, with spies standing in for the dialogue engine and
// both sound managers (they are made first and kept across the load, so the inventory scripts
// find them whatever else the scene holds), and helpers to put items in the store, open the
// bag and the equipment doll, and drag icons through the touch path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "core/Item.h"
#include "core/Keys.h"
#include "core/Princess.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "inventory/Item_Cntr.h"
#include "inventory/Slot_Cntr.h"
#include "platform/HeadlessDriver.h"
#include "platform/Input.h"
#include "platform/SettingsStore.h"

namespace invtest {

// Keeps the dialogue lines it was sent ("Say" with a list of ChatLines).
class SaySpy : public eng::Component {
    ENG_SCRIPT(SaySpy)
public:
    std::vector<std::string> lines;
    void Say(eng::Value list) {
        for (const eng::Value& v : list.asList()) lines.push_back(v.asString());
    }
    static void Reflect(eng::ClassBuilder<SaySpy>& c) { c.method("Say", &SaySpy::Say); }
};

// An equipment item as the catalogue would give it, named by its code.
inline Item gearItem(const std::string& code, const std::string& type1, const std::string& grade = "Normal",
                     int value = 10) {
    Item it;
    it.Code = code;
    it.Name = code;
    it.Type1 = type1;
    it.Type2 = "Equipment";
    it.Class = grade;
    it.Value = static_cast<float>(value);
    it.SetNo = 1;
    it.Lock_YN = "N";
    it.New_YN = "N";
    return it;
}

// Its record.
inline std::string itemRecord(const std::string& code, const std::string& type1, const std::string& grade = "Normal",
                              int value = 10, int upgradeLevel = 0) {
    Item it = gearItem(code, type1, grade, value);
    it.UpgradeLevel = upgradeLevel;
    return it.GetItemInfoByString();
}

class InventoryFixture : public coretest::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        chat_ = spyObject("Chat_Manager")->AddComponent<SaySpy>();
        sound_ = spyObject("Sound_Manager")->AddComponent<coretest::ClipSpy>();
        ui_ = spyObject("UI_Sound_Manager")->AddComponent<coretest::ClipSpy>();
        start("Main");
        // The title's first-load click is not the inventory's.
        sound_->clips.clear();
        ui_->clips.clear();
        driver_ = std::make_unique<eng::Driver>(engine(), out_, err_);
    }
    void TearDown() override {
        driver_.reset();
        CoreFixture::TearDown();
    }
    eng::GameObject* spyObject(const std::string& name) {
        eng::GameObject* o = engine().CreateObject(name);
        engine().DontDestroyOnLoad(o);
        return o;
    }

    Inventory_Manager_Cntr& im() { return *eng::Find("Inventory_Manager")->GetComponent<Inventory_Manager_Cntr>(); }
    eng::GameObject* obj(const std::string& path) {
        eng::GameObject* o = engine().FindPath(path);
        if (!o) throw std::logic_error("no object " + path);
        return o;
    }
    static std::string bag(const std::string& child = "") {
        return "CanvasInv/InvCommon/Scroll_View/Viewport/Content" + (child.empty() ? "" : "/" + child);
    }
    static std::string doll(const std::string& child = "") {
        return "CanvasInv/InvPrincess" + (child.empty() ? "" : "/" + child);
    }
    // The icons of a parent, in child order.
    std::vector<eng::GameObject*> iconsUnder(const std::string& path) {
        std::vector<eng::GameObject*> out;
        for (eng::GameObject* c : obj(path)->children())
            if (c->compareTag("Item")) out.push_back(c);
        return out;
    }
    // The icon lying on a slot (found by its slot), or null.
    eng::GameObject* iconOn(const std::string& slotPath) {
        eng::GameObject* slot = obj(slotPath);
        for (eng::GameObject* o : eng::FindGameObjectsWithTag("Item"))
            if (auto* ic = o->GetComponent<Item_Cntr>(); ic && ic->Slot == slot) return o;
        return nullptr;
    }

    // A princess who has joined, with a level-1 record of her class.
    void join(const std::string& T, const std::string& cls) {
        prefs().SetString(Keys::Princess_Have_YN(T), "Y");
        prefs().SetString(Keys::Princess_Online_YN(T), "Y");
        prefs().SetString(Keys::Princess(T), PrincessRecord::NewForm(cls, 1));
    }
    // Shows princess T in the doll, with the bag open beside it.
    void showPrincess(const std::string& T) {
        im().OpenPrincessStatus(T);
        engine().step();
    }
    void openBag() {
        im().OpenInventory();
        engine().step();
    }
    // A finger presses the centre of `from`, moves in ten steps to the centre of `to` and lets
    // go, a frame each, as the driver's drag does. Icons share the name "Item", so this aims at
    // objects, not paths. False when either has no place on screen.
    bool drag(eng::GameObject* from, eng::GameObject* to) {
        eng::Vec3 a, b;
        if (!from || !to || !eng::Input::screenPointOf(from, a) || !eng::Input::screenPointOf(to, b)) return false;
        eng::Input::queuePointerDown(a);
        engine().step();
        for (int i = 1; i <= 10; ++i) {
            eng::Input::queuePointerMove(a + (b - a) * (i / 10.0f));
            engine().step();
        }
        eng::Input::queuePointerUp(b);
        engine().step();
        engine().step();
        return true;
    }
    bool drag(eng::GameObject* from, const std::string& to) { return drag(from, obj(to)); }

    // A tap as the driver gives it (refused when the object is hidden, covered or inert).
    bool tap(const std::string& path) {
        const bool ok = driver_->run("tap " + path);
        EXPECT_TRUE(ok) << err_.str();
        err_.str("");
        return ok;
    }
    // A finger's touch on an object (icons share the name "Item", so this aims at the object).
    void touch(eng::GameObject* o) {
        eng::Vec3 p;
        ASSERT_TRUE(o && eng::Input::screenPointOf(o, p));
        eng::Input::queuePointerDown(p);
        engine().step();
        eng::Input::queuePointerUp(p);
        engine().step();
    }
    std::string key(int n) { return prefs().GetString(Keys::Inv(n)); }
    // Every stored key with its type and text, for byte-for-byte comparisons.
    std::string dump() {
        std::ostringstream s;
        for (const auto& e : prefs().entries())
            s << e.key << "\t" << static_cast<int>(e.type) << "\t" << e.text << "\n";
        return s.str();
    }
    std::vector<std::string> said() {
        std::vector<std::string> l = chat_->lines;
        chat_->lines.clear();
        return l;
    }
    // Every clip asked of both managers since the last call, interface clips marked "ui:".
    std::vector<std::string> sounds() {
        std::vector<std::string> out = sound_->clips;
        for (const std::string& c : ui_->clips) out.push_back("ui:" + c);
        sound_->clips.clear();
        ui_->clips.clear();
        return out;
    }
    std::string word(const std::string& id) { return words().GetText(id); }
    std::string line(const std::string& speaker, const std::string& text) {
        return "Character:Princess_" + speaker + "|Face:Basic|Text:" + text;
    }

    SaySpy* chat_ = nullptr;
    coretest::ClipSpy* sound_ = nullptr;
    coretest::ClipSpy* ui_ = nullptr;
    std::ostringstream out_, err_;
    std::unique_ptr<eng::Driver> driver_;
};

}  // namespace invtest
