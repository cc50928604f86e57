<!--
  Qelmo HMI-form templates: the display hardware, the screen and the fields
  of the operator screens, and the QV code the build makes of them.

  #define _IHMBlocks_Version 10000

  The screens become one machine, IHM_SCREENS. Its code is made code type by
  code type: first the code of the <Default> below, then for every screen the
  code of its SCREEN field and of each of its fields in order, then the code
  of the LAST_FIELD form. Screen n (from 1) is drawn in state n and then
  refreshed in state 5n (51 for screen 1, 510 for screen 10).

  Tags: {LIN}, {COL} the field's place; {SCREEN} the screen number; {FIELD_NO}
  the field's number on its screen; {WIDTH} the length of a picture; an
  attribute's name gives its value, and a global attribute's name the value
  chosen in the HMI definition.

  Keys as $RKEY reads them: 0 none, 1 to 9 the digit keys, 101 to 104 the
  keys F1 to F4.
-->

<Default type="IHM">
  <Description>
    Display hardware of the controller and the screens' shared settings.
  </Description>

  <Attribute name="IHM_HARDWARE" type="SELECT" caption="Hardware">
    <Option value="QV520" show="QV520 - LCD 4 x 40">
    <Option value="QV520A" show="QV520A - Blue 10 x 25">
    <Option value="QV520G" show="QV520G - Graphic 30 x 40">
  </Attribute>
  <Attribute name="IHM_MODEL" type="SWITCH" dependsOn="IHM_HARDWARE">
    <Option value="LCD" case="QV520">
    <Option value="VorlanA" case="QV520A">
    <Option value="VorlanB" case="QV520G">
  </Attribute>
  <Attribute name="IHM_LINES" type="SWITCH" dependsOn="IHM_HARDWARE">
    <Option value="4" case="QV520">
    <Option value="10" case="QV520A">
    <Option value="30" case="QV520G">
  </Attribute>
  <Attribute name="IHM_COLUMNS" type="SWITCH" dependsOn="IHM_HARDWARE">
    <Option value="40" case="QV520">
    <Option value="25" case="QV520A">
    <Option value="40" case="QV520G">
  </Attribute>
  <!-- The display picture of the screen editor: 12 pixels a line, 10 a column,
       and a column and half a line of glass around the characters, so that a
       field can stand on the last column and the last line. -->
  <Attribute name="IHM_PXLINES" type="SWITCH" dependsOn="IHM_HARDWARE">
    <Option value="54" case="QV520">
    <Option value="126" case="QV520A">
    <Option value="366" case="QV520G">
  </Attribute>
  <Attribute name="IHM_PXCOLUMNS" type="SWITCH" dependsOn="IHM_HARDWARE">
    <Option value="410" case="QV520">
    <Option value="260" case="QV520A">
    <Option value="410" case="QV520G">
  </Attribute>
  <Attribute name="IHM_BEEP" type="SELECT" caption="Beep on keys">
    <Option value="1" show="YES">
    <Option value="0" show="NO">
  </Attribute>

  <Code type="DECLARE">
// HMI {IHM_HARDWARE}: {IHM_MODEL} display of {IHM_LINES} lines and {IHM_COLUMNS} columns
MACHINE(IHM_SCREENS)
	LOCAL WORD IHM_KEY, IHM_VAL
	LOCAL BMATRIX IHM_BAR(41)
  </Code>
  <Code type="START">
STATE 0:
	IHM_KEY := 0
	GOTO 1
  </Code>
  <Code type="DRAW">
// the screens: drawn once when shown
  </Code>
  <Code type="REFRESH">
// the screens: refreshed every cycle
  </Code>
  <Code type="END">
ENDMACHINE
  </Code>
</Default>

<Macro name="AT_FIELD">
	$WPOS({LIN}, {COL})
</Macro>

