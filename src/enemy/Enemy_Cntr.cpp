#include "enemy/Enemy_Cntr.h"

#include <algorithm>
#include <cmath>

#include "battle/Battle_Manager_Cntr.h"
#include "battle/EnemyTeamControl_Manager_Cntr.h"
#include "battle/TeamControl_Manager_Cntr.h"
#include "enemies/Enemy.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

using E = Enemy_Cntr;

namespace {

enum class Share : uint8_t { None, ATK, DEF, STRegen, Critical };
struct MarkRule {
    const char* name;
    float decay;
    Share kind;
    float base;  // share = sign x (base + 0.01 L); Critical: base + L
    float sign;
};
// clang-format off
constexpr std::array<MarkRule, E::kMarkCount> kMarks{{
    {"PhygicsDamageUp",  0.0033f, Share::ATK,      0.3f, 1},
    {"ATKUp",            0.0033f, Share::ATK,      0.3f, 1},
    {"ATKUp2",           0.0033f, Share::ATK,      0.3f, 1},
    {"ATKUp3",           0.0033f, Share::ATK,      0.3f, 1},
    {"CriticalUp",       0.0033f, Share::Critical, 30,   1},
    {"CriticalUp2",      0.0033f, Share::Critical, 30,   1},
    {"PhygicsDefenceUp", 0.0033f, Share::DEF,      0.5f, 1},
    {"DEFUp",            0.0033f, Share::DEF,      0.5f, 1},
    {"Invincible",       0.016f,  Share::None,     0,    0},
    {"StaminaRegenUp",   0.0033f, Share::STRegen,  0.3f, 1},
    {"Stun",             0.02f,   Share::None,     0,    0},
    {"Bleeding",         0.01f,   Share::None,     0,    0},
    {"Poison",           0.02f,   Share::None,     0,    0},
    {"STRegenDown",      0.0033f, Share::STRegen,  0.3f, -1},
    {"DEFDown",          0.0033f, Share::DEF,      0.5f, -1},
    {"DEFDown2",         0.0033f, Share::DEF,      0.5f, -1},
    {"Concentration",    0.0033f, Share::None,     0,    0},
    {"Concentration2",   0.0033f, Share::None,     0,    0},
    {"ATKDown",          0.0033f, Share::ATK,      0.3f, -1},
}};
// clang-format on
enum Slot {
    kPhygicsDamageUp, kATKUp, kATKUp2, kATKUp3, kCriticalUp, kCriticalUp2, kPhygicsDefenceUp, kDEFUp, kInvincible,
    kStaminaRegenUp, kStun, kBleeding, kPoison, kSTRegenDown, kDEFDown, kDEFDown2, kConcentration, kConcentration2,
    kATKDown,
};

template <class T>
T* componentAt(eng::GameObject* root, const char* path) {
    if (!root) return nullptr;
    eng::GameObject* o = root->Find(path);
    return o ? o->GetComponent<T>() : nullptr;
}
bool shown(const eng::Image* img) { return img && img->gameObject()->activeSelf(); }
float fillOf(const eng::Image* img) { return img ? static_cast<float>(img->fillAmount) : 0.0f; }
void show(eng::Image* img, bool on) {
    if (img) img->gameObject()->SetActive(on);
}

}  // namespace

const std::array<const char*, E::kMarkCount>& E::MarkNames() {
    static const std::array<const char*, kMarkCount> names = [] {
        std::array<const char*, kMarkCount> n{};
        for (int i = 0; i < kMarkCount; ++i) n[i] = kMarks[i].name;
        return n;
    }();
    return names;
}

std::array<eng::Image*, E::kMarkCount> E::markImages() const {
    return {PhygicsDamageUp_Mark, ATKUp_Mark,    ATKUp2_Mark,         ATKUp3_Mark,     CriticalUp_Mark,
            CriticalUp2_Mark,     PhygicsDefenceUp_Mark, DEFUp_Mark,  Invincible_Mark, StaminaRegenUp_Mark,
            Stun_Mark,            Bleeding_Mark, Poison_Mark,         STRegenDown_Mark, DEFDown_Mark,
            DEFDown2_Mark,        Concentration_Mark, Concentration2_Mark, ATKDown_Mark};
}

