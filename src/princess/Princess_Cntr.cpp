/*
 * Runs one princess in battle: her gauges, status marks, derived stats, action points, speech
 * bubble, commands, reserve swap and death. Awake finds the scene partners and the widgets of
 * three panels (her own canvas, the support pad, the tag pad); GetBattleStat then loads her record
 * and resets those widgets. StaminaRegen builds up Behavior, while SliderUpdate decays the marks,
 * recomputes stats from the record and mirrors the result on a pad panel. Commands spend Behavior
 * and steer the shared team controller TCM, which holds the selected princess and the running
 * turn. Princess_No 4 ticks the support panel; whoever stands at position "Tag" ticks the tag
 * panel.
 */
#include "princess/Princess_Cntr.h"

#include <cmath>

#include "battle/Battle_Manager_Cntr.h"
#include "battle/EnemyTeamControl_Manager_Cntr.h"
#include "battle/TeamControl_Manager_Cntr.h"
#include "core/CombatRules.h"
#include "core/Common.h"
#include "core/Keys.h"
#include "core/Lang_Manager_Cntr.h"
#include "core/Princess.h"
#include "fighter/FighterParts.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/Tween.h"
#include "platform/TweenShortcuts.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

using namespace fighter::princess_marks;
using fighter::componentAt;
using fighter::fillOf;
using fighter::show;
using fighter::shown;

namespace {

// Shared description of the marks: their names, whether a mark counts as good, and the share it
// adds to a stat. Slot numbers index both this table and the marks array of a panel.
const fighter::MarkTable& kMarks = fighter::princess_marks::table();

// The order in which the marks on a pad panel are packed.
constexpr std::array<int, Princess_Cntr::kMarkCount> kPanelOrder{
    kPhygicsDamageUp,  kATKUp,       kATKUp2,  kATKUp3,   kCriticalUp, kCriticalUp2,
    kPhygicsDefenceUp, kDEFUp,       kDEFDown, kDEFDown2, kInvincible, kStaminaRegenUp,
    kStaminaRegenUp2,  kSTRegenDown, kStun,    kBleeding, kPoison,     kConcentration,
    kConcentration2,   kATKDown};

// The index here is also the price slot: 0 is the attack and 1 to 4 are the skills. findPanel,
// priceOf and fillButtons rely on that order, so entries can't be rearranged on their own.
constexpr std::array<const char*, 5> kButtons{"Button_Attack", "Button_Skill_1", "Button_Skill_2", "Button_Skill_3",
                                              "Button_Skill_4"};

// Tints of the behaviour icons: grey goes with the empty sprite, blue with the filled one and red
// with the full one. Code that changes the sprite sets the matching tint with it.
const eng::Color kGrey{100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1};
const eng::Color kBlue{100 / 255.0f, 100 / 255.0f, 1, 1};
const eng::Color kFullRed{1, 122 / 255.0f, 122 / 255.0f, 1};
constexpr const char* kIconEmpty = "Sprite/Item/Material/material_01";
constexpr const char* kIconFill = "Sprite/Item/Material/material_01_Fill";
constexpr const char* kIconFull = "Sprite/Item/Material/material_01_Full";
constexpr const char* kDefenceStart = "Sprite/Item/Skill/DefenceStart";

// The maximum is set before the value, so the value is applied against the new range. A panel
// without this gauge passes null and is skipped.
void setGauge(eng::Slider* s, float max, float value) {
    if (!s) return;
    s->setMaxValue(max);
    s->setValue(value);
}
void setGaugeValue(eng::Slider* s, float value) {
    if (s) s->setValue(value);
}

// Drops the fraction instead of rounding, so 2.9 is shown as "2" and the text doesn't promise a
// point she hasn't earned yet. The value has to fit in a long long.
std::string wholeNumber(float v) { return std::to_string(static_cast<long long>(v)); }

// The looping blink of an image (its Twinkle_Cntr, when the image has one).
void blink(eng::GameObject* obj, bool on) {
    // The component is looked up by name and called by method name, so an image without it is left
    // alone.
    if (!obj) return;
    if (eng::Component* t = obj->GetComponentByName("Twinkle_Cntr")) t->callMethod(on ? "Play" : "Stop");
}

}  // namespace

// ---- Load ---------------------------------------------------------------------------------------

const std::array<const char*, Princess_Cntr::kMarkCount>& Princess_Cntr::MarkNames() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const auto names = kMarks.names<kMarkCount>();
    return names;
}

// A negative slot means the buff has no price; Buff then starts it without charging Behavior.
int Princess_Cntr::BuffCostSlot(const std::string& BuffType) { return CombatRules::PriceSlotOfBuff(BuffType); }

eng::Image* Princess_Cntr::markImage(int slot) const {
    return slot >= 0 && slot < kMarkCount ? own_.marks[slot] : nullptr;
}

// Ties a mark slot to the field holding its level. CheckBuff dereferences the result without
// testing it, so a new mark that takes part in a stat needs a case here, or the sum would read
// through null.
int32_t* Princess_Cntr::markLevel(int slot) {
    switch (slot) {
        case kPhygicsDamageUp: return &PhygicsDamageUp_Mark_Level;
        case kATKUp: return &ATKUp_Mark_Level;
        case kATKUp2: return &ATKUp2_Mark_Level;
        case kATKUp3: return &ATKUp3_Mark_Level;
        case kPhygicsDefenceUp: return &PhygicsDefenceUp_Mark_Level;
        case kDEFUp: return &DEFUp_Mark_Level;
        case kInvincible: return &Invincible_Mark_Level;
        case kStaminaRegenUp: return &StaminaRegenUp_Mark_Level;
        case kStun: return &Stun_Mark_Level;
        case kBleeding: return &Bleeding_Mark_Level;
        case kPoison: return &Poison_Mark_Level;
        case kSTRegenDown: return &STRegenDown_Mark_Level;
        case kDEFDown: return &DEFDown_Mark_Level;
        case kDEFDown2: return &DEFDown2_Mark_Level;
        case kConcentration: return &Concentration_Mark_Leve_Levell;
        case kConcentration2: return &Concentration2_Mark_Level;
        case kATKDown: return &ATKDown_Mark_Level;
        case kCriticalUp: return &CriticalUp_Mark_Level;
        case kCriticalUp2: return &CriticalUp2_Mark_Level;
        case kStaminaRegenUp2: return &StaminaRegenUp2_Mark_Level;
        default: return nullptr;
    }
}

