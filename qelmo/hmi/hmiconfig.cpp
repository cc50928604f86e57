#include "qelmo/hmi/hmiconfig.h"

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
        if (EqualNoCase(a.name, kConfHardware) && type != defkind::Switch) {
            for (const BlockItem& option : a.items)
                if (EqualNoCase(option.first, model))
                    rows.push_back({a.name, option.first, option.second, option.second});
            continue;
        }
        switch (type) {
            case defkind::Switch:
                for (const BlockItem& option : a.items) {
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
                const std::string first = a.items.empty() ? std::string() : a.items.front().second;
                HMIConfRow row = same(first);
                row.name = a.name;
                if (a.models.empty()) {
                    rows.push_back(row);
                } else {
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
        if (EqualNoCase(r.name, kConfHardware)) {
            value = model;
        } else if (EqualNoCase(r.cell, "YES")) {
            value = "1";
        } else if (EqualNoCase(r.cell, "NO")) {
            value = "0";
        } else if (a && a->types[0] == defkind::Select) {
            for (const BlockItem& option : a->items) {
                if (EqualNoCase(option.second, r.cell) || EqualNoCase(option.first, r.cell)) {
                    value = option.first;
                    break;
                }
            }
        }
        c.names.push_back(r.name);
        c.values.push_back(value);
        c.shown.push_back(r.cell);
    }
    return c;
}

std::vector<std::string> SupportedHardware(const IHMTemplates& templates) {
    std::vector<std::string> names;
    for (const std::string& model : templates.HardwareNames()) {
        HMIConfiguration c = ConfigurationFromRows(templates, ModelConfigurationRows(templates, model), model);
        if (DisplayModelProblemOf(c.names, c.values).empty()) names.push_back(model);
    }
    return names;
}

int GlobalAttributeType(const IHMTemplates& templates, const std::string& name) {
    const ATTRIB_IHM* a = FindGlobalAttribute(templates, name);
    return a ? a->types[0] : -1;
}

}  // namespace qelmo
