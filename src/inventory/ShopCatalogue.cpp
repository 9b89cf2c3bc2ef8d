/*
 * Answers questions about shop products from small constant tables, keeping no state of its own. A
 * product type is parsed into a number, which either picks a potion's row or splits into a skin
 * (the hundreds) and a letter (the rest). Potions end at 10 and skins start at 101, so a number
 * never means both. Lookups by number or type give nullopt for whatever they don't know.
 */
#include "inventory/ShopCatalogue.h"

#include <charconv>

#include "core/Keys.h"

namespace ShopCatalogue {

namespace {

// The first step asks for twice the potion's place within its kind; the purchase takes its price.
constexpr int kAsk[] = {2, 4, 6, 8, 10};
constexpr int kPrice[] = {3, 6, 9, 15, 30};
// Shares one index with kAsk and kPrice, so the three must stay equally long: "p_3" and "p_8" both
// ask for 6, cost 9 and add 1800.
constexpr int kSeconds[] = {600, 1200, 1800, 3600, 7200};

// A letter's place in these strings makes the last two digits of its product number, so inserting
// one before the end renumbers those behind it.
constexpr std::string_view kFirstSkins = "ABCDEFGH";
constexpr std::string_view kSecondSkins = "ABCDEFGHIJK";

// The number of "p_<n>", written without sign or leading zero; 0 for anything else.
int numberOf(std::string_view productType) {
    if (productType.size() < 3 || productType.substr(0, 2) != "p_") return 0;
    const std::string_view digits = productType.substr(2);
    // At most four characters go on to the conversion, so the number cannot overflow an int.
    if (digits.size() > 4 || digits[0] == '0') return 0;
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The conversion stops at the first character that is no digit; "p_5x" would pass as 5 without
    // the test on the end.
    if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
    return n;
}

}  // namespace

std::optional<Potion> potionOf(std::string_view productType) {
    const int n = numberOf(productType);
    if (n < 1 || n > 10) return std::nullopt;
    // Both kinds use the same five rows: 7 gives row 1 of the behaviour potions, asking for 4,
    // costing 6 and adding 1200.
    const int k = (n - 1) % 5;
    const bool exp = n <= 5;
    return Potion{n,
                  exp ? "ExpPotion" : "BehaviorPotion",
                  kAsk[k],
                  kPrice[k],
                  kSeconds[k],
                  exp ? Keys::ExpBuffTime : Keys::BehaviorBuffTime,
                  exp ? Keys::ExpBuffType : Keys::BehaviorBuffType,
                  exp ? "p_5" : "p_10"};
}

std::optional<Skin> skinOf(int productNo) {
    const int skin = productNo / 100;
    const int place = productNo % 100;
    // 107 splits into skin 1 and place 7, the letter G. Any other skin gets no letters, so the
    // range test below turns it away.
    const std::string_view letters = skin == 1 ? kFirstSkins : skin == 2 ? kSecondSkins : std::string_view();
    if (place < 1 || place > static_cast<int>(letters.size())) return std::nullopt;
    return Skin{std::string(1, letters[static_cast<size_t>(place - 1)]), skin};
}

std::optional<Skin> skinOf(std::string_view productType) {
    const int n = numberOf(productType);
    return n ? skinOf(n) : std::nullopt;
}

int skinPrice(int skin) { return skin == 1 ? 39 : 59; }

int skinProductNo(std::string_view letter, int skin) {
    const std::string_view letters = skin == 1 ? kFirstSkins : skin == 2 ? kSecondSkins : std::string_view();
    if (letter.size() != 1) return 0;
    const size_t at = letters.find(letter[0]);
    // The reverse of skinOf: "C" with skin 2 is found at 2 and gives 203. A skin other than 1 or 2
    // searches an empty string and ends as 0.
    return at == std::string_view::npos ? 0 : skin * 100 + static_cast<int>(at) + 1;
}

std::optional<Info> infoOf(int productNo) {
    if (productNo >= 1 && productNo <= 10) {
        const std::string n = std::to_string(productNo);
        return Info{"Product", "PRODUCT_NAME_" + n, "POTION", "PRODUCT_DESC_" + n};
    }
    const std::optional<Skin> s = skinOf(productNo);
    if (!s) return std::nullopt;
    // First skins share one name except number 107; second skins share theirs without exception.
    if (s->skin == 1)
        return Info{"Skin", productNo == 107 ? "SKIN_DEVIL_KALIKA" : "DEMON_SKIN", "SKIN", "SKIN_DESC_COMMON_10"};
    return Info{"Skin_2", "SCHOOL_SKIN", "SKIN", "SKIN_DESC_COMMON_20"};
}

}  // namespace ShopCatalogue
