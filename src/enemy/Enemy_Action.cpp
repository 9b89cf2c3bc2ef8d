// How an enemy picks its next action: a draw against its type's bands (some with a condition on
// the battle), an entry held until the enemy can pay for it, and the skill it then performs. The
// table per type is data (Data/EnemyAction.xml).
#include <map>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "battle/Battle_Manager_Cntr.h"
#include "battle/EnemyTeamControl_Manager_Cntr.h"
#include "battle/TeamControl_Manager_Cntr.h"
#include "enemy/EnemyActionTable.h"
#include "enemy/EnemyData.h"
#include "enemy/Enemy_Cntr.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/Widgets.h"
#include "princess/Princess_Cntr.h"

namespace enemyaction {

namespace {

// A missing and an unreadable attribute both give false. out is written only on success, so the
// caller's default survives a failure.
bool readInt(const pugi::xml_node& n, const char* name, int& out) {
    auto v = eng::attr(n, name);
    if (!v) return false;
    auto parsed = eng::parseInt32(*v);
    if (!parsed) return false;
    out = *parsed;
    return true;
}

// Plain words are looked up in the map. The form with a mark and a fill is taken apart below:
// "OwnPhygicsDamageUp:0.3" gives mark "PhygicsDamageUp" and fill 0.3.
bool readCondition(const std::string& word, Condition& c) {
    static const std::map<std::string, Condition::Kind> kinds = {
        {"Front", Condition::Front},
        {"NotFront", Condition::NotFront},
        {"HalfHP", Condition::HalfHP},
        {"PrincessStun", Condition::PrincessStun},
        {"PrincessATKDown", Condition::PrincessATKDown},
        {"PrincessGoodMarks", Condition::PrincessGoodMarks},
        {"PrincessHasPoints", Condition::PrincessHasPoints},
        {"MiddlePrincess", Condition::MiddlePrincess},
        {"NoMiddlePrincess", Condition::NoMiddlePrincess},
        {"OwnPoints", Condition::OwnPoints},
    };
    if (auto it = kinds.find(word); it != kinds.end()) {
        c.kind = it->second;
        return true;
    }
    // "Own<Mark>:<fill>": the enemy's own mark is at most that full.
    const size_t colon = word.find(':');
    if (word.rfind("Own", 0) != 0 || colon == std::string::npos) return false;
    auto fill = eng::parseFloat(word.substr(colon + 1));
    if (!fill) return false;
    c.kind = Condition::OwnMark;
    c.mark = word.substr(3, colon - 3);
    c.fill = *fill;
    // The mark's name is checked while loading because ownFill answers 0 for a name it doesn't
    // know, and the condition would then hold at any fill of 0 or more.
    for (const char* m : Enemy_Cntr::MarkNames())
        if (c.mark == m) return true;
    return false;
}

// Entries are read before bands, since a band's entry number is checked against how many entries
// there are. On false, why holds the reason and row may be half filled; parse then discards it.
bool readRow(const pugi::xml_node& type, Row& row, std::string& why) {
    row.guardStance = std::string(type.attribute("guardStance").as_string()) == "true";
    for (const pugi::xml_node& e : type.children("Entry")) {
        Entry entry;
        auto action = eng::attr(e, "action");
        if (!action || action->empty() || !readInt(e, "need", entry.need) || entry.need < 0) {
            why = "an entry without an action or a need";
            return false;
        }
        entry.action = *action;
        // Without a spend attribute an entry costs what it needs. With need 3 and spend 1 the
        // enemy waits for 3 points but pays 1. A spend that is present but unreadable or negative
        // rejects the row instead of falling back to need.
        entry.spend = entry.need;
        if (eng::attr(e, "spend") && (!readInt(e, "spend", entry.spend) || entry.spend < 0)) {
            why = "an unreadable spend";
            return false;
        }
        entry.dropWhile = eng::attr(e, "dropWhile").value_or("");
        // Unknown words must be refused here, because dropped treats any word it doesn't recognise
        // as "PrincessATKDown".
        if (!entry.dropWhile.empty() && entry.dropWhile != "PrincessStun" && entry.dropWhile != "PrincessATKDown" &&
            entry.dropWhile != "OwnPhygicsDamageUp") {
            why = "an unknown dropWhile \"" + entry.dropWhile + "\"";
            return false;
        }
        row.entries.push_back(entry);
    }
    for (const pugi::xml_node& b : type.children("Band")) {
        Band band;
        // Entry numbers start at 1 because Next_Action uses 0 for "nothing held".
        if (!readInt(b, "from", band.from) || !readInt(b, "to", band.to) || !readInt(b, "entry", band.entry) ||
            band.from > band.to || band.from < 0 || band.to > 99 || band.entry < 1 ||
            band.entry > static_cast<int>(row.entries.size())) {
            why = "a band with an unreadable range or entry";
            return false;
        }
        // A missing "if" or a stray comma yields empty words, which are skipped; a band left
        // without conditions applies whenever it is drawn.
        for (const std::string& word : eng::split(eng::attr(b, "if").value_or(""), ',')) {
            if (word.empty()) continue;
            Condition c;
            if (!readCondition(word, c)) {
                why = "an unknown condition \"" + word + "\"";
                return false;
            }
            band.conditions.push_back(c);
        }
        // Both ends are included, so 0 to 30 and 30 to 50 overlap at 30, while 0 to 29 and 30 to
        // 50 don't. Gaps between bands are allowed, and a draw that falls in one picks nothing.
        for (const Band& other : row.bands)
            if (band.from <= other.to && other.from <= band.to) {
                why = "overlapping bands";
                return false;
            }
        row.bands.push_back(band);
    }
    return true;
}

}  // namespace

Table parse(const pugi::xml_document& doc) {
    Table table;
    for (const pugi::xml_node& type : doc.child("EnemyActions").children("Type")) {
        const std::string code = type.attribute("code").as_string();
        Row row;
        std::string why;
        // Only rows already accepted count as taken, so if the first row of a code was faulty, a
        // later row with that code can still be used.
        if (code.empty() || table.count(code)) {
            eng::Log::warn("EnemyAction: a type without a code, or a second row for \"" + code + "\", left out");
            continue;
        }
        if (!readRow(type, row, why)) {
            eng::Log::warn("EnemyAction: the row of \"" + code + "\" has " + why + "; that type never acts");
            continue;
        }
        table.emplace(code, std::move(row));
    }
    return table;
}

// The cache behind this is kept per result type, not per path, so Table should be loaded from this
// path alone. A file that cannot be loaded gives an empty table, with which no enemy acts. A
// reload replaces the contents behind the returned reference.
const Table& table() { return enemydata::cached<Table>("Data/EnemyAction", &parse); }

}  // namespace enemyaction

