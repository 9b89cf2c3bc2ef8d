// The status window, the item popup with its comparison and a set window as the window draws
// them. Each picture is saved in the build folder as artefacts/status_<screen>.png for a person to
// look at; every text they show fits its box in every language, measured with the window's fonts.
#include <SDL.h>

#include <cmath>
#include <filesystem>

#include "inventory/InventoryWindowFixture.h"
#include "menus/Word_Label_Cntr.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "platform/sdl/GameWindow.h"
#include "platform/sdl/TextRenderer.h"
#include "support/HiddenWindow.h"

namespace invtest {
namespace {

const char* const kLanguages[] = {"KO", "EN", "JP", "CH1", "CH2"};

std::string gear(const std::string& code, const std::string& type1, const std::string& grade, int value,
                 const std::string& opt1, float val1, const std::string& desc) {
    Item it = gearItem(code, type1, grade, value);
    it.SetNo = std::stoi(code.substr(3, 2));
    it.UpgradeValue = 4;
    it.UpgradeLevel = 2;
    it.UpgradeCanCount = 5;
    it.Option1 = opt1;
    it.OptionValue1 = val1;
    it.Desc = desc;
    return it.GetItemInfoByString();
}

class StatusWindowShotTest : public InventoryWindowFixture {
protected:
    void save(const std::string& screen) {
        window_->pollEvents(engine());
        window_->drawFrame(engine());
        const std::filesystem::path dir(PRINCESS_ARTEFACT_DIR);
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(window_->saveScreenshot((dir / ("status_" + screen + ".png")).string()));
    }
    bool tap(const std::string& path) {
        const bool ok = driver_->run("tap " + path);
        engine().step();
        return ok;
    }
    // Every shown text under `root` fits its rectangle at its own size.
    void expectTextsFit(eng::sdl::TextRenderer& fonts, const std::string& root) {
        for (eng::Text* t : obj(root)->GetComponentsInChildren<eng::Text>(false)) {
            if (!t->gameObject()->activeInHierarchy() || t->text.empty()) continue;
            const eng::Rect r = eng::Layout::canvasRect(t->gameObject());
            SDL_Surface* block = fonts.renderBlock(t->runs(), t->fontSize, static_cast<int>(std::ceil(r.width)),
                                                   t->leftAligned() ? eng::sdl::Align::Left : eng::sdl::Align::Center);
            if (!block) continue;
            EXPECT_LE(block->h, r.height + 1) << t->gameObject()->name() << ": " << t->text;
            EXPECT_LE(block->w, r.width + 1) << t->gameObject()->name() << ": " << t->text;
            SDL_FreeSurface(block);
        }
    }
};

TEST_F(StatusWindowShotTest, TheStatusThePopupWithItsComparisonAndASetWindow) {
    prefs().SetString(Keys::InvPrincessSlot("Weapon", "A"),
                      gear("Set07_great_sword", "GreatSword", "Rare", 60, "Max_HP", 40,
                           "A heavy blade from the old watch.nextlineIt never dulls."));
    prefs().SetString(Keys::InvPrincessSlot("Helmet", "A"), gear("Set07_helmet", "Helmet", "Rare", 15, "", 0, ""));
    prefs().SetString(Keys::InvPrincessSlot("Armor", "A"), gear("Set07_armor", "Armor", "Rare", 25, "", 0, ""));
    prefs().SetString(Keys::Inv(1), gear("Set12_great_sword", "GreatSword", "Magic", 90, "Critical_Percent", 12.5f,
                                         "Light for its size."));
    prefs().SetString(Keys::Inv(2), gear("Set04_ring", "Ring", "Normal", 8, "", 0, ""));
    showPrincess("A");
    engine().advance(1.0);  // the start's black panel fades

    // The status after an equip through the popup: what rose is green, what fell red.
    ASSERT_TRUE(tap(bag("Item")));
    ASSERT_TRUE(tap("CanvasItemInfo/ItemInfoWindow/Button_Equip"));
    im().CloseItemInfoWindow();
    ASSERT_TRUE(tap(doll("Button_SetApply")));
    save("window");
    EXPECT_EQ(obj(doll("Info/Txt_Physics_Damage_Value"))->GetComponent<eng::Text>()->color, (eng::Color{0, 1, 0, 1}));
    ASSERT_TRUE(tap(doll("Button_SetApply")));

    // The popup of the old sword, now in the bag, beside the sword she wears.
    eng::GameObject* old = iconOn(bag("Inv_1"));
    ASSERT_TRUE(old);
    old->GetComponent<Item_Cntr>()->OpenItemInfoWindow("Item");
    engine().step();
    ASSERT_TRUE(obj("CanvasItemInfo/ItemInfoWindow_Princess")->activeSelf());
    save("popup");
    const eng::Rect popup = eng::Layout::screenRect(obj("CanvasItemInfo/ItemInfoWindow"));
    const eng::Rect worn = eng::Layout::screenRect(obj("CanvasItemInfo/ItemInfoWindow_Princess"));
    EXPECT_LE(worn.xMax(), popup.x + 1) << "the two windows stand side by side";
    for (const eng::Rect& r : {popup, worn}) {
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.xMax(), eng::Application::screenWidth());
    }

    ASSERT_TRUE(tap("CanvasItemInfo/ItemInfoWindow/Button_SetInfo"));
    save("set_window");

    // Every text of these screens fits its box in every language.
    eng::sdl::TextRenderer fonts;
    ASSERT_TRUE(fonts.ready()) << "DejaVu Sans and Noto Sans CJK are needed (fonts-dejavu-core, fonts-noto-cjk)";
    for (const char* lang : kLanguages) {
        SCOPED_TRACE(lang);
        prefs().SetString(Keys::Lang, lang);
        fonts.setChineseFace(std::string(lang) == "CH2" ? eng::sdl::Face::ChineseTraditional
                                                        : eng::sdl::Face::ChineseSimplified);
        for (const char* canvas : {"CanvasInv", "CanvasItemInfo"})
            for (Word_Label_Cntr* w : obj(canvas)->GetComponentsInChildren<Word_Label_Cntr>()) w->Refresh();
        obj("CanvasItemInfo/SetInfoWindow_Princess")->SetActive(false);  // it stays until closed
        im().ShowPrincessInfo("A");
        im().OpenSetApplyInfoWindow();
        old->GetComponent<Item_Cntr>()->OpenItemInfoWindow("Item");
        ASSERT_TRUE(tap("CanvasItemInfo/ItemInfoWindow/Button_SetInfo")) << err_.str();
        ASSERT_TRUE(tap("CanvasItemInfo/ItemInfoWindow_Princess/Button_SetInfo")) << err_.str();
        expectTextsFit(fonts, doll());
        expectTextsFit(fonts, "CanvasInv/InvSetInfo");
        expectTextsFit(fonts, "CanvasItemInfo");
    }
    EXPECT_TRUE(fonts.missingGlyphs().empty()) << "a character no font has";
}

}  // namespace
}  // namespace invtest
