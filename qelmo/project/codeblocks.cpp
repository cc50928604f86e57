/*
 * Reads the code-block template file into table entries and answers lookups on them.
 * ParseCodeBlocksFile runs a parser over a copy of the table; the parser walks the tags line by
 * line, checks each command or default and appends it when its closing tag is reached. The unread
 * text of the current line sits in the reader's work buffer, which all parse methods share and cut
 * from. Errors leave the parser as exceptions, so the sort and the hand-over to the table happen
 * only after a complete read.
 */
#include "qelmo/project/codeblocks.h"

#include "qelmo/project/templatevalues.h"
#include "qelmo/project/texthelpers.h"

#include <algorithm>

namespace qelmo {

namespace {

using detail::TagLine;
using detail::TemplateReader;

// Each Parse method for a tag starts after its caller has cut the opening tag from the work
// buffer. The failure helpers throw, so code after a failed check never runs. The entry vector is
// held by reference and must outlive the parser.
class CodeBlocksParser {
public:
    CodeBlocksParser(const std::string& path, std::vector<BLOCK_CMD>& table)
        : r_(path, TemplateReader::CommentStyle::FirstColumn, false), table_(table) {}

    void Run() {
        if (!r_.Open()) r_.Fail("File not found: " + r_.Path(), 0, std::nullopt);
        while (r_.ReadLine()) {
            if (r_.AtComment()) {
                r_.SkipComment();  // the rest of a top-level comment line is ignored
                continue;
            }
            TrimLeft(r_.work);
            // The blank belongs to the tag, so a bare "<Command>" without attributes does not
            // match and ends in the error below.
            if (r_.CutTag("<Command "))
                ParseCommand();
            else if (r_.CutTag("<Default "))
                ParseDefault();
            else
                r_.FailHere("Command unrecognized!");
        }
    }

private:
    enum class TypeMode { Command, Default };

    TagLine Tag() const { return r_.Tag(); }
    [[noreturn]] void FailAt(std::string message, const TagLine& tag) const { r_.FailAt(std::move(message), tag); }
    bool NextContent() { return r_.NextContent(); }

    // `ParseTypeList`: the `type` attribute into `bytes`; returns the count.
    int ParseTypeList(std::uint8_t* bytes, int limit, TypeMode mode) {
        const detail::TemplateValueRules& rules = detail::kArgumentRules;
        return detail::ReadTypeList(r_, kCodeBlocksFile, limit, rules.unknownType, rules.tooManyTypes, bytes,
                                    [&](const TemplateTypeName& type, const std::string& item) {
                                        // The same type names serve both tags: a command accepts
                                        // only the two block types, a default anything but those
                                        // two.
                                        const bool block = type.kind == BlockTypeTest || type.kind == BlockTypeAction;
                                        if (mode == TypeMode::Command && !block)
                                            r_.FailHere("Invalid command type '" + item + "'!");
                                        if (mode == TypeMode::Default && block)
                                            r_.FailHere("Invalid argument type '" + item + "'!");
                                    });
    }

    static std::uint8_t ParseVisible(TemplateReader& r, const std::string& value, const TagLine& tag) {
        int flag = detail::ParseFlagValue(value, 1);
        // The sign is tested before the cast, because a negative flag would turn into a large
        // unsigned value and count as visible.
        if (flag < 0) r.Fail("Invalid visible value: '" + value + "'", tag.line, tag.raw);
        return static_cast<std::uint8_t>(flag);
    }

