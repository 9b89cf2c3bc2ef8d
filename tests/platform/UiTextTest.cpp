// Colour markup in texts: the coloured runs the window back end draws, the plain text, and
// malformed markup shown as it is written. Colours read from files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Widgets.h"

namespace uitexttest {

using eng::Color;
using eng::ColorRun;

const Color kBase{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};

TEST(UiTextTest, MarkupSplitsIntoColouredRuns) {
    struct Case {
        const char* text;
        std::vector<ColorRun> runs;
        const char* plain;
    } cases[] = {
        {"Plain text", {{"Plain text", kBase, false}}, "Plain text"},
        {"HP <color=#FF0000FF>100</color>/200",
         {{"HP ", kBase, false}, {"100", kRed, true}, {"/200", kBase, false}},
         "HP 100/200"},
        // Tags nest; six digits mean an opaque colour.
        {"<color=#FF0000>a<color=#00FF00>b</color>c</color>",
         {{"a", kRed, true}, {"b", kGreen, true}, {"c", kRed, true}},
         "abc"},
        // Colour names and quoted values; neighbouring runs of one colour merge.
        {"<color=red>r</color><color=\"#0000FF\">b</color><color=#0000ffff>!</color>",
         {{"r", kRed, true}, {"b!", kBlue, true}},
         "rb!"},
        {"<color=#FF0000></color>x", {{"x", kBase, false}}, "x"},
        {"Line 1\n<color=#00FF00>Line 2</color>",
         {{"Line 1\n", kBase, false}, {"Line 2", kGreen, true}},
         "Line 1\nLine 2"},
        {"", {}, ""},
        // Malformed markup is shown exactly as written.
        {"<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", kBase, false}}, "<color=#GG0000>x</color>"},
        {"<color=#FF0000 oops", {{"<color=#FF0000 oops", kBase, false}}, "<color=#FF0000 oops"},
        {"a</color>b", {{"a</color>b", kBase, false}}, "a</color>b"},
        {"<color=#FF0000>never closed", {{"<color=#FF0000>never closed", kBase, false}}, "<color=#FF0000>never closed"},
        {"<color=#FFF>short</color>", {{"<color=#FFF>short</color>", kBase, false}}, "<color=#FFF>short</color>"},
        {"<b>bold</b> 3 < 4 > 2", {{"<b>bold</b> 3 < 4 > 2", kBase, false}}, "<b>bold</b> 3 < 4 > 2"},
        // One unclosed tag among good ones: only the unpaired tag shows.
        {"<color=#FF0000>x<color=#00FF00>y</color>",
         {{"<color=#FF0000>x", kBase, false}, {"y", kGreen, true}},
         "<color=#FF0000>xy"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::parseColorMarkup(c.text, kBase), c.runs) << c.text;
        EXPECT_EQ(eng::stripColorMarkup(c.text), c.plain) << c.text;
    }
}

TEST(UiTextTest, TagRangesCoverOnlyPairedTags) {
    const std::string t = "a<color=#FF0000>b</color></color>";
    const auto tags = eng::findColorTags(t);
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(t.substr(tags[0].begin, tags[0].end - tags[0].begin), "<color=#FF0000>");
    EXPECT_TRUE(tags[0].opening);
    EXPECT_EQ(tags[1].begin, 17u);
    EXPECT_EQ(tags[1].end, 25u);  // the second </color> has nothing to close
    EXPECT_FALSE(tags[1].opening);
}

TEST(UiTextTest, TextComponentShowsPlainTextLinesAndRunsInItsColour) {
    eng::Text label;
    label.color = {0.2f, 0.2f, 0.2f, 1};
    label.text = "Gold <color=#FFD700FF>+50</color>\nExp +10";
    EXPECT_EQ(label.plainText(), "Gold +50\nExp +10");
    EXPECT_THAT(label.lines(), ::testing::ElementsAre("Gold +50", "Exp +10"));
    auto runs = label.runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].color, label.color);
    EXPECT_EQ(runs[1].text, "+50");
    EXPECT_FALSE(runs[2].tagged);
    std::string shown;
    ASSERT_TRUE(label.describe(shown));
    EXPECT_EQ(shown, label.text);  // the driver reads the text as set
}

TEST(UiTextTest, ColoursReadFromHexOrNumbers) {
    struct Case {
        const char* text;
        bool ok;
        Color c;
    } cases[] = {
        {"#FF8000", true, {1, 128 / 255.0f, 0, 1}},
        {"#ff800040", true, {1, 128 / 255.0f, 0, 64 / 255.0f}},
        {"1 0.5 0 0.25", true, {1, 0.5f, 0, 0.25f}},
        {" 1,0.5,0 ", true, {1, 0.5f, 0, 1}},
        {"2 2 2 1", true, {2, 2, 2, 1}},  // kept as given: brightens
        {"", false, {}},
        {"#FFF", false, {}},
        {"#GGHHII", false, {}},
        {"1 2", false, {}},
        {"1 2 3 4 5", false, {}},
        {"1 x 3", false, {}},
        {"nan 0 0", false, {}},
    };
    for (const Case& c : cases) {
        Color out{0.1f, 0.2f, 0.3f, 0.4f};
        EXPECT_EQ(eng::parseColor(c.text, out), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(out, c.c) << c.text;
        else EXPECT_EQ(out, (Color{0.1f, 0.2f, 0.3f, 0.4f})) << c.text;  // unchanged
    }
    EXPECT_EQ(eng::colorToHex({1, 0.5f, 0, 2}), "#FF8000FF");
}

}  // namespace uitexttest
