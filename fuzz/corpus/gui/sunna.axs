<?xml version="1.0" encoding="UTF-8"?>
<!-- The pause menu's skin: a dark theme with a blue accent. The pictures are made by
     tools/make-gui-art; colours apply where no picture is given. -->
<skin>
  <font family="Carlito" size="12"/>
  <caption-font family="Carlito" size="12" bold="true"/>
  <form fill="#1D2026F8" border="#3E4550" caption-fill="#2B3038" caption-text="#F2F4F7"
        caption-height="26" close="#AEB5C0" close-hover="#FF6B6B"
        image="gui\form.png" caption-image="gui\caption.png" slice="6"/>
  <button text="#ECEEF1" disabled-text="#7A808A" border="#535C6A"
          image="gui\button.png" hover-image="gui\button_hover.png"
          down-image="gui\button_down.png" disabled-image="gui\button_disabled.png" slice="5"/>
  <checkbox text="#DEE1E6" disabled-text="#7A808A" box-size="18"
            image="gui\checkbox.png" checked-image="gui\checkbox_checked.png"/>
  <label text="#9FB4D0" disabled-text="#7A808A"/>
  <container fill="#0F1114" border="#343A44"/>
  <scrollbar track="#16191D" thumb="#4E5663" thumb-hover="#678CC4" arrow="#AAB0BA" disabled="#323740"/>
  <listbox fill="#121418" border="#3E4550" text="#DEE1E6" selected-fill="#4F8FE6" selected-text="#FFFFFF"/>
  <hint fill="#2B3038F2" border="#4F8FE6" text="#ECEEF1" delay="0.6"/>
</skin>
