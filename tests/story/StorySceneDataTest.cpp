// The story's scenes as the game reads them: every row loads without a complaint, names word ids
// that have texts in all five languages (each used once), keeps its speakers on stage, stages
// fighters only on points the battle scene has, and the join messages sit in their recruit rows.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/CoreFixture.h"
#include "core/Keys.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "platform/sdl/TextRenderer.h"
#include "story/StoryBook.h"

namespace storytest {
namespace {

using coretest::kGameAssets;
using story::Scene;
using story::ScriptItem;
using story::StoryBook;

// Checks the game's story book as data, without playing a scene. Before each test the fixture
// loads the book afresh and keeps the log of that load; the tests then walk its scenes and compare
// word ids, speakers, stage tables and directions with each other and with the game's files.
// Scenes with stage tables and scenes without them have separate speaker tests, which together
// cover the whole book. Only the tests that read texts or measure boxes start an engine scene,
// because the word lookup and the layout live there.
const char* const kLanguages[] = {"KO", "EN", "JP", "CH1", "CH2"};
// The recruits in the order of their join messages TEAM_1 .. TEAM_10.
const std::string kRecruitOrder = "BDEFGHIJKL";

// A training scene is known by its last item alone, the practice question. The empty check must
// come first, as back() needs at least one item.
bool isTraining(const Scene& s) {
    return !s.items.empty() && s.items.back().direction.rfind("Question:Practice:", 0) == 0;
}

class StorySceneDataTest : public coretest::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // Cleared after the base set-up and copied right after the load, so loadLog_ holds the
        // lines of the load alone, whatever a test logs later.
        eng::Log::clear();
        book_ = StoryBook::load();
        loadLog_ = eng::Log::lines();
    }
    StoryBook book_;
    std::vector<std::string> loadLog_;
};

TEST_F(StorySceneDataTest, EveryRowLoadsAndEachCallPointHasItsScenes) {
    // front() is only evaluated when the check fails, and then the log has at least one line.
    EXPECT_TRUE(loadLog_.empty()) << loadLog_.front();
    std::map<std::pair<int, std::string>, int> perPoint;
    int training = 0;
    std::string recruits;
    for (const Scene& s : book_.scenes()) {
        ++perPoint[{s.chapter, s.point}];
        training += isTraining(s);
        recruits += s.recruit;
    }
    // The maps are compared whole, so a scene with a misspelt call point fails as an extra key.
    // The counts add up to the 86 below: 8 + 13 + 57 + 1 + 1 + 6. Adding a scene means changing
    // both.
    const std::map<std::pair<int, std::string>, int> expected{{{0, "Lobby"}, 8},      {{0, "Battle"}, 13},
                                                              {{0, "BattleEnd"}, 57}, {{1, "Lobby"}, 1},
                                                              {{1, "Battle"}, 1},     {{1, "BattleEnd"}, 6}};
    EXPECT_EQ(perPoint, expected);
    EXPECT_EQ(book_.scenes().size(), 86u);
    EXPECT_EQ(training, 23);
    // Sorted because the book need not list recruits by letter. A princess recruited twice shows
    // up as a doubled letter, one left out as a gap.
    std::sort(recruits.begin(), recruits.end());
    EXPECT_EQ(recruits, kRecruitOrder) << "each princess but A and C joins in one scene";
}

TEST_F(StorySceneDataTest, EveryWordIdIsUsedOnceAndReadsInEveryLanguage) {
    std::map<std::string, int> uses;
    int trainingUses = 0;
    for (const Scene& s : book_.scenes())
        for (const ScriptItem& it : s.items) {
            if (it.kind == ScriptItem::Kind::Direction) continue;
            ++uses[it.wordId];
            // The one word id that scenes share: each of the 23 training scenes has A speak it
            // once, so it is counted apart and left out of the used-once check.
            if (it.wordId == "CHAT_TRANING") {
                EXPECT_TRUE(isTraining(s)) << s.id;
                EXPECT_EQ(it.speaker, "A") << s.id;
                ++trainingUses;
            }
        }
    // The full list of ids, 3 + 530 + 59 + 10 = 602. Comparing it with the used ones works both
    // ways: an id no scene speaks fails just like one that is not listed here.
    std::set<std::string> expected{"CHAT_81_2", "CHAT_TRANING", "CHAPTER2_OPEN"};
    for (int n = 1; n <= 530; ++n) expected.insert("CHAT_" + std::to_string(n));
    for (int n = 1000; n <= 1058; ++n) expected.insert("CHAT_" + std::to_string(n));
    for (int n = 1; n <= 10; ++n) expected.insert("TEAM_" + std::to_string(n));
    std::set<std::string> used;
    for (const auto& [id, n] : uses) {
        used.insert(id);
        if (id != "CHAT_TRANING") {
            EXPECT_EQ(n, 1) << id << " is used " << n << " times";
        }
    }
    EXPECT_EQ(trainingUses, 23);
    EXPECT_EQ(used, expected);

    // words() needs a running scene; one start serves all languages, as only the language
    // preference changes between them.
    start("Main");
    for (const char* lang : kLanguages) {
        SCOPED_TRACE(lang);
        prefs().SetString(Keys::Lang, lang);
        for (const std::string& id : expected) {
            const std::string text = words().GetText(id);
            EXPECT_FALSE(text.empty()) << id;
            // A "|" or ":" would cut the line or start a stage direction of its own.
            EXPECT_EQ(text.find_first_of("|:"), std::string::npos) << id << ": " << text;
        }
    }
}

