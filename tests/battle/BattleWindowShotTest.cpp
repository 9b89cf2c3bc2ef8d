// The battle as the window draws it: the day's talk, the fight with a princess's menu open, a hit
// with its numbers, a skill's cut-in, a won and a lost battle, the skill window and the Defeat
// window with no gauge on them, and a result window in Japanese. Each picture is saved in the build
// folder as artefacts/battle_<screen>.png for a person to look at; none of the screens may ask for
// a picture that has no file (the figures drawn in motion aside), and the background covers the
// whole view however the camera moves.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "AutoPlayer.h"
#include "BattleTestFixture.h"
#include "core/Keys.h"
#include "core/Localization.h"
#include "platform/DrawOrder.h"
#include "platform/SystemInfo.h"
#include "platform/Ui.h"
#include "platform/Camera.h"
#include "platform/HeadlessDriver.h"
#include "platform/sdl/GameWindow.h"
#include "platform/sdl/Placeholder.h"
#include "support/HiddenWindow.h"
#include "support/MissingPictures.h"

namespace battletest {
namespace {

using testsupport::Picture;

class BattleWindowShotTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        open();
    }
    void TearDown() override {
        window_.reset();
        BattleFixture::TearDown();
    }
    void open() {
        std::string error;
        window_ = testsupport::openGameWindow(engine(), error);
        ASSERT_TRUE(window_) << error;
    }
    // A battle of dungeon A floor 1 for the first-run team, its talk still on.
    void startBattle() {
        firstRun();
        choose("A");
        eng::Log::clear();
        ASSERT_TRUE(engine().LoadSceneNow("Battle"));
        t0_ = engine().time();
    }
    Picture draw() {
        window_->pollEvents(engine());
        window_->drawFrame(engine());
        return Picture(window_->readFrame());
    }
    void save(const std::string& screen) {
        draw();
        const std::filesystem::path dir(PRINCESS_ARTEFACT_DIR);
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(window_->saveScreenshot((dir / ("battle_" + screen + ".png")).string()));
        EXPECT_EQ(testsupport::missingPictures(), std::vector<std::string>{}) << screen;
    }
    static uint32_t px(const SDL_Surface* s, int x, int y) {
        return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF;
    }
    // The battle's background draws over all four corners and the middle of the edges.
    bool backgroundCoversTheView() {
        eng::GameObject* bg = path("BG");
        if (!bg) return false;
        const Picture with = draw();
        bg->SetActive(false);
        const Picture without = draw();
        bg->SetActive(true);
        const int w = with->w, h = with->h;
        for (auto [x, y] : {std::pair{1, 1}, std::pair{w - 2, 1}, std::pair{1, h - 2}, std::pair{w - 2, h - 2},
                            std::pair{w / 2, 1}, std::pair{w / 2, h - 2}, std::pair{1, h / 2}, std::pair{w - 2, h / 2}})
            if (px(with.get(), x, y) == px(without.get(), x, y)) return false;
        return true;
    }
    // Plays with the automatic player until `done` holds; false when a minute passes first.
    template <class Done>
    bool playUntil(AutoPlayer& player, Done done) {
        const double end = since() + 60;
        while (since() < end) {
            player.step();
            at(since() + eng::Engine::kFixedFrame);
            if (done()) return true;
        }
        return false;
    }

    // A battle of dungeon A at its hardest for a team with a support princess, its talk skipped.
    void startHardBattle() {
        firstRun();
        choose("A");
        team({"A", "B", "C", "D"});
        prefs().SetInt(Keys::DungeonDifficulty("A"), 5);
        loadBattle();
        at(3.0);
    }
    // Two colours a player tells apart: what shows faintly through a see-through window (at most
    // 15 % of the world behind an 85 % panel) does not count, a gauge drawn on it does.
    static bool apart(uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > 48) return true;
        return false;
    }
    // Pixels inside the object's rectangle that change when every world canvas is switched off,
    // and how many world canvases there were.
    int worldPixelsOn(const std::string& window, int& worldCanvases) {
        const eng::Rect r = eng::Layout::screenRect(path(window));
        std::vector<eng::Canvas*> world;
        for (const eng::DrawItem& d : eng::DrawOrder::list(engine()))
            if (d.kind == eng::DrawItem::Kind::WorldCanvas) world.push_back(static_cast<eng::Canvas*>(d.source));
        worldCanvases = static_cast<int>(world.size());
        const Picture with = draw();
        for (eng::Canvas* c : world) c->setEnabled(false);
        const Picture without = draw();
        for (eng::Canvas* c : world) c->setEnabled(true);
        int changed = 0;
        const int h = with->h;
        for (int y = std::max(0, static_cast<int>(h - r.yMax()) + 1); y < std::min(h, static_cast<int>(h - r.y)) - 1;
             ++y)
            for (int x = std::max(0, static_cast<int>(r.x) + 1); x < std::min(with->w, static_cast<int>(r.xMax())) - 1;
                 ++x)
                changed += apart(px(with.get(), x, y), px(without.get(), x, y));
        return changed;
    }

    std::unique_ptr<eng::sdl::GameWindow> window_;
};