    void ParseCommand() {
        // Kept as a copy because the reader moves on to later lines; a missing closing tag or
        // missing code is still reported at the line that opened the command.
        TagLine tag = Tag();
        BLOCK_CMD cmd;
        cmd.name = UpperCase1252(r_.Attribute("name", false));
        cmd.visible = ParseVisible(r_, r_.Attribute("visible", true), tag);
        ParseTypeList(&cmd.type, 1, TypeMode::Command);
        std::string keyText = r_.Attribute("key", false);
        cmd.key = detail::ParseKeyValue(keyText);
        if (cmd.key < 1) FailAt("Key must be positive number!", tag);
        // The table also holds the entries from before this read, so a key must be new among those
        // too, not just within this file.
        for (const BLOCK_CMD& e : table_)
            if (e.key == cmd.key)
                FailAt("Key '" + keyText + "' must be unique! Already used in '" + e.name + "'.", tag);
        if (!r_.TakeGt()) FailAt("Missing '>' in <Command> tag!", tag);
        // Hidden commands may share a name with others. With a visible AND of key 12 in the table,
        // a hidden AND of key 40 is accepted, but a second visible AND is refused.
        if (cmd.visible) {
            for (const BLOCK_CMD& e : table_)
                if (e.visible && e.name == cmd.name)
                    FailAt("Code Block '" + cmd.name + "' must be only visible once!", tag);
        }
        for (;;) {
            if (!NextContent()) FailAt("Missing </Command>!", tag);
            if (r_.AtComment()) {
                r_.SkipComment();
            } else if (r_.CutTag("</Command>")) {
                // These checks wait for the closing tag because arguments and code may come in any
                // order and number before it. The entry joins the table only once they pass.
                if (cmd.argCount == 0) FailAt("Missing argument in this command!", tag);
                if (!cmd.code[codetype::Rung] || cmd.code[codetype::Rung]->empty())
                    FailAt("Missing rung code in this command!", tag);
                table_.push_back(std::move(cmd));
                r_.work.clear();  // the rest of the line is ignored
                return;
            } else if (r_.CutTag("<Description>")) {
                ParseDescription(cmd.description);
            } else if (r_.CutTag("<Argument ")) {
                ParseArgument(cmd);
            } else if (r_.CutTag("<Code ")) {
                ParseCode(cmd, false);
            } else {
                r_.FailHere("Command unrecognized!");
            }
        }
    }

    void ParseDefault() {
        TagLine tag = Tag();
        std::array<std::uint8_t, MaxArgumentTypes> types;
        types.fill(BlockTypeNone);
        int position = ParseTypeList(types.data(), MaxArgumentTypes, TypeMode::Default);
        // The count the list ends on names the default: the position of
        // GLOBAL or MAIN, else a subroutine's.
        BLOCK_CMD def;
        // Stands unless one of the type names below carries the position that the list returned.
        def.key = DefaultSubroutine;
        for (const TemplateTypeName& t : TemplateTypeNames())
            if (t.defaultPosition == position) def.key = t.defaultKey;
        if (!r_.TakeGt()) FailAt("Missing '>' in <Default> tag!", tag);
        def.type = BlockTypeDefault;
        def.visible = 0;
        // Only defaults are compared with each other, as their keys tell which frame they are.
        for (const BLOCK_CMD& e : table_)
            if (e.type == BlockTypeDefault && e.key == def.key) FailAt("Default definition must be unique!", tag);
        for (;;) {
            if (!NextContent()) FailAt("Missing </Default>!", tag);
            if (r_.AtComment()) {
                r_.SkipComment();
            } else if (r_.CutTag("</Default>")) {
                table_.push_back(std::move(def));
                r_.work.clear();
                return;
            } else if (r_.CutTag("<Description>")) {
                ParseDescription(def.description);
            } else if (r_.CutTag("<Code ")) {
                ParseCode(def, true);
            } else if (StartsWithNoCase(r_.work, "<Argument ")) {
                // Tested only to give a clearer message than the general one; nothing needs
                // cutting since the failure ends the read.
                r_.FailHere("Default definition don't accept Argument!");
            } else {
                r_.FailHere("Command unrecognized!");
            }
        }
    }

