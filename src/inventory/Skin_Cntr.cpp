// Inventory_Manager_Cntr: the skin window ("CanvasItemInfo"/"SkinInfoWindow") and the lobby
// figures' dress. The window is a plain preview when a skin product of the shop is shown, and a
// chooser from the status panel, stepping through the skins the princess owns. What a princess
// owns and wears lives in the store only.
#include <array>

#include "core/Keys.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "inventory/ItemIcon.h"
#include "inventory/ShopCatalogue.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

using ItemIcon::live;

namespace {

// Each look's picture has its own size and offset, so that the figure stands in the middle of
// the window whatever its picture's margins.
struct Preview {
    char letter;
    int skin;
    // The size goes to the picture's rectangle, x and y to its local position; its z is left
    // alone.
    float width, height, x, y;
};
constexpr std::array<Preview, 30> kPreviews{{
    {'A', 0, 2369, 1656, -490.09f, 30.4f}, {'A', 1, 2610.5f, 1955, -413.4f, 22},
    {'A', 2, 2442, 1728, -488, 54},        {'B', 0, 1452, 1551, 139.6f, -19.4f},
    {'B', 1, 1562, 1694, 186.7f, 79.4f},   {'B', 2, 1469, 1593, 93.9f, 7.6f},
    {'C', 0, 1694, 1540, 151.6f, -4.4f},   {'C', 1, 1936, 1639, 74.4f, 29.6f},
    {'C', 2, 1694, 1540, 88, -4.4f},       {'D', 0, 2560, 2560, 35, 464},
    {'D', 1, 2560, 2560, 35, 464},         {'D', 2, 2560, 2560, 35, 464},
    {'E', 0, 1680, 1930, -57.5f, 144.87f}, {'E', 1, 1840, 1960, -127.1f, 175.5f},
    {'E', 2, 1680, 1930, -57.5f, 144.87f}, {'F', 0, 1900, 1810, -309.92f, -22.4f},
    {'F', 1, 2220, 1870, -115, 7.3f},      {'F', 2, 1900, 1810, -309.92f, -22.4f},
    {'G', 0, 2160, 1900, 434.63f, 153},    {'G', 1, 2160, 1900, 434.63f, 153},
    {'G', 2, 2160, 1900, 342.1f, 159.9f},  {'H', 0, 1520, 2400, -119, 428},
    {'H', 1, 1520, 2400, -119, 428},       {'H', 2, 1520, 2400, -119, 428},
    {'I', 0, 1710, 1880, 336.85f, 183.2f}, {'I', 2, 1710, 1880, 336.85f, 183.2f},
    {'J', 0, 1840, 1660, -242.3f, 16.1f},  {'J', 2, 1840, 1660, -242.3f, 16.1f},
    {'K', 0, 2046, 1683, 232.1f, 30.5f},   {'K', 2, 2046, 1683, 232.1f, 30.5f},
}};

// Null means that the look does not exist, as for "I" with skin 1, or that the letter is not a
// single character.
const Preview* previewOf(const std::string& letter, int skin) {
    if (letter.size() != 1) return nullptr;
    for (const Preview& p : kPreviews)
        if (p.letter == letter[0] && p.skin == skin) return &p;
    return nullptr;
}

// Searches depth first: a child's whole subtree comes before its next sibling, so with duplicate
// names a deep match in an early branch beats a shallow one in a later branch. The parent's own
// name is not tested.
eng::GameObject* findBelow(eng::GameObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    for (eng::GameObject* c : parent->children()) {
        if (c->name() == name) return c;
        if (eng::GameObject* deeper = findBelow(c, name)) return deeper;
    }
    return nullptr;
}

// Any value but exactly "Y" counts as not owned. It is asked for skins 1 and 2 only, since skin 0
// needs no purchase.
bool owns(const std::string& letter, int skin) {
    return eng::Prefs().GetString(Keys::Princess_Skin_Have_YN(letter, skin)) == "Y";
}

void show(eng::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

// Sets animation, size and offset together, because each look is framed differently. "B" with 1
// loads "Sprite/Princess/Motion/Princess_B/Skin_1/Skin" at 1562 by 1694, placed at 186.7, 79.4. A
// pair without a row returns before anything changes, so the earlier picture stays.
void Inventory_Manager_Cntr::SettingPreviewSkin(const std::string& PrincessType, int32_t SkinNo) {
    const Preview* row = previewOf(PrincessType, SkinNo);
    if (!row) return;
    eng::GameObject* window = live(CanvasItemInfo) ? CanvasItemInfo->FindChild("SkinInfoWindow") : nullptr;
    eng::GameObject* picture = findBelow(window, "Img_Skin");
    if (!picture) {
        eng::Log::error("Inventory_Manager: no preview \"SkinInfoWindow/Img_Skin\"");
        return;
    }
    if (auto* anim = picture->GetComponent<eng::Animator>())
        anim->setController("Sprite/Princess/Motion/Princess_" + PrincessType + "/Skin_" + std::to_string(SkinNo) +
                            "/Skin");
    if (auto* rect = picture->GetComponent<eng::RectTransform>()) rect->setSize(row->width, row->height);
    const eng::Vec3 at = picture->localPosition();
    picture->setLocalPosition({row->x, row->y, at.z});
}

void Inventory_Manager_Cntr::OpenSkinInfoWIndow(int32_t ProductNo) {
    eng::GameObject* window = live(CanvasItemInfo) ? CanvasItemInfo->FindChild("SkinInfoWindow") : nullptr;
    if (!window) {
        eng::Log::error("Inventory_Manager: no skin window \"CanvasItemInfo/SkinInfoWindow\"");
        return;
    }
    // The chooser shares this window and may have left its buttons on; a shop preview must offer
    // neither stepping nor setting.
    for (const char* b : {"Button_SetSkin", "Button_PrevSkin", "Button_NextSkin"}) show(window->Find(b), false);
    window->SetActive(true);
    if (const std::optional<ShopCatalogue::Skin> s = ShopCatalogue::skinOf(ProductNo))
        SettingPreviewSkin(s->letter, s->skin);
}

// Opens the chooser, or closes it if the window is already showing. The worn skin is read from the
// store on every call, so a look that was stepped to but never set is forgotten.
void Inventory_Manager_Cntr::OpenSKinInfoWindowByPrincess() {
    InvSkinNo = eng::Prefs().GetInt(Keys::Princess_Skin(InvPrincessType));
    eng::GameObject* window = live(CanvasItemInfo) ? CanvasItemInfo->FindChild("SkinInfoWindow") : nullptr;
    if (!window) {
        eng::Log::error("Inventory_Manager: no skin window \"CanvasItemInfo/SkinInfoWindow\"");
        return;
    }
    if (window->activeSelf()) {
        clip(UI_Sound_Manager, "ButtonClick_2");
        window->SetActive(false);
        return;
    }
    clip(UI_Sound_Manager, "ButtonClick_1");
    SettingPreviewSkin(InvPrincessType, InvSkinNo);
    window->SetActive(true);
    show(window->Find("Button_SetSkin"), true);
    // With neither bought skin there is nothing to step to, and the arrows stay hidden.
    const bool stepping = owns(InvPrincessType, 1) || owns(InvPrincessType, 2);
    show(window->Find("Button_PrevSkin"), stepping);
    show(window->Find("Button_NextSkin"), stepping);
}

// Moves the preview one look on or back, skipping skins she doesn't own and wrapping at the ends.
// Only InvSkinNo and the picture change; the store is left to SetSkin.
void Inventory_Manager_Cntr::stepSkin(bool next) {
    const std::string& T = InvPrincessType;
    if (T.size() != 1) return;
    int to = -1;
    if (T[0] >= 'A' && T[0] <= 'H') {
        const bool one = owns(T, 1), two = owns(T, 2);
        switch (InvSkinNo) {
            // With both skins owned, next runs 0, 1, 2, 0 and previous runs the other way. With
            // only skin 2, both directions alternate between 0 and 2.
            case 0: to = next ? (one ? 1 : two ? 2 : -1) : (two ? 2 : one ? 1 : -1); break;
            case 1: to = next ? (two ? 2 : 0) : 0; break;
            case 2: to = next ? 0 : (one ? 1 : 0); break;
            default: break;
        }
    } else if (T[0] >= 'I' && T[0] <= 'K') {
        // These letters have no skin 1, so with just two looks the direction makes no difference.
        // Going back to 0 needs no ownership.
        if (InvSkinNo == 0 && owns(T, 2)) to = 2;
        else if (InvSkinNo == 2) to = 0;
    }
    // Still -1 when she owns no other look, or when the current number or the letter is not one
    // handled above.
    if (to < 0) return;
    InvSkinNo = to;
    SettingPreviewSkin(T, InvSkinNo);
}

void Inventory_Manager_Cntr::NextSkin() { stepSkin(true); }
void Inventory_Manager_Cntr::PrevSkin() { stepSkin(false); }

// Makes the previewed look the worn one. The store must be written first, because ChangeLobbySkin
// takes the skin from there and would otherwise dress her in the old one.
void Inventory_Manager_Cntr::SetSkin() {
    clip(UI_Sound_Manager, "ItemSet");
    eng::Prefs().SetInt(Keys::Princess_Skin(InvPrincessType), InvSkinNo);
    ChangeLobbySkin(InvPrincessType);
    LoadPrincessStatus(InvPrincessType);
}

// Dresses the figure of any letter from A to L in the skin stored for her, whichever princess the
// status panel is showing.
void Inventory_Manager_Cntr::ChangeLobbySkin(const std::string& Type) {
    if (Type.size() != 1 || Type[0] < 'A' || Type[0] > 'L') {
        eng::Log::error("Inventory_Manager: \"" + Type + "\" is no princess to dress");
        return;
    }
    eng::GameObject* team = live(Team);
    eng::GameObject* figure = team ? team->FindChild("Princess_" + Type) : nullptr;
    auto* anim = figure ? figure->GetComponent<eng::Animator>() : nullptr;
    if (!anim) {
        eng::Log::error("Inventory_Manager: no lobby figure \"Team/Princess_" + Type + "\" with an animator");
        return;
    }
    const int skin = eng::Prefs().GetInt(Keys::Princess_Skin(Type));
    // The lobby uses a different controller from the preview: D in skin 1 loads
    // ".../Princess_D/Skin_1/Princess_D", where the preview's path ends in "/Skin".
    auto motion = [&](int n) {
        return "Sprite/Princess/Motion/Princess_" + Type + "/Skin_" + std::to_string(n) + "/Princess_" + Type;
    };
    // A restored save can name a skin her letter never had: she stands in her own look then,
    // rather than as a figure that never moves.
    if (!anim->setController(motion(skin)) && skin != 0) {
        eng::Log::warn("Inventory_Manager: princess " + Type + " has no skin " + std::to_string(skin) +
                       "; her lobby figure wears skin 0");
        // Only the figure falls back; the number in the store stays as it is.
        anim->setController(motion(0));
    }
}

// InvSkinNo needs no reset here, since opening the chooser reads it afresh.
void Inventory_Manager_Cntr::CloseSkinInfoWIndow() {
    clip(UI_Sound_Manager, "ButtonClick_2");
    if (eng::GameObject* window = live(CanvasItemInfo) ? CanvasItemInfo->FindChild("SkinInfoWindow") : nullptr)
        window->SetActive(false);
}
