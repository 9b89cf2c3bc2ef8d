// Experience and levels in the real "Battle" scene: one level per gain with the rest carried over,
// the cap, the EXP potion, the record saved at once, the numbers shown, the reports to the online
// service, and the one practice level a day.
#include <gtest/gtest.h>

#include "battle/BattleTestFixture.h"
#include "core/Common.h"
#include "core/Princess.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

namespace battletest {
namespace {

// Sits beside the number pool and keeps the text of every number asked for ("" for a value).
class NumberSpy : public eng::Component {
    ENG_SCRIPT(NumberSpy)
public:
    std::vector<std::string> texts;
    void CallDamageValue(eng::Value v) {
        const eng::ValueList& l = v.asList();
        texts.push_back(l[0].asString() + " " + (l.size() > 5 ? l[5].asString() : ""));
    }
    static void Reflect(eng::ClassBuilder<NumberSpy>& c) { c.method("CallDamageValue", &NumberSpy::CallDamageValue); }
};
ENG_REGISTER_SCRIPT(NumberSpy)

class PrincessExpTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        firstRun();
        choose("A");
        loadBattle();
        at(0.2);
    }
    Princess_Cntr& princess(int n) { return *script<Princess_Cntr>(("Princess_" + std::to_string(n)).c_str()); }
    // The level and EXP the store holds for a letter.
    std::pair<int, int> stored(const std::string& t) {
        Princess p;
        p.Type = t;
        p.getStat_Princess();
        return {p.LV, p.EXP};
    }
};

TEST_F(PrincessExpTest, OneLevelPerGainWithTheRestCarriedAndSavedAtOnce) {
    Princess_Cntr& a = princess(1);
    const int lv = a.PrincessClass->LV;
    const float max = a.EXP_MAX;
    ASSERT_FLOAT_EQ(max, static_cast<float>(Common::getExpMaxValue(lv)));
    a.HP = 1;

    a.GetExp(max - a.EXP);  // exactly full
    EXPECT_EQ(a.PrincessClass->LV, lv + 1);
    EXPECT_FLOAT_EQ(a.EXP, 0);
    EXPECT_FLOAT_EQ(a.HP, a.HP_MAX);
    EXPECT_FLOAT_EQ(a.EXP_MAX, static_cast<float>(Common::getExpMaxValue(lv + 1)));
    EXPECT_EQ(stored("A"), std::make_pair(lv + 1, 0));
    EXPECT_FLOAT_EQ(*bm().LevelAmount(1), 1);

    // Worth three levels: one now, the rest waits for the next gain.
    const float big = 3 * static_cast<float>(Common::getExpMaxValue(lv + 3));
    a.GetExp(big);
    EXPECT_EQ(a.PrincessClass->LV, lv + 2);
    EXPECT_FLOAT_EQ(a.EXP, big - static_cast<float>(Common::getExpMaxValue(lv + 1)));
    a.GetExp(0.5f);
    EXPECT_EQ(a.PrincessClass->LV, lv + 3);
    EXPECT_EQ(stored("A").first, lv + 3);
    EXPECT_EQ(stored("A").second, static_cast<int>(std::floor(a.EXP)));
    EXPECT_FLOAT_EQ(*bm().ExpAmount(1), max + big + 0.5f);
}

TEST_F(PrincessExpTest, PotionNumbersAndTheCap) {
    Princess_Cntr& a = princess(1);
    Princess_Cntr& c = princess(4);
    prefs().SetString(Keys::ExpBuffType, "p_3");
    auto& numbers = eng::Find("Damage_Value_Manager")->AddComponent<NumberSpy>()->texts;
    a.GetExp(10 * 1.5f);  // the one who felled it
    c.GetExp(10);
    EXPECT_FLOAT_EQ(a.EXP, 22.5f);
    EXPECT_FLOAT_EQ(c.EXP, 15);
    // Hers at her body; the support princess's at her body and on her pad portrait.
    std::string all;
    for (const std::string& n : numbers) all += n + "\n";
    EXPECT_NE(all.find("Exp 22.5 Exp"), std::string::npos) << all;
    EXPECT_NE(all.find("Exp 15 Exp"), std::string::npos) << all;
    EXPECT_NE(all.find("Exp_Support + 15 Exp"), std::string::npos) << all;
    EXPECT_EQ(numbers.size(), 3u) << all;

    // At the cap the gauge stays full and nothing is shown.
    prefs().DeleteKey(Keys::ExpBuffType);
    a.PrincessClass->LV = 1000;
    a.EXP_MAX = static_cast<float>(Common::getExpMaxValue(1000));
    numbers.clear();
    a.GetExp(a.EXP_MAX);
    EXPECT_EQ(a.PrincessClass->LV, 1000);
    EXPECT_FLOAT_EQ(a.EXP, a.EXP_MAX);
    EXPECT_TRUE(numbers.empty());
    EXPECT_EQ(stored("A").first, 1000);
}

