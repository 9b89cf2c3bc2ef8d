#include "platform/Resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "platform/Log.h"
#include "support/EngineStateGuard.h"

namespace fs = std::filesystem;
using eng::Log;
using eng::Resources;

namespace {

const fs::path kFixture = fs::path(PRINCESS_TEST_DATA) / "assets_resources";

size_t linesWith(const std::string& fragment) {
    const auto& lines = Log::lines();
    return static_cast<size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { state_.emplace(kFixture); }
    void TearDown() override { state_.reset(); }
    std::optional<testsupport::EngineStateGuard> state_;
};

TEST_F(ResourcesTest, FindsTheFileEndingInListOrder) {
    struct Case {
        const char* path;
        std::initializer_list<const char*> exts;
        const char* expected;  // relative to the fixture, nullptr when nothing should be found
    };
    const Case cases[] = {
        // Dots and spaces inside the name are part of it, not an ending.
        {"Sound/Effect/28.signature phrase", eng::kAudioExtensions, "Sound/Effect/28.signature phrase.wav"},
        {"Sprite/icon", eng::kSpriteExtensions, "Sprite/icon.png"},  // .png before .jpg
        {"Sprite/photo", eng::kSpriteExtensions, "Sprite/photo.jpg"},
        {"Sprite/icon.png", eng::kSpriteExtensions, "Sprite/icon.png"},  // exact name
        {"Data/notes.txt", eng::kXmlExtensions, "Data/notes.txt"},
        {"Sprite/folder", eng::kSpriteExtensions, nullptr},  // Sprite/folder.png is a directory
        {"Data", eng::kXmlExtensions, nullptr},              // a directory, not a file
        {"Sound/Effect/28", eng::kAudioExtensions, nullptr},
        {"Sound/Effect/28.signature phrase", eng::kSpriteExtensions, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto got = Resources::resolve(c.path, c.exts);
        if (c.expected) {
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, fs::canonical(kFixture / c.expected));
        } else {
            EXPECT_FALSE(got.has_value());
            EXPECT_TRUE(Log::contains(std::string("missing resource \"") + c.path + "\""));
        }
    }
}

TEST_F(ResourcesTest, RefusesPathsThatCouldLeaveTheRoot) {
    // Several of these would name a real fixture file if they were simply joined to the root.
    const std::string cases[] = {
        "",
        "..",
        "../assets_resources/Sprite/icon",
        "Sprite/../Sprite/icon",
        "./Sprite/icon",
        "Sprite/./icon",
        "Sprite//icon",
        "Sprite/",
        "/Sprite/icon",
        (kFixture / "Sprite/icon").string(),
        "Sprite\\icon",
        std::string("Sprite/icon\0.png", 16),
    };
    for (const auto& path : cases) {
        SCOPED_TRACE(path);
        Log::clear();
        EXPECT_FALSE(Resources::resolve(path, eng::kSpriteExtensions).has_value());
        EXPECT_EQ(linesWith("refused resource path"), 1u);
    }
}

TEST_F(ResourcesTest, LogsEachBadPathOnlyOnce) {
    for (int i = 0; i < 3; ++i) {
        Resources::resolve("Sound/none", eng::kAudioExtensions);
        Resources::resolve("../x", eng::kAudioExtensions);
    }
    EXPECT_EQ(linesWith("missing resource \"Sound/none\""), 1u);
    EXPECT_EQ(linesWith("refused resource path \"../x\""), 1u);
    Resources::resolve("Sound/other", eng::kAudioExtensions);
    EXPECT_EQ(linesWith("missing resource"), 2u);
}

// A throwaway asset tree with symlinks, made fresh for each test process.
class ResourcesLinkTest : public ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        dir_ = fs::temp_directory_path() / ("princess_resources_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "root");
        fs::create_directories(dir_ / "outside");
        write(dir_ / "outside/secret.xml", "<Secret/>");
        write(dir_ / "root/real.xml", "<Real/>");
        fs::create_symlink(dir_ / "outside/secret.xml", dir_ / "root/escape.xml");
        fs::create_symlink("../outside", dir_ / "root/linkdir");
        fs::create_symlink("real.xml", dir_ / "root/alias.xml");
        fs::create_directory_symlink(dir_ / "root", dir_ / "rootlink");
    }
    void TearDown() override {
        ResourcesTest::TearDown();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    static void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    fs::path dir_;
};

TEST_F(ResourcesLinkTest, SymlinksMayNotLeadOutOfTheRoot) {
    Resources::setRoot(dir_ / "root");
    EXPECT_FALSE(Resources::resolve("escape", eng::kXmlExtensions).has_value());
    EXPECT_FALSE(Resources::resolve("linkdir/secret", eng::kXmlExtensions).has_value());
    EXPECT_EQ(linesWith("refused resource path"), 2u);
    EXPECT_EQ(Resources::loadXml("escape"), nullptr);

    // A link that stays inside is fine.
    auto alias = Resources::resolve("alias", eng::kXmlExtensions);
    ASSERT_TRUE(alias.has_value());
    EXPECT_EQ(*alias, fs::canonical(dir_ / "root/real.xml"));
}

TEST_F(ResourcesLinkTest, RootReachedThroughASymlinkStillWorks) {
    Resources::setRoot(dir_ / "rootlink");
    EXPECT_TRUE(Resources::resolve("real", eng::kXmlExtensions).has_value());
    EXPECT_FALSE(Resources::resolve("escape", eng::kXmlExtensions).has_value());
}

TEST_F(ResourcesTest, LoadXmlKeepsCommentsInDocumentOrderAndCaches) {
    auto doc = Resources::loadXml("Data/Config");
    ASSERT_NE(doc, nullptr);

    std::vector<std::string> top;
    for (auto n : doc->children())
        top.push_back(n.type() == pugi::node_comment ? "#" + std::string(n.value()) : n.name());
    EXPECT_EQ(top, (std::vector<std::string>{"# Tuning for the test asset tree ", "Config"}));

    std::vector<std::string> inner;
    for (auto n : doc->child("Config").children())
        inner.push_back(n.type() == pugi::node_comment ? "#" + std::string(n.value())
                                                       : n.name() + std::string(":") + n.attribute("id").value());
    EXPECT_EQ(inner, (std::vector<std::string>{"# first comment ", "Item:1", "# second comment ", "Item:2"}));

    EXPECT_EQ(Resources::loadXml("Data/Config"), doc);  // same object from the cache
    Resources::clearCache();
    auto again = Resources::loadXml("Data/Config");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, doc);
    EXPECT_STREQ(again->child("Config").attribute("name").value(), "test");
}