TEST_F(StorySceneDataTest, JoinMessagesCloseTheirRecruitScenes) {
    for (const Scene& s : book_.scenes()) {
        SCOPED_TRACE(s.id);
        std::vector<std::string> joins;
        for (const ScriptItem& it : s.items)
            if (it.kind == ScriptItem::Kind::System && it.wordId.rfind("TEAM_", 0) == 0) joins.push_back(it.wordId);
        // A scene that recruits nobody must not show a join message either.
        if (s.recruit.empty()) {
            EXPECT_TRUE(joins.empty());
            continue;
        }
        // The place in kRecruitOrder gives the message number: D is at index 1, so TEAM_2, and L
        // at index 9, so TEAM_10. An unknown letter wraps round to TEAM_0, which matches no
        // message and fails.
        const size_t n = kRecruitOrder.find(s.recruit) + 1;
        ASSERT_EQ(joins.size(), 1u);
        EXPECT_EQ(joins[0], "TEAM_" + std::to_string(n));
        EXPECT_EQ(s.items.back().wordId, joins[0]) << "the join message is the last line";
        // Only the first chapter's joins are achievements.
        EXPECT_EQ(s.achievement, s.chapter == 0);
    }
}

// The cast on the field after each stage direction of an after-battle scene, and the letters
// (not enemy codes) placed by a princess table.
TEST_F(StorySceneDataTest, EverySpeakerStandsOnStageWhenSpeaking) {
    for (const Scene& s : book_.scenes()) {
        // Scenes without tables are left to the next test, which goes by the day each princess
        // joins.
        if (s.stages.empty()) continue;
        SCOPED_TRACE(s.id);
        std::map<std::string, std::set<std::string>> tables;
        for (const auto& st : s.stages) {
            EXPECT_FALSE(tables.count(st.table)) << st.table << " is filled twice";
            // Makes the entry even when the table puts nobody down, so sending an empty table
            // still counts as sending a filled one.
            tables[st.table];
            for (const auto& [key, point] : st.put) tables[st.table].insert(key);
        }
        std::set<std::string> cast;
        bool placed = false;
        for (const ScriptItem& it : s.items) {
            if (it.kind == ScriptItem::Kind::Direction && it.direction.rfind("SetPrincess", 0) == 0) {
                ASSERT_TRUE(tables.count(it.direction)) << it.direction << " sends a table the scene does not fill";
                // A princess table replaces the cast rather than adding to it: after SetPrincess2,
                // someone placed only by SetPrincess may no longer speak. Enemy tables leave the
                // cast alone.
                cast = tables[it.direction];
                placed = true;
            } else if (it.kind == ScriptItem::Kind::Direction && it.direction.rfind("SetEnemy", 0) == 0) {
                EXPECT_TRUE(tables.count(it.direction)) << it.direction << " sends a table the scene does not fill";
            } else if (it.kind == ScriptItem::Kind::Spoken) {
                // Stops at the first line spoken on an empty stage, since the lines after it would
                // fail for the same reason.
                ASSERT_TRUE(placed) << it.wordId << " is spoken before anyone is placed";
                EXPECT_TRUE(cast.count(it.speaker)) << it.wordId << ": " << it.speaker << " is not on the field";
            }
        }
    }
}

// Scenes that place nobody talk over the lobby or the battle as the team stands: whoever speaks
// must have joined by then. Recruits join at the end of their day's battle, so they speak in the
// lobby and before battles from the next day on; the Abyss and the second chapter have everyone.
TEST_F(StorySceneDataTest, UnstagedScenesOnlyHearPrincessesWhoHaveJoined) {
    // Princesses missing from this table may not speak in an unstaged scene at all; a new early
    // recruit who does needs an entry here.
    const std::map<std::string, int> joinDay{{"A", 0},  {"C", 0},  {"B", 1},  {"D", 5},
                                             {"E", 15}, {"F", 35}, {"G", 80}, {"H", 150}};
    for (const Scene& s : book_.scenes()) {
        if (!s.stages.empty()) continue;
        SCOPED_TRACE(s.id);
        for (const ScriptItem& it : s.items) {
            if (it.kind != ScriptItem::Kind::Spoken) continue;
            ASSERT_TRUE(joinDay.count(it.speaker)) << it.speaker;
            if (s.chapter == 0 && s.day) {
                // Strictly less, because joining comes after that day's battle: B, with 1, may
                // speak from day 2 on, while A and C, with 0, may speak on day 1. Scenes without a
                // day and those of the second chapter only need a speaker from the table.
                EXPECT_LT(joinDay.at(it.speaker), std::stoi(*s.day)) << it.wordId;
            }
        }
    }
}

