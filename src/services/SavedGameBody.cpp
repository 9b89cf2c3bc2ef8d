/*
 * Turns the carried settings into one text and reads such a text back. A single table, built once,
 * drives both directions: write walks it in order, while parse looks up each key it meets in an
 * index over the same rows, so a body may bring its records in any order. check and apply share
 * that parse, and apply touches the store only when the whole body has passed. The index and the
 * parsed values point into the table, so it must not change once built.
 */
#include "services/SavedGameBody.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "core/Data_Manager_Cntr.h"
#include "core/FieldRecord.h"
#include "core/Item.h"
#include "core/Keys.h"
#include "core/Princess.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"

namespace services::body {

namespace {

// The order here is the order of the clear-count records, with "Z" between "I" and "J". stringFits
// also takes these letters as the values a DungeonType may have.
constexpr const char* kDungeons[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "Z",
                                     "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S"};
constexpr const char* kSkillBooks[] = {"BigSword", "Sword", "Sniper",     "Scythe",      "Axe",       "Hammer",
                                       "Shield",   "Staff", "WhiteMagic", "DoubleSword", "DoubleGun", "Lancer"};
constexpr const char* kEquipment[] = {"Ring",   "Necklace", "Coat",  "SubWeapon", "Weapon",
                                      "Helmet", "Gloves",   "Armor", "Belt",      "Shoes"};
constexpr const char* kGrades[] = {"Normal", "Magic", "Rare", "Epic", "Legend", "Artifact"};
constexpr const char* kKillers[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "Z"};

// write puts these words into the body and parse compares against them, so changing one makes
// bodies that were written earlier unreadable.
const char* typeWord(Kind k) {
    switch (k) {
        case Kind::String: return "String";
        case Kind::Int: return "Int";
        case Kind::Float: return "Float";
    }
    return "";
}

// The order of the calls is the order of the written records, and in nested loops the inner one
// runs fastest. One princess letter brings 16 records: two skin flags, a skin number, three more
// strings and ten equipment slots. A letter added to PrincessTypes therefore lengthens the body
// without a change here.
std::vector<Record> makeRecords() {
    std::vector<Record> r;
    auto S = [&r](std::string key, Form f) { r.push_back({std::move(key), Kind::String, f}); };
    auto I = [&r](std::string key, Form f = Form::Number) { r.push_back({std::move(key), Kind::Int, f}); };
    auto F = [&r](std::string key, Form f) { r.push_back({std::move(key), Kind::Float, f}); };
    const auto& letters = Data_Manager_Cntr::PrincessTypes;

    S(Keys::FreeReward, Form::Flag);
    S(Keys::TeamType, Form::TeamLetter);
    I(Keys::DungeonChapter);
    S(Keys::Start_Princess, Form::PrincessLetter);
    for (const char* k :
         {Keys::DayReward, Keys::DayUnConnect, Keys::DayPractice, Keys::Day, Keys::Chapter, Keys::SelectedChapter})
        I(k);
    F(Keys::MusicVolume, Form::Volume);
    F(Keys::EffectVolume, Form::Volume);
    // Needs only to be finite: the range 0 to 1 asked of the two volumes above does not apply to
    // it.
    F(Keys::ZoomVolume, Form::Number);
    S(Keys::Review_YN, Form::Flag);
    I(Keys::Review_Count);
    I(Keys::Gold);
    S(Keys::ExpBuffType, Form::PotionCode);
    I(Keys::ExpBuffTime);
    S(Keys::BehaviorBuffType, Form::PotionCode);
    I(Keys::BehaviorBuffTime);
    S(Keys::Nickname, Form::FreeText);
    S(Keys::BackendId, Form::FreeText);
    S(Keys::Lang, Form::LanguageCode);
    for (int skin : {1, 2})
        for (auto t : letters) S(Keys::Princess_Skin_Have_YN(t, skin), Form::Flag);
    for (auto t : letters) I(Keys::Princess_Skin(t), Form::SkinNumber);
    for (auto t : letters) S(Keys::Princess_Have_YN(t), Form::Flag);
    for (auto t : letters) S(Keys::Princess(t), Form::PrincessRecord);
    for (auto t : letters) S(Keys::Princess_Online_YN(t), Form::Flag);
    for (int n = 1; n <= 10; ++n) S(Keys::InvBatchPrincess_Battle(n), Form::PrincessToken);
    for (int n = 1; n <= 15; ++n) S(Keys::InvBatchPrincess(n), Form::PrincessToken);
    for (const char* c : kSkillBooks) I(Keys::SkillBook_Count(c));
    for (int n = 1; n <= 46; ++n) I(Keys::Material_Count(n));
    S(Keys::DungeonType, Form::DungeonType);
    for (const char* d : kDungeons) I(Keys::DungeonClearCount(d));
    for (const char* d : kDungeons) I(Keys::DungeonClearCount_Max(d));
    I(Keys::Rank_Dungeon_Mode);
    // "UNLIMITED" is not in kDungeons, so its highest count needs a row of its own; it has no
    // plain DungeonClearCount row.
    I(Keys::DungeonClearCount_Max("UNLIMITED"));
    for (int m = 1; m <= 4; ++m) I(Keys::Max_Damage_Mode(m));
    I(Keys::Multy_Count);
    for (const char* k : {Keys::restoreskillbook100, Keys::restoreskillbook200, Keys::restoreskillbook300})
        S(k, Form::Flag);
    for (auto t : letters)
        for (const char* slot : kEquipment) S(Keys::InvPrincessSlot(slot, t), Form::ItemRecord);
    for (int n = 1; n <= 200; ++n) S(Keys::Inv(n), Form::ItemRecord);
    for (const char* g : kGrades) S(Keys::Trash_YN(g), Form::Flag);
    S(Keys::OptionDetail_Floor_Effect_YN, Form::Flag);
    for (const char* x : {"B", "D", "E", "F", "G", "H"}) S(Keys::Achievement_Get(x), Form::Flag);
    for (const char* x : {"A", "B", "C", "D", "E", "F", "G", "H"})
        for (int n = 5; n <= 60; n += 5) S(Keys::Achievement_Level(x, n), Form::Flag);
    // Ten letters by eight steps give 80 flags. ServiceTables.cpp builds achievement names from
    // the same keys, so a step added only there would have a flag that the body does not carry.
    for (const char* x : kKillers)
        for (int n : {1, 5, 10, 20, 30, 40, 50, 60}) S(Keys::Achievement_Kill(x, n), Form::Flag);
    for (const char* x : kKillers) I(Keys::Boss_KillCount(std::string("Boss_") + x));
    return r;
}

bool oneOf(std::string_view v, std::initializer_list<std::string_view> allowed) {
    for (auto a : allowed)
        if (v == a) return true;
    return false;
}

// Read as unsigned so that the bytes of a UTF-8 letter, 0x80 and up, are not taken for negative
// numbers and so for control characters.
bool hasBlankOrControl(std::string_view s) {
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7F) return true;
    return false;
}

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool validUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = 0;
        uint32_t cp = 0;
        // The lead byte gives the number of continuation bytes and the top bits of the code point.
        // 0xC0 and 0xC1 are left out because they could only start overlong forms.
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) len = 1, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF) len = 2, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4) len = 3, cp = c & 0x07;
        else return false;
        // The last continuation byte sits at i + len and must lie inside the text: with 3 bytes, i
        // = 1 and len = 2, index 3 is already past the end.
        if (i + len >= s.size()) return false;
        for (size_t k = 1; k <= len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Some wrong forms show only in the finished code point: E0 80 80 gives 0, which is
        // overlong, ED A0 80 gives the surrogate 0xD800, and F4 90 80 80 gives 0x110000, beyond
        // the last code point.
        if ((len == 2 && cp < 0x800) || (len == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len + 1;
    }
    return true;
}

// A text can be read without an exception and still yield no class, and that counts as unreadable
// too. Only RecordError is turned into false; another exception would leave apply before its first
// write.
bool readsAsPrincessRecord(std::string_view v) {
    try {
        PrincessRecord r;
        r.Read(v);
        return !r.Class.empty();
    } catch (const RecordError&) {
        return false;
    }
}

// An item must have a code, except one whose Type1 is "Princess", which passes without.
bool readsAsItemRecord(std::string_view v) {
    try {
        const Item item = ItemRecord::Read(v);
        return !item.Code.empty() || item.Type1 == "Princess";
    } catch (const RecordError&) {
        return false;
    }
}

// Whether a String value has the form of its key.
bool stringFits(Form form, std::string_view v) {
    // Every String form accepts the empty text, because write puts "" for a key the store does not
    // have, and such a body must apply again.
    switch (form) {
        case Form::Flag: return oneOf(v, {"Y", "N", ""});
        case Form::TeamLetter: return oneOf(v, {"A", "B", ""});
        case Form::PrincessLetter: return v.empty() || Data_Manager_Cntr::PrincessIndex(v) >= 0;
        case Form::PotionCode: {
            if (v.empty()) return true;
            // The length limits allow one to six digits after the prefix: "p_5" has 3 characters,
            // "p_123456" has 8.
            if (v.size() < 3 || v.size() > 8 || v.compare(0, 2, "p_") != 0) return false;
            for (size_t i = 2; i < v.size(); ++i)
                if (v[i] < '0' || v[i] > '9') return false;
            return true;
        }
        case Form::FreeText:
            for (unsigned char c : v)
                if (c < 0x20 || c == 0x7F) return false;
            return true;
        case Form::LanguageCode: return oneOf(v, {"KO", "EN", "JP", "CH1", "CH2", ""});
        case Form::DungeonType: {
            if (v.empty() || v == "UNLIMITED") return true;
            for (const char* d : kDungeons)
                if (v == d) return true;
            return false;
        }
        case Form::PrincessRecord: return v.empty() || readsAsPrincessRecord(v);
        case Form::PrincessToken: {
            if (v.empty()) return true;
            const auto letter = PrincessToken::LetterOf(v);
            return letter && Data_Manager_Cntr::PrincessIndex(*letter) >= 0;
        }
        case Form::ItemRecord: return v.empty() || readsAsItemRecord(v);
        // Numeric forms belong to Int and Float records, whose ranges parse checks itself, so a
        // String record with one of them never fits.
        case Form::Number:
        case Form::Volume:
        case Form::SkinNumber: return false;
    }
    return false;
}

}  // namespace

