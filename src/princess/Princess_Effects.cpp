// Princess_Cntr: the skill sequences that a skill motion starts with an "AniEffect" event. Each
// is a few timed steps of effects, sounds, a camera shake and hits; the hits look their targets
// up again at every step, so a fallen front enemy's place is taken by whoever stands there next.
#include "fighter/FighterParts.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "princess/Princess_Cntr.h"

// Looks the name up below PositionPoint. A missing point, or no PositionPoint at all, only logs a
// warning and gives the zero vector, so the sequence goes on with its effect placed around the
// origin.
eng::Vec3 Princess_Cntr::pointPosition(const char* name) const {
    eng::GameObject* o = PositionPoint ? PositionPoint->FindChild(name) : nullptr;
    if (!o) {
        eng::Log::warn(std::string("Princess_Cntr: no position point \"") + name + "\"");
        return {};
    }
    return o->position();
}

// Finds one of her own points, such as "Body" or "Magic", by its path below her object. Where it
// is missing her own position stands in without a warning, so these effects stay near her instead
// of going to zero as with pointPosition.
eng::Vec3 Princess_Cntr::ownPointPosition(const char* name) const {
    eng::GameObject* o = gameObject()->Find(std::string("PrincessPositionPoint/") + name);
    return o ? o->position() : gameObject()->position();
}

void Princess_Cntr::callEffect(const char* name, const eng::Vec3& at, const eng::Vec3& scale, const eng::Vec3& angles,
                               eng::GameObject* follow) {
    fighter::sendEffect(Ani_Manager, arr, name, at, scale, angles, follow);
}