// Fills one panel with the widgets found under its root; the same child names serve her own canvas
// and the two pad panels. Missing widgets stay null and later code tests for that. The own flag
// affects just the warning, since a pad panel may lack some of these parts.
void Princess_Cntr::findPanel(Panel& panel, eng::GameObject* root, bool own) {
    panel.root = root;
    if (!root) return;
    panel.hp = componentAt<eng::Slider>(root, "Slider_HP");
    panel.exp = componentAt<eng::Slider>(root, "Slider_EXP");
    panel.st = componentAt<eng::Slider>(root, "Slider_ST");
    panel.behavior = componentAt<eng::Text>(root, "Txt_Behavior");
    panel.menu = root->FindChild("Menu");
    // The buttons hang below the menu, so the menu has to be looked up first. Without a menu or a
    // given button, that slot keeps null for its image, price text and price icon.
    for (size_t i = 0; i < kButtons.size(); ++i) {
        eng::GameObject* button = panel.menu ? panel.menu->FindChild(kButtons[i]) : nullptr;
        if (!button) continue;
        panel.buttons[i] = button->GetComponent<eng::Image>();
        panel.priceText[i] = componentAt<eng::Text>(button, "NeedBehavior/Txt");
        panel.priceIcon[i] = componentAt<eng::Image>(button, "NeedBehavior/Img");
    }
    panel.statusMark = root->FindChild("Status_Mark");
    fighter::findMarkImages(kMarks, panel.statusMark, "Princess_Cntr", root, panel.marks);
    panel.behaviorIcon = componentAt<eng::Image>(root, "Img_Behavior");
    panel.hpFill = root->Find("Slider_HP/Fill Area/Fill");
    panel.portrait = root->FindChild("Img_Princess_Portrait");
    panel.chat = root->FindChild("Chat");
    if (own && (!panel.hp || !panel.exp || !panel.st || !panel.behavior || !panel.menu))
        eng::Log::warn("Princess_Cntr: " + root->path() + " lacks a gauge, the behaviour text or the menu");
}

// Collects references that the other methods use without searching again. It looks up both pad
// panels for each princess whatever her number, because a swap can later put a front fighter on
// the tag panel.
void Princess_Cntr::Awake() {
    auto find = [](const char* name) { return eng::ObjectRef(eng::Find(name)); };
    // Fills in the partner references, TCM among them, so this has to run before the check on TCM
    // below.
    fighter::Partners::find().into(*this);
    Lang_Manager = find("Lang_Manager");
    LC = Lang_Manager ? Lang_Manager->GetComponent<Lang_Manager_Cntr>() : nullptr;
    CanvasPad = find("CanvasPad");
    CanvasSkillPortrait = find("CanvasSkillPortrait");
    EnemyTeam = find("EnemyTeam");
    if (eng::GameObject* sound = eng::Find("Sound"))
        if (eng::GameObject* bgm = sound->FindChild("Main_Bgm")) Main_Bgm = bgm->GetComponent<eng::AudioSource>();
    if (CanvasPad) {
        Support = CanvasPad->FindChild("Support");
        Tager = CanvasPad->FindChild("Tager");
    }
    if (!TCM) eng::Log::warn("Princess_Cntr: no team controller in the scene");

    eng::GameObject* self = gameObject();
    PrincessClass = self->GetComponent<Princess>();
    AnimatorPrincess = self->GetComponent<eng::Animator>();
    damageValue_ = self->Find("PrincessPositionPoint/DamageValue");
    canvasUI_ = self->FindChild("CanvasUI");
    if (!PrincessClass) eng::Log::warn("Princess_Cntr: " + self->path() + " has no Princess record");
    if (!canvasUI_) {
        eng::Log::warn("Princess_Cntr: " + self->path() + " has no \"CanvasUI\"");
    } else {
        findPanel(own_, canvasUI_, true);
        Status_Mark = own_.statusMark;
        Slider_HP = own_.hp;
        Slider_EXP = own_.exp;
        Slider_ST = own_.st;
        Txt_Behavior = own_.behavior;
        Image_Button_Attack = own_.buttons[0];
        Image_Button_Skill_1 = own_.buttons[1];
        Image_Button_Skill_2 = own_.buttons[2];
        Image_Button_Skill_3 = own_.buttons[3];
        Image_Button_Skill_4 = own_.buttons[4];
        Image_Button_Tag = componentAt<eng::Image>(canvasUI_, "Menu/Button_Tag");
        Chat = own_.chat;
        // Remembers the resting place of the menu. OpenPrincessActionMenu starts from this stored
        // position each time, so offsets don't add up over repeated openings.
        if (own_.menu) Origin_Action_Menu_Position = OriginMenuPostion = own_.menu->localPosition();
        // Entry i receives the image of mark slot i, so this list must follow the numbering of the
        // slots, not the packing order in kPanelOrder. Two swapped entries would bind a field to
        // the wrong image without any error.
        eng::Image** fields[kMarkCount] = {
            &PhygicsDamageUp_Mark, &ATKUp_Mark,       &ATKUp2_Mark,         &ATKUp3_Mark,      &PhygicsDefenceUp_Mark,
            &DEFUp_Mark,           &Invincible_Mark,  &StaminaRegenUp_Mark, &Stun_Mark,        &Bleeding_Mark,
            &Poison_Mark,          &STRegenDown_Mark, &DEFDown_Mark,        &DEFDown2_Mark,    &Concentration_Mark,
            &Concentration2_Mark,  &ATKDown_Mark,     &CriticalUp_Mark,     &CriticalUp2_Mark, &StaminaRegenUp2_Mark};
        for (int i = 0; i < kMarkCount; ++i) *fields[i] = own_.marks[i];
    }
    findPanel(support_, Support.get(), false);
    findPanel(tager_, Tager.get(), false);

    // The slot layouts are worked out from the marks found above, so these calls have to come
    // after the three findPanel calls.
    arrMarkPosition = fighter::markSlots(own_.marks);
    arrSupportMarkPosition = fighter::markSlots(support_.marks);
    arrTagerMarkPosition = fighter::markSlots(tager_.marks);
}

// The animation set depends on Princess_Type, so the type must be assigned before Start runs.
void Princess_Cntr::Start() {
    Status = "Idle";
    if (!AnimatorPrincess) return;
    AnimatorPrincess->setController(MotionPath(Princess_Type));
}

// ---- Helpers ------------------------------------------------------------------------------------

int Princess_Cntr::priceOf(int slot) const {
    // Slots 0 to 4 come from the cached price list; other slot numbers are passed on to Common on
    // each call.
    if (slot >= 0 && slot < 5) return prices().cost[static_cast<size_t>(slot)];
    return static_cast<int>(Common::getSkillBehaviorCount(Princess_Type, slot, "int"));
}

// Caches cost and factor for the five buttons, because fillButtons needs them on each tick. The
// cache is keyed by Princess_Type: if the type changes, the next call reads all five slots again.
// Cost is cut to a whole number, while factor keeps its fraction.
const Princess_Cntr::Prices& Princess_Cntr::prices() const {
    if (!prices_.known || prices_.type != Princess_Type) {
        prices_.type = Princess_Type;
        prices_.known = true;
        for (int slot = 0; slot < 5; ++slot) {
            const auto i = static_cast<size_t>(slot);
            prices_.cost[i] = static_cast<int32_t>(Common::getSkillBehaviorCount(Princess_Type, slot, "int"));
            prices_.factor[i] = Common::getSkillBehaviorCount(Princess_Type, slot, "float");
        }
    }
    return prices_;
}

// Reads the potion share again only when the settings store reports another revision or Prefs
// returns another store. SliderUpdate can therefore ask on each tick without looking up the string
// and its share every time.
float Princess_Cntr::behaviorPotionShare() const {
    const eng::SettingsStore& store = eng::Prefs();
    if (potionStore_ != &store || potionRevision_ != store.revision()) {
        potionStore_ = &store;
        potionRevision_ = store.revision();
        potionShare_ = Common::getPotionBuffNo(store.GetString(Keys::BehaviorBuffType));
    }
    return potionShare_;
}