namespace {
float markLevelOf(const E& e, int slot) {
    switch (slot) {
    case kPhygicsDamageUp: return static_cast<float>(e.PhygicsDamageUp_Mark_Level);
    case kATKUp: return static_cast<float>(e.ATKUp_Mark_Level);
    case kATKUp2: return static_cast<float>(e.ATKUp2_Mark_Level);
    case kATKUp3: return static_cast<float>(e.ATKUp3_Mark_Level);
    case kCriticalUp: return static_cast<float>(e.CriticalUp_Mark_Level);
    case kCriticalUp2: return static_cast<float>(e.CriticalUp2_Mark_Level);
    case kPhygicsDefenceUp: return static_cast<float>(e.PhygicsDefenceUp_Mark_Level);
    case kDEFUp: return static_cast<float>(e.DEFUp_Mark_Level);
    case kStaminaRegenUp: return static_cast<float>(e.StaminaRegenUp_Mark_Level);
    case kSTRegenDown: return static_cast<float>(e.STRegenDown_Mark_Level);
    case kDEFDown: return static_cast<float>(e.DEFDown_Mark_Level);
    case kDEFDown2: return static_cast<float>(e.DEFDown2_Mark_Level);
    case kATKDown: return static_cast<float>(e.ATKDown_Mark_Level);
    default: return 0;
    }
}
}  // namespace

// ---- Load ---------------------------------------------------------------------------------------

void E::Awake() {
    auto find = [](const char* name) { return eng::ObjectRef(eng::Find(name)); };
    MainCamera = find("MainCamera");
    Damage_Value_Manager = find("Damage_Value_Manager");
    TeamControl_Manager = find("TeamControl_Manager");
    TCM = TeamControl_Manager ? TeamControl_Manager->GetComponent<TeamControl_Manager_Cntr>() : nullptr;
    EnemyTeamControl_Manager = find("EnemyTeamControl_Manager");
    ETCM = EnemyTeamControl_Manager ? EnemyTeamControl_Manager->GetComponent<EnemyTeamControl_Manager_Cntr>()
                                    : nullptr;
    Sound_Manager = find("Sound_Manager");
    UI_Sound_Manager = find("UI_Sound_Manager");
    Ani_Manager = find("Ani_Manager");
    GPGS = find("GPGS");
    Battle_Manager = find("Battle_Manager");
    BMC = Battle_Manager ? Battle_Manager->GetComponent<Battle_Manager_Cntr>() : nullptr;
    Team = find("Team");
    PositionPoint = find("PositionPoint");

    eng::GameObject* self = gameObject();
    EnemyClass = self->GetComponent<Enemy>();
    AnimatorEnemy = self->GetComponent<eng::Animator>();
    // "Boss_Z" keeps its panel and its points under its child "Body"; the template's preset type
    // says so, because the director writes the code only after the object has loaded.
    eng::GameObject* holder = Enemy_Type == "Boss_Z" ? self->FindChild("Body") : self;
    if (!holder) {
        eng::Log::warn("Enemy_Cntr: " + self->path() + " has no \"Body\"");
        holder = self;
    }
    CanvasUI = holder->FindChild("CanvasUI");
    EnemyPositionPoint = holder->FindChild("EnemyPositionPoint");
    if (!EnemyClass) eng::Log::warn("Enemy_Cntr: " + self->path() + " has no Enemy record");
    if (!CanvasUI) {
        eng::Log::warn("Enemy_Cntr: " + self->path() + " has no \"CanvasUI\"");
        return;
    }
    Status_Mark = CanvasUI->FindChild("Status_Mark");
    eng::Image** fields[kMarkCount] = {
        &PhygicsDamageUp_Mark, &ATKUp_Mark,    &ATKUp2_Mark,      &ATKUp3_Mark,  &CriticalUp_Mark,
        &CriticalUp2_Mark,     &PhygicsDefenceUp_Mark, &DEFUp_Mark, &Invincible_Mark, &StaminaRegenUp_Mark,
        &Stun_Mark,            &Bleeding_Mark, &Poison_Mark,      &STRegenDown_Mark, &DEFDown_Mark,
        &DEFDown2_Mark,        &Concentration_Mark, &Concentration2_Mark, &ATKDown_Mark};
    arrMarkPosition.clear();
    for (int i = 0; i < kMarkCount; ++i) {
        const std::string name = std::string(kMarks[i].name) + "_Mark";
        eng::GameObject* m = Status_Mark ? Status_Mark->FindChild(name) : nullptr;
        *fields[i] = m ? m->GetComponent<eng::Image>() : nullptr;
        if (!*fields[i]) eng::Log::warn("Enemy_Cntr: " + self->path() + " has no mark image \"" + name + "\"");
        arrMarkPosition.push_back(m ? m->localPosition() : eng::Vec3{});
    }
    Slider_HP = componentAt<eng::Slider>(CanvasUI.get(), "Slider_HP");
    Slider_ST = componentAt<eng::Slider>(CanvasUI.get(), "Slider_ST");
    Txt_Behavior = componentAt<eng::Text>(CanvasUI.get(), "Txt_Behavior");
    Chat = CanvasUI->FindChild("Chat");
}

