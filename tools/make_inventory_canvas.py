#!/usr/bin/env python3
"""Writes the inventory screens of the scene "Main" (the bag of 100 slots, the equipment doll,
the item information canvas and the inventory manager) between the two marker comments of
assets/Scene/Main.xml. The bag's hundred slots are too many to keep by hand; run this after
changing the layout, and `--check` to verify the committed scene still matches."""
import pathlib
import sys

import inventory_items_parts as items
from inventory_status_parts import item_info_children, item_window, set_apply_window, set_window, status_children
from menus_inventory_parts import CANVAS_CHILDREN, MANAGER_SCRIPTS
from shop_parts import shop_canvas, skin_window

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENE = ROOT / "assets" / "Scene" / "Main.xml"
BATTLE = ROOT / "assets" / "Scene" / "Battle.xml"
BEGIN = "  <!-- inventory screens: written by tools/make_inventory_canvas.py -->\n"
END = "  <!-- end of the inventory screens -->\n"

GRADES = [("Normal", "#B3B3B3"), ("Magic", "#00FF00"), ("Rare", "#0080FF"),
          ("Epic", "#CC00FF"), ("Legend", "#FF8000"), ("Artifact", "#FF0000")]

# The doll: armour in two columns beside the portrait, the two weapons below it; the princess's
# figures fill the lower part of the panel.
DOLL = [
    ("Ring", -330, 70), ("Necklace", 330, 310), ("Coat", 330, 190), ("SubWeapon", 110, -50),
    ("Weapon", -110, -50), ("Helmet", -330, 310), ("Gloves", -330, -50), ("Armor", -330, 190),
    ("Belt", 330, -50), ("Shoes", 330, 70),
]
DOLL_SLOT = 110  # equipment slot size


def here(size):
    return (f'<Object name="Img_Here"><Component type="RectTransform" sizeDelta="{size} {size}"/>'
            f'<Component type="Image" color="1 0.9 0.2 0.6" '
            f'raycastTarget="false" enabled="false"/></Object>')


def doll_slot(name, x, y):
    obj = f"InvPrincess{name}_1"
    slot_type = "" if name in ("Weapon", "SubWeapon") else name
    symbol = ""
    if name in ("Weapon", "SubWeapon"):
        symbol = ('<Object name="Img_SlotType" position="-42 42 0"><Component type="RectTransform" sizeDelta="40 40"/>'
                  '<Component type="Image" raycastTarget="false"/></Object>')
    active = ' active="false"' if name == "SubWeapon" else ""
    return (f'        <Object name="{obj}" tag="Slot" position="{x} {y} 0"{active}>'
            f'<Component type="RectTransform" sizeDelta="{DOLL_SLOT} {DOLL_SLOT}"/>'
            f'<Component type="Image" sprite="Sprite/UI/Slot_{name}" color="0.32 0.29 0.42 1"/>'
            f'<Component type="Slot_Cntr" SlotName="" SlotType="{slot_type}"/>'
            f'<Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/>'
            f'<OnDrop method="SetSelectedSlot"/><OnClick method="ClickPrincessSlot"/></Component>'
            f'{here(DOLL_SLOT)}{symbol}</Object>\n')


