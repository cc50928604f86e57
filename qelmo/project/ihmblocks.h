// The HMI-form template file IHMBlocks.sml: the screen classes and field kinds
// of the operator display, their properties and their QV code texts. Read once
// at start-up into `IHMTemplates`; the screen editor, the HMI definition
// dialog and the screen code generator read it.
//
// File form (same line conventions as CodeBlocks.sml, see codeblocks.h):
//   <Default type="IHM">               the options form: global attributes and
//     <Attribute name="IHM_HARDWARE" type="SELECT" caption="Hardware">
//       <Option value="QV520" show="QV520"> </Attribute>
//     <Code type="DECLARE"> ... </Code>   declares the code types, in order
//   </Default>
//   <Macro name="HEAD"> body lines </Macro>     spliced in by {{HEAD}}
//   <Form class="FIELD" name="TEXT" key="1" visible="yes" model="QV520">
//     <Attribute name="Text" type="STRING" caption="Text"> </Attribute>
//     <Code type="DECLARE"> ... {Text} ... </Code>
//   </Form>
// Comments "<!--" ... "-->" may be indented anywhere.
#pragma once

#include "qelmo/project/defines.h"
#include "qelmo/project/templatereader.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qelmo {

inline constexpr int MaxIHMAttributes = 40;
inline constexpr int MaxIHMAttributeTypes = 13;
inline constexpr int MaxIHMCodeTypes = 20;
inline constexpr int MaxIHMMacros = 10;

// Form classes.
inline constexpr std::uint8_t IHMClassScreen = 0;
inline constexpr std::uint8_t IHMClassCustomScreen = 1;
inline constexpr std::uint8_t IHMClassField = 2;
inline constexpr std::uint8_t IHMClassLastField = 3;
inline constexpr std::uint8_t IHMClassOptions = 6;
inline constexpr std::uint8_t IHMClassUnread = 7;
inline constexpr std::array<const char*, 4> IHMFormClassNames = {"SCREEN", "CUSTOM_SCREEN", "FIELD", "LAST_FIELD"};

// The names a FIELD form may have, with the kind each gives, are the typed
// rows of `kScreenFieldKinds` (screenfieldkinds.h).

// The names a code tag may use besides attributes; the screen code generator
// fills them in.
inline constexpr std::array<const char*, 12> IHMSubstitutionNames = {
    "DIR_IMAGES_MONO", "DIR_IMAGES_COLOR", "DIR_INCLUDES", "SCREEN", "COL", "LIN",
    "FIELD_NO",        "WIDTH",            "HEIGHT",       "X",      "Y",   "DIR_IHM_LIB"};

// `ATTRIB_IHM`: one <Attribute> (a property of a form, or a global one).
struct ATTRIB_IHM {
    std::string name;  // as written
    // `DefKind` codes in file order (0 DIGIN, 1 DIGOUT, 2 ANAIN, 3 ANAOUT,
    // 5 VAR, 6 CONST, 12 SELECT, 13 SWITCH, 14 RANGE, 15 NUMBER, 17 STRING,
    // 18 FILE, 19 NONE); unused places hold 19.
    std::array<std::uint8_t, MaxIHMAttributeTypes> types;
    std::string caption;    // not for a lone SWITCH
    std::string dependsOn;  // only for a lone SWITCH
    // RANGE: (low, high); SELECT: (value, show) per option; SWITCH: (value, case).
    std::vector<BlockItem> items;
    std::uint8_t optional = 0;  // 1: the property may stay empty
    std::vector<std::string> models;  // the models it is restricted to; empty: all

    ATTRIB_IHM() { types.fill(defkind::None); }
    int ItemCount() const { return static_cast<int>(items.size()); }
    int TypeCount() const;
};

// `LIST_ATTRIB_IHM`: up to 40 attributes in file order.
using LIST_ATTRIB_IHM = std::vector<ATTRIB_IHM>;

// One code line with its location: the file line as decimal text, or for a
// line from a macro a chain such as "12 <-- 57" (line 12 of the macro, referred
// to on line 57).
struct IHMCodeLine {
    std::string text;
    std::string location;
    bool operator==(const IHMCodeLine&) const = default;
};

// One entry of a code table: the options form names the declared code types;
// a form keeps its code at the position of its type.
struct IHMCodeEntry {
    std::string name;
    std::optional<std::vector<IHMCodeLine>> lines;  // never empty when present
};

// `FORM_IHM`: one form (a screen class or a field kind), or the options form.
struct FORM_IHM {
    std::string name;  // SCREEN and FIELD: upper case; "" for CUSTOM_SCREEN, LAST_FIELD; "IHM_OPTIONS"
    std::uint8_t formClass = IHMClassUnread;
    std::uint8_t kind = 0;  // FIELD: from its name; 3 SCREEN, 4 CUSTOM_SCREEN, 17 LAST_FIELD, 2 options
    std::int32_t key = 0;   // FIELD: positive and unique
    std::vector<std::string> description;
    std::vector<std::string> models;    // FIELD: its models; options form: every model name
    std::vector<std::string> hardware;  // options form: every hardware name
    LIST_ATTRIB_IHM attributes;
    std::int32_t codeCount = 0;         // options form: the number of declared code types
    std::array<IHMCodeEntry, MaxIHMCodeTypes> code;
    std::uint8_t visible = 0;           // FIELD: 1 visible
};

struct IHMMacro {
    std::string name;  // upper case
    std::vector<IHMCodeLine> body;
};

// Everything the HMI-form template file gives.
struct IHMTemplates {
    // `IHMTypeTable`: the forms, sorted by name (byte order) and, for equal
    // names, by descending key.
    std::vector<FORM_IHM> IHMTypeTable;
    // `IHMOptionsForm`: the <Default>; its attributes are `IHMGlobalAttributes`.
    FORM_IHM IHMOptionsForm;
    std::vector<IHMMacro> Macros;
    // The HMI model currently applied; set and read by the screen subsystem.
    std::string CurrentModel;

    IHMTemplates();
    LIST_ATTRIB_IHM& IHMGlobalAttributes() { return IHMOptionsForm.attributes; }
    const LIST_ATTRIB_IHM& IHMGlobalAttributes() const { return IHMOptionsForm.attributes; }
    // The distinct hardware names of the "IHM_HARDWARE" attribute, in order.
    const std::vector<std::string>& HardwareNames() const { return IHMOptionsForm.hardware; }
    int Count() const { return static_cast<int>(IHMTypeTable.size()); }
    // The first form with that name, without regard to case; -1.
    int FindForm(const std::string& name) const;
    // The first form of that class; -1.
    int FindFormClass(std::uint8_t formClass) const;
    // The position of a declared code type (without regard to case); -1.
    int CodeTypePosition(const std::string& name) const;
    // `GetIHMOptionsCode`: the options form's code of that position, empty
    // lines dropped, the first after one blank, later ones after "\n"; "" when
    // there is none.
    std::string GetIHMOptionsCode(int position) const;
};

// `ParseIHMBlocksFile`: resets the options form, reads the file and appends
// its forms and macros, then sorts the forms. On an error `templates` is left
// as it was and the error is returned.
std::optional<TemplateError> ParseIHMBlocksFile(const std::string& path, IHMTemplates& templates);

// The templates read at start-up, kept for the rest of the run. The main
// window fills them (`TMainForm::LoadIHMBlocks`); everything else reads them.
IHMTemplates& GlobalIHMTemplates();

}  // namespace qelmo
