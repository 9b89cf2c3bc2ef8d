// Every fixed label of the three scenes fits its box in all five languages: the word is set in
// the window's own fonts at the size the window draws it, wrapped at the box's width, and the
// block must be no wider and no taller than the box (a button's word a little narrower still). A label under a closed window counts too,
// since a player opens it later. Labels whose word grows past its box in one language (a German
// length in English, a long Japanese sentence) show here before anyone has to find the screen.
#include <SDL_ttf.h>

#include <pugixml.hpp>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "MenusFixture.h"
#include "core/Lang_Manager_Cntr.h"
#include "core/Localization.h"
#include "menus/Word_Label_Cntr.h"
#include "platform/SystemInfo.h"
#include "platform/Ui.h"
#include "platform/sdl/TextRenderer.h"
#include "support/HiddenWindow.h"

namespace menustest {
namespace {

class WordLabelFitTest : public MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        std::string error;
        window_ = testsupport::openHiddenWindow(engine(), error);
        ASSERT_TRUE(window_) << error;
    }
    void TearDown() override {
        window_.reset();
        MenusFixture::TearDown();
    }

    // The label is a button's own word: on the button, or on a child that fills most of it (the
    // name line of a tall card is not).
    static bool labelsAButton(eng::GameObject* o, const eng::Rect& r) {
        if (o->GetComponent<eng::Button>()) return true;
        eng::GameObject* p = o->parent();
        if (!p || !p->GetComponent<eng::Button>()) return false;
        const eng::Rect b = eng::Layout::screenRect(p);
        return r.width >= 0.8f * b.width && r.height >= 0.5f * b.height;
    }
    // Whether `shown` fits the text box `o` as the window draws it there (same pixel size, wrap
    // width and inset); `why` tells the block's size against the box's. False with an empty `why`
    // when nothing is drawn (no font, a box of no size).
    static bool fits(eng::sdl::TextRenderer& fonts, eng::GameObject* o, const std::string& shown, std::string& why) {
        auto* text = o->GetComponent<eng::Text>();
        if (!text) return false;
        const eng::Rect r = eng::Layout::screenRect(o);
        eng::RectMap toCanvas;
        eng::Rect local;
        float scale = 1.0f;
        if (eng::Layout::localToCanvas(o, toCanvas, local) && local.height > 0.0f && r.height > 0.0f)
            scale = r.height / local.height;
        const int px = static_cast<int>(std::lround(text->fontSize * scale));
        if (px < 2 || r.width < 1.0f) return false;
        const int wrap = text->wrap ? static_cast<int>(std::ceil(r.width)) : 0;
        SDL_Surface* block = fonts.renderBlock(eng::parseColorMarkup(shown, text->color), px, wrap,
                                               text->leftAligned() ? eng::sdl::Align::Left : eng::sdl::Align::Center);
        if (!block) return false;
        // A left-aligned line starts a little inside its box; a text that wraps is set to the box's
        // whole width and may run into that inset.
        const float inset = text->leftAligned() && !text->wrap ? std::min(r.width * 0.05f, px * 0.5f) : 0.0f;
        // A button's word keeps a little clear of the button's edges.
        const float margin = labelsAButton(o, r) ? r.width * 0.04f : 0.0f;
        const bool ok = block->w <= r.width - inset - 2 * margin + 1.0f && block->h <= r.height + 1.0f;
        std::ostringstream line;
        line << "\"" << shown << "\" is " << block->w << "x" << block->h << " in a box of " << std::lround(r.width)
             << "x" << std::lround(r.height);
        why = line.str();
        SDL_FreeSurface(block);
        return ok;
    }
    // The labels of the loaded scene whose word does not fit, one line each.
    std::vector<std::string> misfits(eng::sdl::TextRenderer& fonts, const std::string& lang, int& measured) {
        auto* words = script<Lang_Manager_Cntr>("Lang_Manager");
        std::vector<std::string> out;
        std::vector<eng::GameObject*> stack = engine().roots();
        while (!stack.empty()) {
            eng::GameObject* o = stack.back();
            stack.pop_back();
            for (eng::GameObject* c : o->children()) stack.push_back(c);
            auto* label = o->GetComponent<Word_Label_Cntr>();
            if (!label || !o->GetComponent<eng::Text>() || !words) continue;
            const std::string word = words->GetText(label->Word);
            if (word.empty()) continue;
            std::string why;
            const bool ok = fits(fonts, o, word, why);
            if (why.empty()) continue;
            ++measured;
            if (!ok) out.push_back(lang + " " + o->path() + " (" + label->Word + "): " + why);
        }
        return out;
    }

