"""The shop's parts of the inventory screens of "Main": the shop window with its product lists
("CanvasShop") and the skin window beside a product's information. tools/make_inventory_canvas.py
writes them into its block; change them here and rerun it."""

FIRST_SKINS = "ABCDEFGH"
SECOND_SKINS = "ABCDEFGHIJK"

# The frame colour of each kind of product; the information window takes it for its name.
EXP_COLOUR = "#5CC46A"
BEHAVIOR_COLOUR = "#4C9BE8"
FIRST_SKIN_COLOUR = "#B65CE0"
SECOND_SKIN_COLOUR = "#F09A3E"

CARD_W, CARD_H = 260, 330
COLUMNS = 5
COLUMN_STEP = 280
ROW_STEP = 350
CONTENT_W, CONTENT_H = 1420, 1080  # three rows; the viewport shows two
VIEW_H = 700


def _entry(no, picture, colour, name_word, kind_word, price, indent):
    k = _entry.index
    _entry.index += 1
    row, col = divmod(k, COLUMNS)
    x = -COLUMN_STEP * (COLUMNS - 1) // 2 + COLUMN_STEP * col
    y = CONTENT_H // 2 - 20 - CARD_H // 2 - ROW_STEP * row
    p = " " * indent
    kind = ""
    # A potion's name ("... (120 min)") is long: without a kind line under it, it is set a little
    # smaller across the whole card, in a box that reaches down to the price button should a
    # language still need two lines.
    name_y, name_w, name_h, name_size = (-40, CARD_W - 16, 44, 26) if kind_word else (-58, CARD_W - 4, 84, 19)
    if kind_word:
        kind = (f'{p}  <Object name="Txt_Kind" position="0 -82 0"><Component type="RectTransform" sizeDelta="{CARD_W - 16} 40"/>'
                f'<Component type="Text" fontSize="24" color="{colour}"/><Component type="Word_Label_Cntr" Word="{kind_word}"/></Object>\n')
    return (f'{p}<Object name="Product_{no}" position="{x} {y} 0">\n'
            f'{p}  <Component type="RectTransform" sizeDelta="{CARD_W} {CARD_H}"/>\n'
            f'{p}  <Component type="Image" color="#3A3357"/>\n'
            f'{p}  <Component type="Button"><OnClick target="Inventory_Manager" method="OpenProductInfoWindow" arg="{no}" argType="int"/></Component>\n'
            f'{p}  <Object name="Img_Slot" position="0 70 0"><Component type="RectTransform" sizeDelta="170 170"/>'
            f'<Component type="Image" color="{colour}" raycastTarget="false"/></Object>\n'
            f'{p}  <Object name="Img_Item" position="0 70 0"><Component type="RectTransform" sizeDelta="150 150"/>'
            f'<Component type="Image" sprite="{picture}" raycastTarget="false" preserveAspect="true"/></Object>\n'
            f'{p}  <Object name="Txt_Name" position="0 {name_y} 0"><Component type="RectTransform" sizeDelta="{name_w} {name_h}"/>'
            f'<Component type="Text" fontSize="{name_size}" color="#FFFFFF"/><Component type="Word_Label_Cntr" Word="{name_word}"/></Object>\n'
            f'{kind}'
            f'{p}  <Object name="Button" position="0 -130 0">\n'
            f'{p}    <Component type="RectTransform" sizeDelta="190 56"/>\n'
            f'{p}    <Component type="Image" color="#7A5BA8"/>\n'
            f'{p}    <Component type="Button"><OnClick target="Inventory_Manager" method="BuyProduct_Step_1" arg="p_{no}"/></Component>\n'
            f'{p}    <Object name="Img_Gold" position="-45 0 0"><Component type="RectTransform" sizeDelta="40 40"/>'
            f'<Component type="Image" sprite="Sprite/UI/Gold" raycastTarget="false"/></Object>\n'
            f'{p}    <Object name="Txt_Price" position="20 0 0"><Component type="RectTransform" sizeDelta="90 50"/>'
            f'<Component type="Text" text="{price}" fontSize="32" color="#FFEB04"/></Object>\n'
            f'{p}  </Object>\n'
            f'{p}</Object>\n')