// The type is taken by value because the routine outlives the call: the copy lives in the
// coroutine's frame, while a reference to the caller's string could dangle after the first
// co_await. A type that matches no branch only reaches the wait at the end.
eng::Routine Princess_Cntr::IE_AniEffect(std::string type) {
    const eng::Vec3 none{0, 0, 0};
    auto clip = [this](const char* c) { sendClip(Sound_Manager, c); };
    // A hit with power; `skillHit(..., false)` sends no power, which the receiver reads as 1.
    auto hitAt = [this](const char* t, int slot, float power) { skillHit(t, skillLevel(slot), power, true); };
    auto hitPlain = [this](const char* t, int slot) { skillHit(t, skillLevel(slot), 1, false); };

    if (type == "Cyclone") {
        // The wait stands before every step but the first, so the hits fall at 0, 0.1, 0.2, 0.3
        // and 0.4 s. The powers add up to 5 x 0.5 = 2.5 in front and 5 x 1.0 = 5 in the middle;
        // another number of steps changes both sums.
        for (int step = 0; step < 5; ++step) {
            if (step > 0) co_await eng::WaitForSeconds(0.1);
            if (step == 0) {
                callEffect("Ani_Cyclone", pointPosition("PositionPoint_Enemy_1") + eng::Vec3{2, 0, 0}, {2, 2, 1}, none);
                clip("WindBig");
                AniCamera("ShakeLong");
            }
            hitAt("AttackFront", 4, 0.5f);
            hitAt("AttackMiddle", 4, 1.0f);
        }
    } else if (type == "Shock" || type == "Shock_Blue") {
        callEffect(type == "Shock" ? "Ani_Shock" : "Ani_Shock_Blue", pointPosition("PositionPoint_Enemy_Effect_1"),
                   {1, 1, 1}, none);
        clip("Weapon_Rotate_2");
        clip("Ball_Hit");
        AniCamera("ShakeShort");
        hitAt("PushFront", 1, 2.0f);
    } else if (type == "Slash") {
        const float angles[3] = {0, 15, -15};
        // Three cuts of power 0.5 add up to 1.5. The angles table is read by step, so it needs an
        // entry for each pass of the loop.
        for (int step = 0; step < 3; ++step) {
            if (step > 0) co_await eng::WaitForSeconds(0.1);
            callEffect("Ani_Slash", ownPointPosition("Body") + eng::Vec3{10, 0, 0}, {3, 3, 0}, {0, 0, angles[step]});
            clip("Weapon_Rotate_1");
            hitAt("BleedingAll", 2, 0.5f);
        }
    } else if (type == "Slash_2") {
        // Only x comes from the formation's point; the height follows her body, so the cut stays
        // level with her.
        const eng::Vec3 at{pointPosition("PositionPoint_Princess_Effect_1").x, ownPointPosition("Body").y, 0};
        callEffect("Ani_Slash_2", at, {3, -6, 0}, {0, 0, 100});
        clip("Weapon_Rotate_2");
        hitPlain("BleedingAll", 2);
    } else if (type == "ColdWind" || type == "WindBlade") {
        const bool cold = type == "ColdWind";
        if (cold) {
            callEffect("Ani_ColdWind", ownPointPosition("Magic") + eng::Vec3{1, -1, 0}, {2, 2, 1}, {0, 0, 90},
                       gameObject());
            clip("WindBig");
        } else {
            callEffect("Ani_WindBlade", {5, 0, -500}, {1, 1, 1}, {180, 0, 0});
            AniCamera("ShakeLong");
        }
        // Ten pulses of 0.1 add up to a power of 1, spread over nine waits of 0.02 s, 0.18 s in
        // all. Both types share the loop and differ in whom they reach and in the sound.
        for (int pulse = 0; pulse < 10; ++pulse) {
            if (pulse > 0) co_await eng::WaitForSeconds(0.02);
            hitAt(cold ? "AttackFront" : "AttackAll", 2, 0.1f);
            clip(cold ? "Weapon_Rotate_2" : "Weapon_Rotate_1");
        }
    } else if (type == "WindAttack") {
        callEffect("Ani_WindAttack", pointPosition("PositionPoint_Enemy_Center_Down"), {-3, 3, 1}, none);
        clip("WindSmall");
        // Two rounds 0.2 s apart give 2 x 0.6 = 1.2 to the front and as much to the middle.
        for (int step = 0; step < 2; ++step) {
            if (step > 0) co_await eng::WaitForSeconds(0.2);
            hitAt("AttackFront", 2, 0.6f);
            hitAt("AttackMiddle", 2, 0.6f);
        }
    } else if (type == "BloodShot") {
        callEffect("Ani_BloodShot", {5, 0, -500}, {1, 1, 1}, {44.5f, 0, 0});
        hitPlain("BleedingAll", 2);
    } else if (type == "PowerShot") {
        callEffect("Ani_PowerShot", ownPointPosition("Body") + eng::Vec3{3.5f, -0.5f, 0}, {1, 1, 0}, none);
        AniCamera("ShakeMiddle");
        hitPlain("StunTarget", 4);
        hitPlain("AttackAll", 4);
    } else if (type == "Crash" || type == "EarthQuake") {
        const bool crash = type == "Crash";
        callEffect(crash ? "Ani_Mine" : "Ani_EarthQuake",
                   pointPosition(crash ? "PositionPoint_Enemy_2" : "PositionPoint_Enemy_Effect_1"), {3, 3, 0}, none);
        clip("Weapon_Bomb");
        clip("EarthQuake");
        AniCamera("ShakeMiddle");
        if (crash) hitPlain("DEFDownAll", 3);
        else hitAt("StunAll", 2, 1.5f);
    } else if (type == "Thunder") {
        // Both tables are read with the same step, so their order must match: step 1 shows its
        // effects at PositionPoint_Enemy_2 and sends "AttackMiddle".
        static constexpr const char* kPlaces[3] = {"PositionPoint_Enemy_1", "PositionPoint_Enemy_2",
                                                   "PositionPoint_Enemy_3"};
        static constexpr const char* kHits[3] = {"AttackFront", "AttackMiddle", "AttackBack"};
        for (int step = 0; step < 3; ++step) {
            if (step > 0) co_await eng::WaitForSeconds(0.1);
            const eng::Vec3 at = pointPosition(kPlaces[step]);
            callEffect("Ani_Laser", at, {2, 2, 0}, none);
            callEffect("Ani_Mine", at, {2, 2, 0}, none);
            if (step == 0) clip("Thunder");
            clip("Weapon_Bomb");
            AniCamera("ShakeMiddle");
            hitAt(kHits[step], 2, 1.2f);
        }
    }
    co_await eng::WaitForSeconds(0);
}
