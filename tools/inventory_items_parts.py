"""The item screens of the inventory canvas: the skill window with its raise dialog, the window of
upgrade stones and skill books, the stat guide, the upgrade dialog, and the buttons of the bag
(sorting, scrolling, discarding by grade, the stone and book tabs) and of the doll. The skill
window is also the battle's, written into assets/Scene/Battle.xml. tools/make_inventory_canvas.py
writes these into its blocks; change them here and rerun it."""

SET_COUNT = 46
CLASSES = ["BigSword", "Sword", "Sniper", "Scythe", "Axe", "Hammer", "Shield", "Staff", "WhiteMagic",
           "DoubleSword", "DoubleGun", "Lancer"]

PANEL = "0.16 0.14 0.22 1"
DIALOG = "#2B2540"
ROW = "0.24 0.21 0.32 1"
BUTTON = "#7A5BA8"
GOLD = "#FFEB04"

# The bag: four columns of large slots, a list that scrolls.
BAG_COLUMNS = 4
BAG_STEP = 180           # slot spacing in the list
BAG_SLOT_SCALE = 2       # the slots (and their icons) are drawn twice the icon template's size
BAG_VIEW = (720, 840)    # the visible part of the list
BAG_ROWS = 25
BAG_CONTENT_HEIGHT = BAG_ROWS * BAG_STEP  # 4500: 3660 more than the view, the buttons' range


def pad(lines, n):
    return "".join(" " * n + l + "\n" for l in lines)


def rect(w, h, extra=""):
    return f'<Component type="RectTransform" sizeDelta="{w} {h}"{extra}/>'


def label(name, x, y, w, h, size, word=None, color="#FFFFFF", align=None, active=True):
    a = f' alignment="{align}"' if align else ""
    act = '' if active else ' active="false"'
    w_ = f'<Component type="Word_Label_Cntr" Word="{word}"/>' if word else ""
    return (f'<Object name="{name}" position="{x} {y} 0"{act}>{rect(w, h)}'
            f'<Component type="Text" text="" fontSize="{size}" color="{color}"{a}/>{w_}</Object>')


def picture(name, x, y, w, h, color=None, sprite=None, inner=""):
    c = f' color="{color}"' if color else ""
    s = f' sprite="{sprite}"' if sprite else ""
    return (f'<Object name="{name}" position="{x} {y} 0">{rect(w, h)}'
            f'<Component type="Image"{s}{c} raycastTarget="false" preserveAspect="true"/>{inner}</Object>')


def button(name, x, y, w, h, method, word=None, arg=None, arg_type=None, target="Inventory_Manager", size=30,
           color=BUTTON, text=None):
    a = ""
    if arg is not None:
        a = f' arg="{arg}"' + (f' argType="{arg_type}"' if arg_type else "")
    t = ""
    if word:
        t = (f'<Component type="Text" text="" fontSize="{size}" color="#FFFFFF"/>'
             f'<Component type="Word_Label_Cntr" Word="{word}"/>')
    elif text is not None:
        t = f'<Component type="Text" text="{text}" fontSize="{size}" color="#FFFFFF"/>'
    return (f'<Object name="{name}" position="{x} {y} 0">{rect(w, h)}<Component type="Image" color="{color}"/>{t}'
            f'<Component type="Button"><OnClick target="{target}" method="{method}"{a}/></Component></Object>')


def close_button(x, y, method, target="Inventory_Manager", name="Button_Close"):
    return (f'<Object name="{name}" position="{x} {y} 0">{rect(70, 70)}'
            f'<Component type="Image" sprite="Sprite/UI/Button_Close"/>'
            f'<Component type="Button"><OnClick target="{target}" method="{method}"/></Component></Object>')


def dim_and_panel(x, y, w, h):
    """A dialog's backdrop: the screen behind it darkened (and kept from touches), then its panel."""
    return [f'  <Object name="Dim" position="{-x} {-y} 0">{rect(4000, 3000)}'
            '<Component type="Image" color="#000000A0"/></Object>',
            f'  <Object name="Panel">{rect(w, h)}<Component type="Image" color="{DIALOG}"/></Object>']


def skill_row_parts():
    """What a skill row holds: cost, icon, level, name and description."""
    return [
        picture("Img_Skill", -360, 14, 110, 110, sprite=None),
        (f'<Object name="NeedBehavior" position="-355 -60 0">{rect(190, 34)}'
         f'<Component type="Image" color="#19141799" raycastTarget="false"/>'
         + label("Txt_Cost", -22, 0, 140, 30, 17, word="SKILL_COST", color="#C8C0E0")
         + label("Txt", 70, 0, 40, 30, 22, color=GOLD) + '</Object>'),
        label("Txt_SkillName", -40, 46, 420, 44, 32, color="#FFFFFF", align="Left"),
        label("Txt_SkillLevel", 250, 46, 150, 44, 28, color=GOLD),
        # Three lines at the highest level's numbers in every language, to the row's foot.
        label("Txt_SkillDesc", 10, -30, 520, 104, 22, color="#E0DAF0", align="TopLeft"),
    ]


