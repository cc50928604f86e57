/*
 * Reads a template file made of Default, Macro and Form blocks into an IHMTemplates, and answers
 * look-ups in the result. IHMBlocksParser takes the file from top to bottom and fills the tables
 * as it goes, so order matters: the default comes before the forms, and a macro before the code
 * that uses it. Code bodies have their macros expanded and their tags checked before they are
 * stored. The first error ends the read as an exception, which ParseIHMBlocksFile turns into its
 * return value; only a complete read reaches the caller's tables.
 */
#include "qelmo/project/ihmblocks.h"

#include "qelmo/project/codeblocks.h"
#include "qelmo/project/screenfieldkinds.h"
#include "qelmo/project/templatevalues.h"
#include "qelmo/project/texthelpers.h"

#include <algorithm>
#include <map>

namespace qelmo {

namespace {

using detail::TagLine;
using detail::TemplateReader;

// Indexed by the class's position in IHMFormClassNames. The entry at IHMClassField is not read,
// because a field takes its kind from FindScreenFieldKind.
constexpr std::array<std::uint8_t, 4> IHMClassKinds = {3, 4, 0, 17};

// Any expansion with more lines than this escapes to more than the allowed
// size (each line end alone takes six characters), so it can stop early.
constexpr size_t MaxExpandedLines = MaxEscapedCode / 6 + 1;

// Thrown by ExpandMacros at whatever depth the limit is passed, and caught in ParseCode, which
// knows the code type and the first line to name in the error.
struct VeryBigCode {};

// A macro line's location, then " <-- " and the referring location, cut so
// that the whole stays within 70 characters.
std::string ChainLocation(const std::string& inner, const std::string& referring) {
    // Signed, because a long inner location can make the room negative.
    long room = 66 - static_cast<long>(inner.size());
    std::string ref = referring;
    if (static_cast<long>(ref.size()) > room) {
        long keep = room - 1;
        // Overwriting the last three characters needs at least three of them; with less room the
        // reference shrinks to the bare dots.
        if (keep >= 3) {
            ref.resize(static_cast<size_t>(keep));
            ref.replace(ref.size() - 3, 3, "...");
        } else {
            ref = "...";
        }
    }
    return inner + " <-- " + ref;
}

// Serves one read of one file. It writes straight into the tables it is given, so a failure leaves
// them half filled; ParseIHMBlocksFile therefore hands it a copy.
class IHMBlocksParser {
public:
    IHMBlocksParser(const std::string& path, IHMTemplates& t)
        : r_(path, TemplateReader::CommentStyle::AfterBlanks, true), t_(t) {}

    void Run() {
        FORM_IHM& opt = t_.IHMOptionsForm;
        // Only the options form starts afresh. Macros and forms already in the tables stay and
        // take part in the checks for duplicates.
        opt = FORM_IHM();
        opt.kind = 2;
        if (!r_.Open()) r_.Fail("File not found: " + r_.Path(), 0, std::nullopt);
        while (r_.ReadLine()) {
            if (r_.AtComment()) {
                r_.SkipComment();
                continue;
            }
            TrimLeft(r_.work);
            if (r_.CutTag("<Default ")) {
                ParseDefault();
            } else if (r_.CutTag("<Macro ")) {
                ParseMacro();
            } else if (StartsWithNoCase(r_.work, "<Form ")) {
                if (t_.IHMGlobalAttributes().empty()) r_.FailHere("Missing IHM_OPTIONS default!");
                r_.CutTag("<Form ");
                ParseForm();
            } else {
                r_.FailHere("Command unrecognized!");
            }
        }
    }

private:
    // Declaring, in the default, adds a new code type; Using, in a form, must name one declared
    // before.
    enum class CodeMode { Declaring, Using };

    TagLine Tag() const { return r_.Tag(); }
    [[noreturn]] void FailAt(std::string message, const TagLine& tag) const { r_.FailAt(std::move(message), tag); }
    bool NextContent() { return r_.NextContent(); }

