#include "core/Princess.h"

#include "core/Data_Manager_Cntr.h"
#include "core/FieldRecord.h"
#include "core/Keys.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"

ENG_REGISTER_SCRIPT(Princess)

// ---- PrincessRecord ---------------------------------------------------------------------------

void PrincessRecord::Read(std::string_view text, bool levelAndName) {
    static constexpr std::string_view kSkillPrefix = "Skill_";
    static constexpr std::string_view kSkillSuffix = "_Level";
    for (const RecordField& f : FieldRecord::Split(text)) {
        const std::string& n = f.name;
        if (!levelAndName && (n == "LV" || n == "EXP" || n == "Name")) continue;
        if (n == "Class") Class = FieldRecord::Text(f);
        else if (n == "Name") Name = FieldRecord::Text(f);
        else if (n == "LV") LV = FieldRecord::Int(f);
        else if (n == "EXP") EXP = FieldRecord::Int(f);
        else if (n == "STR") STR = FieldRecord::Int(f);
        else if (n == "DEX") DEX = FieldRecord::Int(f);
        else if (n == "INT") INT = FieldRecord::Int(f);
        else if (n == "CON") CON = FieldRecord::Int(f);
        else if (n.size() == kSkillPrefix.size() + 1 + kSkillSuffix.size() && n.starts_with(kSkillPrefix) &&
                 n.ends_with(kSkillSuffix)) {
            const char digit = n[kSkillPrefix.size()];
            if (digit >= '0' && digit <= '9') Skill[digit - '0'] = FieldRecord::Int(f);
        }
    }
}

std::string PrincessRecord::FullForm() const {
    std::string s = "Class:" + Class + "|LV:" + std::to_string(LV) + "|EXP:" + std::to_string(EXP) +
                    "|STR:" + std::to_string(STR) + "|DEX:" + std::to_string(DEX) + "|INT:" + std::to_string(INT) +
                    "|CON:" + std::to_string(CON);
    for (int i = 0; i < 10; ++i) s += "|Skill_" + std::to_string(i) + "_Level:" + std::to_string(Skill[i]);
    return s;
}

std::string PrincessRecord::NewForm(std::string_view cls, int32_t level) {
    return "Class:" + std::string(cls) + "|LV:" + std::to_string(level) + "|EXP:0|STR:0|DEX:0|INT:0|CON:0|";
}

// ---- PrincessToken ----------------------------------------------------------------------------

std::string PrincessToken::For(std::string_view letter) {
    std::string_view cls = Data_Manager_Cntr::PrincessClass(letter);
    if (cls.empty()) return "";
    return "Type1:Princess|Type2:" + std::string(letter) + "|Type3:" + std::string(cls);
}

std::optional<std::string> PrincessToken::LetterOf(std::string_view slotText) {
    std::string type1, type2;
    for (const RecordField& f : FieldRecord::Split(slotText)) {
        if (f.name == "Type1") type1 = f.value;
        else if (f.name == "Type2") type2 = f.value;
    }
    if (type1 != "Princess" || type2.empty()) return std::nullopt;
    return type2;
}

// ---- Princess ---------------------------------------------------------------------------------

int32_t* Princess::skillLevel(int n) {
    switch (n) {
        case 0: return &Skill_0_Level;
        case 1: return &Skill_1_Level;
        case 2: return &Skill_2_Level;
        case 3: return &Skill_3_Level;
        case 4: return &Skill_4_Level;
        case 5: return &Skill_5_Level;
        case 6: return &Skill_6_Level;
        case 7: return &Skill_7_Level;
        case 8: return &Skill_8_Level;
        case 9: return &Skill_9_Level;
        default: return nullptr;
    }
}

const int32_t* Princess::skillLevel(int n) const { return const_cast<Princess*>(this)->skillLevel(n); }

PrincessRecord Princess::toRecord() const {
    PrincessRecord r;
    r.Class = Class;
    r.Name = Name;
    r.LV = LV;
    r.EXP = EXP;
    r.STR = STR;
    r.DEX = DEX;
    r.INT = INT;
    r.CON = CON;
    for (int i = 0; i < 10; ++i) r.Skill[i] = *skillLevel(i);
    return r;
}

void Princess::fromRecord(const PrincessRecord& r) {
    Class = r.Class;
    Name = r.Name;
    LV = r.LV;
    EXP = r.EXP;
    STR = r.STR;
    DEX = r.DEX;
    INT = r.INT;
    CON = r.CON;
    for (int i = 0; i < 10; ++i) *skillLevel(i) = r.Skill[i];
}

void Princess::getStat_Princess() {
    PrincessRecord r = toRecord();
    const std::string text = eng::Prefs().GetString(Keys::Princess(Type));
    try {
        r.Read(text);
    } catch (const RecordError&) {
        fromRecord(r);  // what was read before the fault stays taken
        throw;
    }
    fromRecord(r);
}