    std::unique_ptr<eng::sdl::GameWindow> window_;
};

TEST_F(WordLabelFitTest, EveryLabelFitsItsBoxInEveryLanguage) {
    std::vector<std::string> found;
    int scenes = 0;
    for (const char* lang : {"KO", "EN", "JP", "CH1", "CH2"}) {
        for (const auto& [scene, manager] : {std::pair{"Main", "Title_Manager"}, std::pair{"Battle", "Battle_Manager"},
                                             std::pair{"Loading", "Loading_Manager"}}) {
            fresh();  // a new engine, store and window
            // Opened after the window, which owns the font library while it lives.
            eng::sdl::TextRenderer fonts;
            ASSERT_TRUE(fonts.ready()) << "no fonts installed";
            eng::SystemInfo::overrideLanguage(lang);
            Localization::SetCurrentCode("");
            fonts.setChineseFace(std::string(lang) == "CH2" ? eng::sdl::Face::ChineseTraditional
                                                            : eng::sdl::Face::ChineseSimplified);
            if (std::string(scene) != "Main") firstRun();  // the first-run data, then the scene itself
            ASSERT_TRUE(engine().LoadSceneNow(scene)) << scene;
            // The loading screen moves on at its first frame; its labels are measured as it opens.
            if (std::string(scene) != "Loading") engine().step();
            ASSERT_TRUE(eng::Find(manager)) << scene << " is not the scene shown";
            ++scenes;
            int measured = 0;
            for (const std::string& m : misfits(fonts, lang, measured)) found.push_back(std::string(scene) + ": " + m);
            EXPECT_GE(measured, 1) << scene << " " << lang << ": no label measured";
        }
    }
    EXPECT_EQ(scenes, 15);
    std::ostringstream all;
    for (const std::string& f : found) all << "\n  " << f;
    EXPECT_TRUE(found.empty()) << found.size() << " labels do not fit:" << all.str();
}

// Every item of the five catalogues fits the popup as the window draws it: its name on the name
// line, its description in the description box, and its name on a row of the set window.
TEST_F(WordLabelFitTest, EveryItemNameAndDescriptionFitsThePopupInEveryLanguage) {
    struct Box {
        const char* path;
        const char* field;
    };
    const Box boxes[] = {{"CanvasItemInfo/ItemInfoWindow/Txt_ItemName", "Name"},
                         {"CanvasItemInfo/ItemInfoWindow/Txt_Desc", "Desc"},
                         {"CanvasItemInfo/SetInfoWindow/SetInfo/Txt_Set_1", "Name"}};
    std::vector<std::string> found;
    int measured = 0;
    for (const char* lang : {"KO", "EN", "JP", "CH1", "CH2"}) {
        fresh();
        eng::sdl::TextRenderer fonts;
        ASSERT_TRUE(fonts.ready()) << "no fonts installed";
        fonts.setChineseFace(std::string(lang) == "CH2" ? eng::sdl::Face::ChineseTraditional
                                                        : eng::sdl::Face::ChineseSimplified);
        ASSERT_TRUE(engine().LoadSceneNow("Main"));
        engine().step();
        pugi::xml_document doc;
        const std::string file = std::string(PRINCESS_SOURCE_DIR) + "/assets/XML/Item_" + lang + ".xml";
        ASSERT_TRUE(doc.load_file(file.c_str())) << file;
        for (const Box& box : boxes) {
            eng::GameObject* o = path(box.path);
            ASSERT_TRUE(o) << box.path;
            for (const pugi::xml_node& item : doc.first_child().children("Item")) {
                const std::string value = item.attribute(box.field).as_string();
                if (value.empty()) continue;
                ++measured;
                if (std::string why; !fits(fonts, o, value, why))
                    found.push_back(std::string(lang) + " " + item.attribute("Code").as_string() + " in " + box.path +
                                    ": " + why);
            }
        }
    }
    EXPECT_GT(measured, 5 * 600);
    std::ostringstream all;
    for (size_t i = 0; i < found.size() && i < 40; ++i) all << "\n  " << found[i];
    EXPECT_TRUE(found.empty()) << found.size() << " texts do not fit:" << all.str();
}

}  // namespace
}  // namespace menustest
