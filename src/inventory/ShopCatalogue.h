#pragma once
// What the gold shop sells: ten potions (five EXP potions, five behaviour potions) and the
// princesses' bought skins. A product is known by its number (the shop entry "Product_<n>") and
// its product type "p_<n>". Everything here is fixed data; the store is read by the callers.
#include <optional>
#include <string>
#include <string_view>

namespace ShopCatalogue {

struct Potion {
    int no;                 // 1 .. 10
    const char* confirm;    // the confirm dialog's type
    int enoughToAsk;        // the gold the first step wants before it asks
    int price;              // the gold the purchase takes
    int seconds;            // what it adds to its time key
    const char* timeKey;    // ExpBuffTime or BehaviorBuffTime
    const char* typeKey;    // ExpBuffType or BehaviorBuffType
    const char* typeValue;  // the picture of the running buff, the same for every potion of a kind
};

struct Skin {
    std::string letter;  // the princess, "A" .. "K"
    int skin;            // 1 or 2
};

// The potion of a product type "p_1" .. "p_10"; nullopt for anything else.
std::optional<Potion> potionOf(std::string_view productType);
// The skin of a product number: 101 .. 108 are skin 1 of A .. H, 201 .. 211 skin 2 of A .. K.
std::optional<Skin> skinOf(int productNo);
// The same from a product type "p_<n>".
std::optional<Skin> skinOf(std::string_view productType);
// A skin's price in gold: 39 for a first skin, 59 for a second.
int skinPrice(int skin);
// The product number of a princess's skin; 0 when she has no such skin for sale.
int skinProductNo(std::string_view letter, int skin);

// What the product information window shows of a product.
struct Info {
    const char* list;  // the shop list holding its entry: "Product", "Skin" or "Skin_2"
    std::string name;  // word ids
    std::string kind;
    std::string desc;
};
// Every product of the shop; nullopt for any other number.
std::optional<Info> infoOf(int productNo);

// The shop's lists, in tab order; "Key" stays empty while the key system is off.
inline constexpr const char* kLists[] = {"Product", "Skin", "Skin_2", "Key"};

}  // namespace ShopCatalogue
