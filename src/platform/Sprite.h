#pragma once
// Sprites and what draws them in the world: the Sprite resource (an image by asset path), the
// SpriteRenderer, 2D sorting groups, and materials whose main texture can be swapped (frame
// animation on a mesh). Headless, everything here is state; the window back end draws it.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/Math.h"

namespace eng {

// An image by asset path ("Sprite/Princess/Face_0", endings .png then .jpg). A missing file
// still gives a valid sprite (exists == false) that keeps its path, so the back end can draw a
// placeholder; it is logged once per path, never an error.
class Sprite {
public:
    std::string path;  // as asked for
    std::string name;  // the last segment of the path
    bool exists = false;
    int width = 0;  // pixels, 0 when the file is missing or its header unreadable
    int height = 0;
    std::string file;  // the file found, empty when missing

    // Shared per engine and path (one Sprite for every renderer that shows it). Null only for an
    // empty path.
    static std::shared_ptr<const Sprite> load(std::string_view path);
    // Width and height from the header of PNG or JPEG bytes; false when neither reads.
    static bool readImageSize(std::string_view bytes, int& width, int& height);
};
using SpriteRef = std::shared_ptr<const Sprite>;

// Draws a sprite at its object. The colour multiplies the sprite; components are stored exactly
// as given (a value above 1 brightens). A negative x or y in the object's world scale mirrors it.
// `enabled` is the component flag (enabled() / setEnabled(), `enabled="false"` in files):
// a disabled renderer or an inactive object draws nothing.
//
//   <Component type="SpriteRenderer" sprite="Sprite/Enemy/Slime_0" color="1 1 1 1"
//              sortingOrder="3" sortingLayer="Enemy" flipX="false"/>
// The colour text is read by parseColor (Widgets.h): "r g b [a]" as given, or "#RRGGBB[AA]".
class SpriteRenderer : public Component {
    ENG_SCRIPT(SpriteRenderer)
public:
    SpriteRef sprite;      // null: nothing drawn
    Color color;           // (1, 1, 1, 1)
    int sortingOrder = 0;  // inside its sorting group (if any), higher draws on top
    std::string sortingLayer = "Default";
    bool flipX = false;  // mirroring on top of the object's scale
    bool flipY = false;

    // Loads a sprite by path (an empty path clears it).
    void setSprite(std::string_view path);
    const std::string& spritePath() const;  // "" when there is no sprite
    bool hasSprite() const { return sprite != nullptr; }
    // Mirrored as drawn: the flip flag xor a negative world scale.
    bool flippedX() const;
    bool flippedY() const;
    // Drawn this frame: enabled, active in the hierarchy, with a sprite.
    bool visible() const;

    // Every visible renderer of the engine in draw order (first drawn first): by the order of the
    // nearest sorting group (renderers outside a group use their own order), then by their own
    // order inside it, then in hierarchy order.
    static std::vector<SpriteRenderer*> drawOrder(Engine& engine);

    void loadFromXml(const pugi::xml_node& node) override;
    static void Reflect(ClassBuilder<SpriteRenderer>& c);

private:
    std::string spriteAttr_;  // the "sprite" and "color" attributes of files (applied on load)
    std::string colorAttr_;
};

// Sorts an object and everything under it as one unit among the sprites of the scene.
//   <Component type="SortingGroup" sortingOrder="5"/>
class SortingGroup : public Component {
    ENG_SCRIPT(SortingGroup)
public:
    int sortingOrder = 0;
    std::string sortingLayer = "Default";

    // The nearest enabled group on the object or an ancestor; null when none.
    static SortingGroup* of(const GameObject* obj);
    // The order an object sorts by: its group's order, else its SpriteRenderer's, else 0.
    static int effectiveOrder(const GameObject* obj);

    static void Reflect(ClassBuilder<SortingGroup>& c) {
        c.field("sortingOrder", &SortingGroup::sortingOrder);
        c.field("sortingLayer", &SortingGroup::sortingLayer);
    }
};

// A material: named, shared by every renderer that names it, holding textures by property
// ("_MainTex" is the main one). Swapping the main texture of a shared material changes what
// every holder shows (frame animation by texture swap).
class Material {
public:
    static constexpr const char* kMainTex = "_MainTex";

    explicit Material(std::string name) : name_(std::move(name)) {}
    // A copy of another material's colour and textures under a new name.
    Material(const Material& from, std::string name) : Material(from) {
        name_ = std::move(name);
        changes_ = 0;
    }
    // The engine's material of that name, made on first use. Materials live while a renderer
    // or other code holds them; a name asked for again while one lives gives the same one.
    static std::shared_ptr<Material> shared(const std::string& name);

    const std::string& name() const { return name_; }
    Color color;

    void SetTexture(const std::string& property, std::string_view spritePath);
    void SetTexture(const std::string& property, SpriteRef texture);
    SpriteRef GetTexture(const std::string& property) const;  // null when unset
    bool HasTexture(const std::string& property) const { return GetTexture(property) != nullptr; }
    SpriteRef mainTexture() const { return GetTexture(kMainTex); }
    void setMainTexture(std::string_view spritePath) { SetTexture(kMainTex, spritePath); }
    const std::string& mainTexturePath() const;  // "" when none
    // Counts texture changes (tests and the back end see swaps).
    uint64_t textureChanges() const { return changes_; }

private:
    std::string name_;
    std::map<std::string, SpriteRef> textures_;
    uint64_t changes_ = 0;
};
using MaterialRef = std::shared_ptr<Material>;

// Holds a material for a quad or mesh in the world.
//   <Component type="MeshRenderer" material="Princess_A" texture="Sprite/Princess/A_0"
//              sortingOrder="2"/>
// `texture` sets the material's main texture when the material is made by this file (a material
// already in use keeps its texture).
class MeshRenderer : public Component {
    ENG_SCRIPT(MeshRenderer)
public:
    int sortingOrder = 0;
    std::string sortingLayer = "Default";

    MaterialRef sharedMaterial() const { return shared_; }
    void setSharedMaterial(MaterialRef m);
    void setSharedMaterial(const std::string& name);
    // This renderer's own copy, made from the shared material on first use ("<name> (Instance)");
    // later changes to it reach no other renderer. Null when there is no material.
    MaterialRef material();
    // The material drawn: the own copy if one was made, else the shared one.
    MaterialRef drawnMaterial() const { return instance_ ? instance_ : shared_; }

    void loadFromXml(const pugi::xml_node& node) override;
    static void Reflect(ClassBuilder<MeshRenderer>& c);

private:
    MaterialRef shared_;
    MaterialRef instance_;
    std::string materialAttr_;
    std::string textureAttr_;
};

}  // namespace eng
