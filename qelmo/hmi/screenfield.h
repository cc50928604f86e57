// One field of an HMI screen and its typed properties. A field's type names a
// form of the HMI-form template file (IHMBlocks.sml, read into `IHMTemplates`);
// the form gives the field its description, its code texts and, one property
// per admitted attribute, its property list. The screen set file, the screen
// code generator and the property grid read and change the properties in
// place. Plain data: the screen window's form draws the field as a label.
#pragma once

#include "qelmo/project/defines.h"
#include "qelmo/project/ihmblocks.h"
#include "qelmo/project/screenfieldkinds.h"

#include <array>
#include <string>
#include <vector>

namespace qelmo {

// The type of the screen's own field (item 0 of a page); the kinds of the
// other fields are the rows of `kScreenFieldKinds`.
inline constexpr const char* kScreenFieldType = "SCREEN";

// `ATT_TYPE`: the value part of a property.
struct ATT_TYPE {
    // The attribute's type codes (`DefKind` values) in template order; 19 past
    // them. For a SELECT property only slot 0 (the 12) is meaningful.
    std::array<int, MaxIHMAttributeTypes> Types{};
    // A SELECT property's options: stored values and shown texts, in order.
    std::vector<std::string> OptionValue;
    std::vector<std::string> OptionShow;
    int Selected = 0;  // the chosen option; -1, or any index past the options: none
    int TypeSlot = 0;  // the slot of `Types` whose code is the kind of the named define
    std::string Text = "NONE";
    int Kind = defkind::None;  // the define kind the value names; 19 none
    int Index = -1;            // 1-based define index; -1 none

    ATT_TYPE() { Types.fill(defkind::None); }
    int FirstType() const { return Types[0]; }
    // The type code at `TypeSlot`; 19 when the slot is out of range.
    int SlotType() const;
    int OptionCount() const { return static_cast<int>(OptionValue.size()); }
    // The stored value of the chosen option; "" when none is chosen.
    std::string SelectedValue() const;
    // Chooses the first option whose value equals `value` without regard to
    // case; leaves the choice as it is when none does.
    bool SelectOptionByValue(const std::string& value);
};

// `CMD_ATTRIB`: one property of a field.
struct CMD_ATTRIB {
    std::string Name;
    std::string Caption;
    std::vector<std::string> Names;  // the name once per model entry that admitted it
    ATT_TYPE Value;
};

// `FCommand`: one field. Its type never changes after construction.
class FCommand {
public:
    // `SetType` with `type`, then `BuildProperties` for the form found. A type
    // that no form bears gives a field without form: `TypeIndex` -1, no
    // description, no code and no properties.
    FCommand(const std::string& type, const IHMTemplates& templates);

    // Finds the first form of that name (without regard to case) and takes its
    // description and position.
    void SetType(const std::string& name);
    // Appends one property per attribute of form `formIndex` that the current
    // HMI model admits. Callers that rebuild empty `Attribs` first.
    void BuildProperties(int formIndex);

    // The code lines the field's form gives for a code type; null when it
    // gives none (or the field has no form).
    const std::vector<IHMCodeLine>* CodeLines(int codeType) const;
    // The first property of that name (without regard to case); null.
    CMD_ATTRIB* FindProperty(const std::string& name);
    const CMD_ATTRIB* FindProperty(const std::string& name) const;
    bool HasForm() const { return TypeIndex >= 0; }
    bool IsType(const char* name) const;
    // Whether the field's kind has that trait (`ScreenFieldTraits`); false for
    // the screen's own field and a type no kind bears.
    bool Has(unsigned trait) const { return Kind && Kind->Has(trait); }

    std::string Type;
    const ScreenFieldKind* Kind = nullptr;  // the row of `kScreenFieldKinds` for `Type`; null none
    std::string Description;  // the form's description lines, each followed by CR LF
    int TypeIndex = -1;       // position of the form in `IHMTypeTable`; -1 none
    std::vector<CMD_ATTRIB> Attribs;
    int Col = 0;  // 1-based character column on the display
    int Lin = 0;  // 1-based character line

    // What the editor shows: the label's text, its place and size in page
    // pixels, its background (0xRRGGBB).
    std::string Caption;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int Color = 0;

private:
    const IHMTemplates* templates_;
};

// The property's value as the template's type-name list names it: "DIGIN",
// "VAR", "SELECT", ... (codes 0 to 24); "" for a code beyond the list.
const char* IHMTypeName(int code);

// The chosen option value of the field's
// "SHORTCUT" property; "NULL" when it has none.
std::string GetFieldShortcut(const FCommand& field);

}  // namespace qelmo
