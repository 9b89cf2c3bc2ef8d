// Floating combat numbers in the battle scene: a manager of its own next to the scene's, requests
// as the fighters send them, and the virtual clock.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "battle/BattleTestFixture.h"
#include "core/Keys.h"
#include "presentation/DamageValue_Manager_Cntr.h"

namespace battletest {
namespace {

using eng::Value;
using eng::ValueList;
using eng::Vec3;

class DamageNumberTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        firstRun();
        choose("A");
        loadBattle();
        numbers_ = engine().CreateObject("Test_Damage_Value_Manager")->AddComponent<DamageValue_Manager_Cntr>();
        canvas_ = eng::Find("CanvasDamage");
        ASSERT_TRUE(canvas_);
    }
    // Sends a request and returns the number it showed (null when none).
    eng::GameObject* call(ValueList request) {
        const std::vector<eng::GameObject*> shown = shownNumbers();
        const std::set<eng::GameObject*> before(shown.begin(), shown.end());
        eng::SendMessage(numbers_->gameObject(), "CallDamageValue", Value(std::move(request)));
        for (eng::GameObject* o : shownNumbers())
            if (!before.count(o)) return o;
        return nullptr;
    }
    std::vector<eng::GameObject*> shownNumbers() {
        std::vector<eng::GameObject*> out;
        for (eng::GameObject* parent : {canvas_, eng::Find("CanvasPad"), pad_})
            if (parent)
                for (eng::GameObject* c : parent->children())
                    if (c->activeSelf() && c->name().find("_Damage_Value") != std::string::npos) out.push_back(c);
        return out;
    }
    std::string text(eng::GameObject* o) { return o->GetComponent<eng::Text>()->text; }
    void after(double from, double s) { at(from + s, 1.0 / 240); }

    DamageValue_Manager_Cntr* numbers_ = nullptr;
    eng::GameObject* canvas_ = nullptr;
    eng::GameObject* pad_ = nullptr;
    const Vec3 here{1, 0.5f, 0};
};

TEST(DamageNumberFormatTest, RoundedUpAndWrittenPlainly) {
    struct Case {
        double value;
        const char* shown;
    };
    for (const Case& c :
         {Case{41.2, "42"}, Case{12.01, "13"}, Case{-3.7, "-3"}, Case{7, "7"}, Case{0, "0"}, Case{-0.2, "0"},
          Case{5e9, "5000000000"}, Case{1e30, "9223372036854775807"}, Case{-1e30, "-9223372036854775808"},
          Case{std::numeric_limits<double>::infinity(), "9223372036854775807"}, Case{std::nan(""), "0"}})
        EXPECT_EQ(DamageValue_Manager_Cntr::formatValue(c.value), c.shown) << c.value;
}

// A hit's number tells whose it is by its colour: damage a princess takes is red, damage dealt is
// light, a critical hit (sent at double size) is gold or deep red, bleeding its own red; and a
// pooled number shown again for another hit takes that hit's colour.
TEST_F(DamageNumberTest, HitNumbersAreColouredByWhoseHitItIs) {
    after(since(), 1);  // the team is placed
    const std::vector<eng::GameObject*> team = eng::FindGameObjectsWithTag("Princess");
    ASSERT_FALSE(team.empty());
    eng::GameObject* princess = team.front();
    const Vec3 onHer = princess->Find("PrincessPositionPoint/DamageValue")->position();
    auto colour = [&](const char* kind, const Vec3& at, float scale) {
        eng::GameObject* n = call({Value(kind), Value(10.0f), Value(at), Value(scale)});
        EXPECT_TRUE(n) << kind;
        const eng::Color c = n ? n->GetComponent<eng::Text>()->color : eng::Color{};
        after(since(), 0.5);  // back in its pool
        return c;
    };
    const eng::Color dealt = colour("Normal", here, 3), taken = colour("Normal", onHer, 3);
    const eng::Color critical = colour("Normal", here, 6), takenCritical = colour("Normal", onHer, 6);
    const eng::Color bleeding = colour("Bleeding", onHer, 2), dealtAgain = colour("Normal", here, 3);
    auto apart = [](const eng::Color& a, const eng::Color& b) {
        return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.2f;
    };
    const std::vector<eng::Color> all{dealt, taken, critical, takenCritical, bleeding};
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) EXPECT_TRUE(apart(all[i], all[j])) << i << " and " << j;
    EXPECT_GT(taken.r - taken.g, 0.4f) << "damage taken reads red";
    EXPECT_GT(dealt.g, 0.8f) << "damage dealt reads light";
    EXPECT_FALSE(apart(dealt, dealtAgain));
}

