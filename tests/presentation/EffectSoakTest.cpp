// Whole battles played by the automatic player: every effect the fighters ask for is shown for
// its lifetime and handed back, and no pool grows past what was on screen at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>

#include "battle/AutoPlayer.h"
#include "battle/BattleTestFixture.h"
#include "presentation/Ani_Manager_Cntr.h"
#include "presentation/DamageValue_Manager_Cntr.h"
#include "platform/Random.h"
#include "presentation/EffectCatalogue.h"

namespace battletest {
namespace {

class EffectSoakTest : public BattleFixture {
protected:
    // Every effect instance of the scene, shown or not.
    std::vector<eng::GameObject*> instances() {
        std::vector<eng::GameObject*> out;
        std::function<void(eng::GameObject*)> walk = [&](eng::GameObject* o) {
            if (o->GetComponent<EffectInstance>()) out.push_back(o);
            for (eng::GameObject* c : o->children()) walk(c);
        };
        for (eng::GameObject* r : engine().roots()) walk(r);
        return out;
    }
    // Plays floor 0 of dungeon A until the result opens; returns the pool sizes at the end and
    // checks, frame by frame, that no timed effect outstays its lifetime.
    eng::ValueTable playOne(bool watch) {
        fresh();
        eng::Random::seed(1);
        firstRun();
        choose("A");
        loadBattle();
        AutoPlayer player;
        const EffectCatalogue& cat = EffectCatalogue::get();
        std::map<eng::GameObject*, double> shownSince;
        std::map<std::string, int> mostAtOnce;
        for (long frame = 0; frame < 60L * 900 && results() == 0; ++frame) {
            player.step();
            engine().step();
            // A look every frame: between sparser looks an instance can be handed back and shown
            // again, which would read as one long stay.
            if (!watch) continue;
            std::map<std::string, int> now;
            for (eng::GameObject* o : instances()) {
                if (!o->activeSelf()) {
                    shownSince.erase(o);
                    continue;
                }
                const EffectRow* row = cat.find(o->name());
                if (!row) continue;
                ++now[row->pool];
                auto [it, added] = shownSince.emplace(o, engine().time());
                if (!row->kept && row->floor < 0) {
                    EXPECT_LE(engine().time() - it->second, row->lifetime + 0.15) << o->name() << " stays too long";
                }
            }
            for (const auto& [pool, n] : now) mostAtOnce[pool] = std::max(mostAtOnce[pool], n);
        }
        EXPECT_GT(results(), 0u) << "the battle did not end";
        auto& ani = *eng::Find("Ani_Manager")->GetComponent<Ani_Manager_Cntr>();
        if (watch) {
            for (const auto& [pool, size] : ani.PoolSizes())
                EXPECT_LE(size.asInt(), mostAtOnce[pool] + 2) << pool << " holds more than was ever shown at once";
        }
        return ani.PoolSizes();
    }
};

TEST_F(EffectSoakTest, PoolsAfterTwentyBattlesAreThoseAfterOne) {
    const eng::ScriptClass* c = eng::ScriptRegistry::find("Princess_Cntr");
    if (!c || !c->findMethod("AniEvent")) GTEST_SKIP() << "princesses do not strike yet";
    // As many battles as the battle soak plays (PRINCESS_SOAK_BATTLES, 20 by default).
    const char* env = std::getenv("PRINCESS_SOAK_BATTLES");
    const int battles = env && std::atoi(env) > 0 ? std::atoi(env) : 20;
    const eng::ValueTable first = playOne(true);
    ASSERT_FALSE(HasFailure());
    EXPECT_FALSE(first.empty());
    for (int battle = 2; battle <= battles && !HasFailure(); ++battle)
        EXPECT_EQ(playOne(false), first) << "battle " << battle;
}

}  // namespace
}  // namespace battletest
