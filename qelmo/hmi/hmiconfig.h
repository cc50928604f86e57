// The HMI configuration a hardware model gives: the rows the HMI definition
// dialog builds from the template's global attributes for the model chosen
// in its model box, and the configuration lists (`ConfNames`, `ConfValues`,
// `ConfShown`) its OK makes of them.
#pragma once

#include "qelmo/project/ihmblocks.h"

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

// `TDefIHMForm::IHMOkClick` over rows: the name and the cell text of each
// row, and as its stored value the chosen model for IHM_HARDWARE, "1" for a
// cell "YES", "0" for "NO", the value of the SELECT option the cell shows,
// or the cell text itself.
HMIConfiguration ConfigurationFromRows(const IHMTemplates& templates, const std::vector<HMIConfRow>& rows,
                                       const std::string& model);

// The hardware names whose configuration gives a display model the screen
// window supports, in template order.
std::vector<std::string> SupportedHardware(const IHMTemplates& templates);

// `TDefIHMForm::GetAttributeType`: the first type code of the first global
// attribute of that name (without regard to case); -1 when there is none.
int GlobalAttributeType(const IHMTemplates& templates, const std::string& name);

}  // namespace qelmo
