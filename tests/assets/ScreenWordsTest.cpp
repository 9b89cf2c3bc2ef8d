// Every word a scene or template puts on the screen comes from the word list, in the player's
// language. A text written into a file is allowed only when it holds no word: numbers, symbols,
// the multiplier "X<n>", a dungeon's letter, and the short list of texts below that read the same
// in every language. Every word label names a word the list has in all five languages.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(PRINCESS_TEST_DATA).parent_path().parent_path();
const fs::path kAssets = kRoot / "assets";

// Texts written into files that read the same in every language: each language's own name on
// the language buttons. An entry that no file shows any more is stale and fails.
const std::vector<std::string> kSameInEveryLanguage = {"한국어", "English", "日本語", "简体中文", "繁體中文"};

// One UTF-8 code point from s at i (advancing i); a broken byte reads as itself.
char32_t next(const std::string& s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    return c;
}

// A letter of some script (Latin, Greek, Cyrillic, Hangul, kana, ideographs, full-width Latin).
bool isLetter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
           (c >= 0x370 && c <= 0x52F) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3040 && c <= 0x30FF) ||
           (c >= 0x3130 && c <= 0x318F) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF21 && c <= 0xFF3A) ||
           (c >= 0xFF41 && c <= 0xFF5A) || (c >= 0xFF66 && c <= 0xFF9F);
}

bool holdsALetter(const std::string& s) {
    for (size_t i = 0; i < s.size();)
        if (isLetter(next(s, i))) return true;
    return false;
}

// Literal texts that carry no word: the multiplier and the speed ("X2", "x2"), the cross of a
// close button and of a count ("X", "x"), and a dungeon's letter on its map.
bool noWord(const std::string& text) {
    static const std::regex multiplier("[xX][0-9]*");
    static const std::regex dungeonLetter("[A-SZ]");
    return !holdsALetter(text) || std::regex_match(text, multiplier) || std::regex_match(text, dungeonLetter);
}

struct Shown {
    std::string file, object, text;
};

struct Files {
    std::vector<Shown> literals;                            // texts written into a file, not by a word label
    std::map<std::string, std::vector<std::string>> words;  // word label id -> where
    std::vector<std::string> unreadable;
};

void walk(const pugi::xml_node& node, const std::string& file, const std::string& path, Files& out) {
    for (const pugi::xml_node& o : node.children("Object")) {
        const std::string here = (path.empty() ? "" : path + "/") + o.attribute("name").as_string();
        const pugi::xml_node label = o.find_child_by_attribute("Component", "type", "Word_Label_Cntr");
        if (label) out.words[label.attribute("Word").as_string()].push_back(file + ": " + here);
        for (const pugi::xml_node& c : o.children("Component")) {
            const std::string type = c.attribute("type").as_string();
            if (type != "Text" && type != "InputField") continue;
            const std::string text = c.attribute("text").as_string();
            if (!text.empty() && !label) out.literals.push_back({file, here, text});
        }
        walk(o, file, here, out);
    }
}

Files readAll() {
    Files out;
    for (const char* dir : {"Scene", "Prefab"}) {
        for (const auto& e : fs::recursive_directory_iterator(kAssets / dir)) {
            if (!e.is_regular_file() || e.path().extension() != ".xml") continue;
            const std::string file = fs::relative(e.path(), kAssets).generic_string();
            pugi::xml_document doc;
            if (!doc.load_file(e.path().c_str())) {
                out.unreadable.push_back(file);
                continue;
            }
            const pugi::xml_node root = doc.document_element();
            const std::string kind = root.name();
            if (kind == "Scene" || kind == "Template") walk(root, file, "", out);
        }
    }
    return out;
}

TEST(ScreenWordsTest, ScenesAndTemplatesShowWordsOnlyThroughTheWordList) {
    const Files files = readAll();
    EXPECT_TRUE(files.unreadable.empty()) << files.unreadable.front();
    ASSERT_FALSE(files.words.empty()) << "no word labels found under " << kAssets;

    std::set<std::string> sameSeen;
    std::ostringstream problems;
    for (const Shown& s : files.literals) {
        if (noWord(s.text)) continue;
        if (std::find(kSameInEveryLanguage.begin(), kSameInEveryLanguage.end(), s.text) != kSameInEveryLanguage.end()) {
            sameSeen.insert(s.text);
            continue;
        }
        problems << "\n  " << s.file << ": \"" << s.object << "\" shows the literal text \"" << s.text << "\"";
    }
    EXPECT_TRUE(problems.str().empty())
        << "Every word on screen comes from the word list, in the player's language. For each text below, give "
           "its object <Component type=\"Word_Label_Cntr\" Word=\"YOUR_WORD_ID\"/> next to its Text (and leave "
           "the Text's text=\"\" empty), or, when code fills it, leave it empty in the file and look the word up "
           "there; add the word in KO, EN, JP, CH1 and CH2 to assets/XML/Lang.xml inside your group's section. "
           "Numbers, symbols, \"X<n>\" and dungeon letters may stay literal."
        << problems.str();
    for (const std::string& t : kSameInEveryLanguage)
        EXPECT_TRUE(sameSeen.count(t)) << "\"" << t
                                       << "\" is shown by no file any more: take it out of kSameInEveryLanguage";
}

TEST(ScreenWordsTest, EveryWordLabelNamesAWordInFiveLanguages) {
    pugi::xml_document lang;
    ASSERT_TRUE(lang.load_file((kAssets / "XML/Lang.xml").c_str()));
    std::map<std::string, pugi::xml_node> list;
    for (const pugi::xml_node& w : lang.document_element().children("Word")) list[w.attribute("ID").as_string()] = w;

    const Files files = readAll();
    for (const auto& [id, where] : files.words) {
        SCOPED_TRACE(where.front());
        ASSERT_FALSE(id.empty()) << "a word label without a Word";
        auto it = list.find(id);
        ASSERT_NE(it, list.end()) << "the word \"" << id << "\" is not in assets/XML/Lang.xml";
        for (const char* code : {"KO", "EN", "JP", "CH1", "CH2"})
            EXPECT_FALSE(std::string(it->second.attribute(code).as_string()).empty()) << id << " has no " << code;
        // A word other than a name reads differently from English in the other languages (a
        // copy left untranslated shows English on a Japanese screen).
        const std::string en = it->second.attribute("EN").as_string();
        if (holdsALetter(en) && en.size() > 3) {
            for (const char* code : {"KO", "JP", "CH1", "CH2"}) {
                EXPECT_NE(std::string(it->second.attribute(code).as_string()), en) << id << " in " << code;
            }
        }
    }
}

}  // namespace
