#pragma once
// Worn items for the stat tests: item records written the way the game stores them (24 fields,
// each followed by "|"), put straight into a princess's equipment slots.
#include <string>
#include <utility>
#include <vector>

#include "CoreFixture.h"
#include "core/Data_Manager_Cntr.h"
#include "core/Keys.h"
#include "core/Princess.h"
#include "platform/Text.h"

namespace coretest {

struct TestItem {
    std::string code = "Set47_ring";  // no set of the game
    std::string type1 = "Ring";
    float value = 0;
    float upgrade = 0;
    std::vector<std::pair<std::string, float>> options;  // at most five
    int setNo = 0;

    std::string record() const {
        auto num = [](float v) { return eng::formatFloatShortest(v); };
        std::string s = "Code:" + code + "|SetNo:" + std::to_string(setNo) + "|Name:Test|Type1:" + type1 +
                        "|Type2:|Type3:|Class:Normal|Value:" + num(value) + "|UpgradeValue:" + num(upgrade) + "|";
        for (size_t i = 0; i < 5; ++i) {
            const std::string n = std::to_string(i + 1);
            const bool has = i < options.size();
            s += "Option" + n + ":" + (has ? options[i].first : "") + "|OptionValue" + n + ":" +
                 num(has ? options[i].second : 0) + "|";
        }
        return s + "Desc:A test item|Lock_YN:N|New_YN:Y|UpgradeCanCount:7|UpgradeLevel:0|";
    }
};

// A piece of set `set` (1 .. 46) that adds nothing by itself.
inline TestItem setPiece(int set, const std::string& word = "ring") {
    TestItem i;
    i.code = "Set" + std::string(set < 10 ? "0" : "") + std::to_string(set) + "_" + word;
    i.setNo = set;
    return i;
}

// An item that adds only its options.
inline TestItem opt(std::vector<std::pair<std::string, float>> options) {
    TestItem i;
    i.options = std::move(options);
    return i;
}

class StatFixture : public CoreFixture {
protected:
    // The record of princess t with the given spent points.
    void record(const std::string& t, int str = 0, int dex = 0, int in = 0, int con = 0, int skill3 = 0) {
        prefs().SetString(Keys::Princess(t), "Class:X|LV:50|EXP:0|STR:" + std::to_string(str) +
                                                 "|DEX:" + std::to_string(dex) + "|INT:" + std::to_string(in) +
                                                 "|CON:" + std::to_string(con) +
                                                 "|Skill_3_Level:" + std::to_string(skill3));
    }
    // Equipment slot 0 .. 9 (Ring .. Shoes) of princess t.
    void wear(const std::string& t, int slot, const std::string& text) {
        prefs().SetString(Keys::InvPrincess(Data_Manager_Cntr::ItemSlotType[static_cast<size_t>(slot)], t), text);
    }
    void wearAll(const std::string& t, const std::vector<TestItem>& items) {
        for (size_t i = 0; i < items.size(); ++i) wear(t, static_cast<int>(i), items[i].record());
    }
    void ownSkins(const std::string& t, bool first, bool second) {
        if (first) prefs().SetString(Keys::Princess_Skin_Have_YN(t, 1), "Y");
        if (second) prefs().SetString(Keys::Princess_Skin_Have_YN(t, 2), "Y");
    }
    std::unique_ptr<Princess> compute(const std::string& t) {
        auto p = std::make_unique<Princess>();
        p->getAllStat(t);
        return p;
    }
    // A derived stat, a point ("STR") or a skill level ("Skill_3_Level") by name.
    static float read(Princess& p, const std::string& name) {
        if (float* f = p.derivedStat(name)) return *f;
        if (int32_t* i = p.statPoint(name)) return static_cast<float>(*i);
        if (name.size() == 13 && name.starts_with("Skill_")) return static_cast<float>(*p.skillLevel(name[6] - '0'));
        ADD_FAILURE() << "no stat " << name;
        return -1;
    }
};

}  // namespace coretest
