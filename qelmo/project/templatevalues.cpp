/*
 * Reads the values of a template element, with the type names they may use, for both template
 * files. ReadTemplateValue takes over once the opening tag has been cut off: it reads the
 * attributes out of that line, has ReadTypeList turn the type names into kinds by way of the
 * table, and then collects the <Range> or <Option> items up to the end tag. What differs between
 * the files comes in through the rules. Errors are thrown by the TemplateReader, so a value is
 * returned only when it was read to its end.
 */
#include "qelmo/project/templatevalues.h"

#include "qelmo/project/texthelpers.h"

namespace qelmo {

namespace {

namespace k = defkind;
constexpr std::uint8_t CB = kCodeBlocksFile;
constexpr std::uint8_t IHM = kIHMBlocksFile;
constexpr std::uint8_t Both = kBothTemplateFiles;

// The names are unique across both files, so one table serves both.
constexpr TemplateTypeName kTypeNames[] = {
    {"NONE", k::None, false, IHM},
    {"DIGIN", k::DigitalInput, false, Both},
    {"DIGOUT", k::DigitalOutput, false, Both},
    {"ANAIN", k::AnalogInput, false, Both},
    {"ANAOUT", k::AnalogOutput, false, Both},
    {"VAR", k::Variable, false, Both},
    {"LABEL", k::Label, false, CB},
    {"CONST", k::Constant, false, Both},
    {"TEST_FUNCT", k::CodeBlock, false, CB},
    {"ACTION_FUNCT", k::CoilCodeBlock, false, CB},
    {"ROUTINE", k::Routine, false, CB},
    {"SELECT", k::Select, true, Both},
    {"SWITCH", k::Switch, true, IHM},
    {"RANGE", k::Range, true, Both},
    {"NUMBER", k::Number, false, Both},
    {"STRING", k::String, false, IHM},
    {"FILE", k::File, false, IHM},
    {"GLOBAL", k::Default, false, CB, 13, 0},
    {"MAIN", k::Default, false, CB, 14, 1},
    {"SUBROUTINE", k::Default, false, CB, 15, 2},
};

}  // namespace

std::span<const TemplateTypeName> TemplateTypeNames() { return kTypeNames; }

namespace detail {

// Splits the attribute at its commas and writes one kind per name to `out`, which needs room for
// `limit` entries. An empty attribute fails, so after a return out[0] has been written. A name
// counts as unknown when the table has it only for the other file: SWITCH is refused in a file
// read as kCodeBlocksFile.
int ReadTypeList(TemplateReader& r, TemplateFileBit file, int limit, const char* unknownType, const char* tooManyTypes,
                 DefKind* out, const TypeCheck& check) {
    std::string rest = r.Attribute("type", false);
    if (rest.empty()) r.FailHere(unknownType);
    int count = 0;
    while (!rest.empty()) {
        if (count >= limit) r.FailHere(tooManyTypes);
        size_t comma = rest.find(',');
        std::string item = rest.substr(0, comma);
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        const TemplateTypeName* type = nullptr;
        for (const TemplateTypeName& t : kTypeNames)
            if ((t.files & file) && EqualNoCase(item, t.name)) {
                type = &t;
                break;
            }
        if (!type) r.FailHere(unknownType);
        // Such a type must be the whole list: "VAR,RANGE" fails because one kind is already
        // stored, "RANGE,VAR" because text is left.
        if (type->alone && (count > 0 || !rest.empty())) r.FailHere("Invalid use of '" + item + "'!");
        out[count++] = type->kind;
        if (check) check(*type, item);
        if (type->defaultPosition >= 0) count = type->defaultPosition;
    }
    return count;
}

TemplateValue ReadTemplateValue(TemplateReader& r, const TemplateValueRules& rules,
                                const std::vector<std::string>& earlier,
                                const std::function<void(std::vector<std::string>&)>& readModels) {
    const TagLine tag = r.Tag();
    const std::string element = rules.element;
    // `earlier` holds the names read before this one, so the check refuses a value that would be
    // number maxValues + 1.
    if (static_cast<int>(earlier.size()) >= rules.maxValues) r.FailAt(element + " list overflow!", tag);
    TemplateValue v;
    v.name = r.Attribute("name", false);
    if (!StartsWithLetter(v.name))
        r.FailAt(element + " name must initiate with a alphabetical character: " + v.name, tag);
    // Names are compared with regard to case, so "Pin" and "PIN" may stand side by side, unlike
    // type names and tags.
    for (const std::string& e : earlier)
        if (e == v.name) r.FailAt(element + " name must be unique: " + v.name, tag);
    // The check refuses the two code block types here, although the table knows them for
    // kCodeBlocksFile.
    v.typeCount = ReadTypeList(r, rules.file, rules.maxTypes, rules.unknownType, rules.tooManyTypes, v.types.data(),
                               [&](const TemplateTypeName& type, const std::string& item) {
                                   if (type.kind == defkind::CodeBlock || type.kind == defkind::CoilCodeBlock)
                                       r.FailHere("Invalid argument type '" + item + "'!");
                               });
    if (rules.formAttribute && readModels) readModels(v.models);
    // A SWITCH takes an optional dependsOn in place of the caption; for other values the caption
    // is required, though it may be empty.
    if (rules.formAttribute && v.typeCount == 1 && v.types[0] == defkind::Switch)
        v.dependsOn = r.Attribute("dependsOn", true);
    else
        v.caption = r.Attribute("caption", false);
    if (rules.formAttribute) {
        std::string optional = r.Attribute("optional", true);
        // A missing attribute arrives as "" and gives 0; a text that is no flag, such as "maybe",
        // gives -1 and fails.
        int flag = ParseFlagValue(optional, 0);
        if (flag < 0) r.FailAt("Invalid optional value: '" + optional + "'", tag);
        v.optional = static_cast<std::uint8_t>(flag);
    }
    if (!r.TakeGt()) r.FailAt("Missing '>' in <" + element + "> tag!", tag);

    const std::string end = "</" + element + ">";
    for (;;) {
        if (!r.NextContent()) r.FailAt("Missing " + end + "!", tag);
        // NextContent has trimmed `work`, so a comment is found here behind leading blanks
        // whichever comment style the reader has.
        if (r.AtComment()) {
            r.SkipComment();
        } else if (r.CutTag(end)) {
            return v;  // the rest of the line belongs to the element around
        } else if (r.CutTag("<Range ")) {
            // Looking at the first type is enough, since RANGE is never accepted next to another
            // one. A second <Range> fails because `items` is no longer empty.
            if (v.types[0] != defkind::Range || !v.items.empty()) r.FailHere("Invalid use of <Range>!");
            v.items.push_back(r.ReadItem("low", "high", false, "Range"));
        } else if (r.CutTag("<Option ")) {
            // For a SELECT the "show" text may be left out and is then ""; for a SWITCH the "case"
            // is required.
            if (v.types[0] == defkind::Select)
                v.items.push_back(r.ReadItem("value", "show", true, "Option"));
            else if (v.types[0] == defkind::Switch)
                v.items.push_back(r.ReadItem("value", "case", false, "Option"));
            else
                r.FailHere("Invalid use of <Option>!");
        } else {
            r.FailHere(rules.unrecognized);
        }
    }
}

}  // namespace detail

}  // namespace qelmo
