// Princess_Cntr: the skills of her action menu, the guard of G and L, the skill cut-in, the skill
// window button, the step back, and the skin she is dressed in.
#include <array>
#include <string_view>

#include "battle/TeamControl_Manager_Cntr.h"
#include "core/Common.h"
#include "core/Keys.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SettingsStore.h"
#include "platform/Tween.h"
#include "platform/TweenShortcuts.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "princess/Princess_Cntr.h"

namespace {

// A skill of her menu that she pays herself: her letter and the skill number name the cost slot,
// whether she steps to the front first, and what else the skill does.
enum class Extra : uint8_t { None, ReleaseAfter07, DropGuard };
struct SkillRow {
    std::string_view letters;  // every letter the row is for
    std::string_view no;
    int slot;
    bool stepsFront;
    Extra extra;
};
constexpr std::array<SkillRow, 14> kSkillRows{{
    {"A", "1", 2, true, Extra::None},
    {"A", "2", 3, true, Extra::None},
    {"B", "1", 2, true, Extra::None},
    {"D", "1", 2, true, Extra::None},
    {"D", "2", 4, true, Extra::ReleaseAfter07},
    {"E", "1", 2, true, Extra::None},
    {"F", "1", 1, true, Extra::None},
    {"F", "2", 4, true, Extra::None},
    {"GL", "1", 2, true, Extra::DropGuard},
    {"H", "1", 1, true, Extra::None},
    {"J", "1", 2, false, Extra::None},
    {"K", "1", 1, false, Extra::None},
    {"K", "2", 2, false, Extra::None},
    {"GL", "defensive_start", 1, false, Extra::None},
}};

const SkillRow* skillRow(const std::string& letter, const std::string& no) {
    if (letter.size() != 1) return nullptr;
    for (const SkillRow& r : kSkillRows)
        if (r.no == no && r.letters.find(letter[0]) != std::string_view::npos) return &r;
    return nullptr;
}

constexpr const char* kDefenceStart = "Sprite/Item/Skill/DefenceStart";
constexpr const char* kDefenceEnd = "Sprite/Item/Skill/DefenceEnd";

bool isGuarder(const std::string& letter) { return letter == "G" || letter == "L"; }

std::string controllerPath(const std::string& letter, int skin) {
    return "Sprite/Princess/Motion/Princess_" + letter + "/Skin_" + std::to_string(skin) + "/Princess_" + letter;
}

}  // namespace

int Princess_Cntr::SkillCostSlot(const std::string& letter, const std::string& No) {
    const SkillRow* row = skillRow(letter, No);
    return row ? row->slot : -1;
}

int Princess_Cntr::WornSkin(const std::string& letter) {
    const int stored = eng::Prefs().GetInt(Keys::Princess_Skin(letter));
    if (stored == 0) return 0;
    // A restored save can name a skin her letter never had; without its motion she could never
    // return to rest and the team would wait for her for ever.
    if (stored > 0 && eng::Resources::resolve(controllerPath(letter, stored), {".xml"})) return stored;
    eng::Log::warn("Princess_Cntr: princess " + letter + " has no skin " + std::to_string(stored) +
                   "; she wears skin 0");
    return 0;
}

std::string Princess_Cntr::MotionPath(const std::string& letter) { return controllerPath(letter, WornSkin(letter)); }

void Princess_Cntr::setSkillButtonPicture(const char* sprite) {
    if (!Image_Button_Skill_1) return;
    Image_Button_Skill_1->sprite = sprite;
    if (eng::GameObject* inner = Image_Button_Skill_1->gameObject()->FindChild("Image"))
        if (auto* img = inner->GetComponent<eng::Image>()) img->sprite = sprite;
}

void Princess_Cntr::stepToFront() {
    if (!TCM) return;
    eng::SendMessage(TCM->gameObject(), "MoveRight");
    eng::SendMessage(TCM->gameObject(), "MoveRight");
}

void Princess_Cntr::strikeMotion() {
    // Until real motion frames exist, her figure lunges at the enemy line and comes back, so a
    // strike is visible in the window.
    eng::GameObject* body = gameObject()->FindChild("Body");
    if (!body) return;
    if (eng::Tweens::isTweening(body)) return;
    const float restX = body->localPosition().x;
    eng::Sequence lunge = eng::Tweens::sequence(body);
    lunge.append(eng::Tweens::moveLocalX(body, restX + 0.6f, 0.12).setEase(eng::Ease::OutQuad))
        .appendInterval(0.25)
        .append(eng::Tweens::moveLocalX(body, restX, 0.25).setEase(eng::Ease::InQuad));
}

