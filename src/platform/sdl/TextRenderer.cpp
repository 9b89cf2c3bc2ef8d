/*
 * Turns coloured text runs into one ARGB surface, using at most two installed font files.
 * renderBlock drives the work: words cuts the runs into words and same-face, same-colour pieces,
 * faceFor picks a face by probing for glyphs, and the pieces are then packed into lines, measured
 * and drawn on a common baseline. All of it goes through fonts_, which holds one lazily opened
 * font per face, resized on demand, so a font pointer is good for one size at a time. A layout
 * filled by renderBlock can later be passed piece by piece to prefixWidth to uncover text
 * gradually.
 */
#include "platform/Text.h"
#include "platform/sdl/TextRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/Log.h"

namespace eng::sdl {

namespace fs = std::filesystem;

const char* faceName(Face f) {
    switch (f) {
        case Face::Latin: return "Latin";
        case Face::Japanese: return "Japanese";
        case Face::Korean: return "Korean";
        case Face::ChineseSimplified: return "Simplified Chinese";
        case Face::ChineseTraditional: return "Traditional Chinese";
    }
    return "?";
}

namespace {

// Index of each CJK face in the Noto Sans CJK collection.
long collectionIndex(Face f) {
    switch (f) {
        case Face::Japanese: return 0;
        case Face::Korean: return 1;
        case Face::ChineseSimplified: return 2;
        case Face::ChineseTraditional: return 3;
        // Latin is opened from its own .ttf file, where index 0 is the first face, so this value
        // does not point into the CJK collection.
        case Face::Latin: return 0;
    }
    return 0;
}

// The order of the candidates is the order of preference. The error_code overload turns a
// filesystem error into "not a file" instead of an exception, and an empty string means that no
// candidate matched.
std::string firstExisting(std::initializer_list<const char*> candidates) {
    std::error_code ec;
    for (const char* c : candidates)
        if (fs::is_regular_file(c, ec)) return c;
    return {};
}

// Any file of that name under the folder (the fonts of another distribution's layout).
std::string searchFonts(const char* root, std::initializer_list<const char*> names) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return {};
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    // increment(ec) reports trouble through ec instead of throwing, and the loop then ends with
    // nothing found. The first match in directory order wins, so the order of `names` gives no
    // preference between two files that both exist.
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        for (const char* n : names)
            if (name == n) return it->path().string();
    }
    return {};
}

// No glyph needed: controls, zero-width marks and variation selectors are never drawn.
bool invisible(uint32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0xFE00 && cp <= 0xFE0F) ||
           cp == 0xFEFF || (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2064);
}

Uint8 channel(float v) {
    // The negated test also sends NaN to 0, which a plain `v <= 0` would let through to the cast.
    // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<Uint8>(v * 255.0f + 0.5f);
}

}  // namespace

FontFiles findFonts() {
    FontFiles f;
    f.latin = firstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                             "/usr/share/fonts/dejavu/DejaVuSans.ttf"});
    // The recursive walk over the font tree is slow beside a few path checks, so it runs only when
    // the fixed places have nothing.
    if (f.latin.empty()) f.latin = searchFonts("/usr/share/fonts", {"DejaVuSans.ttf"});
    f.cjk = firstExisting({"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                           "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
                           "/usr/share/fonts/opentype/noto-cjk/NotoSansCJK-Regular.ttc"});
    if (f.cjk.empty()) f.cjk = searchFonts("/usr/share/fonts", {"NotoSansCJK-Regular.ttc", "NotoSansCJK.ttc"});
    return f;
}

// The caller must ensure i < s.size(), since the lead byte is read unchecked. Each call moves i by
// at least one byte, so loops over broken text still end. Example: E2 82 AC has a three-byte lead,
// giving 0x2, then 0x82, then 0x20AC.
uint32_t decodeUtf8(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    // A stray continuation byte, an invalid lead or a sequence cut off by the end of the text
    // skips one byte only, so reading resumes at the very next byte.
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (int k = 1; k < len; ++k) {
        const unsigned char b = byte(i + static_cast<size_t>(k));
        // Only the lead byte is skipped here: the byte that broke the sequence may itself start a
        // valid character and must be read again.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest code point allowed for each length, indexed by len. It rejects overlong forms: C0
    // 80 decodes to 0, below 0x80, so it reads as U+FFFD, with both bytes consumed.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    i += static_cast<size_t>(len);
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0xFFFD;
    return cp;
}

// Decides two things: cjkFaceOf picks the Korean face by it, and words glues neighbouring
// syllables by it. The ranges take in the separate letters (jamo) as well as whole syllables.
bool isHangul(uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F) || (cp >= 0xA960 && cp <= 0xA97F) ||
           (cp >= 0xAC00 && cp <= 0xD7FF);
}

