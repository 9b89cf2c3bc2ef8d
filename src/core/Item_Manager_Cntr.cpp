#include "core/Item_Manager_Cntr.h"

#include <algorithm>

#include "core/Data_Manager_Cntr.h"
#include "core/FieldRecord.h"
#include "core/Keys.h"
#include "core/Princess.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

ENG_REGISTER_SCRIPT(Item_Manager_Cntr)

namespace {

// The highest level among the twelve stored records; an absent record counts 0, and so does
// one that cannot be read (logged).
int32_t highestLevel() {
    int32_t highest = 0;
    for (std::string_view t : Data_Manager_Cntr::PrincessTypes) {
        PrincessRecord r;
        try {
            r.Read(eng::Prefs().GetString(Keys::Princess(t)));
        } catch (const RecordError& e) {
            eng::Log::warn("the record of princess " + std::string(t) + " cannot be read (" + e.what() +
                           "); it counts as level 0");
            continue;
        }
        highest = std::max(highest, r.LV);
    }
    return highest;
}

bool bringsSkillBooks(std::string_view t) { return t == "I" || t == "J" || t == "K" || t == "L"; }

}  // namespace

int Item_Manager_Cntr::FirstFreeBenchSlot() {
    for (int n = 1; n <= Data_Manager_Cntr::InvBatchSize; ++n)
        if (eng::Prefs().GetString(Keys::InvBatchPrincess(n)).empty()) return n;
    return 0;
}

void Item_Manager_Cntr::GetPrincess(const std::string& PrincessType) {
    eng::SettingsStore& prefs = eng::Prefs();
    const std::string& t = PrincessType;
    const std::string_view cls = Data_Manager_Cntr::PrincessClass(t);
    if (cls.empty()) {
        eng::Log::warn("GetPrincess: \"" + t + "\" is not a princess letter; nothing changed");
        return;
    }
    if (prefs.GetString(Keys::Princess_Have_YN(t)) == "Y") return;

    // Where her token goes: A and C always into their team slot; B, D and E into theirs when
    // that slot was never stored; everyone else onto the bench.
    std::string slot;
    if (t == "A") slot = Keys::InvBatchPrincess_Battle(1);
    else if (t == "C") slot = Keys::InvBatchPrincess_Battle(4);
    else if (t == "B" && !prefs.HasKey(Keys::InvBatchPrincess_Battle(2))) slot = Keys::InvBatchPrincess_Battle(2);
    else if (t == "D" && !prefs.HasKey(Keys::InvBatchPrincess_Battle(3))) slot = Keys::InvBatchPrincess_Battle(3);
    else if (t == "E" && !prefs.HasKey(Keys::InvBatchPrincess_Battle(5))) slot = Keys::InvBatchPrincess_Battle(5);

    // A and C take their team slot back; whoever stood there moves to the bench.
    std::string displaced;
    if (!slot.empty()) {
        std::string held = prefs.GetString(slot);
        if (!held.empty() && PrincessToken::LetterOf(held) != t) displaced = std::move(held);
    }

    const int bench = FirstFreeBenchSlot();
    if ((slot.empty() || !displaced.empty()) && bench == 0) {
        eng::Log::warn("GetPrincess: no free bench slot for princess " + t + "; she has not joined yet");
        return;
    }
    if (slot.empty()) slot = Keys::InvBatchPrincess(bench);
    const bool newRecord = t != "A" && t != "C";
    const int32_t level = newRecord ? highestLevel() : 0;

    prefs.SetString(Keys::Princess_Have_YN(t), "Y");
    prefs.SetString(Keys::Princess_Online_YN(t), "Y");
    if (!displaced.empty()) prefs.SetString(Keys::InvBatchPrincess(bench), displaced);
    prefs.SetString(slot, PrincessToken::For(t));
    if (newRecord) prefs.SetString(Keys::Princess(t), PrincessRecord::NewForm(cls, level));
    if (bringsSkillBooks(t)) {
        const std::string books = Keys::SkillBook_Count(cls);
        prefs.SetInt(books, i32::add(prefs.GetInt(books), 100));
    }
}

void Item_Manager_Cntr::BugFixPrincess(const std::string& PrincessType) {
    eng::SettingsStore& prefs = eng::Prefs();
    const std::string& t = PrincessType;
    const std::string_view cls = Data_Manager_Cntr::PrincessClass(t);
    if (cls.empty()) {
        eng::Log::warn("BugFixPrincess: \"" + t + "\" is not a princess letter; nothing changed");
        return;
    }
    const int bench = FirstFreeBenchSlot();
    if (bench == 0) {
        eng::Log::warn("BugFixPrincess: no free bench slot for princess " + t + "; nothing changed");
        return;
    }

    // Her progress as stored; a missing record starts her at level 1, and so does one that
    // cannot be read.
    PrincessRecord r;
    const std::string stored = prefs.GetString(Keys::Princess(t));
    if (stored.empty()) {
        r.LV = 1;
    } else {
        try {
            r.Read(stored);
        } catch (const RecordError& e) {
            eng::Log::warn("BugFixPrincess: the record of princess " + t + " cannot be read (" + e.what() +
                           "); she starts again at level 1");
            r = PrincessRecord();
            r.LV = 1;
        }
    }
    r.Class = std::string(cls);

    prefs.SetString(Keys::Princess_Have_YN(t), "Y");
    prefs.SetString(Keys::Princess_Online_YN(t), "Y");
    prefs.SetString(Keys::InvBatchPrincess(bench), PrincessToken::For(t));
    prefs.DeleteKey(Keys::Princess(t));
    prefs.SetString(Keys::Princess(t), r.FullForm());
}
