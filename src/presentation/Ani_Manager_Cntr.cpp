/*
 * Shows battle effects from pools of hidden instances. CallAni starts a coroutine that reads the
 * request, finds its row in the effect catalogue, raises a battle floor if the row names one, then
 * takes an instance, places it and shows it. After the row's lifetime the coroutine hands the
 * instance back through UncallAni, the same way in which the owner of a kept mark does. Pools and
 * each instance's Pooled flag change together: the flag is cleared when an instance is popped and
 * set when it is pushed. Bad requests are logged and dropped.
 */
#include "presentation/Ani_Manager_Cntr.h"

#include "battle/Battle_Manager_Cntr.h"
#include "core/Keys.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/Widgets.h"

ENG_REGISTER_SCRIPT(EffectInstance)
ENG_REGISTER_SCRIPT(Ani_Manager_Cntr)

namespace {

// Names of child objects that place() looks for in an instance. A template without one of them is
// fine, as a child that isn't found is skipped.
constexpr const char* kOrbitalAudio[3] = {"Orbital_Laser_Audio", "Orbital_Laser_Charge_Audio",
                                          "Orbital_Laser_Stop_Audio"};
constexpr double kFloorSeconds = 10.0;

// Gives the method name that ends a floor, built once by putting "Cancel" before the floor's
// catalogue name. Invoke and CancelInvoke go by this text, so each entry of kFloors needs a
// reflected Cancel method, and the number that method passes to cancelFloor must be the entry's
// index. The index isn't checked here, so callers must pass a valid one.
const std::string& cancelName(int floor) {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const char* f : EffectCatalogue::kFloors) v.push_back(std::string("Cancel") + f);
        return v;
    }();
    return names[static_cast<size_t>(floor)];
}

// The request as read in one go, so the sender may reuse its list at once.
struct Request {
    std::string name;
    eng::Vec3 position;
    // Stays in force when the request has fewer than three elements.
    eng::Vec3 scale{0.5f, 0.5f, 1};
    eng::Vec3 angles;
    eng::ObjectRef follow;
};

// Reads an EffectRequest; a wrong element type gives the reason in `why`.
bool readRequest(const eng::Value& v, Request& r, std::string& why) {
    // The comma expression stores the reason first and then returns false; the other checks below
    // use the same form.
    if (!v.isList()) return why = "the request is not a list", false;
    const eng::ValueList& l = v.asList();
    if (l.empty() || !l[0].isString()) return why = "element 0 is not an effect name", false;
    r.name = l[0].asString();
    if (l.size() < 2 || !l[1].isVec3()) return why = "element 1 is not a position", false;
    r.position = l[1].asVec3();
    if (l.size() >= 3) {
        if (!l[2].isVec3()) return why = "element 2 is not a scale", false;
        r.scale = l[2].asVec3();
    }
    if (l.size() >= 4) {
        if (!l[3].isVec3()) return why = "element 3 is not a rotation", false;
        r.angles = l[3].asVec3();
    }
    if (l.size() >= 5) {
        // None is accepted here and means the same as leaving the element out: nothing to follow.
        if (!l[4].isNone() && !l[4].isObject()) return why = "element 4 is not an object", false;
        if (l[4].isObject()) r.follow = l[4].asObject();
    }
    return true;
}

}  // namespace

void Ani_Manager_Cntr::Awake() { director(); }

// Keeps the director once found. A failed search leaves BMC null, so the next call searches again,
// which lets the manager wake before the director exists.
Battle_Manager_Cntr* Ani_Manager_Cntr::director() {
    if (!BMC)
        if (eng::GameObject* o = eng::Find("Battle_Manager")) BMC = o->GetComponent<Battle_Manager_Cntr>();
    return BMC;
}

// The set is keyed by name alone, so a second, different reason for the same name isn't logged.
void Ani_Manager_Cntr::complainOnce(const std::string& name, const std::string& why) {
    if (complained_.insert(name).second) eng::Log::warn("effects: \"" + name + "\": " + why + "; ignored");
}

