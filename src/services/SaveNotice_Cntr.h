#pragma once
// Tells the player when progress could not be saved. Every commit of the settings store that
// fails (a full disk, a file another program holds) shows the object "SaveNotice" with the word
// SAVE_FAILED for ShowSeconds of real time; a failure while it is up starts the time again, so
// it stays while the writes keep failing and goes once they are kept. It catches no touches and
// stops nothing: the game plays on, and the store keeps the changes for its next try.
//
// On the canvas "CanvasSaveNotice" of the scenes "Main", "Battle" and "Loading":
//   <Object name="CanvasSaveNotice">
//     <Component type="Canvas" sortingOrder="100"/>
//     <Component type="SaveNotice_Cntr"/>
//     <Object name="SaveNotice" active="false"> ... <Object name="Txt_SaveNotice"> Text ...
#include <cstdint>

#include "platform/Script.h"

class SaveNotice_Cntr : public eng::Component {
    ENG_SCRIPT(SaveNotice_Cntr)
public:
    float ShowSeconds = 4;

    void Awake() override;
    void Update() override;

    static void Reflect(eng::ClassBuilder<SaveNotice_Cntr>& c) {
        c.field("ShowSeconds", &SaveNotice_Cntr::ShowSeconds);
    }

private:
    void show();
    eng::GameObject* notice_ = nullptr;
    double left_ = 0;  // real seconds until the message goes
};