def _list(name, entries, indent, active):
    p = " " * indent
    shown = "" if active else ' active="false"'
    _entry.index = 0
    body = "".join(_entry(*e, indent + 2) for e in entries)
    return (f'{p}<Object name="{name}"{shown}>\n'
            f'{p}  <Component type="RectTransform" anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/>\n'
            f'{body}{p}</Object>\n')


def _tab(name, word, target, x):
    return (f'      <Object name="{name}" position="{x} 330 0">\n'
            f'        <Component type="RectTransform" sizeDelta="300 80"/>\n'
            f'        <Component type="Image" color="#5B5180"/>\n'
            f'        <Component type="Text" fontSize="34" color="#FFFFFF"/>\n'
            f'        <Component type="Word_Label_Cntr" Word="{word}"/>\n'
            f'        <Component type="Button"><OnClick target="Inventory_Manager" method="ChangeShopTab" arg="{target}"/></Component>\n'
            f'      </Object>\n')


def shop_canvas():
    potions = []
    for n in range(1, 11):
        colour = EXP_COLOUR if n <= 5 else BEHAVIOR_COLOUR
        price = [3, 6, 9, 15, 30][(n - 1) % 5]
        # One picture a kind: the potions differ only in the time they add.
        picture = "Sprite/Item/Potion/p_5" if n <= 5 else "Sprite/Item/Potion/p_10"
        potions.append((n, picture, colour, f"PRODUCT_NAME_{n}", "", price))
    first = [(101 + k, f"Sprite/Item/Princess/Princess_{t}_Skin_1", FIRST_SKIN_COLOUR, f"PRINCESS_NAME_{t}",
              "SKIN_DEVIL_KALIKA" if t == "G" else "DEMON_SKIN", 39) for k, t in enumerate(FIRST_SKINS)]
    second = [(201 + k, f"Sprite/Item/Princess/Princess_{t}_Skin_2", SECOND_SKIN_COLOUR, f"PRINCESS_NAME_{t}",
               "SCHOOL_SKIN", 59) for k, t in enumerate(SECOND_SKINS)]
    out = ['  <!-- The gold shop (shop): opened by the lobby\'s merchant. -->\n',
           '  <Object name="CanvasShop">\n',
           '    <Component type="Canvas" sortingOrder="25"/>\n',
           '    <Object name="Shop" position="0 -30 0" active="false">\n',
           f'      <Component type="RectTransform" sizeDelta="{CONTENT_W + 80} 960"/>\n',
           '      <Component type="Image" color="#2B2540"/>\n',  # opaque: the lobby's hints stay under it
           '      <Object name="Txt_Title" position="-560 420 0">\n',
           '        <Component type="RectTransform" sizeDelta="300 80"/>\n',
           '        <Component type="Text" fontSize="52" color="#FFEB04"/>\n',
           '        <Component type="Word_Label_Cntr" Word="SHOP_TITLE"/>\n',
           '      </Object>\n',
           '      <Object name="Button_Close" position="690 420 0">\n',
           '        <Component type="RectTransform" sizeDelta="80 80"/>\n',
           '        <Component type="Image" sprite="Sprite/UI/Button_Close"/>\n',
           '        <Component type="Button"><OnClick target="Inventory_Manager" method="CloseShop"/></Component>\n',
           '      </Object>\n',
           _tab("Tab_Product", "SHOP_TAB_POTION", "Product", -400),
           _tab("Tab_Skin", "SHOP_TAB_SKIN", "Skin", -60),
           _tab("Tab_Skin_2", "SHOP_TAB_SKIN_2", "Skin_2", 280),
           '      <Object name="Scroll_View" position="0 -90 0">\n',
           f'        <Component type="RectTransform" sizeDelta="{CONTENT_W} {VIEW_H}"/>\n',
           '        <Component type="ScrollView"/>\n',
           '        <Object name="Viewport">\n',
           f'          <Component type="RectTransform" anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/>\n',
           '          <Component type="RectMask"/>\n',
           '          <Object name="Content">\n',
           f'            <Component type="RectTransform" anchorMin="0.5 1" anchorMax="0.5 1" pivot="0.5 1" sizeDelta="{CONTENT_W} {CONTENT_H}"/>\n',
           _list("Product", potions, 12, True),
           _list("Skin", first, 12, False),
           _list("Skin_2", second, 12, False),
           '            <Object name="Key" active="false">\n'
           '              <Component type="RectTransform" anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/>\n'
           '            </Object>\n',
           '          </Object>\n',
           '        </Object>\n',
           '      </Object>\n',
           '    </Object>\n',
           '  </Object>\n']
    return "".join(out)


