/*
 * Turns the XML rows of the story into checked Scene values and answers which scene fits a given
 * moment. Loading goes from load or fromText into fromDocument, where one Reader takes the
 * templates first, then the scenes of the index, then those of the included files, and appends the
 * good rows to the book. Afterwards select tests the rows in their stored order through
 * Scene::matches, and Scene::lines turns a chosen row into dialogue strings. Later steps rely on
 * the reader's checks, such as unique ids and a count that comes with a dungeon.
 */
#include "story/StoryBook.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace story {
namespace {

// These words are matched exactly, case included: the face "Happy" passes and "happy" is refused.
const std::set<std::string> kPoints{"Lobby", "Battle", "BattleEnd"};
const std::set<std::string> kTables{"SetPrincess", "SetPrincess2", "SetPrincess3", "SetEnemy", "SetEnemy2"};
const std::set<std::string> kFaces{"Basic", "Happy", "Angry", "Sad", "Shy"};
const std::set<std::string> kColours{"White", "Red", "Black"};

bool isLetter(const std::string& s) { return s.size() == 1 && s[0] >= 'A' && s[0] <= 'L'; }
// The empty string is refused explicitly because all_of is true on an empty range; so "_2", "5-"
// and "-5" fail as ids below. The unsigned char matters: isdigit is undefined for negative char
// values, which UTF-8 bytes can give.
bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Splits on runs of whitespace, so no word is ever empty and a blank line gives an empty list.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The word ids a spoken line's first token stands for: "170", "81_2", "TRANING" or "151-159".
std::optional<std::vector<std::string>> spokenIds(const std::string& tok) {
    if (tok == "TRANING") return std::vector<std::string>{"CHAT_TRANING"};
    if (allDigits(tok)) return std::vector<std::string>{"CHAT_" + tok};
    const size_t us = tok.find('_');
    // Both sides of the first underscore must be digits: "81_2" gives the single id "CHAT_81_2",
    // not a range.
    if (us != std::string::npos && allDigits(tok.substr(0, us)) && allDigits(tok.substr(us + 1)))
        return std::vector<std::string>{"CHAT_" + tok};
    const size_t dash = tok.find('-');
    if (dash != std::string::npos && allDigits(tok.substr(0, dash)) && allDigits(tok.substr(dash + 1))) {
        const auto from = eng::parseInt32(tok.substr(0, dash));
        const auto to = eng::parseInt32(tok.substr(dash + 1));
        // Refuses numbers that don't parse, a backward range and a span over 200, so a mistyped
        // end can't flood the dialogue. "151-159" has a span of 8 and gives nine ids, both ends
        // included.
        if (!from || !to || *to < *from || *to - *from > 200) return std::nullopt;
        std::vector<std::string> ids;
        for (int n = *from; n <= *to; ++n) ids.push_back("CHAT_" + std::to_string(n));
        return ids;
    }
    // No value means "not a spoken token", which lets item() go on to its other checks.
    return std::nullopt;
}

std::string substitute(std::string text, const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "$" + std::to_string(i + 1);
        // The search resumes behind the inserted text, so an argument that contains its own mark
        // is not expanded again and the loop ends. With the arguments "170 A", "$1 $2 Happy"
        // becomes "170 A Happy". A mark without an argument stays in the text.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + args[i].size()))
            text.replace(at, mark.size(), args[i]);
    }
    return text;
}

struct RawScript {
    std::vector<std::pair<std::string, std::string>> stages;  // table, put text
    std::string script;
};

// Missing attributes or a missing Script become empty strings here rather than errors; the checks
// come later in stage() and item(), after any template arguments are filled in.
RawScript rawOf(const pugi::xml_node& node) {
    RawScript raw;
    for (pugi::xml_node st : node.children("Stage"))
        raw.stages.emplace_back(st.attribute("table").as_string(), st.attribute("put").as_string());
    raw.script = node.child("Script").text().as_string();
    return raw;
}

// One reader serves the whole book, so templates and used ids are shared by the index and its
// includes. It appends through a reference, so the target vector must outlive it.
class Reader {
public:
    explicit Reader(std::vector<Scene>& out) : out_(out) {}