    void ParseArgument(BLOCK_CMD& cmd) {
        std::vector<std::string> earlier;
        for (int k = 0; k < cmd.argCount; ++k) earlier.push_back(cmd.args[k].name);
        detail::TemplateValue v = detail::ReadTemplateValue(r_, detail::kArgumentRules, earlier);
        // The value is read in full before a place is taken, so argCount counts only arguments
        // that passed. With two arguments present, the new one goes to args[2] and the count
        // becomes 3.
        BLOCK_ARG& arg = cmd.args[cmd.argCount++];
        arg = BLOCK_ARG();
        arg.name = std::move(v.name);
        std::copy_n(v.types.begin(), MaxArgumentTypes, arg.types.begin());
        arg.caption = std::move(v.caption);
        arg.items = std::move(v.items);
    }

    // A second <Description> replaces the first.
    void ParseDescription(std::optional<std::vector<std::string>>& description) {
        description.emplace();
        r_.ReadDescription(*description, {"</Command>"});
    }

    void ParseCode(BLOCK_CMD& rec, bool defaultMode) {
        TagLine tag = Tag();
        std::string type = UpperCase1252(r_.Attribute("type", false));
        int index = -1;
        for (int k = 0; k < codetype::Count; ++k)
            if (EqualNoCase(type, CodeTypeNames[k])) index = k;
        // From here on the index is a valid place in the code array, since the failure does not
        // return.
        if (index < 0) FailAt("Invalid code type: '" + type + "'", tag);
        if (rec.code[index]) FailAt("Repeated code type: '" + type + "'", tag);
        if (!defaultMode && index == codetype::RungFalse && rec.type == BlockTypeTest)
            FailAt("'" + type + "' isn't a valid type for DEF_TEST_FUNCTION", tag);
        // Relies on the numeric order of the code types: 0 to 3 (FirstRun to CicleEnd) pass, while
        // PreRung, 4, and those above it are refused.
        if (defaultMode && index > codetype::CicleEnd) FailAt("'" + type + "' isn't a valid type for Default", tag);
        if (!r_.TakeGt()) FailAt("Missing '>' in <Code> tag!", tag);

        std::vector<BlockCodeLine> lines = r_.ReadCodeBody(tag, "</Command>", "Missing </Code>!");
        if (lines.empty()) FailAt("Haven't code for '" + type + "' type?", tag);
        // Argument tags are checked against the arguments read so far, so an <Argument> must stand
        // before the code that names it: {In} ahead of its declaration is refused.
        CheckCodeSubstitutions(rec, type, lines);

        const BlockCodeLine& first = lines.front();
        // The rung code of a test block is a condition: one line in parentheses, stored trimmed,
        // so "  ({In})  " becomes "({In})". The empty test must precede front() and back(), which
        // need at least one character.
        if (!defaultMode && index == codetype::Rung && rec.type == BlockTypeTest) {
            std::string t = Trimmed(first.text);
            if (lines.size() > 1 || t.empty() || t.front() != '(' || t.back() != ')')
                r_.Fail("Invalid code for '" + type + "' type", first.line, t);
            lines.front().text = t;
        } else if (!first.text.empty() && first.text[0] == '(') {
            r_.Fail("Invalid code for '" + type + "' type", first.line, Trimmed(first.text));
        }
        rec.code[index] = std::move(lines);
    }

    // `CheckCodeSubstitutions`: the size of the code and its {tags}.
    void CheckCodeSubstitutions(const BLOCK_CMD& rec, const std::string& type, const std::vector<BlockCodeLine>& lines) {
        std::string joined;
        for (const BlockCodeLine& l : lines) joined += l.text + "\r\n";
        // The limit applies to the escaped text with CR LF after every line, not to the raw
        // length; exactly MaxEscapedCode still passes. Taking the first line is valid because
        // ParseCode has already refused an empty list.
        if (EscapeCode(joined).size() > MaxEscapedCode)
            r_.Fail("Very big code '" + type + "'", lines.front().line, std::nullopt);
        // A tag's '}' is looked for within 512 characters after its '{'.
        constexpr std::size_t kTagReach = 512;
        for (const BlockCodeLine& l : lines) {
            const std::string item = Trimmed(l.text);
            r_.ScanSubstitutionTags(item, std::to_string(l.line), kTagReach, [&](std::string_view t) {
                std::string tag(t);
                if (!ValidTag(rec, tag)) r_.Fail("Invalid substitution tag: {" + tag + "}", l.line, item);
            });
        }
    }

