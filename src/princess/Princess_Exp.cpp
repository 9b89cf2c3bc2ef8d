// Princess_Cntr: experience from fallen enemies, the level-up with its show and its reports to the
// online service, and the one practice level a day of the story. Level and EXP are saved at
// every gain, so nothing is lost when a battle is left half-way.
#include <cmath>
#include <cstdio>

#include "battle/Battle_Manager_Cntr.h"
#include "core/CombatRules.h"
#include "core/Common.h"
#include "core/Data_Manager_Cntr.h"
#include "core/Keys.h"
#include "core/Princess.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "princess/Princess_Cntr.h"
#include "services/GPGS.h"

namespace {

// A gain as the numbers show it: plain decimals without trailing zeros ("22.5", "15").
std::string plainNumber(float v) {
    // Even the largest float fits: a sign, 39 digits, the point and six decimals are 47
    // characters.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(v));
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The zeros are stripped only as far as the point, so "100.000000" becomes "100." and then
    // "100", not "1". A tiny negative value prints as "-0.000000" and would end as "-0", which is
    // turned into "0".
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

}  // namespace

// Sends a worded number as a list whose order is fixed: kind, value, place, scale, parent, text.
// The value stays 0 because the text in the last slot carries what is shown. The list is built in
// the shared arr, so it is cleared first.
void Princess_Cntr::sendTextNumber(const char* kind, const std::string& text, const eng::Vec3& at, float scale,
                                   eng::GameObject* parent) {
    if (!Damage_Value_Manager) return;
    arr.clear();
    arr.push_back(eng::Value(kind));
    arr.push_back(eng::Value(0.0f));
    arr.push_back(eng::Value(at));
    arr.push_back(eng::Value(scale));
    arr.push_back(parent ? eng::Value(eng::ObjectRef(parent)) : eng::Value());
    arr.push_back(eng::Value(text));
    eng::SendMessage(Damage_Value_Manager.get(), "CallDamageValue", eng::Value(arr));
}

// Gives null for a princess in any position but "Support" or "Tag", and callers take null as "no
// panel to write on".
eng::GameObject* Princess_Cntr::panelPortrait() const {
    const eng::ObjectRef& panel = Princess_Position == "Support" ? Support
                                  : Princess_Position == "Tag"   ? Tager
                                                                 : eng::ObjectRef();
    return panel ? panel->FindChild("Img_Princess_Portrait") : nullptr;
}

// The portrait must not be null. With the portrait's middle at (300, -150), the pad's at (0, 0)
// and a raise of 50, the local point is (300, -100), which the pad then turns into a world
// position.
eng::Vec3 Princess_Cntr::panelPoint(const eng::GameObject* portrait, float raise) const {
    // The panels hang from the pad's corners by their anchors, which the transform chain does
    // not see; a number is placed from the pad's middle, so take where the portrait is drawn.
    const eng::GameObject* pad = CanvasPad.get();
    if (!pad) return portrait->position() + eng::Vec3{0, raise, 0};
    const eng::Vec3 offset = eng::Layout::canvasRect(portrait).center() - eng::Layout::canvasRect(pad).center();
    return pad->transformPoint(eng::Vec3{offset.x, offset.y + raise, 0});
}

// Adds the potion's bonus, counts the gain in the battle's totals and lets CombatRules::AddExp
// work out the new level, EXP and EXP_MAX. The gain is shown as a number only while the goal is
// not reached; on a level-up the "LV Up" show takes its place, and a goal reached without a
// level-up shows neither.
void Princess_Cntr::GetExp(float ExpAmount) {
    if (!PrincessClass) {
        eng::Log::error("Princess_Cntr.GetExp: " + gameObject()->path() + " has no Princess record");
        return;
    }
    Princess& record = *PrincessClass;
    const float gain =
        CombatRules::ExpGain(ExpAmount, Common::getPotionBuffNo(eng::Prefs().GetString(Keys::ExpBuffType)));
    if (BMC)
        if (float* total = BMC->ExpAmount(Princess_No)) *total += gain;
    const CombatRules::ExpStep step =
        CombatRules::AddExp({record.LV, EXP, EXP_MAX}, gain, Data_Manager_Cntr::MaxPrincessLevel);
    EXP = step.after.exp;
    EXP_MAX = step.after.expMax;

    if (step.reached) {
        if (step.levelUp) {
            // Stopping first keeps a single show running when two level-ups come close together.
            // The show reads no level, so it may start before the new one is written below.
            StopCoroutine("IE_LevelUp");
            StartCoroutine(IE_LevelUp(), "IE_LevelUp");
            record.LV = step.after.level;
            HP = HP_MAX;
            if (BMC)
                if (float* levels = BMC->LevelAmount(Princess_No)) *levels += 1;
            reportLevel(record.LV);
        }
    } else {
        sendTextNumber("Exp", plainNumber(gain) + " Exp", damageValuePoint(), 2, nullptr);
        if (eng::GameObject* portrait = panelPortrait())
            sendTextNumber("Exp_Support", "+ " + plainNumber(gain) + " Exp", panelPoint(portrait, 50), 2,
                           CanvasPad.get());
    }
    // Saving comes last because it must also take in the level written to the record above.
    record.EXP = CombatRules::StoredExp(EXP);
    record.SavePrincessLevelAndExp();
}

// Reports the level to its board, then every achievement that is due and not yet marked "Y". GPGS
// writes that mark only after the service has accepted the report, so one that failed is sent
// again at the next level-up.
void Princess_Cntr::reportLevel(int32_t level) {
    if (!GPGS) return;
    ht.clear();
    ht.set("Score", eng::Value(static_cast<int>(level)));
    const std::string board = GPGS::LevelBoard(Princess_Type);
    // A type with no board of its own, such as "L", sends the score without a "BoardID", and
    // GPGS::SendBoardScore drops it.
    if (!board.empty()) ht.set("BoardID", eng::Value(board));
    eng::SendMessage(GPGS.get(), "SendBoardScore", eng::Value(ht));
    // All the steps passed so far are tried, not just the newest: level 17 sends 5, 10 and 15
    // unless they are already marked.
    for (int n = 5; n <= 60; n += 5) {
        const std::string name = Keys::Achievement_Level(Princess_Type, n);
        if (level >= n && eng::Prefs().GetString(name) != "Y")
            eng::SendMessage(GPGS.get(), "SendAchievement", eng::Value(name));
    }
    for (const char* x : {"B", "D", "E", "F", "G", "H"}) {
        if (eng::Prefs().GetString(Keys::Princess_Have_YN(x)) == "Y" &&
            eng::Prefs().GetString(Keys::Achievement_Get(x)) != "Y")
            eng::SendMessage(GPGS.get(), "SendAchievement", eng::Value(Keys::Achievement_Get(x)));
    }
}

// Gives one level without touching EXP. The day of the last practice is kept in the settings, so a
// second call on the same day returns before anything changes, even after a restart. Unlike GetExp
// it neither refills HP nor reports the level.
void Princess_Cntr::StoryLevelUp() {
    if (!PrincessClass) {
        eng::Log::error("Princess_Cntr.StoryLevelUp: " + gameObject()->path() + " has no Princess record");
        return;
    }
    eng::SettingsStore& prefs = eng::Prefs();
    const int day = prefs.GetInt(Keys::Day);
    if (prefs.GetInt(Keys::DayPractice) == day) return;
    PrincessClass->LV += 1;
    PrincessClass->SavePrincessLevelAndExp();
    StartCoroutine(IE_LevelUp(), "IE_LevelUp");
    prefs.SetInt(Keys::DayPractice, day);
}

// Only the show: the level itself is changed and saved by the callers, so stopping this routine
// loses no progress.
eng::Routine Princess_Cntr::IE_LevelUp() {
    callEffect("Ani_Level_Up", ownPointPosition("Foot") + eng::Vec3{0, -0.5f, 0}, {1.2f, 1.2f, 0}, {0, 0, 0},
               gameObject()->FindChild("PrincessPositionPoint"));
    sendClip(Sound_Manager, "LevelEffect");
    sendTextNumber("Exp", "LV Up", damageValuePoint(), 3, nullptr);
    if (eng::GameObject* portrait = panelPortrait())
        sendTextNumber("Exp_Support", "LV Up", panelPoint(portrait, 50), 2, CanvasPad.get());
    co_await eng::NextFrame();
}

void Princess_Cntr::ReflectExp(eng::ClassBuilder<Princess_Cntr>& c) {
    c.method("GetExp", &Princess_Cntr::GetExp);
    c.method("StoryLevelUp", &Princess_Cntr::StoryLevelUp);
    c.routine("IE_LevelUp", &Princess_Cntr::IE_LevelUp);
}
