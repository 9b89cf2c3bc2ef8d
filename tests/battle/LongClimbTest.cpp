// A ten-hour climb: one endless-dungeon climb (mode 0) played headless on the virtual clock by
// the tests' automatic player for ten hours of game time, in one scene, with the team of
// LongClimb.h: the waves keep coming for hours and the fight goes on to the end. Every ten
// minutes of game time the engine's counts (objects, components, timed calls, routines,
// indexes, caches, log lines), the game's own pools and records (effects, damage numbers, sound
// players, the names and messages kept for tests) and the heap's bytes in use are read. After the warm-up none may
// grow past what the warm-up reached, give or take an eighth (a pool may still meet a wave a
// little more crowded, a trimmed record swings between its bounds; the heap a twentieth).
// Should the climb end before ten hours, the next one starts in the same engine, as a player
// would go on.
//
// The sanitizer build, where a battle runs about 18 times slower, plays the climb's first
// ten minutes for memory faults only: its records have not reached their bounds by then.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "AutoPlayer.h"
#include "BattleTestFixture.h"
#include "LongClimb.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Random.h"
#include "presentation/Ani_Manager_Cntr.h"
#include "presentation/DamageValue_Manager_Cntr.h"

namespace battletest {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr double kPlaySeconds = 600;
constexpr bool kCheckFlat = false;
#else
constexpr double kPlaySeconds = 36000;
constexpr bool kCheckFlat = true;
#endif
constexpr double kSampleEvery = 600;
// The warm-up: every kind of enemy the team meets for hours has come, every pool has grown to
// what a crowded wave needs.
constexpr double kWarmUp = kPlaySeconds * 0.4;

using Sample = std::map<std::string, size_t>;

class LongClimbTest : public BattleFixture {
protected:
    void startClimb() {
        chooseClimb(prefs());
        loadBattle();
    }

    template <class T>
    T* scriptOrNull(const char* object) {
        eng::GameObject* o = eng::Find(object);
        return o ? o->GetComponent<T>() : nullptr;
    }
    static size_t pooled(const std::map<std::string, std::vector<eng::ObjectRef>>& pools) {
        size_t n = 0;
        for (const auto& [name, stack] : pools) n += stack.size();
        return n;
    }

    Sample sample() {
        const eng::Engine::Counts c = engine().counts();
        Sample s{{"objects", c.objects},
                 {"components", c.components},
                 {"updaters", c.updaters},
                 {"pending starts", c.pendingStarts},
                 {"timed calls", c.timedCalls},
                 {"timed call entries", c.timedCallEntries},
                 {"routines", c.routines},
                 {"routine entries", c.routineEntries},
                 {"names", c.names},
                 {"tags", c.tags},
                 {"systems", c.systems},
                 {"hooks", c.hooks},
                 {"states", c.states},
                 {"cached assets", c.cachedAssets},
                 {"log lines", c.logLines},
                 {"audio log", eng::AudioLog::entries(engine()).size()},
                 {"opened addresses", eng::Application::openedUrls().size()}};
        if (auto* ani = scriptOrNull<Ani_Manager_Cntr>("Ani_Manager")) s["effect pools"] = pooled(ani->Pools);
        if (auto* dmg = scriptOrNull<DamageValue_Manager_Cntr>("DamageValue_Manager"))
            s["damage number pools"] = pooled(dmg->Pools);
        Sound_Manager_Cntr& snd = sound();
        s["sound players"] = static_cast<size_t>(snd.Pool.PlayersMade);
        s["sound clip names"] = snd.Clips.size();
        s["music names"] = snd.Music.size();
        if (auto* ui = scriptOrNull<UI_Sound_Manager_Cntr>("UI_Sound_Manager")) {
            s["interface sound players"] = static_cast<size_t>(ui->Pool.PlayersMade);
            s["interface clip names"] = ui->Clips.size();
        }
        s["messages shown"] = systemManager().Received.size();
        s["scores reported"] = gpgs().Received.size();
        s["achievements reported"] = gpgs().Achievements.size();
        s["story calls"] = chat().Received.size() + chat().PlayedScenes.size();
        s["heap bytes in use"] = mallinfo2().uordblks;
        return s;
    }
};

TEST_F(LongClimbTest, TenHoursOfClimbingKeepEveryCountFlat) {
    eng::Random::seed(35);
    firstRun();
    prefs().enableWriteLog(false);  // the fixture's record of every write is the test's, not the game's
    writeClimbTeam(prefs());
    startClimb();
    AutoPlayer player;
    std::vector<std::pair<double, Sample>> samples;
    double played = 0, next = 0;
    int climbs = 1, waves = 0;
    bool talkSkipped = false;
    while (played + since() < kPlaySeconds) {
        player.step();
        engine().step();
        if (bm().BattleEnd_YN == "Y" && !talkSkipped) {
            talkSkipped = true;
            skipStory();
        }
        if (played + since() >= next) {
            samples.emplace_back(played + since(), sample());
            next += kSampleEvery;
        }
        if (results() > 0) {  // the climb is over: the next one, in the same engine
            waves += bm().Wave;
            played += since();
            ++climbs;
            talkSkipped = false;
            startClimb();
        }
        ASSERT_EQ(engine().errorCount(), 0u) << eng::Log::lines().back();
    }
    waves += bm().Wave;
    std::printf("ten-hour climb: %d climb(s), %d waves, %zu samples\n", climbs, waves, samples.size());
    Sample warm, later;
    for (const auto& [t, s] : samples)
        for (const auto& [name, n] : s) {
            Sample& into = t < kWarmUp ? warm : later;
            into[name] = std::max(into[name], n);
        }
    for (const auto& [name, n] : later) {
        std::printf("  %-24s warm-up %9zu, later %9zu, end %9zu\n", name.c_str(), warm[name], n,
                    samples.back().second.at(name));
        const size_t slack = name == "heap bytes in use" ? warm[name] / 20 : warm[name] / 8 + 4;
        if (kCheckFlat) {
            EXPECT_LE(n, warm[name] + slack) << name << " grew after the warm-up";
        }
    }
}

}  // namespace
}  // namespace battletest
