// The enemies' scripted special attacks: named series of steps (effects at points of the field,
// sounds, shakes, hits and waits) read from Data/EnemySequence.xml and played on the game clock.
// While one plays, the enemy lock is held as "Effecting", so the next enemy waits for its end.
#include <map>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "battle/EnemyTeamControl_Manager_Cntr.h"
#include "enemy/EnemyData.h"
#include "enemy/Enemy_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace {

// One action of a step.
struct SeqAction {
    enum Kind { Sound, Effect, Shake, Hit, Blast } kind = Sound;
    std::string name;      // clip, effect, shake or event name
    std::string at;        // effect point: a child of "PositionPoint", "Body" (its own), or "World"
    bool yOfBody = false;  // the effect takes the y of its own "Body" and z 0
    eng::Vec3 offset, scale, angles;
    float power = 1;
};
struct Step {
    std::vector<SeqAction> actions;
    double wait = 0;
};
using Sequences = std::map<std::string, std::vector<Step>>;

bool readVec(const pugi::xml_node& n, const char* name, eng::Vec3& out) {
    auto v = eng::attr(n, name);
    if (!v) return true;
    std::vector<float> xs;
    for (const std::string& part : eng::split(*v, ' ')) {
        if (part.empty()) continue;
        auto f = eng::parseFloat(part);
        if (!f) return false;
        xs.push_back(*f);
    }
    if (xs.size() != 3) return false;
    out = {xs[0], xs[1], xs[2]};
    return true;
}

bool readAction(const pugi::xml_node& n, SeqAction& a) {
    static const std::map<std::string, SeqAction::Kind> kinds = {
        {"Sound", SeqAction::Sound}, {"Effect", SeqAction::Effect}, {"Shake", SeqAction::Shake},
        {"Hit", SeqAction::Hit},     {"Blast", SeqAction::Blast},
    };
    auto kind = kinds.find(n.name());
    if (kind == kinds.end()) return false;
    a.kind = kind->second;
    a.name = eng::attr(n, "name").value_or("");
    if (a.name.empty()) return false;
    if (a.kind == SeqAction::Hit) {
        auto p = eng::attr(n, "power");
        auto f = p ? eng::parseFloat(*p) : std::optional<float>(1.0f);
        if (!f) return false;
        a.power = *f;
    }
    if (a.kind == SeqAction::Effect) {
        a.at = eng::attr(n, "at").value_or("");
        a.yOfBody = eng::attr(n, "yOf").value_or("") == "Body";
        if (a.at.empty()) return false;
        if (!readVec(n, "offset", a.offset) || !readVec(n, "scale", a.scale) || !readVec(n, "angles", a.angles))
            return false;
    }
    return true;
}

Sequences parse(const pugi::xml_document& doc) {
    Sequences out;
    for (const pugi::xml_node& seq : doc.child("EnemySequences").children("Sequence")) {
        const std::string name = seq.attribute("name").as_string();
        std::vector<Step> steps;
        bool ok = !name.empty() && !out.count(name);
        for (const pugi::xml_node& s : seq.children("Step")) {
            Step step;
            auto wait = eng::attr(s, "wait");
            auto w = wait ? eng::parseFloat(*wait) : std::optional<float>(0.0f);
            auto repeat = eng::attr(s, "repeat");
            auto times = repeat ? eng::parseInt32(*repeat) : std::optional<int32_t>(1);
            if (!w || *w < 0 || !times || *times < 1 || *times > 100) ok = false;
            for (const pugi::xml_node& a : s.children()) {
                if (a.type() != pugi::node_element) continue;
                SeqAction action;
                if (!readAction(a, action)) ok = false;
                step.actions.push_back(action);
            }
            if (!ok) break;
            step.wait = *w;
            for (int i = 0; i < *times; ++i) steps.push_back(step);
        }
        if (!ok || steps.empty()) {
            eng::Log::warn("EnemySequence: the sequence \"" + name + "\" cannot be read; it only frees the lock");
            continue;
        }
        out.emplace(name, std::move(steps));
    }
    return out;
}

const Sequences& sequences() { return enemydata::cached<Sequences>("Data/EnemySequence", &parse); }

}  // namespace

void Enemy_Cntr::AniEffect(const std::string& type) {
    if (ETCM) ETCM->EnemyTeamEffect_Status = "Effecting";
    StartCoroutine("IE_AniEffect", eng::Value(type));
}

eng::Routine Enemy_Cntr::IE_AniEffect(std::string type) {
    const Sequences& all = sequences();
    auto it = all.find(type);
    // A copy: the table may be read again (another engine, a cleared cache) while this one waits.
    const std::vector<Step> steps = it != all.end() ? it->second : std::vector<Step>{};
    for (size_t i = 0; i < steps.size(); ++i) {
        for (const SeqAction& a : steps[i].actions) {
            switch (a.kind) {
                case SeqAction::Sound: sendClip(Sound_Manager, a.name); break;
                case SeqAction::Shake: AniCamera(a.name); break;
                case SeqAction::Hit: AniEventPower(a.name, a.power); break;
                case SeqAction::Blast:
                    sendClip(Sound_Manager, "Weapon_Bomb");
                    sendClip(Sound_Manager, "EarthQuake");
                    AniCamera(a.name);
                    AniEventPower("AttackAll", 0.5f);
                    break;
                case SeqAction::Effect: {
                    eng::GameObject* point = nullptr;
                    eng::GameObject* body = EnemyPositionPoint ? EnemyPositionPoint->FindChild("Body") : nullptr;
                    if (a.at == "Body") point = body;
                    else if (a.at != "World" && PositionPoint) point = PositionPoint->FindChild(a.at);
                    if (a.at != "World" && (!point || (a.yOfBody && !body))) {
                        // Without its point the effect cannot be placed; the attack still goes on, so the
                        // enemy lock is not left held.
                        eng::Log::warn("Enemy_Cntr.IE_AniEffect: \"" + type + "\" finds no point \"" + a.at + "\"");
                        break;
                    }
                    eng::Vec3 at = a.at == "World" ? a.offset : point->position() + a.offset;
                    if (a.yOfBody) at = {at.x, body->position().y, 0};
                    callAni(a.name.c_str(), at, a.scale, a.angles, nullptr);
                    break;
                }
            }
        }
        if (i + 1 < steps.size()) co_await eng::WaitForSeconds(steps[i].wait);
    }
    // Free the lock only when it is still this enemy's (or nobody's): a stunned caster may have
    // lost it to another enemy's attack meanwhile.
    if (ETCM && (ETCM->EnemyTeamAttack_No == Enemy_No || ETCM->EnemyTeamAttack_No == 0)) ETCM->InitAction();
    co_await eng::WaitForSeconds(0);
}
