// The combat-stat computation a battle runs for every princess it places, and that the status
// and skill screens run on every look: getAllStat of a princess wearing ten items, each with
// five options (two complete sets of five pieces, both skins owned). Every iteration is a fresh
// object, as the callers use it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/Data_Manager_Cntr.h"
#include "core/Item.h"
#include "core/Keys.h"
#include "core/Princess.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

namespace {

struct DressedPrincess {
    DressedPrincess() {
        eng::Log::setEcho(false);
        engine = std::make_unique<eng::Engine>();
        engine->setStore(eng::SettingsStore::OpenInMemory());
        eng::SettingsStore& prefs = eng::Prefs();
        prefs.SetString(Keys::Princess("H"),
                        "Class:Staff|LV:120|EXP:5120|STR:300|DEX:200|INT:150|CON:190|Skill_0_Level:12|"
                        "Skill_1_Level:9|Skill_2_Level:7|Skill_3_Level:4|Skill_4_Level:2|Skill_5_Level:0|"
                        "Skill_6_Level:0|Skill_7_Level:0|Skill_8_Level:0|Skill_9_Level:0");
        prefs.SetString(Keys::Princess_Skin_Have_YN("H", 1), "Y");
        prefs.SetString(Keys::Princess_Skin_Have_YN("H", 2), "Y");
        const char* words[] = {"ring",   "necklace", "coat",  "staff", "staff",
                               "helmet", "gloves",   "armor", "belt",  "boots"};
        const char* types[] = {"Ring",   "Necklace", "Coat",  "Staff", "Staff",
                               "Helmet", "Gloves",   "Armor", "Belt",  "Shoes"};
        const char* options[] = {"Physics_Damage", "Critical_Percent", "STR", "Skill_H_2", "Max_HP"};
        for (size_t slot = 0; slot < Data_Manager_Cntr::ItemSlotType.size(); ++slot) {
            Item item;
            const int set = slot < 5 ? 8 : 30;  // five pieces of set 08, five of set 30
            item.Code = "Set" + std::string(set < 10 ? "0" : "") + std::to_string(set) + "_" + words[slot];
            item.SetNo = set;
            item.Name = "Bench piece";
            item.Type1 = types[slot];
            item.Class = set < 15 ? "Magic" : "Legend";
            item.Value = 120;
            item.UpgradeValue = 35;
            for (int n = 1; n <= 5; ++n) {
                const std::string option = options[(slot + static_cast<size_t>(n)) % 5];
                item.SetOption(n, option);
                item.SetOptionValue(n, option == "Critical_Percent" ? 0.2f : 6.0f);  // skill options are whole
            }
            item.Desc = "A piece worn for the benchmark";
            item.Lock_YN = "N";
            item.New_YN = "N";
            item.UpgradeCanCount = 12;
            prefs.SetString(Keys::InvPrincess(Data_Manager_Cntr::ItemSlotType[slot], "H"), item.GetItemInfoByString());
        }
        prefs.Commit();
    }
    ~DressedPrincess() {
        engine.reset();
        eng::Log::clear();
        eng::Log::setEcho(true);
    }
    std::unique_ptr<eng::Engine> engine;
};

void BM_GetAllStat_TenItems(benchmark::State& state) {
    DressedPrincess world;
    for (auto _ : state) {
        Princess p;
        p.getAllStat("H");
        benchmark::DoNotOptimize(p.Physics_Damage);
        benchmark::DoNotOptimize(p.Skill_2_Level);
    }
}
BENCHMARK(BM_GetAllStat_TenItems)->Unit(benchmark::kMicrosecond);

// The same princess with nothing worn: what the item pass costs on top of the record.
void BM_GetAllStat_NoItems(benchmark::State& state) {
    DressedPrincess world;
    for (std::string_view slot : Data_Manager_Cntr::ItemSlotType) eng::Prefs().DeleteKey(Keys::InvPrincess(slot, "H"));
    for (auto _ : state) {
        Princess p;
        p.getAllStat("H");
        benchmark::DoNotOptimize(p.Physics_Damage);
    }
}
BENCHMARK(BM_GetAllStat_NoItems)->Unit(benchmark::kMicrosecond);

}  // namespace
