// Sprites, sprite renderers, sorting groups and shared materials.
#include "support/AssetEngineTest.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Sprite.h"

namespace spritetest {

using eng::Color;
using eng::Engine;
using eng::GameObject;
using eng::Material;
using eng::MeshRenderer;
using eng::SortingGroup;
using eng::Sprite;
using eng::SpriteRenderer;

const std::filesystem::path kAssets = std::filesystem::path(PRINCESS_TEST_DATA) / "assets_anim";

// Google Test builds a new SpriteTest for every TEST_F, so each body starts from its own fixture,
// rooted at kAssets. Sprite and scene names in the tests therefore depend on the content of that
// folder.
class SpriteTest : public testsupport::AssetEngineTest {
protected:
    SpriteTest() : AssetEngineTest(kAssets) {}
    // Gives the new renderer a real sprite because drawOrder leaves out renderers without one.
    // With no parent passed, the object can be found by its bare name, as "Front" is below.
    SpriteRenderer* renderer(const std::string& name, int order, GameObject* parent = nullptr) {
        auto* r = engine().CreateObject(name, parent)->AddComponent<SpriteRenderer>();
        r->setSprite("Sprite/Frames/Run_0");
        r->sortingOrder = order;
        return r;
    }
    // Turns renderers into object names so that a failed order check prints readable lists. Each
    // pointer is dereferenced, so the input must hold no nulls.
    static std::vector<std::string> names(const std::vector<SpriteRenderer*>& rs) {
        std::vector<std::string> out;
        for (auto* r : rs) out.push_back(r->gameObject()->name());
        return out;
    }
};

TEST_F(SpriteTest, SpritesKnowTheirFileAndSizeAndAMissingOneIsAPlaceholder) {
    auto s = Sprite::load("Sprite/Frames/Run_0");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->exists);
    EXPECT_EQ(s->name, "Run_0");
    EXPECT_EQ(s->width, 4);
    EXPECT_EQ(s->height, 2);
    EXPECT_EQ(Sprite::load("Sprite/Frames/Run_0"), s);  // one per path

    // A path with no file still yields a non-null sprite that keeps the requested path, with
    // exists false and width 0. Callers have to test exists, not the pointer.
    auto missing = Sprite::load("Sprite/Frames/Run_9");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->exists);
    EXPECT_EQ(missing->path, "Sprite/Frames/Run_9");
    EXPECT_EQ(missing->width, 0);
    // Second request for the same missing path: the count below must stay at 1, so the miss is
    // logged on the first load only, and not as an error.
    Sprite::load("Sprite/Frames/Run_9");
    size_t mentions = 0;
    for (const auto& l : eng::Log::lines()) mentions += l.find("Run_9") != std::string::npos;
    EXPECT_EQ(mentions, 1u);
    EXPECT_EQ(eng::Log::errorCount(), 0u);
    // An empty path is a different case from a missing file: it gives null, not a placeholder.
    EXPECT_FALSE(Sprite::load(""));
}

