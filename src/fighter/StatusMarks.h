#pragma once
// The status marks a fighter carries. Both kinds of fighter keep their marks as images under their
// "Status_Mark" (the fill is the time left, the image is shown while the mark is on) and share one
// table type; each kind has its own rows, because a princess's marks are fewer-stepped in strength
// and she has one more (StaminaRegenUp2).
//
// To add a mark: add its row where its slot belongs (the slot is the order of the layout list the
// fighter takes when it loads, so it follows the template), the slot name in the enum beside it,
// its image "<name>_Mark" to the fighter's template, and its level field to the fighter.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace fighter {

// Which stat a mark moves when `CheckBuff` sums the shown marks.
enum class Share : uint8_t { None, ATK, DEF, STRegen, Critical };

// "ATK", "DEF", "STRegen", "Critical"; anything else moves nothing.
Share shareOf(std::string_view buffType);

struct MarkRow {
    const char* name;  // the image is "<name>_Mark"
    float decay;       // fill lost at each 0.1 s tick, so 0.0033 lasts about 30 s
    bool good;         // a buff (counted in GoodMarkCount, emptied by a buff removal)
    Share share;
    float base;  // the share at level L is base + 0.01 L, for Critical base + L (whole points)
    float sign;  // +1 raises the stat, -1 lowers it

    constexpr float shareAt(float level) const {
        return share == Share::Critical ? base + level : base + 0.01f * level;
    }
};

class MarkTable {
public:
    // `sumOrder` lists the slots in the order their shares are added: a float sum depends on it,
    // and the fighters' stats must come out the same on every run.
    constexpr MarkTable(std::span<const MarkRow> rows, std::span<const int> sumOrder)
        : rows_(rows), sumOrder_(sumOrder) {}

    constexpr int size() const { return static_cast<int>(rows_.size()); }
    constexpr const MarkRow& operator[](int slot) const { return rows_[static_cast<size_t>(slot)]; }
    // The slot of a mark by name; -1 when the table has none.
    int slotOf(std::string_view name) const;
    // The mark names in slot order, for a fighter whose slot count is `N`.
    template <size_t N>
    std::array<const char*, N> names() const {
        std::array<const char*, N> n{};
        for (size_t i = 0; i < N && i < rows_.size(); ++i) n[i] = rows_[i].name;
        return n;
    }

    // The sum of the shares of `kind` over the shown marks: `shown(slot)` and `level(slot)` read
    // the fighter's own images and levels.
    template <class Shown, class Level>
    float sum(Share kind, Shown&& shown, Level&& level) const {
        if (kind == Share::None) return 0;
        float total = 0;
        for (int slot : sumOrder_) {
            const MarkRow& m = (*this)[slot];
            if (m.share != kind || !shown(slot)) continue;
            const float s = m.shareAt(static_cast<float>(level(slot)));
            total = m.sign > 0 ? total + s : total - s;
        }
        return total;
    }

private:
    std::span<const MarkRow> rows_;
    std::span<const int> sumOrder_;
};

// A princess's 20 marks, in slot order.
namespace princess_marks {
enum Slot {
    kPhygicsDamageUp,
    kATKUp,
    kATKUp2,
    kATKUp3,
    kPhygicsDefenceUp,
    kDEFUp,
    kInvincible,
    kStaminaRegenUp,
    kStun,
    kBleeding,
    kPoison,
    kSTRegenDown,
    kDEFDown,
    kDEFDown2,
    kConcentration,
    kConcentration2,
    kATKDown,
    kCriticalUp,
    kCriticalUp2,
    kStaminaRegenUp2,
    kCount
};
const MarkTable& table();
}  // namespace princess_marks

// An enemy's 19 marks, in slot order.
namespace enemy_marks {
enum Slot {
    kPhygicsDamageUp,
    kATKUp,
    kATKUp2,
    kATKUp3,
    kCriticalUp,
    kCriticalUp2,
    kPhygicsDefenceUp,
    kDEFUp,
    kInvincible,
    kStaminaRegenUp,
    kStun,
    kBleeding,
    kPoison,
    kSTRegenDown,
    kDEFDown,
    kDEFDown2,
    kConcentration,
    kConcentration2,
    kATKDown,
    kCount
};
const MarkTable& table();
}  // namespace enemy_marks

}  // namespace fighter