TEST_F(ResourcesTest, MalformedXmlGivesNullAndSaysWhereOnce) {
    EXPECT_EQ(Resources::loadXml("Data/Broken"), nullptr);
    EXPECT_EQ(Resources::loadXml("Data/Broken"), nullptr);
    ASSERT_EQ(linesWith("XML error"), 1u);
    EXPECT_TRUE(Log::contains("Broken.xml"));
    EXPECT_TRUE(Log::contains("at offset "));
    EXPECT_TRUE(Log::contains("line 3"));
    EXPECT_TRUE(Log::contains("Start-end tags mismatch"));

    EXPECT_EQ(Resources::loadXml("Data/Absent"), nullptr);
    EXPECT_TRUE(Log::contains("missing resource \"Data/Absent\""));
}

TEST_F(ResourcesTest, LoadTextReadsTheWholeFile) {
    EXPECT_EQ(Resources::loadText("Data/notes", {".txt"}), std::optional<std::string>("first line\nsecond line\n"));
    EXPECT_EQ(Resources::loadText("Data/notes", {".md"}), std::nullopt);
    EXPECT_EQ(Resources::loadText("../notes", {".txt"}), std::nullopt);
}

TEST_F(ResourcesTest, AttrTellsAbsentFromEmpty) {
    auto doc = Resources::loadXml("Data/Config");
    ASSERT_NE(doc, nullptr);
    pugi::xml_node config = doc->child("Config");
    EXPECT_EQ(eng::attr(config, "name"), std::optional<std::string>("test"));
    EXPECT_EQ(eng::attr(config, "empty"), std::optional<std::string>(""));
    EXPECT_EQ(eng::attr(config, "missing"), std::nullopt);
    EXPECT_EQ(eng::attr(config.child("Nothing"), "name"), std::nullopt);  // null node
}

}  // namespace

// The test program lives in the build folder inside the checkout: the search walks up to the
// checkout's asset folder whatever the working directory is, and finds nothing for a name no
// folder above has.
TEST(ResourcesBesideExecutable, FindsTheNearestFolderAboveTheProgram) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path("/");
    const auto found = eng::Resources::besideExecutable("assets");
    const auto none = eng::Resources::besideExecutable("no-such-folder-above-the-build");
    std::filesystem::current_path(before);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(std::filesystem::canonical(*found),
              std::filesystem::canonical(std::filesystem::path(PRINCESS_SOURCE_DIR) / "assets"));
    EXPECT_FALSE(none.has_value());
}

// The cache holds documents up to a limit in bytes of their files; past it the one asked for
// longest ago goes, unless a caller still holds it (it would live on anyway).
TEST(ResourcesXmlCache, KeepsWithinItsLimitAndNeverDropsADocumentStillHeld) {
    const fs::path dir = fs::temp_directory_path() / ("princess_xmlcache_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Data");
    for (const char* name : {"A", "B", "C"}) {
        std::ofstream out(dir / "Data" / (std::string(name) + ".xml"));
        out << "<Doc name=\"" << name << "\">";
        for (int i = 0; i < 40; ++i) out << "<Row id=\"" << i << "\"/>";
        out << "</Doc>\n";
    }
    const size_t one = fs::file_size(dir / "Data/A.xml");
    {
        testsupport::EngineStateGuard state(dir);
        Resources::setXmlCacheLimit(2 * one);
        auto held = Resources::loadXml("Data/A");
        ASSERT_NE(held, nullptr);
        Resources::loadXml("Data/B");  // asked for and let go
        EXPECT_EQ(Resources::cachedCount(), 2u);
        EXPECT_EQ(Resources::cachedXmlBytes(), 2 * one);
        // A third is over the limit: B goes, not A (still held) nor C (just asked for).
        auto c = Resources::loadXml("Data/C");
        EXPECT_EQ(Resources::cachedCount(), 2u);
        EXPECT_EQ(Resources::cachedXmlBytes(), 2 * one);
        EXPECT_EQ(Resources::loadXml("Data/A"), held);
        // B is read again when asked for, whole.
        auto b = Resources::loadXml("Data/B");
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->child("Doc").attribute("name").value(), "B");
        EXPECT_EQ(std::distance(b->child("Doc").children("Row").begin(), b->child("Doc").children("Row").end()), 40);
        // Every document held: the cache may stay over its limit, and drops none of them.
        EXPECT_EQ(Resources::cachedCount(), 3u);
        EXPECT_EQ(Resources::loadXml("Data/C"), c);
        Resources::setXmlCacheLimit(Resources::kXmlCacheBytes);
    }
    fs::remove_all(dir);
}
