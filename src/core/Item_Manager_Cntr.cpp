/*
 * Loads the item catalogue from XML into lookup tables, and places princesses and their records in
 * the settings store. Each catalogue row is owned by one of three tables chosen from its code,
 * while the grade lists used for random picks hold plain pointers to the same rows. Clearing a
 * table therefore invalidates the pointers handed out from it. The catalogue must be loaded before
 * reward pools are made, so Awake loads it and Start makes them. Free bench and bag slots are
 * found by looking for empty stored text, with 0 meaning that none is left.
 */
#include "core/Item_Manager_Cntr.h"

#include <algorithm>
#include <optional>

#include "core/Data_Manager_Cntr.h"
#include "core/FieldRecord.h"
#include "core/Keys.h"
#include "core/Lang_Manager_Cntr.h"
#include "core/Princess.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/SystemInfo.h"
#include "platform/Text.h"

ENG_REGISTER_SCRIPT(Item_Manager_Cntr)

namespace {

// The highest level among the twelve stored records; an absent record counts 0, and so does
// one that cannot be read (logged).
int32_t highestLevel() {
    int32_t highest = 0;
    for (std::string_view t : Data_Manager_Cntr::PrincessTypes) {
        PrincessRecord r;
        try {
            // Read may throw after it has already set some fields. Skipping the record keeps a
            // half-read level out of the maximum.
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

// The letters for which GetPrincess adds 100 to the skill-book count of their class.
bool bringsSkillBooks(std::string_view t) { return t == "I" || t == "J" || t == "K" || t == "L"; }

}  // namespace

// Slots are numbered from 1, which leaves 0 free to mean a full bench. The lowest free number
// wins.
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
    // Makes a repeated call harmless: no second token, no reset record and no further 100 books.
    if (prefs.GetString(Keys::Princess_Have_YN(t)) == "Y") return;

    // Where her token goes: A and C always into their team slot; B, D and E into theirs when
    // that slot was never stored; everyone else onto the bench.
    std::string slot;
    // For B, D and E it counts whether the key exists, not whether the slot is empty. A slot once
    // stored as empty text sends them to the bench.
    if (t == "A") slot = Keys::InvBatchPrincess_Battle(1);
    else if (t == "C") slot = Keys::InvBatchPrincess_Battle(4);
    else if (t == "B" && !prefs.HasKey(Keys::InvBatchPrincess_Battle(2))) slot = Keys::InvBatchPrincess_Battle(2);
    else if (t == "D" && !prefs.HasKey(Keys::InvBatchPrincess_Battle(3))) slot = Keys::InvBatchPrincess_Battle(3);
    else if (t == "E" && !prefs.HasKey(Keys::InvBatchPrincess_Battle(5))) slot = Keys::InvBatchPrincess_Battle(5);

    // A and C take their team slot back; whoever stood there moves to the bench.
    std::string displaced;
    if (!slot.empty()) {
        std::string held = prefs.GetString(slot);
        // If the slot already holds her own token, nobody is displaced; otherwise she would end up
        // both on the bench and in the team.
        if (!held.empty() && PrincessToken::LetterOf(held) != t) displaced = std::move(held);
    }

    const int bench = FirstFreeBenchSlot();
    // A bench slot is needed either for her or for the one she displaces. A or C can still join
    // with a full bench when her team slot is empty. Every check comes before the first write, so
    // a refusal changes nothing and the call can be repeated later.
    if ((slot.empty() || !displaced.empty()) && bench == 0) {
        eng::Log::warn("GetPrincess: no free bench slot for princess " + t + "; she has not joined yet");
        return;
    }
    if (slot.empty()) slot = Keys::InvBatchPrincess(bench);
    const bool newRecord = t != "A" && t != "C";
    // A newcomer starts at the highest level found among the stored records. For A and C no record
    // is written here, so their level is not needed.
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

// Differs from GetPrincess in that it does not ask whether she has already joined, puts her token
// only on the bench and keeps the progress in her record.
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
            // The record is reset because a failed Read may have left some fields filled from the
            // damaged text.
            r = PrincessRecord();
            r.LV = 1;
        }
    }
    // The class follows from the letter and replaces whatever the stored record said.
    r.Class = std::string(cls);

