// The scene book: how rows are read and built into dialogue lists, and which row a story call
// picks from chapter, call point, day, team, dungeon, clear count and the rating keys.
#include <gmock/gmock.h>

#include <map>

#include "platform/Log.h"
#include "story/StoryBook.h"
#include "support/EngineStateGuard.h"

namespace {

using story::StoryBook;
using ::testing::ElementsAre;

// A book shaped like the game's trigger tables, one row per kind of condition.
const char* kBook = R"(<Story>
  <Template name="Training">
    <Stage table="SetPrincess" put="A=Enemy_2 $1=Princess_1 $2=Princess_2 $3=Princess_3"/>
    <Script>opening
      TRANING A
      Question:Practice:$1:$2:$3</Script>
  </Template>
  <Scene id="Lobby1" chapter="0" point="Lobby" day="1"/>
  <Scene id="Rate50" chapter="0" point="Lobby" day="50" reviewBelow="1" reviewCount="true"/>
  <Scene id="Rate70" chapter="0" point="Lobby" day="70" reviewBelow="2" reviewCount="true"/>
  <Scene id="Battle36" chapter="0" point="Battle" day="36"/>
  <Scene id="BattleZ0" chapter="0" point="Battle" dungeon="Z" count="0"/>
  <Scene id="End5" chapter="0" point="BattleEnd" day="5" recruit="D" achievement="true"/>
  <Scene id="EndZ4" chapter="0" point="BattleEnd" dungeon="Z" count="4"/>
  <Scene id="Train9" chapter="0" point="BattleEnd" day="9" template="Training" args="B C D"/>
  <Scene id="Open2" chapter="1" point="Lobby" day="1"/>
  <Scene id="BattleJ" chapter="1" point="Battle" team="A" dungeon="J" count="0"/>
  <Scene id="EndJ4" chapter="1" point="BattleEnd" team="B" dungeon="J" count="4" recruit="I"/>
</Story>)";

// One case of the selection table: the state in which a story call is made, then the id of the row
// it should pick. An empty scene means that no row fits. The fields are filled by position, so a
// new one in the middle shifts the values of all cases.
struct Pick {
    int chapter;
    const char* point;
    const char* day;
    const char* team;
    const char* dungeon;
    int count;
    const char* reviewYN;
    int reviewCount;
    const char* scene;  // "" = none
};