void E::resetDotTable(eng::ValueTable& t) {
    t.clear();
    for (const char* k : {"1", "2", "3", "4", "5"}) t.set(k, eng::Value(0.0f));
}

void E::Start() {
    Status = "Idle";
    SliderSetting();
    resetDotTable(HT_Bleeding_Princess);
    resetDotTable(HT_Poison_Princess);
}

// ---- Set-up ---------------------------------------------------------------------------------------

void E::GetBattleStat() {
    if (!EnemyClass) {
        eng::Log::error("Enemy_Cntr.GetBattleStat: " + gameObject()->path() + " has no Enemy record");
        return;
    }
    const Enemy& r = *EnemyClass;
    Physics_Damage = r.Physics_Damage;
    Magic_Damage = r.Magic_Damage;
    Critical_Percent = r.Critical_Percent;
    Critical_Damage = r.Critical_Damage;
    Physics_Defence = r.Physics_Defence;
    Magic_Defence = r.Magic_Defence;
    Avoid_Percent = r.Avoid_Percent;
    HP_Regen = r.HP_Regen;
    Stun_Reg = r.Stun_Reg;
    ST_Regen = r.ST_Regen;
    Max_Behavior = r.Max_Behavior;
    EXP = r.EXP;
    Stun_Percent = r.Stun_Percent;
    Attack_BehaviorDrain_Percent = r.Attack_BehaviorDrain_Percent;
    Attack_BehaviorDrain_Damage = r.Attack_BehaviorDrain_Damage;
    Blood_Percent = r.Blood_Percent;
    Blood_Damage = r.Blood_Damage;
    Bleeding_Percent = r.Bleeding_Percent;
    Direct_Die_Percent = r.Direct_Die_Percent;
    Defence_Break_Percent = r.Defence_Break_Percent;
    Defence_Break_Damage = r.Defence_Break_Damage;
    Mark_Percent = r.Mark_Percent;
    Mark_Damage = r.Mark_Damage;
    Level = r.Level;
    Skill_Level = r.Skill_Level;
    HP_MAX = HP = r.Max_HP;
    Behavior = r.Start_Behavior;
    Bleeding_Damage = r.Bleeding_Damage + 1;
    ST = 0;
    ST_MAX = 100;
    SliderSetting();
}

void E::SliderSetting() {
    if (Slider_HP) {
        Slider_HP->setMaxValue(HP_MAX);
        Slider_HP->setValue(HP);
    }
    if (Slider_ST) {
        Slider_ST->setMaxValue(1000);
        Slider_ST->setValue(0);
    }
    if (Txt_Behavior) Txt_Behavior->text = eng::Value(Behavior).toString();
    ResetStatusMark();
}

void E::ResetStatusMark() {
    if (Status_Mark)
        for (eng::GameObject* child : Status_Mark->children()) child->SetActive(false);
    for (eng::Image* m : markImages())
        if (m) m->fillAmount = 0;
}

