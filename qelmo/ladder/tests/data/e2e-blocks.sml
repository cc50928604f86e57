<!-- Code blocks of the end-to-end test: a comparison and a counter. -->
<Default type="GLOBAL">
  <Code type="Declare">
// ladder test
  </Code>
</Default>
<Default type="MAIN">
  <Code type="CicleIni">
	// scan start
  </Code>
</Default>
<Default type="SUBROUTINE">
  <Code type="CicleEnd">
	// subroutine end
  </Code>
</Default>
<Command name="NE" type="TEST_FUNCT" key="101">
  <Description>On while A differs from B.</Description>
  <Argument name="A" type="VAR,NUMBER" caption="Value A"></Argument>
  <Argument name="B" type="VAR,NUMBER" caption="Value B"></Argument>
  <Code type="Rung">({A} # {B})</Code>
</Command>
<Command name="INC" type="ACTION_FUNCT" key="500">
  <Description>Adds one to the variable while the rung is on.</Description>
  <Argument name="V" type="VAR" caption="Variable"></Argument>
  <Code type="Rung">
	{V} := {V} + 1
  </Code>
</Command>
