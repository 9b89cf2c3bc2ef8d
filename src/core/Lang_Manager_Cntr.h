#pragma once
// The word manager, on the object "Lang_Manager" of the scenes "Main", "Battle" and "Loading".
// It reads the word list "XML/Lang" when its object loads and answers GetText(id) in the
// language stored under Lang ("KO", "EN", "JP", "CH1", "CH2"; anything else counts as English).
// It also runs the two language panels and the language change.
#include <string>
#include <unordered_map>

#include "platform/Script.h"

// One row of the word list.
struct GameWord {
    std::string ID, KO, EN, JP, CH1, CH2;
};

class Lang_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Lang_Manager_Cntr)
public:
    // Word id -> row, filled when the object loads.
    std::unordered_map<std::string, GameWord> HS_Word;
    eng::ObjectRef UI_Sound_Manager;
    eng::ValueList arr;  // scratch list of the click-sound message

    void Awake() override;

    // Reads "XML/Lang" into HS_Word. Nodes that are not word elements are skipped; an id that
    // comes a second time keeps its first row (logged).
    void LoadXML();
    // The text of word id Type in the stored language, "[nextline]" turned into a line break;
    // "" when the id has no row.
    std::string GetText(const std::string& Type);

    // Show or hide the language panel of the title and lobby ("CanvasMain"/"Global"/
    // "Buttons_Lang") or of the option window ("CanvasOption"/"Option"/"Buttons_Lang_2").
    void OpenLangMenu();
    void OpenLangMenu_2();
    // Stores the language; texts already on screen keep theirs, every later lookup uses it.
    void ChangeLang(const std::string& LangType);
    // Stores the language and reloads "Main", which then shows every text in it.
    void ChangeLang2(const std::string& LangType);

    static void Reflect(eng::ClassBuilder<Lang_Manager_Cntr>& c) {
        c.method("GetText", &Lang_Manager_Cntr::GetText);
        c.method("OpenLangMenu", &Lang_Manager_Cntr::OpenLangMenu);
        c.method("OpenLangMenu_2", &Lang_Manager_Cntr::OpenLangMenu_2);
        c.method("ChangeLang", &Lang_Manager_Cntr::ChangeLang);
        c.method("ChangeLang2", &Lang_Manager_Cntr::ChangeLang2);
        c.field("UI_Sound_Manager", &Lang_Manager_Cntr::UI_Sound_Manager);
    }

private:
    void toggle(const char* panelPath);
    void clickSound(const char* clip);
};