// Forwards to the shared helper with arr, the member that sendNumber passes along as well.
void Princess_Cntr::sendClip(const eng::ObjectRef& receiver, const std::string& clip) {
    fighter::sendClip(receiver, arr, clip);
}

void Princess_Cntr::sendNumber(const char* kind, float value, const eng::Vec3& at, float scale,
                               eng::GameObject* parent) {
    fighter::sendDamageNumber(Damage_Value_Manager, arr, kind, value, at, scale, parent);
}

// Damage numbers appear at the marker below PrincessPositionPoint, or at her own position if she
// has no such child.
eng::Vec3 Princess_Cntr::damageValuePoint() const {
    return damageValue_ ? damageValue_->position() : gameObject()->position();
}

void Princess_Cntr::ChangeColorWhite() { fighter::tintSprites(gameObject(), eng::Color{1, 1, 1, 1}, true); }
void Princess_Cntr::ChangeColorBlack() { fighter::tintSprites(gameObject(), eng::Color{0, 0, 0, 1}, true); }

// ---- Set-up ---------------------------------------------------------------------------------------

void Princess_Cntr::GetBattleStat() {
    // Without a record there is nothing to copy, so the stats and widgets are left as they were.
    if (!PrincessClass) {
        eng::Log::error("Princess_Cntr.GetBattleStat: " + gameObject()->path() + " has no Princess record");
        return;
    }
    const Princess& r = *PrincessClass;
    // Copies the stats shared by the fighter types; the lines below add what belongs to a princess
    // alone.
    fighter::copyRecordStats(*this, r);
    Boss_Add_Damage = r.Boss_Add_Damage;
    EXP_MAX = static_cast<float>(Common::getExpMaxValue(r.LV));
    EXP = static_cast<float>(r.EXP);
    ST_MAX = 1000;
    // Both damage values get a flat 10 on top of the record, so a record value of 5 gives 15 and a
    // record value of 0 still gives 10.
    Blood_Damage = r.Blood_Damage + 10;
    Bleeding_Damage = r.Bleeding_Damage + 10;
    // Comes last because it draws the gauges from HP_MAX, EXP and ST and shows prices, which need
    // the values set above.
    SliderSetting();
}

// Puts a pad panel in its opening state: full HP, an empty stamina gauge and, when withMenu is
// set, a closed menu with empty buttons and grey icons. The tag panel is dressed without the menu
// part.
void Princess_Cntr::dressPanelStart(Panel& panel, bool withMenu) {
    const int lv = PrincessClass ? PrincessClass->LV : 0;
    setGauge(panel.hp, HP_MAX, HP_MAX);
    setGauge(panel.exp, static_cast<float>(Common::getExpMaxValue(lv)), EXP);
    setGauge(panel.st, 1000, 0);
    if (!withMenu) return;
    show(panel.menu, false);
    for (int slot = 0; slot < 5; ++slot) {
        if (panel.buttons[slot]) panel.buttons[slot]->fillAmount = 0;
        if (panel.priceText[slot]) panel.priceText[slot]->text = std::to_string(priceOf(slot));
        if (eng::Image* icon = panel.priceIcon[slot]) {
            icon->sprite = kIconEmpty;
            icon->color = kGrey;
        }
    }
}

// Opening state of her own canvas. The HP gauge is drawn full from HP_MAX rather than from HP;
// SliderUpdate shows the real HP from its first run on. Princess 4 also dresses the support panel
// and princess 5 the tag panel, so no two princesses set up the same pad.
void Princess_Cntr::SliderSetting() {
    const int lv = PrincessClass ? PrincessClass->LV : 0;
    setGauge(own_.hp, HP_MAX, HP_MAX);
    setGauge(own_.exp, static_cast<float>(Common::getExpMaxValue(lv)), EXP);
    setGauge(own_.st, 1000, ST);
    if (own_.behavior) own_.behavior->text = wholeNumber(Behavior);

    show(own_.menu, false);
    for (eng::Image* b : own_.buttons)
        if (b) b->fillAmount = 0;
    if (Image_Button_Tag) Image_Button_Tag->fillAmount = 0;
    for (int slot = 0; slot < 5; ++slot) {
        if (own_.priceText[slot]) own_.priceText[slot]->text = std::to_string(priceOf(slot));
        if (eng::Image* icon = own_.priceIcon[slot]) {
            icon->sprite = kIconEmpty;
            icon->color = kGrey;
        }
    }
    ResetStatusMark();
    if (Princess_No == 4) dressPanelStart(support_, true);
    if (Princess_No == 5) dressPanelStart(tager_, false);
}

// Clears the marks by hiding them and setting their fill to 0. The fill matters as much as hiding:
// SliderUpdate shows a bleeding or poison mark again while its fill is above 0, and panelTick
// copies fills to the pad.
void Princess_Cntr::ResetStatusMark() {
    auto reset = [](Panel& panel, bool everyChild) {
        // On her own canvas every child of Status_Mark is switched off, which includes signs that
        // aren't marks, such as Die_Mark and Target_Mark. On the pads just the mark images are
        // reset.
        if (everyChild && panel.statusMark)
            for (eng::GameObject* child : panel.statusMark->children()) child->SetActive(false);
        for (eng::Image* m : panel.marks) {
            if (!m) continue;
            m->gameObject()->SetActive(false);
            m->fillAmount = 0;
        }
    };
    reset(own_, true);
    if (Princess_No == 4) reset(support_, false);
    if (Princess_No == 5) reset(tager_, false);
}

// ---- Tick -------------------------------------------------------------------------------------------

void Princess_Cntr::setBehaviorLook(bool full) {
    auto apply = [full](eng::Image* icon) {
        if (!icon) return;
        icon->sprite = full ? kIconFull : kIconFill;
        icon->color = full ? kFullRed : kBlue;
        blink(icon->gameObject(), full);
    };
    apply(own_.behaviorIcon);
    if (Princess_Position == "Support") apply(support_.behaviorIcon);
    else if (Princess_Position == "Tag") apply(tager_.behaviorIcon);
}

// One step of stamina. ST gains ST_Regen, or 70 percent of it while she guards, and nothing while
// she is stunned. Passing 1000 turns it into one point of Behavior. With ST_Regen 200 and ST 0,
// five steps reach exactly 1000, which isn't enough; the sixth gives the point and sets ST to 0,
// so the surplus 200 isn't carried over. At Max_Behavior ST stands still.
void Princess_Cntr::StaminaRegen() {
    if (Behavior < Max_Behavior) {
        if (Status != "Stun") ST += Status_Guard == "Guard" ? 0.7f * ST_Regen : ST_Regen;
        if (ST > 1000) {
            ST = 0;
            Behavior += 1;
        }
        // BehaviorMax_YN remembers which look is in place, so the sprite, tint and blink are
        // touched only when the state changes and not on each step.
        if (BehaviorMax_YN != "N") {
            BehaviorMax_YN = "N";
            setBehaviorLook(false);
        }
    } else if (BehaviorMax_YN != "Y") {
        BehaviorMax_YN = "Y";
        setBehaviorLook(true);
    }
}

// Starts or stops the blink of the HP bar. SliderUpdate calls it only when Danger_YN flips, so a
// running blink isn't started again on each tick.
void Princess_Cntr::setDangerBlink(bool on) {
    blink(own_.hpFill, on);
    if (Princess_Position == "Support") blink(support_.hpFill, on);
    else if (Princess_Position == "Tag") blink(tager_.hpFill, on);
}