TEST_F(SpriteTest, ImageSizesFromHeaderBytes) {
    // High byte first, as JPEG stores its numbers: 480 is 0x01E0 and becomes 01 E0. The braces
    // build a two-character string, so a zero high byte is kept.
    auto be16 = [](int v) { return std::string{char((v >> 8) & 0xFF), char(v & 0xFF)}; };
    // JPEG: start, an APP0 block to skip, a fill byte, then a baseline frame header.
    std::string jpeg = std::string("\xFF\xD8", 2) + "\xFF\xE0" + be16(6) + "JFIF" + "\xFF" + "\xFF\xC0" + be16(17) +
                       char(8) + be16(480) + be16(640) + std::string(12, '\0');
    // Marker C2 instead of C0, right after the start marker. Height comes before width in a frame
    // header, so 3 then 5 must be read as 5 wide and 3 high.
    std::string progressive =
        std::string("\xFF\xD8\xFF\xC2", 4) + be16(17) + char(8) + be16(3) + be16(5) + std::string(12, '\0');
    std::string noFrame = std::string("\xFF\xD8\xFF\xDA", 4) + be16(8) + std::string(8, '\0');
    // The cut at 18 bytes falls between the two sizes: 16 bytes lead up to the height, which fills
    // bytes 16 and 17, and the width is gone. The PNG stops after its 8-byte signature, 4-byte
    // length and "IHDR", just before the width; its explicit length of 16 is needed because the
    // literal contains zero bytes.
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        int w, h;
    } cases[] = {
        {"jpeg", jpeg, true, 640, 480},
        {"progressive jpeg", progressive, true, 5, 3},
        {"jpeg data before a frame header", noFrame, false, 0, 0},
        {"jpeg cut inside the frame header", jpeg.substr(0, 18), false, 0, 0},
        {"png cut short", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false, 0, 0},
        {"text", "hello, not an image", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting at -1 makes a success that leaves a size unwritten fail the checks below. After
        // a failure the values are not checked, so callers can't rely on them.
        int w = -1, h = -1;
        EXPECT_EQ(Sprite::readImageSize(c.bytes, w, h), c.ok);
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
}

TEST_F(SpriteTest, ColoursAreStoredAsGivenEvenAboveOne) {
    // From a scene file, and flipped by the object's negative scale.
    ASSERT_TRUE(engine().LoadSceneNow("AnimScene"));
    auto* sr = engine().FindPath("Runner")->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(sr);
    // The extra parentheses keep the macro from splitting the braced colour at its commas.
    EXPECT_EQ(sr->color, (Color{2, 1.5f, 1, 0.5f}));
    EXPECT_EQ(sr->sortingOrder, 4);
    EXPECT_TRUE(sr->flippedX());
    EXPECT_FALSE(sr->flippedY());
    sr->flipX = true;  // mirrored twice: drawn as is
    EXPECT_FALSE(sr->flippedX());
    sr->color.r = 3.25f;
    EXPECT_EQ(sr->color.r, 3.25f);
}

TEST_F(SpriteTest, DrawOrderFollowsSortingGroupsThenOwnOrders) {
    // A group of order 1 keeps its members together, sorted inside by their own orders.
    GameObject* hero = engine().CreateObject("Hero");
    hero->AddComponent<SortingGroup>()->sortingOrder = 1;
    // Ungrouped, the weapon's 5 would put it last and the body's -3 first. Inside the group these
    // numbers only rank the two against each other, and the group's 1 places both between Back (0)
    // and Front (2).
    renderer("HeroWeapon", 5, hero);
    renderer("HeroBody", -3, hero);
    renderer("Back", 0);
    renderer("Front", 2);
    renderer("Tie", 1);  // same order as the group, later in the hierarchy: after it
    // This and the next two would come first with order -10, so their absence from the list shows
    // they were filtered: one by a disabled component, one by an inactive object, one by a null
    // sprite.
    auto* hidden = renderer("Hidden", -10);
    hidden->setEnabled(false);
    auto* gone = renderer("Gone", -10);
    gone->gameObject()->SetActive(false);
    auto* empty = renderer("Empty", -10);
    empty->sprite = nullptr;

    EXPECT_EQ(names(SpriteRenderer::drawOrder(engine())),
              (std::vector<std::string>{"Back", "HeroBody", "HeroWeapon", "Tie", "Front"}));
    // A group member reports the group's 1, not its own 5; an object outside any group reports its
    // own order.
    EXPECT_EQ(SortingGroup::effectiveOrder(engine().FindPath("Hero/HeroWeapon")), 1);
    EXPECT_EQ(SortingGroup::effectiveOrder(engine().FindPath("Front")), 2);

    // Raising the group above everything moves its members together.
    hero->GetComponent<SortingGroup>()->sortingOrder = 10;
    EXPECT_EQ(names(SpriteRenderer::drawOrder(engine())),
              (std::vector<std::string>{"Back", "Tie", "Front", "HeroBody", "HeroWeapon"}));
}

TEST_F(SpriteTest, MaterialsAreSharedByNameAndTheirTextureSwapsForAll) {
    auto* a = engine().CreateObject("A")->AddComponent<MeshRenderer>();
    auto* b = engine().CreateObject("B")->AddComponent<MeshRenderer>();
    a->setSharedMaterial("Princess_A");
    b->setSharedMaterial("Princess_A");
    ASSERT_TRUE(a->sharedMaterial());
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    // Set through a but read through b, which works because both hold the same material object.
    a->sharedMaterial()->setMainTexture("Sprite/Frames/Run_0");
    EXPECT_EQ(b->drawnMaterial()->mainTexturePath(), "Sprite/Frames/Run_0");
    EXPECT_TRUE(b->drawnMaterial()->mainTexture()->exists);

    // An own copy no longer follows the shared one.
    auto own = b->material();
    // Calling material() also switches what b draws to the copy, which starts with the texture the
    // shared one had at that moment.
    EXPECT_EQ(own->name(), "Princess_A (Instance)");
    EXPECT_EQ(own->mainTexturePath(), "Sprite/Frames/Run_0");
    a->sharedMaterial()->setMainTexture("Sprite/Frames/Run_1");
    EXPECT_EQ(b->drawnMaterial()->mainTexturePath(), "Sprite/Frames/Run_0");
    EXPECT_EQ(a->drawnMaterial()->mainTexturePath(), "Sprite/Frames/Run_1");
    // Run_0 and Run_1 make two changes.
    EXPECT_EQ(a->sharedMaterial()->textureChanges(), 2u);
    a->sharedMaterial()->SetTexture("_MainTex", eng::SpriteRef());
    EXPECT_FALSE(a->sharedMaterial()->HasTexture("_MainTex"));
}

TEST_F(SpriteTest, SceneMaterialsTakeTheirFileTextureOnlyWhenNew) {
    // Holding this pointer keeps the material alive across the scene load. The scene's file asks
    // for Run_0, so Run_2 surviving shows that loading doesn't overwrite a material in use.
    auto held = Material::shared("Princess_A");
    held->setMainTexture("Sprite/Frames/Run_2");
    ASSERT_TRUE(engine().LoadSceneNow("AnimScene"));
    auto* quad = engine().FindPath("Quad")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(quad);
    EXPECT_EQ(quad->sharedMaterial(), held);
    EXPECT_EQ(held->mainTexturePath(), "Sprite/Frames/Run_2");  // in use: kept
    EXPECT_EQ(quad->sortingOrder, 2);

    // Must come before the reload: while held still owns the material, the load would find it and
    // keep Run_2.
    held.reset();
    engine().LoadSceneNow("AnimScene");  // nothing else held it: made anew from the file
    // Looked up again because the reload builds a new Quad, and the earlier pointer belongs to the
    // replaced scene.
    quad = engine().FindPath("Quad")->GetComponent<MeshRenderer>();
    EXPECT_EQ(quad->sharedMaterial()->mainTexturePath(), "Sprite/Frames/Run_0");
}

}  // namespace spritetest
