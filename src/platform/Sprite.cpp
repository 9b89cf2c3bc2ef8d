/*
 * Loads images by path, describes what draws them in the world and sorts the visible sprites into
 * drawing order. The engine's state holds two tables: sprites, which the table itself keeps alive,
 * and materials, held weakly so that they end with their last holder. Renderers and materials both
 * get their images through Sprite::load, which reads the size from the file's header and decodes
 * no pixels. Reflect binds file attributes to fields, and loadFromXml turns those texts into
 * sprites, colours and materials, so the fields must be filled before it runs.
 */
#include "platform/Sprite.h"

#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <tuple>
#include <unordered_map>

#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/Widgets.h"

namespace eng {

ENG_REGISTER_SCRIPT(SpriteRenderer)
ENG_REGISTER_SCRIPT(SortingGroup)
ENG_REGISTER_SCRIPT(MeshRenderer)

namespace {

// What one engine keeps: sprites by path (emptied on scene unload; renderers keep theirs) and
// the materials in use by name.
struct SpriteState {
    // Strong references: a sprite that nothing shows any more stays cached until a scene unload or
    // an unused sweep.
    std::unordered_map<std::string, SpriteRef> sprites;
    // An expired entry keeps its name here and is filled again by Material::shared.
    std::unordered_map<std::string, std::weak_ptr<Material>> materials;
};

std::shared_ptr<SpriteState> spriteState(Engine& e) {
    return e.state<SpriteState>(
        [](Engine& engine, const std::shared_ptr<SpriteState>& s) {
            engine.onSceneUnload([s] { s->sprites.clear(); });
            std::weak_ptr<SpriteState> weak = s;
            engine.onCountCached([weak]() -> size_t {
                auto st = weak.lock();
                return st ? st->sprites.size() : 0;
            });
            // A use count of 1 means the table is the sole holder, so erasing the entry frees the
            // sprite. One that a renderer or material still holds stays, and later loads keep
            // sharing it.
            engine.onUnloadUnused([weak]() -> size_t {
                auto st = weak.lock();
                return st ? std::erase_if(st->sprites, [](const auto& kv) { return kv.second.use_count() == 1; }) : 0;
            });
        },
        true);
}

// "Sprite/Princess/Face_0" gives "Face_0"; a path without a slash is returned whole.
std::string lastSegment(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Highest byte first. The step through uint8_t matters where char is signed: 0x89 would otherwise
// widen to 0xFFFFFF89 and spoil the upper bits. The caller makes sure that at + 4 bytes are there.
uint32_t be32(std::string_view b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
uint32_t be16(std::string_view b, size_t at) { return (uint32_t(uint8_t(b[at])) << 8) | uint32_t(uint8_t(b[at + 1])); }

// The head of a file: enough for PNG and for JPEG files with large metadata blocks.
std::string readHead(const std::string& file, size_t limit) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::string out(limit, '\0');
    in.read(out.data(), static_cast<std::streamsize>(limit));
    // A file shorter than the limit leaves zero bytes at the end; they are cut off because
    // readImageSize takes its bounds from the string's size.
    out.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return out;
}

}  // namespace

// ---- Sprite ---------------------------------------------------------------------------------

bool Sprite::readImageSize(std::string_view b, int& width, int& height) {
    static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
    // 8 signature bytes, a 4-byte chunk length, the chunk type at 12, the width at 16 and the
    // height at 20 make the 24 bytes needed.
    if (b.size() >= 24 && b.substr(0, 8) == kPng && b.substr(12, 4) == "IHDR") {
        uint32_t w = be32(b, 16), h = be32(b, 20);
        // Larger values would not fit the int results. On this and every other failure width and
        // height are left as they were.
        if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return false;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return true;
    }
    // FF D8 opens a JPEG. The loop then hops from segment to segment until a frame header gives
    // the size.
    if (b.size() >= 4 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8) {
        size_t pos = 2;
        while (pos + 4 <= b.size()) {
            if (uint8_t(b[pos]) != 0xFF) return false;
            uint8_t marker = uint8_t(b[pos + 1]);
            if (marker == 0xFF) {  // fill byte
                // One byte only, since the second FF may be the one that starts the real marker.
                ++pos;
                continue;
            }
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                pos += 2;  // markers without a length
                continue;
            }
            if (marker == 0xD9 || marker == 0xDA) return false;  // image data before any frame header
            uint32_t len = be16(b, pos + 2);
            if (len < 2) return false;
            // C4, C8 and CC lie in the range of the frame headers but are other segments, with no
            // image size at this place.
            bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                // Marker 2, length 2, precision 1, height 2 and width 2 make 9 bytes. The length
                // counts itself but not the marker, hence at least 7. Height is stored before
                // width.
                if (pos + 9 > b.size() || len < 7) return false;
                uint32_t h = be16(b, pos + 5), w = be16(b, pos + 7);
                if (w == 0 || h == 0) return false;
                width = static_cast<int>(w);
                height = static_cast<int>(h);
                return true;
            }
            // The length leaves out the two marker bytes: a segment at 2 with length 16 puts the
            // next marker at 20. A length under 2 was refused above, so the walk always moves past
            // the length field.
            pos += 2 + len;
        }
    }
    return false;
}

