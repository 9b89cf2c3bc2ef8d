"""The status parts of the inventory canvases of "Main": the princess's figures and stat points on
the equipment doll, the panel of the set bonuses she reaches, the item popup with its comparison
window, and the two item-set windows. tools/make_inventory_canvas.py writes them into its block;
change them here and rerun it.

Every label is a word of the word list (Word_Label_Cntr); texts the code fills start empty."""

WHITE = "#FFFFFF"
GOLD = "#FFEB04"
BUTTON = "#5B5180"
BUTTON_HOT = "#7A5BA8"
PANEL = "0.12 0.1 0.17 1"

# The sixteen figures of the status display, two columns of eight: (stat, word of its label).
STATS_LEFT = ["Physics_Damage", "Critical_Percent", "Critical_Damage", "Boss_Add_Damage",
              "Blood_Percent", "Blood_Damage", "Bleeding_Percent", "Bleeding_Damage"]
STATS_RIGHT = ["Max_HP", "HP_Regen", "Physics_Defence", "Avoid_Percent", "Stun_Reg",
               "ST_Regen", "Start_Behavior", "Max_Behavior"]


def text(name, x, y, w, h, size, colour=WHITE, word=None, align=None, active=True, value=""):
    act = "" if active else ' active="false"'
    al = f' alignment="{align}"' if align else ""
    label = f'<Component type="Word_Label_Cntr" Word="{word}"/>' if word else ""
    return (f'<Object name="{name}" position="{x} {y} 0"{act}>'
            f'<Component type="RectTransform" sizeDelta="{w} {h}"/>'
            f'<Component type="Text" text="{value}" fontSize="{size}" color="{colour}"{al}/>{label}</Object>')


def image(name, x, y, w, h, colour, active=True, sprite=None, extra=""):
    act = "" if active else ' active="false"'
    spr = f' sprite="{sprite}"' if sprite else ""
    return (f'<Object name="{name}" position="{x} {y} 0"{act}>'
            f'<Component type="RectTransform" sizeDelta="{w} {h}"/>'
            f'<Component type="Image" color="{colour}"{spr} raycastTarget="false"{extra}/></Object>')


def button(name, x, y, w, h, method, target="Inventory_Manager", word=None, label=None, size=26,
           colour=BUTTON, active=True, arg=None, children="", picture=None):
    """A button whose own text is a word (or a symbol), or a picture (a sprite path, no text);
    `arg` is a string argument."""
    act = "" if active else ' active="false"'
    argument = f' arg="{arg}" argType="string"' if arg is not None else ""
    shown = label if label is not None else ""
    word_label = f'<Component type="Word_Label_Cntr" Word="{word}"/>' if word else ""
    if picture:
        face = f'<Component type="Image" sprite="{picture}" preserveAspect="true"/>'
    else:
        face = (f'<Component type="Image" color="{colour}"/>'
                f'<Component type="Text" text="{shown}" fontSize="{size}" color="{WHITE}"/>{word_label}')
    return (f'<Object name="{name}" position="{x} {y} 0"{act}>'
            f'<Component type="RectTransform" sizeDelta="{w} {h}"/>'
            f'{face}'
            f'<Component type="Button"><OnClick target="{target}" method="{method}"{argument}/></Component>'
            f'{children}</Object>')


def close_button(x, y, method, target="Inventory_Manager"):
    """The close button of a window: its picture, no word."""
    return (f'<Object name="Button_Close" position="{x} {y} 0">'
            f'<Component type="RectTransform" sizeDelta="60 60"/>'
            f'<Component type="Image" sprite="Sprite/UI/Button_Close"/>'
            f'<Component type="Button"><OnClick target="{target}" method="{method}"/></Component></Object>')


def lines(items, indent):
    pad = " " * indent
    return "".join(pad + i + "\n" for i in items)


# ---- The status display on the doll ------------------------------------------------------------

