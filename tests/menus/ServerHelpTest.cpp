// The unused web service and the help panel: the endpoints are built and nothing is sent, the
// save and load confirmations end without effect, the help panel clears its line each opening;
// and the safe-area fitting of sub-canvases.
#include "MenusFixture.h"
#include "menus/CanvasPropertyOverrider.h"
#include "menus/Server_Manager_Cntr.h"
#include "platform/Application.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

namespace menustest {
namespace {

// Drives scripts of the "Main" scene by reflected calls, messages and button presses, then reads
// back the stored preferences, opened addresses, texts and clip names to see what changed. The
// first three tests load "Main" and go through server() or tap, which finds a widget by its path.
// The record test needs no scene and works on plain values. The safe-area test builds its own root
// and sub-canvas, and it changes the application's static screen state, which it sets back at the
// end.
class ServerHelpTest : public MenusFixture {
protected:
    Server_Manager_Cntr& server() { return *script<Server_Manager_Cntr>("Server_Manager"); }
    // A failed ASSERT leaves this helper but not the calling test, which goes on with the failure
    // recorded. A press that returns false counts as a failure as well.
    void tap(const std::string& p) {
        eng::GameObject* o = path(p);
        ASSERT_TRUE(o) << p;
        auto* b = o->GetComponent<eng::Button>();
        ASSERT_TRUE(b && b->press()) << p;
    }
};

TEST_F(ServerHelpTest, EndpointsAreTheBaseAddressFollowedByTheirPaths) {
    loadMain();
    Server_Manager_Cntr& s = server();
    EXPECT_EQ(s.URL_GetUserInfo, s.ServerURL + "getUserInfo.do");
    EXPECT_EQ(s.URL_ServerCouponReward, s.ServerURL + "updateUseGenCoupon.do");
    EXPECT_EQ(s.URL_Login, s.ServerURL + "loginUser.do");
    // The paths are joined to the base with no separator, so the base has to bring the slash
    // itself.
    EXPECT_EQ(s.ServerURL.back(), '/');
    EXPECT_NE(s.BEMC, nullptr);
}

TEST_F(ServerHelpTest, SaveAndLoadToTheServerCloseWithoutAnyEffect) {
    loadMain();
    for (const char* step : {"SaveGameToMyServer_Step_1", "LoadGameFromMyServer_Step_1"}) {
        SCOPED_TRACE(step);
        // An effect is measured by two counts taken before the first step: entries in the store
        // and addresses opened. Both must be the same once "yes" has closed the dialog.
        const auto before = prefs().entries().size();
        const size_t urls = eng::Application::openedUrls().size();
        server().callMethod(step);
        ASSERT_TRUE(shown("CanvasSystem/Confirm_Common"));
        tap("CanvasSystem/Confirm_Common/Button_Yes");
        EXPECT_FALSE(shown("CanvasSystem/Confirm_Common"));
        EXPECT_EQ(prefs().entries().size(), before);
        EXPECT_EQ(eng::Application::openedUrls().size(), urls);
    }
}

TEST_F(ServerHelpTest, HelpClearsItsLineEachTimeItOpens) {
    loadMain();
    eng::SendMessage(eng::Find("Option_Manager"), "OpenOptionWindow");
    auto* line = path("CanvasOption/Help/Txt_No_Value")->GetComponent<eng::Text>();
    for (int i = 0; i < 2; ++i) {
        // Old text is planted before each opening, so the second round shows that the line is
        // cleared again and not just the first time.
        line->text = "stale";
        tap("CanvasOption/Option/Button_Help");
        EXPECT_TRUE(shown("CanvasOption/Help"));
        EXPECT_EQ(line->text, "");
        tap("CanvasOption/Help/Button_Close");
        EXPECT_FALSE(shown("CanvasOption/Help"));
    }
    // Each round gives one clip for opening the help and another for closing it. Four names in all
    // also mean that opening the option window by message added none.
    EXPECT_EQ(interface().Clips,
              (std::vector<std::string>{"ButtonClick_1", "ButtonClick_2", "ButtonClick_1", "ButtonClick_2"}));
}

TEST_F(ServerHelpTest, RecordsAndRankTypes) {
    UserData d;
    d.result = "ok";
    d.serverTime = "12:00";
    d.couponVO.couponData = "gift";
    d.userVO.userId = "u";
    d.rankList.push_back(RankVO{});
    // Clear empties the result, the user and the rank list, but leaves the server time and the
    // coupon as they were.
    d.Clear();
    EXPECT_EQ(d.result, "");
    EXPECT_EQ(d.userVO.userId, "");
    EXPECT_TRUE(d.rankList.empty());
    EXPECT_EQ(d.serverTime, "12:00");
    EXPECT_EQ(d.couponVO.couponData, "gift");
    // The numbers do not follow one offset: 1 and 5 give n + 7, 8 and 60 give n + 8, 6 and 7 give
    // 15 and 14, and 0 stands apart with 69.
    EXPECT_EQ(RankType::GOD_RANK(0), "69");
    EXPECT_EQ(RankType::GOD_RANK(1), "8");
    EXPECT_EQ(RankType::GOD_RANK(5), "12");
    EXPECT_EQ(RankType::GOD_RANK(6), "15");
    EXPECT_EQ(RankType::GOD_RANK(7), "14");
    EXPECT_EQ(RankType::GOD_RANK(8), "16");
    EXPECT_EQ(RankType::GOD_RANK(60), "68");
    // With n + 7 carried on, 6 would give 13. That value must not come up for any n from 0 to 60.
    for (int n = 0; n <= 60; ++n) EXPECT_NE(RankType::GOD_RANK(n), "13");
}

TEST_F(ServerHelpTest, SubCanvasesFitTheSafeAreaAndStackAboveTheirRoot) {
    loadMain();
    eng::GameObject* root = engine().CreateObject("SafeRoot");
    root->AddComponent<eng::Canvas>()->sortingOrder = 10;
    eng::GameObject* sub = engine().CreateObject("Sub");
    sub->SetParent(root);
    sub->AddComponent<eng::RectTransform>();
    sub->AddComponent<eng::Canvas>();
    auto* ov = sub->AddComponent<CanvasPropertyOverrider>();
    ov->additionalSortingOrder = 3;
    auto* rect = sub->GetComponent<eng::RectTransform>();

    eng::Application::setScreenSize(200, 100);
    // The argument is the root's order, to which the sub-canvas adds its own: 10 + 3 = 13. With
    // the whole screen usable the anchors span 0 to 1.
    ov->UpdateCanvasProperty(10);
    EXPECT_EQ(rect->anchorMin, (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(rect->anchorMax, (eng::Vec3{1, 1, 0}));
    EXPECT_EQ(sub->GetComponent<eng::Canvas>()->sortingOrder, 13);

    eng::Application::setSafeArea(eng::Rect{10, 0, 180, 100});
    // Refit on the root reaches the sub-canvas below it. The anchors are the safe rectangle as
    // shares of the 200 x 100 screen: 10 / 200 = 0.05 on the left, (10 + 180) / 200 = 0.95 on the
    // right, 100 / 100 = 1 at the top.
    root->AddComponent<CanvasPropertyController>()->Refit();
    EXPECT_FLOAT_EQ(rect->anchorMin.x, 0.05f);
    EXPECT_FLOAT_EQ(rect->anchorMax.x, 0.95f);
    EXPECT_FLOAT_EQ(rect->anchorMax.y, 1.0f);

    // With the flag off, the full safe area would move the anchors to 0 and 1 if it were still
    // applied. They keep 0.05, while the order is still renewed: 20 + 3 = 23.
    ov->isSafeCanvas = false;
    eng::Application::setSafeArea(eng::Rect{0, 0, 200, 100});
    ov->UpdateCanvasProperty(20);
    EXPECT_FLOAT_EQ(rect->anchorMin.x, 0.05f) << "anchors stay";
    EXPECT_EQ(sub->GetComponent<eng::Canvas>()->sortingOrder, 23);
    eng::Application::setScreenSize(1920, 1080);
}

}  // namespace
}  // namespace menustest