// Shows how close she is to affording each button. The fill counts the stamina gauge as a fraction
// of a point: Behavior 2 and ST 500 make 2.5, and a factor of 0.25 then gives a fill of 0.625. The
// ST part comes from the panel's own slider, so the slider has to be updated before this call.
void Princess_Cntr::fillButtons(Panel& panel) {
    const float st = panel.st ? panel.st->value() : 0.0f;
    const Prices& price = prices();
    const bool guardButton = Princess_Type == "G" || Princess_Type == "L";
    for (int slot = 0; slot < 5; ++slot) {
        const auto i = static_cast<size_t>(slot);
        if (eng::Image* b = panel.buttons[slot]) {
            const float have = Behavior + 0.001f * st;
            b->fillAmount = have * price.factor[i];
            // For types "G" and "L" skill 1 is the guard button, which is drawn full whatever
            // Behavior she has.
            if (slot == 1 && guardButton) b->fillAmount = 1;
        }
        if (eng::Image* icon = panel.priceIcon[slot]) {
            // The icon compares Behavior alone with the cost, without the stamina fraction: at 2.9
            // in total but Behavior 2, a cost of 3 still shows the grey icon. Buff makes the same
            // comparison before it charges.
            const bool affordable = Behavior >= static_cast<float>(price.cost[i]);
            icon->sprite = affordable ? kIconFill : kIconEmpty;
            icon->color = affordable ? kBlue : kGrey;
        }
    }
}

float Princess_Cntr::CheckBuff(const std::string& BuffType) const { return CheckBuff(fighter::shareOf(BuffType)); }

// Adds up the shares of one stat over the marks that are shown on her own canvas, using the level
// of each. A hidden mark adds nothing, so marks have to be switched on or off before this is
// asked.
float Princess_Cntr::CheckBuff(fighter::Share kind) const {
    return kMarks.sum(
        kind, [this](int slot) { return shown(own_.marks[static_cast<size_t>(slot)]); },
        [this](int slot) { return *markLevel(slot); });
}

void Princess_Cntr::handBack(const char* effect) { fighter::handBackEffects(gameObject(), effect, Ani_Manager); }

// One hit of bleeding or poison. It can't kill: with HP 12 and an amount of 20, HP goes to -8 and
// is put back to 1. Reaching 1 also empties the mark, so the next SliderUpdate ends the effect.
void Princess_Cntr::damageOverTime(bool poison) {
    // A fallen princess bleeds no more: the step would lift her HP back to 1 during her fade.
    if (Status == "Die") return;
    float& amount = poison ? Poison_Amount : Bleeding_Amount;
    eng::Image* mark = poison ? own_.marks[kPoison] : own_.marks[kBleeding];
    sendNumber(poison ? "Poison" : "Bleeding", std::ceil(amount), damageValuePoint(), 2, nullptr);
    HP -= amount;
    // The tally receives the whole amount, even the part that the floor of 1 HP gives back.
    // HurtAmount may return null for her number, hence the test.
    if (BMC)
        if (float* hurt = BMC->HurtAmount(Princess_No)) *hurt += amount;
    if (HP <= 1) {
        HP = 1;
        if (mark) mark->fillAmount = 0;
    }
}

// Draws her state on a pad panel. Fills come from her own marks, so her canvas is the source and
// the pad a copy. Marks with a fill above 0 are packed without gaps in the order of kPanelOrder;
// slotNo starts at 0 and ends as the number of marks in use.
void Princess_Cntr::panelTick(Panel& panel, bool withButtons, std::vector<eng::Vec3>& slots, int32_t& slotNo) {
    slotNo = 0;
    const int lv = PrincessClass ? PrincessClass->LV : 0;
    setGauge(panel.hp, HP_MAX, HP);
    setGauge(panel.exp, static_cast<float>(Common::getExpMaxValue(lv)), EXP);
    // The stamina gauge has to be written before fillButtons, which reads its value back from the
    // slider.
    setGaugeValue(panel.st, ST);
    if (panel.behavior) panel.behavior->text = wholeNumber(Behavior);
    if (withButtons) fillButtons(panel);
    for (int i = 0; i < kMarkCount; ++i)
        if (panel.marks[i]) panel.marks[i]->fillAmount = fillOf(own_.marks[i]);
    const eng::Vec3 numberAt = (panel.portrait ? panel.portrait->position() : eng::Vec3{}) + eng::Vec3{0, 30, 0};
    for (int slot : kPanelOrder) {
        eng::Image* m = panel.marks[slot];
        if (!m) continue;
        if (fillOf(own_.marks[slot]) > 0) {
            m->gameObject()->SetActive(true);
            // With more marks than layout slots, the extra ones are still shown and counted but
            // keep the position they had.
            if (slotNo < static_cast<int32_t>(slots.size())) m->gameObject()->setLocalPosition(slots[slotNo]);
            ++slotNo;
            if (TicCount % 5 == 0 && slot == kBleeding)
                sendNumber("Bleeding_Support", std::ceil(Bleeding_Amount), numberAt, 2, CanvasPad.get());
            if (TicCount % 5 == 0 && slot == kPoison)
                sendNumber("Poison_Support", std::ceil(Poison_Amount), numberAt, 2, CanvasPad.get());
        } else {
            m->gameObject()->SetActive(false);
        }
    }
}

