"""The lobby's parts of the inventory canvas of "Main", owned by the menus: the gold, day, key and
potion displays and the formation window, and the two scripts that sit beside the inventory
manager (team formation and entry, the map's reward preview). tools/make_inventory_canvas.py
writes them into its block; change them here and rerun it."""

# Scripts on "Inventory_Manager" next to Inventory_Manager_Cntr.
MANAGER_SCRIPTS = ["Batch_Cntr", "RewardPreview_Cntr"]

# Children of "CanvasInv", indented for it.
CANVAS_CHILDREN = """\
    <!-- Gold, day, key and potion displays, and the formation window (menus). -->
    <Object name="Gold" position="-500 480 0" active="false">
      <Component type="RectTransform" sizeDelta="320 80"/>
      <Component type="Image" color="#19141799"/>
      <Object name="Img_Gold" position="-120 0 0">
        <Component type="RectTransform" sizeDelta="60 60"/>
        <Component type="Image" sprite="Sprite/UI/Gold" raycastTarget="false"/>
      </Object>
      <Object name="Txt_Gold" position="40 0 0">
        <Component type="RectTransform" sizeDelta="220 70"/>
        <Component type="Text" text="" fontSize="44" color="#FFEB04"/>
      </Object>
    </Object>
    <Object name="Day" position="-140 480 0" active="false">
      <Component type="RectTransform" sizeDelta="320 80"/>
      <Component type="Image" color="#19141799"/>
      <Object name="Txt_Day" position="0 0 0">
        <Component type="RectTransform" sizeDelta="300 70"/>
        <Component type="Text" text="" fontSize="44" color="#FFFFFF"/>
      </Object>
    </Object>
    <Object name="Key" position="200 480 0" active="false">
      <Component type="RectTransform" sizeDelta="300 80"/>
      <Component type="Image" color="#19141799"/>
      <Object name="Img_Key" position="-110 0 0">
        <Component type="RectTransform" sizeDelta="60 60"/>
        <Component type="Image" sprite="Sprite/UI/Key" raycastTarget="false"/>
      </Object>
      <Object name="Txt_Key" position="-30 0 0">
        <Component type="RectTransform" sizeDelta="80 70"/>
        <Component type="Text" text="" fontSize="40" color="#FFFFFF"/>
      </Object>
      <Object name="Txt_Time" position="80 0 0">
        <Component type="RectTransform" sizeDelta="160 70"/>
        <Component type="Text" text="" fontSize="32" color="#FFFFFF"/>
      </Object>
    </Object>
    <Object name="Buff">
      <Component type="RectTransform" anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/>
      <Object name="ExpBuff" position="-500 390 0" active="false">
        <Component type="RectTransform" sizeDelta="300 80"/>
        <Component type="Image" color="#19141799"/>
        <Object name="Img_BuffType" position="-110 0 0">
          <Component type="RectTransform" sizeDelta="64 64"/>
          <Component type="Image" raycastTarget="false"/>
        </Object>
        <Object name="Txt_Time" position="40 0 0">
          <Component type="RectTransform" sizeDelta="200 70"/>
          <Component type="Text" text="" fontSize="36" color="#FFFFFF"/>
        </Object>
      </Object>
      <Object name="BehaviorBuff" position="-180 390 0" active="false">
        <Component type="RectTransform" sizeDelta="300 80"/>
        <Component type="Image" color="#19141799"/>
        <Object name="Img_BuffType" position="-110 0 0">
          <Component type="RectTransform" sizeDelta="64 64"/>
          <Component type="Image" raycastTarget="false"/>
        </Object>
        <Object name="Txt_Time" position="40 0 0">
          <Component type="RectTransform" sizeDelta="200 70"/>
          <Component type="Text" text="" fontSize="36" color="#FFFFFF"/>
        </Object>
      </Object>
    </Object>
    <Object name="InvBatch" active="false">
      <Component type="RectTransform" sizeDelta="1860 1040"/>
      <Component type="Image" color="#2B2540"/>
      <Object name="Txt_Title" position="0 450 0">
        <Component type="RectTransform" sizeDelta="800 90"/>
        <Component type="Text" text="" fontSize="60" color="#FFEB04"/>
        <Component type="Word_Label_Cntr" Word="BATCH_TITLE"/>
      </Object>
      <Object name="Txt_Places" position="-240 360 0">
        <Component type="RectTransform" sizeDelta="1000 60"/>
        <Component type="Text" text="" fontSize="32" color="#FFFFFF"/>
        <Component type="Word_Label_Cntr" Word="BATCH_PLACES"/>
      </Object>
      <Object name="Txt_Team_A" position="-760 250 0">
        <Component type="RectTransform" sizeDelta="200 80"/>
        <Component type="Text" text="" fontSize="40" color="#FFFFFF"/>
        <Component type="Word_Label_Cntr" Word="BATCH_TEAM_A"/>
      </Object>
      <Object name="InvBatchPrincess_Battle_1" position="-560 250 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_Battle_1" SlotType="Sworder"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_Battle_2" position="-400 250 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_Battle_2" SlotType="Sworder"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_Battle_3" position="-240 250 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_Battle_3" SlotType="Sworder"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_Battle_4" position="-80 250 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_Battle_4" SlotType="Sniper"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_Battle_5" position="80 250 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_Battle_5" SlotType="Sworder"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="Txt_Team_B" position="-760 80 0">
        <Component type="RectTransform" sizeDelta="200 80"/>
        <Component type="Text" text="" fontSize="40" color="#FFFFFF"/>
        <Component type="Word_Label_Cntr" Word="BATCH_TEAM_B"/>
      </Object>
      <Object name="InvBatchPrincess_Battle_6" position="-560 80 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_Battle_6" SlotType="Sworder"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_Battle_7" position="-400 80 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_Battle_7" SlotType="Sworder"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_Battle_8" position="-240 80 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_Battle_8" SlotType="Sworder"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_Battle_9" position="-80 80 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_Battle_9" SlotType="Sniper"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_Battle_10" position="80 80 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_Battle_10" SlotType="Sworder"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="Txt_Bench" position="-760 -120 0">
        <Component type="RectTransform" sizeDelta="200 80"/>
        <Component type="Text" text="" fontSize="40" color="#FFFFFF"/>
        <Component type="Word_Label_Cntr" Word="BATCH_BENCH"/>
      </Object>
      <Object name="InvBatchPrincess_1" position="-560 -120 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_1" SlotType="Princess"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_2" position="-400 -120 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_2" SlotType="Princess"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_3" position="-240 -120 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_3" SlotType="Princess"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_4" position="-80 -120 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_4" SlotType="Princess"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_5" position="80 -120 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_5" SlotType="Princess"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_6" position="-560 -270 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_6" SlotType="Princess"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_7" position="-400 -270 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_7" SlotType="Princess"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_8" position="-240 -270 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_8" SlotType="Princess"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_9" position="-80 -270 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_9" SlotType="Princess"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_10" position="80 -270 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_10" SlotType="Princess"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_11" position="-560 -420 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_11" SlotType="Princess"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_12" position="-400 -420 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_12" SlotType="Princess"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_13" position="-240 -420 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_13" SlotType="Princess"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_14" position="-80 -420 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_14" SlotType="Princess"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="InvBatchPrincess_15" position="80 -420 0">
        <Component type="RectTransform" sizeDelta="130 130"/>
        <Component type="Image" color="0.32 0.29 0.42 1"/>
        <Component type="Slot_Cntr" SlotName="InvBatchPrincess_15" SlotType="Princess"/>
        <Component type="TouchHandler"><OnPointerEnter method="SetSelectedSlot"/><OnDrop method="SetSelectedSlot"/></Component>
      </Object>
      <Object name="Button_Enter" position="600 -380 0">
        <Component type="RectTransform" sizeDelta="360 140"/>
        <Component type="Image" color="#7A5BA8"/>
        <Component type="Text" text="" fontSize="56" color="#FFFFFF"/>
        <Component type="Word_Label_Cntr" Word="BATCH_ENTER"/>
        <Component type="Button"><OnClick target="Inventory_Manager" method="EnterDungeon"/></Component>
      </Object>
      <Object name="BatchClose" position="820 450 0">
        <Component type="RectTransform" sizeDelta="110 110"/>
        <Component type="Image" color="#5B5180"/>
        <Component type="Text" text="X" fontSize="60" color="#FFFFFF"/>
        <Component type="Button"><OnClick target="Inventory_Manager" method="CloseBatch"/></Component>
      </Object>
    </Object>
"""
