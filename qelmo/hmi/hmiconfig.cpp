/*
 * Turns the template's global attributes into the rows of the definition grid, lets the user
 * change some of them, and turns the rows back into configuration lists. A chosen model goes
 * through ModelConfigurationRows and an existing configuration through RowsFromConfiguration; both
 * fill Rows, which MouseDown, ComboEnter and EditEnter then edit in place. Only a row's name and
 * cell count on the way out, because ConfigurationFromRows works the stored value out afresh from
 * the cell.
 */
#include "qelmo/hmi/hmiconfig.h"

#include "qelmo/hmi/screenkeys.h"
#include "qelmo/hmi/screentexts.h"
#include "qelmo/hmi/screenwindow.h"
#include "qelmo/project/defines.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {

namespace {

const ATTRIB_IHM* FindGlobalAttribute(const IHMTemplates& templates, const std::string& name) {
    for (const ATTRIB_IHM& a : templates.IHMGlobalAttributes())
        if (EqualNoCase(a.name, name)) return &a;
    return nullptr;
}

// The cell text of the IHM_MODEL row made so far; "" when there is none.
std::string ModelCell(const std::vector<HMIConfRow>& rows) {
    for (const HMIConfRow& r : rows)
        if (EqualNoCase(r.name, kConfModel)) return r.cell;
    return {};
}

// A RANGE of the definition counts screens.
constexpr int kMaxScreens = 50;

std::string SwitchCell(const std::string& value) {
    if (value == "0") return "NO";
    if (value == "1") return "YES";
    return value;
}

}  // namespace

std::vector<HMIConfRow> ModelConfigurationRows(const IHMTemplates& templates, const std::string& model) {
    std::vector<HMIConfRow> rows;
    for (const ATTRIB_IHM& a : templates.IHMGlobalAttributes()) {
        const int type = a.types[0];
        auto same = [](const std::string& text) { return HMIConfRow{{}, text, text, text}; };
        // IHM_HARDWARE is settled here unless it is a SWITCH, and the continue keeps it from
        // getting a second row below. A model that matches no option gives no row.
        if (EqualNoCase(a.name, kConfHardware) && type != defkind::Switch) {
            for (const BlockItem& option : a.items)
                if (EqualNoCase(option.first, model))
                    rows.push_back({a.name, option.first, option.second, option.second});
            continue;
        }
        switch (type) {
            case defkind::Switch:
                for (const BlockItem& option : a.items) {
                    // An option pairs a value (first) with the case it applies to (second). For
                    // the model "M", the option "1"/"M" gives the cell "YES", while "0"/"1" keeps
                    // the raw cell "0"; ConfigurationFromRows then stores "1" and "0". Several
                    // options may match, each with its own row.
                    if (EqualNoCase(option.second, model))
                        rows.push_back({a.name, option.first, option.first, SwitchCell(option.first)});
                    else if (option.second == "1")
                        rows.push_back({a.name, option.first, option.first, option.first});
                }
                break;
            case defkind::Range: {
                HMIConfRow row = same("NONE");
                row.name = a.name;
                rows.push_back(row);
                break;
            }
            case defkind::Select: {
                // The row carries the option's shown text even as its stored value;
                // ConfigurationFromRows later finds the option's value by that text. An attribute
                // without options gives an empty text.
                const std::string first = a.items.empty() ? std::string() : a.items.front().second;
                HMIConfRow row = same(first);
                row.name = a.name;
                if (a.models.empty()) {
                    rows.push_back(row);
                } else {
                    // Only rows already made are searched, so the IHM_MODEL attribute has to come
                    // before the attributes that name models; otherwise this text is empty and a
                    // named model does not match.
                    const std::string shownModel = ModelCell(rows);
                    for (const std::string& m : a.models)
                        if (EqualNoCase(m, shownModel)) rows.push_back(row);
                }
                break;
            }
            case defkind::None: {
                HMIConfRow row = same("NONE");
                row.name = a.name;
                const std::string shownModel = ModelCell(rows);
                for (const std::string& m : a.models)
                    if (EqualNoCase(m, shownModel)) rows.push_back(row);
                break;
            }
            default:
                break;
        }
    }
    return rows;
}

HMIConfiguration ConfigurationFromRows(const IHMTemplates& templates, const std::vector<HMIConfRow>& rows,
                                       const std::string& model) {
    HMIConfiguration c;
    for (const HMIConfRow& r : rows) {
        std::string value = r.cell;
        const ATTRIB_IHM* a = FindGlobalAttribute(templates, r.name);
        // IHM_HARDWARE takes the model name whatever its cell says, so it is tested first; a cell
        // "YES" or "NO" is settled before the SELECT options are searched.
        if (EqualNoCase(r.name, kConfHardware)) {
            value = model;
        } else if (EqualNoCase(r.cell, "YES")) {
            value = "1";
        } else if (EqualNoCase(r.cell, "NO")) {
            value = "0";
        } else if (a && a->types[0] == defkind::Select) {
            for (const BlockItem& option : a->items) {
                // The cell may hold the option's text or its value; the first match in template
                // order wins, and a cell that matches no option is stored as it stands.
                if (EqualNoCase(option.second, r.cell) || EqualNoCase(option.first, r.cell)) {
                    value = option.first;
                    break;
                }
            }
        }
        // The three lists grow together, so one index names one entry in all of them. A cell "YES"
        // gives the value "1" and the shown text "YES".
        c.names.push_back(r.name);
        c.values.push_back(value);
        c.shown.push_back(r.cell);
    }
    return c;
}