std::shared_ptr<const Sprite> Sprite::load(std::string_view path) {
    if (path.empty()) return nullptr;
    std::shared_ptr<SpriteState> st;
    // Without a current engine there is no table, so each call looks for the file again and
    // returns a separate Sprite.
    if (Engine* e = Engine::currentOrNull()) {
        st = spriteState(*e);
        auto it = st->sprites.find(std::string(path));
        // Placeholders are cached too: a file added later is not noticed until the entry has been
        // dropped.
        if (it != st->sprites.end()) return it->second;
    }
    auto s = std::make_shared<Sprite>();
    s->path = std::string(path);
    s->name = lastSegment(path);
    // A missing sprite is logged once by the resolver (a warning); it stays a placeholder.
    if (auto file = Resources::resolve(path, kSpriteExtensions)) {
        s->exists = true;
        s->file = file->string();
        // Reads at most 1 MiB. If the size is not found in it, width and height stay 0 while
        // exists stays true.
        std::string head = readHead(s->file, 1 << 20);
        if (!readImageSize(head, s->width, s->height))
            Log::once(LogLevel::Warning, "sprite-size:" + s->path,
                      "sprite \"" + s->path + "\": the size cannot be read from " + s->file);
    }
    if (st) st->sprites.emplace(s->path, s);
    return s;
}

// ---- SpriteRenderer -------------------------------------------------------------------------

void SpriteRenderer::setSprite(std::string_view path) { sprite = Sprite::load(path); }

const std::string& SpriteRenderer::spritePath() const {
    // Static because a reference is returned, which must outlive the call.
    static const std::string kNone;
    return sprite ? sprite->path : kNone;
}

bool SpriteRenderer::flippedX() const {
    const GameObject* o = gameObject();
    // On two bools != is an exclusive or: flipX on an object with a negative x scale cancels out
    // and draws unmirrored.
    return flipX != (o && o->lossyScale().x < 0);
}

bool SpriteRenderer::flippedY() const {
    const GameObject* o = gameObject();
    return flipY != (o && o->lossyScale().y < 0);
}

bool SpriteRenderer::visible() const {
    const GameObject* o = gameObject();
    // A sprite whose file is missing still counts as visible, because load returns a placeholder
    // for it, not null.
    return enabled() && sprite && o && !o->destroyed() && o->activeInHierarchy();
}

// Walks the hierarchy depth first, numbering active objects as it meets them, then sorts the
// visible renderers by a four-part key. A group's members share its order and its number, so no
// outside renderer can come between them.
std::vector<SpriteRenderer*> SpriteRenderer::drawOrder(Engine& engine) {
    struct Entry {
        SpriteRenderer* r;
        int primary;    // the group's order, or the renderer's own outside a group
        size_t unit;    // hierarchy index of the group (members stay together) or of the renderer
        int secondary;  // own order inside the group
        size_t index;   // hierarchy index
    };
    std::vector<Entry> entries;
    std::unordered_map<const GameObject*, size_t> indexOf;
    size_t next = 0;
    std::vector<const GameObject*> stack;
    auto roots = engine.roots();
    // Pushed in reverse so that the first root, and below the first child, is popped first. The
    // numbers then follow hierarchy order.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        // The children are not pushed either, so the whole subtree is left out and uses up no
        // numbers.
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        size_t here = next++;
        // Recorded before the children are visited, so a group's object already has its number
        // when a renderer below looks it up.
        indexOf[o] = here;
        for (auto* r : o->GetComponents<SpriteRenderer>()) {
            if (!r->visible()) continue;
            if (SortingGroup* g = SortingGroup::of(o)) {
                auto gi = indexOf.find(g->gameObject());
                size_t unit = gi == indexOf.end() ? here : gi->second;
                entries.push_back({r, g->sortingOrder, unit, r->sortingOrder, here});
            } else {
                entries.push_back({r, r->sortingOrder, here, 0, here});
            }
        }
        const auto& kids = o->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    // Example: a group of order 5 at index 2 holds renderers of order 9 and 0. Both draw after an
    // outside renderer of order 4, and 0 draws before 9. An outside renderer of order 5 at index 1
    // draws before the group, by unit. Renderers on one object with equal orders tie completely,
    // and the stable sort keeps their component order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.primary, a.unit, a.secondary, a.index) < std::tie(b.primary, b.unit, b.secondary, b.index);
    });
    std::vector<SpriteRenderer*> out;
    out.reserve(entries.size());
    for (const auto& e : entries) out.push_back(e.r);
    return out;
}

void SpriteRenderer::loadFromXml(const pugi::xml_node& node) {
    if (!spriteAttr_.empty()) setSprite(spriteAttr_);
    if (!colorAttr_.empty() && !parseColor(colorAttr_, color))
        Log::error("SpriteRenderer on \"" + gameObject()->path() + "\": not a colour: \"" + colorAttr_ +
                   "\"; kept white");
}