    void templates(const pugi::xml_node& root) {
        for (pugi::xml_node t : root.children("Template")) {
            const std::string name = t.attribute("name").as_string();
            // The first template of a name holds; a later one doesn't overwrite it.
            if (name.empty() || templates_.count(name)) {
                eng::Log::error("story: template \"" + name + "\" has no name or comes twice; left out");
                continue;
            }
            templates_[name] = rawOf(t);
        }
    }

    void scenes(const pugi::xml_node& root, const std::string& file) {
        for (pugi::xml_node n : root.children("Scene")) scene(n, file);
    }

private:
    std::vector<Scene>& out_;
    std::map<std::string, RawScript> templates_;
    std::set<std::string> ids_;

    void scene(const pugi::xml_node& n, const std::string& file) {
        Scene s;
        s.id = n.attribute("id").as_string();
        const std::string where = file + " scene \"" + s.id + "\"";
        // The id is taken before the other checks run, so a row rejected further down still blocks
        // a later row with the same id, even one in another file.
        if (s.id.empty() || !ids_.insert(s.id).second) {
            eng::Log::error(where + ": no id, or the id comes twice; left out");
            return;
        }
        const std::string chapter = n.attribute("chapter").as_string();
        s.point = n.attribute("point").as_string();
        if ((chapter != "0" && chapter != "1") || !kPoints.count(s.point)) {
            eng::Log::error(where + ": chapter must be 0 or 1 and point Lobby, Battle or BattleEnd; left out");
            return;
        }
        s.chapter = chapter == "1" ? 1 : 0;
        if (auto v = eng::attr(n, "day")) s.day = *v;
        if (auto v = eng::attr(n, "team")) s.team = *v;
        if (auto v = eng::attr(n, "dungeon")) s.dungeon = *v;
        if (auto v = eng::attr(n, "count")) {
            s.count = eng::parseInt32(*v);
            // A count is compared with the clears of one particular dungeon, so it means nothing
            // without one. The dungeon attribute has to be read before this test.
            if (!s.count || !s.dungeon) {
                eng::Log::error(where + ": count \"" + *v + "\" is not a number or has no dungeon; left out");
                return;
            }
        }
        if (auto v = eng::attr(n, "reviewBelow")) {
            s.reviewBelow = eng::parseInt32(*v);
            if (!s.reviewBelow) {
                eng::Log::error(where + ": reviewBelow \"" + *v + "\" is not a number; left out");
                return;
            }
        }
        s.recruit = n.attribute("recruit").as_string();
        if (!s.recruit.empty() && !isLetter(s.recruit)) {
            eng::Log::error(where + ": recruit \"" + s.recruit + "\" is not a princess letter; left out");
            return;
        }
        s.achievement = n.attribute("achievement").as_bool();
        s.reviewCount = n.attribute("reviewCount").as_bool();
        s.chapterSwitch = n.attribute("chapterSwitch").as_bool();
        // Only a warning: the scene is kept and its achievement flag stays set.
        if (s.achievement && s.recruit.empty())
            eng::Log::warn(where + ": an achievement needs a recruit; none is sent");

        RawScript raw = rawOf(n);
        if (auto tpl = eng::attr(n, "template")) {
            auto it = templates_.find(*tpl);
            if (it == templates_.end()) {
                eng::Log::error(where + ": no template \"" + *tpl + "\"; left out");
                return;
            }
            const std::vector<std::string> args = words(n.attribute("args").as_string());
            // The template replaces the row's own stages and script completely; nothing is merged.
            // It is copied, so its marks remain for the next scene that uses it, and args count
            // only for rows with a template.
            raw = it->second;
            for (auto& [table, put] : raw.stages) put = substitute(put, args);
            raw.script = substitute(raw.script, args);
        }
        for (const auto& [table, put] : raw.stages) stage(s, table, put, where);
        for (const std::string& line : eng::split(raw.script, '\n')) item(s, eng::trim(line), where);
        out_.push_back(std::move(s));
    }

