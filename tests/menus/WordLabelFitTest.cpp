// Every fixed label of the three scenes fits its box in all five languages: the word is set in
// the window's own fonts at the size the window draws it, wrapped at the box's width, and the
// block must be no wider and no taller than the box (a button's word a little narrower still). A label under a closed window counts too,
// since a player opens it later. Labels whose word grows past its box in one language (a German
// length in English, a long Japanese sentence) show here before anyone has to find the screen.
#include <SDL_ttf.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "MenusFixture.h"
#include "core/Common.h"
#include "core/Data_Manager_Cntr.h"
#include "core/Item_Manager_Cntr.h"
#include "core/Keys.h"
#include "core/Lang_Manager_Cntr.h"
#include "core/Localization.h"
#include "menus/Word_Label_Cntr.h"
#include "platform/SystemInfo.h"
#include "platform/Ui.h"
#include "platform/sdl/TextRenderer.h"
#include "services/ServiceTables.h"
#include "services/ServiceWindow_Cntr.h"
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
        // A left-aligned line starts a little inside its box, and one that wraps is set that
        // much narrower.
        const float inset = text->leftAligned() ? std::min(r.width * 0.05f, px * 0.5f) : 0.0f;
        const int wrap = text->wrap ? static_cast<int>(std::ceil(r.width - inset)) : 0;
        SDL_Surface* block = fonts.renderBlock(eng::parseColorMarkup(shown, text->color), px, wrap,
                                               text->leftAligned() ? eng::sdl::Align::Left : eng::sdl::Align::Center);
        if (!block) return false;
        // A button's word keeps a little clear of the button's edges.
        const float margin = labelsAButton(o, r) ? r.width * 0.04f : 0.0f;
        // One line may stand a little taller than a tight box: its line height has room above and
        // below the letters.
        const bool oneLine = block->h < px * 1.8f;
        const float tallest = oneLine ? std::max(r.height + 1.0f, r.height * 1.15f) : r.height + 1.0f;
        const bool ok = block->w <= r.width - inset - 2 * margin + 1.0f && block->h <= tallest;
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

// The texts code puts into fixed boxes, in every language: each princess's five skill names and
// descriptions (with the numbers of the highest level) in the skill window, every set's bonus
// lines in the set window and the worn-set panel, the achievements and leaderboards of the game
// service, the shop's product descriptions in the information window and the loading screen's
// tips.
TEST_F(WordLabelFitTest, SkillSetServiceShopAndLoadingTextsFitTheirBoxesInEveryLanguage) {
    pugi::xml_document words;
    const std::string list = std::string(PRINCESS_SOURCE_DIR) + "/assets/XML/Lang.xml";
    ASSERT_TRUE(words.load_file(list.c_str())) << list;
    auto idsStarting = [&](const std::string& prefix) {
        std::vector<std::string> ids;
        for (const pugi::xml_node& w : words.first_child().children("Word"))
            if (std::string id = w.attribute("ID").as_string(); id.rfind(prefix, 0) == 0) ids.push_back(id);
        return ids;
    };
    const std::vector<std::string> products = idsStarting("PRODUCT_DESC_"), tips = idsStarting("LOADING_TIP_");
    ASSERT_FALSE(products.empty());
    ASSERT_EQ(tips.size(), 28u);
    std::vector<std::string> found;
    int measured = 0;
    auto measure = [&](eng::sdl::TextRenderer& fonts, const std::string& lang, const std::string& box,
                       const std::string& what, const std::string& shown) {
        eng::GameObject* o = path(box);
        ASSERT_TRUE(o) << box;
        if (shown.empty()) return;
        ++measured;
        if (std::string why; !fits(fonts, o, shown, why))
            found.push_back(lang + " " + what + " in " + box + ": " + why);
    };
    for (const char* lang : {"KO", "EN", "JP", "CH1", "CH2"}) {
        for (const char* scene : {"Main", "Loading"}) {
            fresh();
            eng::sdl::TextRenderer fonts;
            ASSERT_TRUE(fonts.ready()) << "no fonts installed";
            fonts.setChineseFace(std::string(lang) == "CH2" ? eng::sdl::Face::ChineseTraditional
                                                            : eng::sdl::Face::ChineseSimplified);
            prefs().SetString(Keys::Lang, lang);
            if (std::string(scene) == "Loading") {
                firstRun();
                ASSERT_TRUE(engine().LoadSceneNow("Loading"));
                auto* lc = script<Lang_Manager_Cntr>("Lang_Manager");
                for (const std::string& id : tips) measure(fonts, lang, "CanvasMain/Txt_Tip", id, lc->GetText(id));
                continue;
            }
            ASSERT_TRUE(engine().LoadSceneNow("Main"));
            engine().step();
            auto* lc = script<Lang_Manager_Cntr>("Lang_Manager");
            for (const char t : std::string("ABCDEFGHIJKL")) {
                const std::string T(1, t);
                for (int n = 0; n < 5; ++n) {
                    const std::string what = T + " skill " + std::to_string(n);
                    measure(fonts, lang, "CanvasInv/InvSkill/Skill_1/Txt_SkillName", what, Common::getSkillName(T, n));
                    measure(fonts, lang, "CanvasInv/InvSkill/Skill_1/Txt_SkillDesc", what,
                            Common::getSkillDesc(T, n, Data_Manager_Cntr::MaxSkillLevel - 1));
                }
            }
            auto* items = script<Item_Manager_Cntr>("Item_Manager");
            for (int set = 1; set <= Data_Manager_Cntr::SetCount; ++set)
                for (int pieces = 2; pieces <= 5; ++pieces) {
                    const std::string NN = Common::ChangeToStringNumber(set, 2);
                    const std::string what = "set " + NN + " at " + std::to_string(pieces);
                    const std::string bonus = items->GetSetApplyText(NN, pieces);
                    measure(fonts, lang, "CanvasItemInfo/SetInfoWindow/SetEffectInfo/Txt_SetEffect_Value_1", what,
                            bonus);
                    measure(fonts, lang, "CanvasInv/InvSetInfo/Txt_SetInfo_Value_1", what, bonus);
                }
            auto* service = script<ServiceWindow_Cntr>("Service_Windows");
            for (const services::Achievement& a : services::achievements())
                measure(fonts, lang, "CanvasServices/Service_Windows/AchievementWindow/Window/Row_1/Txt_Name", a.name,
                        service->AchievementTitle(a.name));
            for (const services::Leaderboard& b : services::leaderboards())
                measure(fonts, lang, "CanvasServices/Service_Windows/LeaderBoardWindow/Window/Row_1/Txt_Name", b.word,
                        lc->GetText(b.word));
            for (const std::string& id : products)
                measure(fonts, lang, "CanvasItemInfo/ItemInfoWindow/Txt_Desc", id, lc->GetText(id));
        }
    }
    EXPECT_GT(measured, 5 * (120 + 300 + 190 + 28));
    std::ostringstream all;
    for (size_t i = 0; i < found.size() && i < 40; ++i) all << "\n  " << found[i];
    EXPECT_TRUE(found.empty()) << found.size() << " texts do not fit:" << all.str();
}

}  // namespace
}  // namespace menustest
