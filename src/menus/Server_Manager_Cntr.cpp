/*
 * Gathers references to its partner objects in "Main" and passes button presses on to them. Awake
 * must have found those partners before the other methods can act; each of these checks its
 * reference first and does nothing, or stays silent, where it is empty. Saving and loading start
 * here but continue in the system manager's confirm dialog, which sends a "Y" answer back to this
 * object as the matching Step_2 call. The help panel and the community page are handled without
 * that detour.
 */
#include "menus/Server_Manager_Cntr.h"

#include "core/Lang_Manager_Cntr.h"
#include "menus/Sound_Manager_Cntr.h"
#include "menus/System_Manager_Cntr.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Widgets.h"

ENG_REGISTER_SCRIPT(Backend_Manager_Cntr)
ENG_REGISTER_SCRIPT(Server_Manager_Cntr)

std::string RankType::GOD_RANK(int n) {
    // The numbers do not follow the board order throughout. Boards 1 to 5 give 8 to 12 and boards
    // 8 to 60 give 16 to 68. Boards 6 and 7 give 15 and 14, the reverse of what n + 8 would give,
    // and board 0 takes 69, after all the others.
    if (n < 0 || n > 60) return "";
    if (n == 0) return "69";
    if (n == 6) return "15";
    if (n == 7) return "14";
    return std::to_string(n <= 5 ? n + 7 : n + 8);
}

void Server_Manager_Cntr::Awake() {
    if (eng::SceneName() != "Main") return;
    // Each partner is looked up in turn; a missing one ends the lookups there.
    auto find = [](const char* name, eng::ObjectRef& out) {
        eng::GameObject* o = eng::Find(name);
        if (!o) eng::Log::warn(std::string("Server_Manager: no \"") + name + "\" in this scene");
        out = o ? o->ref() : eng::ObjectRef();
        return o != nullptr;
    };
    // The || stops at the first failure, so without "GPGS" neither of the other two is looked up
    // and their references stay empty. CanvasOption comes last in this method, so the help panel
    // can be reached only when every lookup before it has succeeded.
    if (!find("GPGS", GPGS) || !find("UI_Sound_Manager", UI_Sound_Manager) || !find("System_Manager", System_Manager))
        return;
    SMC = System_Manager->GetComponent<System_Manager_Cntr>();
    if (!find("Lang_Manager", Lang_Manager)) return;
    LC = Lang_Manager->GetComponent<Lang_Manager_Cntr>();
    if (!find("Backend_Manager", Backend_Manager)) return;
    BEMC = Backend_Manager->GetComponent<Backend_Manager_Cntr>();
    if (!BEMC) {
        eng::Log::warn("Server_Manager: \"Backend_Manager\" has no Backend_Manager_Cntr");
        return;
    }
    find("CanvasOption", CanvasOption);
}

void Server_Manager_Cntr::Start() {
    // Built once and never sent: the service is not in use.
    URL_GetUserInfo = ServerURL + "getUserInfo.do";
    URL_RegistUserInfo = ServerURL + "registUserInfo.do";
    URL_ServerCheck = ServerURL + "getIsAliveServer.do";
    URL_SetRanking = ServerURL + "updatePointByUserId.do";
    URL_GetRankingList = ServerURL + "getRankList.do";
    URL_GetServerTime = ServerURL + "getServerTime.do";
    URL_Login = ServerURL + "loginUser.do";
    URL_ServerCouponReward = ServerURL + "updateUseGenCoupon.do";
}

// Only asks the question. The word "SaveToServer" selects a row of System_Manager_Cntr::Routes(),
// and that row names the object and the Step_2 method called after a "Y".
void Server_Manager_Cntr::SaveGameToMyServer_Step_1() {
    playClip(UI_Sound_Manager, "ButtonClick_1");
    if (System_Manager) eng::SendMessage(System_Manager.get(), "OpenConfirmCommon", eng::Value("SaveToServer"));
}

void Server_Manager_Cntr::LoadGameFromMyServer_Step_1() {
    playClip(UI_Sound_Manager, "ButtonClick_1");
    if (System_Manager) eng::SendMessage(System_Manager.get(), "OpenConfirmCommon", eng::Value("LoadFromServer"));
}

eng::Routine Server_Manager_Cntr::IE_LoadUserData() { co_await eng::WaitForSeconds(1); }

// SMC and LC are set by Awake in "Main" only, so elsewhere this does nothing. "White" is one of
// the four colour names BattleMessage understands.
void Server_Manager_Cntr::FailToConnect() {
    if (!SMC || !LC) return;
    SMC->BattleMessage(LC->GetText("FAIL_TO_SERVER_CONNECT"), 0.5f, "White");
}

eng::GameObject* Server_Manager_Cntr::help() const { return CanvasOption ? CanvasOption->FindChild("Help") : nullptr; }

void Server_Manager_Cntr::ButtonClick_OpenHelp() {
    playClip(UI_Sound_Manager, "ButtonClick_1");
    OpenHelp();
}

void Server_Manager_Cntr::OpenHelp() {
    eng::GameObject* h = help();
    if (!h) return;
    h->SetActive(true);
    if (eng::GameObject* v = h->FindChild("Txt_No_Value"))
        if (auto* t = v->GetComponent<eng::Text>()) t->text = "";
}

void Server_Manager_Cntr::ButtonClick_CloseHelp() {
    playClip(UI_Sound_Manager, "ButtonClick_2");
    CloseHelp();
}

void Server_Manager_Cntr::CloseHelp() {
    if (eng::GameObject* h = help()) h->SetActive(false);
}

void Server_Manager_Cntr::OpenCafe() {
    playClip(UI_Sound_Manager, "ButtonClick_1");
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    // It is case-sensitive, and an empty setting fails it too.
    if (CafeUrl.rfind("https://", 0) != 0) {
        eng::Log::warn("Server_Manager: the community page \"" + CafeUrl + "\" is not an https address; not opened");
        return;
    }
    eng::Application::OpenURL(CafeUrl);
}
