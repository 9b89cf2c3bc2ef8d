#pragma once
// The item manager, on the object "Item_Manager" of the scenes "Main" and "Battle". It reads the
// item catalogue of the player's language when its object loads, rolls the day's reward pools
// when it starts, makes new items, set materials, skill books and boxes from the catalogue, and
// recruits and repairs princesses. Recruiting and repairing are also reachable as named
// messages with the letter as the argument ("GetPrincess", "BugFixPrincess").
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Item.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Script.h"
#include "platform/Value.h"

class Lang_Manager_Cntr;

// One table of catalogue rows by Code. It owns its rows and keeps them in catalogue order, which
// is the order random picks count in.
class ItemTable {
public:
    // The row with that code; null when there is none.
    Item* find(std::string_view code) const;
    bool contains(std::string_view code) const { return find(code) != nullptr; }
    // Adds a row; false (and the row is dropped) when its code is already in the table.
    bool insert(std::unique_ptr<Item> row);
    const std::vector<std::unique_ptr<Item>>& rows() const { return rows_; }
    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    void clear();

private:
    std::vector<std::unique_ptr<Item>> rows_;
    std::unordered_map<std::string, Item*> byCode_;
};

// The ranges the rolls of one new item draw from: q from [min, max), p from [min, cap).
struct ItemQuality {
    int32_t min = 0, max = 0, cap = 0;
};

