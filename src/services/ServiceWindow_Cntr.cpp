/*
 * Fills and switches the two windows under this script's object. Opening one hides the other,
 * writes its texts and only then shows it. Scores and unlock states are read from the local game
 * service at each opening and page turn, so the only state kept between calls is Page and the
 * references found in Awake. Titles are built from the word list, with the placeholders {0} and
 * {1} filled in here. An absent object or text is passed over, and an absent service shows as no
 * scores and nothing achieved.
 */
#include "services/ServiceWindow_Cntr.h"

#include "core/Lang_Manager_Cntr.h"
#include "platform/Engine.h"
#include "platform/Text.h"
#include "platform/Widgets.h"
#include "services/LocalGameService.h"
#include "services/ServiceTables.h"

ENG_REGISTER_SCRIPT(ServiceWindow_Cntr)

namespace {

// Null when the current service is of another type; the callers then show an empty player name,
// dashes and no achievement as done.
services::LocalGameService* local() {
    return dynamic_cast<services::LocalGameService*>(&services::current(eng::Engine::current()));
}

// Rounds up, so a part-filled last page counts: 182 achievements at ten a page give (182 + 9) / 10
// = 19 pages.
int pageCount() {
    const int n = static_cast<int>(services::achievements().size());
    return (n + ServiceWindow_Cntr::kRowsPerPage - 1) / ServiceWindow_Cntr::kRowsPerPage;
}

// "Achievement_D_Level_15" -> {"D", "Level", "15"}; "Achievement_B_Get" -> {"B", "Get", ""}.
struct NameParts {
    std::string who, family, count;
};
// A name of fewer than three parts leaves all fields empty; AchievementTitle then matches no
// family and returns an empty title.
NameParts partsOf(const std::string& name) {
    const std::vector<std::string> p = eng::split(name, '_');
    NameParts out;
    if (p.size() >= 3) out = {p[1], p[2], p.size() >= 4 ? p[3] : ""};
    return out;
}

}  // namespace

void ServiceWindow_Cntr::Awake() {
    eng::GameObject* sound = eng::Find("UI_Sound_Manager");
    UI_Sound_Manager = sound ? sound->ref() : eng::ObjectRef();
    eng::GameObject* lang = eng::Find("Lang_Manager");
    LC = lang ? lang->GetComponent<Lang_Manager_Cntr>() : nullptr;
}

std::string ServiceWindow_Cntr::word(const char* id) { return LC ? LC->GetText(id) : std::string(); }

void ServiceWindow_Cntr::setText(const std::string& path, const std::string& text) {
    eng::GameObject* o = gameObject()->Find(path);
    if (auto* t = o ? o->GetComponent<eng::Text>() : nullptr) t->text = text;
}

void ServiceWindow_Cntr::setColor(const std::string& path, bool bright) {
    eng::GameObject* o = gameObject()->Find(path);
    if (auto* t = o ? o->GetComponent<eng::Text>() : nullptr)
        t->color = bright ? eng::Color{1, 235.0f / 255.0f, 4.0f / 255.0f, 1} : eng::Color{0.72f, 0.7f, 0.78f, 1};
}

void ServiceWindow_Cntr::click() {
    if (UI_Sound_Manager)
        eng::SendMessage(UI_Sound_Manager.get(), "CallClip", eng::Value(eng::ValueList{eng::Value("ButtonClick_1")}));
}

void ServiceWindow_Cntr::OpenLeaderBoard() {
    services::LocalGameService* service = local();
    if (eng::GameObject* other = gameObject()->FindChild("AchievementWindow")) other->SetActive(false);
    setText("LeaderBoardWindow/Window/Txt_Player",
            eng::replaceAll(word("SERVICES_PLAYER"), "{0}", service ? service->playerId() : ""));
    const auto& boards = services::leaderboards();
    for (size_t i = 0; i < boards.size(); ++i) {
        const std::string row = "LeaderBoardWindow/Window/Row_" + std::to_string(i + 1);
        setText(row + "/Txt_Name", word(boards[i].word.c_str()));
        // An empty optional is kept apart from a score of 0: the first shows a dim dash, the
        // second a bright 0.
        const auto best = service ? service->bestScore(boards[i].id) : std::nullopt;
        setText(row + "/Txt_Score", best ? std::to_string(*best) : "-");
        setColor(row + "/Txt_Score", best.has_value());
    }
    if (eng::GameObject* w = gameObject()->FindChild("LeaderBoardWindow")) w->SetActive(true);
}