def block():
    out = [BEGIN]
    out.append('  <Object name="Inventory_Manager">\n    <Component type="Inventory_Manager_Cntr"/>\n')
    for script in MANAGER_SCRIPTS:
        out.append(f'    <Component type="{script}"/>\n')
    out.append('  </Object>\n')
    out.append('  <Object name="CanvasInv">\n    <Component type="Canvas" sortingOrder="20"/>\n')
    # The lobby's displays and the formation window come first, so that the doll and the bag,
    # which a princess of the formation opens, are drawn over them. The bag button is the
    # lobby's (Menu/MenuObject/CanvasLobby), shown with the lobby only.
    out.append(CANVAS_CHILDREN)
    # The equipment doll, left half of the screen, reaching a little under the bag so that nothing of the
    # formation under them shows between the two.
    out.append('    <Object name="InvPrincess" position="-465 0 0" active="false">\n'
               '      <Component type="RectTransform" sizeDelta="890 1040"/>\n'
               '      <Component type="Image" color="0.16 0.14 0.22 1"/>\n'
               '      <Object name="Mask_Portrait" position="0 200 0">\n'
               '        <Component type="RectTransform" sizeDelta="420 320"/>\n'
               '        <Component type="RectMask"/>\n')
    for t in "ABCDEFGHIJKL":
        out.append(f'        <Object name="Princess_{t}" active="false"><Component type="RectTransform" sizeDelta="420 320"/>'
                   f'<Component type="Image" raycastTarget="false" preserveAspect="true"/></Object>\n')
    out.append('      </Object>\n')
    for name, x, y in DOLL:
        out.append(doll_slot(name, x, y))
    out.append('      <Object name="Button_Close" position="395 475 0">\n'
               '        <Component type="RectTransform" sizeDelta="60 60"/>\n'
               '        <Component type="Image" sprite="Sprite/UI/Button_Close"/>\n'
               '        <Component type="Button"><OnClick target="Inventory_Manager" method="ButtonClick_ClosePrincessStatus"/></Component>\n'
               '      </Object>\n')
    out.append(status_children())
    out.append(items.DOLL_CHILDREN)
    out.append('    </Object>\n')
    # The bag, right half: its hundred slots in a list that scrolls, its buttons beside it.
    out.append('    <Object name="InvCommon" position="450 0 0" active="false">\n'
               '      <Component type="RectTransform" sizeDelta="960 1040"/>\n'
               '      <Component type="Image" color="0.16 0.14 0.22 1"/>\n'
               '      <Object name="TrashAll" position="-90 470 0">\n'
               '        <Component type="RectTransform" sizeDelta="720 70"/>\n')
    for i, (grade, colour) in enumerate(GRADES):
        x = -300 + 120 * i
        out.append(f'        <Object name="Toggle_{grade}" position="{x} 0 0"><Component type="RectTransform" sizeDelta="56 56"/>'
                   f'<Component type="Image" color="{colour}"/><Component type="Toggle" graphic="Checkmark">'
                   f'<OnValueChanged target="Inventory_Manager" method="InvenToggle"/></Component>'
                   f'<Object name="Checkmark"><Component type="RectTransform" sizeDelta="32 32"/>'
                   f'<Component type="Image" sprite="Sprite/UI/Check" raycastTarget="false"/></Object></Object>\n')
    out.append('      </Object>\n'
               '      <Object name="Button_Close" position="420 470 0">\n'
               '        <Component type="RectTransform" sizeDelta="70 70"/>\n'
               '        <Component type="Image" sprite="Sprite/UI/Button_Close"/>\n'
               '        <Component type="Button"><OnClick target="Inventory_Manager" method="ButtonClick_OpenInventory"/></Component>\n'
               '      </Object>\n')
    out.append(items.BAG_SCROLL_VIEW)
    for n in range(1, 101):
        out.append(items.bag_slot(n))
    out.append('          </Object>\n        </Object>\n      </Object>\n')
    out.append(items.BAG_CHILDREN)
    out.append('    </Object>\n')
    out.append(set_apply_window())
    out.append(items.CANVAS_CHILDREN)
    out.append('  </Object>\n')
    # The item popup, the worn item it is compared with, and the item-set windows over them; over
    # the dungeon map too (its reward previews open the popup), under the system dialogs.
    out.append('  <Object name="CanvasItemInfo">\n    <Component type="Canvas" sortingOrder="56"/>\n')
    out.append(item_info_children())
    out.append(items.ITEM_INFO_CHILDREN)
    # The skin window beside a shop product's information, and the shop itself.
    out.append(skin_window())
    out.append('  </Object>\n')
    out.append(shop_canvas())
    out.append(END)
    return "".join(out)


def write(scene, begin, end, want):
    """Puts `want` between the scene's markers (before its end when it has none); with --check,
    1 when the committed scene differs instead."""
    text = scene.read_text(encoding="utf-8")
    if begin in text and end in text:
        start = text.index(begin)
        stop = text.index(end) + len(end)
        new = text[:start] + want + text[stop:]
    else:
        new = text.replace("</Scene>", want + "</Scene>")
    if "--check" in sys.argv:
        if new != text:
            print(f"{scene.relative_to(ROOT)}: the inventory screens differ from tools/make_inventory_canvas.py")
            return 1
        return 0
    scene.write_text(new, encoding="utf-8")
    return 0


def battle_block():
    """The battle's skill window, and the item popup of the result window's rewards (over the
    result window, under the skill window)."""
    item_info = ('  <Object name="CanvasItemInfo">\n    <Component type="Canvas" sortingOrder="42"/>\n'
                 + item_window("ItemInfoWindow", -40, False) + set_window("SetInfoWindow", -40, 13, False)
                 + '  </Object>\n')
    return items.BATTLE_CANVAS.replace(items.BATTLE_END, item_info + items.BATTLE_END)


def main():
    failed = write(SCENE, BEGIN, END, block())
    failed |= write(BATTLE, items.BATTLE_BEGIN, items.BATTLE_END, battle_block())
    return failed


if __name__ == "__main__":
    sys.exit(main())