# The skin window, a child of "CanvasItemInfo", beside the information window moved to x -250.
# The preview pictures are sized for their art; the holder shows them at a fifth of that.
def skin_window():
    return ('    <Object name="SkinInfoWindow" position="420 0 0" active="false">\n'
            '      <Component type="RectTransform" sizeDelta="700 760"/>\n'
            '      <Component type="Image" color="0.12 0.1 0.17 1"/>\n'
            '      <Object name="Txt_Title" position="0 330 0"><Component type="RectTransform" sizeDelta="400 70"/>'
            '<Component type="Text" fontSize="40" color="#FFEB04"/><Component type="Word_Label_Cntr" Word="SKIN_WINDOW_TITLE"/></Object>\n'
            '      <Object name="Button_Close" position="310 340 0"><Component type="RectTransform" sizeDelta="64 64"/>'
            '<Component type="Image" sprite="Sprite/UI/Button_Close"/>'
            '<Component type="Button"><OnClick target="Inventory_Manager" method="CloseSkinInfoWIndow"/></Component></Object>\n'
            '      <Object name="Mask_Skin" position="0 10 0">\n'
            '        <Component type="RectTransform" sizeDelta="560 600"/>\n'
            '        <Component type="Image" color="0.2 0.17 0.28 1" raycastTarget="false"/>\n'
            '        <Component type="RectMask"/>\n'
            '        <Object name="Preview" scale="0.18 0.18 1">\n'
            '          <Component type="RectTransform" sizeDelta="0 0"/>\n'
            '          <Object name="Img_Skin">\n'
            '            <Component type="RectTransform" sizeDelta="2369 1656"/>\n'
            '            <Component type="Image" raycastTarget="false" preserveAspect="true"/>\n'
            '            <Component type="Animator"/>\n'
            '          </Object>\n'
            '        </Object>\n'
            '      </Object>\n'
            '      <Object name="Button_PrevSkin" position="-315 10 0" active="false"><Component type="RectTransform" sizeDelta="60 140"/>'
            '<Component type="Image" color="#5B5180"/><Component type="Text" text="&lt;" fontSize="56" color="#FFFFFF"/>'
            '<Component type="Button"><OnClick target="Inventory_Manager" method="PrevSkin"/></Component></Object>\n'
            '      <Object name="Button_NextSkin" position="315 10 0" active="false"><Component type="RectTransform" sizeDelta="60 140"/>'
            '<Component type="Image" color="#5B5180"/><Component type="Text" text="&gt;" fontSize="56" color="#FFFFFF"/>'
            '<Component type="Button"><OnClick target="Inventory_Manager" method="NextSkin"/></Component></Object>\n'
            '      <Object name="Button_SetSkin" position="0 -330 0" active="false"><Component type="RectTransform" sizeDelta="320 80"/>'
            '<Component type="Image" color="#7A5BA8"/><Component type="Text" fontSize="40" color="#FFFFFF"/>'
            '<Component type="Word_Label_Cntr" Word="SKIN_SET"/>'
            '<Component type="Button"><OnClick target="Inventory_Manager" method="SetSkin"/></Component></Object>\n'
            '    </Object>\n')
