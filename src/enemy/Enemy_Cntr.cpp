/*
 * Runs one enemy's life between its actions: it finds its parts at load, takes its stats from the
 * Enemy record and advances gauges, status marks and derived stats tick by tick. The image fill is
 * the clock of a mark and its level field the strength; SliderUpdate shows or hides the marks, and
 * CheckBuff sums the levels of the shown ones into the stats. Those stats are worked out afresh
 * from the record, which stays the unbuffed base. Awake must come before the rest, because the
 * marks and gauges are null until then. A tick ends by handing over to the action choice.
 */
#include "enemy/Enemy_Cntr.h"

#include <algorithm>
#include <cmath>

#include "battle/Battle_Manager_Cntr.h"
#include "battle/EnemyTeamControl_Manager_Cntr.h"
#include "battle/TeamControl_Manager_Cntr.h"
#include "enemies/Enemy.h"
#include "fighter/FighterParts.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

using namespace fighter::enemy_marks;
using fighter::componentAt;
using fighter::fillOf;
using fighter::show;
using fighter::shown;

namespace {
// The table, markImages, markLevel and the field list in Awake are joined only by slot index, so a
// new or moved mark has to change in each of them together.
const fighter::MarkTable& kMarks = fighter::enemy_marks::table();
}  // namespace

const std::array<const char*, Enemy_Cntr::kMarkCount>& Enemy_Cntr::MarkNames() {
    // Built on the first call and kept, so the returned reference stays valid afterwards.
    static const auto names = kMarks.names<kMarkCount>();
    return names;
}

// The order must be that of the slot constants, since CheckBuff and SliderUpdate index the result
// with them. An entry is null when its image was not found.
std::array<eng::Image*, Enemy_Cntr::kMarkCount> Enemy_Cntr::markImages() const {
    return {PhygicsDamageUp_Mark,  ATKUp_Mark,         ATKUp2_Mark,
            ATKUp3_Mark,           CriticalUp_Mark,    CriticalUp2_Mark,
            PhygicsDefenceUp_Mark, DEFUp_Mark,         Invincible_Mark,
            StaminaRegenUp_Mark,   Stun_Mark,          Bleeding_Mark,
            Poison_Mark,           STRegenDown_Mark,   DEFDown_Mark,
            DEFDown2_Mark,         Concentration_Mark, Concentration2_Mark,
            ATKDown_Mark};
}

// The switch goes by slot constant, so it does not depend on the order of the fields. CheckBuff
// counts a null result as level 0.
int32_t* Enemy_Cntr::markLevel(int slot) {
    switch (slot) {
        case kPhygicsDamageUp: return &PhygicsDamageUp_Mark_Level;
        case kATKUp: return &ATKUp_Mark_Level;
        case kATKUp2: return &ATKUp2_Mark_Level;
        case kATKUp3: return &ATKUp3_Mark_Level;
        case kCriticalUp: return &CriticalUp_Mark_Level;
        case kCriticalUp2: return &CriticalUp2_Mark_Level;
        case kPhygicsDefenceUp: return &PhygicsDefenceUp_Mark_Level;
        case kDEFUp: return &DEFUp_Mark_Level;
        case kInvincible: return &Invincible_Mark_Level;
        case kStaminaRegenUp: return &StaminaRegenUp_Mark_Level;
        case kBleeding: return &Bleeding_Mark_Level;
        case kPoison: return &Poison_Mark_Level;
        case kSTRegenDown: return &STRegenDown_Mark_Level;
        case kDEFDown: return &DEFDown_Mark_Level;
        case kDEFDown2: return &DEFDown2_Mark_Level;
        case kConcentration: return &Concentration_Mark_Level;
        case kConcentration2: return &Concentration2_Mark_Level;
        case kATKDown: return &ATKDown_Mark_Level;
        default: return nullptr;
    }
}

// ---- Load ---------------------------------------------------------------------------------------