// The main tick. The order matters: gauges first, because the buttons read the ST slider; then
// decay, so that marks are judged by their new fill; then stats, which depend on the marks shown;
// and the pad panels last, because they copy her finished state. TicCount spaces out the slower
// effects.
void Princess_Cntr::SliderUpdate() {
    MarkPositionNo = 0;
    GoodMarkCount = 0;
    TicCount += 1;
    const int lv = PrincessClass ? PrincessClass->LV : 0;

    setGauge(own_.hp, HP_MAX, HP);
    setGauge(own_.exp, static_cast<float>(Common::getExpMaxValue(lv)), EXP);
    setGaugeValue(own_.st, ST);
    if (own_.behavior) own_.behavior->text = wholeNumber(Behavior);

    // Natural healing, once in 25 ticks and never above HP_MAX: HP_Regen 8 restores 2 HP each
    // time. A fallen princess is left out, or her HP would climb while she fades.
    if (TicCount % 25 == 0 && Status != "Die") HP = std::min(HP + 0.25f * HP_Regen, HP_MAX);

    // Danger begins below 30 percent: with HP_MAX 200, HP 59 blinks and HP 60 doesn't. Danger_YN
    // keeps the last state so the blink is switched only on a change.
    if (HP < 0.3f * HP_MAX) {
        if (Danger_YN != "Y") {
            Danger_YN = "Y";
            setDangerBlink(true);
        }
    } else if (Danger_YN != "N") {
        Danger_YN = "N";
        setDangerBlink(false);
    }

    // The healing floor works once in 10 ticks for the three fighting positions, not for support
    // or tag. The percentage is half the skill level, rounded up, plus 5: levels 3 and 4 both give
    // 7 percent of HP_MAX, and level 0 still gives 5. Sound is off because it repeats so often.
    if (BMC && BMC->HealFloor_YN == "Y" && TicCount % 10 == 0 &&
        (Princess_Position == "Front" || Princess_Position == "Middle" || Princess_Position == "Back")) {
        const int level = BMC->PrincessSkillLevel['I' - 'A'][4];
        Heal(static_cast<int32_t>(std::ceil(0.5f * static_cast<float>(level))) + 5, "N");
    }

    fighter::decayMarks(kMarks, own_.marks);

    // Shows the wait before the next swap: TagTime 5 gives an empty button, 2 gives 0.6 and 0 a
    // full one. With nobody in reserve it stays empty.
    if (Image_Button_Tag) Image_Button_Tag->fillAmount = TCM && TCM->TagPrincess ? (5 - TCM->TagTime) * 0.2f : 0.0f;
    fillButtons(own_);

    // Own marks: shown ones are packed into the layout slots in this order, and the stats they
    // change are worked out as soon as their marks are known.
    const fighter::MarkPacker packer(arrMarkPosition, MarkPositionNo);
    auto lay = [this, &packer](int slot) {
        if (packer.lay(own_.marks[slot]) && kMarks[slot].good) ++GoodMarkCount;
    };
    // Lets the mark appear or vanish according to its state, then gives it the next layout slot.
    // Good marks that got a place are counted in GoodMarkCount, which was set to 0 at the start of
    // the tick.
    auto switchAndLay = [this, &packer](int slot) {
        if (packer.switchAndLay(own_.marks[slot]) && kMarks[slot].good) ++GoodMarkCount;
    };
    const Princess* r = PrincessClass;
    for (int s : {kPhygicsDamageUp, kATKUp, kATKUp2, kATKUp3}) switchAndLay(s);
    // Stats are worked out from the untouched record each time, not from the current value, so a
    // lasting buff doesn't compound: a record value of 100 with shares of 0.3 gives 130 on each
    // tick. The critical chance below differs in that its share is added, not multiplied.
    if (r) Physics_Damage = r->Physics_Damage * (1 + CheckBuff(fighter::Share::ATK));
    for (int s : {kCriticalUp, kCriticalUp2}) switchAndLay(s);
    if (r) Critical_Percent = r->Critical_Percent + CheckBuff(fighter::Share::Critical);
    for (int s : {kPhygicsDefenceUp, kDEFUp}) switchAndLay(s);
    if (r) Physics_Defence = std::max(0.0f, r->Physics_Defence * (1 + CheckBuff(fighter::Share::DEF)));
    switchAndLay(kInvincible);
    // The guard count belongs to the invincible mark, so it falls back to 0 as soon as that mark
    // isn't shown.
    if (!shown(own_.marks[kInvincible])) Gaurd_Count = 0;
    for (int s : {kStaminaRegenUp, kStaminaRegenUp2, kSTRegenDown}) switchAndLay(s);
    if (r) {
        // The potion share is added to the shares of the marks before multiplying: a record value
        // of 10 with marks at -0.5 and a potion of 0.2 gives 7. The floor of 0 keeps heavy
        // penalties from draining ST.
        const float potion = behaviorPotionShare();
        ST_Regen = std::max(0.0f, r->ST_Regen * (1 + CheckBuff(fighter::Share::STRegen) + potion));
    }
    // Stun ends here: once its mark has run out, she returns to "Idle", which lets StaminaRegen
    // fill ST again and the action menu open. The status is tested too, so an empty stun mark
    // doesn't overwrite "Die" or another state.
    if (eng::Image* stun = own_.marks[kStun]) {
        if (fillOf(stun) <= 0 && Status == "Stun") {
            Status = "Idle";
            if (own_.statusMark) show(own_.statusMark->FindChild("Ani_Confusion"), false);
            show(stun, false);
        }
        lay(kStun);
    }
    for (bool poison : {false, true}) {
        const int slot = poison ? kPoison : kBleeding;
        eng::Image* m = own_.marks[slot];
        if (!m) continue;
        // When the mark has run out, the stored amount goes back to 0 and the effect object is
        // handed back. This branch runs on every tick without the mark, not just on the one where
        // it ends.
        if (fillOf(m) <= 0) {
            show(m, false);
            (poison ? Poison_Amount : Bleeding_Amount) = 0;
            handBack(poison ? "Ani_Poison" : "Ani_Bleeding");
        } else {
            show(m, true);
            // Damage falls once in 20 ticks while the mark lasts. It comes before lay because the
            // hit may empty the mark.
            if (TicCount % 20 == 0) damageOverTime(poison);
            lay(slot);
        }
    }
    for (int s : {kConcentration, kConcentration2, kATKDown}) switchAndLay(s);

    // The support panel goes by her number, but the tag panel by her position, since a swap
    // changes who stands there. A fighter who has just been swapped out starts to draw the tag
    // panel from here.
    if (Princess_No == 4) panelTick(support_, true, arrSupportMarkPosition, SupportMarkPositionNo);
    if (Princess_Position == "Tag") panelTick(tager_, false, arrTagerMarkPosition, TagerMarkPositionNo);
}

// Heals by a percentage of HP_MAX: 7 percent of 200 is 14. HP stops at HP_MAX, but the number
// shown is the full amount, even if part of it was lost to the cap. A princess who is dead or at 0
// HP isn't healed, though the sound has been sent by then.
void Princess_Cntr::Heal(int32_t HealAmountPercent, const std::string& SoundYN) {
    if (SoundYN == "Y") sendClip(Sound_Manager, "Heal");
    if (Status == "Die" || HP <= 0) return;
    const float amount = static_cast<float>(HealAmountPercent) * 0.01f * HP_MAX;
    HP = std::min(HP + amount, HP_MAX);
    sendNumber("Heal", amount, damageValuePoint(), 3, nullptr);
    const Panel* panel = Princess_Position == "Support" ? &support_ : Princess_Position == "Tag" ? &tager_ : nullptr;
    if (panel) {
        // On a pad the number appears 30 units above the portrait, and its parent is the pad's
        // canvas.
        const eng::Vec3 at = (panel->portrait ? panel->portrait->position() : eng::Vec3{}) + eng::Vec3{0, 30, 0};
        sendNumber("Heal_Support", amount, at, 3, CanvasPad.get());
    }
}

// ---- Speech bubble ------------------------------------------------------------------------------------

void Princess_Cntr::Talk(const std::string& str) {
    // Drops the pending close of an earlier line. Without it, a second line said 0.6 seconds after
    // the first would vanish after 0.4 seconds instead of staying for its full second.
    CancelInvoke("TalkClose");
    auto say = [&str](eng::GameObject* chat) {
        if (!chat) return;
        if (auto* t = componentAt<eng::Text>(chat, "ChatText")) t->text = str;
        chat->SetActive(true);
    };
    say(own_.chat);
    if (Princess_Position == "Support") say(support_.chat);
    else if (Princess_Position == "Tag") say(tager_.chat);
    Invoke("TalkClose", 1.0);
}

// Closes the bubble at her position now, which may differ from the one she held when Talk opened
// it.
void Princess_Cntr::TalkClose() {
    show(own_.chat, false);
    if (Princess_Position == "Support") show(support_.chat, false);
    else if (Princess_Position == "Tag") show(tager_.chat, false);
}

// ---- Commands -----------------------------------------------------------------------------------------

