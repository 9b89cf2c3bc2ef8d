// The battle director's clock: the fighters' ticks, the floor marks, the potion buffs and keys,
// the ranking clock, the waves and the end of the battle.
#include "battle/Battle_Manager_Cntr.h"

#include "battle/Battle_Manager_Parts.h"
#include "battle/EnemyTeamControl_Manager_Cntr.h"
#include "battle/TeamControl_Manager_Cntr.h"
#include "core/Common.h"
#include "enemy/Enemy_Cntr.h"
#include "menus/System_Manager_Cntr.h"
#include "platform/Audio.h"
#include "platform/TweenShortcuts.h"
#include "princess/Princess_Cntr.h"
#include "services/GPGS.h"
#include "story/Chat_Manager_Cntr.h"

using namespace director;

// ---- Clock --------------------------------------------------------------------------------------------

void Battle_Manager_Cntr::cachePrincesses() {
    // Rebuilds the list from the "Princess" tag. Princesses[i] and slot i must describe the same
    // fighter, because StaminaRegen_Princess pairs them by index.
    Princesses.clear();
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Princess")) Princesses.emplace_back(o);
    // All five slots are emptied first, so one with no fighter, or whose object has no
    // Princess_Cntr, stays null and is skipped by the tick instead of pointing at a fighter from
    // an earlier call.
    for (int i = 0; i < 5; ++i) PrincessCntrAt(i) = nullptr;
    for (size_t i = 0; i < Princesses.size(); ++i) {
        auto* pc = componentOf<Princess_Cntr>(Princesses[i]);
        if (!pc) continue;
        if (i < 5) PrincessCntrAt(static_cast<int>(i)) = pc;
        pc->SliderSetting();
    }
}

void Battle_Manager_Cntr::cacheEnemies() {
    // Same pairing as in cachePrincesses, for the enemies. It runs again in BattleStart because
    // each later wave brings new enemies, and NextWave does not pass through BattleStart_Slow.
    Enemies.clear();
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy")) Enemies.emplace_back(o);
    for (int i = 0; i < 5; ++i) EnemyCntrAt(i) = nullptr;
    for (size_t i = 0; i < Enemies.size(); ++i) {
        auto* ec = componentOf<Enemy_Cntr>(Enemies[i]);
        if (!ec) continue;
        if (i < 5) EnemyCntrAt(static_cast<int>(i)) = ec;
        ec->SliderSetting();
    }
}

void Battle_Manager_Cntr::BattleStart_Slow(float SlowTime) {
    // Entry for the first wave. Later waves come from NextWave straight to BattleStart, so what is
    // done here, such as starting the princess tick and taking a key, is not repeated for them.
    if (abandoned_) return;
    // Both action locks free.
    if (TCM) TCM->InitAction();
    if (ETCM) ETCM->InitAction();
    // The fighters, cached for the ticks.
    cachePrincesses();
    cacheEnemies();
    // The princess tick.
    CancelInvoke("StaminaRegen_Princess");
    InvokeRepeating("StaminaRegen_Princess", 0.1, 0.1);
    // The battle proper.
    Invoke("BattleStart", SlowTime);
    // One key per battle of the first team, while the key system is on.
    if (Data_Manager_Cntr::KeyOnOff == "Y" && prefs().GetString(Keys::TeamType) == "A")
        prefs().SetInt(Keys::Key, prefs().GetInt(Keys::Key) - 1);
}