// ---- Tick -------------------------------------------------------------------------------------------

void E::StaminaRegen() {
    if (Behavior < Max_Behavior && Status != "Stun") ST += ST_Regen;
    if (ST > 1000) {
        ST = 0;
        Behavior += 1;
    }
}

float E::CheckBuff(const std::string& BuffType) const {
    Share kind = BuffType == "ATK"        ? Share::ATK
                 : BuffType == "DEF"      ? Share::DEF
                 : BuffType == "STRegen"  ? Share::STRegen
                 : BuffType == "Critical" ? Share::Critical
                                          : Share::None;
    if (kind == Share::None) return 0;
    const auto images = markImages();
    float sum = 0;
    for (int slot = 0; slot < kMarkCount; ++slot) {
        const MarkRule& m = kMarks[slot];
        if (m.kind != kind || !shown(images[slot])) continue;
        const float level = markLevelOf(*this, slot);
        const float share = kind == Share::Critical ? m.base + level : m.base + 0.01f * level;
        sum = m.sign > 0 ? sum + share : sum - share;
    }
    return sum;
}

void E::damageOverTime(bool poison) {
    eng::ValueTable& table = poison ? HT_Poison_Princess : HT_Bleeding_Princess;
    eng::Image* mark = poison ? Poison_Mark : Bleeding_Mark;
    if (fillOf(mark) <= 0) {
        show(mark, false);
        resetDotTable(table);
        eng::GameObject* holder = Enemy_Type == "Boss_Z" ? gameObject()->FindChild("Body") : gameObject();
        const char* effect = poison ? "Ani_Poison" : "Ani_Bleeding";
        if (holder && Ani_Manager) {
            for (eng::GameObject* child : holder->children()) {
                // Only a shown effect goes back, so the pool never holds one twice.
                if (child->name() != effect || !child->activeSelf()) continue;
                eng::ValueList back{eng::Value(effect), eng::Value(eng::ObjectRef(child))};
                eng::SendMessage(Ani_Manager.get(), "UncallAni", eng::Value(back));
            }
        }
        return;
    }
    show(mark, true);
    if (TicCount % 20 != 0) return;
    float& amount = poison ? Poison_Amount : Bleeding_Amount;
    amount = 0;
    for (int n = 1; n <= 5; ++n) {
        const std::string key = std::to_string(n);
        const eng::Value* v = table.find(key);
        const float entry = v && (v->isFloat() || v->isInt()) ? v->asFloat() : 0.0f;
        amount += entry;
        if (BMC)
            if (float* deal = BMC->DealAmount(n)) *deal += entry;
    }
    if (Damage_Value_Manager) {
        eng::GameObject* body = EnemyPositionPoint ? EnemyPositionPoint->FindChild("Body") : nullptr;
        arr.clear();
        arr.push_back(eng::Value(poison ? "Poison" : "Bleeding"));
        arr.push_back(eng::Value(poison ? amount : std::ceil(amount)));
        arr.push_back(eng::Value(body ? body->position() : gameObject()->position()));
        arr.push_back(eng::Value(2.0f));
        eng::SendMessage(Damage_Value_Manager.get(), "CallDamageValue", eng::Value(arr));
    }
    HP -= poison ? amount : 0.25f * amount;
    if (HP <= 1) {
        HP = 1;
        if (mark) mark->fillAmount = 0;
    }
}

