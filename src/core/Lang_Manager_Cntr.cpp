/*
 * Fills a map from word id to its row of translations in Awake and answers text lookups from it,
 * reading the chosen language from the settings store on each call. A language change therefore
 * needs only a write to that store and leaves the map alone. The panel and language methods play
 * their click first, through an object that Awake must have found.
 */
#include "core/Lang_Manager_Cntr.h"

#include <stdexcept>

#include "core/Keys.h"
#include "core/Localization.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"

ENG_REGISTER_SCRIPT(Lang_Manager_Cntr)

void Lang_Manager_Cntr::Awake() {
    UI_Sound_Manager = eng::ObjectRef(eng::Find("UI_Sound_Manager"));
    LoadXML();
}

void Lang_Manager_Cntr::LoadXML() {
    // Emptied before the read, so after a failed load GetText finds no row and returns an empty
    // text.
    HS_Word.clear();
    auto doc = eng::Resources::loadXml("XML/Lang");
    if (!doc) {
        eng::Log::error("the word list XML/Lang cannot be read; every text is empty");
        return;
    }
    pugi::xml_node root = doc->child("WordList");
    if (!root) {
        eng::Log::error("the word list XML/Lang has no root element WordList; every text is empty");
        return;
    }
    for (pugi::xml_node node : root.children()) {
        if (node.type() != pugi::node_element) continue;  // comments and stray text
        GameWord w;
        // A missing attribute becomes an empty text, and GetText returns it as it is, without
        // falling back to another language.
        w.ID = eng::attr(node, "ID").value_or("");
        w.KO = eng::attr(node, "KO").value_or("");
        w.EN = eng::attr(node, "EN").value_or("");
        w.JP = eng::attr(node, "JP").value_or("");
        w.CH1 = eng::attr(node, "CH1").value_or("");
        w.CH2 = eng::attr(node, "CH2").value_or("");
        auto [it, added] = HS_Word.try_emplace(w.ID, w);
        if (!added) eng::Log::warn("the word list repeats the id \"" + w.ID + "\"; the first row is kept");
    }
}

std::string Lang_Manager_Cntr::GetText(const std::string& Type) {
    auto it = HS_Word.find(Type);
    if (it == HS_Word.end()) return "";
    const GameWord& w = it->second;
    const std::string lang = eng::Prefs().GetString(Keys::Lang);
    const std::string* text = &w.EN;
    if (lang == "KO") text = &w.KO;
    else if (lang == "JP") text = &w.JP;
    else if (lang == "CH1") text = &w.CH1;
    else if (lang == "CH2") text = &w.CH2;
    return eng::replaceAll(*text, "[nextline]", "\n");
}

void Lang_Manager_Cntr::clickSound(const char* clip) {
    // Thrown before the callers change anything: without the sound object the panel stays as it
    // was and the language is not stored.
    if (!UI_Sound_Manager) throw std::runtime_error("no object \"UI_Sound_Manager\" to play " + std::string(clip));
    arr.clear();
    arr.emplace_back(clip);
    eng::SendMessage(UI_Sound_Manager.get(), "CallClip", eng::Value(arr));
}

void Lang_Manager_Cntr::toggle(const char* panelPath) {
    eng::GameObject* panel = eng::Engine::current().FindPath(panelPath);
    if (!panel) throw std::runtime_error(std::string("no language panel \"") + panelPath + "\" in this scene");
    // Read once up front because it picks both the clip and the new state.
    const bool showing = panel->activeSelf();
    clickSound(showing ? "ButtonClick_2" : "ButtonClick_1");
    panel->SetActive(!showing);
}

void Lang_Manager_Cntr::OpenLangMenu() { toggle("CanvasMain/Global/Buttons_Lang"); }

void Lang_Manager_Cntr::OpenLangMenu_2() { toggle("CanvasOption/Option/Buttons_Lang_2"); }

void Lang_Manager_Cntr::ChangeLang(const std::string& LangType) {
    clickSound("ButtonClick_1");
    eng::Prefs().SetString(Keys::Lang, LangType);
}

void Lang_Manager_Cntr::ChangeLang2(const std::string& LangType) {
    clickSound("ButtonClick_1");
    if (LangType == "KO") Localization::SetCurrentCode("ko");
    else if (LangType == "EN") Localization::SetCurrentCode("en_US");
    else if (LangType == "JP") Localization::SetCurrentCode("ja");
    else if (LangType == "CH1") Localization::SetCurrentCode("zh-CN");
    else if (LangType == "CH2") Localization::SetCurrentCode("zh-TW");
    // A value outside the five leaves the Localization code alone but is still stored. The write
    // precedes LoadScene so that lookups in the new scene see it.
    eng::Prefs().SetString(Keys::Lang, LangType);
    eng::LoadScene("Main");
}