void Princess_Cntr::Update() {
    if (!TCM || TCM->TeamAttack_Status != "Attacking" || TCM->TeamAttack_No != Princess_No) return;
    if (!AnimatorPrincess || AnimatorPrincess->currentStateName() != "Base Layer.Standing") return;
    if (TCM->Selected_Princess_Action == "Attack" || TCM->Selected_Princess_Action.empty()) TCM->InitAction();
}

// Exists as a method of hers so that Attack can schedule it by name.
void Princess_Cntr::InitAction() {
    if (TCM) TCM->InitAction();
}

// Fighters step forward twice, except type "K", and play one attack animation; Update later ends
// their turn. Princess 4 stays where she is, picks the animation by the selected action and ends
// the turn with a timer. For her, an action that isn't one of the three shots does nothing.
void Princess_Cntr::Attack() {
    if (Princess_No != 4) {
        if (Princess_Type != "K" && TCM) {
            eng::SendMessage(TCM->gameObject(), "MoveRight");
            eng::SendMessage(TCM->gameObject(), "MoveRight");
        }
        if (AnimatorPrincess) AnimatorPrincess->SetTrigger("Attack");
        return;
    }
    const std::string action = TCM ? TCM->Selected_Princess_Action : std::string();
    bool zoom = false;
    const char* trigger = nullptr;
    // Seconds until the turn is given back. The three-shot action doubles it to 0.8.
    double release = 0.4;
    if (action == "AttackTargetEnemy") {
        zoom = true;
        trigger = "Attack";
    } else if (action == "AttackTarget3Shot") {
        trigger = "skill_1";
        release = 0.8;
    } else if (action == "AttackTargetPowerShot") {
        zoom = true;
        trigger = "skill_2";
    } else {
        return;
    }
    if (zoom && MainCamera) {
        // The argument table is a member reused between calls, so old entries are cleared first.
        // The camera aims 2.5 units to the right of her: from x = -4 it goes to x = -1.5.
        ht.clear();
        ht.set("Position", eng::Value(eng::Vec3{gameObject()->position().x + 2.5f, -2.5f, -1000}));
        ht.set("InSize", eng::Value(3.0f));
        ht.set("InTime", eng::Value(0.1f));
        ht.set("OutTime", eng::Value(0.3f));
        eng::SendMessage(MainCamera.get(), "ShortZoom_Support", eng::Value(ht));
    }
    // The trigger is always set here, because the branch for unknown actions has already returned.
    if (AnimatorPrincess) AnimatorPrincess->SetTrigger(trigger);
    Invoke("InitAction", release);
}

// Leaves the guard stance; it does nothing for types other than "G" and "L" or when she isn't
// guarding. The button picture is set back in both places that show it, the button itself and its
// inner image.
void Princess_Cntr::DefensiveEnd() {
    if ((Princess_Type != "G" && Princess_Type != "L") || Status_Guard != "Guard") return;
    Status_Guard = "Idle";
    if (Image_Button_Skill_1) {
        Image_Button_Skill_1->sprite = kDefenceStart;
        if (auto* inner = componentAt<eng::Image>(Image_Button_Skill_1->gameObject(), "Image"))
            inner->sprite = kDefenceStart;
    }
    // The end animation is triggered only from the guard animation, so a trigger isn't left
    // waiting while she plays something else.
    if (AnimatorPrincess && AnimatorPrincess->currentStateName() == "Base Layer.defensive")
        AnimatorPrincess->SetTrigger("defensive_end");
}

// Charges for a buff and starts it. The price is taken before the coroutine runs, so a second
// press already sees the lower Behavior. With Behavior 3 and a price of 2, the first press leaves
// 1 and the second is refused.
void Princess_Cntr::Buff(const std::string& BuffType) {
    sendClip(UI_Sound_Manager, "ButtonClick_1");
    const int slot = BuffCostSlot(BuffType);
    if (slot >= 0) {
        const float price = static_cast<float>(priceOf(slot));
        if (Behavior < price) {
            // A refused action that a target tap locked for her would keep the team waiting:
            // she gives the turn back at once.
            if (TCM && TCM->TeamAttack_Status == "Attacking" && TCM->Selected_Princess_No == Princess_No)
                TCM->InitAction();
            return;
        }
        Behavior -= price;
    }
    // Starting a buff ends her guard, but a refused one returns earlier and leaves her guarding.
    DefensiveEnd();
    StartCoroutine(IE_Buff(BuffType), "IE_Buff");
}

void Princess_Cntr::MoveRight() {
    // The team moves whichever princess is selected, so the message is sent through a helper that
    // takes the selection field and her number.
    fighter::sendAsSelected(TCM, &TeamControl_Manager_Cntr::Selected_Princess_No, Princess_No, "MoveRight");
}

// Clears the target signs on both sides and then resets the team action, so that no half-chosen
// target is left.
void Princess_Cntr::CancelTarget() {
    sendClip(UI_Sound_Manager, "ButtonClick_2");
    if (!TCM) return;
    eng::SendMessage(TCM->gameObject(), "CloseAllEnemyTargetMark");
    eng::SendMessage(TCM->gameObject(), "CloseAllPrincessTargetMark");
    TCM->InitAction();
}

// Opens her menu if the team is idle and she is neither stunned nor dead. The other menus are
// closed before hers is switched on, since the message goes to all of them and would otherwise
// shut hers too.
void Princess_Cntr::OpenPrincessActionMenu() {
    eng::GameObject* menu = own_.menu;
    if (TCM && !TCM->TagPrincess && menu) {
        show(menu->FindChild("Button_Tag"), false);
        show(menu->FindChild("BG_Img_Tag"), false);
    }
    sendClip(UI_Sound_Manager, "ButtonClick_1");
    if (TCM && TCM->TeamAttack_Status == "None" && Status != "Stun" && Status != "Die") {
        TCM->CancelActionProcess();
        TCM->Selected_Princess_No = Princess_No;
        eng::SendMessage(TCM->gameObject(), "CloseAllPrincessActionMenu");
        if (menu) {
            const bool back = Princess_Position == "Back";
            // For the back position this is a trial placement: the world x is tested with the menu
            // shifted by 0.5. If it lies left of -7, the menu is moved 1.0 to the right of its
            // stored position; otherwise it returns to the stored position.
            menu->setLocalPosition(Origin_Action_Menu_Position + eng::Vec3{back ? 0.5f : 0.0f, 0, 0});
            if (back && menu->position().x < -7)
                menu->setLocalPosition(Origin_Action_Menu_Position + eng::Vec3{1.0f, 0, 0});
            else menu->setLocalPosition(Origin_Action_Menu_Position);
            menu->SetActive(true);
        }
        // First puts every princess canvas at order 100, then raises hers to 300, so her menu is
        // drawn above the others. Done the other way round, her own canvas would be lowered again.
        for (eng::GameObject* ally : eng::FindGameObjectsWithTag("Princess"))
            if (auto* canvas = componentAt<eng::Canvas>(ally, "CanvasUI")) canvas->sortingOrder = 100;
        if (canvasUI_)
            if (auto* canvas = canvasUI_->GetComponent<eng::Canvas>()) canvas->sortingOrder = 300;
    }
    // The click hint of princess "A" on day 1 goes away at the first tap, even when the menu
    // didn't open.
    if (eng::Prefs().GetInt(Keys::Day) == 1 && Princess_Type == "A" && canvasUI_)
        show(canvasUI_->FindChild("Txt_Click"), false);
}