TEST_F(PrincessExpTest, LevelUpReportsBoardAndAchievementsNotYetConfirmed) {
    Princess_Cntr& a = princess(1);
    GPGS& g = gpgs();
    g.Received.clear();
    g.Achievements.clear();
    prefs().SetString(Keys::Achievement_Level("A", 5), "Y");
    prefs().SetString(Keys::Princess_Have_YN("D"), "Y");
    a.PrincessClass->LV = 11;
    a.EXP = 0;
    a.EXP_MAX = static_cast<float>(Common::getExpMaxValue(11));
    a.GetExp(a.EXP_MAX);
    ASSERT_EQ(a.PrincessClass->LV, 12);
    EXPECT_EQ(g.Received, (std::vector<std::string>{"leaderboard_level_princess_A 12"}));
    EXPECT_EQ(g.Achievements, (std::vector<std::string>{"Achievement_A_Level_10", "Achievement_D_Get"}));

    // I to L have no level board: the report carries the score alone.
    Princess_Cntr& c = princess(4);
    c.Princess_Type = "I";
    c.PrincessClass->Type = "I";
    g.Received.clear();
    c.GetExp(c.EXP_MAX);
    EXPECT_EQ(g.Received, (std::vector<std::string>{" " + std::to_string(c.PrincessClass->LV)}));
}

TEST_F(PrincessExpTest, PracticeLevelOncePerDay) {
    Princess_Cntr& a = princess(1);
    const int lv = a.PrincessClass->LV;
    prefs().SetInt(Keys::Day, 4);
    a.StoryLevelUp();
    a.StoryLevelUp();
    EXPECT_EQ(stored("A").first, lv + 1);
    EXPECT_EQ(prefs().GetInt(Keys::DayPractice), 4);
    prefs().SetInt(Keys::Day, 5);
    a.StoryLevelUp();
    EXPECT_EQ(stored("A").first, lv + 2);
}

// The support princess's panel numbers rise over her panel's portrait, in its corner of the pad,
// where the player sees her (not where the panel's place would be without its corner anchoring).
TEST_F(PrincessExpTest, TheSupportsPanelNumbersRiseOverHerPortrait) {
    Princess_Cntr& c = princess(4);
    ASSERT_EQ(c.Princess_Position, "Support");
    eng::GameObject* pad = eng::Find("CanvasPad");
    eng::GameObject* portrait = engine().FindPath("CanvasSafeArea/CanvasPad/Support/Img_Princess_Portrait");
    ASSERT_TRUE(pad && portrait);
    const eng::Rect face = eng::Layout::screenRect(portrait);
    auto padNumber = [&]() -> eng::GameObject* {
        for (eng::GameObject* o : pad->children())
            if (auto* t = o->GetComponent<eng::Text>(); t && o->activeInHierarchy() && t->text == "+ 10 Exp") return o;
        return nullptr;
    };
    c.GetExp(10);
    at(0.25);
    eng::GameObject* n = padNumber();
    ASSERT_TRUE(n) << "an EXP number on the pad";
    const eng::Vec3 shown = eng::Layout::screenRect(n).center();
    EXPECT_NEAR(shown.x, face.center().x, face.width * 0.25f);
    EXPECT_GT(shown.y, face.y) << "over the portrait, not below the pad's corner";
    EXPECT_LT(shown.y, face.yMax() + face.height);
}

}  // namespace
}  // namespace battletest
