// The tag princess: the wait before a swap counted down on the virtual clock, the swap by the
// player, the reserve replacing a fallen fighter, the refusals, and the tap on the tag panel.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "battle/TagPrincessFixture.h"
#include "platform/Sprite.h"

namespace tagtest {
namespace {

class TagPrincessTest : public TagFixture {
protected:
    // Three fighters, a support princess and the reserve.
    void fullTeam() {
        place(1, "A");
        place(2, "B");
        place(3, "D");
        place(4, "C");
        place(5, "G");
    }
    void pressTag(int no) { princess(no)->CallTagPrincess(); }
    float tagerX() { return pad("Tager")->position().x; }
    static int order(Princess_Cntr& p) { return p.gameObject()->GetComponent<eng::SortingGroup>()->sortingOrder; }
    static float waitAfter(int calls) {
        float t = 5;
        for (int i = 0; i < calls; ++i) t = std::max(t - 0.1f, 0.0f);
        return t;
    }
};

TEST_F(TagPrincessTest, TheWaitRunsDownInSinglePrecisionFromOneSecondAfterTheStart) {
    fullTeam();
    // Nothing in the first second.
    runUntil(0.95);
    EXPECT_EQ(tcm().TagTime, 5.0f);
    runUntil(1.05);
    EXPECT_EQ(tcm().TagTime, waitAfter(1));

    // The fiftieth call (5.9 s) leaves a sliver of single-precision remainder: refused.
    runUntil(5.95);
    EXPECT_EQ(tcm().TagTime, waitAfter(50));
    EXPECT_GT(tcm().TagTime, 0.0f);
    EXPECT_LT(tcm().TagTime, 0.0001f);
    teamtest::received().clear();
    pressTag(1);
    EXPECT_EQ(clips(), std::vector<std::string>{"ButtonClick_2"});
    EXPECT_EQ(at(1), "Front");
    EXPECT_EQ(tcm().TagTime, waitAfter(50));

    // The fifty-first (6.0 s) reaches 0: accepted, and the wait starts again at 5.
    runUntil(6.05);
    EXPECT_EQ(tcm().TagTime, 0.0f);
    teamtest::received().clear();
    pressTag(1);
    EXPECT_EQ(clips().front(), "ButtonClick_1");
    EXPECT_EQ(tcm().TagTime, 5.0f);

    // The next swap is possible 5.1 s after that press, not before.
    runUntil(11.05);
    EXPECT_GT(tcm().TagTime, 0.0f);
    teamtest::received().clear();
    pressTag(2);
    EXPECT_EQ(clips(), std::vector<std::string>{"ButtonClick_2"});
    runUntil(11.15);
    EXPECT_EQ(tcm().TagTime, 0.0f);
    // The wait stays at 0.
    runUntil(20);
    EXPECT_EQ(tcm().TagTime, 0.0f);
}

TEST_F(TagPrincessTest, TheFrontPrincessStepsBackTakesTheTagPlaceAndTheReserveComesIn) {
    fullTeam();
    const float originX = tagerX();
    EXPECT_FLOAT_EQ(tcm().OriginTagerPositionX, originX);
    tcm().TagTime = 0;
    princess(1)->OpenPrincessActionMenu();
    teamtest::received().clear();

    pressTag(1);
    // At once: the click, her line, her menu closed and the lock free, two steps back.
    EXPECT_EQ(clips(), std::vector<std::string>{"ButtonClick_1"});
    EXPECT_EQ(bubble(*princess(1)), "Switching out!");
    EXPECT_FALSE(princess(1)->gameObject()->Find("CanvasUI/Menu")->activeSelf());
    EXPECT_EQ(tcm().TeamAttack_Status, "None");
    EXPECT_EQ(at(1), "Back");
    EXPECT_EQ(at(2), "Front");
    EXPECT_EQ(at(3), "Middle");
    EXPECT_EQ(tcm().Selected_Princess_No, 0);  // put back as it was

    // The tag panel slides out; for the second she is still a fighter and the reserve waits.
    engine().advance(0.6);
    EXPECT_FLOAT_EQ(tagerX(), -100);
    EXPECT_EQ(at(1), "Back");
    EXPECT_EQ(at(5), "Tag");

    engine().advance(0.45);  // 1 s after the press
    EXPECT_EQ(at(1), "Tag");
    EXPECT_EQ(at(5), "Back");
    EXPECT_EQ(tcm().TagPrincess.get(), princess(1)->gameObject());
    EXPECT_EQ(tcm().BackPrincess.get(), princess(5)->gameObject());
    EXPECT_EQ(bubble(*princess(5)), "My turn!");
    EXPECT_EQ(clips("Sound_Manager"), std::vector<std::string>{"Princess_Tag_G"});
    EXPECT_EQ(pad("Tager/Img_Princess_Portrait")->GetComponent<eng::Image>()->sprite,
              "Sprite/Item/Princess/Princess_A");
    EXPECT_EQ(bubble(pad("Tager")), "");

    engine().advance(0.6);
    EXPECT_FLOAT_EQ(princess(1)->gameObject()->position().x, pointX("PositionPoint_Princess_Tag"));
    EXPECT_FLOAT_EQ(princess(5)->gameObject()->position().x, pointX("PositionPoint_Princess_3"));
    EXPECT_FLOAT_EQ(tagerX(), originX);
    EXPECT_EQ(order(*princess(1)), 500);
    EXPECT_EQ(order(*princess(5)), 100);
}

TEST_F(TagPrincessTest, WithTwoFightersTheFrontStepsBackOnceAndTheReserveIsMovedUpToMiddle) {
    place(1, "A");
    place(2, "B");
    place(5, "G");
    tcm().TagTime = 0;
    pressTag(1);
    EXPECT_EQ(at(1), "Middle");  // the second step finds nobody behind her
    EXPECT_EQ(at(2), "Front");
    engine().advance(1.05);
    EXPECT_EQ(at(1), "Tag");
    EXPECT_EQ(at(5), "Middle");
    EXPECT_EQ(tcm().MiddlePrincess.get(), princess(5)->gameObject());
    EXPECT_FALSE(tcm().BackPrincess);
    engine().advance(1);
    EXPECT_FLOAT_EQ(princess(5)->gameObject()->position().x, pointX("PositionPoint_Princess_2"));
}

TEST_F(TagPrincessTest, AFallenFighterIsReplacedByTheReserveAndTheSwapsAreOver) {
    fullTeam();
    runUntil(6.05);
    ASSERT_EQ(tcm().TagTime, 0.0f);
    teamtest::received().clear();

    princess(2)->Die();
    EXPECT_EQ(tcm().TagEnd_YN, "Y");
    EXPECT_EQ(bmc().Princess_2_Die_YN, "Y");
    EXPECT_EQ(princess(2)->Status, "Die");
    EXPECT_EQ(at(5), "Tag");  // the fade takes a second first

    engine().advance(1.1);
    EXPECT_EQ(princess(2), nullptr);
    // The back princess closed the gap, the reserve entered at the back.
    EXPECT_EQ(at(1), "Front");
    EXPECT_EQ(at(3), "Middle");
    EXPECT_EQ(at(5), "Back");
    EXPECT_FALSE(tcm().TagPrincess);
    EXPECT_FALSE(tcm().IsInvoking("TagTimeUpdate"));
    EXPECT_EQ(clips("Sound_Manager"), std::vector<std::string>{"Princess_Tag_G"});
    EXPECT_EQ(bmc().BattleEnd_YN, "N");
    engine().advance(0.6);
    EXPECT_FLOAT_EQ(tagerX(), -100);

    // No further swap: the button refuses.
    teamtest::received().clear();
    pressTag(1);
    EXPECT_EQ(clips(), std::vector<std::string>{"ButtonClick_2"});
    EXPECT_EQ(at(1), "Front");
}

TEST_F(TagPrincessTest, AfterASwapTheFormerReserveFallsAndThePrincessWhoSteppedOutComesIn) {
    fullTeam();
    tcm().TagTime = 0;
    pressTag(1);
    engine().advance(1.05);
    ASSERT_EQ(at(1), "Tag");
    ASSERT_EQ(at(5), "Back");
    engine().advance(2);
    const float waiting = tcm().TagTime;
    ASSERT_GT(waiting, 0.0f);

    princess(5)->Die();
    EXPECT_EQ(tcm().TagEnd_YN, "N");  // number 5 does not end the swaps
    engine().advance(1.1);
    EXPECT_EQ(princess(5), nullptr);
    EXPECT_EQ(at(1), "Back");
    EXPECT_FALSE(tcm().TagPrincess);
    // The entry stopped the wait for good.
    const float stopped = tcm().TagTime;
    engine().advance(3);
    EXPECT_EQ(tcm().TagTime, stopped);
    EXPECT_FALSE(tcm().IsInvoking("TagTimeUpdate"));
}

TEST_F(TagPrincessTest, RefusalsAndTheCallWithoutAReserve) {
    // Ready but the swaps are over.
    place(1, "A");
    place(5, "G");
    tcm().TagTime = 0;
    tcm().TagEnd_YN = "Y";
    teamtest::received().clear();
    pressTag(1);
    EXPECT_EQ(clips(), std::vector<std::string>{"ButtonClick_2"});
    EXPECT_EQ(tcm().TagTime, 0.0f);
    EXPECT_EQ(at(1), "Front");

    // No reserve at all.
    tcm().TagEnd_YN = "N";
    engine().Destroy(princess(5)->gameObject());
    teamtest::received().clear();
    pressTag(1);
    EXPECT_EQ(clips(), std::vector<std::string>{"ButtonClick_2"});
    EXPECT_EQ(at(1), "Front");

    // The controller's call without a reserve only closes the panel's bubble; with "N" it also
    // stops the wait and slides the panel out.
    eng::GameObject* chat = pad("Tager/Chat");
    chat->SetActive(true);
    chat->FindChild("ChatText")->GetComponent<eng::Text>()->text = "old";
    tcm().CallTagPrincess("Y");
    EXPECT_FALSE(chat->activeSelf());
    EXPECT_EQ(chat->FindChild("ChatText")->GetComponent<eng::Text>()->text, "");
    EXPECT_TRUE(tcm().IsInvoking("TagTimeUpdate"));
    tcm().CallTagPrincess("N");
    EXPECT_FALSE(tcm().IsInvoking("TagTimeUpdate"));
    engine().advance(0.6);
    EXPECT_FLOAT_EQ(tagerX(), -100);
    EXPECT_EQ(at(1), "Front");
}

TEST_F(TagPrincessTest, DeathsThatTheReserveDoesNotReplace) {
    // The waiting reserve herself falls: her panel slides away, nobody comes in, no defeat.
    place(1, "A");
    place(4, "C");
    place(5, "G");
    princess(5)->Die();
    EXPECT_TRUE(pad("Tager/Status_Mark/Die_Mark")->activeSelf());
    engine().advance(1.1);
    EXPECT_EQ(princess(5), nullptr);
    EXPECT_EQ(at(1), "Front");
    EXPECT_EQ(bmc().BattleEnd_YN, "N");
    engine().advance(0.6);
    EXPECT_FLOAT_EQ(tagerX(), -100);
    tcm().CheckPrincessPosition();
    EXPECT_FALSE(tcm().TagPrincess);

    // The last fighter falls with only the support princess left: the battle is lost, once.
    princess(1)->Die();
    princess(1)->Die();  // a second fall changes nothing
    engine().advance(1.1);
    EXPECT_EQ(princess(1), nullptr);
    EXPECT_EQ(bmc().BattleEnd_YN, "Y");
    EXPECT_EQ(bmc().Princess_1_Die_YN, "Y");
}

TEST_F(TagPrincessTest, TheTagPanelTapTargetsTheReserve) {
    Princess_Cntr& support = place(4, "C");
    place(1, "A");
    support.Behavior = 5;
    tcm().Selected_Princess_No = 4;
    tcm().SelectPrincessAction("TargetHeal");
    ASSERT_EQ(tcm().Selected_Princess_Action, "TargetHeal");

    // Without a reserve the tap does nothing.
    tcm().SelectTager();
    EXPECT_EQ(tcm().targetPrincessNo, 0);
    EXPECT_EQ(tcm().Selected_Princess_Action, "TargetHeal");

    place(5, "G");
    tcm().Selected_Princess_No = 4;
    eng::SendMessage(tcm().gameObject(), "SelectTager");
    EXPECT_EQ(tcm().targetPrincessNo, 5);
    EXPECT_EQ(tcm().TeamAttack_Status, "Attacking");  // the heal went to the support princess
    EXPECT_LT(support.Behavior, 5.0f);
}

TEST(TagWordsTest, TheGameWordListHasBothLinesInEveryLanguage) {
    pugi::xml_document doc;
    const auto path =
        std::filesystem::path(PRINCESS_TEST_DATA).parent_path().parent_path() / "assets" / "XML" / "Lang.xml";
    ASSERT_TRUE(doc.load_file(path.c_str()));
    for (const char* id : {"TALK_2", "TALK_3"}) {
        pugi::xml_node row = doc.child("WordList").find_child_by_attribute("Word", "ID", id);
        ASSERT_TRUE(row) << id;
        for (const char* lang : {"KO", "EN", "JP", "CH1", "CH2"}) {
            const std::string text = row.attribute(lang).as_string();
            EXPECT_FALSE(text.empty()) << id << " " << lang;
            EXPECT_EQ(text.find_first_of("|:*^"), std::string::npos) << id << " " << lang;
        }
    }
}

}  // namespace
}  // namespace tagtest
