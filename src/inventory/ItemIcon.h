#pragma once
// Building the icons of the bag and of the equipment panel from stored records, and the few
// screen helpers the inventory scripts share.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Handle.h"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace ItemIcon {

// Where an icon is made: the bag shows a grade's back light, the equipment panel only colours
// it (its visibility stays the template's), and an equipped item of a type without a value
// symbol loses the template's symbol.
enum class Place { Bag, Equipment };

// The value symbol of an item type: "Sprite/Item/Skill/ATK" for weapons, ".../DEF" for armour
// and shields, "" for anything else.
std::string_view valueSymbol(std::string_view type1);

// Makes the icon of the record stored under `key` from "Prefab/Item/Item": a child of `parent`
// placed on `slot`, with `slot` as its slot and `key` as its key, named "Item", labels set field
// by field in stored order. An empty key makes nothing. Throws RecordError for a record whose
// value or upgrade value is not a whole number; the caller drops what was made (see
// destroyIconsOf).
void build(const std::string& key, eng::GameObject* parent, eng::GameObject* slot, Place place);
// Loads the icons of one key as `build` does; a record that cannot be read gets no icon and is
// logged once. False then.
bool buildOrSkip(const std::string& key, eng::GameObject* parent, eng::GameObject* slot, Place place);

// How many icons `build` has made so far in this run (tests and benchmarks count rebuilds).
uint64_t buildCount();

// Brings the bag's icons in line with the keys Inv_1 .. Inv_<size>: an icon whose key still
// holds the record it was made from stays (put back on its slot, its marks cleared); an icon
// whose record went to another key (a sort, a move) goes with it; only a key whose record no
// icon shows gets a new one. Icons come from `content` and from `shelf` (where a closed bag
// keeps them; may be null); the icons left over are destroyed. The icons end in key order.
void syncBag(eng::GameObject* content, eng::GameObject* shelf, int size);
// Whether the bag keeps its icons between openings (the game's way). Off, every opening makes
// every icon again and closing destroys them: the benchmark measures both.
void setKeepIcons(bool keep);
bool keepIcons();

// The Text or Image of a child of `obj`; null when either is missing.
eng::Text* textOf(eng::GameObject* obj, std::string_view child);
eng::Image* imageOf(eng::GameObject* obj, std::string_view child);
// Shows or hides a child of `obj` (nothing when either is missing).
void showChild(eng::GameObject* obj, std::string_view child, bool on);
// The image of the child "Img_Here" switched on or off (the object stays shown).
void enableHereImage(eng::GameObject* obj, bool on);
// Destroys every child of `parent` that carries the tag "Item".
void destroyIcons(eng::GameObject* parent);
// The text or image at a child path of `root`; null when either is missing.
eng::Text* textAt(eng::GameObject* root, const std::string& path);
eng::Image* imageAt(eng::GameObject* root, const std::string& path);
// A handle's object, null when it is empty or gone.
eng::GameObject* live(const eng::ObjectRef& ref);

}  // namespace ItemIcon
