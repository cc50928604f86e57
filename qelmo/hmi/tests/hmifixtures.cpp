/*
 * Sets up what the HMI screen tests run on: template text is written to a temporary file, parsed
 * by the real reader, and handed with a project and a recording view to one screen window. The
 * constructor also gives the window a fixed LCD configuration, so a test can go straight on to
 * naming defines and adding screens. The project file and the screen paths come from the same
 * temporary folder. Registering a screen with the project and opening a page for it are separate
 * steps, and a test that needs both must use the same file name in both.
 */
#include "hmifixtures.h"

#include <gtest/gtest.h>

namespace qelmo::testing_support {

// The QV520 cases here are repeated by hand in LcdConfValues, for example 48 for IHM_PXLINES and
// 400 for IHM_PXCOLUMNS, so a change to one must be made in the other.
const char* const kTemplateText = R"(<Default type="IHM">
  <Attribute name="IHM_HARDWARE" type="SELECT" caption="Hardware">
    <Option value="QV520" show="QV520 - LCD 4 x 40">
  </Attribute>
  <Attribute name="IHM_MODEL" type="SWITCH" dependsOn="IHM_HARDWARE">
    <Option value="LCD" case="QV520">
    <Option value="VorlanA" case="QV520A">
  </Attribute>
  <Attribute name="IHM_LINES" type="SWITCH" dependsOn="IHM_HARDWARE"><Option value="4" case="QV520"></Attribute>
  <Attribute name="IHM_COLUMNS" type="SWITCH" dependsOn="IHM_HARDWARE"><Option value="40" case="QV520"></Attribute>
  <Attribute name="IHM_PXLINES" type="SWITCH" dependsOn="IHM_HARDWARE"><Option value="48" case="QV520"></Attribute>
  <Attribute name="IHM_PXCOLUMNS" type="SWITCH" dependsOn="IHM_HARDWARE"><Option value="400" case="QV520"></Attribute>
  <Attribute name="IHM_BEEP" type="SELECT" caption="Beep"><Option value="1" show="YES"><Option value="0" show="NO"></Attribute>
  <Code type="DECLARE">// HMI {IHM_MODEL} {IHM_LINES}x{IHM_COLUMNS}</Code>
  <Code type="DRAW">// draw</Code>
  <Code type="REFRESH">// refresh beep {IHM_BEEP}</Code>
  <Code type="C3">// c3</Code>
  <Code type="C4">// c4</Code>
  <Code type="C5">// c5</Code>
  <Code type="C6">// c6</Code>
  <Code type="C7">// c7</Code>
  <Code type="KEYS">// keys</Code>
</Default>

<Form class="SCREEN" name="SCREEN">
  <Description>The screen.</Description>
  <Attribute name="F1_GO" type="RANGE" caption="Screen shown by F1"><Range low="1" high="50"></Attribute>
  <Attribute name="LIGHT" type="SELECT" caption="Backlight"><Option value="ON" show="On"><Option value="OFF" show="Off"></Attribute>
  <Attribute name="LOGO_A" type="STRING" caption="Logo" model="VorlanA"></Attribute>
  <Attribute name="TIMEOUT" type="VAR" caption="Timeout"></Attribute>
  <Code type="DRAW">STATE {SCREEN}: // {LIN}x{COL} F1 {F1_GO} {LIGHT}</Code>
</Form>

<Form class="FIELD" name="TEXT" key="1">
  <Description>A fixed text.</Description>
  <Attribute name="SOURCE" type="STRING" caption="Text"></Attribute>
  <Code type="DRAW">$WPOS({LIN}, {COL}) $WSTR("{SOURCE}") // {WIDTH}</Code>
</Form>

<Form class="FIELD" name="READVAR" key="2">
  <Description>
    A value the operator enters,
    shown every cycle.
  </Description>
  <Attribute name="PIC" type="STRING" caption="Picture"></Attribute>
  <Attribute name="SOURCE" type="VAR" caption="Variable"></Attribute>
  <Attribute name="SHORTCUT" type="SELECT" caption="Shortcut key">
    <Option value="" show="None"><Option value="1" show="1"><Option value="2" show="2">
  </Attribute>
  <Code type="REFRESH">$RVAR({SOURCE}, "{PIC}") // {SOURCE.type} {WIDTH} key {SHORTCUT}</Code>
</Form>

<Form class="FIELD" name="WRITEVAR" key="3">
  <Description>A value shown every cycle.</Description>
  <Attribute name="PIC" type="STRING" caption="Picture"></Attribute>
  <Attribute name="SOURCE" type="DIGIN,DIGOUT,ANAIN,VAR,CONST" caption="Value"></Attribute>
  <Code type="REFRESH">$WVAR({SOURCE}, "{PIC}") // {SOURCE.type}</Code>
  <Code type="KEYS">// keys {FIELD_NO}</Code>
</Form>

<Form class="FIELD" name="NOTICE" key="4">
  <Description>A notice.</Description>
  <Attribute name="SOURCE" type="STRING" caption="Text"></Attribute>
  <Attribute name="TRIGGER" type="DIGIN,VAR" caption="Shown while"></Attribute>
  <Code type="DECLARE">LOCAL WORD N{SCREEN}_{FIELD_NO}</Code>
</Form>

<Form class="FIELD" name="BARGRAPH" key="5">
  <Description>A bar.</Description>
  <Attribute name="LENGHT" type="RANGE" caption="Length"><Range low="1" high="40"></Attribute>
  <Attribute name="SOURCE" type="ANAIN,VAR" caption="Value"></Attribute>
  <Attribute name="MAX" type="RANGE" caption="Full scale"><Range low="1" high="65535"></Attribute>
  <Code type="REFRESH">BAR({SOURCE}, {LENGHT}, {MAX})</Code>
</Form>

<Form class="FIELD" name="PASSWORD" key="6">
  <Description>A password.</Description>
  <Attribute name="PIC" type="STRING" caption="Picture"></Attribute>
  <Attribute name="SOURCE" type="VAR" caption="Variable"></Attribute>
  <Code type="REFRESH">PASS({SOURCE})</Code>
</Form>

<Form class="LAST_FIELD">
  <Code type="DECLARE">// end {SCREEN}</Code>
  <Code type="DRAW">GOTO 5{SCREEN}</Code>
</Form>
)";

