#pragma once
// "Server_Manager" in "Main": the help panel of the options, the community page, and the client
// side of an online save service the game does not use. The endpoint addresses are built when it
// starts and nothing is ever sent; the save and load confirmations end without effect.
// "Backend_Manager" sits beside it with a component of no fields or operations.
#include <string>
#include <vector>

#include "platform/Routine.h"
#include "platform/Script.h"

class Lang_Manager_Cntr;
class System_Manager_Cntr;

// The service's reply records.
struct UserVO {
    std::string updDtm, crtDtm, appSeq, userId, userData, appNm;
    void Clear() { *this = UserVO{}; }
};
struct RankVO {
    std::string updDtm, typeSeq, userId, point, pointData, rank;
    void Clear() { *this = RankVO{}; }
};
struct CouponVO {
    std::string couponData;
    void Clear() { couponData.clear(); }
};
struct UserData {
    std::string result, serverTime;
    UserVO userVO;
    RankVO rankVO;
    CouponVO couponVO;
    std::vector<RankVO> rankList;
    // The server time and the coupon outlive a reset.
    void Clear() {
        result.clear();
        userVO = UserVO{};
        rankVO = RankVO{};
        rankList = {};
    }
};

// The service's type numbers of the rank boards: GOD_<n>_RANK.
namespace RankType {
// The number of board n, or "" for a board outside 0..60.
std::string GOD_RANK(int n);
}  // namespace RankType

class Backend_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Backend_Manager_Cntr)
public:
    static void Reflect(eng::ClassBuilder<Backend_Manager_Cntr>& c) {}
};

class Server_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Server_Manager_Cntr)
public:
    // The service's base address, a setting of the scene; it ends with "/".
    std::string ServerURL;
    std::string AppSeq = "7";
    std::string URL_GetUserInfo, URL_RegistUserInfo, URL_ServerCheck, URL_SetRanking, URL_GetRankingList,
        URL_GetServerTime, URL_Login, URL_ServerCouponReward;
    // The community page, a setting of the scene, opened only as an https address.
    std::string CafeUrl;
    eng::ObjectRef GPGS;
    eng::ObjectRef System_Manager;
    eng::ObjectRef UI_Sound_Manager;
    System_Manager_Cntr* SMC = nullptr;
    eng::ObjectRef Lang_Manager;
    Lang_Manager_Cntr* LC = nullptr;
    eng::ObjectRef Backend_Manager;
    Backend_Manager_Cntr* BEMC = nullptr;
    eng::ObjectRef CanvasOption;

    void Awake() override;
    void Start() override;

    void SaveGameToMyServer_Step_1();
    void SaveGameToMyServer_Step_2() {}
    void LoadGameFromMyServer_Step_1();
    void LoadGameFromMyServer_Step_2() {}
    eng::Routine IE_LoadUserData();
    void FailToConnect();
    void ButtonClick_OpenHelp();
    void OpenHelp();
    void ButtonClick_CloseHelp();
    void CloseHelp();
    void OpenCafe();

    static void Reflect(eng::ClassBuilder<Server_Manager_Cntr>& c) {
        c.method("SaveGameToMyServer_Step_1", &Server_Manager_Cntr::SaveGameToMyServer_Step_1);
        c.method("SaveGameToMyServer_Step_2", &Server_Manager_Cntr::SaveGameToMyServer_Step_2);
        c.method("LoadGameFromMyServer_Step_1", &Server_Manager_Cntr::LoadGameFromMyServer_Step_1);
        c.method("LoadGameFromMyServer_Step_2", &Server_Manager_Cntr::LoadGameFromMyServer_Step_2);
        c.routine("IE_LoadUserData", &Server_Manager_Cntr::IE_LoadUserData);
        c.method("FailToConnect", &Server_Manager_Cntr::FailToConnect);
        c.method("ButtonClick_OpenHelp", &Server_Manager_Cntr::ButtonClick_OpenHelp);
        c.method("OpenHelp", &Server_Manager_Cntr::OpenHelp);
        c.method("ButtonClick_CloseHelp", &Server_Manager_Cntr::ButtonClick_CloseHelp);
        c.method("CloseHelp", &Server_Manager_Cntr::CloseHelp);
        c.method("OpenCafe", &Server_Manager_Cntr::OpenCafe);
        c.field("ServerURL", &Server_Manager_Cntr::ServerURL);
        c.field("CafeUrl", &Server_Manager_Cntr::CafeUrl);
        c.field("URL_GetUserInfo", &Server_Manager_Cntr::URL_GetUserInfo);
        c.field("URL_ServerCouponReward", &Server_Manager_Cntr::URL_ServerCouponReward);
    }

private:
    eng::GameObject* help() const;
};
