/*
 * Fills the object's Text with the looked-up word at start and on each Refresh; without a
 * Lang_Manager_Cntr or a Text nothing changes.
 */
#include "menus/Word_Label_Cntr.h"

#include "core/Lang_Manager_Cntr.h"
#include "platform/Engine.h"
#include "platform/Widgets.h"

ENG_REGISTER_SCRIPT(Word_Label_Cntr)

void Word_Label_Cntr::Start() { Refresh(); }

void Word_Label_Cntr::Refresh() {
    eng::GameObject* lang = eng::Find("Lang_Manager");
    auto* lc = lang ? lang->GetComponent<Lang_Manager_Cntr>() : nullptr;
    auto* text = gameObject()->GetComponent<eng::Text>();
    if (lc && text) text->text = lc->GetText(Word);
}
