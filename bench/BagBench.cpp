// The bag's costs on the lobby scene with a full bag (a hundred items of every type and grade):
// opening the closed bag, and a tap on an equipment slot of the doll while the bag is open (the
// bag is made to show its icons again and the items of the slot's type are marked). Each
// iteration is the call and the frame after it, which starts new icons and frees dropped ones.
//   BM_BagOpenFull, BM_BagEquipmentSlotTap: as the game plays it;
//   .../rebuild: every icon made again, as the bag did before it kept its icons.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchAssets.h"
#include "core/Item.h"
#include "core/Keys.h"
#include "core/Princess.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "inventory/ItemIcon.h"
#include "inventory/Slot_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"

namespace {

const char* const kTypes[] = {"GreatSword", "Sword", "Ring",  "Necklace", "Coat",  "Armor", "Helmet",
                              "Gloves",     "Belt",  "Shoes", "Shield",   "Staff", "Axe"};
const char* const kGrades[] = {"Normal", "Magic", "Rare", "Epic", "Legend", "Artifact"};

struct BagWorld {
    BagWorld() {
        eng::Log::setEcho(false);
        eng::Random::seed(1);
        engine = std::make_unique<eng::Engine>();
        engine->setStore(eng::SettingsStore::OpenInMemory());
        engine->LoadSceneNow("Main");
        engine->step();
        eng::SettingsStore& prefs = eng::Prefs();
        for (int n = 1; n <= 100; ++n) {
            Item it;
            it.Code = "Set" + std::to_string(n % 46 + 1) + "_item";
            it.Name = it.Code;
            it.Type1 = kTypes[n % std::size(kTypes)];
            it.Type2 = "Equipment";
            it.Class = kGrades[n % std::size(kGrades)];
            it.Value = static_cast<float>(10 + n);
            it.UpgradeValue = static_cast<float>(n % 5);
            it.UpgradeLevel = n % 4;
            it.SetNo = n % 46 + 1;
            it.Lock_YN = n % 7 == 0 ? "Y" : "N";
            it.New_YN = n % 3 == 0 ? "Y" : "N";
            prefs.SetString(Keys::Inv(n), it.GetItemInfoByString());
        }
        prefs.SetString(Keys::Princess_Have_YN("A"), "Y");
        prefs.SetString(Keys::Princess_Online_YN("A"), "Y");
        prefs.SetString(Keys::Princess("A"), PrincessRecord::NewForm("GreatSword", 1));
        im = eng::Find("Inventory_Manager")->GetComponent<Inventory_Manager_Cntr>();
    }
    ~BagWorld() {
        ItemIcon::setKeepIcons(true);
        engine.reset();
        eng::Log::clear();
        eng::Log::setEcho(true);
    }
    std::unique_ptr<eng::Engine> engine;
    Inventory_Manager_Cntr* im = nullptr;
};

bool bagData(benchmark::State& state) { return bench::needAssets(state, {"Scene/Main.xml", "Prefab/Item/Item.xml"}); }

void BM_BagOpenFull(benchmark::State& state) {
    if (!bagData(state)) return;
    BagWorld w;
    ItemIcon::setKeepIcons(state.range(0) == 0);
    w.im->OpenInventory();
    w.engine->step();
    const uint64_t built = ItemIcon::buildCount();
    for (auto _ : state) {
        state.PauseTiming();
        w.im->CloseInventory("N");
        w.engine->step();
        state.ResumeTiming();
        w.im->OpenInventory();
        w.engine->step();
    }
    state.counters["icons_built_per_open"] =
        static_cast<double>(ItemIcon::buildCount() - built) / static_cast<double>(state.iterations());
    state.SetLabel(state.range(0) == 0 ? "kept icons" : "rebuild");
}
BENCHMARK(BM_BagOpenFull)->ArgName("rebuild")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_BagEquipmentSlotTap(benchmark::State& state) {
    if (!bagData(state)) return;
    BagWorld w;
    ItemIcon::setKeepIcons(state.range(0) == 0);
    w.im->OpenPrincessStatus("A");
    w.engine->step();
    Slot_Cntr* ring = w.engine->FindPath("CanvasInv/InvPrincess/InvPrincessRing_1")->GetComponent<Slot_Cntr>();
    const uint64_t built = ItemIcon::buildCount();
    for (auto _ : state) {
        ring->ClickPrincessSlot();
        w.engine->step();
    }
    state.counters["icons_built_per_tap"] =
        static_cast<double>(ItemIcon::buildCount() - built) / static_cast<double>(state.iterations());
    state.SetLabel(state.range(0) == 0 ? "kept icons" : "rebuild");
}
BENCHMARK(BM_BagEquipmentSlotTap)->ArgName("rebuild")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
