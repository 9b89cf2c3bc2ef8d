// Where the window's text setter breaks a wrapped line: Korean between words, never inside one;
// CJK punctuation never at a line's start, an opening bracket never at its end; a word wider than
// the line still parts wherever it must.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/Widgets.h"
#include "platform/sdl/TextRenderer.h"

namespace {

using eng::sdl::TextLayout;
using eng::sdl::TextRenderer;

class TextWrapTest : public ::testing::Test {
protected:
    static constexpr int kPixels = 24;
    // The characters of the text, one string each (as the layout counts them).
    static std::vector<std::string> chars(const std::string& text) {
        std::vector<std::string> out;
        for (size_t i = 0; i < text.size();) {
            const size_t from = i;
            eng::sdl::decodeUtf8(text, i);
            out.push_back(text.substr(from, i - from));
        }
        return out;
    }
    // Each wrapped line's first and last character index (lines without pieces left out).
    std::vector<std::pair<size_t, size_t>> lines(const std::string& text, int wrap) {
        TextLayout layout;
        SDL_Surface* s = fonts.renderBlock({eng::ColorRun{text, eng::Color{1, 1, 1, 1}, false}}, kPixels, wrap,
                                           eng::sdl::Align::Left, &layout);
        if (s) SDL_FreeSurface(s);
        std::vector<std::pair<size_t, size_t>> out;
        for (const auto& l : layout.lines)
            if (!l.pieces.empty()) out.emplace_back(l.pieces.front().firstChar, l.pieces.back().endChar - 1);
        return out;
    }
    TextRenderer fonts;
};

TEST_F(TextWrapTest, KoreanBreaksBetweenWordsAndPunctuationKeepsToItsWord) {
    if (!fonts.ready() || fonts.files().cjk.empty()) GTEST_SKIP() << "no fonts installed";
    struct Case {
        const char* text;
        int narrowest;  // no narrower: every word (with its marks) fits a line
    };
    const Case cases[] = {
        {"적을 물리치면 경험치를 얻습니다. 전투에서는 공격력이 중요합니다.", 130},
        {"少しして、戦いが始まる。（準備を）しておこう。", 80},
        {"敌人出现了，准备战斗！「小心」", 80},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> cs = chars(c.text);
        for (int wrap = c.narrowest; wrap <= 700; wrap += 10) {
            SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(wrap));
            const auto ls = lines(c.text, wrap);
            ASSERT_FALSE(ls.empty());
            for (size_t k = 1; k < ls.size(); ++k) {
                const std::string& first = cs[ls[k].first];
                const std::string& before = cs[ls[k].first - 1];
                for (const char* closing : {".", "、", "。", "，", "！", "）", "」"})
                    EXPECT_NE(first, closing) << "a line starts with a closing mark";
                for (const char* opening : {"（", "「"})
                    EXPECT_NE(cs[ls[k - 1].second], opening) << "a line ends with an opening bracket";
                // Korean parts only at a space.
                uint32_t a = 0, b = 0;
                size_t i = 0, j = 0;
                a = eng::sdl::decodeUtf8(before, i);
                b = eng::sdl::decodeUtf8(first, j);
                EXPECT_FALSE(eng::sdl::isHangul(a) && eng::sdl::isHangul(b)) << "a Korean word parted";
            }
        }
    }
}

TEST_F(TextWrapTest, AWordWiderThanTheLineStillParts) {
    if (!fonts.ready() || fonts.files().cjk.empty()) GTEST_SKIP() << "no fonts installed";
    // One Korean word of twenty syllables, and Latin numbers with their commas.
    const auto ls = lines("가나다라마바사아자차카타파하가나다라마바", 120);
    EXPECT_GT(ls.size(), 2u);
    const std::vector<std::string> cs = chars("Pay 1,000,000 gold.");
    for (int wrap = 120; wrap <= 300; wrap += 10) {
        for (const auto& [first, last] : lines("Pay 1,000,000 gold.", wrap)) {
            EXPECT_NE(cs[first], ",") << wrap;
            EXPECT_NE(cs[first], "0") << wrap << ": a number parted";
            EXPECT_NE(cs[first], ".") << wrap;
        }
    }
}

}  // namespace
