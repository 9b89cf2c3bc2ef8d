#pragma once
// Tells the player when progress could not be saved. Every commit of the settings store that
// fails (a full disk, a file another program holds) shows the object "SaveNotice" with the word
// SAVE_FAILED for ShowSeconds of real time; a failure while it is up starts the time again, so
// it stays while the writes keep failing and goes once they are kept. It catches no touches and
// stops nothing: the game plays on, and the store keeps the changes for its next try.
// A store that fell back to memory (another copy of the game on the file, a file that cannot be
// written, a file another program changed) keeps nothing of the session: every scene then says so
// once, with the word SAVE_NOT_KEPT, for the same time.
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
    void show(const char* wordId);
    eng::GameObject* notice_ = nullptr;
    bool toldNotKept_ = false;  // this scene has said that the session keeps nothing
    double left_ = 0;           // real seconds until the message goes
};