void SpriteRenderer::Reflect(ClassBuilder<SpriteRenderer>& c) {
    c.field("sortingOrder", &SpriteRenderer::sortingOrder);
    c.field("sortingLayer", &SpriteRenderer::sortingLayer);
    c.field("flipX", &SpriteRenderer::flipX);
    c.field("flipY", &SpriteRenderer::flipY);
    // Read by loadFromXml: a sprite path and a colour text.
    c.field("sprite", &SpriteRenderer::spriteAttr_);
    c.field("color", &SpriteRenderer::colorAttr_);
}

// ---- SortingGroup ---------------------------------------------------------------------------

SortingGroup* SortingGroup::of(const GameObject* obj) {
    // Disabled groups are passed over, so what lies under them sorts by the next enabled group
    // further up, if there is one.
    for (const GameObject* o = obj; o; o = o->parent())
        for (auto* g : o->GetComponents<SortingGroup>())
            if (g->enabled()) return g;
    return nullptr;
}

// A group wins over the object's own renderer. Without one, a SpriteRenderer is asked before a
// MeshRenderer.
int SortingGroup::effectiveOrder(const GameObject* obj) {
    if (!obj) return 0;
    if (SortingGroup* g = of(obj)) return g->sortingOrder;
    if (auto* r = obj->GetComponent<SpriteRenderer>()) return r->sortingOrder;
    if (auto* m = obj->GetComponent<MeshRenderer>()) return m->sortingOrder;
    return 0;
}

// ---- Material -------------------------------------------------------------------------------

std::shared_ptr<Material> Material::shared(const std::string& name) {
    Engine* e = Engine::currentOrNull();
    if (!e) return std::make_shared<Material>(name);
    auto st = spriteState(*e);
    // A new name gets an empty slot, and lock() gives null for it just as for an expired one, so
    // both go on to make a material.
    auto& slot = st->materials[name];
    if (auto m = slot.lock()) return m;
    auto m = std::make_shared<Material>(name);
    slot = m;
    return m;
}

void Material::SetTexture(const std::string& property, std::string_view spritePath) {
    SetTexture(property, Sprite::load(spritePath));
}

void Material::SetTexture(const std::string& property, SpriteRef texture) {
    auto it = textures_.find(property);
    SpriteRef old = it == textures_.end() ? nullptr : it->second;
    // Null removes the entry and is never stored, which lets mainTexturePath follow the pointer
    // without a check.
    if (!texture) {
        if (it != textures_.end()) textures_.erase(it);
    } else {
        textures_[property] = std::move(texture);
    }
    // Compares sprite objects, not paths: setting the same sprite again, or clearing an unset
    // property, does not count as a change.
    if (old != GetTexture(property)) ++changes_;
}

SpriteRef Material::GetTexture(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

const std::string& Material::mainTexturePath() const {
    static const std::string kNone;
    auto it = textures_.find(kMainTex);
    return it == textures_.end() ? kNone : it->second->path;
}

// ---- MeshRenderer ---------------------------------------------------------------------------

void MeshRenderer::setSharedMaterial(MaterialRef m) {
    shared_ = std::move(m);
    // Without this drawnMaterial() would go on returning the copy made from the previous material.
    instance_.reset();
}

void MeshRenderer::setSharedMaterial(const std::string& name) {
    setSharedMaterial(name.empty() ? nullptr : Material::shared(name));
}

// The copy is a snapshot: later changes to the shared material do not reach it, and
// drawnMaterial() returns it from then on.
MaterialRef MeshRenderer::material() {
    if (instance_) return instance_;
    if (!shared_) return nullptr;
    // A copy of the shared one, under its own name so log lines tell them apart.
    instance_ = std::make_shared<Material>(*shared_, shared_->name() + " (Instance)");
    return instance_;
}

void MeshRenderer::loadFromXml(const pugi::xml_node& node) {
    if (materialAttr_.empty()) {
        if (!textureAttr_.empty())
            Log::error("MeshRenderer on \"" + gameObject()->path() + "\": a texture without a material is ignored");
        return;
    }
    // Made by this file when nothing holds a material of that name yet.
    Engine* e = Engine::currentOrNull();
    // Has to be found out before setSharedMaterial, which makes the material and would leave its
    // name in use. Without an engine each material is new.
    bool fresh = true;
    if (e) {
        auto st = spriteState(*e);
        auto it = st->materials.find(materialAttr_);
        fresh = it == st->materials.end() || it->second.expired();
    }
    setSharedMaterial(materialAttr_);
    // shared_ cannot be null here, since the name is not empty.
    if (fresh && !textureAttr_.empty()) shared_->setMainTexture(textureAttr_);
}

void MeshRenderer::Reflect(ClassBuilder<MeshRenderer>& c) {
    c.field("sortingOrder", &MeshRenderer::sortingOrder);
    c.field("sortingLayer", &MeshRenderer::sortingLayer);
    c.field("material", &MeshRenderer::materialAttr_);
    c.field("texture", &MeshRenderer::textureAttr_);
}

}  // namespace eng