void Ani_Manager_Cntr::CallAni(eng::Value Request) { StartCoroutine("IE_CallAni", Request); }

// Runs one effect from request to hand-back. Each early co_return before the wait ends the effect
// with nothing to give back, except for kept effects, which stay shown.
eng::Routine Ani_Manager_Cntr::IE_CallAni(eng::Value arrAni) {
    Request req;
    std::string why;
    if (!readRequest(arrAni, req, why)) {
        // The log key is the effect name if the request has one, otherwise the whole request as
        // text, so that malformed requests can still be told apart.
        const eng::Value* first = arrAni.isList() && !arrAni.asList().empty() ? &arrAni.asList()[0] : nullptr;
        complainOnce(first && first->isString() ? first->asString() : arrAni.toString(), why);
        co_return;
    }
    const std::string Ani_Name = req.name;
    const EffectRow* row = EffectCatalogue::get().find(Ani_Name);
    if (!row) {
        complainOnce(Ani_Name, "not an effect name");
        co_return;
    }
    eng::ValueList arrUnCallAni;

    // The floor goes up before the option is read: turning floor visuals off hides the picture but
    // leaves the battle floor in force. Rows marked floorVisualAlways skip the option.
    if (row->floor >= 0) {
        raiseFloor(row->floor);
        if (!row->floorVisualAlways && eng::Prefs().GetString(Keys::OptionDetail_Floor_Effect_YN) != "Y") co_return;
    }

    eng::GameObject* made = take(*row);
    if (!made) co_return;
    // Held as a reference across the wait because the instance can be destroyed along with the
    // object it is attached to. UncallAni then gets null and does nothing.
    eng::ObjectRef ObjectAni(made);
    place(*row, made, req.position, req.scale, req.angles, req.follow.get());
    // A kept effect has no timed end; its owner has to send UncallAni.
    if (row->kept) co_return;

    // The row is read for the last time here. UncallAni looks the name up again, since a catalogue
    // reload during the wait would leave this pointer dangling.
    co_await eng::WaitForSeconds(row->lifetime);
    arrUnCallAni.emplace_back(Ani_Name);
    arrUnCallAni.emplace_back(ObjectAni);
    UncallAni(eng::Value(arrUnCallAni));
}

// Sets the director's flag, fills the floor's mark and restarts the countdown. For example, a
// floor raised at 0 s and again at 6 s ends at 16 s, not at 10 s.
void Ani_Manager_Cntr::raiseFloor(int floor) {
    if (Battle_Manager_Cntr* bm = director()) {
        bm->FloorFlag(floor) = "Y";
        if (eng::Image* mark = bm->FloorMark(floor)) mark->fillAmount = 1.0f;
    } else {
        complainOnce(EffectCatalogue::kFloors[floor], "no battle director to raise the floor on");
    }
    // One pending end per floor: a new raise keeps the floor up for 10 s from now.
    CancelInvoke(cancelName(floor));
    Invoke(cancelName(floor), kFloorSeconds);
}

// Reached by name through the Cancel methods when the countdown ends; without a director it does
// nothing.
void Ani_Manager_Cntr::cancelFloor(int floor) {
    if (Battle_Manager_Cntr* bm = director()) bm->FloorFlag(floor) = "N";
}

// Pops from the top of the row's pool until it meets a live, hidden instance, and makes a new one
// when the pool runs out. The result is not shown yet; place() does that. Null means the template
// couldn't be made.
eng::GameObject* Ani_Manager_Cntr::take(const EffectRow& row) {
    auto& pool = Pools[row.pool];
    while (!pool.empty()) {
        eng::ObjectRef top = pool.back();
        pool.pop_back();
        eng::GameObject* o = top.get();
        if (!o) continue;  // gone with the fighter it followed
        // Cleared before the active check, so that an instance skipped there as in use can enter
        // the pool again when its owner hands it back.
        if (auto* inst = o->GetComponent<EffectInstance>()) inst->Pooled = false;
        // Its owner showed it again without asking (a returning mark): it is in use.
        if (o->activeSelf()) continue;
        return o;
    }
    eng::GameObject* o = eng::Instantiate(row.templatePath());
    if (!o) {
        complainOnce(row.name, "its template " + row.templatePath() + " cannot be made");
        return nullptr;
    }
    o->AddComponent<EffectInstance>();
    return o;
}