void Enemy_Cntr::Awake() {
    fighter::Partners::find().into(*this);

    eng::GameObject* self = gameObject();
    EnemyClass = self->GetComponent<Enemy>();
    AnimatorEnemy = self->GetComponent<eng::Animator>();
    // "Boss_Z" keeps its panel and its points under its child "Body"; the template's preset type
    // says so, because the director writes the code only after the object has loaded.
    eng::GameObject* holder = Enemy_Type == "Boss_Z" ? self->FindChild("Body") : self;
    // Without "Body" the enemy's own object is searched instead, so a badly built template still
    // gets as far as it can.
    if (!holder) {
        eng::Log::warn("Enemy_Cntr: " + self->path() + " has no \"Body\"");
        holder = self;
    }
    CanvasUI = holder->FindChild("CanvasUI");
    EnemyPositionPoint = holder->FindChild("EnemyPositionPoint");
    if (!EnemyClass) eng::Log::warn("Enemy_Cntr: " + self->path() + " has no Enemy record");
    if (!CanvasUI) {
        eng::Log::warn("Enemy_Cntr: " + self->path() + " has no \"CanvasUI\"");
        // Leaving here keeps the mark and gauge pointers null and arrMarkPosition empty, which is
        // why later code tests them before use.
        return;
    }
    Status_Mark = CanvasUI->FindChild("Status_Mark");
    // Addresses of the fields in slot order, so that the loop below can store image i in the field
    // of slot i.
    eng::Image** fields[kMarkCount] = {&PhygicsDamageUp_Mark,  &ATKUp_Mark,         &ATKUp2_Mark,
                                       &ATKUp3_Mark,           &CriticalUp_Mark,    &CriticalUp2_Mark,
                                       &PhygicsDefenceUp_Mark, &DEFUp_Mark,         &Invincible_Mark,
                                       &StaminaRegenUp_Mark,   &Stun_Mark,          &Bleeding_Mark,
                                       &Poison_Mark,           &STRegenDown_Mark,   &DEFDown_Mark,
                                       &DEFDown2_Mark,         &Concentration_Mark, &Concentration2_Mark,
                                       &ATKDown_Mark};
    std::array<eng::Image*, kMarkCount> images{};
    fighter::findMarkImages(kMarks, Status_Mark.get(), "Enemy_Cntr", self, images);
    for (int i = 0; i < kMarkCount; ++i) *fields[i] = images[static_cast<size_t>(i)];
    // Taken at load, before FirstBuff moves an image to the first of these positions.
    arrMarkPosition = fighter::markSlots(images);
    Slider_HP = componentAt<eng::Slider>(CanvasUI.get(), "Slider_HP");
    Slider_ST = componentAt<eng::Slider>(CanvasUI.get(), "Slider_ST");
    Txt_Behavior = componentAt<eng::Text>(CanvasUI.get(), "Txt_Behavior");
    Chat = CanvasUI->FindChild("Chat");
}

void Enemy_Cntr::resetDotTable(eng::ValueTable& t) {
    // Every tick without the mark resets it: already reset, it is left alone (no keys built).
    const auto& e = t.entries();
    // Reset means exactly five entries, keyed "1" to "5" in that order, each a float 0. The size
    // test also guards the indexing below. With 3.5 under "2" the loop stops at i = 1 and the
    // table is rebuilt; an integer 0 counts as not reset too.
    bool reset = e.size() == 5;
    for (size_t i = 0; reset && i < 5; ++i)
        reset = e[i].first.size() == 1 && e[i].first[0] == static_cast<char>('1' + i) && e[i].second.isFloat() &&
                e[i].second.asFloat() == 0.0f;
    if (reset) return;
    t.clear();
    for (const char* k : {"1", "2", "3", "4", "5"}) t.set(k, eng::Value(0.0f));
}

void Enemy_Cntr::Start() {
    Status = "Idle";
    SliderSetting();
    resetDotTable(HT_Bleeding_Princess);
    resetDotTable(HT_Poison_Princess);
}

// ---- Set-up ---------------------------------------------------------------------------------------

void Enemy_Cntr::GetBattleStat() {
    // With no record nothing is copied and the gauges stay as they were.
    if (!EnemyClass) {
        eng::Log::error("Enemy_Cntr.GetBattleStat: " + gameObject()->path() + " has no Enemy record");
        return;
    }
    const Enemy& r = *EnemyClass;
    fighter::copyRecordStats(*this, r);
    EXP = r.EXP;
    Blood_Damage = r.Blood_Damage;
    Level = r.Level;
    Skill_Level = r.Skill_Level;
    // One more than the record holds: a record value of 4 gives 5 here.
    Bleeding_Damage = r.Bleeding_Damage + 1;
    ST_MAX = 100;
    SliderSetting();
}

