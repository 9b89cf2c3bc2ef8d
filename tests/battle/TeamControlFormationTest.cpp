// The princess formation: place references and sorting orders, the moves forward and back with
// their slides, and the close-up after a princess falls.
#include <gtest/gtest.h>

#include "princess/TeamFixture.h"

namespace teamtest {
namespace {

class TeamControlFormationTest : public TeamFixture {
protected:
    void moveRight(int no) {
        tcm().Selected_Princess_No = no;
        eng::SendMessage(tcm().gameObject(), "MoveRight");
    }
    void moveLeft(int no) {
        tcm().Selected_Princess_No = no;
        eng::SendMessage(tcm().gameObject(), "MoveLeft");
    }
    float x(int no) { return princess(no).gameObject()->position().x; }
    float pointX(int place) { return point("PositionPoint_Princess_" + std::to_string(place))->position().x; }
    std::string at(int no) { return princess(no).Princess_Position; }
};

TEST_F(TeamControlFormationTest, CheckPrincessPositionRebuildsPlacesAndOrders) {
    for (int n = 1; n <= 5; ++n) place(n, n == 4 ? "C" : "A");
    princess(5).BehaviorMax_YN = "Y";
    tcm().CheckPrincessPosition();
    EXPECT_EQ(tcm().FrontPrincess.get(), princess(1).gameObject());
    EXPECT_EQ(tcm().MiddlePrincess.get(), princess(2).gameObject());
    EXPECT_EQ(tcm().BackPrincess.get(), princess(3).gameObject());
    EXPECT_EQ(tcm().SupportPrincess.get(), princess(4).gameObject());
    EXPECT_EQ(tcm().TagPrincess.get(), princess(5).gameObject());
    const int want[] = {0, 300, 200, 100, 400, 500};
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(order(princess(n)), want[n]) << n;
    // The tag princess's icon is redrawn at her next tick.
    EXPECT_EQ(princess(5).BehaviorMax_YN, "");

    // After princess 1 moved to the back she is the back reference, drawn at 100; when two
    // report one place the higher number wins; an unknown place is ignored.
    princess(1).Princess_Position = "Back";
    princess(2).Princess_Position = "Nowhere";
    tcm().CheckPrincessPosition();
    EXPECT_EQ(tcm().BackPrincess.get(), princess(3).gameObject());
    EXPECT_EQ(order(princess(1)), 100);
    EXPECT_FALSE(tcm().MiddlePrincess);
    princess(3).Princess_Position = "Middle";
    tcm().CheckPrincessPosition();
    EXPECT_EQ(tcm().BackPrincess.get(), princess(1).gameObject());

    // A removed princess drops out of the references.
    engine().Destroy(princess(1).gameObject());
    tcm().CheckPrincessPosition();
    EXPECT_FALSE(tcm().BackPrincess);
}

TEST_F(TeamControlFormationTest, LoneBackPrincessStepsForwardTwiceToTheFront) {
    place(3, "A");
    tcm().CheckPrincessPosition();
    moveRight(3);
    EXPECT_EQ(at(3), "Middle");
    EXPECT_EQ(order(princess(3)), 200);
    moveRight(3);
    EXPECT_EQ(at(3), "Front");
    EXPECT_EQ(order(princess(3)), 300);
    EXPECT_EQ(tcm().FrontPrincess.get(), princess(3).gameObject());
    engine().advance(0.6);
    EXPECT_FLOAT_EQ(x(3), pointX(1));
    EXPECT_FLOAT_EQ(princess(3).gameObject()->position().y, -3);  // only x slides
}

TEST_F(TeamControlFormationTest, SteppingForwardTradesWithThePrincessAhead) {
    place(1, "A");
    place(2, "B");
    place(3, "D");
    tcm().CheckPrincessPosition();
    moveRight(2);
    EXPECT_EQ(at(1), "Middle");
    EXPECT_EQ(at(2), "Front");
    EXPECT_EQ(order(princess(1)), 200);
    EXPECT_EQ(order(princess(2)), 300);
    // The slides take 0.5 s; the places change at once.
    engine().advance(0.25);
    EXPECT_GT(x(2), pointX(2));
    EXPECT_LT(x(2), pointX(1));
    engine().advance(0.3);
    EXPECT_FLOAT_EQ(x(2), pointX(1));
    EXPECT_FLOAT_EQ(x(1), pointX(2));

    moveRight(3);  // Back trades with the new Middle (princess 1)
    EXPECT_EQ(at(3), "Middle");
    EXPECT_EQ(at(1), "Back");
    EXPECT_EQ(order(princess(1)), 100);
    moveRight(2);  // the front princess stays
    EXPECT_EQ(at(2), "Front");
}

TEST_F(TeamControlFormationTest, SteppingBackOnlyTradesWithThePrincessBehind) {
    place(1, "A");
    place(2, "B");
    place(4, "C");
    place(5, "D");
    tcm().CheckPrincessPosition();
    moveLeft(1);
    EXPECT_EQ(at(1), "Middle");
    EXPECT_EQ(at(2), "Front");
    EXPECT_EQ(order(princess(1)), 200);
    EXPECT_EQ(order(princess(2)), 300);
    // Nobody behind the middle princess: nothing moves, the references are rebuilt all the same.
    tcm().FrontPrincess = eng::ObjectRef();
    moveLeft(1);
    EXPECT_EQ(at(1), "Middle");
    EXPECT_EQ(tcm().FrontPrincess.get(), princess(2).gameObject());

    // Support and tag princesses never move either way; nor does a number without a princess.
    for (int no : {4, 5, 3}) {
        moveRight(no);
        moveLeft(no);
    }
    EXPECT_EQ(at(4), "Support");
    EXPECT_EQ(at(5), "Tag");
    EXPECT_EQ(at(1), "Middle");
    EXPECT_EQ(at(2), "Front");
    engine().advance(0.6);
    EXPECT_FLOAT_EQ(princess(4).gameObject()->position().x, point("PositionPoint_Princess_4")->position().x);
}

TEST_F(TeamControlFormationTest, CloseUpBringsTheLivingToTheFront) {
    struct Case {
        const char* what;
        std::vector<int> placed;  // numbers placed at their own places
        std::vector<int> fallen;
        std::vector<const char*> want;  // places of 1, 2, 3 afterwards ("" = not placed)
    };
    const Case cases[] = {
        {"front fallen, middle empty, back living", {1, 3}, {1}, {"Middle", "", "Front"}},
        {"front fallen, middle and back living", {1, 2, 3}, {1}, {"Back", "Front", "Middle"}},
        {"middle fallen", {1, 2, 3}, {2}, {"Front", "Back", "Middle"}},
        {"all three fallen: they only trade among themselves", {1, 2, 3}, {1, 2, 3}, {"Back", "Front", "Middle"}},
        {"nobody fallen", {1, 2, 3}, {}, {"Front", "Middle", "Back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (eng::GameObject* p : eng::FindGameObjectsWithTag("Princess")) engine().Destroy(p);
        engine().step();
        for (int n : c.placed) place(n, "A");
        for (int n : c.fallen) princess(n).Status = "Die";
        tcm().Selected_Princess_No = 0;
        tcm().CheckPrincessPosition();
        tcm().gogoFront();
        for (int n = 1; n <= 3; ++n) {
            if (*c.want[n - 1] == 0) continue;
            EXPECT_EQ(at(n), c.want[n - 1]) << "princess " << n;
        }
        // Each princess moved herself: the selection is left as it was.
        EXPECT_EQ(tcm().Selected_Princess_No, 0);
    }
}

}  // namespace
}  // namespace teamtest