def skill_window(x, close_method, close_target, raise_buttons, cover=False):
    """The window "InvSkill": five rows, skills 0 to 4. With `cover`, a clear panel as its first
    child takes every touch around the window while it is open (the battle's, which stops the
    time: nothing under it may be tapped)."""
    out = [f'<Object name="InvSkill" position="{x} 0 0" active="false">',
           f'  {rect(960, 1040)}',
           '  <Component type="Image" color="0.16 0.14 0.22 1"/>']
    if cover:
        out.append(f'  <Object name="Cover">{rect(8000, 8000)}<Component type="Image" color="0 0 0 0"/></Object>')
    out += ['  ' + label("Txt_Title", 0, 470, 600, 70, 44, word="SKILL_WINDOW_TITLE", color=GOLD),
            '  ' + close_button(420, 470, close_method, close_target)]
    for n in range(5):
        y = 330 - 190 * n
        out.append(f'  <Object name="Skill_{n}" position="0 {y} 0">')
        out.append(f'    {rect(900, 176)}<Component type="Image" color="{ROW}" raycastTarget="false"/>')
        for p in skill_row_parts():
            out.append("    " + p)
        if raise_buttons:
            out.append("    " + button("Button_SkillUp", 370, 0, 130, 90, "ButtonClick_OpenConfirmSkillUp",
                                       word="SKILL_RAISE", arg=n, arg_type="int", size=28))
        out.append('  </Object>')
    out.append('</Object>')
    return out


def confirm_skill_up():
    out = ['<Object name="Confirm_SkillUp" position="450 -40 0" active="false">', f'  {rect(860, 600)}']
    out += dim_and_panel(450, -40, 860, 600)
    out += [
           f'  <Object name="SkillInfo" position="0 160 0">{rect(800, 176)}'
           f'<Component type="Image" color="{ROW}" raycastTarget="false"/>']
    for p in skill_row_parts():
        out.append("    " + p)
    out += ['  </Object>',
            '  ' + label("Txt_Confirm", 0, 10, 800, 80, 30),
            f'  <Object name="SkillBookInfo" position="0 -90 0">{rect(360, 90)}'
            + label("Txt_Price", -110, 0, 140, 50, 28, word="UPGRADE_PRICE", color="#C8C0E0")
            + picture("Img_Skill", 0, 0, 80, 80)
            + label("Txt_Count ", 100, 0, 110, 60, 36, color=GOLD) + '</Object>',
            '  ' + button("Button_Yes", -160, -220, 260, 90, "SkillUp", word="SYSTEM_YES", size=36),
            '  ' + button("Button_No", 160, -220, 260, 90, "CloseConfirmSkillUp", word="SYSTEM_NO", size=36,
                          color="#5B5180"),
            '</Object>']
    return out


def held_panel(name, x, y, picture_name, active=False):
    act = ' active="false"' if not active else ""
    return [f'<Object name="{name}" position="{x} {y} 0"{act}>',
            f'  {rect(860, 100)}<Component type="Image" color="{DIALOG}" raycastTarget="false"/>',
            f'  <Object name="Info">{rect(860, 100)}'
            + picture(picture_name, -370, 0, 80, 80)
            + label("Txt_Name", -20, 0, 600, 60, 26)
            + label("Txt_Count ", 360, 0, 110, 60, 36, color=GOLD) + '</Object>',
            '</Object>']


