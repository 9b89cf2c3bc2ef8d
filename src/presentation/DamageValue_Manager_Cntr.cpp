/*
 * Shows floating combat numbers from pools kept per kind. CallDamageValue starts a coroutine that
 * reads the request, finds the kind in a fixed table, takes or makes a number, writes and colours
 * its text, and starts its rise. After the show time it hands the number back through
 * UncallDamageValue. The static helpers for text and colour don't touch the pools. Malformed
 * requests and unknown kinds are logged once and dropped.
 */
#include "presentation/DamageValue_Manager_Cntr.h"

#include <cmath>
#include <limits>

#include "core/Lang_Manager_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/Tween.h"
#include "platform/TweenShortcuts.h"
#include "platform/Widgets.h"

ENG_REGISTER_SCRIPT(DamageValue_Manager_Cntr)

namespace {

struct Request {
    std::string type;
    double value = 0;
    eng::Vec3 position;
    float scale = 1;
    eng::ObjectRef parent;
    std::string text;
};

// The first four elements are required, parent and text are optional. The type is stored before
// the later checks, so after a failure further on the caller can still name the kind in its log
// line.
bool readRequest(const eng::Value& v, Request& r, std::string& why) {
    if (!v.isList()) return why = "the request is not a list", false;
    const eng::ValueList& l = v.asList();
    if (l.empty() || !l[0].isString()) return why = "element 0 is not a number kind", false;
    r.type = l[0].asString();
    // A whole number where a float belongs is taken as that number.
    if (l.size() < 2 || !l[1].isNumber()) return why = "element 1 is not a number", false;
    // Whole numbers go straight from 64 bits to double. By way of float they would lose exactness
    // above 2^24, and a large hit would show wrong digits.
    r.value = l[1].isInt() ? static_cast<double>(l[1].asInt64()) : static_cast<double>(l[1].asFloat());
    if (l.size() < 3 || !l[2].isVec3()) return why = "element 2 is not a position", false;
    r.position = l[2].asVec3();
    if (l.size() < 4 || !l[3].isNumber()) return why = "element 3 is not a scale", false;
    r.scale = l[3].asFloat();
    if (l.size() >= 5) {
        if (!l[4].isNone() && !l[4].isObject()) return why = "element 4 is not an object", false;
        if (l[4].isObject()) r.parent = l[4].asObject();
    }
    if (l.size() >= 6) {
        if (!l[5].isString()) return why = "element 5 is not a text", false;
        r.text = l[5].asString();
    }
    return true;
}

}  // namespace

const std::vector<DamageNumberKind>& DamageValue_Manager_Cntr::kinds() {
    // The name is also the pool key, while several kinds share a template: "Bleeding" and "Normal"
    // use the same one but have separate pools. The table is static and constant, so pointers
    // returned by kind() stay valid.
    static const std::vector<DamageNumberKind> all{
        {"Normal", "Normal", 2, false},
        {"Heal", "Heal", 2, false},
        {"Avoid", "Avoid", 2, false},
        {"Stun_Resist", "Stun_Resist", 3, false},
        {"Invincible", "Invincible", 3, false},
        {"Stun", "Stun", 3, false},
        {"Bleeding", "Normal", -1, true},
        {"Poison", "Poison", -0.5f, true},
        {"Exp", "Exp", 4, false},
        {"Normal_Support", "Normal", 2, false},
        {"Heal_Support", "Heal", 2, false},
        {"Avoid_Support", "Avoid", 2, false},
        {"Stun_Resist_Support", "Stun_Resist", 2, false},
        {"Invincible_Support", "Invincible", 2, false},
        {"Stun_Support", "Stun", 2, false},
        {"Bleeding_Support", "Normal", -1, true},
        {"Poison_Support", "Poison", -0.5f, true},
        {"Exp_Support", "Exp", 30, false},
    };
    return all;
}

const DamageNumberKind* DamageValue_Manager_Cntr::kind(std::string_view name) {
    for (const DamageNumberKind& k : kinds())
        if (name == k.name) return &k;
    return nullptr;
}

// For example, 12.1 shows "13" and -0.5 shows "0".
std::string DamageValue_Manager_Cntr::formatValue(double value) {
    // Tested first because NaN fails both range comparisons below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(value)) return "0";
    const double up = std::ceil(value);
    // 2^63 is the first double past the largest 64-bit integer.
    if (up >= 9223372036854775808.0) return std::to_string(std::numeric_limits<int64_t>::max());
    // Both clamps must come before the cast, since converting a double outside the 64-bit range is
    // undefined.
    if (up <= -9223372036854775808.0) return std::to_string(std::numeric_limits<int64_t>::min());
    return std::to_string(static_cast<int64_t>(up));
}