class Item_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Item_Manager_Cntr)
public:
    // Partners, found when the object loads (empty when the scene has none). LC is the word
    // manager of "Lang_Manager"; it lives as long as that object.
    eng::ObjectRef Inventory_Manager;
    eng::ObjectRef UI_Sound_Manager;
    eng::ObjectRef Lang_Manager;
    Lang_Manager_Cntr* LC = nullptr;
    eng::ObjectRef CanvasItemInfo;

    // The catalogue: skill books, set materials and everything else (the equipment).
    ItemTable HS_SkillBookList;
    ItemTable HS_MaterialList;
    ItemTable HS_ItemList;
    eng::ValueList arr;  // scratch list for outgoing messages

    // Finds the partners, then reads the catalogue.
    void Awake() override;
    // Rolls the reward pools when they are due.
    void Start() override;

    // ---- Catalogue ------------------------------------------------------------------------------
    // The catalogue resource for the stored Lang: "XML/Item_" + Lang for "KO", "EN", "JP", "CH1"
    // and "CH2"; "XML/Item_EN" for any other stored value, "" included; with no Lang stored, the
    // one of the system language (English for a language the game has no catalogue for).
    static std::string CataloguePath();
    // Empties the three tables and reads the catalogue into them in document order. Reading ends
    // (logged) at a missing or broken resource, a root that is not "ItemList", a node that is not
    // an element, a row whose SetNo, Value or OptionValue1 .. 5 is absent or not a number, or a
    // code already in its table; the rows before stay.
    void LoadItemXML();
    // The equipment row with that code (the row itself, not a copy); null when there is none.
    Item* MakeItemByCode(const std::string& ItemCode) const;

    // ---- New items ----------------------------------------------------------------------------
    // A new item of grade ItemClass for dungeon DungeonType ("" for an item without a dungeon,
    // such as a box being opened): a row of that grade whose type the joined princesses can use,
    // each such row equally likely, with its main value, five options and upgrade allowance
    // rolled from the progress stored for the dungeon chosen on the map. Returns the catalogue
    // row itself, rewritten: turn it into a record before the next call. Null (logged) when the
    // catalogue has no such row.
    Item* MakeItemByClass(const std::string& ItemClass, const std::string& DungeonType);
    // The quality range of a new item for dungeon DungeonType: from the base, formula group,
    // difficulty and multiplier of the dungeon chosen on the map (stored DungeonType) and the
    // clear count of DungeonType; 0 .. 101 for "". cap is the smaller of max and 100.
    static ItemQuality QualityRange(const std::string& DungeonType);
    // A set material of grade ItemClass, every such row equally likely; the row itself,
    // unchanged. Null (logged) when the catalogue has none of that grade.
    Item* MakeMaterialByClass(const std::string& ItemClass);
    // The skill book "SkillBook_" + PrincessClass; null when the catalogue has none.
    Item* MakeSkillBoockByCode(const std::string& PrincessClass) const;
    // Puts an unopened box of grade BoxClass into the lowest empty bag slot. Stores nothing and
    // returns false (logged) when BoxClass is not a grade or every bag slot is taken.
    bool GetItemBox(const std::string& BoxClass);
    // The stored form of a box of grade BoxClass ("Code:Box_3|Name:Rare_Box|Type1:Box|Class:Normal");
    // "" when BoxClass is not a grade.
    static std::string BoxRecord(std::string_view BoxClass);

    // ---- Reward pools -------------------------------------------------------------------------
    // The start-up check: rolls chapter 2 when it was never rolled, then, when DayReward is
    // behind Day, the chapter of DungeonChapter, and marks the day as rolled. A roll that cannot
    // be completed (the catalogue lacks a row it needs) ends the check and leaves DayReward
    // alone, so the next start tries again.
    void MakeRewardItem_Step_1();
    // Rolls and stores the pools of every dungeon of chapter 1 or 2 at every difficulty; any
    // other chapter does nothing. False when a roll stopped for want of a catalogue row (logged;
    // the keys stored before it stay).
    bool MakeRewardItem_Step_2(int32_t Chapter);
    // The grade of the items and materials of dungeon D's pool at difficulty d; "" for a
    // dungeon outside both chapters or a difficulty outside 0 .. 5.
    static std::string_view RewardGrade(std::string_view D, int d);

    // ---- Princesses ---------------------------------------------------------------------------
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

    // ---- Set bonus texts and the item-set windows ---------------------------------------------
    // The line of the bonus set SetNo ("01" .. "46") grants at SetCount pieces: the stat's name in
    // the current language and its amount ("Physical Attack + 5%"); "" for any other set text or
    // piece count, and for the counts a set grants nothing at. The texts are data
    // (Data/SetApplyText); a missing or broken file gives "" everywhere (logged once).
    std::string GetSetApplyText(const std::string& SetNo, int32_t SetCount);
    // The set window of the popup, for the item of ItemInfoSlot (or, while a set stone is shown,
    // the stone's set, through Inventory_Manager_Cntr::ShowSetItemInfoForItemInven).
    void ButtonClick_ShowSetItemInfo();
    void ShowSetItemInfo();
    // The set window of the comparison window, for the worn item of ItemInfoSlot_Princess.
    void ButtonClick_ShowSetItemInfo_Princess();
    void ShowSetItemInfo_Princess();
    void ButtonClick_CloseSetInfoWindow();
    void CloseSetInfoWindow();
    void ButtonClick_CloseSetInfoWindow_Princess();
    void CloseSetInfoWindow_Princess();
    // Fills and shows a set window for set NN ("07"): its name in colour C, the kinds of piece the
    // catalogue holds of it (the first `kinds` of the seventeen, at most `rows` rows), and its
    // bonus texts for two pieces up to one more than its armour kinds (at most five), labelled
    // "<n><SET><separator>". The window then stands where `anchor` stands.
    void FillSetInfoWindow(eng::GameObject* window, const std::string& NN, const eng::Color& C, int rows, int kinds,
                           const std::string& separator, eng::GameObject* anchor);
    // The set number of an item code: "Set07_ring" gives "07" (every "Set" taken out, cut before
    // the first "_").
    static std::string SetNoOfCode(const std::string& code);

    // The lowest n whose bench slot InvBatchPrincess_<n> is empty; 0 when every slot is taken.
    static int FirstFreeBenchSlot();
    // The lowest n whose bag slot Inv_<n> is empty; 0 when every slot is taken.
    static int FirstFreeBagSlot();

    static void Reflect(eng::ClassBuilder<Item_Manager_Cntr>& c) {
        c.method("GetPrincess", &Item_Manager_Cntr::GetPrincess);
        c.method("BugFixPrincess", &Item_Manager_Cntr::BugFixPrincess);
        c.method("LoadItemXML", &Item_Manager_Cntr::LoadItemXML);
        c.method("GetItemBox", &Item_Manager_Cntr::GetItemBox);
        c.method("MakeRewardItem_Step_1", &Item_Manager_Cntr::MakeRewardItem_Step_1);
        c.method("MakeRewardItem_Step_2", &Item_Manager_Cntr::MakeRewardItem_Step_2);
        c.method("ButtonClick_ShowSetItemInfo", &Item_Manager_Cntr::ButtonClick_ShowSetItemInfo);
        c.method("ShowSetItemInfo", &Item_Manager_Cntr::ShowSetItemInfo);
        c.method("ButtonClick_ShowSetItemInfo_Princess", &Item_Manager_Cntr::ButtonClick_ShowSetItemInfo_Princess);
        c.method("ShowSetItemInfo_Princess", &Item_Manager_Cntr::ShowSetItemInfo_Princess);
        c.method("ButtonClick_CloseSetInfoWindow", &Item_Manager_Cntr::ButtonClick_CloseSetInfoWindow);
        c.method("CloseSetInfoWindow", &Item_Manager_Cntr::CloseSetInfoWindow);
        c.method("ButtonClick_CloseSetInfoWindow_Princess",
                 &Item_Manager_Cntr::ButtonClick_CloseSetInfoWindow_Princess);
        c.method("CloseSetInfoWindow_Princess", &Item_Manager_Cntr::CloseSetInfoWindow_Princess);
        c.field("Inventory_Manager", &Item_Manager_Cntr::Inventory_Manager);
        c.field("UI_Sound_Manager", &Item_Manager_Cntr::UI_Sound_Manager);
        c.field("Lang_Manager", &Item_Manager_Cntr::Lang_Manager);
        c.field("CanvasItemInfo", &Item_Manager_Cntr::CanvasItemInfo);
    }

private:
    struct SetApplyCell {
        std::string stat, amount;
    };
    // [set 1 .. 46][pieces 2 .. 5], read at the first use.
    std::vector<std::array<SetApplyCell, 4>> setApplyTexts_;
    bool setApplyLoaded_ = false;
    void loadSetApplyTexts();
    void clip(const char* name);
    eng::GameObject* itemInfoChild(const char* name) const;

    // Equipment rows of each grade, in catalogue order (indexes into HS_ItemList), and the
    // material rows of each grade; built by LoadItemXML.
    std::unordered_map<std::string, std::vector<Item*>> itemsByGrade_;
    std::unordered_map<std::string, std::vector<Item*>> materialsByGrade_;
};