namespace {

using enemyaction::Condition;

// A missing princess, mark object or image counts as an empty mark, so a test for "at most 0.3"
// passes when the mark isn't there.
float markFill(const Princess_Cntr* p, const char* name) {
    if (!p || !p->Status_Mark) return 0;
    eng::GameObject* m = p->Status_Mark->FindChild(std::string(name) + "_Mark");
    auto* img = m ? m->GetComponent<eng::Image>() : nullptr;
    return img ? static_cast<float>(img->fillAmount) : 0.0f;
}

float ownFill(const Enemy_Cntr& e, const std::string& mark) {
    const auto& names = Enemy_Cntr::MarkNames();
    // MarkNames and markImages are matched by index and must keep the same order and length.
    const auto images = e.markImages();
    for (size_t i = 0; i < names.size(); ++i)
        if (mark == names[i]) return images[i] ? static_cast<float>(images[i]->fillAmount) : 0.0f;
    return 0;
}

// Null when there is no team control, nobody in front, or an object without a Princess_Cntr;
// callers must test for it.
Princess_Cntr* frontPrincess(const Enemy_Cntr& e) {
    eng::GameObject* o = e.TCM ? e.TCM->FrontPrincess.get() : nullptr;
    return o ? o->GetComponent<Princess_Cntr>() : nullptr;
}

// A condition on the front princess does not hold while nobody stands in front.
bool holds(const Enemy_Cntr& e, const Condition& c) {
    const Princess_Cntr* front = frontPrincess(e);
    switch (c.kind) {
        case Condition::Front: return e.Enemy_Position == "Front";
        case Condition::NotFront: return e.Enemy_Position != "Front";
        case Condition::OwnMark: return ownFill(e, c.mark) <= c.fill;
        case Condition::HalfHP: return e.HP <= 0.5f * e.HP_MAX;
        case Condition::PrincessStun: return front && markFill(front, "Stun") <= 0.3f;
        case Condition::PrincessATKDown: return front && markFill(front, "ATKDown") <= 0.3f;
        case Condition::PrincessGoodMarks: return front && front->GoodMarkCount >= 2;
        case Condition::PrincessHasPoints: return front && front->Behavior != 0;
        case Condition::MiddlePrincess: return e.TCM && e.TCM->MiddlePrincess;
        // Also holds when there is no team control at all, being the exact opposite of
        // MiddlePrincess.
        case Condition::NoMiddlePrincess: return !(e.TCM && e.TCM->MiddlePrincess);
        case Condition::OwnPoints: return e.Behavior >= 1;
    }
    return false;
}

// Whether a held entry falls away at this attempt.
bool dropped(const Enemy_Cntr& e, const std::string& dropWhile) {
    if (dropWhile.empty()) return false;
    // The comparison is strict, the counterpart of the "at most 0.3" in holds: a mark at exactly
    // 0.3 lets an entry be picked and doesn't drop it.
    if (dropWhile == "OwnPhygicsDamageUp") return ownFill(e, "PhygicsDamageUp") > 0.3f;
    const Princess_Cntr* front = frontPrincess(e);
    return front && markFill(front, dropWhile == "PrincessStun" ? "Stun" : "ATKDown") > 0.3f;
}

}  // namespace

