#pragma once
// The inventory manager, on the object "Inventory_Manager" of the scenes "Main" and "Battle".
//
// It keeps no item data of its own: every item and every team place lives in the settings store
// under its slot key ("Inv_7", "InvPrincessRing_1_A", "InvBatchPrincess_Battle_3", ...), and every
// icon on screen shows the store as it is when its screen opens (the bag keeps its icons between
// openings and makes again only those whose records changed). Moving an item is copying its
// record from one key to another.
//
// In "Main" it runs the bag ("CanvasInv"/"InvCommon"), the equipment panel of one princess
// ("CanvasInv"/"InvPrincess"), the drag and drop between them and the quick equip buttons. In
// "Battle" it serves only the support princess's skill window, which stops the game (time scale
// 0) while it is open.
#include <memory>
#include <optional>
#include <string>

#include "core/Item.h"
#include "platform/Script.h"
#include "platform/Value.h"

class Lang_Manager_Cntr;
class Princess;
class Item_Cntr;
class Slot_Cntr;

class Inventory_Manager_Cntr : public eng::Component {
    ENG_SCRIPT(Inventory_Manager_Cntr)
public:
    Inventory_Manager_Cntr();
    ~Inventory_Manager_Cntr() override;

    // ---- Partners and screen objects, found when the object loads -----------------------------
    eng::ObjectRef Chat_Manager, Item_Manager, Sound_Manager, System_Manager, UI_Sound_Manager, Lang_Manager;
    Lang_Manager_Cntr* LC = nullptr;
    eng::ObjectRef CanvasInv, CanvasItemInfo, CanvasShop;
    eng::ObjectRef InvCommon, InvPrincess, InvBatch, InvSkill, InvItem, InvHave, InvHave_Material;
    eng::ObjectRef MainCamera, Team;

    // ---- The princess shown in the equipment panel --------------------------------------------
    // Her letter, "" while none is shown.
    std::string InvPrincessType;
    // Her record as stored (the drop rules read its Class).
    std::unique_ptr<Princess> InvPrincessClass;

    // ---- The move under way; all four empty outside a move ------------------------------------
    eng::ObjectRef Draging_Item;       // the icon moved
    eng::ObjectRef Bottom_Item;        // the icon lying on the target, which trades places
    eng::ObjectRef Item_Current_Slot;  // where the moved icon comes from
    eng::ObjectRef Selected_Slot;      // the target

    // ---- What the information windows show ----------------------------------------------------
    eng::ObjectRef ItemInfoSlot, ItemInfoSlot_Princess, ItemInfoItem, ItemInfoItem_Princess;
    // The type of the equipment slot touched last; the bag marks the items of that type.
    std::string ClickedSlotType;
    int32_t SelectedMaterialNo = 0;
    std::string UpgradeType = "Common";

    eng::ValueList arr;  // scratch list for outgoing messages

    void Awake() override;
    void Start() override;

    // ---- The bag --------------------------------------------------------------------------------
    // Empties the four drag fields.
    void Init();
    // Shows an icon for every filled bag key Inv_1 .. Inv_100. Icons kept from an earlier
    // showing stay while their key holds the record they were made from; only changed keys get
    // a new icon. A record that cannot be read gets no icon (logged once per key); the rest of
    // the bag still shows.
    void LoadInvItem();
    // Shows the bag as the store holds it (the opening sound only when it was hidden).
    void OpenInventory();
    // The bag button: closes an open bag, opens a closed one.
    void ButtonClick_OpenInventory();
    // Hides the bag and takes its icons out of it (kept hidden for the next opening); "Y" plays
    // the closing sound.
    void CloseInventory(const std::string& SoundYN);
    // The camera blur is on while the bag, the equipment panel or the batch window shows.
    void CheckBlur();
    void CloseItemInfoWindow();
    void CloseItemInfoWindow_Princess();
    // The bag does not scroll while one of its icons is dragged.
    void InvCommoDragOn();
    void InvCommoDragOff();

