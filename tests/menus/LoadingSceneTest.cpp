// The way between "Battle" and "Main" through the loading screen, and the memory clearing
// around it.
#include <gmock/gmock.h>

#include <set>

#include "MenusFixture.h"
#include "core/Keys.h"
#include "core/Lang_Manager_Cntr.h"
#include "menus/Loading_Manager_Cntr.h"
#include "menus/MemoryManager.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/Widgets.h"

namespace menustest {
namespace {

class LoadingSceneTest : public MenusFixture {
protected:
    // Steps until the scene changes (at most `frames`); the new scene's name.
    std::string nextScene(int frames = 120) {
        const std::string from = engine().sceneName();
        for (int i = 0; i < frames && engine().sceneName() == from; ++i) engine().step();
        return engine().sceneName();
    }
};

// After a battle the way back shows one tip in the stored language and one portrait, then opens
// "Main" on the next frame; TargetScene is left for the lobby.
TEST_F(LoadingSceneTest, BattleToMainPassesThroughLoadingWithATipInTheStoredLanguage) {
    for (const char* lang : {"JP", "KO", "CH2"}) {
        SCOPED_TRACE(lang);
        fresh();
        firstRun();
        prefs().SetString(Keys::Lang, lang);
        choose("A");
        team({"A"});
        loadBattle();
        winBattle();
        bm().ButtonClick_GoToLobby();
        ASSERT_EQ(nextScene(), "Loading");
        EXPECT_EQ(prefs().GetString(Keys::TargetScene), "Main");
        auto& loading = *script<Loading_Manager_Cntr>("Loading_Manager");
        auto& words = *script<Lang_Manager_Cntr>("Lang_Manager");
        std::set<std::string> tips;
        for (int n = 0; n < Loading_Manager_Cntr::kTipCount; ++n) {
            EXPECT_EQ(loading.TipList[static_cast<size_t>(n)], words.GetText("LOADING_TIP_" + std::to_string(n)));
            EXPECT_NE(loading.TipList[static_cast<size_t>(n)], "") << n;
            tips.insert(loading.TipList[static_cast<size_t>(n)]);
        }
        EXPECT_EQ(tips.size(), 28u) << "every tip is its own";
        EXPECT_EQ(textAt("CanvasMain/Txt_Tip"), loading.TipList[static_cast<size_t>(loading.ShownTip)]);
        ASSERT_EQ(loading.ShownPrincess.size(), 1u);
        const std::string portrait = "CanvasMain/Princess/Princess_" + loading.ShownPrincess;
        EXPECT_TRUE(shown(portrait));
        EXPECT_EQ(path(portrait)->GetComponent<eng::Image>()->sprite,
                  "Sprite/Princess/Portrait/Princess_" + loading.ShownPrincess + "_Idle");
        int portraits = 0;
        for (char t = 'A'; t <= 'L'; ++t) portraits += shown(std::string("CanvasMain/Princess/Princess_") + t);
        EXPECT_EQ(portraits, 1);

        const uint64_t frame = engine().frameCount();
        ASSERT_EQ(nextScene(), "Main");
        EXPECT_LE(engine().frameCount() - frame, 2u);
    }
}

// Portraits come from all twelve letters, owned or not.
TEST_F(LoadingSceneTest, PortraitsAndTipsAreDrawnFromAll) {
    // Seeded: from the clock, about one run in two thousand leaves a tip out of 300 draws.
    eng::Random::seed(7);
    firstRun();
    std::set<std::string> letters;
    std::set<int> tips;
    for (int i = 0; i < 300; ++i) {
        prefs().SetString(Keys::TargetScene, "Main");
        ASSERT_TRUE(engine().LoadSceneNow("Loading"));
        auto& loading = *script<Loading_Manager_Cntr>("Loading_Manager");
        letters.insert(loading.ShownPrincess);
        tips.insert(loading.ShownTip);
    }
    EXPECT_EQ(letters.size(), 12u);
    EXPECT_EQ(tips.size(), 28u);
}

// Only the two scenes of the game are loaded from here; any other stored value lands in the lobby.
TEST_F(LoadingSceneTest, TargetSceneOtherThanMainOrBattleLoadsMain) {
    struct Case {
        const char *stored, *loaded;
    };
    for (const Case c : {Case{"Battle", "Battle"}, Case{"Main", "Main"}, Case{"", "Main"}, Case{"Loading", "Main"},
                         Case{"battle", "Main"}, Case{"../Scene/Battle", "Main"}, Case{"Nowhere", "Main"}}) {
        SCOPED_TRACE(c.stored);
        fresh();
        firstRun();
        choose("A");
        team({"A"});
        prefs().SetString(Keys::TargetScene, c.stored);
        ASSERT_TRUE(engine().LoadSceneNow("Loading"));
        EXPECT_EQ(nextScene(), c.loaded);
        if (std::string(c.stored) != c.loaded) {
            EXPECT_EQ(logCount("is neither \"Main\" nor \"Battle\""), 1u);
        }
    }
}

TEST(MemoryManagerTest, OneInstanceThatDropsOnlyUnusedAssets) {
    MemoryManager& first = Singleton<MemoryManager>::Instance();
    EXPECT_EQ(&first, &Singleton<MemoryManager>::Instance());
    EXPECT_EQ(first.OnMemoryClear(), 0u) << "no engine, nothing to do";

    eng::Engine engine;
    eng::SpriteRef held = eng::Sprite::load("Sprite/Held");
    eng::Sprite::load("Sprite/Dropped");
    // A sprite nobody holds goes at the first clear; the second clear finds nothing left.
    EXPECT_EQ(first.OnMemoryClear(), 1u);
    EXPECT_EQ(first.OnMemoryClear(), 0u);
    EXPECT_EQ(eng::Sprite::load("Sprite/Held"), held) << "what is in use stays cached";
    engine.LoadSceneNow("Nowhere");
    EXPECT_EQ(&first, &Singleton<MemoryManager>::Instance()) << "the instance outlives scenes";
}

}  // namespace
}  // namespace menustest