namespace {

// Hits share the "Normal" template; their colour tells whose the hit is. A number over a princess
// (or on her panel) is damage she takes, any other is damage dealt; a critical hit is sent at
// double size; bleeding is its own red.
constexpr eng::Color kDealt{1.0f, 0.97f, 0.88f, 1}, kCritical{1.0f, 0.82f, 0.16f, 1}, kTaken{1.0f, 0.4f, 0.32f, 1},
    kTakenCritical{1.0f, 0.1f, 0.1f, 1}, kBleeding{0.8f, 0.15f, 0.45f, 1};
// Inclusive: a scale of exactly 6 counts as critical.
constexpr float kCriticalScale = 6.0f;

// Tells whether a position lies on some princess's damage point. Only x and y are compared, each
// to within 0.001, so depth doesn't matter; a princess without that child object is skipped.
bool atPrincess(const eng::Vec3& at) {
    for (eng::GameObject* p : eng::FindGameObjectsWithTag("Princess"))
        if (eng::GameObject* point = p->Find("PrincessPositionPoint/DamageValue")) {
            const eng::Vec3 d = point->position();
            if (std::fabs(d.x - at.x) < 1e-3f && std::fabs(d.y - at.y) < 1e-3f) return true;
        }
    return false;
}

}  // namespace

eng::Color DamageValue_Manager_Cntr::hitColour(std::string_view type, const eng::Vec3& at, float scale) {
    // A prefix test, so "Bleeding_Support" is caught here too, before the support check could
    // colour it as damage taken.
    if (type.rfind("Bleeding", 0) == 0) return kBleeding;
    // "_Support" has 8 characters. The size test must come first, as the subtraction is unsigned
    // and would wrap for shorter names. In "Normal_Support", 14 characters long, the compared part
    // starts at 6.
    const bool support = type.size() > 8 && type.substr(type.size() - 8) == "_Support";
    const bool critical = scale >= kCriticalScale;
    // A support kind counts as damage taken without searching the scene for princesses.
    if (support || atPrincess(at)) return critical ? kTakenCritical : kTaken;
    return critical ? kCritical : kDealt;
}

std::string DamageValue_Manager_Cntr::shownText(const std::string& sent) {
    // Fighters send these words as they are; the player reads them in her own language.
    static const std::vector<std::pair<std::string, std::string>> kWords{
        {"Avoid", "NUMBER_WORD_AVOID"},   {"Invincible", "NUMBER_WORD_INVINCIBLE"}, {"Resist", "NUMBER_WORD_RESIST"},
        {"Stun", "NUMBER_WORD_STUN"},     {"Death", "NUMBER_WORD_DEATH"},           {"Angry", "NUMBER_WORD_ANGRY"},
        {"LV Up", "NUMBER_WORD_LEVEL_UP"}};
    eng::GameObject* lang = eng::Find("Lang_Manager");
    auto* lc = lang ? lang->GetComponent<Lang_Manager_Cntr>() : nullptr;
    // Without the language manager the text is shown as it was sent.
    if (!lc) return sent;
    for (const auto& [text, id] : kWords)
        if (sent == text) {
            const std::string w = lc->GetText(id);
            // An empty translation falls back to the sent word, so the number is never left blank
            // by a gap in the word list.
            return w.empty() ? sent : w;
        }
    // An EXP gain: "<n> Exp" or "+ <n> Exp".
    static const std::string kExp = " Exp";
    // With "12 Exp" the tail is compared from index 2 and "12" replaces {0}; "+ 12 Exp" passes on
    // "+ 12", sign included. The strict size test lets a bare " Exp" fall through, and so does a
    // translation without {0}.
    if (sent.size() > kExp.size() && sent.compare(sent.size() - kExp.size(), kExp.size(), kExp) == 0) {
        const std::string w = lc->GetText("NUMBER_WORD_EXP");
        if (w.find("{0}") != std::string::npos)
            return eng::replaceAll(w, "{0}", sent.substr(0, sent.size() - kExp.size()));
    }
    return sent;
}

void DamageValue_Manager_Cntr::Awake() { canvas(); }

// Searches again while the stored reference is empty, so a canvas that appears after Awake is
// still found.
eng::GameObject* DamageValue_Manager_Cntr::canvas() {
    if (!CanvasDamage_Transform) CanvasDamage_Transform = eng::ObjectRef(eng::Find("CanvasDamage"));
    return CanvasDamage_Transform.get();
}

