// The five item catalogues, checked row by row against what the game's code expects of them,
// and the item manager's reading of a catalogue.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "core/Item_Manager_Cntr.h"
#include "core/Keys.h"
#include "platform/Text.h"

namespace coretest {
namespace {

// Reads the item lists in two ways: directly with pugixml into plain Catalogue rows, and through
// Item_Manager_Cntr into its three tables. The content tests use readCatalogue, which keeps file
// order and notes structural problems instead of stopping, so each row can be held against the
// code, set number, grade and type rules below. The fixture tests store a language, may point the
// resources at a temporary root, and then create the manager. That order matters: the manager
// loads its catalogue when it is added, so a later change of language or file would not reach its
// tables.
const std::array<std::string, 5> kLangs{"KO", "EN", "JP", "CH1", "CH2"};
const std::array<std::string, 6> kGrades{"Normal", "Magic", "Rare", "Epic", "Legend", "Artifact"};
const std::array<std::string, 12> kClasses{"BigSword", "Sword", "Sniper",     "Scythe",      "Axe",       "Hammer",
                                           "Shield",   "Staff", "WhiteMagic", "DoubleSword", "DoubleGun", "Lancer"};

// The piece words of equipment codes, in the order the set windows list them, with the item
// type each one stands for.
const std::vector<std::pair<std::string, std::string>> kPieces{{"helmet", "Helmet"},
                                                               {"armor", "Armor"},
                                                               {"belt", "Belt"},
                                                               {"coat", "Coat"},
                                                               {"gloves", "Gloves"},
                                                               {"necklace", "Necklace"},
                                                               {"ring", "Ring"},
                                                               {"boots", "Shoes"},
                                                               {"shield", "Shield"},
                                                               {"axe", "Axe"},
                                                               {"great_sword", "GreatSword"},
                                                               {"gun", "SniperGun"},
                                                               {"hammer", "Hammer"},
                                                               {"sword", "Sword"},
                                                               {"staff", "Staff"},
                                                               {"scythe", "Scythe"},
                                                               {"spear", "Spear"}};

// Gives the grade that a set number belongs to, by the last set of each grade: 14 is still Magic,
// 15 is Rare, and 35 and above are Artifact. Numbers below 1 would come out as Normal, so callers
// check the range 1 to 46 first.
std::string gradeOfSet(int n) {
    if (n <= 7) return "Normal";
    if (n <= 14) return "Magic";
    if (n <= 21) return "Rare";
    if (n <= 28) return "Epic";
    if (n <= 34) return "Legend";
    return "Artifact";
}

struct Row {
    std::map<std::string, std::string> attrs;
    // Returns an empty string for an absent attribute without adding it to the map, so rows can
    // stay const. The shared static string keeps the returned reference valid. Use has() where
    // absent and empty must be told apart.
    const std::string& operator[](const std::string& k) const {
        static const std::string none;
        auto it = attrs.find(k);
        return it == attrs.end() ? none : it->second;
    }
    bool has(const std::string& k) const { return attrs.count(k) > 0; }
};

struct Catalogue {
    std::vector<Row> rows;
    std::vector<std::string> problems;  // nodes that are not item elements, a wrong root
};

// A file that cannot be parsed yields no rows and one problem. A wrong root is noted but its
// children are still read, so callers need to check both lists.
Catalogue readCatalogue(const std::string& lang) {
    Catalogue c;
    pugi::xml_document doc;
    const auto file = kGameAssets / "XML" / ("Item_" + lang + ".xml");
    // pugixml's default flags drop comments. They are kept here so that a comment between rows
    // becomes a node that can be reported, because the manager stops reading at one.
    if (!doc.load_file(file.c_str(), pugi::parse_default | pugi::parse_comments)) {
        c.problems.push_back("cannot parse " + file.string());
        return c;
    }
    pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != "ItemList") c.problems.push_back("root is " + std::string(root.name()));
    for (pugi::xml_node n : root.children()) {
        if (n.type() != pugi::node_element) {
            c.problems.push_back("a node that is not an element");
            continue;
        }
        Row r;
        for (pugi::xml_attribute a : n.attributes()) r.attrs[a.name()] = a.value();
        c.rows.push_back(std::move(r));
    }
    return c;
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Walks each catalogue once, sorting rows into skill books, materials and equipment while
// collecting codes, grades and pieces per set, and then checks the totals. An ASSERT that fails
// ends the whole test, so the languages after it are not examined; an EXPECT lets the walk go on.
TEST(ItemCatalogueContentTest, EveryCatalogueMeetsWhatTheGameExpectsOfItsRows) {
    // regex_match needs the whole code to fit: Set01_great_sword gives 01 and great_sword, while
    // Set1_axe and Set01_Axe are refused.
    const std::regex equipmentCode("Set([0-9]{2})_([a-z_]+)");
    for (const std::string& lang : kLangs) {
        SCOPED_TRACE("Item_" + lang);
        const Catalogue cat = readCatalogue(lang);
        // front() is evaluated only when the expectation fails, and then the list has at least one
        // entry.
        EXPECT_TRUE(cat.problems.empty()) << cat.problems.front();
        ASSERT_FALSE(cat.rows.empty());

        std::set<std::string> books, materials, items;
        std::map<int, std::set<std::string>> piecesOfSet;  // set -> piece words
        std::map<int, int> materialsOfSet;                 // set -> material rows
        std::set<std::string> gradesWithMaterial, gradesWithFreeRow;
        std::map<std::string, std::set<std::string>> typesOfGrade;
        for (const Row& r : cat.rows) {
            const std::string& code = r["Code"];
            SCOPED_TRACE(code);
            // Required numbers.
            ASSERT_TRUE(r.has("SetNo") && eng::parseInt32(r["SetNo"]));
            // Presence and form are both asserted because the next lines dereference the parse
            // results, and because the manager ends its reading at a row with a bad number.
            for (const char* name :
                 {"Value", "OptionValue1", "OptionValue2", "OptionValue3", "OptionValue4", "OptionValue5"})
                ASSERT_TRUE(r.has(name) && eng::parseFloat(r[name])) << name;
            const float value = *eng::parseFloat(r["Value"]);
            EXPECT_EQ(value, static_cast<float>(static_cast<int64_t>(value))) << "Value must be whole";
            const int setNo = *eng::parseInt32(r["SetNo"]);
            // Texts the records carry.
            for (const char* name : {"Name", "Desc"}) {
                EXPECT_FALSE(r[name].empty()) << name;
                // Item records are written as key:value fields joined by |, as in
                // Code:Box_1|Name:Normal_Box, so either character inside a text would look like a
                // separator. The star and the caret are refused as well.
                for (const char* bad : {"|", ":", "*", "^"}) EXPECT_FALSE(contains(r[name], bad)) << name;
            }
            for (const char* name : {"Code", "Type1", "Type2", "Type3", "Class", "Option1", "Lock_YN", "New_YN"})
                for (const char* bad : {"|", ":", "*", "^"}) EXPECT_FALSE(contains(r[name], bad)) << name;
            for (const char* name : {"Lock_YN", "New_YN"}) {
                const std::string& v = r[name];
                EXPECT_TRUE(v.empty() || v == "Y" || v == "N") << name;
            }

            // The order of these tests decides the kind: a code holding both SkillBook and
            // material counts as a book, as it does for the manager.
            if (contains(code, "SkillBook")) {
                EXPECT_TRUE(books.insert(code).second) << "repeated";
                EXPECT_EQ(r["Type1"], "SkillBook");
            } else if (contains(code, "material")) {
                EXPECT_TRUE(materials.insert(code).second) << "repeated";
                // The range is settled before setNo is padded to two digits and turned into a
                // grade: 7 becomes Set07_material and Normal.
                ASSERT_GE(setNo, 1);
                ASSERT_LE(setNo, 46);
                EXPECT_EQ(code, "Set" + std::string(setNo < 10 ? "0" : "") + std::to_string(setNo) + "_material");
                EXPECT_EQ(r["Class"], gradeOfSet(setNo));
                EXPECT_EQ(r["Type1"], "Material");
                gradesWithMaterial.insert(r["Class"]);
                ++materialsOfSet[setNo];
            } else {
                EXPECT_TRUE(items.insert(code).second) << "repeated";
                std::smatch m;
                ASSERT_TRUE(std::regex_match(code, m, equipmentCode));
                const int nn = std::stoi(m[1].str());
                ASSERT_GE(nn, 1);
                ASSERT_LE(nn, 46);
                EXPECT_EQ(setNo, nn);
                EXPECT_EQ(r["Class"], gradeOfSet(nn));
                const std::string piece = m[2].str();
                // The piece word can differ from the type, as boots stands for Shoes and gun for
                // SniperGun, so the table translates it. The word must be found before p is
                // dereferenced.
                auto p = std::find_if(kPieces.begin(), kPieces.end(), [&](auto& e) { return e.first == piece; });
                ASSERT_NE(p, kPieces.end()) << "not a piece word";
                EXPECT_EQ(r["Type1"], p->second);
                EXPECT_TRUE(piecesOfSet[nn].insert(piece).second);
                typesOfGrade[r["Class"]].insert(r["Type1"]);
                // These types depend on who has joined, so a row of another type is one that can
                // be generated from the start. The totals below require at least one such row per
                // grade.
                static const std::set<std::string> restricted{"Sword",  "Scythe", "Axe",  "Hammer",
                                                              "Shield", "Staff",  "Spear"};
                if (!restricted.count(r["Type1"])) gradesWithFreeRow.insert(r["Class"]);
            }
        }

        std::set<std::string> expectedBooks;
        for (const std::string& cls : kClasses) expectedBooks.insert("SkillBook_" + cls);
        EXPECT_EQ(books, expectedBooks);
        for (const std::string& g : kGrades) {
            SCOPED_TRACE(g);
            EXPECT_TRUE(gradesWithMaterial.count(g));
            EXPECT_TRUE(gradesWithFreeRow.count(g));
            // Princesses A and C find a weapon and armour in every grade.
            for (const char* type : {"GreatSword", "SniperGun", "Helmet", "Armor", "Ring", "Shoes"})
                EXPECT_TRUE(typesOfGrade[g].count(type)) << type;
        }
        for (int n = 1; n <= 46; ++n) {
            SCOPED_TRACE("set " + std::to_string(n));
            // operator[] on the map adds 0 for a set without a material, so such a set fails here
            // instead of being skipped.
            EXPECT_EQ(materialsOfSet[n], 1);
            const auto& pieces = piecesOfSet[n];
            EXPECT_GE(pieces.size(), 2u);
            // The set windows have 13 piece rows, the comparison's 12 for the first 15 kinds.
            EXPECT_LE(pieces.size(), 13u);
            // count() is 0 or 1 for a set, so the subtraction takes off scythe and spear, the last
            // two kinds of kPieces. Thirteen pieces with a scythe among them leave 12 and pass;
            // thirteen without either fail.
            EXPECT_LE(pieces.size() - pieces.count("scythe") - pieces.count("spear"), 12u);
        }
    }
}

// Row i of each catalogue is held against row i of the English one, so the files must agree in
// order as well as in content. English itself also goes through the loop, where it matches
// trivially.
TEST(ItemCatalogueContentTest, TheFiveCataloguesHoldTheSameRowsInTheirOwnLanguage) {
    const Catalogue en = readCatalogue("EN");
    ASSERT_FALSE(en.rows.empty());
    for (const std::string& lang : kLangs) {
        SCOPED_TRACE("Item_" + lang);
        const Catalogue cat = readCatalogue(lang);
        ASSERT_EQ(cat.rows.size(), en.rows.size());
        size_t translatedNames = 0;
        for (size_t i = 0; i < cat.rows.size(); ++i) {
            const Row& r = cat.rows[i];
            const Row& e = en.rows[i];
            ASSERT_EQ(r["Code"], e["Code"]) << "row " << i;
            for (const char* same : {"SetNo", "Type1", "Type2", "Type3", "Class", "Value", "Lock_YN", "New_YN"})
                EXPECT_EQ(r[same], e[same]) << r["Code"] << " " << same;
            if (r["Name"] != e["Name"]) ++translatedNames;
        }
        // Each name must differ from its English counterpart; a single name left in English makes
        // the count fall short.
        if (lang != "EN") {
            EXPECT_EQ(translatedNames, cat.rows.size());
        }
    }
    // The two Chinese catalogues are written in their own scripts.
    const Catalogue ch1 = readCatalogue("CH1"), ch2 = readCatalogue("CH2");
    size_t differ = 0;
    // The loop stops at the shorter list, but the count is compared with the full length of CH1,
    // so a shorter CH2 fails too.
    for (size_t i = 0; i < ch1.rows.size() && i < ch2.rows.size(); ++i)
        if (ch1.rows[i]["Desc"] != ch2.rows[i]["Desc"]) ++differ;
    EXPECT_EQ(differ, ch1.rows.size());
}

// ---- Reading a catalogue ----------------------------------------------------------------------

class ItemCatalogueTest : public CoreFixture {
protected:
    // A manager on its own object; it reads the catalogue at once.
    Item_Manager_Cntr& manager() {
        eng::GameObject* o = engine().CreateObject("Item_Manager");
        return *o->AddComponent<Item_Manager_Cntr>();
    }