    // Sets up what the forms are checked against later: the global attributes, the code types and
    // the lists of hardware and models.
    void ParseDefault() {
        TagLine tag = Tag();
        FORM_IHM& opt = t_.IHMOptionsForm;
        if (!EqualNoCase(r_.Attribute("type", false), "IHM")) FailAt("Invalid Default type!", tag);
        if (!r_.TakeGt()) FailAt("Missing '>' in <Default> tag!", tag);
        if (!opt.attributes.empty()) r_.FailHere("Default duplicated!");
        opt.name = "IHM_OPTIONS";
        opt.formClass = IHMClassOptions;
        for (;;) {
            if (!NextContent()) FailAt("Missing </Default>!", tag);
            if (r_.AtComment()) {
                r_.SkipComment();
            } else if (r_.CutTag("</Default>")) {
                r_.work.clear();
                return;
            } else if (r_.CutTag("<Description>")) {
                ParseDescription(opt.description);
            } else if (r_.CutTag("<Attribute ")) {
                ParseAttribute(opt.attributes);
                const ATTRIB_IHM& a = opt.attributes.back();
                // The item names of these two attributes become the lists of known hardware and
                // models. ParseModels refuses names that are not in the second list, so IHM_MODEL
                // must come before anything that names a model.
                std::vector<std::string>* names = EqualNoCase(a.name, "IHM_HARDWARE") ? &opt.hardware
                                                  : EqualNoCase(a.name, "IHM_MODEL")  ? &opt.models
                                                                                      : nullptr;
                if (names) {
                    for (const BlockItem& item : a.items) {
                        if (item.first.empty()) continue;
                        bool listed = false;
                        for (const std::string& n : *names) listed = listed || n == item.first;
                        if (!listed) names->push_back(item.first);
                    }
                }
            } else if (r_.CutTag("<Code ")) {
                // The attributes are passed as read so far, so code in the default can use only
                // those that stand above it.
                ParseCode(opt, opt.attributes, CodeMode::Declaring);
            } else {
                r_.FailHere("Default unrecognized!");
            }
        }
    }

    // Stores the lines as they are, each with its line number. References inside are resolved only
    // when some code uses the macro, so a macro may name one defined further down, as long as both
    // come before that code. For the same reason a bad reference in an unused macro is not
    // reported.
    void ParseMacro() {
        TagLine tag = Tag();
        IHMMacro macro;
        macro.name = UpperCase1252(r_.Attribute("name", false));
        if (!r_.TakeGt()) FailAt("Missing '>' in <Macro> tag!", tag);
        TrimBoth(r_.work);
        if (!r_.work.empty()) {
            if (!r_.AtComment()) r_.FailHere("Invalid code after <Macro>!");
            r_.SkipComment();
            if (!IsBlankLine(r_.work)) r_.FailHere("Invalid code after <Macro>!");
        }
        for (const IHMMacro& m : t_.Macros)
            if (EqualNoCase(m.name, macro.name)) FailAt("Duplicated macro name!", tag);
        if (static_cast<int>(t_.Macros.size()) >= MaxIHMMacros) r_.FailHere("Too much macro definitions!");
        for (;;) {
            if (!r_.ReadLine()) FailAt("Missing </Macro>!", tag);
            // The closing tag has to begin its line; a line with text before it is taken as part
            // of the body.
            if (StartsWithNoCase(Trimmed(r_.work), "</Macro>")) break;
            macro.body.push_back({r_.work, std::to_string(r_.lineNo)});
        }
        t_.Macros.push_back(std::move(macro));
    }