// One attempt to act. Next_Action carries a chosen entry from one attempt to the next; an entry
// picked now goes straight on to the checks below and can be performed in the same call. Band
// conditions are tested only at the pick, dropWhile at every attempt.
void Enemy_Cntr::Action() {
    if (!ETCM || ETCM->EnemyTeamAttack_Status != "None" || Status == "Stun" || Status == "Die") return;
    if (BMC && BMC->BattleEnd_YN != "N") return;
    // The bound 101 is excluded, so r runs from 0 to 100. The draw is made even while an entry is
    // held, where its value goes unused.
    const int r = eng::Random::Range(0, 101);
    const enemyaction::Table& t = enemyaction::table();
    const auto it = t.find(Enemy_Type);
    if (it == t.end()) return;
    const enemyaction::Row& row = it->second;

    if (Next_Action == 0) {
        const enemyaction::Band* band = nullptr;
        // No break is needed: readRow refuses overlapping bands, so at most one matches.
        for (const auto& b : row.bands)
            if (r >= b.from && r <= b.to) band = &b;
        if (!band) return;
        for (const Condition& c : band->conditions)
            if (!holds(*this, c)) return;
        // An entry it could never pay would hold it still for the rest of the battle.
        if (static_cast<float>(row.entries[static_cast<size_t>(band->entry - 1)].need) > Max_Behavior) return;
        Next_Action = band->entry;
    }
    // The row is looked up anew at each attempt while Next_Action is kept, so the held number is
    // checked against the current entries before it is used as an index.
    if (Next_Action < 1 || Next_Action > static_cast<int>(row.entries.size())) {
        Next_Action = 0;
        return;
    }
    const enemyaction::Entry& entry = row.entries[static_cast<size_t>(Next_Action - 1)];
    if (dropped(*this, entry.dropWhile)) {
        Next_Action = 0;
        return;
    }
    // Taking the stance ignores need and spend. If the enemy is already guarding, the entry is
    // just cleared and the next attempt draws again.
    if (row.guardStance && entry.action == "defensive_start") {
        if (Status_Guard != "Guard") {
            Status_Guard = "Guard";
            Skill("defensive_start");
        }
        Next_Action = 0;
        return;
    }
    // Too few points leaves Next_Action set: with need 3 and Behavior 2 the enemy does nothing now
    // and tries the same entry again next time.
    if (Behavior < static_cast<float>(entry.need)) return;
    Next_Action = 0;
    // The stance has to end before another skill starts, so "defensive_end" goes first, and it
    // costs no points here.
    if (row.guardStance && Status_Guard == "Guard") {
        Status_Guard = "Idle";
        Skill("defensive_end");
    }
    Skill(entry.action);
    Behavior -= static_cast<float>(entry.spend);
}
