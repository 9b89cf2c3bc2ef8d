#pragma once
// The item manager, on the object "Item_Manager" of the scenes "Main" and "Battle". For now it
// recruits and repairs princesses; both are also reachable as named messages with the letter
// as the argument ("GetPrincess", "BugFixPrincess").
#include <string>

#include "platform/Script.h"

class Item_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Item_Manager_Cntr)
public:
    // Princess PrincessType ("A" .. "L") joins: she is flagged as joined and placeable, her
    // token goes into her team slot or the first free bench slot, and (but for A and C) her
    // record is written at the highest level among the twelve records. Does nothing for a
    // princess who has joined. Everything is worked out before anything is written: with no
    // free bench slot where one is needed, nothing is written (logged) and a later call can
    // succeed.
    void GetPrincess(const std::string& PrincessType);

    // Rebuilds princess PrincessType: flags her as joined and placeable, puts her token on the
    // first free bench slot and rewrites her record in the full form, keeping her progress (a
    // record that cannot be read, or none at all, becomes a level-1 record). The caller empties
    // all team and bench slots before a series of calls. With no free bench slot nothing is
    // written (logged).
    void BugFixPrincess(const std::string& PrincessType);

    // The lowest n whose bench slot InvBatchPrincess_<n> is empty; 0 when every slot is taken.
    static int FirstFreeBenchSlot();

    static void Reflect(eng::ClassBuilder<Item_Manager_Cntr>& c) {
        c.method("GetPrincess", &Item_Manager_Cntr::GetPrincess);
        c.method("BugFixPrincess", &Item_Manager_Cntr::BugFixPrincess);
    }
};