// The parser takes a path, not a string, so the text has to pass through a file. ADD_FAILURE marks
// the test as failed but does not stop it, because gtest's fatal checks cannot be used in a
// function that returns a value; the caller goes on with whatever t holds.
IHMTemplates ReadTemplates(const std::string& text) {
    TempDir dir;
    IHMTemplates t;
    std::optional<TemplateError> error = ParseIHMBlocksFile(dir.write("IHMBlocks.sml", text), t);
    if (error) ADD_FAILURE() << FormatTemplateError(*error);
    return t;
}

// Parallel to LcdConfValues by position: an attribute added here needs its value at the same place
// there.
std::vector<std::string> LcdConfNames() {
    return {"IHM_HARDWARE", "IHM_MODEL", "IHM_LINES", "IHM_COLUMNS", "IHM_PXLINES", "IHM_PXCOLUMNS", "IHM_BEEP"};
}

// Stored values, not shown texts: the last one is "1", which the template shows as YES.
std::vector<std::string> LcdConfValues() { return {"QV520", "LCD", "4", "40", "48", "400", "1"}; }

// Members are built in the order the struct declares them, not the order written here. The window
// comes after the templates, the lookups and the view it is given, and moving it above them would
// hand it objects not yet constructed.
ScreenWorld::ScreenWorld(const std::string& templateText)
    : templates(ReadTemplates(templateText)), lookups(project, nullptr), window(templates, lookups, &view) {
    project.FileName = dir.file("Mixer.qpj");
    project.ClearDefines();
    // These lists do not depend on templateText, so a test with its own template still starts from
    // the seven LCD entries.
    window.ConfNames = LcdConfNames();
    window.ConfValues = LcdConfValues();
    // The stored values also stand in the shown list, so the hardware reads "QV520" here and not
    // "QV520 - LCD 4 x 40", and the beep reads "1" and not "YES".
    window.ConfShown = LcdConfValues();
}

// Opens no page in the window. The path returned is the one registered, and AddScreen builds the
// same path from the same file name.
std::string ScreenWorld::AddScreenEntry(const std::string& fileName) {
    std::string path = dir.file(fileName);
    project.AddFile(path, false);
    return path;
}

// Overwrites an existing slot and never grows the table, so index must lie between 1 and the
// table's size. Index 1 with "ALARM" puts "ALARM," into entries[0]; the comma ends the name within
// the entry.
void ScreenWorld::Define(DefKind kind, int index, const std::string& name) {
    project.Defines[kind].entries[static_cast<size_t>(index - 1)] = name + ",";
}

ScreenPage& ScreenWorld::AddScreen(const std::string& fileName) {
    ScreenPage& page = window.AddScreen(fileName, dir.file(fileName));
    // A model that cannot be applied fails the test here, but the page is still finished and
    // returned.
    EXPECT_EQ(window.ApplyModel(page, view.PageWidth(), false), kModelApplied);
    window.PlaceKeyboardImages(page);
    FCommand& screen = page.ScreenField();
    // The old properties go first, so that the list rebuilt from the screen's type starts empty
    // and keeps no value from before.
    screen.Attribs.clear();
    screen.BuildProperties(screen.TypeIndex);
    return page;
}

}  // namespace qelmo::testing_support
