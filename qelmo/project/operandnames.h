// The lookups that turn an operand reference into the text to show or to
// write into generated code: names, tags, comments, constant values, address
// texts and prefixes. The main window keeps one `DefineLookups` and its
// hosts' methods of the same names (`GetOperandName`, ...) forward to it;
// the ladder and screen subsystems, the build, the monitor and the pickers
// call them.
//
// No lookup fails loudly: "?" stands for what cannot be named (a kind without
// a table, an index out of range, a missing label or code block, a tag without
// its "]", an unnamed constant without a value); the empty text for a part an
// entry lacks. Callers test for a leading "?".
#pragma once

#include "qelmo/project/codeblocks.h"
#include "qelmo/project/defines.h"
#include "qelmo/project/veskproject.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qelmo {

class DefineLookups {
public:
    // The name of a label of the diagram in the active Ladder tab, "?" for an
    // id the diagram does not hold. Unset
    // while the Ladder window has no tab.
    using LabelNameSource = std::function<std::string(std::int32_t labelId)>;

    // `blocks` may be null (no code-block table): code blocks are then "?".
    DefineLookups(VeskProject& project, const CodeBlockTable* blocks);

    void SetLabelNameSource(LabelNameSource source) { labelName_ = std::move(source); }
    void SetCodeBlockTable(const CodeBlockTable* blocks) { blocks_ = blocks; }

    // `GetDefineTable`: for a define kind the table, its length and its address
    // prefix, raising the table's maxUsed to `index` when that is higher; false
    // and length 0 for any other kind.
    bool GetDefineTable(int kind, std::int32_t index, DefineTable*& table, int& count, std::string& prefix);
    // `GetOperandName`: a define entry's name, or its address text when it has
    // none (for a constant only when it has a value); a label's name; a code
    // block's command name; "?" otherwise. With `raise`, the table's maxUsed
    // rises to the index (before the range check).
    std::string GetOperandName(int kind, std::int32_t index, bool raise);
    std::string GetOperandNameOf(const OperandRef& ref, bool raise) { return GetOperandName(ref.kind, ref.index, raise); }
    // `GetDefineEntryName`: the name part of entry `index` (1-based); "" when free.
    static std::string GetDefineEntryName(const DefineTable& table, int index);
    // `GetDefineTag`: "?" out of range; "" when free or without tag.
    static std::string GetDefineTag(const DefineTable& table, int index);
    // `GetDefineComment`: "?" out of range; the decoded comment or "".
    static std::string GetDefineComment(const DefineTable& table, int index);
    // `GetConstantValueText`: a constant's value (its tag); "?" for another
    // kind; "" outside the table.
    std::string GetConstantValueText(int kind, std::int32_t index) const;
    // `GetOperandComment`: "LABEL " and the label's name for kind 10; the
    // entry's comment for a define kind in range; "?" otherwise.
    std::string GetOperandComment(int kind, std::int32_t index) const;
    std::string GetOperandCommentOf(const OperandRef& ref) const { return GetOperandComment(ref.kind, ref.index); }
    // `GetOperandAddressText`: the prefix and the index ("$IW:5"); "?" otherwise.
    std::string GetOperandAddressText(int kind, std::int32_t index) const;
    // `GetOperandPrefix`: "L" for a label, "F" for a code block, the prefix
    // letters of a define kind ("I", "O", "IW", "OW", "P", "M", "K"); "?".
    static std::string GetOperandPrefix(const OperandRef& ref);

private:
    std::string LabelName(std::int32_t id) const;

    VeskProject& project_;
    const CodeBlockTable* blocks_;
    LabelNameSource labelName_;
};

}  // namespace qelmo