void Battle_Manager_Cntr::BattleStart() {
    // Runs once per wave: SlowTime after BattleStart_Slow, then 0.7 s after each NextWave that has
    // a wave left. Whatever is started here has to cope with being started again.
    if (abandoned_) return;
    eng::SettingsStore& store = prefs();
    // The wave just created.
    cacheEnemies();

    // Boss entrance on the last wave, or the dungeon's music when none plays.
    bool boss = false;
    // Wave counts from zero, so with three waves the last is Wave 2. A boss in an earlier wave
    // gets no entrance.
    if (Wave == TotalWaveCount - 1)
        for (const eng::ObjectRef& e : Enemies)
            if (auto* ec = componentOf<Enemy_Cntr>(e); ec && eng::contains(ec->Enemy_Type, "Boss")) boss = true;
    if (boss) {
        BossAppear();
    } else if (!Main_Bgm || !Main_Bgm->hasClip()) {
        // Reached only when nothing is loaded to play, so music already running carries on from
        // wave to wave.
        eng::SendMessage(Sound_Manager.get(), "MainBgmChange",
                         eng::Value("Dungeon_" + store.GetString(Keys::DungeonType)));
    }

    CheckEnemyBabyCount();

    // Ranking clock.
    switch (store.GetInt(Keys::Rank_Dungeon_Mode)) {
        // Mode 0 is a battle without a ranking clock and hides both displays. Modes 1 and 3 run
        // for 30 seconds, 2 and 4 for 60; another value leaves the displays as they are.
        case 0:
            setActive(TimeLimit, false);
            setActive(TotalDamage, false);
            break;
        case 1:
        case 3:
            SetTimeLimit(30);
            SetTotalDamage();
            break;
        case 2:
        case 4:
            SetTimeLimit(60);
            SetTotalDamage();
            break;
        default: break;
    }

    // Timers, each begun anew.
    CancelInvoke("StaminaRegen_Enemy");
    // The first enemy tick comes a full second after the wave starts, then ten a second like the
    // princesses' tick. The cancel above keeps the previous wave's timer from running alongside
    // this one.
    InvokeRepeating("StaminaRegen_Enemy", 1.0, 0.1);
    if (Data_Manager_Cntr::KeyOnOff == "Y") {
        CancelInvoke("KeyTimeMinus");
        InvokeRepeating("KeyTimeMinus", 1.0, 1.0);
    }
    CancelInvoke("PotionBuffTimeMinus");
    InvokeRepeating("PotionBuffTimeMinus", 1.0, 1.0);

    // Wave banner.
    const std::string count = std::to_string(static_cast<int64_t>(Wave) + 1) + " / " + std::to_string(TotalWaveCount);
    // The count is shown from one: Wave 0 of 3 gives "BATTLE 1 / 3" in chapter 0, and "TEAM A 1 /
    // 3" for team A in other chapters.
    const std::string banner = store.GetInt(Keys::DungeonChapter) == 0
                                   ? "BATTLE " + count
                                   : "TEAM " + store.GetString(Keys::TeamType) + " " + count;
    if (auto* sm = componentOf<System_Manager_Cntr>(System_Manager)) sm->WaveMessage(banner, 2.0f);
}

void Battle_Manager_Cntr::StaminaRegen_Princess() {
    eng::Engine& engine = eng::Engine::current();
    // There are only five component slots, so fighters past the fifth are listed but not ticked.
    const size_t count = std::min<size_t>(Princesses.size(), 5);
    for (size_t i = 0; i < count; ++i) {
        eng::GameObject* o = Princesses[i].get();
        Princess_Cntr* pc = PrincessCntrAt(static_cast<int>(i));
        if (!o || !pc) continue;
        engine.guard(o, "Princess_Cntr.StaminaRegen", [pc] { pc->StaminaRegen(); });
        if (!Princesses[i]) continue;  // the step may have ended her
        engine.guard(o, "Princess_Cntr.SliderUpdate", [pc] { pc->SliderUpdate(); });
    }
    // The floor marks age on this tick, so their lifetime depends on its 0.1 s interval.
    CheckFloorBuffMark();
}

void Battle_Manager_Cntr::StaminaRegen_Enemy() {
    eng::Engine& engine = eng::Engine::current();
    const size_t count = std::min<size_t>(Enemies.size(), 5);
    for (size_t i = 0; i < count; ++i) {
        eng::GameObject* o = Enemies[i].get();
        Enemy_Cntr* ec = EnemyCntrAt(static_cast<int>(i));
        if (!o || !ec) continue;
        engine.guard(o, "Enemy_Cntr.StaminaRegen", [ec] { ec->StaminaRegen(); });
        if (!Enemies[i]) continue;
        engine.guard(o, "Enemy_Cntr.SliderUpdate", [ec] { ec->SliderUpdate(); });
    }
}