<Macro name="GO_KEYS">
	IF IHM_KEY = 101 AND {F1_GO} # 0 THEN GOTO {F1_GO}
	IF IHM_KEY = 102 AND {F2_GO} # 0 THEN GOTO {F2_GO}
	IF IHM_KEY = 103 AND {F3_GO} # 0 THEN GOTO {F3_GO}
	IF IHM_KEY = 104 AND {F4_GO} # 0 THEN GOTO {F4_GO}
	IF IHM_KEY = 1 AND {T1_GO} # 0 THEN GOTO {T1_GO}
	IF IHM_KEY = 2 AND {T2_GO} # 0 THEN GOTO {T2_GO}
	IF IHM_KEY = 3 AND {T3_GO} # 0 THEN GOTO {T3_GO}
	IF IHM_KEY = 4 AND {T4_GO} # 0 THEN GOTO {T4_GO}
	IF IHM_KEY = 5 AND {T5_GO} # 0 THEN GOTO {T5_GO}
	IF IHM_KEY = 6 AND {T6_GO} # 0 THEN GOTO {T6_GO}
	IF IHM_KEY = 7 AND {T7_GO} # 0 THEN GOTO {T7_GO}
	IF IHM_KEY = 8 AND {T8_GO} # 0 THEN GOTO {T8_GO}
	IF IHM_KEY = 9 AND {T9_GO} # 0 THEN GOTO {T9_GO}
</Macro>

<Form class="SCREEN" name="SCREEN">
  <Description>
    The screen: the screen that the keys F1 to F4 and 1 to 9 show.
  </Description>
  <Attribute name="F1_GO" type="RANGE" caption="Screen shown by F1"><Range low="1" high="50"></Attribute>
  <Attribute name="F2_GO" type="RANGE" caption="Screen shown by F2"><Range low="1" high="50"></Attribute>
  <Attribute name="F3_GO" type="RANGE" caption="Screen shown by F3"><Range low="1" high="50"></Attribute>
  <Attribute name="F4_GO" type="RANGE" caption="Screen shown by F4"><Range low="1" high="50"></Attribute>
  <Attribute name="T1_GO" type="RANGE" caption="Screen shown by key 1"><Range low="1" high="50"></Attribute>
  <Attribute name="T2_GO" type="RANGE" caption="Screen shown by key 2"><Range low="1" high="50"></Attribute>
  <Attribute name="T3_GO" type="RANGE" caption="Screen shown by key 3"><Range low="1" high="50"></Attribute>
  <Attribute name="T4_GO" type="RANGE" caption="Screen shown by key 4"><Range low="1" high="50"></Attribute>
  <Attribute name="T5_GO" type="RANGE" caption="Screen shown by key 5"><Range low="1" high="50"></Attribute>
  <Attribute name="T6_GO" type="RANGE" caption="Screen shown by key 6"><Range low="1" high="50"></Attribute>
  <Attribute name="T7_GO" type="RANGE" caption="Screen shown by key 7"><Range low="1" high="50"></Attribute>
  <Attribute name="T8_GO" type="RANGE" caption="Screen shown by key 8"><Range low="1" high="50"></Attribute>
  <Attribute name="T9_GO" type="RANGE" caption="Screen shown by key 9"><Range low="1" high="50"></Attribute>
  <Code type="DRAW">
STATE {SCREEN}:
	$WCLRA()
  </Code>
  <Code type="REFRESH">
STATE 5{SCREEN}:
	IHM_KEY := $RKEY(0)
	IF IHM_KEY # 0 AND {IHM_BEEP} # 0 THEN $BEEP()
	{{GO_KEYS}}
  </Code>
</Form>

<Form class="FIELD" name="TEXT" key="1">
  <Description>A fixed text.</Description>
  <Attribute name="SOURCE" type="STRING" caption="Text"></Attribute>
  <Code type="DRAW">
	{{AT_FIELD}}
	$WSTR("{SOURCE}")
  </Code>
</Form>

<Form class="FIELD" name="READVAR" key="2">
  <Description>
    A value the operator enters: shown every cycle, read with its
    picture when its shortcut key is pressed.
  </Description>
  <Attribute name="PIC" type="STRING" caption="Picture (9 digit, Z digit or blank)"></Attribute>
  <Attribute name="SOURCE" type="VAR" caption="Variable"></Attribute>
  <Attribute name="SHORTCUT" type="SELECT" caption="Shortcut key">
    <Option value="" show="None">
    <Option value="1" show="1"><Option value="2" show="2"><Option value="3" show="3">
    <Option value="4" show="4"><Option value="5" show="5"><Option value="6" show="6">
    <Option value="7" show="7"><Option value="8" show="8"><Option value="9" show="9">
  </Attribute>
  <Code type="REFRESH">
	{{AT_FIELD}}
	$WVAR({SOURCE}, "{PIC}")
	IF IHM_KEY # 0 AND IHM_KEY = 0{SHORTCUT} THEN BEGIN
		{{AT_FIELD}}
		$RVAR(@{SOURCE}, "{PIC}")
	END
  </Code>