    // Fields may occur many times and carry a key, a visible flag and models; a form of another
    // class may occur once and takes its kind from its class. The form joins the table only at its
    // closing tag, so the duplicate checks see finished forms alone.
    void ParseForm() {
        TagLine tag = Tag();
        FORM_IHM form;
        std::string className = r_.Attribute("class", false);
        int cls = -1;
        for (int k = 0; k < static_cast<int>(IHMFormClassNames.size()); ++k)
            if (EqualNoCase(className, IHMFormClassNames[k])) cls = k;
        if (cls < 0) r_.FailHere("Unknown form class!");
        form.formClass = static_cast<std::uint8_t>(cls);
        if (cls != IHMClassField) {
            form.kind = IHMClassKinds[cls];
            if (cls == IHMClassScreen) form.name = UpperCase1252(r_.Attribute("name", false));
            for (size_t k = 0; k < t_.IHMTypeTable.size(); ++k) {
                // Remembers where the screen form stands, for ValidName; it is noted when a later
                // form of a class other than field begins. The index stays right because forms are
                // only appended during the read and sorted after it.
                if (t_.IHMTypeTable[k].formClass == IHMClassScreen) screenPosition_ = static_cast<int>(k);
                if (t_.IHMTypeTable[k].formClass == cls)
                    FailAt(std::string("Form class '") + IHMFormClassNames[cls] + "' must exists once!", tag);
            }
        } else {
            form.name = UpperCase1252(r_.Attribute("name", false));
            const ScreenFieldKind* known = FindScreenFieldKind(form.name);
            if (!known) FailAt("Invalid field name '" + form.name + "'!", tag);
            form.kind = known->code;
            std::string visible = r_.Attribute("visible", true);
            int flag = detail::ParseFlagValue(visible, 1);
            if (flag < 0) FailAt("Invalid visible value: '" + visible + "'", tag);
            form.visible = static_cast<std::uint8_t>(flag);
            std::string keyText = r_.Attribute("key", false);
            form.key = detail::ParseKeyValue(keyText);
            if (form.key < 1) FailAt("Key must be positive number!", tag);
            for (const FORM_IHM& e : t_.IHMTypeTable)
                if (e.key == form.key)
                    FailAt("Key '" + keyText + "' must be unique! Already used in '" + e.name + "'.", tag);
            ParseModels(form.models);
            // One field name may come back under other keys, but with at most one of them visible.
            // Plain comparison is enough here, as both names were put in upper case when read.
            if (form.visible) {
                for (const FORM_IHM& e : t_.IHMTypeTable)
                    if (e.visible && e.name == form.name)
                        FailAt("Form '" + form.name + "' must be only visible once!", tag);
            }
        }
        if (!r_.TakeGt()) FailAt("Missing '>' in <Form> tag!", tag);
        for (;;) {
            if (!NextContent()) FailAt("Missing </Form>!", tag);
            if (r_.AtComment()) {
                r_.SkipComment();
            } else if (r_.CutTag("</Form>")) {
                // Every class but IHMClassLastField needs at least one attribute.
                if (form.formClass != IHMClassLastField && form.attributes.empty())
                    FailAt("Missing attribute in this form!", tag);
                t_.IHMTypeTable.push_back(std::move(form));
                r_.work.clear();
                return;
            } else if (r_.CutTag("<Description>")) {
                ParseDescription(form.description);
            } else if (r_.CutTag("<Attribute ")) {
                ParseAttribute(form.attributes);
            } else if (r_.CutTag("<Code ")) {
                ParseCode(form, form.attributes, CodeMode::Using);
            } else {
                r_.FailHere("Form unrecognized!");
            }
        }
    }

    // The optional `model` list; every name must be declared.
    void ParseModels(std::vector<std::string>& list) {
        // Takes the list apart at the commas without trimming the names. "A,B" gives A and B, and
        // a comma at the end is accepted; "A,,B" is refused, since the empty name between the
        // commas is never among the declared models.
        std::string rest = r_.Attribute("model", true);
        if (rest.empty()) return;
        for (;;) {
            size_t comma = rest.find(',');
            std::string item = rest.substr(0, comma);
            bool declared = false;
            for (const std::string& m : t_.IHMOptionsForm.models) declared = declared || EqualNoCase(m, item);
            if (!declared) r_.FailHere("Unknown attribute model!");
            list.push_back(item);
            if (comma == std::string::npos) break;
            rest.erase(0, comma + 1);
            if (rest.empty()) break;
        }
    }