// Also clears the marks through ResetStatusMark, so calling it in mid-battle ends the running
// buffs and debuffs. HP, ST and Behavior themselves are not changed.
void Enemy_Cntr::SliderSetting() {
    if (Slider_HP) {
        Slider_HP->setMaxValue(HP_MAX);
        Slider_HP->setValue(HP);
    }
    if (Slider_ST) {
        // Full scale is the 1000 at which StaminaRegen grants a behaviour point. The 0 is only
        // what is displayed; the next SliderUpdate puts the real ST there.
        Slider_ST->setMaxValue(1000);
        Slider_ST->setValue(0);
    }
    if (Txt_Behavior) Txt_Behavior->text = eng::Value(Behavior).toString();
    ResetStatusMark();
}

void Enemy_Cntr::ResetStatusMark() {
    // Hiding the children also covers those that are not marks, such as "Ani_Confusion". The fills
    // must be emptied as well, or the next tick would take the marks for running ones.
    if (Status_Mark)
        for (eng::GameObject* child : Status_Mark->children()) child->SetActive(false);
    for (eng::Image* m : markImages())
        if (m) m->fillAmount = 0;
}

// ---- Tick -------------------------------------------------------------------------------------------

void Enemy_Cntr::StaminaRegen() {
    // At the behaviour cap or while stunned ST is held, not lost. The threshold is strict and the
    // surplus is dropped: 990 + 15 = 1005 gives one point and ST 0, while exactly 1000 waits for
    // another tick. At the top regeneration of 30 a point takes 34 ticks from 0 (33 × 30 = 990, 34
    // × 30 = 1020).
    if (Behavior < Max_Behavior && Status != "Stun") ST += ST_Regen;
    if (ST > 1000) {
        ST = 0;
        Behavior += 1;
    }
}

float Enemy_Cntr::CheckBuff(const std::string& BuffType) const { return CheckBuff(fighter::shareOf(BuffType)); }

// Only marks that are shown at this moment count, so a group has to be switched on or off before
// its share is asked for. SliderUpdate keeps to that order.
float Enemy_Cntr::CheckBuff(fighter::Share kind) const {
    const auto images = markImages();
    return kMarks.sum(
        kind, [&images](int slot) { return shown(images[static_cast<size_t>(slot)]); },
        [this](int slot) {
            const int32_t* level = markLevel(slot);
            return level ? static_cast<float>(*level) : 0.0f;
        });
}

// One routine for both effects; they differ in table, mark and effect name, and in that poison
// takes its full amount from HP but bleeding a quarter.
void Enemy_Cntr::damageOverTime(bool poison) {
    eng::ValueTable& table = poison ? HT_Poison_Princess : HT_Bleeding_Princess;
    eng::Image* mark = poison ? Poison_Mark : Bleeding_Mark;
    // An empty mark ends the effect: the princesses' entries are zeroed, so a later bleeding or
    // poison does not start with old damage. This branch runs on every tick without the mark.
    if (fillOf(mark) <= 0) {
        show(mark, false);
        resetDotTable(table);
        eng::GameObject* holder = Enemy_Type == "Boss_Z" ? gameObject()->FindChild("Body") : gameObject();
        const char* effect = poison ? "Ani_Poison" : "Ani_Bleeding";
        fighter::handBackEffects(holder, effect, Ani_Manager);
        return;
    }
    show(mark, true);
    // A fallen enemy fades out still ticking; a step then would lift it back to HP 1.
    if (TicCount % 20 != 0 || Status == "Die") return;
    float& amount = poison ? Poison_Amount : Bleeding_Amount;
    // Summed anew at each step, which comes on every 20th tick, about two seconds apart. TicCount
    // is not restarted when a mark is set, so the first step can come sooner than that.
    amount = 0;
    for (int n = 1; n <= 5; ++n) {
        const std::string key = std::to_string(n);
        const eng::Value* v = table.find(key);
        // A missing key or a value that is not a number counts as 0.
        const float entry = v && (v->isFloat() || v->isInt()) ? v->asFloat() : 0.0f;
        amount += entry;
        // Princess n is credited with her whole entry, for bleeding too; the quarter applies only
        // to the HP loss. DealAmount may give null, and then nothing is credited.
        if (BMC)
            if (float* deal = BMC->DealAmount(n)) *deal += entry;
    }
    eng::GameObject* body = EnemyPositionPoint ? EnemyPositionPoint->FindChild("Body") : nullptr;
    fighter::sendDamageNumber(Damage_Value_Manager, arr, poison ? "Poison" : "Bleeding",
                              poison ? amount : std::ceil(amount), body ? body->position() : gameObject()->position(),
                              2.0f);
    // Bleeding entries of 3.2 and 4 sum to 7.2: the number shown is 8, rounded up, and HP falls by
    // 1.8.
    HP -= poison ? amount : 0.25f * amount;
    // These steps cannot kill: HP 5 less 10 poison gives -5, which is lifted to 1. Emptying the
    // mark makes the next tick take the branch above, which hides it and clears the table.
    if (HP <= 1) {
        HP = 1;
        if (mark) mark->fillAmount = 0;
    }
}