void ServiceWindow_Cntr::OpenAchievement() {
    if (eng::GameObject* other = gameObject()->FindChild("LeaderBoardWindow")) other->SetActive(false);
    Page = 0;
    showPage();
    if (eng::GameObject* w = gameObject()->FindChild("AchievementWindow")) w->SetActive(true);
}

// "Achievement_D_Level_15" puts the word PRINCESS_NAME_D in {0} and 15 in {1}; a kill title takes
// the letter itself, without a word lookup.
std::string ServiceWindow_Cntr::AchievementTitle(const std::string& name) {
    const NameParts p = partsOf(name);
    if (p.family == "Get")
        return eng::replaceAll(word("SERVICES_ACHIEVEMENT_JOIN"), "{0}", word(("PRINCESS_NAME_" + p.who).c_str()));
    if (p.family == "Level")
        return eng::replaceAll(
            eng::replaceAll(word("SERVICES_ACHIEVEMENT_LEVEL"), "{0}", word(("PRINCESS_NAME_" + p.who).c_str())), "{1}",
            p.count);
    if (p.family == "Kill")
        return eng::replaceAll(eng::replaceAll(word("SERVICES_ACHIEVEMENT_KILL"), "{0}", p.who), "{1}", p.count);
    return "";
}

void ServiceWindow_Cntr::showPage() {
    services::LocalGameService* service = local();
    const auto& all = services::achievements();
    const int pages = pageCount();
    // Page can be written from outside as a reflected field, so it is brought back into range
    // first: 25 of 19 pages becomes 18, the last.
    if (Page < 0) Page = 0;
    if (Page >= pages) Page = pages - 1;
    // Counted over the whole table, not just the page shown.
    int done = 0;
    for (const auto& a : all)
        if (service && service->unlocked(a.id)) ++done;
    setText("AchievementWindow/Window/Txt_Count",
            eng::replaceAll(eng::replaceAll(word("SERVICES_ACHIEVEMENT_COUNT"), "{0}", std::to_string(done)), "{1}",
                            std::to_string(all.size())));
    setText("AchievementWindow/Window/Txt_Page", std::to_string(Page + 1) + " / " + std::to_string(pages));
    for (int r = 0; r < kRowsPerPage; ++r) {
        // On page 18 this runs from 180 to 189; with 182 entries the first two rows stay active
        // and the other eight are hidden.
        const size_t i = static_cast<size_t>(Page * kRowsPerPage + r);
        const std::string row = "AchievementWindow/Window/Row_" + std::to_string(r + 1);
        eng::GameObject* rowObject = gameObject()->Find(row);
        if (!rowObject) continue;
        rowObject->SetActive(i < all.size());
        if (i >= all.size()) continue;
        const bool have = service && service->unlocked(all[i].id);
        setText(row + "/Txt_Name", AchievementTitle(all[i].name));
        setText(row + "/Txt_State", have ? "\u2605" : "\u2606");
        setColor(row + "/Txt_Name", have);
        setColor(row + "/Txt_State", have);
    }
}

void ServiceWindow_Cntr::NextPage() {
    click();
    // No wrap-around: on the last page only the redraw happens, which also picks up new unlocks.
    if (Page + 1 < pageCount()) ++Page;
    showPage();
}

void ServiceWindow_Cntr::PrevPage() {
    click();
    if (Page > 0) --Page;
    showPage();
}

void ServiceWindow_Cntr::Close() {
    click();
    for (const char* w : {"LeaderBoardWindow", "AchievementWindow"})
        if (eng::GameObject* o = gameObject()->FindChild(w)) o->SetActive(false);
}
