/*
 * Builds a screen field from the HMI form its type names and answers lookups on its properties.
 * The constructor finds the form by name, then turns the attributes that the current HMI model
 * admits into properties with their starting values. Callers afterwards find properties by name
 * and change them in place, while code lines are still read from the templates. The field keeps
 * only a pointer to the templates, so they must outlive it.
 */
#include "qelmo/hmi/screenfield.h"

#include "qelmo/project/texthelpers.h"

namespace qelmo {

namespace {

// Indexed by type code; the placeholders "{name.type}" are filled from it.
constexpr std::array<const char*, 25> kTypeNames = {
    "DIGIN",  "DIGOUT", "ANAIN",  "ANAOUT", "Protocol Registers", "VAR",    "CONST",  "IHM",      "Code Blocks",
    "Coil Code Blocks", "Labels", "Routine", "SELECT", "SWITCH",  "RANGE",  "NUMBER", "DEFAULT",  "STRING",
    "FILE",   "NONE",   "ALIGN",  "SOURCE", "FLASHING", "WIDHT",  "UNDERLINE"};

}  // namespace

const char* IHMTypeName(int code) {
    if (code < 0 || code >= static_cast<int>(kTypeNames.size())) return "";
    return kTypeNames[static_cast<size_t>(code)];
}

int ATT_TYPE::SlotType() const {
    if (TypeSlot < 0 || TypeSlot >= MaxIHMAttributeTypes) return defkind::None;
    return Types[static_cast<size_t>(TypeSlot)];
}

std::string ATT_TYPE::SelectedValue() const {
    if (Selected < 0 || Selected >= OptionCount()) return {};
    return OptionValue[static_cast<size_t>(Selected)];
}

bool ATT_TYPE::SelectOptionByValue(const std::string& value) {
    for (int i = 0; i < OptionCount(); ++i) {
        if (EqualNoCase(OptionValue[static_cast<size_t>(i)], value)) {
            Selected = i;
            return true;
        }
    }
    return false;
}

FCommand::FCommand(const std::string& type, const IHMTemplates& templates)
    : Type(type), Kind(FindScreenFieldKind(type)), templates_(&templates) {
    SetType(Type);
    BuildProperties(TypeIndex);
}

void FCommand::SetType(const std::string& name) {
    TypeIndex = templates_->FindForm(name);
    Description.clear();
    if (TypeIndex < 0) return;
    for (const std::string& line : templates_->IHMTypeTable[static_cast<size_t>(TypeIndex)].description)
        Description += line + "\r\n";
}

void FCommand::BuildProperties(int formIndex) {
    if (formIndex < 0 || formIndex >= templates_->Count()) return;
    const FORM_IHM& form = templates_->IHMTypeTable[static_cast<size_t>(formIndex)];
    for (const ATTRIB_IHM& a : form.attributes) {
        // Counts the model entries equal to the current model; an attribute without entries is
        // admitted once. The count also sets how many equal properties are appended: a model
        // listed twice gives two, of which FindProperty returns the first.
        int admitted = 0;
        if (a.models.empty()) {
            admitted = 1;
        } else {
            for (const std::string& model : a.models)
                if (EqualNoCase(model, templates_->CurrentModel)) ++admitted;
        }
        if (admitted == 0) continue;

        CMD_ATTRIB p{a.name, a.caption, std::vector<std::string>(static_cast<size_t>(admitted), a.name), {}};
        if (EqualNoCase(p.Name, "LENGHT")) p.Value.Text = std::string(1, '4');
        bool select = false;
        // Slots are copied up to and including the first Select code; the later ones keep the None
        // that ATT_TYPE fills in.
        for (int slot = 0; slot < MaxIHMAttributeTypes; ++slot) {
            p.Value.Types[static_cast<size_t>(slot)] = a.types[static_cast<size_t>(slot)];
            if (a.types[static_cast<size_t>(slot)] == defkind::Select) {
                select = true;
                break;
            }
        }
        if (select) {
            for (const BlockItem& option : a.items) {
                p.Value.OptionValue.push_back(option.first);
                p.Value.OptionShow.push_back(option.second);
            }
        }
        for (int i = 0; i < admitted; ++i) Attribs.push_back(p);
    }
}

const std::vector<IHMCodeLine>* FCommand::CodeLines(int codeType) const {
    if (TypeIndex < 0 || TypeIndex >= templates_->Count()) return nullptr;
    if (codeType < 0 || codeType >= MaxIHMCodeTypes) return nullptr;
    const auto& entry = templates_->IHMTypeTable[static_cast<size_t>(TypeIndex)].code[static_cast<size_t>(codeType)];
    // The pointer leads into the template table itself, so it is valid only as long as that entry
    // is. An entry without lines gives null, which differs from an entry with an empty list.
    return entry.lines ? &*entry.lines : nullptr;
}

CMD_ATTRIB* FCommand::FindProperty(const std::string& name) {
    for (CMD_ATTRIB& p : Attribs)
        if (EqualNoCase(p.Name, name)) return &p;
    return nullptr;
}

const CMD_ATTRIB* FCommand::FindProperty(const std::string& name) const {
    for (const CMD_ATTRIB& p : Attribs)
        if (EqualNoCase(p.Name, name)) return &p;
    return nullptr;
}

bool FCommand::IsType(const char* name) const { return EqualNoCase(Type, name); }

std::string GetFieldShortcut(const FCommand& field) {
    const CMD_ATTRIB* p = field.FindProperty("SHORTCUT");
    // An empty result means that the property exists but its choice is none or has an empty value;
    // "NULL" means that there is no such property.
    return p ? p->Value.SelectedValue() : std::string("NULL");
}

}  // namespace qelmo