    prefs.SetString(Keys::Princess_Have_YN(t), "Y");
    prefs.SetString(Keys::Princess_Online_YN(t), "Y");
    prefs.SetString(Keys::InvBatchPrincess(bench), PrincessToken::For(t));
    // Her progress is already held in r, so deleting the old text loses nothing that the next line
    // writes back.
    prefs.DeleteKey(Keys::Princess(t));
    prefs.SetString(Keys::Princess(t), r.FullForm());
}

// ---- Catalogue ------------------------------------------------------------------------------------

Item* ItemTable::find(std::string_view code) const {
    auto it = byCode_.find(std::string(code));
    return it == byCode_.end() ? nullptr : it->second;
}

bool ItemTable::insert(std::unique_ptr<Item> row) {
    // The index takes a plain pointer while row still owns the item; rows_ takes ownership two
    // lines later. Moving the unique_ptr does not move the Item, so the pointer stays valid even
    // when rows_ grows. With a repeated code the first row stays and the new one is destroyed on
    // return.
    auto [it, added] = byCode_.try_emplace(row->Code, row.get());
    if (!added) return false;
    rows_.push_back(std::move(row));
    return true;
}

void ItemTable::clear() {
    // The index goes first, so it does not hold pointers to rows that are already destroyed.
    byCode_.clear();
    rows_.clear();
}

void Item_Manager_Cntr::Awake() {
    Inventory_Manager = eng::ObjectRef(eng::Find("Inventory_Manager"));
    UI_Sound_Manager = eng::ObjectRef(eng::Find("UI_Sound_Manager"));
    Lang_Manager = eng::ObjectRef(eng::Find("Lang_Manager"));
    LC = Lang_Manager ? Lang_Manager->GetComponent<Lang_Manager_Cntr>() : nullptr;
    CanvasItemInfo = eng::ObjectRef(eng::Find("CanvasItemInfo"));
    LoadItemXML();
}

void Item_Manager_Cntr::Start() { MakeRewardItem_Step_1(); }

std::string Item_Manager_Cntr::CataloguePath() {
    const eng::SettingsStore& prefs = eng::Prefs();
    // A stored language decides alone. With "FR" stored, the English catalogue is used even on a
    // Japanese system; the system language matters only when nothing is stored.
    if (prefs.HasKey(Keys::Lang)) {
        // Word lookup shows English for any value it does not know; the catalogue follows it.
        const std::string lang = prefs.GetString(Keys::Lang);
        for (const char* code : {"KO", "EN", "JP", "CH1", "CH2"})
            if (lang == code) return "XML/Item_" + lang;
        return "XML/Item_EN";
    }
    switch (eng::SystemInfo::language()) {
        case eng::SystemLanguage::Japanese: return "XML/Item_JP";
        case eng::SystemLanguage::Korean: return "XML/Item_KO";
        case eng::SystemLanguage::ChineseSimplified: return "XML/Item_CH1";
        case eng::SystemLanguage::ChineseTraditional: return "XML/Item_CH2";
        default: return "XML/Item_EN";
    }
}

namespace {

// A required number attribute of a catalogue row; nullopt when absent or not a number.
std::optional<float> numberAttr(const pugi::xml_node& row, const char* name) {
    auto text = eng::attr(row, name);
    if (!text) return std::nullopt;
    return eng::parseFloat(*text);
}

}  // namespace