    void ParseAttribute(LIST_ATTRIB_IHM& list) {
        std::vector<std::string> earlier;
        for (const ATTRIB_IHM& e : list) earlier.push_back(e.name);
        // The reader calls back into ParseModels, so that the model list of an attribute follows
        // the same rules as that of a form.
        detail::TemplateValue v = detail::ReadTemplateValue(r_, detail::kAttributeRules, earlier,
                                                            [this](std::vector<std::string>& models) { ParseModels(models); });
        ATTRIB_IHM a;
        a.name = std::move(v.name);
        // Copies exactly MaxIHMAttributeTypes entries, so v.types must hold at least that many.
        std::copy_n(v.types.begin(), MaxIHMAttributeTypes, a.types.begin());
        a.caption = std::move(v.caption);
        a.dependsOn = std::move(v.dependsOn);
        a.items = std::move(v.items);
        a.optional = v.optional;
        a.models = std::move(v.models);
        list.push_back(std::move(a));
    }

    void ParseDescription(std::vector<std::string>& list) { r_.ReadDescription(list, {"</Default>", "</Form>"}); }

    // Finds the slot of the code type, reads the body, expands its macros, checks the result and
    // stores it. The slot number is shared: position k in a form's code belongs to the type
    // declared at position k of the options form, and the type's name is kept only there.
    void ParseCode(FORM_IHM& form, const LIST_ATTRIB_IHM& attributes, CodeMode mode) {
        TagLine tag = Tag();
        FORM_IHM& opt = t_.IHMOptionsForm;
        std::string type = UpperCase1252(r_.Attribute("type", false));
        int position = -1;
        if (mode == CodeMode::Declaring) {
            if (opt.codeCount >= MaxIHMCodeTypes) FailAt("Exceeded code type limit: '" + type + "'", tag);
            for (int k = 0; k < opt.codeCount; ++k)
                if (EqualNoCase(opt.code[k].name, type)) FailAt("Repeated code type: '" + type + "'", tag);
            position = opt.codeCount++;
            opt.code[position].name = type;
        } else {
            position = t_.CodeTypePosition(type);
            if (position < 0) FailAt("Undefinded code type: '" + type + "'", tag);
        }
        if (!r_.TakeGt()) FailAt("Missing '>' in <Code> tag!", tag);

        std::vector<IHMCodeLine> body;
        for (BlockCodeLine& line : r_.ReadCodeBody(tag, "</Form>", "Missing </Form>!"))
            body.push_back({std::move(line.text), std::to_string(line.line)});
        if (body.empty()) FailAt("Haven't code for '" + type + "' type?", tag);

        std::vector<IHMCodeLine> expanded;
        try {
            expanded = ExpandMacros(body);
        } catch (const VeryBigCode&) {
            r_.Fail("Very big code '" + type + "'", body.front().location, std::nullopt);
        }
        // A body made only of references to empty macros leaves no code.
        if (expanded.empty()) FailAt("Haven't code for '" + type + "' type?", tag);
        CheckCode(type, expanded, attributes);
        // A second body of the same type in one form replaces the first; in the default the
        // repeated type was refused above.
        form.code[position].lines = std::move(expanded);
    }