def status_children():
    """Children of "InvPrincess" (indented for it): the header, "Info", "Stat" and the buttons."""
    info = []
    info.append(text("Txt_Class", -80, 475, 460, 44, 28, GOLD, align="Left"))
    info.append(text("Txt_Name", -80, 430, 460, 46, 30, align="Left"))
    info.append(text("Txt_LV_Label", -250, 392, 90, 36, 24, word="STATUS_LEVEL", align="Left"))
    info.append(text("Txt_LV_Value", -180, 392, 70, 36, 24, align="Left"))
    info.append('<Object name="Slider_EXP" position="60 395 0">'
                '<Component type="RectTransform" sizeDelta="380 16"/>'
                '<Component type="Slider" interactable="false" fillRect="Fill Area/Fill"/>'
                '<Component type="Image" color="0.1 0.1 0.1 0.8" raycastTarget="false"/>'
                '<Object name="Fill Area"><Component type="RectTransform" anchorMin="0 0" anchorMax="1 1" '
                'pivot="0.5 0.5" sizeDelta="0 0"/>'
                '<Object name="Fill"><Component type="RectTransform" anchorMin="0 0" anchorMax="1 1" '
                'pivot="0 0.5" sizeDelta="0 0"/>'
                '<Component type="Image" color="0.3 0.6 1 1" raycastTarget="false"/></Object></Object></Object>')
    for column, (stats, x) in enumerate(((STATS_LEFT, -205), (STATS_RIGHT, 205))):
        for row, stat in enumerate(stats):
            y = -118 - 33 * row
            info.append(text(f"Txt_{stat}_Label", x - 45, y, 300, 32, 22, "#C9C2E0",
                             word=f"OPTION_NAME_{stat}", align="Left"))
            info.append(text(f"Txt_{stat}_Value", x + 140, y, 110, 32, 22, align="Left"))
    out = ['<Object name="Info">', '  <Component type="RectTransform" sizeDelta="820 1040"/>']
    out += ["  " + i for i in info]
    out.append("</Object>")

    stat = ['<Object name="Stat">', '  <Component type="RectTransform" sizeDelta="820 1040"/>']
    for i, s in enumerate(("STR", "INT", "DEX", "CON")):
        x = -300 + 200 * i
        stat.append("  " + text(f"Txt_{s}_Label", x - 20, -394, 150, 34, 22, "#C9C2E0",
                                word=f"STATUS_{s}"))
        stat.append("  " + text(f"Txt_{s}_Value", x - 20, -428, 150, 32, 22))
        stat.append("  " + button(f"Button_{s}", x + 72, -412, 44, 44, "PlusStat", label="+", size=30,
                                  colour=BUTTON_HOT, arg=s))
    stat.append("  " + text("Txt_Left_Stat_Label", -325, -480, 160, 36, 22, "#C9C2E0",
                            word="STATUS_FREE_POINTS", align="Left"))
    stat.append("  " + text("Txt_Left_Stat_Value", -215, -480, 56, 36, 24, GOLD, align="Left"))
    stat.append("  " + button("Button_Count", -145, -480, 80, 44, "PlusStat_Count", size=24,
                              children=text("Txt_Count", 0, 0, 80, 40, 24, value="1")))
    stat.append("  " + button("Button_Reset", -15, -480, 150, 44, "StatReset_Step_1", word="STATUS_RESET", size=22))
    stat.append("</Object>")

    buttons = [
        button("Button_SetApply", 155, -480, 170, 44, "Button_Click_OpenSetApplyInfoWindow",
               word="STATUS_SETS", size=22),
        button("Button_Skin", 323, -480, 146, 44, "OpenSKinInfoWindowByPrincess", word="STATUS_SKIN", size=22),
        button("Button_Prev", 230, 475, 60, 60, "OpenPrincessStatusPrev", picture="Sprite/UI/Button_Prev"),
        button("Button_Next", 300, 475, 60, 60, "OpenPrincessStatusNext", picture="Sprite/UI/Button_Next"),
    ]
    return lines(out, 6) + lines(stat, 6) + lines(buttons, 6)


def set_apply_window():
    """The panel of the set bonuses the shown princess reaches: "InvSetInfo" under "CanvasInv"."""
    out = ['<Object name="InvSetInfo" position="450 200 0" active="false">',
           '  <Component type="RectTransform" sizeDelta="640 470"/>',
           f'  <Component type="Image" color="{PANEL}"/>',
           "  " + text("Txt_SetInfo_Header", -40, 200, 500, 50, 32, GOLD, word="SET_BONUS_TITLE"),
           "  " + close_button(285, 200, "ButtonClick_CloseSetApplyInfoWindow")]
    for i in range(1, 9):
        y = 140 - 48 * (i - 1)
        out.append("  " + text(f"Txt_SetInfo_Title_{i}", -185, y, 240, 42, 22, GOLD, align="Left", active=False))
        out.append("  " + text(f"Txt_SetInfo_Value_{i}", 120, y, 360, 42, 22, align="Left", active=False))
    out.append("</Object>")
    return lines(out, 4)


# ---- The item popup, its comparison and the set windows ----------------------------------------

