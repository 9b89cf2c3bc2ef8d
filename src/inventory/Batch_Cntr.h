#pragma once
// The formation window, the last screen before a battle, on "Inventory_Manager" beside the
// inventory manager. It shows the ten team slots (team A 1 to 5, team B 6 to 10: Front, Middle,
// Back, Support, Tag) and the fifteen bench slots with a token per princess, rebuilt from the
// store each time it opens (the inventory's drag and drop moves them). Its enter button checks
// the teams and leaves for the battle through the loading screen.
#include <string>

#include "platform/Script.h"
#include "platform/Value.h"

class Lang_Manager_Cntr;

class Batch_Cntr : public eng::Component {
    ENG_SCRIPT(Batch_Cntr)
public:
    static constexpr const char* kTokenTemplate = "Prefab/Item/Princess";

    eng::ObjectRef InvBatch, UI_Sound_Manager, Sound_Manager, Chat_Manager, MainCamera;
    Lang_Manager_Cntr* LC = nullptr;
    eng::ValueList arr;     // scratch sound request
    eng::ValueList arrSay;  // the refusal line, read by the dialogue while it plays
    eng::ValueTable ht;     // scratch zoom request

    void Awake() override;

    void OpenBatch();
    void CloseBatch();
    void LoadInvBatch();
    void EnterDungeon();
    void Invoke_EnterDungeon();

    // The token picture of a princess: plain or in her skin when she can be fielded, greyed
    // when she cannot.
    static std::string TokenSprite(const std::string& letter, bool online);
    // The refusal of the team check ("" when the teams may go): "A - " or "B - " before the
    // word, by the dungeon's map.
    static std::string TeamRefusal(int dungeonChapter);

    static void Reflect(eng::ClassBuilder<Batch_Cntr>& c) {
        c.method("OpenBatch", &Batch_Cntr::OpenBatch);
        c.method("CloseBatch", &Batch_Cntr::CloseBatch);
        c.method("LoadInvBatch", &Batch_Cntr::LoadInvBatch);
        c.method("EnterDungeon", &Batch_Cntr::EnterDungeon);
        c.method("Invoke_EnterDungeon", &Batch_Cntr::Invoke_EnterDungeon);
    }

private:
    void clip(const eng::ObjectRef& manager, const char* name);
    void refuse(const std::string& text);
    void blockInput(bool on);
    void checkBlur();
    bool makeToken(const std::string& slotKey, const std::string& letter, bool online);
};