void Princess_Cntr::Skill(const std::string& No) {
    sendClip(UI_Sound_Manager, "ButtonClick_1");
    const bool guard = No == "defensive_start";
    if (guard && isGuarder(Princess_Type) && Status_Guard == "Guard") {
        DefensiveEnd();
        if (own_.menu) own_.menu->SetActive(false);
        if (TCM) TCM->InitAction();
        setSkillButtonPicture(kDefenceStart);
        sendClip(Sound_Manager, "Princess_Shield_Down_" + Princess_Type);
        return;
    }
    if (const SkillRow* row = skillRow(Princess_Type, No)) {
        const float price = static_cast<float>(priceOf(row->slot));
        if (Behavior < price) return;
        Behavior -= price;
        if (row->stepsFront) stepToFront();
        if (row->extra == Extra::ReleaseAfter07) Invoke("InitAction", 0.7);
        if (row->extra == Extra::DropGuard) {
            // A skill out of the guard drops it at once, without the guard's end motion.
            Status_Guard = "Idle";
            setSkillButtonPicture(kDefenceStart);
        }
        if (guard) {
            Status_Guard = "Guard";
            setSkillButtonPicture(kDefenceEnd);
            sendClip(Sound_Manager, "Princess_Shield_Up_" + Princess_Type);
        }
    }
    if (own_.menu) own_.menu->SetActive(false);
    if (guard) {
        if (TCM) TCM->InitAction();
    } else if (TCM) {
        TCM->TeamAttack_No = Princess_No;
        TCM->Selected_Princess_No = Princess_No;
        TCM->TeamAttack_Status = "Attacking";
    }
    const bool numbered = No.size() == 1 && No[0] >= '1' && No[0] <= '6';
    if (AnimatorPrincess) AnimatorPrincess->SetTrigger(numbered ? "skill_" + No : No);
    if (!guard) strikeMotion();
}

void Princess_Cntr::SkillPortrait(float DoTime) { StartCoroutine(IE_SkillPortrait(DoTime), "IE_SkillPortrait"); }

eng::Routine Princess_Cntr::IE_SkillPortrait(float DoTime) {
    eng::GameObject* cutIn = CanvasSkillPortrait ? CanvasSkillPortrait->FindChild("SkillPortrait") : nullptr;
    if (!cutIn) {
        eng::Log::warn("Princess_Cntr.SkillPortrait: no \"CanvasSkillPortrait\"/\"SkillPortrait\"");
        co_return;
    }
    eng::GameObject* portrait = cutIn->Find("Mask_Princess/Img_Princess");
    eng::GameObject* caption = cutIn->FindChild("Txt_Princess");
    if (!portrait || !caption) {
        eng::Log::warn("Princess_Cntr.SkillPortrait: the cut-in lacks its portrait or caption");
        co_return;
    }
    if (auto* img = portrait->GetComponent<eng::Image>())
        img->sprite = "Sprite/Princess/Portrait/Princess_" + Princess_Type + "_Skill";
    const eng::Vec3 p0 = portrait->localPosition();
    const eng::Vec3 t0 = caption->localPosition();
    portrait->setLocalPosition(p0 + eng::Vec3{1100, 0, 0});
    caption->setLocalPosition({-753, -391, 0});
    cutIn->SetActive(true);

    eng::Tweens::moveLocal(portrait, p0, DoTime).setEase(eng::Ease::OutExpo);
    eng::Tweens::moveLocal(caption, t0, DoTime).setEase(eng::Ease::OutExpo);
    co_await eng::WaitForSeconds(DoTime);

    eng::Tweens::moveLocal(portrait, p0 + eng::Vec3{-1100, 0, 0}, DoTime).setEase(eng::Ease::InExpo);
    eng::Tweens::moveLocal(caption, {1681, 239, 0}, DoTime).setEase(eng::Ease::InExpo);
    co_await eng::WaitForSeconds(DoTime);

    // The slide-out may end in this very frame; it must not land after the reset.
    eng::Tweens::kill(portrait);
    eng::Tweens::kill(caption);
    portrait->setLocalPosition(p0);
    caption->setLocalPosition(t0);
    cutIn->SetActive(false);
}

void Princess_Cntr::OpenSkillWindow() {
    sendClip(UI_Sound_Manager, "ButtonClick_1");
    eng::GameObject* inventory = eng::Find("Inventory_Manager");
    if (!inventory) {
        eng::Log::warn("Princess_Cntr.OpenSkillWindow: no \"Inventory_Manager\" in the scene");
        return;
    }
    eng::SendMessage(inventory, "OpenSkillWindow", eng::Value(Princess_Type));
}

void Princess_Cntr::MoveLeft() {
    // Nothing sends it today; it keeps the same selection guard as the step forward.
    MoveRight();
}

void Princess_Cntr::ReflectCommands(eng::ClassBuilder<Princess_Cntr>& c) {
    c.method("Skill", &Princess_Cntr::Skill);
    c.method("SkillPortrait", &Princess_Cntr::SkillPortrait);
    c.routine("IE_SkillPortrait", &Princess_Cntr::IE_SkillPortrait);
    c.method("OpenSkillWindow", &Princess_Cntr::OpenSkillWindow);
    c.method("MoveLeft", &Princess_Cntr::MoveLeft);
}