// A condition that a row leaves out does not bar it: Battle36 names no dungeon and is picked in Z.
// Those it does name must all hold, and a clear count must match exactly, so EndJ4 with count 4 is
// not picked after 3 clears.
TEST(StoryBookTest, SelectionFollowsTheTriggerRules) {
    const StoryBook book = StoryBook::fromText(kBook);
    // The rating rows compare the number of prompts so far with reviewBelow: Rate50 has 1, so 0
    // passes and 1 does not; Rate70 has 2, so 0 passes and 2 does not. A stored Y rules both out.
    const Pick cases[] = {
        {0, "Lobby", "1", "A", "A", 0, "", 0, "Lobby1"},
        {0, "Lobby", "2", "A", "A", 0, "", 0, ""},
        {0, "Lobby", "01", "A", "A", 0, "", 0, ""},  // days compare as whole texts
        {0, "Lobby", "50", "A", "A", 0, "", 0, "Rate50"},
        {0, "Lobby", "50", "A", "A", 1, "", 1, ""},        // already asked once
        {0, "Lobby", "50", "A", "A", 0, "Y", 0, ""},       // agreed to rate
        {0, "Lobby", "70", "A", "A", 0, "", 0, "Rate70"},  // skipped day 50
        {0, "Lobby", "70", "A", "A", 0, "", 2, ""},
        {0, "Battle", "5", "A", "A", 0, "", 0, ""},
        {0, "Battle", "36", "A", "Z", 7, "", 0, "Battle36"},  // Z off its milestones plays the day
        {0, "Battle", "36", "A", "Z", 0, "", 0, "BattleZ0"},  // the milestone beats the day
        {0, "BattleEnd", "5", "A", "Z", 4, "", 0, "EndZ4"},   // no recruit of D on this win
        {0, "BattleEnd", "5", "A", "UNLIMITED", 0, "", 0, "End5"},
        {0, "BattleEnd", "9", "A", "A", 0, "", 0, "Train9"},
        {0, "Shop", "1", "A", "A", 0, "", 0, ""},
        {1, "Lobby", "1", "A", "J", 0, "", 0, "Open2"},
        {1, "Lobby", "36", "A", "J", 0, "", 0, ""},
        {1, "Battle", "1", "A", "J", 0, "", 0, "BattleJ"},
        {1, "Battle", "1", "B", "J", 0, "", 0, ""},
        {1, "BattleEnd", "3", "B", "J", 4, "", 0, "EndJ4"},
        {1, "BattleEnd", "3", "A", "J", 4, "", 0, ""},
        {1, "BattleEnd", "5", "B", "J", 3, "", 0, ""},
    };
    for (const Pick& c : cases) {
        story::StoryInputs in;
        in.chapter = c.chapter;
        in.point = c.point;
        in.day = c.day;
        in.team = c.team;
        in.dungeon = c.dungeon;
        // Only the case's own dungeon has a count. Asking for another one gives 0.
        const std::map<std::string, int> counts{{c.dungeon, c.count}};
        // The lambda holds counts by reference, so select has to run within this pass of the loop,
        // while the map is alive.
        in.clearCount = [&](const std::string& d) { return counts.count(d) ? counts.at(d) : 0; };
        in.reviewYN = c.reviewYN;
        in.reviewCount = c.reviewCount;
        const story::Scene* s = book.select(in);
        // A null result is turned into an empty text, so cases without a scene go through the same
        // comparison.
        EXPECT_EQ(s ? s->id : "", c.scene) << "chapter " << c.chapter << " " << c.point << " day " << c.day << " team "
                                           << c.team << " " << c.dungeon << "/" << c.count;
    }
}

TEST(StoryBookTest, RowsBuildTheirLinesAndTables) {
    // Set up before the book is read, because the log lines left by reading it are counted at the
    // end.
    testsupport::EngineStateGuard state;
    const StoryBook book = StoryBook::fromText(R"(<Story>
      <Template name="Training">
        <Stage table="SetPrincess" put="A=Enemy_2 $1=Princess_1 $2=Princess_2 $3=Princess_3"/>
        <Script>TRANING A
          Question:Practice:$1:$2:$3</Script>
      </Template>
      <Scene id="S" chapter="0" point="BattleEnd" day="1" recruit="B" achievement="true">
        <Stage table="SetPrincess" put="A=Princess_2 C=Princess_3 A=Enemy_3"/>
        <Stage table="SetEnemy" put=""/>
        <Script>
          opening
          BGMChange:Hope
          81_2 C
          7-9 B Shy
          10 A Happy Red
          sys TEAM_1
        </Script>
      </Scene>
      <Scene id="T" chapter="0" point="BattleEnd" day="9" template="Training" args="E G H"/>
    </Story>)");
    // The template is not counted as a scene. The check also stops the test before the lookups
    // below if a row was left out.
    ASSERT_EQ(book.scenes().size(), 2u);
    const story::Scene& s = *book.find("S");
    EXPECT_EQ(s.recruit, "B");
    EXPECT_TRUE(s.achievement);
    ASSERT_EQ(s.stages.size(), 2u);
    // A key twice keeps one entry: the later point.
    EXPECT_THAT(s.stages[0].put, ElementsAre(std::pair<std::string, std::string>{"A", "PositionPoint_Enemy_3"},
                                             std::pair<std::string, std::string>{"C", "PositionPoint_Princess_3"}));
    // An empty put still leaves a stage in the list, just without entries.
    EXPECT_TRUE(s.stages[1].put.empty());
    // The lookup returns the id in angle brackets, so the expected lines show which text was asked
    // for. CHAT_8 returns a bar, the character that separates the parts of a line.
    const auto text = [](const std::string& id) { return id == "CHAT_8" ? std::string("a|b") : "<" + id + ">"; };
    // The word opening becomes the four lines from BGMOff to SetPrincess. A range gives one line
    // per number, so 7-9 makes three with the same speaker and face. A missing face becomes Basic
    // and a missing colour White, and sys takes its text id without the CHAT_ prefix.
    EXPECT_THAT(s.lines(text),
                ElementsAre("BGMOff", "BlurOff", "BlackOn", "SetPrincess", "BGMChange:Hope",
                            "Character:Princess_C|Face:Basic|Color:White|Text:<CHAT_81_2>",
                            "Character:Princess_B|Face:Shy|Color:White|Text:<CHAT_7>",
                            "Character:Princess_B|Face:Shy|Color:White|Text:a/b",  // no stage direction from a text
                            "Character:Princess_B|Face:Shy|Color:White|Text:<CHAT_9>",
                            "Character:Princess_A|Face:Happy|Color:Red|Text:<CHAT_10>", "SystemMessage:<TEAM_1>"));
    const story::Scene& t = *book.find("T");
    // The entries keep the order of the template, with the args filled in: A, E, G, H. Index 3 is
    // therefore H, who was $3.
    EXPECT_EQ(t.stages[0].put[1].first, "E");
    EXPECT_EQ(t.stages[0].put[3].second, "PositionPoint_Princess_3");
    // T has a stage too, but its script lacks the word opening, so no SetPrincess line appears.
    EXPECT_THAT(t.lines(text), ElementsAre("Character:Princess_A|Face:Basic|Color:White|Text:<CHAT_TRANING>",
                                           "Question:Practice:E:G:H"));
    EXPECT_EQ(eng::Log::lines().size(), 1u) << "only the repeated staging key is reported";
}