bool isKana(uint32_t cp) {
    return (cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x31F0 && cp <= 0x31FF) || (cp >= 0xFF66 && cp <= 0xFF9F);
}

// Punctuation that may not begin a line, and brackets that may not end one.
bool closesLine(uint32_t cp) {
    static constexpr uint32_t kClosing[] = {'.',    ',',    '!',    '?',    ':',    ';',    ')',    ']',
                                            '}',    '%',    0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB, 0xFF1A,
                                            0xFF1B, 0xFF1F, 0xFF01, 0xFF09, 0x300D, 0x300F, 0x3011, 0x3015,
                                            0x3009, 0x300B, 0x201D, 0x2019, 0x30FC, 0x2026};
    return std::find(std::begin(kClosing), std::end(kClosing), cp) != std::end(kClosing);
}

bool opensLine(uint32_t cp) {
    static constexpr uint32_t kOpening[] = {'(',    '[',    '{',    0xFF08, 0x300C, 0x300E,
                                            0x3010, 0x3014, 0x3008, 0x300A, 0x201C, 0x2018};
    return std::find(std::begin(kOpening), std::end(kOpening), cp) != std::end(kOpening);
}

bool isCjk(uint32_t cp) {
    return isHangul(cp) || isKana(cp) || (cp >= 0x2E80 && cp <= 0x2FDF) || (cp >= 0x3000 && cp <= 0x303F) ||
           (cp >= 0x3100 && cp <= 0x312F) || (cp >= 0x3190 && cp <= 0x31EF) || (cp >= 0x3200 && cp <= 0x4DBF) ||
           (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

// ---- TextRenderer ---------------------------------------------------------------------------

TextRenderer::TextRenderer(FontFiles files) : files_(std::move(files)) {
    // ttfInit_ records whether this object started the library, so the destructor does not shut it
    // down under another user. If the start fails, both Ok flags stay false and nothing is drawn.
    if (TTF_WasInit() == 0) {
        if (TTF_Init() != 0) {
            Log::error(std::string("text: the font library did not start: ") + TTF_GetError());
            return;
        }
        ttfInit_ = true;
    }
    // At this point the flags only mean that a path was found. face() clears them if the file then
    // fails to open.
    latinOk_ = !files_.latin.empty();
    cjkOk_ = !files_.cjk.empty();
    if (!latinOk_)
        Log::once(LogLevel::Error, "font-missing:latin",
                  "text: DejaVu Sans is not installed (fonts-dejavu-core); Latin text uses the CJK font");
    if (!cjkOk_)
        Log::once(
            LogLevel::Error, "font-missing:cjk",
            "text: Noto Sans CJK is not installed (fonts-noto-cjk); Korean, Japanese and Chinese text cannot be drawn");
}

// Fonts must be closed before TTF_Quit, which tears down the library they belong to.
TextRenderer::~TextRenderer() {
    for (Opened& o : fonts_)
        if (o.font) TTF_CloseFont(o.font);
    if (ttfInit_) TTF_Quit();
}

TTF_Font* TextRenderer::face(Face f) {
    const bool latin = f == Face::Latin;
    if (latin ? !latinOk_ : !cjkOk_) return nullptr;
    Opened& o = fonts_[static_cast<size_t>(f)];
    if (o.font) return o.font;
    // One font object a face, whatever the size: each one of the CJK collection holds a few MB
    // of tables, so a font a size made many copies of the same tables.
    const std::string& file = latin ? files_.latin : files_.cjk;
    o.font = TTF_OpenFontIndex(file.c_str(), kProbeSize, collectionIndex(f));
    // Clearing the flag stops further attempts and repeated log lines. The four CJK faces share
    // one flag and one file, so a failure to open one of them turns off those not yet opened, and
    // the open ones too, because the flag is tested first.
    if (!o.font) {
        Log::error("text: cannot open the font " + file + ": " + TTF_GetError());
        (latin ? latinOk_ : cjkOk_) = false;
        return nullptr;
    }
    o.size = kProbeSize;
    return o.font;
}

// The returned font is shared by all users of the face: asking for the same face at another size
// changes it in place. Fetch it again before each use instead of keeping it across calls.
TTF_Font* TextRenderer::font(Face f, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    TTF_Font* font = face(f);
    if (!font) return nullptr;
    Opened& o = fonts_[static_cast<size_t>(f)];
    // Resizing is skipped when the size already matches, because SDL_ttf drops its cached glyphs
    // on a size change. On failure o.size keeps the old value, so the next request tries again.
    if (o.size != pixelSize) {
        if (TTF_SetFontSize(font, pixelSize) != 0) {
            Log::once(LogLevel::Warning, "font-size:" + std::to_string(pixelSize),
                      std::string("text: the font cannot be set at ") + std::to_string(pixelSize) +
                          " pixels: " + TTF_GetError());
            return nullptr;
        }
        o.size = pixelSize;
        ++sizeChanges_;
    }
    return font;
}

size_t TextRenderer::openFonts() const {
    size_t n = 0;
    for (const Opened& o : fonts_) n += o.font ? 1 : 0;
    return n;
}

// Tries the likelier face first and the other as a fallback: U+2605 is outside isCjk, so Latin is
// asked before the CJK face. If neither font opens, the result is still a face, but font() gives
// null for it and the piece gets width 0.
Face TextRenderer::faceFor(uint32_t cp, Face cjk) {
    const Face first = isCjk(cp) ? cjk : Face::Latin;
    const Face second = first == Face::Latin ? cjk : Face::Latin;
    // Returning before the probe keeps undrawn characters from being logged as missing glyphs.
    if (invisible(cp)) return first;
    for (Face f : {first, second}) {
        TTF_Font* probe = face(f);  // whether a glyph is there does not depend on the size
        if (probe && TTF_GlyphIsProvided32(probe, cp)) return f;
    }
    if (std::find(missing_.begin(), missing_.end(), cp) == missing_.end()) {
        missing_.push_back(cp);
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
        Log::once(LogLevel::Warning, std::string("glyph-missing:") + hex,
                  std::string("text: no installed font has a glyph for ") + hex + "; it is drawn as a box");
    }
    // The box of the first font that opens, never nothing.
    return face(first) ? first : second;
}

// The whole text is read before one face is chosen, so its ideographs share one regional style. A
// single kana anywhere gives Japanese, even beside Hangul; the language setting counts only when
// neither is present.
Face TextRenderer::cjkFaceOf(const std::vector<ColorRun>& runs) const {
    bool kana = false, hangul = false;
    for (const ColorRun& r : runs) {
        for (size_t i = 0; i < r.text.size();) {
            const uint32_t cp = decodeUtf8(r.text, i);
            kana = kana || isKana(cp);
            hangul = hangul || isHangul(cp);
        }
    }
    if (kana) return Face::Japanese;
    if (hangul) return Face::Korean;
    return hanFace_;
}

// Spaces form words of their own, so that wrapping can drop them, and a line break is a word
// without pieces. `cur` lives across runs: a colour change inside a word starts a new piece but
// gives no place to break.
std::vector<TextRenderer::Word> TextRenderer::words(const std::vector<ColorRun>& runs, int pixelSize) {
    const Face cjk = cjkFaceOf(runs);
    std::vector<Word> out;
    Word cur;
    auto finish = [&] {
        if (!cur.pieces.empty() || cur.lineBreak) out.push_back(std::move(cur));
        cur = Word{};
    };
    size_t index = 0;       // of the character read, in the plain text
    uint32_t previous = 0;  // the character before, 0 after a space or a line break
    for (const ColorRun& run : runs) {
        const SDL_Color color{channel(run.color.r), channel(run.color.g), channel(run.color.b),
                              run.tagged ? channel(run.color.a) : Uint8(255)};
        // index advances in the loop header, so characters skipped by `continue` ('\r', line
        // breaks, invisible marks) are still counted. It runs on from one run to the next, which
        // keeps firstChar and endChar positions in the whole plain text.
        for (size_t i = 0; i < run.text.size(); ++index) {
            uint32_t cp = decodeUtf8(run.text, i);
            if (cp == '\r') continue;
            if (cp == '\n') {
                finish();
                cur.lineBreak = true;
                finish();
                previous = 0;
                continue;
            }
            // Must come before the invisible() test, which covers all controls below 0x20 and
            // would drop the tab.
            if (cp == '\t') cp = ' ';
            if (invisible(cp)) continue;
            const bool space = cp == ' ' || cp == 0x3000;
            // Latin punctuation stays inside its word, unless it closes a CJK one.
            const bool breakable = (isCjk(cp) || (closesLine(cp) && isCjk(previous))) && !space;
            if (space != cur.space || breakable) {
                finish();
                cur.space = space;
            }
            // Korean breaks between words, so its syllables hold together; a closing mark keeps
            // to the word before it and an opening bracket to the word after it.
            if (cur.pieces.empty())
                cur.glued = !space && previous != 0 &&
                            ((isHangul(cp) && isHangul(previous)) || closesLine(cp) || opensLine(previous));
            // Zero after a space keeps the next word from being glued across it. In "가나 다" the
            // second syllable is glued to the first, but the third starts a group of its own.
            previous = space ? 0 : cp;
            const Face face = faceFor(cp, cjk);
            if (cur.pieces.empty() || cur.pieces.back().face != face ||
                std::memcmp(&cur.pieces.back().color, &color, sizeof color) != 0)
                cur.pieces.push_back(Piece{{}, face, color, 0, index, index});
            appendUtf8(cur.pieces.back().text, cp);
            cur.pieces.back().endChar = index + 1;
            if (breakable) finish();
        }
    }
    finish();
    // Widths are taken once the pieces are complete, because a string measured whole can differ
    // from the sum of its characters. A piece whose font is unavailable keeps width 0.
    for (Word& w : out) {
        for (Piece& p : w.pieces) {
            int width = 0, height = 0;
            if (TTF_Font* f = font(p.face, pixelSize); f && TTF_SizeUTF8(f, p.text.c_str(), &width, &height) == 0)
                p.width = width;
            w.width += p.width;
        }
    }
    return out;
}

SDL_Surface* TextRenderer::renderBlock(const std::vector<ColorRun>& runs, int pixelSize, int wrapWidth, Align align,
                                       TextLayout* layout) {
    if (pixelSize < 1 || (!latinOk_ && !cjkOk_)) return nullptr;
    pixelSize = std::min(pixelSize, 512);
    std::vector<Word> all = words(runs, pixelSize);

    // The lines point at pieces inside `all`, so that vector must stay alive and unchanged until
    // drawing is done.
    struct Line {
        std::vector<const Piece*> pieces;
        int width = 0;
        int ascent = 0, descent = 0;
    };
    std::vector<Line> lines(1);
    for (size_t k = 0; k < all.size(); ++k) {
        const Word& w = all[k];
        if (w.lineBreak) {
            lines.emplace_back();
            continue;
        }
        Line* line = &lines.back();
        // A word moves to a new line together with the words glued to it, unless together they
        // are wider than a line: then they part wherever they must.
        int together = w.width;
        // Example with wrapWidth 100 and a line at 80: a word of 15 with a glued 10 makes 25, and
        // 105 > 100 moves both, though the first alone would fit. If the group came to 120, it
        // could not fit any line, so each word is tested alone.
        for (size_t j = k + 1; j < all.size() && all[j].glued; ++j) together += all[j].width;
        const bool groupMoves = !w.glued && together <= wrapWidth && line->width + together > wrapWidth;
        if (wrapWidth > 0 && line->width > 0 && !w.space && (groupMoves || line->width + w.width > wrapWidth)) {
            // Trailing spaces do not count on a wrapped line.
            while (!line->pieces.empty() && line->pieces.back()->text.find_first_not_of(' ') == std::string::npos) {
                line->width -= line->pieces.back()->width;
                line->pieces.pop_back();
            }
            lines.emplace_back();
            // emplace_back may move the vector's storage, so the old pointer must not be used
            // after it.
            line = &lines.back();
        }
        // With wrapping on, spaces are dropped at the start of later lines, including those begun
        // by '\n'. The first line keeps its indent.
        if (w.space && line->pieces.empty() && lines.size() > 1 && wrapWidth > 0) continue;
        for (const Piece& p : w.pieces) {
            line->pieces.push_back(&p);
            line->width += p.width;
        }
    }

    int width = 0, height = 0;
    // Gives a height to lines without pieces, such as the middle one of "a\n\nb", which would
    // otherwise collapse to nothing.
    TTF_Font* base = font(latinOk_ ? Face::Latin : hanFace_, pixelSize);
    for (Line& l : lines) {
        for (const Piece* p : l.pieces) {
            if (TTF_Font* f = font(p->face, pixelSize)) {
                l.ascent = std::max(l.ascent, TTF_FontAscent(f));
                l.descent = std::max(l.descent, -TTF_FontDescent(f));
            }
        }
        if (l.ascent == 0 && l.descent == 0 && base) {
            l.ascent = TTF_FontAscent(base);
            l.descent = -TTF_FontDescent(base);
        }
        width = std::max(width, l.width);
        height += l.ascent + l.descent;
    }
    if (width <= 0 || height <= 0) return nullptr;
    // Limits the surface's size. Blits clip whatever lies beyond the edge, but the layout still
    // lists those pieces.
    width = std::min(width, 8192);
    height = std::min(height, 8192);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    int y = 0;
    // Cleared only once a surface exists. The earlier null returns leave the caller's layout as it
    // was, so check the surface before reading it.
    if (layout) layout->lines.clear();
    for (const Line& l : lines) {
        // Centring is within the widest line, not within wrapWidth: in a block 200 wide, a line of
        // 120 starts at 40.
        int x = align == Align::Center ? (width - l.width) / 2 : 0;
        if (layout) {
            TextLayout::Line& out = layout->lines.emplace_back();
            out.y = y;
            out.height = l.ascent + l.descent;
            int px = x;
            for (const Piece* p : l.pieces) {
                out.pieces.push_back({px, p->width, p->firstChar, p->endChar, p->text, p->face});
                px += p->width;
            }
        }
        for (const Piece* p : l.pieces) {
            TTF_Font* f = font(p->face, pixelSize);
            if (f && p->text.find_first_not_of(' ') != std::string::npos) {
                if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, p->text.c_str(), p->color)) {
                    // Copies colour and alpha as they are. Blending onto the transparent black
                    // background would darken the glyphs' soft edges.
                    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
                    // Puts fonts of different heights on one baseline: with a line ascent of 20, a
                    // piece whose font has ascent 15 starts 5 pixels lower.
                    SDL_Rect at{x, y + l.ascent - TTF_FontAscent(f), s->w, s->h};
                    SDL_BlitSurface(s, nullptr, out, &at);
                    SDL_FreeSurface(s);
                }
            }
            x += p->width;
        }
        y += l.ascent + l.descent;
    }
    return out;
}