void Princess::SavePrincessStat() { eng::Prefs().SetString(Keys::Princess(Type), toRecord().FullForm()); }

void Princess::SavePrincessLevelAndExp() {
    PrincessRecord stored;
    stored.Read(eng::Prefs().GetString(Keys::Princess(Type)), /*levelAndName=*/false);
    stored.LV = LV;
    stored.EXP = EXP;
    eng::Prefs().SetString(Keys::Princess(Type), stored.FullForm());
}

int32_t Princess::getPrincessLeftStat() const {
    return i32::sub(i32::sub(i32::sub(i32::sub(i32::mul(LV, 7), STR), INT), DEX), CON);
}

void Princess::StatReset() {
    STR = DEX = INT = CON = 0;
    SavePrincessStat();
}

void Princess::PlusPrincessStat(const std::string& Stat) { PlusPrincessStatCount(Stat, 1); }

void Princess::PlusPrincessStatCount(const std::string& Stat, int32_t Count) {
    if (Stat == "STR") STR = i32::add(STR, Count);
    else if (Stat == "INT") INT = i32::add(INT, Count);
    else if (Stat == "DEX") DEX = i32::add(DEX, Count);
    else if (Stat == "CON") CON = i32::add(CON, Count);
    SavePrincessStat();
}

void Princess::PlusPrincessSkill(int32_t SkillNo) {
    if (int32_t* level = skillLevel(SkillNo)) *level = i32::add(*level, 1);
    SavePrincessStat();
}

void Princess::Reflect(eng::ClassBuilder<Princess>& c) {
    c.field("Type", &Princess::Type);
    c.field("Name", &Princess::Name);
    c.field("Class", &Princess::Class);
    c.field("LV", &Princess::LV);
    c.field("EXP", &Princess::EXP);
    c.field("STR", &Princess::STR);
    c.field("DEX", &Princess::DEX);
    c.field("INT", &Princess::INT);
    c.field("CON", &Princess::CON);
    c.field("Skill_0_Level", &Princess::Skill_0_Level);
    c.field("Skill_1_Level", &Princess::Skill_1_Level);
    c.field("Skill_2_Level", &Princess::Skill_2_Level);
    c.field("Skill_3_Level", &Princess::Skill_3_Level);
    c.field("Skill_4_Level", &Princess::Skill_4_Level);
    c.field("Skill_5_Level", &Princess::Skill_5_Level);
    c.field("Skill_6_Level", &Princess::Skill_6_Level);
    c.field("Skill_7_Level", &Princess::Skill_7_Level);
    c.field("Skill_8_Level", &Princess::Skill_8_Level);
    c.field("Skill_9_Level", &Princess::Skill_9_Level);
    c.field("Total_Damage", &Princess::Total_Damage);
    c.field("Physics_Damage", &Princess::Physics_Damage);
    c.field("Magic_Damage", &Princess::Magic_Damage);
    c.field("Critical_Percent", &Princess::Critical_Percent);
    c.field("Critical_Damage", &Princess::Critical_Damage);
    c.field("Boss_Add_Damage", &Princess::Boss_Add_Damage);
    c.field("ST_Regen", &Princess::ST_Regen);
    c.field("Max_Behavior", &Princess::Max_Behavior);
    c.field("Start_Behavior", &Princess::Start_Behavior);
    c.field("Max_HP", &Princess::Max_HP);
    c.field("Physics_Defence", &Princess::Physics_Defence);
    c.field("Magic_Defence", &Princess::Magic_Defence);
    c.field("Avoid_Percent", &Princess::Avoid_Percent);
    c.field("HP_Regen", &Princess::HP_Regen);
    c.field("Stun_Reg", &Princess::Stun_Reg);
    c.field("Stun_Percent", &Princess::Stun_Percent);
    c.field("Attack_BehaviorDrain_Percent", &Princess::Attack_BehaviorDrain_Percent);
    c.field("Attack_BehaviorDrain_Damage", &Princess::Attack_BehaviorDrain_Damage);
    c.field("Blood_Percent", &Princess::Blood_Percent);
    c.field("Blood_Damage", &Princess::Blood_Damage);
    c.field("Bleeding_Percent", &Princess::Bleeding_Percent);
    c.field("Bleeding_Damage", &Princess::Bleeding_Damage);
    c.field("Direct_Die_Percent", &Princess::Direct_Die_Percent);
    c.field("Defence_Break_Percent", &Princess::Defence_Break_Percent);
    c.field("Defence_Break_Damage", &Princess::Defence_Break_Damage);
    c.field("Mark_Percent", &Princess::Mark_Percent);
    c.field("Mark_Damage", &Princess::Mark_Damage);
}