    // ---- The equipment panel ------------------------------------------------------------------
    // Shows princess PrincessType in the panel; her worn items get icons when the panel opens.
    void LoadPrincessStatus(const std::string& PrincessType);
    // Opens the equipment panel (with the bag) on princess T; a princess who is not online is
    // refused by a chat line and nothing changes.
    void OpenPrincessStatus(const std::string& T);
    // Closes the panel and the bag, and forgets the princess shown.
    void ClosePrincessStatus();
    // Points the ten equipment slots at her keys and types her weapon slots.
    void SetPrincessInv(const std::string& PrincessType);
    // Lights the equipment slots whose type fits the item of ItemInfoItem.
    void ShowEquipSlot();
    void UnShowEquipSlot();
    // Marks every icon whose item type is ClickedSlotType.
    void ShowSameTypeItem();
    void UnShowSameTypeItem();

    // ---- The status window -------------------------------------------------------------------------
    // The figures of the previous display of the shown princess, to colour what a change did;
    // Before_Physics_Damage_Value 0 means there is none.
    float Before_Physics_Damage_Value = 0, Before_Critical_Damage_Value = 0, Before_Boss_Add_Damage_Value = 0;
    float Before_Critical_Percent_Value = 0, Before_ST_Regen_Value = 0, Before_Avoid_Percent_Value = 0;
    float Before_Blood_Percent_Value = 0, Before_Blood_Damage_Value = 0, Before_HP_Regen_Value = 0;
    float Before_Physics_Defence_Value = 0, Before_Max_HP_Value = 0, Before_Stun_Reg_Value = 0;
    float Before_Bleeding_Percent_Value = 0, Before_Bleeding_Damage_Value = 0, Before_Start_Behavior_Value = 0;
    float Before_Max_Behavior_Value = 0;
    int32_t Before_STR = 0, Before_DEX = 0, Before_CON = 0;
    // The stat a plus button raised last; the next display lights what it feeds, then forgets it.
    std::string Selected_Stat;
    // How many points a plus button spends: 1, 10 or 100.
    int32_t Stat_Plus_Count = 1;

    // Fills the figures of princess T: level, EXP, the sixteen combat figures (green what rose
    // since the previous display, red what fell), her points with their bonuses, the free points.
    void ShowPrincessInfo(const std::string& T);
    // Forgets the previous display (the next one colours nothing).
    void InitBeforeStat();
    // Steps to the previous or next princess who has joined.
    void OpenPrincessStatusPrev();
    void OpenPrincessStatusNext();
    void ButtonClick_ClosePrincessStatus();
    // The letter after (step 1) or before (step -1) From whose princess has joined, the shown one
    // not counted; "" when none has or From is no letter.
    static std::string NextOnlinePrincess(const std::string& From, int step);

    // ---- Stat points ----------------------------------------------------------------------------
    // Shows the free points of T and the plus buttons while any is free.
    void CheckLeftStat(const std::string& T);
    // Spends Stat_Plus_Count points (at most the free ones) on "STR", "INT", "DEX" or "CON".
    void PlusStat(const std::string& Stat);
    // The spending step: 1, 10, 100, then 1 again.
    void PlusStat_Count();
    // Asks for consent to take every spent point back; on yes the dialog sends StatReset_Step_2.
    void StatReset_Step_1();
    void StatReset_Step_2();

    // ---- The set bonus panel ----------------------------------------------------------------------
    // The set button of the status window: opens the panel, or closes it when open.
    void Button_Click_OpenSetApplyInfoWindow();
    void OpenSetApplyInfoWindow();
    void ButtonClick_CloseSetApplyInfoWindow();
    void CloseSetApplyInfoWindow();
    // One line for every bonus step the worn items of the shown princess reach.
    void SetApplyInfoWindow();
    // The set window of the popup for the set stone shown (SelectedMaterialNo).
    void ShowSetItemInfoForItemInven();

    // ---- Moves ----------------------------------------------------------------------------------
    // Carries out the move the drag fields describe; ends with all four empty.
    void ItemToSlot();
    // The drop rules: "Y" when the move was already made by putting an item on its own
    // equipment slot instead, "N" when the caller moves to Selected_Slot (which a refusal has
    // pointed back at the source).
    std::string SlotCheck();
    // Puts an item on the shown princess in the slot that fits it. "Y": the item of the
    // information window (its equip button); "N": the dragged item (the drop rules).
    void QuickEquip(const std::string& EquipButton_YN);
    // Takes the item of the information window (or of the comparison window) off into the first
    // free bag slot.
    void QuickUnEquip();
    void QuickUnEquip_Princess();