    // Makes an asset root whose only file is XML/Item_EN.xml with `text`, and points the
    // resources at it (the fixture puts the game's root back).
    void catalogueFile(const std::string& text) {
        // The directory is made on the first call and reused after that, so a test can write
        // several catalogues in turn and TearDown has one directory to remove.
        if (dir_.empty()) {
            char tmpl[] = "/tmp/princess_items_XXXXXX";
            ASSERT_NE(mkdtemp(tmpl), nullptr);
            dir_ = tmpl;
            std::filesystem::create_directories(dir_ / "XML");
        }
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before anything reads it.
        std::ofstream(dir_ / "XML" / "Item_EN.xml") << text;
        eng::Resources::setRoot(dir_);
        // Without this, text cached from an earlier case could be served under the same name.
        eng::Resources::clearCache();
        prefs().SetString(Keys::Lang, "EN");
    }
    void TearDown() override {
        // The fixture goes first, so the resources no longer point at the directory when it is
        // deleted.
        CoreFixture::TearDown();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    static std::string row(const std::string& code, const std::string& extra = "") {
        return "<Item Code=\"" + code +
               "\" SetNo=\"1\" Value=\"10\" OptionValue1=\"0\" OptionValue2=\"0\" OptionValue3=\"0\" "
               "OptionValue4=\"0\" OptionValue5=\"0\" " +
               extra + "/>";
    }
    static std::vector<std::string> codes(const ItemTable& t) {
        std::vector<std::string> out;
        for (const auto& r : t.rows()) out.push_back(r->Code);
        return out;
    }

    std::filesystem::path dir_;
};

// Each pass starts a fresh engine so that the previous language and manager do not carry over. The
// equipment count is 46 x 12 = 552 rows.
TEST_F(ItemCatalogueTest, EachLanguageReadsItsOwnCatalogueIntoTheThreeTables) {
    for (const std::string& lang : kLangs) {
        SCOPED_TRACE(lang);
        freshEngine();
        prefs().SetString(Keys::Lang, lang);
        Item_Manager_Cntr& m = manager();
        EXPECT_EQ(m.HS_SkillBookList.size(), 12u);
        EXPECT_EQ(m.HS_MaterialList.size(), 46u);
        EXPECT_EQ(m.HS_ItemList.size(), 46u * 12u);

        const Catalogue cat = readCatalogue(lang);
        const Item* helmet = m.MakeItemByCode("Set01_helmet");
        ASSERT_NE(helmet, nullptr);
        // This ties the manager to the right file: names differ between English and the other
        // languages, and the first row of each catalogue is expected to be Set01_helmet.
        EXPECT_EQ(helmet->Name, cat.rows.front()["Name"]);
        EXPECT_EQ(helmet->Class, "Normal");
        EXPECT_EQ(helmet->UpgradeCanCount, 0);
    }
    EXPECT_EQ(engine().errorCount(), 0u) << logDump();
}

// A stored value wins over the system language and must match one of the five names exactly: jp
// and a leading space both fall back to English. The system language counts only when the key is
// absent, and a bare zh, with no region or script, gives English.
TEST_F(ItemCatalogueTest, TheCatalogueFollowsTheStoredLanguageAndEnglishForAnyOther) {
    struct Case {
        std::optional<std::string> lang;  // nullopt: the key is absent
        const char* system;
        const char* path;
    };
    const Case cases[] = {
        {"JP", "ko", "XML/Item_JP"},
        {"KO", "en", "XML/Item_KO"},
        {"CH1", "ja", "XML/Item_CH1"},
        {"CH2", "en", "XML/Item_CH2"},
        {"EN", "ko", "XML/Item_EN"},
        {"", "ko", "XML/Item_EN"},
        {"jp", "ja", "XML/Item_EN"},
        {"FR", "ko", "XML/Item_EN"},
        {" KO", "ko", "XML/Item_EN"},
        {std::nullopt, "fr", "XML/Item_EN"},
        {std::nullopt, "ko_KR.UTF-8", "XML/Item_KO"},
        {std::nullopt, "ja", "XML/Item_JP"},
        {std::nullopt, "zh-CN", "XML/Item_CH1"},
        {std::nullopt, "zh_Hant", "XML/Item_CH2"},
        {std::nullopt, "zh", "XML/Item_EN"},
        {std::nullopt, "en-US", "XML/Item_EN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang.value_or("(absent)")) + " on " + c.system);
        freshEngine();
        eng::SystemInfo::overrideLanguage(c.system);
        if (c.lang) prefs().SetString(Keys::Lang, *c.lang);
        EXPECT_EQ(Item_Manager_Cntr::CataloguePath(), c.path);
    }
    // A value the word lookup shows in English reads the English catalogue instead of none.
    freshEngine();
    prefs().SetString(Keys::Lang, "");
    EXPECT_EQ(manager().HS_ItemList.size(), 46u * 12u);
}

// Each case gives a whole document and the codes expected in each table. Rows read before the
// fault stay in the tables and the rows after it are not read: with a, b, a, c the equipment table
// ends up holding a and b.
TEST_F(ItemCatalogueTest, RowsAreFiledByCodeAndAFaultyRowEndsTheReading) {
    struct Case {
        const char* name;
        std::string body;  // the document
        std::vector<std::string> books, materials, items;
    };
    auto list = [](const std::string& rows) {
        return "<?xml version=\"1.0\"?>\n<ItemList>\n" + rows + "\n</ItemList>\n";
    };
    // The filing case covers overlaps and letter case: SkillBook_material goes to the books
    // because that word takes precedence, while Set01_Material and skillbook_x match neither word
    // and become equipment.
    const std::vector<Case> cases = {
        {"filing by code",
         list(row("SkillBook_material") + row("Set01_Material") + row("Set02_material") + row("skillbook_x") +
              row("SkillBook_Axe")),
         {"SkillBook_material", "SkillBook_Axe"},
         {"Set02_material"},
         {"Set01_Material", "skillbook_x"}},
        {"a repeated code", list(row("a") + row("b") + row("a") + row("c")), {}, {}, {"a", "b"}},
        {"a repeated skill book", list(row("SkillBook_a") + row("b") + row("SkillBook_a")), {"SkillBook_a"}, {}, {"b"}},
        {"no SetNo",
         list(row("a") +
              "<Item Code=\"b\" Value=\"1\" OptionValue1=\"0\" OptionValue2=\"0\" "
              "OptionValue3=\"0\" OptionValue4=\"0\" OptionValue5=\"0\"/>" +
              row("c")),
         {},
         {},
         {"a"}},
        {"a SetNo with a fraction",
         list(row("a") + "<Item Code=\"b\" SetNo=\"1.5\" Value=\"1\" OptionValue1=\"0\" OptionValue2=\"0\" "
                         "OptionValue3=\"0\" OptionValue4=\"0\" OptionValue5=\"0\"/>"),
         {},
         {},
         {"a"}},
        {"no Value",
         list(row("a") + "<Item Code=\"b\" SetNo=\"1\" OptionValue1=\"0\" OptionValue2=\"0\" OptionValue3=\"0\" "
                         "OptionValue4=\"0\" OptionValue5=\"0\"/>"),
         {},
         {},
         {"a"}},
        {"an option value that is not a number",
         list(row("a") + "<Item Code=\"b\" SetNo=\"1\" Value=\"1\" OptionValue1=\"0\" OptionValue2=\"0\" "
                         "OptionValue3=\"much\" OptionValue4=\"0\" OptionValue5=\"0\"/>"),
         {},
         {},
         {"a"}},
        {"a comment between rows", list(row("a") + "<!-- later -->" + row("b")), {}, {}, {"a"}},
        {"another root", "<Items>" + row("a") + "</Items>", {}, {}, {}},
        {"not XML", "<ItemList><Item Code=", {}, {}, {}},
        {"an empty list", list(""), {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshEngine();
        catalogueFile(c.body);
        Item_Manager_Cntr& m = manager();
        EXPECT_EQ(codes(m.HS_SkillBookList), c.books);
        EXPECT_EQ(codes(m.HS_MaterialList), c.materials);
        EXPECT_EQ(codes(m.HS_ItemList), c.items);
    }

    // Absent texts are "", the numbers are taken as written, the upgrade fields stay 0.
    freshEngine();
    catalogueFile(
        list("<Item Code=\"Set09_axe\" SetNo=\"9\" Value=\"90\" OptionValue1=\"1.5\" OptionValue2=\"0\" "
             "OptionValue3=\"0\" OptionValue4=\"0\" OptionValue5=\"-2\" Option1=\"STR\" Type1=\"Axe\" "
             "Lock_YN=\"Y\"/>"));
    const Item* axe = manager().MakeItemByCode("Set09_axe");
    ASSERT_NE(axe, nullptr);
    EXPECT_EQ(axe->SetNo, 9);
    EXPECT_EQ(axe->Value, 90.0f);
    EXPECT_EQ(axe->Option1, "STR");
    EXPECT_EQ(axe->OptionValue1, 1.5f);
    EXPECT_EQ(axe->OptionValue5, -2.0f);
    EXPECT_EQ(axe->Lock_YN, "Y");
    EXPECT_EQ(axe->Name, "");
    EXPECT_EQ(axe->New_YN, "");
    // Adding the three fields lets one check cover them. A catalogue row holds 0 in each, whereas
    // a generated item has an UpgradeCanCount of 1 to 20.
    EXPECT_EQ(axe->UpgradeValue + static_cast<float>(axe->UpgradeCanCount + axe->UpgradeLevel), 0.0f);

    // No catalogue at all: nothing is read and nothing breaks.
    freshEngine();
    // Called first to move the root to the temporary directory. The file is then deleted and the
    // cache cleared, so no earlier copy can stand in for it.
    catalogueFile(list(""));
    std::filesystem::remove(dir_ / "XML" / "Item_EN.xml");
    eng::Resources::clearCache();
    EXPECT_TRUE(manager().HS_ItemList.empty());
}

TEST_F(ItemCatalogueTest, MakeItemByCodeGivesOnlyEquipmentRowsThemselves) {
    prefs().SetString(Keys::Lang, "EN");
    Item_Manager_Cntr& m = manager();
    Item* helmet = m.MakeItemByCode("Set10_helmet");
    ASSERT_NE(helmet, nullptr);
    // Since the pointer is the table's own row, a change made through it changes the table.
    EXPECT_EQ(helmet, m.HS_ItemList.find("Set10_helmet"));  // the row, not a copy
    // Books and materials sit in other tables, 47 lies past the last set, and the lookup is
    // case-sensitive, so each of these gives null.
    for (const char* code : {"SkillBook_Sword", "Set10_material", "Set47_helmet", "", "set10_helmet"})
        EXPECT_EQ(m.MakeItemByCode(code), nullptr) << code;
    // This lookup takes the class word alone and finds the book whose code is SkillBook_ plus that
    // word.
    ASSERT_NE(m.MakeSkillBoockByCode("Lancer"), nullptr);
    EXPECT_EQ(m.MakeSkillBoockByCode("Lancer")->Code, "SkillBook_Lancer");
    EXPECT_EQ(m.MakeSkillBoockByCode("Princess"), nullptr);
}

}  // namespace
}  // namespace coretest
