/*
 * Checks the attack lists a fighter receives, collects its scene partners and mark images, and
 * sends its messages to the managers. The code keeps no state between calls: image arrays, layout
 * slots, the slot counter and the scratch list belong to the caller. For marks, the image
 * positions are read before any packing moves the images; a tick that lowers the fills before
 * packing makes a mark that has just run out give up its place at once. Outgoing sounds, numbers
 * and effects share one path that refills the scratch list, so its old contents are lost with each
 * message sent.
 */
#include "fighter/FighterParts.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/Widgets.h"

namespace fighter {

namespace {
// Whole numbers count too, so an amount stored as an int passes and is read through asFloat like a
// float.
bool isNumber(const eng::Value& v) { return v.isFloat() || v.isInt(); }
}  // namespace

bool readAttackList(const eng::Value& v, AttackHit& out, std::string& why, size_t maxSlots) {
    if (!v.isList()) {
        why = "not a list";
        return false;
    }
    const eng::ValueList& l = v.asList();
    // The highest index read below is 10, hence the minimum of 11. Further values up to `maxSlots`
    // are accepted but not read.
    if (l.size() < 11 || l.size() > maxSlots) {
        why = "has " + std::to_string(l.size()) + " values";
        return false;
    }
    // Slot 1 must hold a number although it is not copied into `out`.
    for (size_t i : {0u, 1u, 2u, 7u, 10u})
        if (!isNumber(l[i])) {
            why = "value " + std::to_string(i) + " is not a number";
            return false;
        }
    const float attacker = l[2].asFloat();
    // The finite test is needed because infinity equals its own floor and would pass as whole. The
    // 1e6 limit keeps the later cast to int in range. So 3.0 gives 3 and 2.5 is refused, while -1
    // passes: a caller that uses it as an index has to check the range.
    if (!std::isfinite(attacker) || attacker != std::floor(attacker) || std::fabs(attacker) > 1e6f) {
        why = "the attacker is not a whole number";
        return false;
    }
    for (size_t i : {3u, 4u, 5u, 6u, 8u, 9u})
        if (!l[i].isString()) {
            why = "value " + std::to_string(i) + " is not a text";
            return false;
        }
    for (size_t i : {0u, 7u, 10u})
        if (!std::isfinite(l[i].asFloat())) {
            why = "value " + std::to_string(i) + " is not a finite number";
            return false;
        }
    // Writing starts only after the last check, so a refused list leaves `out` as it was.
    out.damage = l[0].asFloat();
    out.attacker = static_cast<int>(attacker);
    // Only an exact "Y" sets a flag; any other text, "y" included, reads as false and is no error.
    out.critical = l[3].asString() == "Y";
    out.death = l[4].asString() == "Y";
    out.blood = l[5].asString() == "Y";
    out.bleeding = l[6].asString() == "Y";
    out.bleedingAmount = l[7].asFloat();
    out.stun = l[8].asString() == "Y";
    out.type = l[9].asString();
    out.extra = l[10].asFloat();
    return true;
}

void show(eng::GameObject* obj, bool on) {
    if (obj) obj->SetActive(on);
}
void show(eng::Image* img, bool on) {
    if (img) img->gameObject()->SetActive(on);
}
// Looks at the image's own switch, not its parents', so a mark still counts as on while the panel
// around it is hidden.
bool shown(const eng::Image* img) { return img && img->gameObject()->activeSelf(); }
float fillOf(const eng::Image* img) { return img ? static_cast<float>(img->fillAmount) : 0.0f; }

void tintSprites(eng::GameObject* root, const eng::Color& color, bool keepNoColorChange) {
    if (!root) return;
    for (eng::SpriteRenderer* s : root->GetComponentsInChildren<eng::SpriteRenderer>(true)) {
        if (keepNoColorChange && s->gameObject()->compareTag("NoColorChange")) continue;
        // The colour is replaced, not multiplied, so repeated tints do not build up.
        s->color = color;
    }
}

Partners Partners::find() {
    // Names are looked up once here and kept as references; the send helpers below test their
    // receiver before using it.
    auto byName = [](const char* name) { return eng::ObjectRef(eng::Find(name)); };
    Partners p;
    p.MainCamera = byName("MainCamera");
    p.Damage_Value_Manager = byName("Damage_Value_Manager");
    p.TeamControl_Manager = byName("TeamControl_Manager");
    p.EnemyTeamControl_Manager = byName("EnemyTeamControl_Manager");
    p.Sound_Manager = byName("Sound_Manager");
    p.UI_Sound_Manager = byName("UI_Sound_Manager");
    p.Ani_Manager = byName("Ani_Manager");
    p.GPGS = byName("GPGS");
    p.Battle_Manager = byName("Battle_Manager");
    p.Team = byName("Team");
    p.PositionPoint = byName("PositionPoint");
    return p;
}

void findMarkImages(const MarkTable& table, eng::GameObject* statusMark, const std::string& who, eng::GameObject* owner,
                    std::span<eng::Image*> out) {
    std::string name;
    name.reserve(40);
    // Stops at the shorter of the table and `out`; entries of `out` beyond the table are not
    // touched.
    for (int slot = 0; slot < table.size() && slot < static_cast<int>(out.size()); ++slot) {
        name.assign(table[slot].name).append("_Mark");
        eng::GameObject* m = statusMark ? statusMark->FindChild(name) : nullptr;
        // Every visited slot is written, so a null `statusMark` sets them all to null and logs
        // each one.
        out[static_cast<size_t>(slot)] = m ? m->GetComponent<eng::Image>() : nullptr;
        if (!out[static_cast<size_t>(slot)])
            eng::Log::warn(who + ": " + (owner ? owner->path() : std::string("?")) + " has no mark image \"" + name +
                           "\"");
    }
}

std::vector<eng::Vec3> markSlots(std::span<eng::Image* const> images) {
    std::vector<eng::Vec3> out;
    out.reserve(images.size());
    // A missing image still adds an entry, which keeps index and slot number equal for the images
    // after it.
    for (eng::Image* m : images) out.push_back(m ? m->gameObject()->localPosition() : eng::Vec3{});
    return out;
}

void decayMarks(const MarkTable& table, std::span<eng::Image* const> images) {
    // Hidden images lose fill as well, since nothing here asks whether the mark is shown. A full
    // Stun mark loses 0.02 a tick and is empty after about 50 ticks.
    for (int slot = 0; slot < table.size() && slot < static_cast<int>(images.size()); ++slot)
        if (eng::Image* m = images[static_cast<size_t>(slot)]) m->fillAmount = fillOf(m) - table[slot].decay;
}

// A null or hidden mark uses up no place: with the first and third of three marks shown, they land
// in slots 0 and 1.
bool MarkPacker::lay(eng::Image* m) const {
    if (!m || !shown(m)) return false;
    // With more shown marks than slots, the surplus ones stay where they are but are still counted
    // and still return true.
    if (next_ < static_cast<int32_t>(slots_.size()))
        m->gameObject()->setLocalPosition(slots_[static_cast<size_t>(next_)]);
    // The counter is the caller's variable, held by reference, which is why a const method can
    // advance it. It has to be set back before each new packing pass.
    ++next_;
    return true;
}

bool MarkPacker::switchAndLay(eng::Image* m) const {
    if (!m) return false;
    // The switch comes before laying, because `lay` decides by the shown state; a fill of exactly
    // 0 hides the mark and frees its place.
    m->gameObject()->SetActive(fillOf(m) > 0);
    return lay(m);
}

bool MarkPacker::offOnlyAndLay(eng::Image* m) const {
    // A hidden mark with fill 0.4 stays hidden here, so `lay` returns false and it takes no slot.
    if (m && fillOf(m) <= 0) m->gameObject()->SetActive(false);
    return lay(m);
}

namespace {
// Sends `message` with the values as one list built in the fighter's scratch list; `follow`, when
// given, goes last (the object the number or effect rides on).
void sendList(const eng::ObjectRef& receiver, eng::ValueList& scratch, const char* message,
              std::initializer_list<eng::Value> values, eng::GameObject* follow = nullptr) {
    if (!receiver) return;
    // Clearing keeps the vector's capacity, so repeated messages can reuse its storage.
    scratch.clear();
    scratch.insert(scratch.end(), values.begin(), values.end());
    // Without `follow` the list is one value shorter; no empty placeholder is sent.
    if (follow) scratch.push_back(eng::Value(eng::ObjectRef(follow)));
    eng::SendMessage(receiver.get(), message, eng::Value(scratch));
}
}  // namespace

void sendClip(const eng::ObjectRef& receiver, eng::ValueList& scratch, const std::string& clip) {
    sendList(receiver, scratch, "CallClip", {eng::Value(clip)});
}

void sendDamageNumber(const eng::ObjectRef& receiver, eng::ValueList& scratch, const char* kind, float value,
                      const eng::Vec3& at, float scale, eng::GameObject* parent) {
    // The receiver reads by position, so this order is part of the message: four values, or five
    // with a parent.
    sendList(receiver, scratch, "CallDamageValue",
             {eng::Value(kind), eng::Value(value), eng::Value(at), eng::Value(scale)}, parent);
}

void sendEffect(const eng::ObjectRef& receiver, eng::ValueList& scratch, const char* name, const eng::Vec3& at,
                const eng::Vec3& scale, const eng::Vec3& angles, eng::GameObject* follow) {
    sendList(receiver, scratch, "CallAni", {eng::Value(name), eng::Value(at), eng::Value(scale), eng::Value(angles)},
             follow);
}

void handBackEffects(eng::GameObject* holder, const char* effect, const eng::ObjectRef& aniManager) {
    if (!holder || !aniManager) return;
    // Runs every tick for each fighter without the mark: names are compared by length first.
    const std::string_view name(effect);
    // Goes through direct children only; an effect nested deeper is not handed back.
    for (eng::GameObject* child : holder->children()) {
        if (child->name() != name || !child->activeSelf()) continue;
        eng::ValueList back{eng::Value(effect), eng::Value(eng::ObjectRef(child))};
        eng::SendMessage(aniManager.get(), "UncallAni", eng::Value(back));
    }
}

}  // namespace fighter