    // ---- Discard, lock and the new mark ---------------------------------------------------------
    // The discard buttons of the two information windows and of the bag ask first; the second
    // steps come from the confirm dialog's "yes". A discarded item becomes UpgradeLevel + 1
    // materials of its set.
    void ThrowItem_Step_1();
    void ThrowItem_Step_2();
    void ThrowItem_Princess_Step_1();
    void ThrowItem_Princess_Step_2();
    void ThrowAll_Step_1();
    // Discards every unlocked bag item of the grades whose toggle is on.
    void ThrowAll_Step_2();
    // A grade toggle changed: its choice is stored 0.1 s later.
    void InvenToggle();
    void SaveTrashToggle();
    void LockOnItem();
    void LockOffItem();
    void LockOnItem_Princess();
    void LockOffItem_Princess();
    // The item of the information window has been seen.
    void NotNew();
    void ButtonClick_CloseItemInfoWindow();
    void ButtonClick_CloseItemInfoWindow_Princess();

    // ---- Upgrade --------------------------------------------------------------------------------
    void ButtonClick_OpenConfirmUpgrade();
    void ButtonClick_OpenConfirmUpgrade_Princess();
    void OpenConfirmUpgrade();
    void OpenConfirmUpgrade_Princess();
    void ButtonClick_CloseConfirmUpgrade();
    void CloseConfirmUpgrade();
    // One upgrade of the item in the confirm window, paid in materials of its set; refused (a
    // line of princess A) without enough materials or upgrades left.
    void Upgrade();

    // ---- Skill window and skill-up --------------------------------------------------------------
    // Shows the five skills of princess T; in "Battle" the game stands still until it closes.
    void OpenSkillWindow(const std::string& T);
    // In "Battle" the time scale is 1 again; hides the window.
    void CloseSkillWindow();
    void ButtonClick_OpenSkillWindow();
    void ButtonClick_CloseSkillWindow();
    void ButtonClick_OpenConfirmSkillUp(int32_t SkillNo);
    void OpenConfirmSkillUp(int32_t SkillNo);
    void CloseConfirmSkillUp();
    // Raises the skill of the confirm window by one level for skill books of her class.
    void SkillUp();
    int32_t SelectedSkillNo = 0;

    // ---- Materials and skill books, the stat guide -----------------------------------------------
    void ButtonClick_OpenItemInven(const std::string& ItemType);
    void OpenItemInven(const std::string& ItemType);
    void ButtonClick_CloseItemInven();
    void CloseItemInven();
    void ShowSkillBookInfo(const std::string& PrincessClass);
    void ShowMaterialInfo(int32_t Setno);
    void ButtonClick_OpenStatGuide();
    void OpenStatGuide();
    void CloseStatGuide();
    void ButtonClick_CloseStatGuide();

    // ---- Sorting and scrolling the bag ----------------------------------------------------------
    // Sorts the bag by "SetNo", "Value" or "Type" (highest first) into Inv_1 onward, no gaps.
    void AlignItem(const std::string& AlignType);
    // Moves the bag's list one step "Up" or "Down"; it bounces back past either end.
    void CommonInvScroll(const std::string& Type);
    void CheckCommonInvPositionUp();
    void CheckCommonInvPositionDown();
    // The highest resting scroll position of the bag, and one step of its buttons.
    static constexpr float kBagScrollMax = 3660.0f;
    static constexpr float kBagScrollStep = 200.0f;