void Princess_Cntr::SelectPrincessAction(const std::string& Action) {
    sendClip(UI_Sound_Manager, "ButtonClick_1");
    if (Status == "Die" || !TCM) return;
    eng::SendMessage(TCM->gameObject(), "SelectPrincessAction", eng::Value(Action));
    // The team's answer is read after the message: an empty action means nothing was chosen, and
    // her guard goes on. With an action chosen, a guarding type drops the stance and gets the
    // start picture back on its button.
    if (!TCM->Selected_Princess_Action.empty() && (Princess_Type == "G" || Princess_Type == "L")) {
        Status_Guard = "Idle";
        if (Image_Button_Skill_1) {
            Image_Button_Skill_1->sprite = kDefenceStart;
            if (auto* inner = componentAt<eng::Image>(Image_Button_Skill_1->gameObject(), "Image"))
                inner->sprite = kDefenceStart;
        }
    }
}

// The target number has to be stored before SelectTargetPrincess, which takes no argument.
void Princess_Cntr::SelectedByTeam() {
    sendClip(UI_Sound_Manager, "ButtonClick_1");
    if (!TCM) return;
    TCM->targetPrincessNo = Princess_No;
    TCM->SelectTargetPrincess();
}

// Also resets the team action, so closing a menu gives up a selection in progress.
void Princess_Cntr::ClosePrincessActionMenu() {
    show(own_.menu, false);
    if (TCM) eng::SendMessage(TCM->gameObject(), "InitAction");
}

// ---- Tag swap ---------------------------------------------------------------------------------------

namespace {
constexpr float kPanelOutX = -100;  // a pad panel's x while it is slid out of view
// Seconds for a panel slide and for her own walk to the tag position. It must stay below the
// one-second wait in IE_CallTagPrincess, so the panel is out of view before it is dressed anew.
constexpr double kSlideTime = 0.5;

void slidePanel(eng::GameObject* panel, float x) {
    if (panel) eng::Tweens::moveX(panel, x, kSlideTime).setEase(eng::Ease::InExpo);
}

// The portrait of the tag panel, dressed by the skin she wears.
void dressTagerPortrait(eng::GameObject* tager, const std::string& T) {
    eng::GameObject* portrait = tager ? tager->FindChild("Img_Princess_Portrait") : nullptr;
    if (!portrait) return;
    const int skin = Princess_Cntr::WornSkin(T);
    // Skin 0 means the plain look and adds no suffix. For type "A" with skin 2 the picture is
    // "Sprite/Item/Princess/Princess_A_Skin_2", and the animator path ends in the same suffix.
    const std::string suffix = skin > 0 ? "_Skin_" + std::to_string(skin) : "";
    if (auto* img = portrait->GetComponent<eng::Image>()) img->sprite = "Sprite/Item/Princess/Princess_" + T + suffix;
    if (auto* anim = portrait->GetComponent<eng::Animator>())
        anim->setController("Animator/Ani_Princess_" + T + suffix);
}
}  // namespace

// Swaps her with the reserve at the player's wish. It is refused with the other click sound when
// no reserve is waiting, the waiting time hasn't run out, or TagEnd_YN is no longer "N".
void Princess_Cntr::CallTagPrincess() {
    if (!TCM) {
        sendClip(UI_Sound_Manager, "ButtonClick_2");
        return;
    }
    TCM->CheckPrincessPosition();
    if (!TCM->TagPrincess || TCM->TagTime > 0 || TCM->TagEnd_YN != "N") {
        sendClip(UI_Sound_Manager, "ButtonClick_2");
        return;
    }
    // The wait is set before the coroutine starts, so a second press during the swap is refused.
    TCM->TagTime = 5;
    sendClip(UI_Sound_Manager, "ButtonClick_1");
    ClosePrincessActionMenu();
    Talk(LC ? LC->GetText("TALK_2") : std::string());
    StartCoroutine(IE_CallTagPrincess(), "IE_CallTagPrincess");
}

// She steps back, the tag panel slides out, and a second later she takes over the tag place while
// the panel returns with her portrait.
eng::Routine Princess_Cntr::IE_CallTagPrincess() {
    if (!TCM) co_return;
    // MoveLeft acts on the selected princess, so her number is lent to the team for the two
    // messages and the old one put back right after. This needs the messages to be handled before
    // SendMessage returns.
    const int32_t previous = TCM->Selected_Princess_No;
    TCM->Selected_Princess_No = Princess_No;
    eng::SendMessage(TCM->gameObject(), "MoveLeft");
    eng::SendMessage(TCM->gameObject(), "MoveLeft");
    TCM->Selected_Princess_No = previous;
    slidePanel(Tager.get(), kPanelOutX);

    co_await eng::WaitForSeconds(1.0);

    // From here on SliderUpdate, Talk, Heal and Die treat the tag panel as hers. The change comes
    // before the panel slides back in, and before the team is told to bring in the reserve.
    Princess_Position = "Tag";
    if (eng::GameObject* point = PositionPoint ? PositionPoint->FindChild("PositionPoint_Princess_Tag") : nullptr)
        eng::Tweens::moveX(gameObject(), point->position().x, kSlideTime);
    dressTagerPortrait(Tager.get(), Princess_Type);
    slidePanel(Tager.get(), TCM->OriginTagerPositionX);
    TCM->CallTagPrincess("Y");
    co_await eng::WaitForSeconds(0);
}

// ---- Death -------------------------------------------------------------------------------------------

void Princess_Cntr::Die() {
    // She falls once: a second call would fade her again and bring the reserve in twice.
    if (Status == "Die") return;
    if (TCM) {
        // The fall of a front fighter blocks swaps by hand, since CallTagPrincess requires "N"
        // here. The reserve then comes in through Callback_Die instead.
        if (Princess_No <= 3) TCM->TagEnd_YN = "Y";
        if (TCM->Selected_Princess_No == Princess_No) {
            ClosePrincessActionMenu();
            eng::SendMessage(TCM->gameObject(), "PrincessSelectButtonOnOff", eng::Value(true));
            eng::SendMessage(TCM->gameObject(), "CloseAllEnemyTargetMark");
            eng::SendMessage(TCM->gameObject(), "CloseAllPrincessTargetMark");
        } else if (TCM->TeamAttack_Status == "Attacking" && (TCM->TeamAttack_No == Princess_No || castingBuff_)) {
            // Her action dies with her: nobody else would ever give the team its turn back.
            TCM->InitAction();
        }
    }
    Status = "Die";
    if (BMC)
        if (std::string* dead = BMC->PrincessDie_YN(Princess_No)) *dead = "Y";
    // Freezes her in the current pose, so the fade doesn't run over a moving animation.
    if (AnimatorPrincess) AnimatorPrincess->speed = 0;
    eng::GameObject* dieMark = own_.statusMark ? own_.statusMark->FindChild("Die_Mark") : nullptr;
    show(dieMark, true);
    // A white tint still waiting from a colour flash would undo the darkening halfway.
    CancelInvoke("ChangeColorWhite");

    eng::GameObject* bodyObj = gameObject()->FindChild("Body");
    eng::SpriteRenderer* body = bodyObj ? bodyObj->GetComponent<eng::SpriteRenderer>() : nullptr;
    if (body) {
        // Half a second to black and another half to transparent, one second in all. The callback
        // uses this object, which works because Callback_Die itself is what destroys her. Without
        // a body, the timer below waits for the same second.
        eng::Sequence fade = eng::Tweens::sequence(bodyObj);
        fade.append(eng::Tweens::color(body, eng::Color{0, 0, 0, 1}, 0.5).setEase(eng::Ease::OutExpo))
            .append(eng::Tweens::color(body, eng::Color{0, 0, 0, 0}, 0.5).setEase(eng::Ease::OutExpo));
        fade.onComplete([this] { Callback_Die(); });
    } else {
        eng::Log::warn("Princess_Cntr.Die: " + gameObject()->path() + " has no \"Body\" to fade");
        Invoke("Callback_Die", 1.0);
    }
    if (auto* img = dieMark ? dieMark->GetComponent<eng::Image>() : nullptr)
        eng::Tweens::fade(img, 0.0f, 1.0).setEase(eng::Ease::InExpo);
    if (own_.statusMark) show(own_.statusMark->FindChild("Target_Mark"), false);

    const Panel* panel = Princess_Position == "Support" ? &support_ : Princess_Position == "Tag" ? &tager_ : nullptr;
    if (panel && panel->statusMark) {
        show(panel->statusMark->FindChild("Die_Mark"), true);
        show(panel->statusMark->FindChild("Target_Mark"), false);
    }
}

