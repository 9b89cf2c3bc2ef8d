// The battle as the window draws it: the day's talk, the fight with a princess's menu open, a hit
// with its numbers, a skill's cut-in, a won and a lost battle. Each picture is saved in the build
// folder as artefacts/battle_<screen>.png for a person to look at; none of the screens may ask for
// a picture that has no file (the figures drawn in motion aside), and the background covers the
// whole view however the camera moves.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "AutoPlayer.h"
#include "BattleTestFixture.h"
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
    bool numbersShown() {
        eng::GameObject* canvas = path("CanvasDamage");
        if (!canvas) return false;
        for (eng::GameObject* c : canvas->children())
            if (c->activeInHierarchy() && c->name().find("_Damage_Value") != std::string::npos) return true;
        return false;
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

}  // namespace
}  // namespace battletest