    // Every {{name}} replaced by the lines of that macro,
    // the text before and after the reference on lines of their own.
    std::vector<IHMCodeLine> ExpandMacros(const std::vector<IHMCodeLine>& lines) {
        std::vector<IHMCodeLine> out;
        for (const IHMCodeLine& line : lines) {
            const std::string trimmed = Trimmed(line.text);
            std::string rest = trimmed;
            // The whole line goes in first and is corrected once a reference is found, so at the
            // top of the inner loop the last element of out is always the text in rest. With M
            // holding x and y, "a {{M}} b" is pushed, cut to "a", followed by x and y, and then by
            // "b". For "{{M}}" alone the pushed line is taken out again, and only x and y remain.
            out.push_back({trimmed, line.location});
            for (;;) {
                size_t open = rest.find("{{");
                if (open == std::string::npos) break;
                size_t close = rest.find("}}");
                // A closing pair before the opening one is an error too, as in "}} {{M}}".
                if (close == std::string::npos || close < open) {
                    std::string from = close == std::string::npos ? std::string() : rest.substr(close);
                    r_.Fail("Bad substitution format: " + from, line.location, trimmed);
                }
                std::string before = Trimmed(rest.substr(0, open));
                if (before.empty())
                    out.pop_back();
                else
                    out.back().text = before;
                // The name is used untrimmed, so blanks inside the braces count as part of it.
                std::string name = rest.substr(open + 2, close - open - 2);
                // At most 512 characters after the reference are carried on.
                rest = rest.substr(close + 2, 512);
                const IHMMacro* macro = nullptr;
                for (const IHMMacro& m : t_.Macros)
                    if (!macro && EqualNoCase(m.name, name)) macro = &m;
                if (!macro) r_.Fail("Unknown macro substitution: {{" + name + "}}", line.location, trimmed);
                // A name that is still being expanded means a cycle. If A uses B and B uses A, the
                // stack holds A and B when A turns up again, and both are listed in the message.
                // Without this check the recursion would not end.
                for (const std::string& active : stack_) {
                    if (EqualNoCase(active, name)) {
                        std::string chain = "Invalid macro recursion:\n";
                        for (const std::string& s : stack_) chain += s + "\r\n";
                        r_.Fail(chain, line.location, trimmed);
                    }
                }
                // A macro expands the same way wherever it is used: each is
                // expanded once per read, so that nested references cannot
                // multiply the work.
                auto cached = expansions_.find(macro->name);
                if (cached == expansions_.end()) {
                    stack_.push_back(macro->name);
                    std::vector<IHMCodeLine> inner = ExpandMacros(macro->body);
                    stack_.pop_back();
                    cached = expansions_.emplace(macro->name, std::move(inner)).first;
                }
                for (const IHMCodeLine& l : cached->second)
                    out.push_back({l.text, ChainLocation(l.location, line.location)});
                // Checked after each reference, because expansion can double at every level: if
                // each macro names the one before it twice, twenty levels turn one line into about
                // a million.
                if (out.size() > MaxExpandedLines) throw VeryBigCode{};
                rest = Trimmed(rest);
                if (rest.empty()) break;
                out.push_back({rest, line.location});
            }
        }
        return out;
    }

    // Checks the size of the code and its {tags}.
    void CheckCode(const std::string& type, const std::vector<IHMCodeLine>& lines, const LIST_ATTRIB_IHM& attributes) {
        std::string joined;
        for (const IHMCodeLine& l : lines) joined += l.text + "\r\n";
        // The escaped text serves only to measure the size; the lines are stored unescaped.
        if (EscapeCode(joined).size() > MaxEscapedCode)
            r_.Fail("Very big code '" + type + "'", lines.front().location, std::nullopt);
        for (const IHMCodeLine& l : lines) {
            const std::string item = Trimmed(l.text);
            r_.ScanSubstitutionTags(item, l.location, detail::TemplateReader::kTagsAnyLength, [&](std::string_view t) {
                const std::string tag(t);
                std::string name = tag;
                size_t dot = tag.find('.');
                if (dot != std::string::npos) {
                    // The suffix runs from the first dot, so "X.Value" is the name X with a valid
                    // suffix, while "X.Y.Value" fails on ".Y.Value".
                    std::string suffix = tag.substr(dot, 32);
                    if (!EqualNoCase(suffix, ".Value") && !EqualNoCase(suffix, ".Number") && !EqualNoCase(suffix, ".Type"))
                        r_.Fail("Bad substitution tag: " + tag, l.location, item);
                    name = tag.substr(0, dot);
                }
                if (!ValidName(name, attributes)) r_.Fail("Invalid substitution tag: {" + name + "}", l.location, item);
            });
        }
    }