TEST_F(StorySceneDataTest, EveryStagingPointAndFighterExists) {
    pugi::xml_document battle;
    ASSERT_TRUE(battle.load_file((kGameAssets / "Scene" / "Battle.xml").c_str()));
    std::set<std::string> points;
    // Reads the scene file directly, with no engine running, and takes named elements at any
    // depth.
    for (pugi::xpath_node n : battle.select_nodes("//*[@name]")) {
        const std::string name = n.node().attribute("name").as_string();
        if (name.rfind("PositionPoint_", 0) == 0) points.insert(name);
    }
    for (const Scene& s : book_.scenes())
        for (const auto& st : s.stages) {
            SCOPED_TRACE(s.id + " " + st.table);
            std::set<std::string> keys;
            for (const auto& [key, point] : st.put) {
                EXPECT_TRUE(points.count(point)) << point;
                // One table may not put the same fighter on two points; the same key may return in
                // another table of the scene.
                EXPECT_TRUE(keys.insert(key).second) << key << " twice";
                const bool princessTable = st.table.rfind("SetPrincess", 0) == 0;
                // The table's name decides what a key means: "B" under SetPrincess2 is the prefab
                // Princess/Princess_B.xml, while under an enemy table it would be
                // Enemy/Enemy_B.xml.
                const std::string tpl = princessTable ? "Princess/Princess_" + key : "Enemy/Enemy_" + key;
                EXPECT_TRUE(std::filesystem::exists(kGameAssets / "Prefab" / (tpl + ".xml"))) << tpl;
                if (princessTable) {
                    EXPECT_EQ(key.size(), 1u) << key;
                }
            }
        }
}

TEST_F(StorySceneDataTest, StageDirectionsNameKnownBackgroundsAndMusic) {
    const std::set<std::string> backgrounds{"Arena", "Landscape", "Village"};
    const std::set<std::string> music{"Comic",   "Dungeon_Z", "Ending", "Hope", "Hope2",
                                      "Passion", "Passion2",  "Peace",  "Sad",  "Select"};
    // Directions that take no value. They are looked up by their whole text, so one of them with a
    // ":" and a value after it fails.
    const std::set<std::string> plain{"BlackOn",      "BlackOff",     "BlurOn",   "BlurOff",
                                      "BGMOff",       "SkipOn",       "SkipOff",  "SetPrincess",
                                      "SetPrincess2", "SetPrincess3", "SetEnemy", "SetEnemy2"};
    for (const Scene& s : book_.scenes())
        for (const ScriptItem& it : s.items) {
            if (it.kind != ScriptItem::Kind::Direction) continue;
            const std::string& d = it.direction;
            SCOPED_TRACE(s.id + ": " + d);
            const size_t colon = d.find(':');
            // Splits at the first colon only: "Question:Practice:B:C:D" gives the key "Question"
            // and the value "Practice:B:C:D". Without a colon the key is the whole direction.
            const std::string key = d.substr(0, colon), value = colon == std::string::npos ? "" : d.substr(colon + 1);
            if (key == "BGChange") {
                EXPECT_TRUE(backgrounds.count(value));
                EXPECT_EQ(s.point, "BattleEnd") << "backgrounds change only in the battle scene";
            } else if (key == "BGMChange") {
                EXPECT_TRUE(music.count(value));
            } else if (key == "CharacterZoom") {
                EXPECT_EQ(s.point, "Lobby") << "the camera pans to lobby objects";
            } else if (key == "Question") {
                // Compares addresses, not contents, so the loop must go over the items by
                // reference.
                EXPECT_EQ(&it, &s.items.back()) << "a question ends its scene";
                if (value == "Review:Y:N") {
                    EXPECT_TRUE(s.reviewCount);
                    continue;
                }
                // A practice offers three princesses other than A, A's sparring partners, who
                // stand on the first three princess points in the order of the buttons.
                ASSERT_EQ(value.rfind("Practice:", 0), 0u);
                EXPECT_EQ(s.point, "BattleEnd");
                // Skips the nine characters of "Practice:", so "Practice:B:C:D" leaves B, C and D.
                // The count is asserted before the loop below reads three entries.
                const std::vector<std::string> letters = eng::split(value.substr(9), ':');
                ASSERT_EQ(letters.size(), 3u);
                ASSERT_FALSE(s.stages.empty());
                const auto& put = s.stages.front().put;
                for (size_t i = 0; i < 3; ++i) {
                    // The length is checked as well because strings compare letter by letter: "BX"
                    // would also lie between "B" and "H".
                    EXPECT_TRUE(letters[i].size() == 1 && letters[i] >= "B" && letters[i] <= "H") << letters[i];
                    // Letter and point are looked up as a pair: the second button's princess must
                    // stand on PositionPoint_Princess_2 in the scene's first table, not just
                    // somewhere on the field.
                    EXPECT_NE(std::find(put.begin(), put.end(),
                                        std::make_pair(letters[i], "PositionPoint_Princess_" + std::to_string(i + 1))),
                              put.end())
                        << letters[i];
                }
            } else {
                EXPECT_TRUE(plain.count(d));
                if (key.rfind("Set", 0) == 0) {
                    EXPECT_EQ(s.point, "BattleEnd") << "fighters are placed in battle only";
                }
            }
        }
}

