#pragma once
// Text for the window: the game's five languages set in two font families, DejaVu Sans for
// Latin text and Noto Sans CJK for Korean, Japanese and Chinese. A text is cut into runs by
// script and each run is set in the font that has its glyphs; a character that neither font has
// is logged once and drawn as the font's box, never left out silently.
#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/Widgets.h"

namespace eng::sdl {

// The faces the game sets text in. The CJK faces are the regional cuts of one collection: the
// same characters, each drawn the way its readers expect.
enum class Face { Latin, Japanese, Korean, ChineseSimplified, ChineseTraditional };
const char* faceName(Face f);

struct FontFiles {
    std::string latin;  // DejaVuSans.ttf
    std::string cjk;    // NotoSansCJK-Regular.ttc (faces 0..3: JP, KR, SC, TC)
};
// Looks in the usual Debian places first, then anywhere under /usr/share/fonts. Empty names
// when a family is not installed.
FontFiles findFonts();

// Reads one UTF-8 character at `i` and moves past it; a broken sequence reads as U+FFFD.
uint32_t decodeUtf8(std::string_view s, size_t& i);
// Hangul, kana, CJK ideographs and punctuation, full-width forms.
bool isCjk(uint32_t cp);
bool isHangul(uint32_t cp);
bool isKana(uint32_t cp);

enum class Align { Center, Left };

// Where the characters of a set text lie, so that it can be uncovered a character at a time: its
// lines in order, each with the pieces it draws (x and width in the block's pixels). Characters
// are counted as in the plain text (markup left out, line breaks included); a piece holds the
// characters from `firstChar` up to `endChar`.
struct TextLayout {
    struct Piece {
        int x = 0, width = 0;
        size_t firstChar = 0, endChar = 0;
        std::string text;
        Face face = Face::Latin;
    };
    struct Line {
        int y = 0, height = 0;
        std::vector<Piece> pieces;
    };
    std::vector<Line> lines;
};

class TextRenderer {
public:
    explicit TextRenderer(FontFiles files = findFonts());
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // At least the Latin family could be opened.
    bool ready() const { return !files_.latin.empty() && latinOk_; }
    const FontFiles& files() const { return files_; }

    // The CJK face for ideographs in texts without Hangul or kana (from the game's language).
    void setChineseFace(Face f) { hanFace_ = f; }
    Face hanFace() const { return hanFace_; }

    // The face a character of a text is set in (`cjk`: the CJK face chosen for that text).
    Face faceFor(uint32_t cp, Face cjk);

    // Sets a text of coloured runs at `pixelSize`: lines broken at '\n' and, when `wrapWidth`
    // is above 0, wherever a line gets wider (between words, or between Chinese and Japanese
    // characters; Korean between words; closing marks kept to the word before, opening
    // brackets to the word after; a word wider than the line parts where it must).
    // Untagged runs are drawn opaque in their colour (the caller fades the whole block), tagged
    // runs keep their tag's alpha. A new ARGB surface (the caller frees it), or null when there
    // is nothing to draw.
    // With `layout`, also where each character went.
    SDL_Surface* renderBlock(const std::vector<ColorRun>& runs, int pixelSize, int wrapWidth,
                             Align align = Align::Center, TextLayout* layout = nullptr);
    // The width of the first `chars` characters of a piece of a layout set at `pixelSize`.
    int prefixWidth(const TextLayout::Piece& piece, int pixelSize, size_t chars);
    // One white line (labels of placeholder pictures). Null when empty or no font.
    SDL_Surface* renderLine(std::string_view text, int pixelSize);

    // Characters logged as missing from every font so far.
    const std::vector<uint32_t>& missingGlyphs() const { return missing_; }
    // Font objects open now (at most one a face) and how often one was set to another size.
    size_t openFonts() const;
    uint64_t sizeChanges() const { return sizeChanges_; }

private:
    struct Piece {
        std::string text;
        Face face;
        SDL_Color color;
        int width = 0;
        size_t firstChar = 0, endChar = 0;  // the characters it holds, counted in the plain text
    };
    struct Word {
        std::vector<Piece> pieces;
        int width = 0;
        bool space = false;
        bool lineBreak = false;
        // Not to be parted from the word before: the next syllable of a Korean word, punctuation
        // that may not start a line, what follows an opening bracket.
        bool glued = false;
    };
    // The face's one font object, opened on first use (at whatever size it was last set to).
    TTF_Font* face(Face f);
    // The face's font set to `pixelSize`.
    TTF_Font* font(Face f, int pixelSize);
    std::vector<Word> words(const std::vector<ColorRun>& runs, int pixelSize);
    Face cjkFaceOf(const std::vector<ColorRun>& runs) const;

    FontFiles files_;
    bool latinOk_ = false;
    bool cjkOk_ = false;
    Face hanFace_ = Face::ChineseSimplified;
    struct Opened {
        TTF_Font* font = nullptr;
        int size = 0;
    };
    static constexpr int kProbeSize = 16;
    std::array<Opened, 5> fonts_{};  // by Face
    uint64_t sizeChanges_ = 0;
    std::vector<uint32_t> missing_;
    bool ttfInit_ = false;
};

}  // namespace eng::sdl
