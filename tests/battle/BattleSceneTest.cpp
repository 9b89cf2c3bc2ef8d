// The "Battle" scene file and the fighter templates: every object the battle finds, laid out as
// a player sees it, and a template for every princess letter and every enemy code.
#include <gmock/gmock.h>

#include "BattleTestFixture.h"
#include "core/Data_Manager_Cntr.h"
#include "core/Lang_Manager_Cntr.h"
#include "core/Princess.h"
#include "enemies/Enemy.h"
#include "enemies/Enemy_Manager_Cntr.h"
#include "platform/Camera.h"
#include "platform/Sprite.h"
#include "platform/Ui.h"

namespace battletest {
namespace {

// Checks the battle scene as it stands right after loading, without playing any of the fight. Each
// test picks a dungeon and a team first and calls loadBattle last, then looks objects up by path
// or through the scene's managers. The first two tests cover the scene itself, its objects and
// then its layout in world and screen space. The other two use the loaded managers as sources: the
// enemy list says which templates must exist, and the language manager supplies a message text.
// The class adds nothing to the fixture, so the tests share only its helpers.
class BattleSceneTest : public BattleFixture {};

TEST_F(BattleSceneTest, SceneHoldsEveryObjectTheBattleFinds) {
    choose("A");
    team({"A"});
    loadBattle();
    const char* const objects[] = {"Manager/Battle_Manager",
                                   "TeamControl_Manager",
                                   "EnemyTeamControl_Manager",
                                   "Enemy_Manager",
                                   "Sound_Manager",
                                   "UI_Sound_Manager",
                                   "Chat_Manager",
                                   "Ani_Manager",
                                   "Damage_Value_Manager",
                                   "System_Manager",
                                   "Lang_Manager",
                                   "Item_Manager",
                                   "GPGS",
                                   "MainCamera",
                                   "Sound/Main_Bgm",
                                   "BG/Dungeon_A/BackGround_4",
                                   "BG/Dungeon_B/BackGround_1",
                                   "Team",
                                   "EnemyTeam",
                                   "FarAway",
                                   "CanvasMain/Black",
                                   "CanvasSystem/Message",
                                   "CanvasSystem/Message_Wave",
                                   "CanvasPad/Support/Menu/Button_Skill_4/Image",
                                   "CanvasPad/Support/Img_Princess_Portrait",
                                   "CanvasPad/Support/Status_Mark/Target_Mark",
                                   "CanvasPad/Support/Txt_Click",
                                   "CanvasPad/Tager/Img_Princess_Portrait",
                                   "CanvasPad/Tager/Status_Mark/Target_Mark",
                                   "CanvasPad/Tager/Chat/ChatText",
                                   "CanvasPad/Buff/ExpBuff/Img_BuffType",
                                   "CanvasPad/Buff/BehaviorBuff/Txt_Time",
                                   "CanvasPad/Buff/FloorBuff/HurtByFloor",
                                   "CanvasPad/TimeLimit/Txt_Value",
                                   "CanvasPad/TotalDamage/Txt_Value",
                                   "CanvasPad/Stage/Txt_Stage",
                                   "CanvasResult/DungeonResultWindow/PrincessStatus/Princess_5",
                                   "CanvasResult/DungeonResultWindow/GetItem/Reward_Gold"};
    // EXPECT rather than ASSERT keeps the loop going, so one run names every missing path instead
    // of stopping at the first.
    for (const char* o : objects) EXPECT_TRUE(path(o)) << o;
    // The numbers are not a continuous run: 5 and 7 are checked for princesses and 7 for enemies,
    // with no point 6 in the list.
    for (const char* p :
         {"PositionPoint_Princess_1", "PositionPoint_Princess_2", "PositionPoint_Princess_3",
          "PositionPoint_Princess_4", "PositionPoint_Princess_Tag", "PositionPoint_Enemy_1", "PositionPoint_Enemy_2",
          "PositionPoint_Enemy_3", "PositionPoint_Enemy_4", "PositionPoint_Dragon", "PositionPoint_Princess_5",
          "PositionPoint_Princess_7", "PositionPoint_Enemy_7"})
        EXPECT_TRUE(path(std::string("PositionPoint/") + p)) << p;
    // What the load step keeps.
    EXPECT_TRUE(bm().Main_Bgm && bm().TCM && bm().ETCM && bm().LC);
    EXPECT_EQ(bm().HT_Princess_Result_Position.size(), 5u);
    // One mark position for each of the nine floor effects; the loop below asks for them by index,
    // 0 to 8.
    EXPECT_EQ(bm().arrFloorBuffMarkPosition.size(), 9u);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(bm().FloorMark(i)) << i;
    // The path check above already found this object, so a false here means it is present but
    // hidden, not that it is missing.
    EXPECT_FALSE(shown("CanvasResult/DungeonResultWindow/GetItem/Reward_Gold"));
    EXPECT_EQ(engine().errorCount(), 0u);
}

// Princesses stand left of the middle facing right, front closest to it; enemies right of it,
// front closest; the pad lies along the bottom of the 1920x1080 screen.
TEST_F(BattleSceneTest, LaidOutAsAPlayerSeesIt) {
    choose("A");
    // All five slots are filled because the Tager panel is shown only when the fifth slot holds a
    // princess, and both pad panels are measured below.
    team({"A", "B", "E", "C", "D"});
    loadBattle();
    // World x of a position point. The result of path is used without a null check, so a renamed
    // point must be renamed here too.
    auto x = [&](const std::string& p) { return path("PositionPoint/" + p)->position().x; };
    EXPECT_LT(x("PositionPoint_Princess_1"), 0.0f);
    // Together with the check above, these strict comparisons give Princess_4 < Princess_3 <
    // Princess_2 < Princess_1 < 0, so no two of these places may share an x.
    EXPECT_LT(x("PositionPoint_Princess_2"), x("PositionPoint_Princess_1"));
    EXPECT_LT(x("PositionPoint_Princess_3"), x("PositionPoint_Princess_2"));
    EXPECT_LT(x("PositionPoint_Princess_4"), x("PositionPoint_Princess_3"));
    EXPECT_GT(x("PositionPoint_Enemy_1"), 0.0f);
    EXPECT_GT(x("PositionPoint_Enemy_2"), x("PositionPoint_Enemy_1"));
    EXPECT_GT(x("PositionPoint_Enemy_3"), x("PositionPoint_Enemy_2"));

    auto* camera = eng::Camera::main();
    // ASSERT stops the test here, since the camera is dereferenced from the next line on.
    ASSERT_TRUE(camera);
    // The size sets how many world units fit on the screen, so changing it moves every
    // worldToScreen result below.
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.68f);
    // The fighting places are on screen; the tag place is off it, to the left.
    for (const char* p : {"PositionPoint_Princess_1", "PositionPoint_Princess_3", "PositionPoint_Princess_4",
                          "PositionPoint_Enemy_1", "PositionPoint_Enemy_3", "PositionPoint_Dragon"}) {
        const eng::Vec3 s = camera->worldToScreen(path(std::string("PositionPoint/") + p)->position());
        EXPECT_TRUE(s.x > 0 && s.x < 1920 && s.y > 0 && s.y < 1080) << p;
    }
    EXPECT_LT(camera->worldToScreen(path("PositionPoint/PositionPoint_Princess_Tag")->position()).x, 0.0f);
    // The pad panels along the bottom, side by side, under the fighters' feet.
    const eng::Rect support = eng::Layout::screenRect(path("CanvasPad/Support"));
    const eng::Rect tager = eng::Layout::screenRect(path("CanvasPad/Tager"));
    // Screen y grows upwards here: y + height is a panel's top edge, and it has to stay below this
    // value.
    const float feet = camera->worldToScreen(path("PositionPoint/PositionPoint_Princess_1")->position()).y;
    EXPECT_LT(support.y + support.height, feet);
    // The extra pixel lets the panels touch. With tager.x at 960, a right edge of 960 or 960.5
    // passes and 961 fails.
    EXPECT_LT(support.x + support.width, tager.x + 1);
    EXPECT_GE(support.x, 0.0f);
    EXPECT_LT(tager.y + tager.height, 300.0f);
    // The fade panel covers the screen.
    const eng::Rect black = eng::Layout::screenRect(path("CanvasMain/Black"));
    EXPECT_FLOAT_EQ(black.width, 1920.0f);
    EXPECT_FLOAT_EQ(black.height, 1080.0f);
}

// Every princess letter and every enemy code of the definitions has its template, with the
// parts the battle looks up.
TEST_F(BattleSceneTest, TemplatesForEveryPrincessAndEveryEnemy) {
    choose("A");
    team({"A"});
    loadBattle();
    eng::GameObject* holder = engine().CreateObject("Holder");
    // Switched off before the first copy is made, so no copy is ever active in the scene, even for
    // a moment.
    holder->SetActive(false);  // the copies stay asleep
    // The letters come from the game's own list, so a letter added there is checked here without
    // touching this test.
    for (auto letter : Data_Manager_Cntr::PrincessTypes) {
        const std::string T(letter);
        SCOPED_TRACE(T);
        eng::GameObject* p = eng::Instantiate("Prefab/Princess/Princess_" + T, holder);
        // Guards the dereferences below; a missing template ends the whole test, and the trace
        // tells which letter it was.
        ASSERT_TRUE(p);
        EXPECT_EQ(p->tag(), "Princess");
        ASSERT_TRUE(p->GetComponent<Princess_Cntr>());
        // The template carries its own letter, so one copied from another princess and left with
        // the old letter fails here.
        EXPECT_EQ(p->GetComponent<Princess_Cntr>()->Princess_Type, T);
        EXPECT_TRUE(p->GetComponent<Princess>());
        EXPECT_TRUE(p->GetComponent<eng::SortingGroup>());
        for (const char* part : {"CanvasUI/Menu/Button_Attack", "CanvasUI/Menu/Button_Skill_1/Image",
                                 "CanvasUI/Menu/Button_Tag", "CanvasUI/Menu/BG_Img_Tag", "CanvasUI/Txt_Click",
                                 "CanvasUI/Status_Mark/Target_Mark", "CanvasUI/Status_Mark/Die_Mark",
                                 "CanvasUI/Status_Mark/StaminaRegenUp2_Mark", "CanvasUI/Slider_HP/Fill Area/Fill",
                                 "CanvasUI/Chat/ChatText", "Body", "PrincessPositionPoint/DamageValue"})
            EXPECT_TRUE(p->Find(part)) << part;
    }
    // The codes are the keys of the loaded enemy list, which is why the battle must be loaded
    // first. Code "Boss_Z" becomes "Prefab/Enemy/Enemy_Boss_Z".
    for (const auto& [code, definition] : script<Enemy_Manager_Cntr>("Enemy_Manager")->HS_EnemyList) {
        SCOPED_TRACE(code);
        eng::GameObject* e = eng::Instantiate("Prefab/Enemy/Enemy_" + code, holder);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->tag(), "Enemy");
        ASSERT_TRUE(e->GetComponent<Enemy_Cntr>());
        EXPECT_EQ(e->GetComponent<Enemy_Cntr>()->Enemy_Type, code);
        EXPECT_TRUE(e->GetComponent<Enemy>());
        // Boss_Z keeps its canvas and position points under Body, so its target mark is at
        // "Body/CanvasUI/Status_Mark/Target_Mark", while other enemies have theirs at
        // "CanvasUI/Status_Mark/Target_Mark".
        const std::string ui = code == "Boss_Z" ? "Body/CanvasUI" : "CanvasUI";
        const std::string point = code == "Boss_Z" ? "Body/EnemyPositionPoint" : "EnemyPositionPoint";
        EXPECT_TRUE(e->Find(ui + "/Status_Mark/Target_Mark"));
        EXPECT_TRUE(e->Find(ui + "/Status_Mark/ATKDown_Mark"));
        EXPECT_TRUE(e->Find(point + "/Weakness_Analysis"));
        int bodies = 0;
        // A child counts as a body only with both the EnemyBody tag and a sorting group; an enemy
        // may have several, but needs at least one.
        for (eng::GameObject* c : e->children())
            if (c->tag() == "EnemyBody" && c->GetComponent<eng::SortingGroup>()) ++bodies;
        EXPECT_GE(bodies, 1);
    }
    // Also catches errors logged while the copies were being made, even when the lookups above
    // succeeded.
    EXPECT_EQ(engine().errorCount(), 0u);
}

// The word shown when a floor cannot be fought has a text in each language.
TEST_F(BattleSceneTest, FormationErrorWordInEveryLanguage) {
    choose("A");
    team({"A"});
    loadBattle();
    auto& lc = *script<Lang_Manager_Cntr>("Lang_Manager");
    for (const char* lang : {"KO", "EN", "JP", "CH1", "CH2"}) {
        // The language is switched in the preferences before each lookup, and the same loaded
        // manager answers all five without a reload.
        prefs().SetString(Keys::Lang, lang);
        const std::string text = lc.GetText("BATTLE_FORMATION_ERROR");
        EXPECT_FALSE(text.empty()) << lang;
        // find_first_of matches any single one of these characters, not the sequence. Saved
        // records use | and : as separators and formations use * and :, so a text such as
        // "Type1:Princess" would fail at index 5.
        EXPECT_EQ(text.find_first_of("|:*^"), std::string::npos) << lang;
    }
}

}  // namespace
}  // namespace battletest
