<!--
  Qelmo code-block templates: the function boxes of the ladder editor and
  the default code around every ladder diagram. The version of this file
  is defined in the declarations of the GLOBAL default (1.00 is 100).

  A <Command> is a box of the ladder: TEST_FUNCT boxes stand in the contact
  area and give a condition, ACTION_FUNCT boxes stand in the coil column and
  give statements. A <Default> gives the code around the diagrams: GLOBAL
  before the first machine of the build, MAIN in every main diagram,
  SUBROUTINE in every subroutine diagram.

  Code types: FirstRun (first cycle), Declare (declarations), CicleIni and
  CicleEnd (start and end of every scan), PreRung and PostRung (before and
  after the rung), Rung (the condition, or the actions while the rung is on)
  and RungFalse (the actions while it is off).

  Tags in code: {Arg} an argument's operand, {Arg.Value} the same,
  {Arg.AsLabel} the operand made fit for a name, {Arg.Type} its kind, and
  {_RUNG_NO}, {_RUNG_ROW}, {_RUNG_COL}, {_RUNG_BLOCK} (where the box stands)
  and {LABEL_CICLEEND} (the diagram's cycle-end state, unique per diagram).
-->

<Default type="GLOBAL">
  <Description>Placed before the first machine of every project build.</Description>
  <Code type="Declare">
// Qelmo code blocks
#define _CodeBlocks_Version 100
  </Code>
</Default>

<Default type="MAIN">
  <Description>Code around every main ladder diagram.</Description>
  <Code type="Declare">
// main ladder diagram
  </Code>
  <Code type="FirstRun">
// first cycle of the main ladder diagrams
  </Code>
  <Code type="CicleIni">
// scan start
  </Code>
  <Code type="CicleEnd">
// scan end
  </Code>
</Default>

<Default type="SUBROUTINE">
  <Description>Code around every ladder subroutine.</Description>
  <Code type="CicleIni">
// subroutine start
  </Code>
  <Code type="CicleEnd">
// subroutine end
  </Code>
</Default>

<!-- ===== Transitions: the edge contacts and the pulse coils of the palette ===== -->

<Command name="R_TRIG" type="TEST_FUNCT" key="2300">
  <Description>
    Rising edge: on for one scan when the input turns on.
  </Description>
  <Argument name="In" type="DIGIN,DIGOUT,VAR" caption="Input"></Argument>
  <Code type="Declare">
    GLOBAL WORD _RT{_RUNG_NO}_{_RUNG_BLOCK}_{LABEL_CICLEEND}
  </Code>
  <Code type="Rung">({In} # 0 AND _RT{_RUNG_NO}_{_RUNG_BLOCK}_{LABEL_CICLEEND} = 0)</Code>
  <Code type="PostRung">
    _RT{_RUNG_NO}_{_RUNG_BLOCK}_{LABEL_CICLEEND} := {In}
  </Code>
</Command>

<Command name="F_TRIG" type="TEST_FUNCT" key="2400">
  <Description>
    Falling edge: on for one scan when the input turns off.
  </Description>
  <Argument name="In" type="DIGIN,DIGOUT,VAR" caption="Input"></Argument>
  <Code type="Declare">
    GLOBAL WORD _FT{_RUNG_NO}_{_RUNG_BLOCK}_{LABEL_CICLEEND}
  </Code>
  <Code type="Rung">({In} = 0 AND _FT{_RUNG_NO}_{_RUNG_BLOCK}_{LABEL_CICLEEND} # 0)</Code>
  <Code type="PostRung">
    _FT{_RUNG_NO}_{_RUNG_BLOCK}_{LABEL_CICLEEND} := {In}
  </Code>
</Command>

<Command name="OUT_UP" type="ACTION_FUNCT" key="4100">
  <Description>
    Pulse coil: the output is on for one scan when the rung turns on.
  </Description>
  <Argument name="Out" type="DIGOUT,VAR" caption="Output"></Argument>
  <Code type="Declare">
    GLOBAL WORD _OU{_RUNG_NO}_{_RUNG_ROW}_{LABEL_CICLEEND}
  </Code>
  <Code type="Rung">
	IF _OU{_RUNG_NO}_{_RUNG_ROW}_{LABEL_CICLEEND} = 0 THEN BEGIN
		{Out} := 1
	END
	ELSE BEGIN
		{Out} := 0
	END
	_OU{_RUNG_NO}_{_RUNG_ROW}_{LABEL_CICLEEND} := 1
  </Code>
  <Code type="RungFalse">
	{Out} := 0
	_OU{_RUNG_NO}_{_RUNG_ROW}_{LABEL_CICLEEND} := 0
  </Code>
</Command>

<Command name="OUT_DOWN" type="ACTION_FUNCT" key="4200">
  <Description>
    Pulse coil: the output is on for one scan when the rung turns off.
  </Description>
  <Argument name="Out" type="DIGOUT,VAR" caption="Output"></Argument>
  <Code type="Declare">
    GLOBAL WORD _OD{_RUNG_NO}_{_RUNG_ROW}_{LABEL_CICLEEND}
  </Code>
  <Code type="Rung">
	{Out} := 0
	_OD{_RUNG_NO}_{_RUNG_ROW}_{LABEL_CICLEEND} := 1
  </Code>
  <Code type="RungFalse">
	IF _OD{_RUNG_NO}_{_RUNG_ROW}_{LABEL_CICLEEND} # 0 THEN BEGIN
		{Out} := 1
	END
	ELSE BEGIN
		{Out} := 0
	END
	_OD{_RUNG_NO}_{_RUNG_ROW}_{LABEL_CICLEEND} := 0
  </Code>
</Command>

<!-- ===== Comparisons: conditions on two values ===== -->

<Command name="EQ" type="TEST_FUNCT" key="100">
  <Description>On while A equals B.</Description>
  <Argument name="A" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value A"></Argument>
  <Argument name="B" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value B"></Argument>
  <Code type="Rung">({A} = {B})</Code>
</Command>

<Command name="NE" type="TEST_FUNCT" key="101">
  <Description>On while A differs from B.</Description>
  <Argument name="A" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value A"></Argument>
  <Argument name="B" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value B"></Argument>
  <Code type="Rung">({A} # {B})</Code>
</Command>

<Command name="GT" type="TEST_FUNCT" key="102">
  <Description>On while A is greater than B.</Description>
  <Argument name="A" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value A"></Argument>
  <Argument name="B" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value B"></Argument>
  <Code type="Rung">({A} > {B})</Code>
</Command>

<Command name="GE" type="TEST_FUNCT" key="103">
  <Description>On while A is greater than or equal to B.</Description>
  <Argument name="A" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value A"></Argument>
  <Argument name="B" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value B"></Argument>
  <Code type="Rung">({A} >= {B})</Code>
</Command>

<Command name="LT" type="TEST_FUNCT" key="104">
  <Description>On while A is less than B.</Description>
  <Argument name="A" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value A"></Argument>
  <Argument name="B" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value B"></Argument>
  <Code type="Rung">({A} < {B})</Code>
</Command>

<Command name="LE" type="TEST_FUNCT" key="105">
  <Description>On while A is less than or equal to B.</Description>
  <Argument name="A" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value A"></Argument>
  <Argument name="B" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value B"></Argument>
  <Code type="Rung">({A} <= {B})</Code>
</Command>

<!-- ===== Arithmetic: actions on values ===== -->

<Command name="MOVE" type="ACTION_FUNCT" key="200">
  <Description>Copies a value while the rung is on.</Description>
  <Argument name="Src" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Source"></Argument>
  <Argument name="Dst" type="ANAOUT,VAR" caption="Destination"></Argument>
  <Code type="Rung">
	{Dst} := {Src}
  </Code>
</Command>

<Command name="MOVE_K" type="ACTION_FUNCT" key="201">
  <Description>Sets a variable to a number from 0 to 100 while the rung is on.</Description>
  <Argument name="Dst" type="ANAOUT,VAR" caption="Destination"></Argument>
  <Argument name="Value" type="RANGE" caption="Number">
    <Range low="0" high="100">
  </Argument>
  <Code type="Rung">
	{Dst} := {Value}
  </Code>
</Command>

<Command name="ADD" type="ACTION_FUNCT" key="202">
  <Description>Result := A + B while the rung is on.</Description>
  <Argument name="A" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value A"></Argument>
  <Argument name="B" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value B"></Argument>
  <Argument name="Result" type="ANAOUT,VAR" caption="Result"></Argument>
  <Code type="Rung">
	{Result} := {A} + {B}
  </Code>
</Command>

<Command name="SUB" type="ACTION_FUNCT" key="203">
  <Description>Result := A - B while the rung is on.</Description>
  <Argument name="A" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value A"></Argument>
  <Argument name="B" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value B"></Argument>
  <Argument name="Result" type="ANAOUT,VAR" caption="Result"></Argument>
  <Code type="Rung">
	{Result} := {A} - {B}
  </Code>
</Command>

<Command name="MUL" type="ACTION_FUNCT" key="204">
  <Description>Result := A * B while the rung is on.</Description>
  <Argument name="A" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value A"></Argument>
  <Argument name="B" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value B"></Argument>
  <Argument name="Result" type="ANAOUT,VAR" caption="Result"></Argument>
  <Code type="Rung">
	{Result} := {A} * {B}
  </Code>
</Command>

<Command name="DIV" type="ACTION_FUNCT" key="205">
  <Description>Result := A / B while the rung is on (nothing when B is 0).</Description>
  <Argument name="A" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value A"></Argument>
  <Argument name="B" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value B"></Argument>
  <Argument name="Result" type="ANAOUT,VAR" caption="Result"></Argument>
  <Code type="Rung">
	IF {B} # 0 THEN BEGIN
		{Result} := {A} / {B}
	END
  </Code>
</Command>

<Command name="BITS" type="ACTION_FUNCT" key="206">
  <Description>Result := A & B (and), A | B (or) or A ^ B (exclusive or), bit by bit.</Description>
  <Argument name="A" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value A"></Argument>
  <Argument name="Op" type="SELECT" caption="Operation">
    <Option value="&" show="&">
    <Option value="|" show="|">
    <Option value="^" show="^">
  </Argument>
  <Argument name="B" type="ANAIN,ANAOUT,VAR,CONST,NUMBER" caption="Value B"></Argument>
  <Argument name="Result" type="ANAOUT,VAR" caption="Result"></Argument>
  <Code type="Rung">
	{Result} := {A} {Op} {B}
  </Code>
</Command>

<Command name="INC" type="ACTION_FUNCT" key="207">
  <Description>Adds one to a variable every scan while the rung is on.</Description>
  <Argument name="Var" type="VAR" caption="Variable"></Argument>
  <Code type="Rung">
	{Var}++
  </Code>
</Command>

<Command name="DEC" type="ACTION_FUNCT" key="208">
  <Description>Takes one from a variable every scan while the rung is on.</Description>
  <Argument name="Var" type="VAR" caption="Variable"></Argument>
  <Code type="Rung">
	{Var}--
  </Code>
</Command>

<Command name="COUNT_UP" type="ACTION_FUNCT" key="209">
  <Description>Adds one to a variable each time the rung turns on.</Description>
  <Argument name="Var" type="VAR" caption="Counter"></Argument>
  <Code type="Declare">
    GLOBAL WORD _CU{_RUNG_NO}_{_RUNG_ROW}_{LABEL_CICLEEND}
  </Code>
  <Code type="Rung">
	IF _CU{_RUNG_NO}_{_RUNG_ROW}_{LABEL_CICLEEND} = 0 THEN BEGIN
		{Var}++
	END
	_CU{_RUNG_NO}_{_RUNG_ROW}_{LABEL_CICLEEND} := 1
  </Code>
  <Code type="RungFalse">
	_CU{_RUNG_NO}_{_RUNG_ROW}_{LABEL_CICLEEND} := 0
  </Code>
</Command>

<Command name="END_SCAN" type="ACTION_FUNCT" key="300">
  <Description>Skips the rest of the diagram for this scan when the rung is on and the condition is not 0.</Description>
  <Argument name="When" type="DIGIN,DIGOUT,VAR,CONST,NUMBER" caption="Condition"></Argument>
  <Code type="Rung">
	IF {When} # 0 THEN GOTO {LABEL_CICLEEND}
  </Code>
</Command>
