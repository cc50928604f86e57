// The HMI configuration a hardware model gives: the rows the HMI definition
// dialog builds from the template's global attributes for the model chosen
// in its model box, and the configuration lists (`ConfNames`, `ConfValues`,
// `ConfShown`) its OK makes of them.
#pragma once

#include "qelmo/project/ihmblocks.h"
#include "qelmo/project/messagebox.h"

#include <string>
#include <vector>

namespace qelmo {

// One row of the dialog's grid: a configuration entry's name, its stored
// value, its value as the dialog shows it, and the text of its value cell.
struct HMIConfRow {
    std::string name;
    std::string stored;
    std::string shown;
    std::string cell;
};

// `TDefIHMForm::LoadModelAttributes`: the rows for the hardware name `model`,
// attribute by attribute in template order: IHM_HARDWARE gives the row of its
// option for the model; a SWITCH a row per option whose case is the model or
// "1"; a RANGE a "NONE" row; a SELECT the text of its first option (when it
// names models, a row per model equal to the IHM_MODEL row's text); a NONE a
// "NONE" row per model equal to it.
std::vector<HMIConfRow> ModelConfigurationRows(const IHMTemplates& templates, const std::string& model);

// The configuration lists.
struct HMIConfiguration {
    std::vector<std::string> names;
    std::vector<std::string> values;
    std::vector<std::string> shown;
};

// The dialog's OK over rows: the name and the cell text of each
// row, and as its stored value the chosen model for IHM_HARDWARE, "1" for a
// cell "YES", "0" for "NO", the value of the SELECT option the cell shows,
// or the cell text itself.
HMIConfiguration ConfigurationFromRows(const IHMTemplates& templates, const std::vector<HMIConfRow>& rows,
                                       const std::string& model);

// The hardware names whose configuration gives a display model the screen
// window supports, in template order.
std::vector<std::string> SupportedHardware(const IHMTemplates& templates);

// The rows the dialog's grid shows: a row per configuration entry, its cell
// the shown value for a SELECT or RANGE entry, else "YES" for a stored "1",
// "NO" for "0", or the stored value.
std::vector<HMIConfRow> RowsFromConfiguration(const IHMTemplates& templates, const HMIConfiguration& configuration);

// The shown text of every option of the global
// attribute of that name.
std::vector<std::string> GlobalAttributeChoices(const IHMTemplates& templates, const std::string& name);

// The dialog's grid and its in-place editors, without widgets.
class HMIDefinition {
public:
    struct Editor {
        bool Visible = false;
        int Row = 0;                     // the tag
        std::string Text;                // the edit box's text
        std::vector<std::string> Items;  // the list's entries
        int Selected = -1;
    };

    explicit HMIDefinition(const IHMTemplates& templates) : templates_(templates) {}
    // The hardware names the model box offers.
    const std::vector<std::string>& Hardware() const { return templates_.HardwareNames(); }

    std::vector<HMIConfRow> Rows;
    Editor Combo;  // `ItemCombo`
    Editor Edit;   // `ItemEdit`

    // `LoadModelAttributes` and `FillGrid`.
    void LoadModel(const std::string& model) { Rows = ModelConfigurationRows(templates_, model); }
    void FillGrid(const HMIConfiguration& configuration) { Rows = RowsFromConfiguration(templates_, configuration); }
    // The configuration the rows give, for the dialog's OK.
    HMIConfiguration Configuration(const std::string& model) const {
        return ConfigurationFromRows(templates_, Rows, model);
    }

    // The text a cell shows; nothing while the configuration has a single entry.
    std::string CellText(int col, int row) const;
    // Whether a row is drawn in black (a value the user sets here: a RANGE,
    // a SELECT other than IHM_HARDWARE) rather than grey.
    bool Editable(int row) const;

    // `IHMGridMouseDown`: the editor of the row (a list of a SELECT's choices,
    // the edit box of a RANGE); other rows open none.
    void MouseDown(int row);
    // Enter in the value combo or the value box: the value goes into
    // the row. A RANGE value must be "NONE" or a number of screens up to 50;
    // a value that is no number, or is negative, keeps the box open with a
    // message.
    void ComboEnter();
    void EditEnter(MessageBoxService& messages);
    void Escape() {
        Combo.Visible = false;
        Edit.Visible = false;
    }

private:
    const IHMTemplates& templates_;
};

// The first type code of the first global
// attribute of that name (without regard to case); -1 when there is none.
int GlobalAttributeType(const IHMTemplates& templates, const std::string& name);

}  // namespace qelmo