const std::vector<Record>& records() {
    // Built on the first call and kept until the program ends, which keeps the pointers handed out
    // by recordOf valid.
    static const std::vector<Record> all = makeRecords();
    return all;
}

const Record* recordOf(std::string_view key) {
    // Looked up by view: the reader asks for every record of a body without copying its key.
    struct Hash {
        using is_transparent = void;
        // Stored strings convert to a view as well, so both sides of a lookup go through the same
        // hash.
        size_t operator()(std::string_view k) const { return std::hash<std::string_view>()(k); }
    };
    static const auto index = [] {
        std::unordered_map<std::string, const Record*, Hash, std::equal_to<>> m;
        // Points at the rows of the static table instead of copying them; were a key listed twice,
        // emplace would keep the first row.
        for (const Record& r : records()) m.emplace(r.key, &r);
        return m;
    }();
    auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

std::string write(const eng::SettingsStore& store) {
    std::string out;
    // Only spares repeated growth; a longer body still fits.
    out.reserve(32 * 1024);
    for (const Record& r : records()) {
        out += typeWord(r.kind);
        out += '^';
        out += r.key;
        out += '^';
        switch (r.kind) {
            case Kind::String: out += store.GetString(r.key); break;
            case Kind::Int: out += std::to_string(store.GetInt(r.key)); break;
            case Kind::Float: out += eng::formatFloatShortest(store.GetFloat(r.key)); break;
        }
        out += '*';
    }
    return out;
}

namespace {

struct Value {
    const Record* record = nullptr;
    // Valid only as long as the caller's body, so apply copies it into a string when it writes.
    std::string_view text;  // into the body
    int32_t i = 0;
    float f = 0;
};

// Stops at the first bad record. With a null `values` it only checks; otherwise it appends as it
// goes, so after a refusal the list may be partly filled and must not be used.
Outcome parse(std::string_view body, std::vector<Value>* values) {
    Outcome o;
    // Places count from 1 in the body; 0 stands for a fault of the text as a whole.
    auto refuse = [&o](size_t place, const std::string& why) {
        o.result = Outcome::Refused;
        o.records = 0;
        o.problem = "record " + std::to_string(place) + ": " + why;
        return o;
    };
    if (body.empty()) return o;
    if (!validUtf8(body)) return refuse(0, "the text is not UTF-8");
    if (body.back() != '*') return refuse(0, "the last record is not closed by \"*\"");
    if (body == "*") return o;  // one "*" holds nothing
    std::unordered_set<std::string_view> seen;
    size_t count = 0;
    size_t place = 0;
    for (size_t start = 0; start < body.size();) {
        // Always found, since the body is known to end with "*".
        const size_t end = body.find('*', start);
        const std::string_view piece = body.substr(start, end - start);
        start = end + 1;
        ++place;
        // Exactly three fields: type, key, value.
        const size_t a = piece.find('^');
        // Without a first "^" the search is skipped, because npos + 1 wraps to 0 and would start
        // over. In "Int^K^60", a is 3 and b is 5, giving "Int", "K" and "60". An empty piece, as
        // in "**", fails here too.
        const size_t b = a == std::string_view::npos ? a : piece.find('^', a + 1);
        if (b == std::string_view::npos || piece.find('^', b + 1) != std::string_view::npos)
            return refuse(place, "not three fields");
        const std::string_view type = piece.substr(0, a);
        const std::string_view key = piece.substr(a + 1, b - a - 1);
        const std::string_view text = piece.substr(b + 1);
        const Record* r = recordOf(key);
        if (!r) return refuse(place, "a key that is not carried: " + eng::quoteForLog(key));
        if (type != typeWord(r->kind))
            return refuse(place, r->key + " is carried as " + typeWord(r->kind) + ", not " + eng::quoteForLog(type));
        // The set views the table's own key, which outlives it.
        if (!seen.insert(r->key).second) return refuse(place, r->key + " comes twice");
        Value v;
        v.record = r;
        switch (r->kind) {
            case Kind::String:
                if (!stringFits(r->form, text)) return refuse(place, r->key + " cannot be " + eng::quoteForLog(text));
                v.text = text;
                break;
            case Kind::Int: {
                // Blanks and control characters are refused before parsing, so the result does not
                // depend on whether the parser would skip them.
                const auto n = hasBlankOrControl(text) ? std::nullopt : eng::parseInt32(text);
                if (!n) return refuse(place, r->key + " is not a whole number: " + eng::quoteForLog(text));
                if (r->form == Form::SkinNumber && (*n < 0 || *n > 2))
                    return refuse(place, r->key + " is not a skin number: " + std::string(text));
                v.i = *n;
                break;
            }
            case Kind::Float: {
                const auto x = hasBlankOrControl(text) ? std::nullopt : eng::parseFloat(text);
                // The finite test must come before the range test: NaN is neither below 0 nor
                // above 1 and would pass as a volume.
                if (!x || !std::isfinite(*x))
                    return refuse(place, r->key + " is not a number: " + eng::quoteForLog(text));
                if (r->form == Form::Volume && (*x < 0 || *x > 1))
                    return refuse(place, r->key + " is not a volume from 0 to 1: " + std::string(text));
                v.f = *x;
                break;
            }
        }
        ++count;
        if (values) values->push_back(std::move(v));
    }
    o.result = count ? Outcome::Applied : Outcome::Empty;
    o.records = count;
    return o;
}

}  // namespace

Outcome check(std::string_view body) { return parse(body, nullptr); }

Outcome apply(std::string_view body, eng::SettingsStore& store) {
    std::vector<Value> values;
    // Enough for any body that passes, as a key cannot come twice.
    values.reserve(records().size());
    Outcome o = parse(body, &values);
    if (o.result != Outcome::Applied) return o;
    // Every value has passed: the writes all land in the store's next commit, one transaction.
    for (const Value& v : values) {
        switch (v.record->kind) {
            case Kind::String: store.SetString(v.record->key, std::string(v.text)); break;
            case Kind::Int: store.SetInt(v.record->key, v.i); break;
            case Kind::Float: store.SetFloat(v.record->key, v.f); break;
        }
    }
    return o;
}

}  // namespace services::body