std::vector<std::string> SupportedHardware(const IHMTemplates& templates) {
    std::vector<std::string> names;
    for (const std::string& model : templates.HardwareNames()) {
        // Each model is tried with the rows it starts with, as if OK were pressed at once; an
        // empty answer from DisplayModelProblemOf admits it.
        HMIConfiguration c = ConfigurationFromRows(templates, ModelConfigurationRows(templates, model), model);
        if (DisplayModelProblemOf(c.names, c.values).empty()) names.push_back(model);
    }
    return names;
}

std::vector<HMIConfRow> RowsFromConfiguration(const IHMTemplates& templates, const HMIConfiguration& c) {
    std::vector<HMIConfRow> rows;
    for (size_t i = 0; i < c.names.size(); ++i) {
        // The names decide how many rows there are; a shorter list of values or shown texts is
        // made up with empty strings.
        const std::string stored = i < c.values.size() ? c.values[i] : std::string();
        const std::string shown = i < c.shown.size() ? c.shown[i] : std::string();
        const int type = GlobalAttributeType(templates, c.names[i]);
        const bool chosen = type == defkind::Select || type == defkind::Range;
        rows.push_back({c.names[i], stored, shown, chosen ? shown : SwitchCell(stored)});
    }
    return rows;
}

std::vector<std::string> GlobalAttributeChoices(const IHMTemplates& templates, const std::string& name) {
    std::vector<std::string> choices;
    if (const ATTRIB_IHM* a = FindGlobalAttribute(templates, name))
        for (const BlockItem& option : a->items) choices.push_back(option.second);
    return choices;
}

std::string HMIDefinition::CellText(int col, int row) const {
    if (Rows.size() <= 1 || row < 0 || row >= static_cast<int>(Rows.size())) return {};
    const HMIConfRow& r = Rows[static_cast<size_t>(row)];
    return col == 0 ? r.name : r.cell;
}

bool HMIDefinition::Editable(int row) const {
    if (row < 0 || row >= static_cast<int>(Rows.size())) return false;
    const std::string& name = Rows[static_cast<size_t>(row)].name;
    const int type = GlobalAttributeType(templates_, name);
    // MouseDown opens an editor under the same test, so the two must change together, or a black
    // row would not open.
    return type == defkind::Range || (type == defkind::Select && !EqualNoCase(name, kConfHardware));
}

void HMIDefinition::MouseDown(int row) {
    // Closing both editors first keeps at most one open and drops an unconfirmed value, even when
    // the click lands outside the rows.
    Escape();
    if (row < 0 || row >= static_cast<int>(Rows.size())) return;
    const HMIConfRow& r = Rows[static_cast<size_t>(row)];
    const int type = GlobalAttributeType(templates_, r.name);
    if (type == defkind::Select && !EqualNoCase(r.name, kConfHardware)) {
        Combo.Items = GlobalAttributeChoices(templates_, r.name);
        // The choice the row shows stays chosen; the first one otherwise.
        Combo.Selected = Combo.Items.empty() ? -1 : 0;
        for (size_t i = 0; i < Combo.Items.size(); ++i)
            if (EqualNoCase(Combo.Items[i], r.cell)) {
                Combo.Selected = static_cast<int>(i);
                break;
            }
        Combo.Row = row;
        Combo.Visible = true;
    } else if (type == defkind::Range) {
        Edit.Text.clear();
        Edit.Row = row;
        Edit.Visible = true;
    }
}

void HMIDefinition::ComboEnter() {
    Combo.Visible = false;
    // LoadModel and FillGrid can replace Rows while an editor is open, so the remembered row is
    // checked again before it serves as an index.
    if (Combo.Row < 0 || Combo.Row >= static_cast<int>(Rows.size())) return;
    if (Combo.Selected < 0 || Combo.Selected >= static_cast<int>(Combo.Items.size())) return;
    HMIConfRow& r = Rows[static_cast<size_t>(Combo.Row)];
    r.cell = r.shown = Combo.Items[static_cast<size_t>(Combo.Selected)];
}

void HMIDefinition::EditEnter(MessageBoxService& messages) {
    if (Edit.Row < 0 || Edit.Row >= static_cast<int>(Rows.size())) {
        Edit.Visible = false;
        return;
    }
    HMIConfRow& r = Rows[static_cast<size_t>(Edit.Row)];
    const std::string& text = Edit.Text;
    if (!EqualNoCase(text, "NONE")) {
        int n = 0;
        if (!ReadWholeNumber(text, n)) {
            messages.Show("'" + text + kTextNotInteger, kCaptionError, DialogIcon::Error);
            return;
        }
        if (n < 0) {
            messages.Show(r.name + kTextNegative, kCaptionError, DialogIcon::Error);
            return;
        }
        // 50 is accepted and 51 is not. Unlike the two refusals above, this one closes the box,
        // and the row keeps its earlier value.
        if (n > kMaxScreens) {
            messages.Show(kTextScreensLimit);
            Edit.Visible = false;
            return;
        }
    }
    // The text goes in as typed rather than rewritten from n, so "none" stays in small letters.
    r.cell = r.shown = text;
    Edit.Visible = false;
}

int GlobalAttributeType(const IHMTemplates& templates, const std::string& name) {
    const ATTRIB_IHM* a = FindGlobalAttribute(templates, name);
    return a ? a->types[0] : -1;
}

}  // namespace qelmo