    // Matches without regard to case: for an argument In, the tags "in", "IN.VALUE" and
    // "In.AsLabel" all pass, while "In.Size" needs an argument of that very name.
    static bool ValidTag(const BLOCK_CMD& rec, const std::string& tag) {
        for (const char* name : CodeBlockSubstitutionNames)
            if (EqualNoCase(tag, name)) return true;
        // All twenty places count: the names of places not declared yet are
        // empty, so the bare suffixes pass while fewer than twenty are declared.
        for (const BLOCK_ARG& a : rec.args) {
            if (EqualNoCase(tag, a.name) || EqualNoCase(tag, a.name + ".AsLabel") ||
                EqualNoCase(tag, a.name + ".Value") || EqualNoCase(tag, a.name + ".Type"))
                return true;
        }
        return false;
    }

    TemplateReader r_;
    std::vector<BLOCK_CMD>& table_;
};

// `CompareCodeBlocks`: by name, then the larger key first.
int CompareCodeBlocks(const BLOCK_CMD& a, const BLOCK_CMD& b) {
    return detail::CompareNameThenLargerKey(a.name, a.key, b.name, b.key);
}

}  // namespace

int CodeBlockTable::FindCodeBlockByKey(int key) const {
    // The type is tested as well as the key, because the small keys of defaults can equal those of
    // commands.
    for (int i = 0; i < Count(); ++i)
        if (entries[i].type != BlockTypeDefault && entries[i].key == key) return i;
    return -1;
}

int CodeBlockTable::FindDefaultBlock(int kind) const {
    for (int i = 0; i < Count(); ++i)
        if (entries[i].type == BlockTypeDefault && entries[i].key == kind) return i;
    return -1;
}

// The comparison is exact, and command names are stored in upper case, so the caller must pass
// upper case. In a sorted table, the entry with the largest key wins among equal names.
int CodeBlockTable::FindByName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i)
        if (entries[i].name == name) return i;
    return -1;
}

std::string CodeBlockTable::GetCodeBlockSection(int kind, int codeType) const {
    int at = FindDefaultBlock(kind);
    // The order matters: a missing default gives -1, and the code type must be in range before
    // either is used as an index.
    if (at < 0 || codeType < 0 || codeType >= codetype::Count || !entries[at].code[codeType]) return {};
    std::string out;
    for (const BlockCodeLine& l : *entries[at].code[codeType]) {
        // An empty result counts as not started, so the lines "", "a", "", "b" give "a", an empty
        // line and "b": the leading empty line is lost, the inner one stays.
        if (out.empty())
            out = l.text;
        else
            out += "\n" + l.text;
    }
    return out;
}

std::optional<TemplateError> ParseCodeBlocksFile(const std::string& path, CodeBlockTable& table) {
    // The reader appends to what the table holds; nothing of a failed read stays.
    std::vector<BLOCK_CMD> entries = table.entries;
    try {
        CodeBlocksParser(path, entries).Run();
    } catch (const detail::TemplateFailure& failure) {
        return failure.error;
    }
    // Old and new entries are sorted together, so an index obtained from a Find method before this
    // call may point to another entry afterwards.
    SortTable(entries, CompareCodeBlocks);
    table.entries = std::move(entries);
    return std::nullopt;
}

// The table is created empty on the first call, and every caller gets a reference to the same
// object.
CodeBlockTable& GlobalCodeBlockTable() {
    static CodeBlockTable table;
    return table;
}

}  // namespace qelmo