def item_inven():
    """The window "InvItem": 46 stones and 12 books, each with its count. It keeps to the left edge,
    clear of the information window it opens in the middle of the screen."""
    out = ['<Object name="InvItem" position="-650 0 0" active="false">',
           f'  {rect(600, 1000)}<Component type="Image" color="{PANEL}"/>',
           '  ' + label("Txt_Title", -40, 450, 480, 60, 30, word="ITEM_INVEN_TITLE", color=GOLD),
           '  ' + close_button(255, 450, "ButtonClick_CloseItemInven"),
           '  ' + button("Button_Tab_Material", -140, 370, 270, 66, "ButtonClick_OpenItemInven", word="INVEN_MATERIAL",
                         arg="Material"),
           '  ' + button("Button_Tab_SkillBook", 140, 370, 270, 66, "ButtonClick_OpenItemInven",
                         word="INVEN_SKILLBOOK", arg="SkillBook"),
           '  <Object name="Scroll_View" position="0 -80 0">',
           f'    {rect(580, 800)}<Component type="ScrollView"/>',
           f'    <Object name="Scrollbar Vertical" position="284 0 0">{rect(8, 800)}'
           '<Component type="Image" color="#FFFFFF40" raycastTarget="false"/></Object>',
           f'    <Object name="Viewport">{rect(560, 800)}<Component type="RectMask"/>']
    rows = (SET_COUNT + 2) // 3
    height = rows * 196
    out.append(f'      <Object name="Content"><Component type="RectTransform" anchorMin="0.5 1" anchorMax="0.5 1" '
               f'pivot="0.5 1" sizeDelta="560 {height}"/>')

    def cell(n, x, y, sprite, caption_word, method, arg):
        arg_type = "" if isinstance(arg, str) else ' argType="int"'
        return (f'<Object name="Product_{n}" position="{x} {y} 0">{rect(176, 184)}'
                f'<Component type="Image" color="{ROW}"/>'
                f'<Component type="Button"><OnClick target="Inventory_Manager" method="{method}" arg="{arg}"'
                f'{arg_type}/></Component>'
                + picture("Img", 0, 38, 84, 84, sprite=sprite)
                + label("Txt_Name", 0, -34, 172, 44, 18, word=caption_word, color="#E0DAF0")
                + label("Txt_Count", 0, -74, 170, 30, 24, color=GOLD) + '</Object>')

    # Both lists hang from the content's top edge.
    out.append(f'        <Object name="Material">{rect(560, height)}')
    for n in range(1, SET_COUNT + 1):
        r, c = divmod(n - 1, 3)
        x = -185 + 185 * c
        y = height / 2 - 98 - 196 * r
        out.append("          " + cell(n, x, f"{y:g}", f"Sprite/Item/Material/Set{n:02d}_material",
                                       f"SET_SHORT_FIRST_NAME_{n:02d}", "ShowMaterialInfo", n))
    out.append('        </Object>')
    out.append(f'        <Object name="SkillBook" active="false">{rect(560, height)}')
    for n, cls in enumerate(CLASSES, start=1):
        r, c = divmod(n - 1, 3)
        x = -185 + 185 * c
        y = height / 2 - 98 - 196 * r
        out.append("          " + cell(n, x, f"{y:g}", f"Sprite/Item/SkillBook/SkillBook_{cls}",
                                       f"PRINCESS_CLASS_{cls}", "ShowSkillBookInfo", cls))
    out.append('        </Object>')
    out += ['      </Object>', '    </Object>', '  </Object>', '</Object>']
    return out


def stat_guide():
    """Over the doll's figures, below her skills and stat guide buttons, which stay in reach."""
    return ['<Object name="StatGuide" position="-500 -250 0" active="false">',
            f'  {rect(820, 520)}<Component type="Image" color="{DIALOG}"/>',
            '  ' + label("Txt_Title", -40, 210, 600, 60, 36, word="STAT_GUIDE_TITLE", color=GOLD),
            '  ' + close_button(360, 215, "ButtonClick_CloseStatGuide"),
            '  ' + label("Txt_Guide", 0, -50, 760, 380, 26, word="STAT_GUIDE_TEXT", align="TopLeft"),
            '</Object>']


def confirm_upgrade():
    return ['<Object name="Confirm_Upgrade" position="0 -40 0" active="false">', f'  {rect(760, 560)}'] + \
        dim_and_panel(0, -40, 760, 560) + [
            f'  <Object name="Img_ItemBox" position="-240 110 0">{rect(170, 170)}'
            '<Component type="Image" raycastTarget="false"/></Object>',
            f'  <Object name="Img_ItemBack" position="-240 110 0">{rect(154, 154)}'
            '<Component type="Image" color="0.1 0.09 0.14 1" raycastTarget="false"/></Object>',
            '  ' + picture("Img_Item", -240, 110, 130, 130),
            '  ' + label("Txt_UpgradeLevel", -180, 170, 80, 40, 28, active=False),
            '  ' + label("Txt_Confirm", 100, 110, 440, 150, 30),
            f'  <Object name="MaterialInfo" position="0 -60 0">{rect(360, 90)}'
            + label("Txt_Price", -110, 0, 140, 50, 28, word="UPGRADE_PRICE", color="#C8C0E0")
            + picture("Img_Material", 0, 0, 80, 80)
            + label("Txt_Count ", 100, 0, 110, 60, 36, color=GOLD) + '</Object>',
            '  ' + button("Button_Yes", -160, -200, 260, 90, "Upgrade", word="SYSTEM_YES", size=36),
            '  ' + button("Button_No", 160, -200, 260, 90, "ButtonClick_CloseConfirmUpgrade", word="SYSTEM_NO",
                          size=36, color="#5B5180"),
            '</Object>']


# ---- What make_inventory_canvas.py takes ------------------------------------------------------------

