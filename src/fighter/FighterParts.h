#pragma once
// What the princess and the enemy fighter scripts share: the look-ups they make when they load,
// the record stats they copy in at set-up, their status-mark images and the small message helpers.
//
// The two scripts keep their own fields (scene files, the director and the team controllers name
// them); the templates here fill those fields by name, so a field both fighters have is written
// in one place.
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "fighter/StatusMarks.h"
#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Value.h"

namespace eng {
class Image;
}

namespace fighter {

// ---- Parts of an object ---------------------------------------------------------------------

template <class T>
T* componentAt(eng::GameObject* root, const char* path) {
    if (!root) return nullptr;
    eng::GameObject* o = root->Find(path);
    return o ? o->GetComponent<T>() : nullptr;
}

// One hit as both fighters receive it: the attack list read by position (damage, a free slot, the
// attacker's number, the critical/death/blood/bleeding flags, the bleeding amount, the stun flag, the
// hit's type and its extra amount).
struct AttackHit {
    float damage = 0, bleedingAmount = 0, extra = 0;
    int attacker = 0;
    bool critical = false, death = false, blood = false, bleeding = false, stun = false;
    std::string type;
};
// Reads a list of at least 11 and at most `maxSlots` values; false, with the reason in `why`, when a
// slot has the wrong kind, an amount is not finite or the attacker is not a whole number (it becomes an
// index, and a NaN there would corrupt the receiver for the rest of the battle).
bool readAttackList(const eng::Value& v, AttackHit& out, std::string& why, size_t maxSlots);

void show(eng::GameObject* obj, bool on);
void show(eng::Image* img, bool on);
bool shown(const eng::Image* img);
// A mark's time left; a missing image counts as a mark that has run out.
float fillOf(const eng::Image* img);

// Tints every sprite of the fighter, inactive parts included; parts tagged "NoColorChange"
// (shadows, the gauges' own sprites) keep their colour when asked.
void tintSprites(eng::GameObject* root, const eng::Color& color, bool keepNoColorChange);

// ---- Partners -------------------------------------------------------------------------------

// The managers of the battle scene the fighter talks to, found by name when it loads, so that
// a template placed in any battle scene finds the ones of that scene.
struct Partners {
    eng::ObjectRef MainCamera, Damage_Value_Manager, TeamControl_Manager, EnemyTeamControl_Manager, Sound_Manager,
        UI_Sound_Manager, Ani_Manager, GPGS, Battle_Manager, Team, PositionPoint;