TEST(StoryBookTest, BadRowsAreReportedAndLeftOut) {
    testsupport::EngineStateGuard state;
    const StoryBook book = StoryBook::fromText(R"(<Story>
      <Scene id="Ok" chapter="0" point="Lobby" day="1"><Script>
        1 M
        2 A Grumpy
        Two words
        3 A
      </Script></Scene>
      <Scene id="Ok" chapter="0" point="Lobby" day="2"/>
      <Scene chapter="0" point="Lobby"/>
      <Scene id="Ch" chapter="2" point="Lobby"/>
      <Scene id="Pt" chapter="0" point="Shop"/>
      <Scene id="Cn" chapter="0" point="Battle" count="4"/>
      <Scene id="Rc" chapter="0" point="BattleEnd" recruit="Bee"/>
      <Scene id="Tp" chapter="0" point="BattleEnd" template="Nope"/>
      <Scene id="Tb" chapter="0" point="BattleEnd"><Stage table="SetFriend" put="A=Enemy_1"/>
        <Stage table="SetPrincess" put="A Enemy_1"/></Scene>
    </Story>)");
    std::vector<std::string> ids;
    for (const auto& s : book.scenes()) ids.push_back(s.id);
    // Damage to a scene's own attributes removes the whole scene, while a bad script line or stage
    // removes just that part. That is why Tb stays.
    EXPECT_THAT(ids, ElementsAre("Ok", "Tb"));
    // Of the four script lines only the last is good. The one item also shows that the first Ok
    // was kept, since the second has no script.
    EXPECT_EQ(book.find("Ok")->items.size(), 1u);
    // Index 0 is the SetPrincess stage: the one with the unknown table is gone, and it would have
    // had a valid entry.
    EXPECT_TRUE(book.find("Tb")->stages[0].put.empty());
    // The total fits three script lines, seven scenes and three reports from Tb: its unknown
    // table, and A and Enemy_1, which the space splits into two entries without an equals sign.
    EXPECT_EQ(eng::Log::lines().size(), 13u);
    // Read after the count is taken, so a report from this book cannot change it. A wrong root
    // element gives an empty book.
    EXPECT_TRUE(StoryBook::fromText("<Nope/>").scenes().empty());
}

}  // namespace