void DamageValue_Manager_Cntr::complainOnce(const std::string& key, const std::string& why) {
    if (complained_.insert(key).second) eng::Log::warn("numbers: \"" + key + "\": " + why + "; ignored");
}

void DamageValue_Manager_Cntr::CallDamageValue(eng::Value Request) { StartCoroutine("IE_CallDamageValue", Request); }

// Runs one number from request to hand-back.
eng::Routine DamageValue_Manager_Cntr::IE_CallDamageValue(eng::Value arrCallDamageValue) {
    Request req;
    std::string why;
    if (!readRequest(arrCallDamageValue, req, why)) {
        complainOnce(req.type.empty() ? arrCallDamageValue.toString() : req.type, why);
        co_return;
    }
    const std::string Type = req.type;
    const DamageNumberKind* k = kind(Type);
    if (!k) {
        complainOnce(Type, "not a number kind");
        co_return;
    }
    eng::ValueList arrUnCallDamageValue;

    eng::GameObject* number = nullptr;
    // Looked up after the kind check, because the index operator creates a pool for a new name and
    // unknown kinds should leave none behind.
    auto& pool = Pools[Type];
    while (!number && !pool.empty()) {
        number = pool.back().get();  // a number destroyed with its parent is skipped
        pool.pop_back();
    }
    if (!number) {
        const std::string path = std::string("Prefab/Damage_Value/") + k->templ + "_Damage_Value";
        number = eng::Instantiate(path);
        if (!number) {
            complainOnce(Type, "its template " + path + " cannot be made");
            co_return;
        }
    }
    // Kept as a reference across the wait: the number may be destroyed with its parent, and
    // UncallDamageValue then finds null and returns.
    eng::ObjectRef DamageValue(number);

    // No parent, or one that no longer exists, means the shared canvas.
    eng::GameObject* parent = req.parent.get() ? req.parent.get() : canvas();
    number->SetParent(parent, true);
    number->setLocalScale({req.scale, req.scale, 0});
    if (auto* text = number->GetComponent<eng::Text>()) {
        text->text = req.text.empty() ? formatValue(req.value) : shownText(req.text);
        // Set on each use, since a reused number still carries the colour of its last hit. This
        // covers the normal and bleeding kinds with their support versions.
        if (std::string_view(k->templ) == "Normal") text->color = hitColour(Type, req.position, req.scale);
    }
    // The world position is set after the parent, so the number lands at the requested point
    // whichever parent it has.
    number->setPosition(req.position);
    number->SetActive(true);
    number->SetAsLastSibling();
    if (k->reactivate) {
        number->SetActive(false);
        number->SetActive(true);
    }
    // The target is counted from the requested position: at y = 3 a "Normal" number rises to 5 and
    // a "Poison" one sinks to 2.5. The move is shorter than the wait below, so it normally ends
    // before the hand-back.
    eng::Tweens::move(number, {req.position.x, req.position.y + k->rise, req.position.z}, kRiseSeconds)
        .setEase(eng::Ease::OutExpo);

    co_await eng::WaitForSeconds(kShowSeconds);
    arrUnCallDamageValue.clear();
    arrUnCallDamageValue.emplace_back(Type);
    arrUnCallDamageValue.emplace_back(DamageValue);
    UncallDamageValue(eng::Value(arrUnCallDamageValue));
}

// Hides a number and returns it to the pool of the given kind. Malformed hand-backs are ignored
// without a log line.
void DamageValue_Manager_Cntr::UncallDamageValue(eng::Value Return) {
    if (!Return.isList() || Return.asList().size() < 2 || !Return.asList()[0].isString() ||
        !Return.asList()[1].isObject())
        return;
    const std::string& type = Return.asList()[0].asString();
    eng::GameObject* number = Return.asList()[1].asObject().get();
    // An unknown kind is turned away before the pool lookup below, which would otherwise create a
    // pool for it.
    if (!number || !kind(type)) return;
    number->SetActive(false);
    auto& pool = Pools[type];
    for (const eng::ObjectRef& r : pool)
        if (r == number) return;  // already in: hidden again, not pooled twice
    pool.push_back(number->ref());
}

// Asking about an unknown kind gives 0 and adds no pool.
int DamageValue_Manager_Cntr::PoolSize(std::string kind) {
    auto it = Pools.find(kind);
    return it == Pools.end() ? 0 : static_cast<int>(it->second.size());
}

eng::ValueTable DamageValue_Manager_Cntr::PoolSizes() {
    eng::ValueTable t;
    for (const auto& [name, pool] : Pools) t.set(name, static_cast<int>(pool.size()));
    return t;
}