// The plain request: "42" under the damage canvas at the point, scale (3, 3, 0), risen 2 units
// after 0.2 s, hidden and back in its pool 0.4 s after it appeared.
TEST_F(DamageNumberTest, ANumberRisesAndReturnsToItsPool) {
    const double t = since();
    eng::GameObject* n = call({Value("Normal"), Value(41.2f), Value(here), Value(3)});
    ASSERT_TRUE(n);
    EXPECT_EQ(text(n), "42");
    EXPECT_EQ(n->parent(), canvas_);
    EXPECT_EQ(n->localScale(), (Vec3{3, 3, 0}));
    EXPECT_NEAR(n->position().y, here.y, 1e-4);
    EXPECT_EQ(n->siblingIndex(), static_cast<int>(canvas_->childCount()) - 1);
    after(t, 0.2);
    EXPECT_NEAR(n->position().x, here.x, 1e-3);
    EXPECT_NEAR(n->position().y, here.y + 2, 1e-3);
    after(t, 0.39);
    EXPECT_TRUE(n->activeSelf());
    EXPECT_EQ(numbers_->PoolSize("Normal"), 0);
    after(t, 0.41);
    EXPECT_FALSE(n->activeSelf());
    EXPECT_EQ(numbers_->PoolSize("Normal"), 1);
}

// Each kind: its template, how far it rises or sinks, and the pool it goes back to.
TEST_F(DamageNumberTest, EachKindRisesOrSinksByItsOwnAmount) {
    struct Case {
        const char* kind;
        const char* templ;
        float rise;
    };
    for (const Case& c : {Case{"Bleeding", "Normal", -1}, Case{"Poison", "Poison", -0.5f}, Case{"Exp", "Exp", 4},
                          Case{"Exp_Support", "Exp", 30}, Case{"Invincible", "Invincible", 3},
                          Case{"Invincible_Support", "Invincible", 2}, Case{"Stun_Resist", "Stun_Resist", 3},
                          Case{"Heal_Support", "Heal", 2}}) {
        const double t = since();
        eng::GameObject* n = call({Value(c.kind), Value(5.0f), Value(here), Value(2)});
        ASSERT_TRUE(n) << c.kind;
        EXPECT_EQ(n->name(), std::string(c.templ) + "_Damage_Value(Clone)") << c.kind;
        after(t, 0.3);
        EXPECT_NEAR(n->position().y, here.y + c.rise, 1e-3) << c.kind;
        after(t, 0.45);
        EXPECT_EQ(numbers_->PoolSize(c.kind), 1) << c.kind;
    }
    EXPECT_EQ(numbers_->PoolSize("Normal"), 0) << "bleeding numbers keep a pool of their own";
}

// Words in place of the value; "" shows the value; a parent given in element 4 holds the number.
TEST_F(DamageNumberTest, TextsAndParents) {
    eng::GameObject* pad = eng::Find("CanvasPad");
    EXPECT_EQ(text(call({Value("Avoid"), Value(0.0f), Value(here), Value(3), Value(), Value("Avoid")})), "Avoid");
    EXPECT_EQ(text(call({Value("Avoid"), Value(0.0f), Value(here), Value(3), Value(), Value("")})), "0");
    eng::GameObject* support =
        call({Value("Normal_Support"), Value(1.0f), Value(here), Value(3), Value(eng::ObjectRef(pad))});
    ASSERT_TRUE(support);
    EXPECT_EQ(support->parent(), pad);
    // A whole number where the value belongs is shown, not dropped.
    EXPECT_EQ(text(call({Value("Heal"), Value(250), Value(here), Value(3)})), "250");
}

