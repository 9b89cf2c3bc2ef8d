#pragma once
// The battle's effect pool on "Ani_Manager". Any fighter sends "CallAni" with an EffectRequest
// [name, world position, scale?, Euler angles?, object to follow?]; the pool takes a hidden
// instance of that effect (or makes one from "Prefab/Animation/<name>"), places it, shows it for
// its lifetime and takes it back. Poison and bleeding marks stay until their owner hands them
// back with "UncallAni" [name, instance]. Floor effects also raise a battle floor of the director
// for 10 s. What each name does is the effect catalogue (EffectCatalogue.h).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Script.h"
#include "presentation/EffectCatalogue.h"

class Battle_Manager_Cntr;

// Put on every effect instance the pool makes: it knows whether it is in its pool, so that an
// owner handing back its hidden mark every tick does not fill the pool with copies of it.
class EffectInstance : public eng::Component {
    ENG_SCRIPT(EffectInstance)
public:
    bool Pooled = false;
    static void Reflect(eng::ClassBuilder<EffectInstance>& c) { c.field("Pooled", &EffectInstance::Pooled); }
};

class Ani_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Ani_Manager_Cntr)
public:
    Battle_Manager_Cntr* BMC = nullptr;
    // The pools by pool name ("StackAni_Slash"), each a stack of hidden instances, last handed
    // back on top. Made empty with the manager; the manager never destroys an instance.
    std::map<std::string, std::vector<eng::ObjectRef>> Pools;

    void Awake() override;

    void CallAni(eng::Value Request);
    void UncallAni(eng::Value Return);
    eng::Routine IE_CallAni(eng::Value arrAni);

    void CancelBloodFloor() { cancelFloor(0); }
    void CancelSmokeFloor() { cancelFloor(1); }
    void CancelEnergyFloor() { cancelFloor(2); }
    void CancelYellowSmokeFloor() { cancelFloor(3); }
    void CancelIceFloor() { cancelFloor(4); }
    void CancelBlackFloor() { cancelFloor(5); }
    void CancelTargetFloor() { cancelFloor(6); }
    void CancelHealFloor() { cancelFloor(7); }
    void CancelHurtByFloor() { cancelFloor(8); }

    // How many instances a pool holds ("StackAni_Slash"); 0 for an unknown pool.
    int PoolSize(std::string pool);
    // Every pool with its size, for scripted runs and tests: {"StackAni_Slash": 2, ...}.
    eng::ValueTable PoolSizes();

    static void Reflect(eng::ClassBuilder<Ani_Manager_Cntr>& c) {
        c.method("CallAni", &Ani_Manager_Cntr::CallAni);
        c.method("UncallAni", &Ani_Manager_Cntr::UncallAni);
        c.routine("IE_CallAni", &Ani_Manager_Cntr::IE_CallAni);
        c.method("CancelBloodFloor", &Ani_Manager_Cntr::CancelBloodFloor);
        c.method("CancelSmokeFloor", &Ani_Manager_Cntr::CancelSmokeFloor);
        c.method("CancelEnergyFloor", &Ani_Manager_Cntr::CancelEnergyFloor);
        c.method("CancelYellowSmokeFloor", &Ani_Manager_Cntr::CancelYellowSmokeFloor);
        c.method("CancelIceFloor", &Ani_Manager_Cntr::CancelIceFloor);
        c.method("CancelBlackFloor", &Ani_Manager_Cntr::CancelBlackFloor);
        c.method("CancelTargetFloor", &Ani_Manager_Cntr::CancelTargetFloor);
        c.method("CancelHealFloor", &Ani_Manager_Cntr::CancelHealFloor);
        c.method("CancelHurtByFloor", &Ani_Manager_Cntr::CancelHurtByFloor);
        c.method("PoolSize", &Ani_Manager_Cntr::PoolSize);
        c.method("PoolSizes", &Ani_Manager_Cntr::PoolSizes);
    }

private:
    Battle_Manager_Cntr* director();
    void raiseFloor(int floor);
    void cancelFloor(int floor);
    eng::GameObject* take(const EffectRow& row);
    void place(const EffectRow& row, eng::GameObject* obj, const eng::Vec3& position, const eng::Vec3& scale,
               const eng::Vec3& angles, eng::GameObject* follow);
    // One log line per bad name, however often it is sent.
    void complainOnce(const std::string& name, const std::string& why);
    std::set<std::string> complained_;
};
