// Inventory_Manager_Cntr: buying with gold. A purchase is two steps around the shared confirm
// dialog: the first checks and asks, the second (the dialog's "yes") checks the gold again,
// takes it and grants the potion time or the skin. Every check comes before the first write, so
// a refused purchase leaves the store as it was.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/Data_Manager_Cntr.h"
#include "core/Keys.h"
#include "inventory/Inventory_Manager_Cntr.h"
#include "inventory/ItemIcon.h"
#include "inventory/ShopCatalogue.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Widgets.h"

using ItemIcon::live;

namespace {

eng::SettingsStore& store() { return eng::Prefs(); }

bool ownsSkin(const ShopCatalogue::Skin& s) {
    return store().GetString(Keys::Princess_Skin_Have_YN(s.letter, s.skin)) == "Y";
}

// A stored count plus what was bought, kept within what the store holds.
int32_t added(int32_t stored, int32_t more) {
    const int64_t sum = static_cast<int64_t>(stored) + more;
    return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

}  // namespace

void Inventory_Manager_Cntr::shopRefusal(const std::string& wordId) {
    eng::GameObject* chat = live(Chat_Manager);
    if (!chat) {
        eng::Log::warn("Inventory_Manager: no \"Chat_Manager\" to say " + wordId);
        return;
    }
    // The princess the game started with says it; a save without one has her the first princess.
    std::string speaker = store().GetString(Keys::Start_Princess);
    if (speaker.size() != 1 || speaker[0] < 'A' || speaker[0] > 'L') speaker = "A";
    arr.clear();
    arr.emplace_back("Character:Princess_" + speaker + "|Face:Basic|Color:White|Text:" + text(wordId));
    eng::SendMessage(chat, "Say", eng::Value(arr));
}

void Inventory_Manager_Cntr::BuyProduct_Step_1(const std::string& ProductType) {
    const int32_t gold = store().GetInt(Keys::Gold);
    if (const std::optional<ShopCatalogue::Potion> p = ShopCatalogue::potionOf(ProductType)) {
        if (gold < p->enoughToAsk) {
            shopRefusal("NEED_MORE_GOLD");
            return;
        }
        BuyingProductType = ProductType;
        if (eng::GameObject* sm = live(System_Manager))
            eng::SendMessage(sm, "OpenConfirmCommon", eng::Value(p->confirm));
        return;
    }
    if (const std::optional<ShopCatalogue::Skin> s = ShopCatalogue::skinOf(ProductType)) {
        if (store().GetString(Keys::Princess_Have_YN(s->letter)) != "Y") {
            shopRefusal("NO_CHARACTER");
            return;
        }
        // A skin she owns is never sold twice, whatever the list shows.
        if (ownsSkin(*s)) {
            shopRefusal("SKIN_ALREADY_OWNED");
            return;
        }
        if (gold < ShopCatalogue::skinPrice(s->skin)) {
            shopRefusal("NEED_MORE_GOLD");
            return;
        }
        BuyingProductType = ProductType;
        if (eng::GameObject* sm = live(System_Manager)) eng::SendMessage(sm, "OpenConfirmCommon", eng::Value("Skin"));
    }
}

void Inventory_Manager_Cntr::BuyProduct_Step_2() {
    eng::SettingsStore& st = store();
    const int32_t gold = st.GetInt(Keys::Gold);
    if (const std::optional<ShopCatalogue::Potion> p = ShopCatalogue::potionOf(BuyingProductType)) {
        if (gold < p->price) {
            shopRefusal("NEED_MORE_GOLD");
        } else {
            st.SetString(p->typeKey, p->typeValue);
            st.SetInt(p->timeKey, added(st.GetInt(p->timeKey), p->seconds));
            st.SetInt(Keys::Gold, gold - p->price);
        }
    } else if (const std::optional<ShopCatalogue::Skin> s = ShopCatalogue::skinOf(BuyingProductType)) {
        const int price = ShopCatalogue::skinPrice(s->skin);
        if (ownsSkin(*s)) {
            shopRefusal("SKIN_ALREADY_OWNED");
        } else if (gold < price) {
            shopRefusal("NEED_MORE_GOLD");
        } else {
            st.SetString(Keys::Princess_Skin_Have_YN(s->letter, s->skin), "Y");
            st.SetInt(Keys::Gold, gold - price);
            st.SetInt(Keys::Princess_Skin(s->letter), s->skin);
            ChangeLobbySkin(s->letter);
            ChangeShopTab(s->skin == 1 ? "Skin" : "Skin_2");
        }
    }
    BuyingProductType.clear();
    if (eng::GameObject* label = live(CanvasInv) ? CanvasInv->Find("Gold/Txt_Gold") : nullptr)
        if (auto* t = label->GetComponent<eng::Text>()) t->text = std::to_string(st.GetInt(Keys::Gold));
    if (eng::GameObject* title = eng::Find("Title_Manager")) eng::SendMessage(title, "CheckPotionBuff");
}

void Inventory_Manager_Cntr::ChangeShopTab(const std::string& ShopType) {
    clip(UI_Sound_Manager, "ButtonClick_1");
    showShopTab(ShopType);
}

void Inventory_Manager_Cntr::showShopTab(const std::string& ShopType) {
    eng::GameObject* canvas = live(CanvasShop);
    eng::GameObject* content = canvas ? canvas->Find("Shop/Scroll_View/Viewport/Content") : nullptr;
    if (!content) {
        eng::Log::error("Inventory_Manager: no product lists \"CanvasShop/Shop/Scroll_View/Viewport/Content\"");
        return;
    }
    for (const char* list : ShopCatalogue::kLists)
        if (eng::GameObject* l = content->FindChild(list)) l->SetActive(false);
    if (eng::GameObject* shown = content->FindChild(ShopType)) shown->SetActive(true);
    // Only the skins on sale have entries: the letters without one are passed over.
    for (int skin : {1, 2}) {
        eng::GameObject* list = content->FindChild(skin == 1 ? "Skin" : "Skin_2");
        if (!list) continue;
        for (std::string_view letter : Data_Manager_Cntr::PrincessTypes) {
            const int no = ShopCatalogue::skinProductNo(letter, skin);
            if (!no) continue;
            eng::GameObject* button = list->Find("Product_" + std::to_string(no) + "/Button");
            if (button && ownsSkin({std::string(letter), skin})) button->SetActive(false);
        }
    }
}