// Measures the prefix as a string of its own instead of adding up characters. Asking for all
// characters or more returns the stored width, so the last step matches the layout exactly; a font
// failure gives 0. pixelSize must be the one the layout was set at.
int TextRenderer::prefixWidth(const TextLayout::Piece& piece, int pixelSize, size_t chars) {
    size_t end = 0;
    for (size_t n = 0; n < chars && end < piece.text.size(); ++n) decodeUtf8(piece.text, end);
    if (end >= piece.text.size()) return piece.width;
    int width = 0, height = 0;
    TTF_Font* f = font(piece.face, std::min(pixelSize, 512));
    if (!f || TTF_SizeUTF8(f, piece.text.substr(0, end).c_str(), &width, &height) != 0) return 0;
    // A prefix measured alone may come out wider than the full piece, so it is capped to keep the
    // uncovered part inside it.
    return std::min(width, piece.width);
}

SDL_Surface* TextRenderer::renderLine(std::string_view text, int pixelSize) {
    if (text.empty()) return nullptr;
    // The run is untagged, so it is drawn opaque, and a wrapWidth of 0 turns wrapping off; a '\n'
    // in the text would still start a new line.
    return renderBlock({ColorRun{std::string(text), Color{1, 1, 1, 1}, false}}, pixelSize, 0);
}

}  // namespace eng::sdl
