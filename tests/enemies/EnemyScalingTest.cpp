// Enemy scaling: getStat_Enemy and checkMaxStat against values worked out by hand from the
// scaling formulas, the ranking overrides, the caps and the partners it needs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "EnemyFixture.h"

namespace enemytest {
namespace {

using ::testing::HasSubstr;

// A definition with round base values, put into the catalogue beside the real ones.
Enemy& addDefinition(Enemy_Manager_Cntr& m, const std::string& code) {
    auto e = std::make_unique<Enemy>();
    e->Code = code;
    e->Type_1 = "Tester";
    e->Name = "Round Numbers";
    e->Physics_Damage = 100;
    e->Magic_Damage = 5;
    e->Total_Damage = 105;
    e->Critical_Percent = 10;
    e->Critical_Damage = 50;
    e->ST_Regen = 10;
    e->Max_Behavior = 3;
    e->Max_HP = 1000;
    e->Physics_Defence = 50;
    e->Magic_Defence = 20;
    e->Avoid_Percent = 10;
    e->HP_Regen = 10;
    e->Stun_Reg = 10;
    e->EXP = 10;
    e->Level = 7;
    e->Skill_Level = 1;
    Enemy& ref = *e;
    m.HS_EnemyList[code] = std::move(e);
    return ref;
}

class EnemyScalingTest : public EnemyFixture {
protected:
    void SetUp() override {
        EnemyFixture::SetUp();
        addDefinition(manager(), "T");
    }
};

struct Expected {
    float Physics_Damage, ST_Regen, Start_Behavior, Max_HP, Physics_Defence, HP_Regen, EXP, Blood_Damage;
    int Skill_Level;
};

struct ScalingCase {
    const char* what;
    Selection sel;
    std::optional<int> wave;  // the director's wave, endless dungeon only
    Expected want;
};

TEST_F(EnemyScalingTest, ScaledStatsMatchTheFormulasWorkedByHand) {
    // Base: damage 100, ST_Regen 10, HP 1000, defence 50, HP_Regen 10, EXP 10, skill level 1.
    // h = difficulty, l = h/2, g = offset - 1, n = clear count.
    const ScalingCase cases[] = {
        // g = 0: every scaled value equals its base; skill level + offset 1.
        {"A, difficulty 0, first floor", {"A", 0, 0, 0}, {}, {100, 10, 0, 1000, 50, 10, 10, 10, 2}},
        // damage x (1 + 1.3 + 1) = 3.3, HP and defence x 5.3, HP_Regen x 4.3, EXP base + 3 base,
        // ST_Regen + 3.3 x 0.5, skill + 3 + 2; C at difficulty 2 starts with 1 point.
        {"C, difficulty 2, clear count 10", {"C", 2, 10, 0}, {}, {330, 11.65f, 1, 5300, 265, 43, 40, 10, 6}},
        // g = 7, l = 2, n x 0.03 = 0.9: damage x 7.4, HP x 12.9, HP_Regen x 10.9, EXP base + 9 base.
        {"H, difficulty 4, clear count 30", {"H", 4, 30, 0}, {}, {740, 14.95f, 2, 12900, 645, 109, 100, 10, 13}},
        // Z at the top of its floors: g = 9, n x 0.03 = 1.47: damage x 6.97, HP x 11.47,
        // ST_Regen 10 + (1.47 + 9) / 2.
        {"Z, difficulty 0, clear count 49", {"Z", 0, 49, 0}, {}, {697, 15.235f, 2, 11470, 573.5f, 114.7f, 100, 10, 11}},
        // Endless, wave 0: offset 20, g = 19: damage x 4.8, HP and defence x 191, HP_Regen x 20,
        // EXP x 4.8; ST_Regen 20 and 2 starting points; skill 20 + 3 + 1 capped to 20.
        {"endless climb, wave 0", {"UNLIMITED", 3, 0, 0}, 0, {480, 20, 2, 191000, 9550, 200, 48, 10, 20}},
        // Wave 37: offset 57, g = 56: damage x 12.2, HP x 561, HP_Regen x 57, EXP x 12.2.
        {"endless climb, wave 37", {"UNLIMITED", 0, 0, 0}, 37, {1220, 20, 2, 561000, 28050, 570, 122, 10, 20}},
        // Ranking modes: the climb's values, but HP 1e9, no stamina, no starting points.
        {"endless ranking mode 2", {"UNLIMITED", 0, 0, 0, 2}, 0, {480, 0, 0, 1e9f, 9550, 200, 48, 10, 20}},
        {"endless ranking mode 4", {"UNLIMITED", 0, 0, 0, 4}, 3, {540, 0, 0, 1e9f, 11050, 230, 54, 10, 20}},
        // Second chapter, J: g = 9: damage x 5.5, HP x 19, defence x 8.2, HP_Regen x 10, EXP x 10,
        // ST_Regen + 4.5, skill + ceil(10 x 0.1) = 1; blood is a tenth of the scaled damage.
        {"J, difficulty 0, first floor", {"J", 0, 0, 1}, {}, {550, 14.5f, 0, 19000, 410, 100, 100, 55, 2}},
        // O at difficulty 5: g = 89, h = 5: damage x 50.5, HP x 429, defence x 322.2, HP_Regen
        // x 92.5, EXP base + 91.5 base; ST_Regen 57 capped to 30; starts with 4 points.
        {"O, difficulty 5, first floor", {"O", 5, 0, 1}, {}, {5050, 30, 4, 429000, 16110, 925, 925, 505, 15}},
        // S at the top: damage x 140.49, HP x 1248.5, defence x 949.7, HP_Regen x 302.45,
        // EXP base + 251.5 base, ST_Regen + 151.975 capped to 30; skill 25 + 5 + 1 capped to 20.
        {"S, difficulty 5, clear count 999",
         {"S", 5, 999, 1},
         {},
         {14049, 30, 1, 1248500, 47485, 3024.5f, 2525, 1404.9f, 20}},
        // K: g = 19, h = 1, n = 7: damage x 11.57, HP x 92.5, defence x 69.7, HP_Regen x 20.85,
        // EXP base + 19.5 base, ST_Regen + 20.35 / 2; skill + ceil(20 x 0.1) + 1.
        {"K, difficulty 1, clear count 7", {"K", 1, 7, 1}, {}, {1157, 20.175f, 0, 92500, 3485, 208.5f, 205, 115.7f, 4}},
        // A dungeon outside the table has offset 0, so g = -1: the formulas are taken as they are.
        {"unknown dungeon", {"X", 0, 0, 0}, {}, {50, 9.5f, 1, 0, 0, 0, 0, 10, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        select(c.sel);
        if (c.wave) director(*c.wave);
        auto e = scaled("T");
        EXPECT_FLOAT_EQ(e->Physics_Damage, c.want.Physics_Damage);
        EXPECT_FLOAT_EQ(e->ST_Regen, c.want.ST_Regen);
        EXPECT_FLOAT_EQ(e->Start_Behavior, c.want.Start_Behavior);
        EXPECT_FLOAT_EQ(e->Max_HP, c.want.Max_HP);
        EXPECT_FLOAT_EQ(e->Physics_Defence, c.want.Physics_Defence);
        EXPECT_FLOAT_EQ(e->HP_Regen, c.want.HP_Regen);
        EXPECT_FLOAT_EQ(e->EXP, c.want.EXP);
        EXPECT_FLOAT_EQ(e->Blood_Damage, c.want.Blood_Damage);
        EXPECT_FLOAT_EQ(e->Bleeding_Damage, c.want.Blood_Damage);
        EXPECT_EQ(e->Skill_Level, c.want.Skill_Level);
        // Copied unchanged in every case.
        EXPECT_EQ(e->Total_Damage, 105);
        EXPECT_EQ(e->Magic_Damage, 5);
        EXPECT_EQ(e->Critical_Percent, 10);
        EXPECT_EQ(e->Critical_Damage, 50);
        EXPECT_EQ(e->Max_Behavior, 3);
        EXPECT_EQ(e->Magic_Defence, 20);
        EXPECT_EQ(e->Avoid_Percent, 10);
        EXPECT_EQ(e->Stun_Reg, 10);
        EXPECT_EQ(e->Level, 7);
    }
}

TEST_F(EnemyScalingTest, TheSecondChaptersSkillStepIsTheTenthInSinglePrecision) {
    // ceil(o x 0.1) with the product rounded to float gives the tenth of every offset; kept in
    // double, the product with the float constant 0.1 lies just above it and gives one more.
    for (auto [dungeon, step] : std::vector<std::pair<std::string, int>>{
             {"J", 1}, {"K", 2}, {"L", 3}, {"M", 5}, {"N", 7}, {"O", 9}, {"P", 12}, {"Q", 15}, {"R", 18}, {"S", 25}}) {
        SCOPED_TRACE(dungeon);
        manager().HS_EnemyList["T"]->Skill_Level = -30;  // keep below the cap
        select({dungeon, 0, 0, 1});
        EXPECT_EQ(scaled("T")->Skill_Level, step - 30);
    }
}

TEST_F(EnemyScalingTest, EnemiesStartWithThePointsOfTheirDungeonAndDifficulty) {
    struct Case {
        const char* dungeon;
        int chapter, difficulty;
        float points;
    };
    const Case cases[] = {
        {"A", 0, 0, 0}, {"A", 0, 2, 1}, {"C", 0, 5, 1}, {"D", 0, 1, 1}, {"H", 0, 4, 2},
        {"I", 0, 0, 2}, {"Z", 0, 5, 3}, {"J", 1, 1, 0}, {"L", 1, 5, 2}, {"M", 1, 3, 2},
        {"O", 1, 1, 2}, {"O", 1, 5, 4}, {"Q", 1, 9, 4}, {"R", 1, 0, 1}, {"S", 1, 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dungeon) + " at " + std::to_string(c.difficulty));
        select({c.dungeon, c.difficulty, 0, c.chapter});
        EXPECT_EQ(scaled("T")->Start_Behavior, c.points);
    }
}

TEST_F(EnemyScalingTest, CapsApplyAfterScalingAndOnlyAbove) {
    Enemy& def = *manager().HS_EnemyList["T"];
    def.Critical_Percent = 120;
    def.Avoid_Percent = 90;
    def.Stun_Reg = 99;
    select({"A", 0, 0, 0});
    auto e = scaled("T");
    EXPECT_EQ(e->Critical_Percent, 100);
    EXPECT_EQ(e->Avoid_Percent, 85);
    EXPECT_EQ(e->Stun_Reg, 85);

    // At the caps nothing changes; there are no lower bounds.
    Enemy r;
    r.Critical_Percent = 100;
    r.Avoid_Percent = -5;
    r.Stun_Reg = 85;
    r.Skill_Level = 20;
    r.ST_Regen = 25;
    prefs().SetInt(Keys::DungeonChapter, 1);
    r.checkMaxStat();
    EXPECT_EQ(r.Critical_Percent, 100);
    EXPECT_EQ(r.Avoid_Percent, -5);
    EXPECT_EQ(r.Stun_Reg, 85);
    EXPECT_EQ(r.Skill_Level, 20);
    EXPECT_EQ(r.ST_Regen, 25);  // the second chapter's cap is 30
    prefs().SetInt(Keys::DungeonChapter, 0);
    r.checkMaxStat();
    EXPECT_EQ(r.ST_Regen, 20);
    r.Skill_Level = 21;
    r.checkMaxStat();
    EXPECT_EQ(r.Skill_Level, 20);
}

TEST_F(EnemyScalingTest, ANegativeClearCountScalesLikeTheFirstFloor) {
    // The floor pick plays floor 0 for a negative stored count; the stats follow the same floor
    // instead of shrinking (at -100 the HP factor of the first chapter would be negative).
    for (const Selection& s : {Selection{"A", 0, -100, 0}, Selection{"J", 2, -7, 1}}) {
        SCOPED_TRACE(s.dungeon);
        select(s);
        auto negative = scaled("T");
        Selection zero = s;
        zero.clear = 0;
        select(zero);
        auto first = scaled("T");
        EXPECT_EQ(negative->Max_HP, first->Max_HP);
        EXPECT_EQ(negative->Physics_Damage, first->Physics_Damage);
        EXPECT_EQ(negative->ST_Regen, first->ST_Regen);
        EXPECT_GT(negative->Max_HP, 0);
    }
}

TEST_F(EnemyScalingTest, TheRecordKeepsItsCodeAndClearsTheBorrowedEffects) {
    select({"B", 1, 3, 0});
    Enemy e;
    e.Code = "Spawned";
    e.Stun_Percent = e.Attack_BehaviorDrain_Percent = e.Attack_BehaviorDrain_Damage = 7;
    e.Blood_Percent = e.Bleeding_Percent = e.Direct_Die_Percent = 7;
    e.Defence_Break_Percent = e.Defence_Break_Damage = e.Mark_Percent = e.Mark_Damage = 7;
    e.getStat_Enemy("T");
    EXPECT_EQ(e.Code, "Spawned");
    EXPECT_EQ(e.Type_1, "Tester");
    EXPECT_EQ(e.Name, "Round Numbers");
    for (float v : {e.Stun_Percent, e.Attack_BehaviorDrain_Percent, e.Attack_BehaviorDrain_Damage, e.Blood_Percent,
                    e.Bleeding_Percent, e.Direct_Die_Percent, e.Defence_Break_Percent, e.Defence_Break_Damage,
                    e.Mark_Percent, e.Mark_Damage})
        EXPECT_EQ(v, 0);
    // The definition itself is never touched.
    EXPECT_EQ(manager().MakeEnemyClass("T")->Physics_Damage, 100);
    EXPECT_EQ(manager().MakeEnemyClass("T")->Start_Behavior, 0);
}

TEST_F(EnemyScalingTest, MissingPartnersAndDefinitionsAreReported) {
    // A code without a definition: logged, the record stays as it was.
    select({"A", 0, 0, 0});
    Enemy e;
    e.Max_HP = 77;
    e.getStat_Enemy("Nobody");
    EXPECT_EQ(e.Max_HP, 77);
    EXPECT_THAT(logDump(), HasSubstr("\"Nobody\" has no definition"));

    // The endless dungeon needs the director's wave.
    select({"UNLIMITED", 0, 0, 0});
    EXPECT_THROW(e.getStat_Enemy("T"), std::runtime_error);
    engine_->CreateObject("Battle_Manager");  // an object without the wave
    EXPECT_THROW(e.getStat_Enemy("T"), std::runtime_error);

    // No enemy manager in the scene.
    engine_->Destroy(manager().gameObject());
    select({"A", 0, 0, 0});
    EXPECT_THROW(e.getStat_Enemy("T"), std::runtime_error);
}

}  // namespace
}  // namespace enemytest