void Enemy_Cntr::SliderUpdate() {
    // The action lock is freed only by the enemy that holds it, once its animator is back in the
    // idle state and no effect sequence is running. Without the number test another enemy at rest
    // would end the attack.
    if (ETCM && ETCM->EnemyTeamAttack_Status == "Attacking" && ETCM->EnemyTeamAttack_No == Enemy_No && AnimatorEnemy &&
        AnimatorEnemy->currentStateName() == "Base Layer.idle_1" && ETCM->EnemyTeamEffect_Status != "Effecting") {
        ETCM->InitAction();
        if (Enemy_Type == "Boss_Z") {
            // Done before the marks are switched further down, so the loss of invincibility
            // already shows in this tick. The new position is written before the controller checks
            // it.
            if (Invincible_Mark) Invincible_Mark->fillAmount = 0;
            Enemy_Position = "Front";
            ETCM->CheckEnemyPosition();
        }
    }
    // The packer below is built on this index, so each tick starts laying the marks from the first
    // slot again.
    MarkPositionNo = 0;
    // Counted before the remainder tests, so with a counter starting at 0 the first regeneration
    // falls on tick 50 and not on the first tick.
    TicCount += 1;

    if (Slider_HP) {
        Slider_HP->setMaxValue(HP_MAX);
        Slider_HP->setValue(HP);
    }
    if (Slider_ST) Slider_ST->setValue(ST);
    if (Txt_Behavior) Txt_Behavior->text = eng::Value(Behavior).toString();

    // Every 50 ticks, about five seconds, capped at the maximum: 95 + 8 of 100 gives 100. A fallen
    // enemy is left out, or its HP would rise again during the fade.
    if (TicCount % 50 == 0 && Status != "Die") HP = std::min(HP + HP_Regen, HP_MAX);

    const auto images = markImages();
    // Comes before the switching and the sums, so that these work with this tick's fills.
    fighter::decayMarks(kMarks, images);

    const fighter::MarkPacker packer(arrMarkPosition, MarkPositionNo);
    auto lay = [&images, &packer](int slot) { packer.lay(images[static_cast<size_t>(slot)]); };
    auto switchAndLay = [&images, &packer](int slot) { packer.switchAndLay(images[static_cast<size_t>(slot)]); };
    auto offOnlyAndLay = [&images, &packer](int slot) { packer.offOnlyAndLay(images[static_cast<size_t>(slot)]); };
    const Enemy* r = EnemyClass;
    // The order of these groups is the order in which the marks are laid, and each group is
    // switched before the sum that reads it.
    for (int s : {kPhygicsDamageUp, kATKUp, kATKUp2, kATKUp3}) switchAndLay(s);
    // Starts from the record, not from the current value, so a buff does not compound: 200 with a
    // share of 0.3 gives 260 on every tick, never 338.
    if (r) Physics_Damage = r->Physics_Damage * (1 + CheckBuff(fighter::Share::ATK));
    for (int s : {kCriticalUp, kCriticalUp2}) switchAndLay(s);
    // Added as points, not as a factor: 10 with a share of 5 gives 15.
    if (r) Critical_Percent = r->Critical_Percent + CheckBuff(fighter::Share::Critical);
    for (int s : {kPhygicsDefenceUp, kDEFUp, kDEFDown}) switchAndLay(s);
    // The floor matters when the debuffs exceed the whole: a share of -1.2 would give a negative
    // factor of -0.2, and the defence becomes 0 instead.
    if (r) Physics_Defence = std::max(0.0f, r->Physics_Defence * (1 + CheckBuff(fighter::Share::DEF)));
    for (int s : {kInvincible, kStaminaRegenUp, kSTRegenDown}) switchAndLay(s);
    if (r) {
        // Rage replaces the base factor and the share is added to it. A record value of 8 with a
        // share of 0.5 gives 12 when calm and 24 when angry; 12 in the same rage would give 36 and
        // is cut to 30.
        const float m = Status_Angry == "Angry" ? 2.5f : 1.0f;
        ST_Regen = std::clamp(r->ST_Regen * (CheckBuff(fighter::Share::STRegen) + m), 0.0f, 30.0f);
    }
    if (Stun_Mark) {
        // The stun lasts as long as its mark has fill, and this is where the tick ends it. It also
        // writes "Idle" on each tick without a stun, so other values of Status do not last; "Die"
        // is spared so that a fallen enemy does not get up.
        if (fillOf(Stun_Mark) <= 0 && Status != "Die") {
            Status = "Idle";
            if (Status_Mark)
                if (eng::GameObject* confusion = Status_Mark->FindChild("Ani_Confusion")) confusion->SetActive(false);
            show(Stun_Mark, false);
        }
        lay(kStun);
    }
    // damageOverTime shows or hides its own mark, so it must run before the plain lay that
    // follows.
    damageOverTime(false);
    lay(kBleeding);
    damageOverTime(true);
    lay(kPoison);
    // Concentration turns its image on itself when it is cast, so the tick only has to turn such
    // marks off.
    for (int s : {kConcentration, kConcentration2}) offOnlyAndLay(s);

    // Type K gets its choice even without behaviour points; the others need more than 0. It comes
    // last, so the choice sees this tick's stats and marks.
    if (Enemy_Type == "K" || Behavior > 0) ChooseAction();
}