def bag_slot(n):
    row, col = divmod(n - 1, BAG_COLUMNS)
    x = -((BAG_COLUMNS - 1) * BAG_STEP) // 2 + BAG_STEP * col
    y = BAG_CONTENT_HEIGHT // 2 - BAG_STEP // 2 - BAG_STEP * row
    s = BAG_SLOT_SCALE
    return (f'            <Object name="Inv_{n}" position="{x} {y} 0" scale="{s} {s} 1">'
            f'<Component type="RectTransform" sizeDelta="84 84"/>'
            f'<Component type="Image" color="0.32 0.29 0.42 1"/>'
            f'<Component type="Slot_Cntr" SlotName="Inv_{n}" SlotType=""/>'
            f'<Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/>'
            f'<OnDrop method="SetSelectedSlot"/></Component></Object>\n')


# The bag's list: its view and the content that scrolls in it (anchored at its top).
BAG_SCROLL_VIEW = (
    '      <Object name="Scroll_View" position="-100 -40 0">\n'
    f'        <Component type="RectTransform" sizeDelta="{BAG_VIEW[0]} {BAG_VIEW[1]}"/>\n'
    '        <Component type="ScrollView"/>\n'
    '        <Object name="Viewport">\n'
    f'          <Component type="RectTransform" sizeDelta="{BAG_VIEW[0]} {BAG_VIEW[1]}"/>\n'
    '          <Component type="RectMask"/>\n'
    '          <Object name="Content">\n'
    f'            <Component type="RectTransform" anchorMin="0.5 1" anchorMax="0.5 1" pivot="0.5 1" '
    f'sizeDelta="{BAG_VIEW[0]} {BAG_CONTENT_HEIGHT}"/>\n')

# Children of the bag panel "InvCommon": a column of buttons beside the list.
BAG_CHILDREN = pad([
    label("Txt_TrashGrades", -90, 420, 720, 34, 22, word="TRASH_GRADES", color="#C8C0E0"),
    button("Button_Up", 360, 330, 180, 90, "CommonInvScroll", text="▲", arg="Up", size=40),
    button("Button_Align_SetNo", 360, 210, 180, 76, "AlignItem", word="ALIGN_SETNO", arg="SetNo", size=26),
    button("Button_Align_Value", 360, 120, 180, 76, "AlignItem", word="ALIGN_VALUE", arg="Value", size=26),
    button("Button_Align_Type", 360, 30, 180, 76, "AlignItem", word="ALIGN_TYPE", arg="Type", size=26),
    button("Button_ThrowAll", 360, -80, 180, 90, "ThrowAll_Step_1", word="THROW_ALL", size=21, color="#A8465B"),
    button("Button_Material", 360, -190, 180, 76, "ButtonClick_OpenItemInven", word="INVEN_MATERIAL",
           arg="Material", size=26),
    button("Button_SkillBook", 360, -280, 180, 76, "ButtonClick_OpenItemInven", word="INVEN_SKILLBOOK",
           arg="SkillBook", size=24),
    button("Button_Down", 360, -410, 180, 90, "CommonInvScroll", text="▼", arg="Down", size=40),
], 6)

# Children of the doll "InvPrincess": her skills and the stat guide.
DOLL_CHILDREN = pad([
    button("Button_Skill", -170, 60, 150, 56, "ButtonClick_OpenSkillWindow", word="SKILL_BUTTON", size=26),
    button("Button_StatGuide", 170, 60, 150, 56, "ButtonClick_OpenStatGuide", word="STAT_GUIDE_BUTTON", size=22),
], 6)

# Children of "CanvasInv" drawn over the bag and the doll.
CANVAS_CHILDREN = pad(item_inven() + stat_guide()
                      + skill_window(450, "ButtonClick_CloseSkillWindow", "Inventory_Manager", True)
                      + confirm_skill_up() + held_panel("InvHave", 450, 330, "Img_Skill"), 4)

# Children of "CanvasItemInfo": the upgrade dialog and the stones held.
ITEM_INFO_CHILDREN = pad(confirm_upgrade() + held_panel("InvHave_Material", 0, 330, "Img_Material"), 4)

# The battle's inventory canvas: the skill window alone, closed by the battle's own button.
BATTLE_BEGIN = "  <!-- the battle's skill window: written by tools/make_inventory_canvas.py -->\n"
BATTLE_END = "  <!-- end of the battle's skill window -->\n"
BATTLE_CANVAS = (BATTLE_BEGIN + '  <Object name="CanvasInv">\n    <Component type="Canvas" sortingOrder="45"/>\n'
                 + pad(skill_window(0, "CloseSkillWindow", "TeamControl_Manager", False, cover=True), 4)
                 + '  </Object>\n' + BATTLE_END)