TEST_F(BattleWindowShotTest, TalkMenuHitAndSkill) {
    startBattle();
    at(2.0);
    ASSERT_TRUE(shown("CanvasChat/ChatWindow")) << "day 1's battle talk";
    save("talk");
    EXPECT_TRUE(backgroundCoversTheView()) << "during the talk";
    skipStory();
    at(since() + 1.5);

    // A tap on the first princess opens her action menu: each button shows its skill's picture.
    eng::GameObject* first = nullptr;
    for (eng::GameObject* p : eng::FindGameObjectsWithTag("Princess"))
        if (p->GetComponent<Princess_Cntr>()->Princess_Position == "Front") first = p;
    ASSERT_TRUE(first);
    first->GetComponent<Princess_Cntr>()->OpenPrincessActionMenu();
    at(since() + 0.3);
    ASSERT_TRUE(first->Find("CanvasUI/Menu") && first->Find("CanvasUI/Menu")->activeInHierarchy());
    for (const char* b : {"Button_Attack", "Button_Skill_1", "Button_Skill_2", "Button_Skill_3", "Button_Skill_4"}) {
        eng::GameObject* img = first->Find(std::string("CanvasUI/Menu/") + b + "/Image");
        ASSERT_TRUE(img) << b;
        EXPECT_NE(img->GetComponent<eng::Image>()->sprite, "") << b;
    }
    save("menu");
    tcm().ClosePrincessActionMenu(first->GetComponent<Princess_Cntr>()->Princess_No);

    AutoPlayer plain(false);
    ASSERT_TRUE(playUntil(plain, [&] { return numbersShown(); }));
    save("hit");
    EXPECT_TRUE(backgroundCoversTheView()) << "when a hit shakes the camera";

    // A skill with its cut-in, ordered by her own button as a player's taps do: her third skill
    // shows her portrait sliding in over the battle.
    eng::GameObject* cutIn = path("CanvasSkillPortrait/SkillPortrait");
    ASSERT_TRUE(cutIn);
    at(since() + 1.0);  // the hit's order is done
    auto* pc = first->GetComponent<Princess_Cntr>();
    pc->Behavior = pc->Max_Behavior;
    pc->OpenPrincessActionMenu();
    at(since() + 0.1);
    std::ostringstream out, err;
    eng::Driver driver(engine(), out, err);
    ASSERT_TRUE(driver.run("tap " + first->path() + "/CanvasUI/Menu/Button_Skill_3")) << err.str();
    const double until = since() + 3;
    while (since() < until && !cutIn->activeInHierarchy()) at(since() + eng::Engine::kFixedFrame);
    ASSERT_TRUE(cutIn->activeInHierarchy()) << tcm().Selected_Princess_Action;
    at(since() + 0.1);
    save("skill");
    EXPECT_TRUE(backgroundCoversTheView()) << "in a skill's zoom";
}

TEST_F(BattleWindowShotTest, WinAndLoss) {
    startBattle();
    skipStory();
    winBattle();
    ASSERT_TRUE(shown("CanvasResult/DungeonResultWindow"));
    save("win");

    fresh();  // a new engine, store and window
    startBattle();
    skipStory();
    loseBattle();
    ASSERT_TRUE(shown("CanvasResult/DungeonResultWindow"));
    save("loss");
}

// Nothing of the world (gauges, numbers, hints on world canvases) shows on an open window:
// switching every world canvas off changes no pixel inside it.
TEST_F(BattleWindowShotTest, NoGaugeOnTheDefeatAndSkillWindows) {
    startHardBattle();
    int world = 0;
    std::ostringstream out, err;
    eng::Driver driver(engine(), out, err);
    ASSERT_TRUE(driver.run("tap CanvasPad/Support/Button_SkillWindow")) << err.str();
    ASSERT_TRUE(shown("CanvasInv/InvSkill"));
    save("skill_window");
    EXPECT_EQ(worldPixelsOn("CanvasInv/InvSkill", world), 0);
    EXPECT_GT(world, 0) << "the gauges are there, under the window";
    ASSERT_TRUE(driver.run("tap CanvasInv/InvSkill/Button_Close")) << err.str();

    loseBattle();
    ASSERT_TRUE(shown("CanvasResult/DungeonResultWindow"));
    save("defeat_window");
    EXPECT_EQ(worldPixelsOn("CanvasResult/DungeonResultWindow", world), 0);
    EXPECT_GT(world, 0);
}

// A Japanese result window shows no Latin letter.
TEST_F(BattleWindowShotTest, TheJapaneseResultWindowShowsNoEnglish) {
    eng::SystemInfo::overrideLanguage("JP");
    Localization::SetCurrentCode("");
    startHardBattle();
    winBattle();
    const std::string window = "CanvasResult/DungeonResultWindow";
    ASSERT_TRUE(shown(window));
    save("result_jp");
    int texts = 0;
    std::vector<eng::GameObject*> stack{path(window)};
    while (!stack.empty()) {
        eng::GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        for (eng::GameObject* c : o->children()) stack.push_back(c);
        auto* t = o->GetComponent<eng::Text>();
        if (!t || t->text.empty() || t->text == "x") continue;  // the cross of a count is a sign
        ++texts;
        for (char ch : t->plainText())
            EXPECT_FALSE((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) << o->path() << ": " << t->text;
    }
    EXPECT_GT(texts, 5);
}

}  // namespace
}  // namespace battletest