void Enemy_Cntr::ChooseAction() { Action(); }

// ---- Messages ---------------------------------------------------------------------------------------

void Enemy_Cntr::Angry() {
    if (Damage_Value_Manager) {
        eng::GameObject* at = EnemyPositionPoint ? EnemyPositionPoint->FindChild("DamageValue") : nullptr;
        arr.clear();
        // The receiver reads the list by position, so the empty value must stay to keep "Angry" in
        // sixth place.
        arr.push_back(eng::Value("Normal"));
        arr.push_back(eng::Value(Physics_Damage));
        arr.push_back(eng::Value(at ? at->position() : gameObject()->position()));
        arr.push_back(eng::Value(3.0f));
        arr.push_back(eng::Value());
        arr.push_back(eng::Value("Angry"));
        eng::SendMessage(Damage_Value_Manager.get(), "CallDamageValue", eng::Value(arr));
    }
    // Set before the tint, because ChangeColorWhite returns early once this is "Angry". That keeps
    // the enemy red after later calls to whiten it.
    Status_Angry = "Angry";
    CancelInvoke("ChangeColorWhite");
    ChangeColorRed();
}

void Enemy_Cntr::SelectedByTeam() {
    fighter::sendClip(UI_Sound_Manager, arr, "ButtonClick_1");
    if (!TCM) return;
    // Written before the call, so that SelectTargetEnemy finds this enemy as the target.
    TCM->targetEnemyNo = Enemy_No;
    TCM->SelectTargetEnemy();
}

void Enemy_Cntr::MoveLeft() {
    fighter::sendAsSelected(ETCM, &EnemyTeamControl_Manager_Cntr::Selected_Enemy_No, Enemy_No, "MoveLeft");
}

void Enemy_Cntr::MoveRight() {
    fighter::sendAsSelected(ETCM, &EnemyTeamControl_Manager_Cntr::Selected_Enemy_No, Enemy_No, "MoveRight");
}