    // A bad entry is dropped alone, while an unknown table drops the whole staging. An empty put
    // still adds a staging with no entries.
    static void stage(Scene& s, const std::string& table, const std::string& put, const std::string& where) {
        if (!kTables.count(table)) {
            eng::Log::error(where + ": no staging table \"" + table + "\"; left out");
            return;
        }
        Staging st{table, {}};
        for (const std::string& pair : words(put)) {
            // Splits at the first "=": "A=3" gives the key "A" and the point "PositionPoint_3".
            const size_t eq = pair.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == pair.size()) {
                eng::Log::error(where + ": staging entry \"" + pair + "\" is not key=Point; left out");
                continue;
            }
            const std::string key = pair.substr(0, eq);
            const std::string point = "PositionPoint_" + pair.substr(eq + 1);
            auto same = std::find_if(st.put.begin(), st.put.end(), [&](const auto& e) { return e.first == key; });
            if (same != st.put.end()) {
                eng::Log::error(where + ": " + table + " names \"" + key + "\" twice; the later point holds");
                // The entry keeps its first place and takes the new point: "A=1 B=2 A=3" gives A
                // at PositionPoint_3, then B at PositionPoint_2. The fill order is thus that of
                // first mention.
                same->second = point;
            } else {
                st.put.emplace_back(key, point);
            }
        }
        s.stages.push_back(std::move(st));
    }

    // The order of the tests decides the kind: "opening", then "sys" with one id, then a spoken
    // line of two to four words, and last a single word as a stage direction.
    static void item(Scene& s, const std::string& line, const std::string& where) {
        if (line.empty()) return;
        const std::vector<std::string> w = words(line);
        if (line == "opening") {
            // One word stands for these four directions, added in this order.
            for (const char* d : {"BGMOff", "BlurOff", "BlackOn", "SetPrincess"}) s.items.push_back(direction(d));
            return;
        }
        if (w.size() == 2 && w[0] == "sys") {
            ScriptItem it;
            it.kind = ScriptItem::Kind::System;
            // The id is used as written, without the "CHAT_" that spoken tokens get.
            it.wordId = w[1];
            s.items.push_back(it);
            return;
        }
        if (w.size() >= 2 && w.size() <= 4) {
            if (auto ids = spokenIds(w[0])) {
                ScriptItem it;
                it.kind = ScriptItem::Kind::Spoken;
                it.speaker = w[1];
                // Face and colour go by position, so a colour can only be given after a face. "170
                // A" keeps the defaults Basic and White.
                if (w.size() >= 3) it.face = w[2];
                if (w.size() == 4) it.colour = w[3];
                if (!isLetter(it.speaker) || !kFaces.count(it.face) || !kColours.count(it.colour)) {
                    eng::Log::error(where + ": spoken line \"" + line +
                                    "\" needs a letter A-L, a face and a colour; left out");
                    return;
                }
                // The checks ran before this loop, so a faulty range adds nothing at all. "151-153
                // A Happy" adds three items that share speaker, face and colour.
                for (const std::string& id : *ids) {
                    it.wordId = id;
                    s.items.push_back(it);
                }
                return;
            }
        }
        if (w.size() != 1) {
            eng::Log::error(where + ": item \"" + line + "\" is neither a line nor a stage direction; left out");
            return;
        }
        // A direction is kept word for word and is not compared with a list of known ones.
        s.items.push_back(direction(line));
    }

    static ScriptItem direction(const std::string& d) {
        ScriptItem it;
        it.direction = d;
        return it;
    }
};

}  // namespace

// An absent condition accepts every value; those present must all hold.
bool Scene::matches(const StoryInputs& in) const {
    if (chapter != in.chapter || point != in.point) return false;
    if (day && *day != in.day) return false;
    if (team && *team != in.team) return false;
    if (dungeon) {
        if (*dungeon != in.dungeon) return false;
        // Without a clearCount function a row with a count never matches. The count must be equal,
        // not merely reached: count 3 fails at 4 clears.
        if (count && (!in.clearCount || in.clearCount(*dungeon) != *count)) return false;
    }
    // With reviewBelow 3, review counts up to 2 pass and 3 fails; a reviewYN of "Y" fails at any
    // count.
    if (reviewBelow && (in.reviewYN == "Y" || in.reviewCount >= *reviewBelow)) return false;
    return true;
}