void Battle_Manager_Cntr::CheckFloorBuffMark() {
    // Drains every mark first, then lays out those still showing. At 0.01 a tick and ten ticks a
    // second, a full mark lasts about ten seconds.
    FloorBuffMarkPositionNo = 0;
    for (int i = 0; i < 9; ++i)
        if (eng::Image* mark = FloorMark(i)) mark->fillAmount = mark->fillAmount - 0.01f;
    for (int i = 0; i < 9; ++i) {
        eng::Image* mark = FloorMark(i);
        if (!mark) continue;
        eng::GameObject* o = mark->gameObject();
        if (mark->fillAmount <= 0.0f) {
            if (o->activeSelf()) o->SetActive(false);
            continue;
        }
        if (!o->activeSelf()) o->SetActive(true);
        // Positions are handed out in order to the visible marks only, so they close up as others
        // expire: if just marks 0 and 2 remain, they take positions 0 and 1. A mark beyond the
        // last position stays where it is.
        if (static_cast<size_t>(FloorBuffMarkPositionNo) < arrFloorBuffMarkPosition.size())
            o->setLocalPosition(arrFloorBuffMarkPosition[static_cast<size_t>(FloorBuffMarkPositionNo)]);
        ++FloorBuffMarkPositionNo;
    }
}

// ---- Potion buffs and keys ----------------------------------------------------------------------------

void Battle_Manager_Cntr::PotionBuffTimeMinus() {
    eng::SettingsStore& store = prefs();
    // Each timer stops at zero. The icons are refreshed after the countdown, so a buff going from
    // 1 to 0 loses its icon in the same tick.
    if (const int t = store.GetInt(Keys::ExpBuffTime); t > 0) store.SetInt(Keys::ExpBuffTime, t - 1);
    if (const int t = store.GetInt(Keys::BehaviorBuffTime); t > 0) store.SetInt(Keys::BehaviorBuffTime, t - 1);
    CheckPotionBuff();
}

void Battle_Manager_Cntr::CheckPotionBuff() {
    // Counts the icons shown so far and serves as the index of the next free position. With only
    // the second buff running, its icon takes the first position.
    BuffCount = 0;
    auto show = [this](const char* timeKey, const char* typeKey, eng::ObjectRef& icon) {
        eng::SettingsStore& store = prefs();
        const int t = store.GetInt(timeKey);
        if (t <= 0) {
            setActive(icon, false);
            store.SetString(typeKey, "");
            return;
        }
        // Tested after the expiry branch, so an expired buff's stored kind is cleared even when
        // there is no icon to update.
        if (!icon) return;
        if (eng::GameObject* type = icon->Find("Img_BuffType"))
            if (auto* img = type->GetComponent<eng::Image>())
                img->sprite = "Sprite/Item/Potion/" + store.GetString(typeKey);
        // Minutes, then seconds: 125 seconds left reads "2 : 5".
        setText(icon.get(), "Txt_Time", std::to_string(t / 60) + " : " + std::to_string(t % 60));
        if (static_cast<size_t>(BuffCount) < arrPotionBuffPosition.size())
            icon->setLocalPosition(arrPotionBuffPosition[static_cast<size_t>(BuffCount)]);
        icon->SetActive(true);
        ++BuffCount;
    };
    show(Keys::ExpBuffTime, Keys::ExpBuffType, ExpBuff);
    show(Keys::BehaviorBuffTime, Keys::BehaviorBuffType, BehaviorBuff);
}

void Battle_Manager_Cntr::KeyTimeMinus() {
    eng::SettingsStore& store = prefs();
    const int key = store.GetInt(Keys::Key);
    // With the keys at the maximum or above, the countdown is frozen, and it resumes from the
    // stored value once a key is spent.
    if (key >= Data_Manager_Cntr::KeyMax) return;
    const int left = store.GetInt(Keys::KeyTime);
    // The key is granted on the tick that finds zero, not on the one that reaches it: from 2 the
    // ticks leave 1, then 0, and the third adds the key and refills the countdown.
    if (left >= 1) {
        store.SetInt(Keys::KeyTime, left - 1);
    } else {
        store.SetInt(Keys::KeyTime, Data_Manager_Cntr::KeyTime);
        store.SetInt(Keys::Key, key + 1);
    }
}