void Enemy_Cntr::ChangeColorWhite() {
    if (Status_Angry == "Angry") return;
    fighter::tintSprites(gameObject(), eng::Color{1, 1, 1, 1}, true);
}
void Enemy_Cntr::ChangeColorBlack() { fighter::tintSprites(gameObject(), eng::Color{0, 0, 0, 1}, false); }
void Enemy_Cntr::ChangeColorRed() { fighter::tintSprites(gameObject(), eng::Color{1, 0, 0, 1}, true); }

// Has to come after GetBattleStat, Start and SliderSetting, since each of them ends in
// ResetStatusMark, which would empty this mark again.
void Enemy_Cntr::FirstBuff() {
    if (!Invincible_Mark) return;
    // Almost empty but above 0, because a fill of 0 stands for a mark that is off.
    Invincible_Mark->fillAmount = 0.001f;
    Invincible_Mark_Level = 100;
    Gaurd_Count = 100;
    if (!arrMarkPosition.empty()) Invincible_Mark->gameObject()->setLocalPosition(arrMarkPosition[0]);
    Invincible_Mark->gameObject()->SetActive(true);
}

// The strings are separate from the members: renaming a method or field does not change the name
// it is reached by, so both must be edited together.
void Enemy_Cntr::Reflect(eng::ClassBuilder<Enemy_Cntr>& c) {
    ReflectCombat(c);
    c.method("GetBattleStat", &Enemy_Cntr::GetBattleStat);
    c.method("SliderSetting", &Enemy_Cntr::SliderSetting);
    c.method("ResetStatusMark", &Enemy_Cntr::ResetStatusMark);
    c.method("StaminaRegen", &Enemy_Cntr::StaminaRegen);
    c.method("SliderUpdate", &Enemy_Cntr::SliderUpdate);
    c.method("Angry", &Enemy_Cntr::Angry);
    c.method("SelectedByTeam", &Enemy_Cntr::SelectedByTeam);
    c.method("SetStatus", &Enemy_Cntr::SetStatus);
    c.method("ChangeColorWhite", &Enemy_Cntr::ChangeColorWhite);
    c.method("ChangeColorBlack", &Enemy_Cntr::ChangeColorBlack);
    c.method("ChangeColorRed", &Enemy_Cntr::ChangeColorRed);
    c.method("FirstBuff", &Enemy_Cntr::FirstBuff);
    c.field("Status", &Enemy_Cntr::Status);
    c.field("Status_Guard", &Enemy_Cntr::Status_Guard);
    c.field("Status_Angry", &Enemy_Cntr::Status_Angry);
    c.field("Enemy_Type", &Enemy_Cntr::Enemy_Type);
    c.field("Enemy_No", &Enemy_Cntr::Enemy_No);
    c.field("Enemy_Position", &Enemy_Cntr::Enemy_Position);
    c.field("HP", &Enemy_Cntr::HP);
    c.field("HP_MAX", &Enemy_Cntr::HP_MAX);
    c.field("ST", &Enemy_Cntr::ST);
    c.field("ST_Regen", &Enemy_Cntr::ST_Regen);
    c.field("Behavior", &Enemy_Cntr::Behavior);
    c.field("Max_Behavior", &Enemy_Cntr::Max_Behavior);
    // This and the other derived stats, Critical_Percent, Physics_Defence and ST_Regen, are
    // overwritten by each SliderUpdate when there is a record, so a value written from outside
    // lasts only until then.
    c.field("Physics_Damage", &Enemy_Cntr::Physics_Damage);
    c.field("Critical_Percent", &Enemy_Cntr::Critical_Percent);
    c.field("Physics_Defence", &Enemy_Cntr::Physics_Defence);
    c.field("Bleeding_Amount", &Enemy_Cntr::Bleeding_Amount);
    c.field("Poison_Amount", &Enemy_Cntr::Poison_Amount);
    c.field("TicCount", &Enemy_Cntr::TicCount);
    c.field("Gaurd_Count", &Enemy_Cntr::Gaurd_Count);
}
ENG_REGISTER_SCRIPT(Enemy_Cntr)