std::string StoryBook::lineSafe(std::string text) {
    std::replace(text.begin(), text.end(), '|', '/');
    return text;
}

std::string StoryBook::spokenLine(const std::string& letter, const std::string& face, const std::string& colour,
                                  const std::string& text) {
    // Only the text is cleaned of "|"; letter, face and colour go in as given, which suits scene
    // rows because item() has already checked them.
    return "Character:Princess_" + letter + "|Face:" + face + "|Color:" + colour + "|Text:" + lineSafe(text);
}

// Gives one string per item, in order. The text function is called anew for each spoken or system
// item on every call, so it must not be empty if the scene has such items.
std::vector<std::string> Scene::lines(const std::function<std::string(const std::string&)>& text) const {
    std::vector<std::string> out;
    out.reserve(items.size());
    for (const ScriptItem& it : items) {
        switch (it.kind) {
            case ScriptItem::Kind::Spoken:
                out.push_back(StoryBook::spokenLine(it.speaker, it.face, it.colour, text(it.wordId)));
                break;
            case ScriptItem::Kind::System:
                out.push_back("SystemMessage:" + StoryBook::lineSafe(text(it.wordId)));
                break;
            case ScriptItem::Kind::Direction: out.push_back(it.direction); break;
        }
    }
    return out;
}

StoryBook StoryBook::load(const std::string& index) {
    auto doc = eng::Resources::loadXml(index);
    // A missing document and a wrong root element both end as a null node, so one test covers
    // them. The node only points into doc, which must stay alive until fromDocument returns.
    pugi::xml_node root = doc ? doc->child("Story") : pugi::xml_node();
    if (!root) {
        eng::Log::warn("story: no scene index \"" + index + "\"; every call point plays the empty dialogue");
        return {};
    }
    return fromDocument(root, index);
}

StoryBook StoryBook::fromText(const std::string& xml) {
    pugi::xml_document doc;
    const pugi::xml_parse_result ok = doc.load_string(xml.c_str());
    if (!ok || !doc.child("Story")) {
        eng::Log::error(std::string("story: the book text is not a <Story>: ") + ok.description());
        return {};
    }
    return fromDocument(doc.child("Story"), "(text)");
}

StoryBook StoryBook::fromDocument(const pugi::xml_node& root, const std::string& index) {
    StoryBook book;
    Reader reader(book.scenes_);
    // Templates must come first, since a scene looks its template up while it is being read. They
    // are taken from the index only; an included file contributes just its scenes.
    reader.templates(root);
    // The index's own scenes go ahead of the included ones, which matters because select takes the
    // first match.
    reader.scenes(root, index);
    for (pugi::xml_node inc : root.children("Include")) {
        const std::string path = inc.attribute("path").as_string();
        auto file = eng::Resources::loadXml(path);
        pugi::xml_node scenes = file ? file->child("Scenes") : pugi::xml_node();
        if (!scenes) {
            eng::Log::warn("story: scene file \"" + path + "\" is missing or holds no <Scenes>; skipped");
            continue;
        }
        reader.scenes(scenes, path);
    }
    return book;
}

// The book is read again when the asset root changes. That destroys the old book, so references
// and Scene pointers obtained before must not be kept across such a change. An empty book is kept
// too, so a missing index isn't retried under the same root.
const StoryBook& StoryBook::game() {
    static std::string root;
    static std::unique_ptr<StoryBook> book;
    const std::string now = eng::Resources::root().string();
    if (!book || root != now) {
        book = std::make_unique<StoryBook>(load());
        root = now;
    }
    return *book;
}

// The pointer leads into the book's own vector and lives only as long as the book; null means no
// such id.
const Scene* StoryBook::find(const std::string& id) const {
    for (const Scene& s : scenes_)
        if (s.id == id) return &s;
    return nullptr;
}

const Scene* StoryBook::select(const StoryInputs& in) const {
    // Two passes over the same list: first the rows with a dungeon, then those without. A matching
    // dungeon row at the end of the last file still beats a matching day row at the top of the
    // index.
    for (const bool milestone : {true, false})
        for (const Scene& s : scenes_)
            if (s.dungeon.has_value() == milestone && s.matches(in)) return &s;
    return nullptr;
}

}  // namespace story