// The words a fighter sends in place of a value are shown in the player's language; numbers and
// texts the word list has no word for are shown as sent.
TEST_F(DamageNumberTest, WordsAreShownInThePlayersLanguage) {
    struct Case {
        const char* lang;
        const char* sent;
        const char* shown;
    };
    const Case cases[] = {
        {"EN", "Avoid", "Avoid"}, {"EN", "12 Exp", "12 Exp"},      {"JP", "Avoid", "回避"},
        {"JP", "Stun", "気絶"},   {"JP", "LV Up", "レベルアップ"}, {"JP", "+ 12 Exp", "+ 12 経験値"},
        {"KO", "Resist", "저항"}, {"CH2", "Invincible", "無敵"},   {"CH1", "Death", "即死"},
        {"JP", "Exp", "Exp"},     {"JP", "Avoided", "Avoided"},    {"JP", "250", "250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.sent);
        prefs().SetString(Keys::Lang, c.lang);
        EXPECT_EQ(text(call({Value("Avoid"), Value(0.0f), Value(here), Value(3), Value(), Value(c.sent)})), c.shown);
    }
}

// Unknown kinds, wrong case and elements of the wrong kind show nothing and touch no pool.
TEST_F(DamageNumberTest, BadRequestsShowNothing) {
    const size_t shown = shownNumbers().size();
    for (ValueList bad : {ValueList{Value("Recovery"), Value(1.0f), Value(here), Value(3)},
                          ValueList{Value("normal"), Value(1.0f), Value(here), Value(3)},
                          ValueList{Value("Normal"), Value("1"), Value(here), Value(3)},
                          ValueList{Value("Normal"), Value(1.0f), Value(3), Value(3)},
                          ValueList{Value("Normal"), Value(1.0f), Value(here)},
                          ValueList{Value("Normal"), Value(1.0f), Value(here), Value(3), Value(4)},
                          ValueList{Value("Normal"), Value(1.0f), Value(here), Value(3), Value(), Value(5)}})
        EXPECT_EQ(call(bad), nullptr) << Value(bad).toString();
    EXPECT_EQ(shownNumbers().size(), shown);
    at(since() + 1);
    EXPECT_TRUE(numbers_->PoolSizes().empty());
}

// Overlapping numbers show one object each, the later drawn on top; the last handed back is taken
// first. At time scale 0 a number shows at once and waits to rise.
TEST_F(DamageNumberTest, OverlapsAndAStoppedClock) {
    const double t = since();
    eng::GameObject* a = call({Value("Normal"), Value(1.0f), Value(here), Value(3)});
    after(t, 0.1);
    eng::GameObject* b = call({Value("Normal"), Value(2.0f), Value(here), Value(3)});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_GT(b->siblingIndex(), a->siblingIndex());
    after(t, 0.6);
    EXPECT_EQ(numbers_->PoolSize("Normal"), 2);
    EXPECT_EQ(call({Value("Normal"), Value(3.0f), Value(here), Value(3)}), b);

    at(since() + 1);
    engine().setTimeScale(0);
    eng::GameObject* still = call({Value("Heal"), Value(3.0f), here, Value(3)});
    engine().runFrames(60);
    ASSERT_TRUE(still);
    EXPECT_TRUE(still->activeSelf());
    EXPECT_NEAR(still->position().y, here.y, 1e-4);
    engine().setTimeScale(1);
    at(since() + 0.45);
    EXPECT_FALSE(still->activeSelf());
}

}  // namespace
}  // namespace battletest
