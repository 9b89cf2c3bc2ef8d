#pragma once
// The battle's effect names and what one request of each does, read from
// assets/Data/EffectCatalogue.xml: the pool an instance lives in, how long it shows, whether it
// follows a fighter, whether its owner hands it back, the battle floor it raises and its sound.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class EffectSound { None, On, Off };

struct EffectRow {
    std::string name;                // "Ani_Slash"; also the object name an instance gets
    std::string pool;                // "StackAni_Slash"
    std::string templateName;        // the template under "Prefab/Animation/", usually the name
    double lifetime = 0;             // seconds of game time; the visual's time for a floor
    bool attach = false;             // follows the object of element 4
    bool kept = false;               // stays until its owner hands it back
    int floor = -1;                  // 0 Blood .. 8 HurtBy, -1 for none
    bool floorVisualAlways = false;  // the visual shows whatever the floor-effect option says
    EffectSound sound = EffectSound::None;
    std::string tintChild;  // a child whose sprite is lit up after placing

    std::string templatePath() const { return "Prefab/Animation/" + templateName; }
};

class EffectCatalogue {
public:
    // The nine floors in the order of the director's flags and marks.
    static constexpr const char* kFloors[9] = {"BloodFloor",       "SmokeFloor", "EnergyFloor",
                                               "YellowSmokeFloor", "IceFloor",   "BlackFloor",
                                               "TargetFloor",      "HealFloor",  "HurtByFloor"};

    // The catalogue of the current asset root, read once per root.
    static const EffectCatalogue& get();
    // Reads a catalogue file; bad rows are logged and left out.
    static EffectCatalogue load(std::string_view path);

    // The row whose name is exactly `name` (letter case included), or null.
    const EffectRow* find(std::string_view name) const;
    const std::vector<EffectRow>& rows() const { return rows_; }
    // The distinct pool names, in the order of first appearance.
    std::vector<std::string> pools() const;

private:
    std::vector<EffectRow> rows_;
};