void E::SliderUpdate() {
    if (ETCM && ETCM->EnemyTeamAttack_Status == "Attacking" && ETCM->EnemyTeamAttack_No == Enemy_No &&
        AnimatorEnemy && AnimatorEnemy->currentStateName() == "Base Layer.idle_1" &&
        ETCM->EnemyTeamEffect_Status != "Effecting") {
        ETCM->InitAction();
        if (Enemy_Type == "Boss_Z") {
            if (Invincible_Mark) Invincible_Mark->fillAmount = 0;
            Enemy_Position = "Front";
            ETCM->CheckEnemyPosition();
        }
    }
    MarkPositionNo = 0;
    TicCount += 1;

    if (Slider_HP) {
        Slider_HP->setMaxValue(HP_MAX);
        Slider_HP->setValue(HP);
    }
    if (Slider_ST) Slider_ST->setValue(ST);
    if (Txt_Behavior) Txt_Behavior->text = eng::Value(Behavior).toString();

    if (TicCount % 50 == 0 && Status != "Die") HP = std::min(HP + HP_Regen, HP_MAX);

    const auto images = markImages();
    for (int i = 0; i < kMarkCount; ++i)
        if (eng::Image* m = images[i]) m->fillAmount = fillOf(m) - kMarks[i].decay;

    auto lay = [this, &images](int slot) {
        eng::Image* m = images[slot];
        if (!m || !shown(m)) return;
        if (MarkPositionNo < static_cast<int32_t>(arrMarkPosition.size()))
            m->gameObject()->setLocalPosition(arrMarkPosition[MarkPositionNo]);
        ++MarkPositionNo;
    };
    auto switchAndLay = [&images, &lay](int slot) {
        if (eng::Image* m = images[slot]) m->gameObject()->SetActive(fillOf(m) > 0);
        lay(slot);
    };
    auto offOnlyAndLay = [&images, &lay](int slot) {
        eng::Image* m = images[slot];
        if (m && fillOf(m) <= 0) m->gameObject()->SetActive(false);
        lay(slot);
    };
    const Enemy* r = EnemyClass;
    for (int s : {kPhygicsDamageUp, kATKUp, kATKUp2, kATKUp3}) switchAndLay(s);
    if (r) Physics_Damage = r->Physics_Damage * (1 + CheckBuff("ATK"));
    for (int s : {kCriticalUp, kCriticalUp2}) switchAndLay(s);
    if (r) Critical_Percent = r->Critical_Percent + CheckBuff("Critical");
    for (int s : {kPhygicsDefenceUp, kDEFUp, kDEFDown}) switchAndLay(s);
    if (r) Physics_Defence = std::max(0.0f, r->Physics_Defence * (1 + CheckBuff("DEF")));
    for (int s : {kInvincible, kStaminaRegenUp, kSTRegenDown}) switchAndLay(s);
    if (r) {
        const float m = Status_Angry == "Angry" ? 2.5f : 1.0f;
        ST_Regen = std::clamp(r->ST_Regen * (CheckBuff("STRegen") + m), 0.0f, 30.0f);
    }
    if (Stun_Mark) {
        if (fillOf(Stun_Mark) <= 0 && Status != "Die") {
            Status = "Idle";
            if (Status_Mark)
                if (eng::GameObject* confusion = Status_Mark->FindChild("Ani_Confusion")) confusion->SetActive(false);
            show(Stun_Mark, false);
        }
        lay(kStun);
    }
    damageOverTime(false);
    lay(kBleeding);
    damageOverTime(true);
    lay(kPoison);
    for (int s : {kConcentration, kConcentration2}) offOnlyAndLay(s);

    if (Enemy_Type == "K" || Behavior > 0) ChooseAction();
}

void E::ChooseAction() {
    // Only while the enemy side's turn is free, it can act and the battle goes on.
    if (!ETCM || ETCM->EnemyTeamAttack_Status != "None" || Status == "Stun" || Status == "Die") return;
    if (BMC && BMC->BattleEnd_YN != "N") return;
}

// ---- Messages ---------------------------------------------------------------------------------------

void E::Angry() {
    if (Damage_Value_Manager) {
        eng::GameObject* at = EnemyPositionPoint ? EnemyPositionPoint->FindChild("DamageValue") : nullptr;
        arr.clear();
        arr.push_back(eng::Value("Normal"));
        arr.push_back(eng::Value(Physics_Damage));
        arr.push_back(eng::Value(at ? at->position() : gameObject()->position()));
        arr.push_back(eng::Value(3.0f));
        arr.push_back(eng::Value());
        arr.push_back(eng::Value("Angry"));
        eng::SendMessage(Damage_Value_Manager.get(), "CallDamageValue", eng::Value(arr));
    }
    Status_Angry = "Angry";
    CancelInvoke("ChangeColorWhite");
    ChangeColorRed();
}