// Ends her part in the battle after the fade. A fallen fighter with a reserve waiting is replaced;
// in the other cases the battle may be over. The object is destroyed last, because the lines above
// still use its fields.
void Princess_Cntr::Callback_Die() {
    if (TCM) TCM->gogoFront();
    const bool fighter = Princess_Position != "Support" && Princess_Position != "Tag";
    if (fighter && TCM && TCM->TagPrincess) {
        TCM->CallTagPrincess("N");
    } else {
        // Counts who can still fight. Princess 4 is left out, so the support alone can't keep a
        // battle going. The fallen princess is still in the scene but isn't counted, as her Status
        // is already "Die".
        int alive = 0;
        for (eng::GameObject* obj : eng::FindGameObjectsWithTag("Princess")) {
            const Princess_Cntr* p = obj->GetComponent<Princess_Cntr>();
            if (p && p->Princess_No != 4 && p->Status != "Die") ++alive;
        }
        // BattleEnd_YN is set before the message, so a second princess fading at the same time
        // doesn't end the battle twice.
        if (alive == 0 && BMC && BMC->BattleEnd_YN == "N") {
            BMC->BattleEnd_YN = "Y";
            if (Battle_Manager) eng::SendMessage(Battle_Manager.get(), "BattleEnd");
        }
        if (Princess_Position == "Support") slidePanel(Support.get(), kPanelOutX);
        if (Princess_Position == "Tag") slidePanel(Tager.get(), kPanelOutX);
    }
    eng::Destroy(gameObject());
}

// Registers methods, coroutines and fields under their string names. Invoke and CancelInvoke use
// such strings, for example "TalkClose", "InitAction", "Callback_Die" and "ChangeColorWhite", so
// renaming a method means changing its entry here and those strings together. The commands,
// attack, experience, hurt and buff groups add their own entries first.
void Princess_Cntr::Reflect(eng::ClassBuilder<Princess_Cntr>& c) {
    ReflectCommands(c);
    ReflectAttack(c);
    ReflectExp(c);
    ReflectHurt(c);
    ReflectBuffs(c);
    c.method("CallTagPrincess", &Princess_Cntr::CallTagPrincess);
    c.routine("IE_CallTagPrincess", &Princess_Cntr::IE_CallTagPrincess);
    c.method("Die", &Princess_Cntr::Die);
    c.method("Callback_Die", &Princess_Cntr::Callback_Die);
    c.method("GetBattleStat", &Princess_Cntr::GetBattleStat);
    c.method("SliderSetting", &Princess_Cntr::SliderSetting);
    c.method("ResetStatusMark", &Princess_Cntr::ResetStatusMark);
    c.method("StaminaRegen", &Princess_Cntr::StaminaRegen);
    c.method("SliderUpdate", &Princess_Cntr::SliderUpdate);
    c.method("Talk", &Princess_Cntr::Talk);
    c.method("TalkClose", &Princess_Cntr::TalkClose);
    c.method("Attack", &Princess_Cntr::Attack);
    c.method("Buff", &Princess_Cntr::Buff);
    c.method("MoveRight", &Princess_Cntr::MoveRight);
    c.method("CancelTarget", &Princess_Cntr::CancelTarget);
    c.method("OpenCancelTargetButton", &Princess_Cntr::OpenCancelTargetButton);
    c.method("CloseCancelTargetButton", &Princess_Cntr::CloseCancelTargetButton);
    c.method("InitAction", &Princess_Cntr::InitAction);
    c.method("DefensiveEnd", &Princess_Cntr::DefensiveEnd);
    c.routine("IE_Buff", &Princess_Cntr::IE_Buff);
    c.method("OpenPrincessActionMenu", &Princess_Cntr::OpenPrincessActionMenu);
    c.method("SelectPrincessAction", &Princess_Cntr::SelectPrincessAction);
    c.method("SelectedByTeam", &Princess_Cntr::SelectedByTeam);
    c.method("ClosePrincessActionMenu", &Princess_Cntr::ClosePrincessActionMenu);
    c.method("ChangeColorWhite", &Princess_Cntr::ChangeColorWhite);
    c.method("ChangeColorBlack", &Princess_Cntr::ChangeColorBlack);
    c.field("Status", &Princess_Cntr::Status);
    c.field("Status_Guard", &Princess_Cntr::Status_Guard);
    c.field("Princess_Type", &Princess_Cntr::Princess_Type);
    c.field("Princess_No", &Princess_Cntr::Princess_No);
    c.field("Princess_Position", &Princess_Cntr::Princess_Position);
    c.field("BehaviorMax_YN", &Princess_Cntr::BehaviorMax_YN);
    c.field("Danger_YN", &Princess_Cntr::Danger_YN);
    c.field("HP", &Princess_Cntr::HP);
    c.field("HP_MAX", &Princess_Cntr::HP_MAX);
    c.field("EXP", &Princess_Cntr::EXP);
    c.field("EXP_MAX", &Princess_Cntr::EXP_MAX);
    c.field("ST", &Princess_Cntr::ST);
    c.field("ST_Regen", &Princess_Cntr::ST_Regen);
    c.field("Behavior", &Princess_Cntr::Behavior);
    c.field("Max_Behavior", &Princess_Cntr::Max_Behavior);
    c.field("Physics_Damage", &Princess_Cntr::Physics_Damage);
    c.field("Critical_Percent", &Princess_Cntr::Critical_Percent);
    c.field("Physics_Defence", &Princess_Cntr::Physics_Defence);
    c.field("Bleeding_Amount", &Princess_Cntr::Bleeding_Amount);
    c.field("Poison_Amount", &Princess_Cntr::Poison_Amount);
    c.field("GoodMarkCount", &Princess_Cntr::GoodMarkCount);
    c.field("TicCount", &Princess_Cntr::TicCount);
    c.field("Gaurd_Count", &Princess_Cntr::Gaurd_Count);
}
ENG_REGISTER_SCRIPT(Princess_Cntr)
