#pragma once
// A fixed label of a scene in the player's language: when its object starts, its Text shows the
// word `Word` of the word list (looked up on "Lang_Manager"). Labels that code rewrites do not
// need it.
//
//   <Component type="Text" fontSize="40"/>
//   <Component type="Word_Label_Cntr" Word="SYSTEM_YES"/>
#include <string>

#include "platform/Script.h"

class Word_Label_Cntr : public eng::Component {
    ENG_SCRIPT(Word_Label_Cntr)
public:
    std::string Word;

    void Start() override;
    // Shows the word again (after the language changed).
    void Refresh();

    static void Reflect(eng::ClassBuilder<Word_Label_Cntr>& c) {
        c.field("Word", &Word_Label_Cntr::Word);
        c.method("Refresh", &Word_Label_Cntr::Refresh);
    }
};