void E::SelectedByTeam() {
    if (UI_Sound_Manager) {
        arr.clear();
        arr.push_back(eng::Value("ButtonClick_1"));
        eng::SendMessage(UI_Sound_Manager.get(), "CallClip", eng::Value(arr));
    }
    if (!TCM) return;
    TCM->targetEnemyNo = Enemy_No;
    TCM->SelectTargetEnemy();
}

void E::MoveLeft() {
    if (!ETCM) return;
    const int32_t previous = ETCM->Selected_Enemy_No;
    ETCM->Selected_Enemy_No = Enemy_No;
    eng::SendMessage(ETCM->gameObject(), "MoveLeft");
    ETCM->Selected_Enemy_No = previous;
}

void E::MoveRight() {
    if (!ETCM) return;
    const int32_t previous = ETCM->Selected_Enemy_No;
    ETCM->Selected_Enemy_No = Enemy_No;
    eng::SendMessage(ETCM->gameObject(), "MoveRight");
    ETCM->Selected_Enemy_No = previous;
}

void E::setAllSpriteColor(float r, float g, float b, bool keepNoColorChange) {
    for (eng::SpriteRenderer* s : gameObject()->GetComponentsInChildren<eng::SpriteRenderer>(true)) {
        if (keepNoColorChange && s->gameObject()->compareTag("NoColorChange")) continue;
        s->color = eng::Color{r, g, b, 1};
    }
}

void E::ChangeColorWhite() {
    if (Status_Angry == "Angry") return;
    setAllSpriteColor(1, 1, 1, true);
}
void E::ChangeColorBlack() { setAllSpriteColor(0, 0, 0, false); }
void E::ChangeColorRed() { setAllSpriteColor(1, 0, 0, true); }

void E::FirstBuff() {
    if (!Invincible_Mark) return;
    Invincible_Mark->fillAmount = 0.001f;
    Invincible_Mark_Level = 100;
    Gaurd_Count = 100;
    if (!arrMarkPosition.empty()) Invincible_Mark->gameObject()->setLocalPosition(arrMarkPosition[0]);
    Invincible_Mark->gameObject()->SetActive(true);
}

void E::Reflect(eng::ClassBuilder<E>& c) {
    c.method("GetBattleStat", &E::GetBattleStat);
    c.method("SliderSetting", &E::SliderSetting);
    c.method("ResetStatusMark", &E::ResetStatusMark);
    c.method("StaminaRegen", &E::StaminaRegen);
    c.method("SliderUpdate", &E::SliderUpdate);
    c.method("Angry", &E::Angry);
    c.method("SelectedByTeam", &E::SelectedByTeam);
    c.method("SetStatus", &E::SetStatus);
    c.method("ChangeColorWhite", &E::ChangeColorWhite);
    c.method("ChangeColorBlack", &E::ChangeColorBlack);
    c.method("ChangeColorRed", &E::ChangeColorRed);
    c.method("FirstBuff", &E::FirstBuff);
    c.field("Status", &E::Status);
    c.field("Status_Guard", &E::Status_Guard);
    c.field("Status_Angry", &E::Status_Angry);
    c.field("Enemy_Type", &E::Enemy_Type);
    c.field("Enemy_No", &E::Enemy_No);
    c.field("Enemy_Position", &E::Enemy_Position);
    c.field("HP", &E::HP);
    c.field("HP_MAX", &E::HP_MAX);
    c.field("ST", &E::ST);
    c.field("ST_Regen", &E::ST_Regen);
    c.field("Behavior", &E::Behavior);
    c.field("Max_Behavior", &E::Max_Behavior);
    c.field("Physics_Damage", &E::Physics_Damage);
    c.field("Critical_Percent", &E::Critical_Percent);
    c.field("Physics_Defence", &E::Physics_Defence);
    c.field("Bleeding_Amount", &E::Bleeding_Amount);
    c.field("Poison_Amount", &E::Poison_Amount);
    c.field("TicCount", &E::TicCount);
    c.field("Gaurd_Count", &E::Gaurd_Count);
}
ENG_REGISTER_SCRIPT(Enemy_Cntr)
