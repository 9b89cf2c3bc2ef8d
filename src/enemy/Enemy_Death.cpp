// An enemy's fall: the last minion's rage, the slow motion of the battle's last kill, the fade,
// boss kill counts, and the signal that its wave is over once the last fade is done.
#include "battle/Battle_Manager_Cntr.h"
#include "battle/EnemyTeamControl_Manager_Cntr.h"
#include "core/Keys.h"
#include "enemy/Enemy_Cntr.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Sprite.h"
#include "platform/Tween.h"
#include "platform/TweenShortcuts.h"

namespace {
// Takes an enemy from its last hit point to its removal. Die marks it fallen at once and starts
// the fade; Callback_Die runs when a fade ends, asks for the next wave if nobody stands, and
// destroys the object. The Status "Die" makes later hits and calls to Die return early, and
// dieCallbackDone_ keeps the ending to one run.
constexpr int kKillThresholds[] = {1, 5, 10, 20, 30, 40, 50, 60};
constexpr double kFadeStep = 0.25;
}  // namespace

void Enemy_Cntr::Die() {
    if (Status == "Die") return;

    // Its own HP is already spent, so the count sees only the others.
    if (BMC) {
        BMC->CheckEnemyBabyCount();
        if (BMC->EnemyBabyCount == 1 && BMC->EnemyLastBaby) eng::SendMessage(BMC->EnemyLastBaby.get(), "Angry");
        // Wave counts from zero: with three waves the last one has Wave 2, and 2 + 1 equals 3.
        if (BMC->TotalWaveCount == BMC->Wave + 1) {
            bool anyAlive = false;
            for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy"))
                if (const Enemy_Cntr* e = o->GetComponent<Enemy_Cntr>(); e && e->HP > 0) anyAlive = true;
            if (!anyAlive) {
                // The killing hit has just started IE_StopSecond, which would set the time scale
                // back to 1 and cut the slow motion short, so it is stopped first.
                StopCoroutine("IE_StopSecond");
                StartCoroutine("IE_SlowMotion");
            }
        }
    }

    if (AnimatorEnemy) AnimatorEnemy->SetTrigger("death");
    Status = "Die";
    CancelInvoke("ChangeColorWhite");

    const auto sprites = gameObject()->GetComponentsInChildren<eng::SpriteRenderer>(true);
    for (eng::SpriteRenderer* s : sprites) {
        eng::Sequence fade = eng::Tweens::sequence(s->gameObject());
        fade.append(eng::Tweens::color(s, eng::Color{0, 0, 0, 1}, kFadeStep).setEase(eng::Ease::InExpo))
            .append(eng::Tweens::color(s, eng::Color{0, 0, 0, 0}, kFadeStep).setEase(eng::Ease::InExpo));
        fade.onComplete([this] { Callback_Die(); });
    }
    // With nothing to fade the wave must still end.
    if (sprites.empty()) Invoke("Callback_Die", 2 * kFadeStep);

    if (Status_Mark)
        if (eng::GameObject* target = Status_Mark->FindChild("Target_Mark")) target->SetActive(false);
    if (ETCM && ETCM->EnemyTeamAttack_No == Enemy_No) ETCM->InitAction();

    if (Enemy_Type.find("Boss") != std::string::npos) {
        eng::SettingsStore& store = eng::Prefs();
        const std::string countKey = Keys::Boss_KillCount(Enemy_Type);
        const int count = store.GetInt(countKey) + 1;
        store.SetInt(countKey, count);
        const std::string code = Enemy_Type.substr(Enemy_Type.find("Boss_") == 0 ? 5 : 0);
        // The goals ascend, so the loop may stop at the first one above the count. At 12 kills it
        // looks at 1, 5 and 10 and sends again those whose stored value is not yet "Y".
        for (int n : kKillThresholds) {
            if (count < n) break;
            const std::string name = Keys::Achievement_Kill(code, n);
            if (store.GetString(name) != "Y" && GPGS) eng::SendMessage(GPGS.get(), "SendAchievement", eng::Value(name));
        }
    }
}

void Enemy_Cntr::Callback_Die() {
    // Every faded sprite reports; the first report does the work.
    if (dieCallbackDone_) return;
    dieCallbackDone_ = true;
    MoveRight();
    MoveRight();
    int standing = 0;
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy"))
        if (const Enemy_Cntr* e = o->GetComponent<Enemy_Cntr>(); e && e->Status != "Die") ++standing;
    // Status decides here, so an enemy still fading already counts as fallen. NextWave_YN turns to
    // "Y" before the message, so a later report does not ask for another wave.
    if (standing == 0 && BMC && BMC->NextWave_YN == "N") {
        BMC->NextWave_YN = "Y";
        if (Battle_Manager) eng::SendMessage(Battle_Manager.get(), "NextWave");
    }
    eng::Destroy(gameObject());
}

// The wait of 0.4 is shorter than the two fade steps of 0.25 each, after which the object running
// this routine is destroyed.
eng::Routine Enemy_Cntr::IE_SlowMotion() {
    eng::Time::setTimeScale(0.1f);
    co_await eng::WaitForSeconds(0.4);
    eng::Time::setTimeScale(1.0f);
}

// Status has to leave "Die", or Hurt, Stun and Die would go on ignoring this enemy.
void Enemy_Cntr::ReLife() {
    ResetStatusMark();
    if (AnimatorEnemy) AnimatorEnemy->SetTrigger("skill_3");
    HP = HP_MAX;
    Status = "Idle";
}