// Sets up everything an earlier use may have changed, since rows with different templates' names
// or scales can draw on one pool. The old parent is dropped first, because a pooled instance may
// still hang under what it last followed, and the new parent comes after the world position is
// set.
void Ani_Manager_Cntr::place(const EffectRow& row, eng::GameObject* obj, const eng::Vec3& position,
                             const eng::Vec3& scale, const eng::Vec3& angles, eng::GameObject* follow) {
    obj->SetParent(nullptr, true);
    obj->setName(row.templateName);
    obj->setPosition(position);
    obj->setLocalScale(scale);
    obj->setEulerAngles(angles);
    // An object to follow has no effect unless the row asks for attachment.
    if (row.attach && follow) obj->SetParent(follow, true);

    if (row.sound == EffectSound::On) {
        // The volume is written to the sources before the loop below activates their objects, so
        // they become active at the player's setting.
        const float volume = eng::Prefs().GetFloat(Keys::EffectVolume);
        for (const char* name : kOrbitalAudio)
            if (eng::GameObject* child = obj->FindChild(name))
                if (auto* source = child->GetComponent<eng::AudioSource>()) source->setVolume(volume);
        for (const char* name : kOrbitalAudio)
            if (eng::GameObject* child = obj->FindChild(name)) child->SetActive(true);
    } else if (row.sound == EffectSound::Off) {
        for (const char* name : kOrbitalAudio)
            if (eng::GameObject* child = obj->FindChild(name)) child->SetActive(false);
    }
    if (!row.tintChild.empty())
        if (eng::GameObject* child = obj->FindChild(row.tintChild))
            if (auto* sprite = child->GetComponent<eng::SpriteRenderer>())
                sprite->color = eng::Color{255, 255, 255, 255};

    // Comes last, so the instance never appears with the position, tint or sound of its previous
    // use.
    obj->SetActive(true);
}

// Hides an instance and puts it on its pool's stack. Called by the coroutine at the end of a
// lifetime and by owners of kept marks, possibly many times for the same instance.
void Ani_Manager_Cntr::UncallAni(eng::Value Return) {
    if (!Return.isList() || Return.asList().size() < 2 || !Return.asList()[0].isString()) {
        complainOnce(Return.toString(), "a hand-back needs [effect name, instance]");
        return;
    }
    const eng::ValueList& l = Return.asList();
    if (!l[1].isObject()) return;
    eng::GameObject* obj = l[1].asObject().get();
    // An instance already destroyed is a normal case, so it is passed over without a log line.
    if (!obj) return;
    const EffectRow* row = EffectCatalogue::get().find(l[0].asString());
    if (!row) {
        complainOnce(l[0].asString(), "not an effect name");
        return;
    }
    // Hiding comes before the Pooled check: an instance that is already pooled but was shown again
    // gets hidden, yet isn't pushed a second time.
    obj->SetActive(false);
    auto* inst = obj->GetComponent<EffectInstance>();
    // An object that didn't come from take() has no marker yet; without one a repeated hand-back
    // couldn't be recognised.
    if (!inst) inst = obj->AddComponent<EffectInstance>();
    if (inst->Pooled) return;
    inst->Pooled = true;
    Pools[row->pool].push_back(obj->ref());
}

// Uses find rather than the index operator, which would create an empty pool for each unknown name
// asked about.
int Ani_Manager_Cntr::PoolSize(std::string pool) {
    auto it = Pools.find(pool);
    return it == Pools.end() ? 0 : static_cast<int>(it->second.size());
}

eng::ValueTable Ani_Manager_Cntr::PoolSizes() {
    eng::ValueTable t;
    for (const auto& [name, pool] : Pools) t.set(name, static_cast<int>(pool.size()));
    return t;
}