def item_window(name, x, comparison):
    """"ItemInfoWindow" (the popup) or "ItemInfoWindow_Princess" (the worn item compared). A worn
    item always belongs to a set, and nothing hides the comparison's set button, so it shows."""
    suffix = "_Princess" if comparison else ""
    out = [f'<Object name="{name}" position="{x} 0 0" active="false">',
           '  <Component type="RectTransform" sizeDelta="640 760"/>',
           f'  <Component type="Image" color="{PANEL}"/>']
    kids = [
        image("Img_ItemBox", -220, 265, 130, 130, "0.7 0.7 0.7 1", sprite="Sprite/UI/Item_Frame"),
        image("Img_Item", -220, 265, 110, 110, "1 1 1 1", extra=' preserveAspect="true"'),
        text("Txt_UpgradeLevel", -185, 310, 60, 32, 24, active=False),
        # Two lines for a long name ("... Upgrade Stone"), clear of the close button and the type.
        text("Txt_ItemName", 55, 310, 390, 60, 24, align="Left"),
        text("Txt_ItemType_1", 75, 258, 430, 36, 24, "#C9C2E0", align="Left"),
        text("Txt_DamageType", -110, 175, 360, 40, 26, active=False, align="Left"),
        text("Txt_Damage", 175, 175, 210, 40, 26, GOLD, align="Left"),
    ]
    # Five option rows, then the description below the last of them (it starts at its top).
    for m in range(1, 6):
        y = 120 - 38 * (m - 1)
        kids.append(image(f"Img_Arrow_{m}", -285, y, 14, 14, "0.8 0.75 1 1", active=False))
        kids.append(text(f"Txt_Option_{m}", 10, y, 560, 36, 22, align="Left", active=False))
    kids += [
        text("Txt_Desc", 0, -124, 580, 96, 22, "#D8D2EA", align="TopLeft", active=False),
        image("Img_Arrow_Upgrade", -285, -215, 14, 14, "0.8 0.75 1 1", active=False),
        text("Txt_Upgrade", -105, -215, 340, 40, 22, align="Left", active=False),
        button("Button_Upgrade", 200, -215, 190, 56, f"ButtonClick_OpenConfirmUpgrade{suffix}",
               word="ITEM_UPGRADE", colour=BUTTON_HOT, active=False),
        button("Button_Lock_On", -225, -320, 140, 60, f"LockOffItem{suffix}", word="ITEM_UNLOCK", active=False),
        button("Button_Lock_Off", -225, -320, 140, 60, f"LockOnItem{suffix}", word="ITEM_LOCK", active=False),
        button("Button_ThrowItem", -75, -320, 140, 60, f"ThrowItem{suffix}_Step_1", word="ITEM_DISCARD",
               active=False),
        button("Button_SetInfo", 75, -320, 140, 60, f"ButtonClick_ShowSetItemInfo{suffix}", target="Item_Manager",
               word="ITEM_SET_INFO", active=comparison),
        button("Button_UnEquip", 225, -320, 140, 60, "QuickUnEquip" + suffix, word="ITEM_UNEQUIP", active=False),
        close_button(285, 345, f"ButtonClick_CloseItemInfoWindow{suffix}"),
    ]
    if comparison:
        kids.append(text("Txt_Worn", -20, 362, 360, 34, 22, GOLD, word="ITEM_WORN", align="Left"))
    else:
        kids.append(button("Button_Equip", 225, -320, 140, 60, "QuickEquip", word="ITEM_EQUIP",
                           colour=BUTTON_HOT, active=False, arg="Y"))
    out += ["  " + k for k in kids]
    out.append("</Object>")
    return lines(out, 4)


def set_window(name, x, rows, comparison):
    """"SetInfoWindow" (13 piece rows) or "SetInfoWindow_Princess" (12); 5 bonus rows each."""
    suffix = "_Princess" if comparison else ""
    out = [f'<Object name="{name}" position="{x} 0 0" active="false">',
           '  <Component type="RectTransform" sizeDelta="640 760"/>',
           '  <Component type="Image" color="0.1 0.08 0.14 1"/>',
           "  " + close_button(285, 345, f"ButtonClick_CloseSetInfoWindow{suffix}", target="Item_Manager"),
           '  <Object name="SetInfo">',
           '    <Component type="RectTransform" sizeDelta="640 760"/>',
           "    " + text("Txt_ItemSet_Title", -30, 340, 520, 48, 30, GOLD, align="Left")]
    for r in range(1, rows + 1):
        y = 285 - 31 * (r - 1)
        out.append("    " + image(f"Img_Set_Arrow_{r}", -285, y, 14, 14, "1 1 1 1", active=False))
        out.append("    " + text(f"Txt_Set_{r}", 5, y, 560, 34, 22, align="Left", active=False))
    out.append("  </Object>")
    out += ['  <Object name="SetEffectInfo">', '    <Component type="RectTransform" sizeDelta="640 760"/>']
    for j in range(1, 6):
        y = -135 - 50 * (j - 1)
        out.append("    " + image(f"Img_SetEffect_Arrow_{j}", -285, y, 14, 14, "1 1 1 1", active=False))
        out.append("    " + text(f"Txt_SetEffect_{j}", -190, y, 170, 44, 24, align="Left", active=False))
        out.append("    " + text(f"Txt_SetEffect_Value_{j}", 110, y, 400, 44, 24, align="Left", active=False))
    out.append("  </Object>")
    out.append("</Object>")
    return lines(out, 4)


def item_info_children():
    """Children of "CanvasItemInfo", indented for it."""
    return (item_window("ItemInfoWindow", -40, False) + item_window("ItemInfoWindow_Princess", -340, True)
            + set_window("SetInfoWindow", -40, 13, False) + set_window("SetInfoWindow_Princess", -340, 12, True))
