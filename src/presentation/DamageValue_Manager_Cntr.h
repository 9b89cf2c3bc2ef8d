#pragma once
// The floating combat numbers on "Damage_Value_Manager". A fighter sends "CallDamageValue" with
// a DamageNumberRequest [kind, value, world position, scale, parent?, text?]; the manager takes a
// hidden number of that kind from its pool (or makes one from
// "Prefab/Damage_Value/<template>_Damage_Value"), writes the value rounded up or the given text,
// shows it rising (or sinking) for 0.2 s and takes it back 0.4 s after it appeared.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Script.h"

struct DamageNumberKind {
    const char* name;   // "Normal", "Heal_Support", ...
    const char* templ;  // template name P of "Prefab/Damage_Value/<P>_Damage_Value"
    float rise;         // world units up (negative: down) over the first 0.2 s
    bool reactivate;    // bleeding and poison numbers restart their template's own motion
};

class DamageValue_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(DamageValue_Manager_Cntr)
public:
    static constexpr double kRiseSeconds = 0.2;
    static constexpr double kShowSeconds = 0.4;

    eng::ObjectRef CanvasDamage_Transform;
    // The pools by kind name, each a stack of hidden numbers, last handed back on top.
    std::map<std::string, std::vector<eng::ObjectRef>> Pools;

    void Awake() override;

    void CallDamageValue(eng::Value Request);
    eng::Routine IE_CallDamageValue(eng::Value arrCallDamageValue);
    void UncallDamageValue(eng::Value Return);

    int PoolSize(std::string kind);
    eng::ValueTable PoolSizes();

    // The 18 kinds; null for any other name (letter case counts).
    static const DamageNumberKind* kind(std::string_view name);
    static const std::vector<DamageNumberKind>& kinds();
    // The value as shown: rounded up to a whole number, written plainly; out-of-range values are
    // clamped to 64 bits and NaN shows 0.
    static std::string formatValue(double value);
    // A text sent in place of a value ("Avoid", "Stun", "LV Up", "12 Exp"...) as the player reads
    // it: in her language when the word list has it, else as sent.
    static std::string shownText(const std::string& sent);
    // The colour of a hit's number ("Normal" and "Bleeding" kinds, which share a template): damage
    // taken (over a princess's damage point or on her panel), dealt, either as a critical hit
    // (sent at scale 6 or more), or bleeding.
    static eng::Color hitColour(std::string_view type, const eng::Vec3& at, float scale);

    static void Reflect(eng::ClassBuilder<DamageValue_Manager_Cntr>& c) {
        c.method("CallDamageValue", &DamageValue_Manager_Cntr::CallDamageValue);
        c.routine("IE_CallDamageValue", &DamageValue_Manager_Cntr::IE_CallDamageValue);
        c.method("UncallDamageValue", &DamageValue_Manager_Cntr::UncallDamageValue);
        c.method("PoolSize", &DamageValue_Manager_Cntr::PoolSize);
        c.method("PoolSizes", &DamageValue_Manager_Cntr::PoolSizes);
    }

private:
    eng::GameObject* canvas();
    void complainOnce(const std::string& key, const std::string& why);
    std::set<std::string> complained_;
};