    static Partners find();
    // Writes them into the fighter's same-named fields, with the scripts of the director and the
    // two team controllers (the fighter, which knows their classes, takes them off the objects).
    template <class F>
    void into(F& f) const {
        f.MainCamera = MainCamera;
        f.Damage_Value_Manager = Damage_Value_Manager;
        f.TeamControl_Manager = TeamControl_Manager;
        f.TCM = scriptOf<std::remove_pointer_t<decltype(f.TCM)>>(TeamControl_Manager);
        f.EnemyTeamControl_Manager = EnemyTeamControl_Manager;
        f.ETCM = scriptOf<std::remove_pointer_t<decltype(f.ETCM)>>(EnemyTeamControl_Manager);
        f.Sound_Manager = Sound_Manager;
        f.UI_Sound_Manager = UI_Sound_Manager;
        f.Ani_Manager = Ani_Manager;
        f.GPGS = GPGS;
        f.Battle_Manager = Battle_Manager;
        f.BMC = scriptOf<std::remove_pointer_t<decltype(f.BMC)>>(Battle_Manager);
        f.Team = Team;
        f.PositionPoint = PositionPoint;
    }

private:
    template <class T>
    static T* scriptOf(const eng::ObjectRef& o) {
        return o ? o->GetComponent<T>() : nullptr;
    }
};

// ---- Set-up ---------------------------------------------------------------------------------

// Copies the stats a princess record and an enemy record both hold into the fighter, full HP,
// the start points and empty stamina. Each fighter then sets what it does its own way (EXP,
// the bleeding and blood damage bonuses, the stamina gauge size).
template <class F, class R>
void copyRecordStats(F& f, const R& r) {
    f.Physics_Damage = r.Physics_Damage;
    f.Magic_Damage = r.Magic_Damage;
    f.Critical_Percent = r.Critical_Percent;
    f.Critical_Damage = r.Critical_Damage;
    f.Physics_Defence = r.Physics_Defence;
    f.Magic_Defence = r.Magic_Defence;
    f.Avoid_Percent = r.Avoid_Percent;
    f.HP_Regen = r.HP_Regen;
    f.Stun_Reg = r.Stun_Reg;
    f.ST_Regen = r.ST_Regen;
    f.Max_Behavior = r.Max_Behavior;
    f.Stun_Percent = r.Stun_Percent;
    f.Attack_BehaviorDrain_Percent = r.Attack_BehaviorDrain_Percent;
    f.Attack_BehaviorDrain_Damage = r.Attack_BehaviorDrain_Damage;
    f.Blood_Percent = r.Blood_Percent;
    f.Bleeding_Percent = r.Bleeding_Percent;
    f.Direct_Die_Percent = r.Direct_Die_Percent;
    f.Defence_Break_Percent = r.Defence_Break_Percent;
    f.Defence_Break_Damage = r.Defence_Break_Damage;
    f.Mark_Percent = r.Mark_Percent;
    f.Mark_Damage = r.Mark_Damage;
    f.HP_MAX = f.HP = r.Max_HP;
    f.Behavior = r.Start_Behavior;
    f.ST = 0;
}

// ---- Status marks ---------------------------------------------------------------------------

// Finds the images "<name>_Mark" under `statusMark` in slot order; a missing one is logged as
// "<who>: <owner path> has no mark image ..." and stays null (its mark is then never on).
void findMarkImages(const MarkTable& table, eng::GameObject* statusMark, const std::string& who, eng::GameObject* owner,
                    std::span<eng::Image*> out);
// The local positions of the images when the fighter loads: the layout slots of its panel.
std::vector<eng::Vec3> markSlots(std::span<eng::Image* const> images);
// One tick of time: every mark loses its decay (the image keeps its fill within 0..1).
void decayMarks(const MarkTable& table, std::span<eng::Image* const> images);

// Packs the marks that are on into the panel's layout slots, in the order the tick lays them.
class MarkPacker {
public:
    MarkPacker(const std::vector<eng::Vec3>& slots, int32_t& next) : slots_(slots), next_(next) {}
    // A shown mark takes the next slot; true when it did.
    bool lay(eng::Image* m) const;
    // Shown while it has time left, hidden after; then laid.
    bool switchAndLay(eng::Image* m) const;
    // Hidden once it runs out but never shown by the tick (its starter shows it); then laid.
    bool offOnlyAndLay(eng::Image* m) const;

private:
    const std::vector<eng::Vec3>& slots_;
    int32_t& next_;
};

// ---- Messages -------------------------------------------------------------------------------

// A sound by clip name ("CallClip"), through the fighter's scratch list.
void sendClip(const eng::ObjectRef& receiver, eng::ValueList& scratch, const std::string& clip);
// A floating number ("CallDamageValue"): kind, value, world position, scale, and the parent it
// follows when given (a pad panel's numbers move with the pad).
void sendDamageNumber(const eng::ObjectRef& receiver, eng::ValueList& scratch, const char* kind, float value,
                      const eng::Vec3& at, float scale, eng::GameObject* parent = nullptr);
// An effect from the pool ("CallAni"): its name, world position, scale and angles, and the object
// it follows when given (a mark effect rides on its fighter).
void sendEffect(const eng::ObjectRef& receiver, eng::ValueList& scratch, const char* name, const eng::Vec3& at,
                const eng::Vec3& scale, const eng::Vec3& angles, eng::GameObject* follow = nullptr);
// Gives back to the effect pool the shown children of `holder` named `effect` (an ended bleeding
// or poison); a hidden one is already back, and the pool must never hold one twice.
void handBackEffects(eng::GameObject* holder, const char* effect, const eng::ObjectRef& aniManager);
// Sends a controller's message as if `no` were its selected fighter, then restores its choice:
// the controllers move "the selected one", and a fighter stepping itself must not change the
// player's selection.
template <class Controller>
void sendAsSelected(Controller* c, int32_t Controller::*selected, int32_t no, const char* message) {
    if (!c) return;
    const int32_t previous = c->*selected;
    c->*selected = no;
    eng::SendMessage(c->gameObject(), message);
    c->*selected = previous;
}

}  // namespace fighter