void Item_Manager_Cntr::LoadItemXML() {
    // Everything is emptied before the file is read, so after a failure no rows from an earlier
    // load remain. The grade lists must be cleared together with the tables, because they point
    // into them.
    HS_SkillBookList.clear();
    HS_MaterialList.clear();
    HS_ItemList.clear();
    itemsByGrade_.clear();
    materialsByGrade_.clear();

    const std::string path = CataloguePath();
    auto doc = eng::Resources::loadXml(path);
    if (!doc) {
        eng::Log::error("the item catalogue " + path + " cannot be read; no item can be made");
        return;
    }
    pugi::xml_node root = doc->document_element();
    if (!root || std::string_view(root.name()) != "ItemList") {
        eng::Log::error("the item catalogue " + path + " has no root element ItemList; no item can be made");
        return;
    }
    int rowNo = 0;
    for (pugi::xml_node node : root.children()) {
        ++rowNo;
        const std::string where = "the item catalogue " + path + ", row " + std::to_string(rowNo);
        // A bad row ends the load, but the rows before it stay in the tables and can be used.
        if (node.type() != pugi::node_element) {
            eng::Log::error(where + " is not an element; the rows after it are not read");
            return;
        }
        auto row = std::make_unique<Item>();
        row->Code = eng::attr(node, "Code").value_or("");
        const auto setNo = eng::attr(node, "SetNo");
        // Text attributes may be absent and then become "". SetNo, Value and the five option
        // values are required.
        const auto setNoValue = setNo ? eng::parseInt32(*setNo) : std::nullopt;
        if (!setNoValue) {
            eng::Log::error(where + " (\"" + row->Code + "\") has no whole-number SetNo; the rest is not read");
            return;
        }
        row->SetNo = *setNoValue;
        row->Name = eng::attr(node, "Name").value_or("");
        row->Type1 = eng::attr(node, "Type1").value_or("");
        row->Type2 = eng::attr(node, "Type2").value_or("");
        row->Type3 = eng::attr(node, "Type3").value_or("");
        row->Class = eng::attr(node, "Class").value_or("");
        const auto value = numberAttr(node, "Value");
        if (!value) {
            eng::Log::error(where + " (\"" + row->Code + "\") has no number Value; the rest is not read");
            return;
        }
        row->Value = *value;
        // All five OptionValue attributes must be numbers, even where the option name beside them
        // is empty.
        for (int n = 1; n <= 5; ++n) {
            const std::string optionName = "Option" + std::to_string(n);
            const std::string valueName = "OptionValue" + std::to_string(n);
            *row->option(n) = eng::attr(node, optionName.c_str()).value_or("");
            const auto v = numberAttr(node, valueName.c_str());
            if (!v) {
                eng::Log::error(where + " (\"" + row->Code + "\") has no number " + valueName +
                                "; the rest is not read");
                return;
            }
            *row->optionValue(n) = *v;
        }
        row->Lock_YN = eng::attr(node, "Lock_YN").value_or("");
        row->New_YN = eng::attr(node, "New_YN").value_or("");
        row->Desc = eng::attr(node, "Desc").value_or("");

        ItemTable* table = &HS_ItemList;
        auto* byGrade = &itemsByGrade_;
        // The code alone picks the table, and "SkillBook" is tested first. Skill books join no
        // grade list, so they are reached by code and not by a random pick.
        if (eng::contains(row->Code, "SkillBook")) {
            table = &HS_SkillBookList;
            byGrade = nullptr;
        } else if (eng::contains(row->Code, "material")) {
            table = &HS_MaterialList;
            byGrade = &materialsByGrade_;
        }
        // Pointer and code are saved before the move, because row is empty afterwards. When insert
        // refuses the row the item is gone, so the message uses the copied code, and kept is used
        // only after success.
        Item* kept = row.get();
        const std::string code = row->Code;
        if (!table->insert(std::move(row))) {
            eng::Log::error(where + " repeats the code \"" + code + "\"; the rest is not read");
            return;
        }
        if (byGrade) (*byGrade)[kept->Class].push_back(kept);
    }
}

// Looks only among ordinary items, so codes of skill books and materials give null. The result is
// the shared catalogue row, which shows the values of the last roll if MakeItemByClass has picked
// it.
Item* Item_Manager_Cntr::MakeItemByCode(const std::string& ItemCode) const { return HS_ItemList.find(ItemCode); }

Item* Item_Manager_Cntr::MakeSkillBoockByCode(const std::string& PrincessClass) const {
    return HS_SkillBookList.find("SkillBook_" + PrincessClass);
}

// Returns the lowest empty slot, or 0 when the bag is full. Callers such as GetItemBox must test
// for 0 before they build a key from it.
int Item_Manager_Cntr::FirstFreeBagSlot() {
    for (int n = 1; n <= Data_Manager_Cntr::InvCommonSize; ++n)
        if (eng::Prefs().GetString(Keys::Inv(n)).empty()) return n;
    return 0;
}