// Every story text fits where it is shown, in every language, measured with the window's own
// fonts at the box's width and font size: spoken lines in the chat box, the join and chapter
// messages in the pop-up, in both scenes that hold them.
TEST_F(StorySceneDataTest, EveryTextFitsItsBoxInEveryLanguage) {
    eng::sdl::TextRenderer fonts;
    ASSERT_TRUE(fonts.ready()) << "DejaVu Sans and Noto Sans CJK are needed (fonts-dejavu-core, fonts-noto-cjk)";
    std::set<std::string> spoken, system;
    for (const Scene& s : book_.scenes())
        for (const ScriptItem& it : s.items) {
            if (it.kind == ScriptItem::Kind::Spoken) spoken.insert(it.wordId);
            if (it.kind == ScriptItem::Kind::System) system.insert(it.wordId);
        }
    struct Box {
        int width, height, fontSize;
        eng::sdl::Align align;
        const std::set<std::string>* ids;
        // The id set is part of the key, so a chat box and a pop-up of equal size stay two entries
        // and both groups of texts are measured.
        auto key() const { return std::make_tuple(width, height, fontSize, align, ids); }
        bool operator<(const Box& o) const { return key() < o.key(); }
    };
    // The boxes as laid out in each scene; measured once per distinct size.
    std::set<Box> boxes;
    for (const char* sceneName : {"Main", "Battle"}) {
        start(sceneName);
        for (const auto& [boxPath, ids] : {std::make_pair("CanvasChat/ChatWindow/Txt_Chat", &spoken),
                                           std::make_pair("CanvasSystem/Message/Txt_Message", &system)}) {
            eng::GameObject* box = engine().FindPath(boxPath);
            ASSERT_TRUE(box) << sceneName << " " << boxPath;
            const eng::Rect r = eng::Layout::canvasRect(box);
            const auto* text = box->GetComponent<eng::Text>();
            ASSERT_GT(r.width, 0.0f) << sceneName << " " << boxPath;
            // Both scenes hold the same two boxes, and the set drops a second one that is laid out
            // alike. The height is rounded down, so a text must fit the whole units the box really
            // has.
            boxes.insert(Box{static_cast<int>(std::ceil(r.width)), static_cast<int>(r.height), text->fontSize,
                             text->leftAligned() ? eng::sdl::Align::Left : eng::sdl::Align::Center, ids});
        }
    }
    for (const Box& box : boxes) {
        for (const char* lang : kLanguages) {
            SCOPED_TRACE(lang);
            prefs().SetString(Keys::Lang, lang);
            // The two Chinese languages need different faces, chosen before measuring so that size
            // and missing characters are judged with the right one.
            fonts.setChineseFace(std::string(lang) == "CH2" ? eng::sdl::Face::ChineseTraditional
                                                            : eng::sdl::Face::ChineseSimplified);
            for (const std::string& id : *box.ids) {
                const std::string text = words().GetText(id);
                SDL_Surface* block =
                    fonts.renderBlock({eng::ColorRun{text, {1, 1, 1, 1}, false}}, box.fontSize, box.width, box.align);
                ASSERT_TRUE(block) << id;
                // The text is laid out at the box's width, so one that is too long mostly shows as
                // too much height; the width check catches a line that still sticks out.
                EXPECT_LE(block->h, box.height) << id << " takes " << block->h << " of " << box.height << ": " << text;
                EXPECT_LE(block->w, box.width) << id << ": " << text;
                // The surface belongs to the caller and is freed in each round, as this loop makes
                // one for every text, language and box.
                SDL_FreeSurface(block);
            }
        }
    }
    // Asked once at the end, when the texts of all languages have gone through the renderer.
    EXPECT_TRUE(fonts.missingGlyphs().empty()) << "a character no font has";
}

}  // namespace
}  // namespace storytest