// ---- Ranking clock and damage total -------------------------------------------------------------------

int32_t Battle_Manager_Cntr::DamageTotal() const {
    // Summed in double precision, so five large totals neither lose their units nor overflow; the
    // whole number is held within 32 bits before it is converted.
    const double sum = static_cast<double>(Princess_1_DealAmount) + Princess_2_DealAmount + Princess_3_DealAmount +
                       Princess_4_DealAmount + Princess_5_DealAmount;
    // Fractions round up, so 10.5 becomes 11. NaN has to be caught before the range checks, since
    // it fails both comparisons and would reach the integer conversion, which is undefined for it.
    const double up = std::ceil(sum);
    if (std::isnan(up)) return 0;
    if (up >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (up <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(up);
}

void Battle_Manager_Cntr::SetTimeLimit(float TimeL) {
    LimitTime = TimeL;
    setText(TimeLimit.get(), "Txt_Value", Common::ChangeFloatTostring2(LimitTime));
    setActive(TimeLimit, true);
    InvokeRepeating("TimeLimitMinus", 0.01, 0.01);
}

void Battle_Manager_Cntr::TimeLimitMinus() {
    // A battle that already ended another way has recorded its score; the clock only stops.
    if (BattleEnd_YN == "Y") {
        CancelInvoke("TimeLimitMinus");
        return;
    }
    LimitTime = LimitTime - 0.01f;
    // Zero still counts as time left, so the battle ends on the first tick that goes below it.
    if (LimitTime >= 0.0f) {
        setText(TimeLimit.get(), "Txt_Value", Common::ChangeFloatTostring2(LimitTime));
        return;
    }
    // Time is up.
    setText(TimeLimit.get(), "Txt_Value", "0");
    // The flag makes NextWave return early, so a wave cleared after time is up starts nothing
    // more. Running out of time is shown as a win, since these modes are scored by damage.
    BattleEnd_YN = "Y";
    BattleEndTime = eng::Clock::now();
    StartCoroutine("IE_ShowResult", eng::Value("Win"));
    CancelInvoke("TimeLimitMinus");
    recordRankingScore();
}

void Battle_Manager_Cntr::stopRankingClock() {
    // The running timer doubles as the sign that the score is still to be recorded. Once
    // TimeLimitMinus has cancelled it, or if the mode never started it, this does nothing, so a
    // battle is not scored twice.
    if (!IsInvoking("TimeLimitMinus")) return;
    CancelInvoke("TimeLimitMinus");
    recordRankingScore();
}

void Battle_Manager_Cntr::recordRankingScore() {
    const int32_t total = DamageTotal();
    const int mode = prefs().GetInt(Keys::Rank_Dungeon_Mode);
    const std::string key = Keys::Max_Damage_Mode(mode);
    // Only a strictly higher total is stored and sent; equalling the best sends nothing.
    if (prefs().GetInt(key) >= total) return;
    prefs().SetInt(key, total);
    sendBoardScore(total, GPGS::RankModeBoard(mode));
}

void Battle_Manager_Cntr::sendBoardScore(int32_t score, std::string_view board) {
    // The table is a shared member, so it is emptied before each use to keep earlier entries out
    // of the message.
    ht.clear();
    ht.set("Score", eng::Value(score));
    ht.set("BoardID", eng::Value(std::string(board)));
    eng::SendMessage(eng::Find("GPGS"), "SendBoardScore", eng::Value(ht));
}

void Battle_Manager_Cntr::SetTotalDamage() {
    setText(TotalDamage.get(), "Txt_Value", "0");
    setActive(TotalDamage, true);
    // The display uses the same DamageTotal as the recorded score, so both round and clamp alike.
    InvokeRepeating("TotalDamagePlus", 0.1, 0.1);
}

void Battle_Manager_Cntr::TotalDamagePlus() { setText(TotalDamage.get(), "Txt_Value", std::to_string(DamageTotal())); }

// ---- Waves and the end --------------------------------------------------------------------------------

void Battle_Manager_Cntr::NextWave() {
    // After a defeat or a time-out no further wave is laid out and no best is raised.
    if (BattleEnd_YN == "Y") return;
    eng::SettingsStore& store = prefs();
    // From here Wave equals the number of waves cleared, which is why it can be compared directly
    // with the stored best: clearing the fifth wave gives 5 and beats a best of 4.
    ++Wave;
    // The endless climb's best wave (the climb itself only, not the ranking modes).
    if (store.GetString(Keys::DungeonType) == "UNLIMITED" && store.GetInt(Keys::Rank_Dungeon_Mode) == 0) {
        const std::string best = Keys::DungeonClearCount_Max("UNLIMITED");
        if (Wave > store.GetInt(best)) {
            store.SetInt(best, Wave);
            sendBoardScore(Wave, GPGS::Board_UnlimitedWave);
        }
    }
    // The next wave behind the black fade.
    if (Wave != TotalWaveCount) {
        // The fade to black takes 0.5 s, so the enemies are swapped at 0.6 s, out of sight.
        // BattleStart follows at 0.7 s because it looks up the new enemies by tag and must run
        // after they are created.
        OpenBlack();
        Invoke("SetBattleEnemy", 0.6);
        Invoke("CloseBlack", 0.6);
        Invoke("BattleStart", 0.7);
        return;
    }
    // The last wave is cleared.
    BattleEnd_YN = "Y";
    BattleEndTime = eng::Clock::now();
    CancelInvoke("PotionBuffTimeMinus");
    stopRankingClock();
    auto* chat = componentOf<Chat_Manager_Cntr>(Chat_Manager);
    // The victory path continues through the dialogue engine and starts no result screen here, so
    // a missing one is raised as an error. By then the battle is marked as ended and any ranking
    // score is recorded.
    if (!chat) throw std::runtime_error("no dialogue engine on \"Chat_Manager\" to play the end story");
    chat->Story(std::to_string(store.GetInt(Keys::Day)), "BattleEnd");
}

void Battle_Manager_Cntr::BattleEnd() {
    CancelInvoke("PotionBuffTimeMinus");
    // A defeat in a ranking mode still records the damage dealt up to this point.
    stopRankingClock();
    BattleEndTime = eng::Clock::now();
    StartCoroutine("IE_ShowResult", eng::Value("Lose"));
}

void Battle_Manager_Cntr::CheckEnemyBabyCount() {
    // Counts living enemies that are not bosses. EnemyLastBaby ends up as the last one found, and
    // keeps its earlier value when the count is zero.
    EnemyBabyCount = 0;
    for (eng::GameObject* o : eng::FindGameObjectsWithTag("Enemy")) {
        auto* ec = o->GetComponent<Enemy_Cntr>();
        if (!ec || !(ec->HP > 0.0f) || eng::contains(ec->Enemy_Type, "Boss")) continue;
        EnemyLastBaby = o;
        ++EnemyBabyCount;
    }
}

void Battle_Manager_Cntr::BossAppear() {
    if (bossAppear_.running()) return;  // one entrance at a time
    bossAppear_ = StartCoroutine("IE_BossAppear");
}

eng::Routine Battle_Manager_Cntr::IE_BossAppear() {
    // The old music fades for 0.5 s, the entrance sound plays, and the boss music starts 3 s after
    // the entrance began.
    if (Main_Bgm) eng::Tweens::volume(Main_Bgm, 0.0f, 0.5);
    co_await eng::WaitForSeconds(0.5);
    arr.clear();
    arr.emplace_back("BossAppear");
    eng::SendMessage(Sound_Manager.get(), "CallClip", eng::Value(arr));
    co_await eng::WaitForSeconds(2.5);
    eng::SendMessage(Sound_Manager.get(), "MainBgmChange", eng::Value("Blader_Loop"));
}

void Battle_Manager_Cntr::OpenBlack() {
    // Keep this fade shorter than the 0.6 s NextWave waits, or the change of enemies would show
    // through.
    if (eng::Image* black = blackPanel()) eng::Tweens::fade(black, 1.0f, 0.5);
}

void Battle_Manager_Cntr::CloseBlack() {
    if (eng::Image* black = blackPanel()) eng::Tweens::fade(black, 0.0f, 0.5);
}