</Form>

<Form class="FIELD" name="WRITEVAR" key="3">
  <Description>A value shown every cycle with its picture.</Description>
  <Attribute name="PIC" type="STRING" caption="Picture (9 digit, Z digit or blank)"></Attribute>
  <Attribute name="SOURCE" type="DIGIN,DIGOUT,ANAIN,ANAOUT,VAR,CONST" caption="Value"></Attribute>
  <Code type="REFRESH">
	{{AT_FIELD}}
	$WVAR({SOURCE}, "{PIC}")
  </Code>
</Form>

<Form class="FIELD" name="NOTICE" key="4">
  <Description>
    A text shown while its trigger is on; the screen is drawn again when
    the trigger goes off.
  </Description>
  <Attribute name="SOURCE" type="STRING" caption="Text"></Attribute>
  <Attribute name="TRIGGER" type="DIGIN,DIGOUT,VAR" caption="Shown while"></Attribute>
  <Code type="DECLARE">
	LOCAL WORD IHM_N{SCREEN}_{FIELD_NO}
  </Code>
  <Code type="REFRESH">
	IF IHM_N{SCREEN}_{FIELD_NO} # 0 AND {TRIGGER} = 0 THEN BEGIN
		IHM_N{SCREEN}_{FIELD_NO} := 0
		GOTO {SCREEN}
	END
	IF {TRIGGER} # 0 THEN BEGIN
		IHM_N{SCREEN}_{FIELD_NO} := 1
		{{AT_FIELD}}
		$WSTR("{SOURCE}")
	END
  </Code>
</Form>

<Form class="FIELD" name="BARGRAPH" key="5">
  <Description>
    A bar of '*' whose length follows a value: LENGHT characters at the
    full-scale value.
  </Description>
  <Attribute name="LENGHT" type="RANGE" caption="Length in characters"><Range low="1" high="40"></Attribute>
  <Attribute name="SOURCE" type="ANAIN,ANAOUT,VAR" caption="Value"></Attribute>
  <Attribute name="MAX" type="RANGE" caption="Full-scale value"><Range low="1" high="65535"></Attribute>
  <Code type="REFRESH">
	IHM_VAL := {SOURCE} * {LENGHT} / {MAX}
	IF IHM_VAL > {LENGHT} THEN IHM_VAL := {LENGHT}
	$MEMSET(IHM_BAR, 0, 41)
	$MEMSET(IHM_BAR, 32, {LENGHT})
	$MEMSET(IHM_BAR, 42, IHM_VAL)
	{{AT_FIELD}}
	$WSTR(IHM_BAR)
  </Code>
</Form>

<Form class="FIELD" name="PASSWORD" key="6">
  <Description>
    A number entered without being kept on the display: read into its
    variable when its shortcut key is pressed, then the screen is drawn
    again.
  </Description>
  <Attribute name="PIC" type="STRING" caption="Picture (9 digit, Z digit or blank)"></Attribute>
  <Attribute name="SOURCE" type="VAR" caption="Variable"></Attribute>
  <Attribute name="SHORTCUT" type="SELECT" caption="Shortcut key">
    <Option value="" show="None">
    <Option value="1" show="1"><Option value="2" show="2"><Option value="3" show="3">
    <Option value="4" show="4"><Option value="5" show="5"><Option value="6" show="6">
    <Option value="7" show="7"><Option value="8" show="8"><Option value="9" show="9">
  </Attribute>
  <Code type="REFRESH">
	IF IHM_KEY # 0 AND IHM_KEY = 0{SHORTCUT} THEN BEGIN
		{{AT_FIELD}}
		$RVAR(@{SOURCE}, "{PIC}")
		GOTO {SCREEN}
	END
  </Code>
</Form>

<Form class="LAST_FIELD">
  <Description>Closes the code of a screen.</Description>
  <Code type="DECLARE">
// screen {SCREEN} declared
  </Code>
  <Code type="DRAW">
	GOTO 5{SCREEN}
  </Code>
  <Code type="REFRESH">
// screen {SCREEN} refreshed
  </Code>
</Form>