    // ---- The shop, the skins and the gold shop (Shop_Cntr, Skin_Cntr, GoldShop_Cntr) ----------
    // The product type waiting for the player's consent ("" once the purchase step ran).
    std::string BuyingProductType;
    // The shop button: opens the shop, or closes it when it is open.
    void OpenShop();
    void CloseShop();
    // The product lists stand still while a product is held, and scroll again after.
    void ShopDragOn();
    void ShopDragOnOff();
    // Fills the information window with a product of the shop and shows it; a skin product
    // opens its preview beside it.
    void OpenProductInfoWindow(int32_t productNo);
    // The skin window as a plain preview of a skin product.
    void OpenSkinInfoWIndow(int32_t ProductNo);
    // The skin window as the chooser of the princess whose status is open; shown: it closes.
    void OpenSKinInfoWindowByPrincess();
    // Shows princess PrincessType in skin SkinNo in the preview; a pair without a preview
    // leaves it as it was.
    void SettingPreviewSkin(const std::string& PrincessType, int32_t SkinNo);
    // The same from a message or the driver: [letter, skin].
    void SettingPreviewSkinArgs(eng::Value args);
    // The chooser steps through the skins she owns (skin 0 always) and puts the shown one on.
    void PrevSkin();
    void NextSkin();
    void SetSkin();
    // Dresses her lobby figure in the skin she wears.
    void ChangeLobbySkin(const std::string& Type);
    void CloseSkinInfoWIndow();
    // A purchase: the first step checks and asks for consent, the second (on "yes") checks the
    // gold again, takes it and grants the product.
    void BuyProduct_Step_1(const std::string& ProductType);
    void BuyProduct_Step_2();
    // Shows one product list and hides the buy buttons of skins already owned.
    void ChangeShopTab(const std::string& ShopType);

    static void Reflect(eng::ClassBuilder<Inventory_Manager_Cntr>& c);
    // The names of the discard, upgrade, skill, materials and sorting operations.
    static void ReflectItems(eng::ClassBuilder<Inventory_Manager_Cntr>& c);
    // The names of the shop's and the skins' operations.
    static void ReflectShop(eng::ClassBuilder<Inventory_Manager_Cntr>& c);

private:
    int equipInsteadDepth_ = 0;
    // Where the closed bag keeps its icons: a hidden object of the manager's own.
    eng::ObjectRef BagShelf;
    eng::GameObject* bagShelf();
    eng::GameObject* bagContent() const;
    // Closes the popup when it shows an icon of the bag.
    void closeBagItemInfo();
    int32_t InvSkinNo = 0;  // the skin the chooser shows
    void shopRefusal(const std::string& wordId);
    void stepSkin(bool next);
    void showShopTab(const std::string& ShopType);
    void clearDrag();
    void sendBack();
    void say(const std::string& speaker, const std::string& text);
    // A line of the speaker in white, as the upgrade and skill-up refusals are said.
    void sayWhite(const std::string& speaker, const std::string& text);
    void sayLine(const std::string& head, const std::string& line);
    // The item the slot of an information window holds now; nullopt (logged, with what was to be
    // done) when the window shows no slot, the slot is empty or its record cannot be read.
    std::optional<Item> shownItem(const eng::ObjectRef& slotRef, const char* doing, std::string* key = nullptr);
    void throwItem(bool comparison);
    void lockItem(bool comparison, bool lock);
    void openConfirmUpgrade(bool comparison);
    void clip(eng::ObjectRef& manager, const std::string& name);
    std::string text(const std::string& wordId) const;
    bool equipOrRefuse(const std::string& movedType, bool exchangeBack);
    eng::GameObject* iconLyingOn(eng::GameObject* slot, eng::GameObject* except) const;
    void moveSound(const Item& moved, const Item& targetThing, const std::string& srcKey, const std::string& dstKey,
                   bool exchange);
    void unEquipInto(eng::ObjectRef item, eng::ObjectRef slot, bool comparison);
    // After a move: the figures of the princess on the doll and the set bonus panel.
    void refreshAfterMove();
};

// The item of an icon or of a slot object: through its Item_Cntr, else its Slot_Cntr; nullopt
// when the object has neither (or is gone). Throws RecordError for a record that cannot be read.
std::optional<Item> itemOfObject(const eng::ObjectRef& obj);
Slot_Cntr* slotOf(const eng::ObjectRef& obj);
Item_Cntr* iconOf(const eng::ObjectRef& obj);