    // Accepts attributes of the block being read, of the screen form and of the default, and then
    // the fixed names, without regard to case.
    bool ValidName(const std::string& name, const LIST_ATTRIB_IHM& attributes) const {
        for (const ATTRIB_IHM& a : attributes)
            if (EqualNoCase(a.name, name)) return true;
        // The position is -1 until a screen form has been noted, and the screen's attributes are
        // then left out.
        if (screenPosition_ >= 0 && screenPosition_ < static_cast<int>(t_.IHMTypeTable.size())) {
            for (const ATTRIB_IHM& a : t_.IHMTypeTable[screenPosition_].attributes)
                if (EqualNoCase(a.name, name)) return true;
        }
        for (const ATTRIB_IHM& a : t_.IHMGlobalAttributes())
            if (EqualNoCase(a.name, name)) return true;
        for (const char* n : IHMSubstitutionNames)
            if (EqualNoCase(n, name)) return true;
        return false;
    }

    TemplateReader r_;
    IHMTemplates& t_;
    // The macros being expanded at the moment, outermost first; empty between two code bodies.
    std::vector<std::string> stack_;
    // Finished expansions by macro name. They stay valid for the whole read, because a macro name
    // cannot be defined twice.
    std::map<std::string, std::vector<IHMCodeLine>> expansions_;
    int screenPosition_ = -1;
};

// `CompareIHMForms`: by name, then the larger key first.
int CompareIHMForms(const FORM_IHM& a, const FORM_IHM& b) {
    return detail::CompareNameThenLargerKey(a.name, a.key, b.name, b.key);
}

}  // namespace

// Counts up to the first None, so a type that stood after a gap would not be counted.
int ATTRIB_IHM::TypeCount() const {
    int n = 0;
    while (n < MaxIHMAttributeTypes && types[n] != defkind::None) ++n;
    return n;
}

IHMTemplates::IHMTemplates() {
    IHMOptionsForm.kind = 2;
}

// Returns the first form of that name, or -1. After a read, forms of one name stand with the
// larger key first, so of the keys 3 and 7 the form with 7 is found.
int IHMTemplates::FindForm(const std::string& name) const {
    for (int i = 0; i < Count(); ++i)
        if (EqualNoCase(IHMTypeTable[i].name, name)) return i;
    return -1;
}

// For a class other than field the match is the only one, since ParseForm refuses a second; for
// fields it is just the first in the table.
int IHMTemplates::FindFormClass(std::uint8_t formClass) const {
    for (int i = 0; i < Count(); ++i)
        if (IHMTypeTable[i].formClass == formClass) return i;
    return -1;
}

// The result, unless it is -1, indexes the code of the options form and of every other form alike.
// ParseCode relies on it during the read.
int IHMTemplates::CodeTypePosition(const std::string& name) const {
    for (int k = 0; k < IHMOptionsForm.codeCount && k < MaxIHMCodeTypes; ++k)
        if (EqualNoCase(IHMOptionsForm.code[k].name, name)) return k;
    return -1;
}

// Joins the lines that are not empty, with a blank before the first and a line feed before each
// later one: "a", "", "b" gives " a\nb". A position out of range or without code gives an empty
// string.
std::string IHMTemplates::GetIHMOptionsCode(int position) const {
    if (position < 0 || position >= MaxIHMCodeTypes || !IHMOptionsForm.code[position].lines) return {};
    std::string out;
    bool first = true;
    for (const IHMCodeLine& l : *IHMOptionsForm.code[position].lines) {
        if (l.text.empty()) continue;
        out += first ? " " : "\n";
        out += l.text;
        first = false;
    }
    return out;
}

// Returns the error of a failed read, or nullopt once the tables are replaced. An index into the
// form table taken before a successful read may name another form afterwards.
std::optional<TemplateError> ParseIHMBlocksFile(const std::string& path, IHMTemplates& templates) {
    // Work on a copy: nothing of a failed read stays.
    IHMTemplates work = templates;
    try {
        IHMBlocksParser(path, work).Run();
    } catch (const detail::TemplateFailure& failure) {
        return failure.error;
    }
    // Must wait until the parser has finished, because ValidName reaches the screen form by its
    // index in file order.
    SortTable(work.IHMTypeTable, CompareIHMForms);
    templates = std::move(work);
    return std::nullopt;
}

// Created at the first call and shared by all callers, so a file read into it changes the tables
// for everyone.
IHMTemplates& GlobalIHMTemplates() {
    static IHMTemplates templates;
    return templates;
}

}  // namespace qelmo
