/*
 * Turns a kind and an index into display text by going through the project's define tables, the
 * code-block table or the label source. Define kinds index `project_.Defines` directly, so each
 * lookup tests `IsDefineKind` before it touches a table. `GetOperandName` is the one that works
 * through `GetDefineTable` and can thereby raise a table's maxUsed; the other lookups leave the
 * tables as they are. Entries are numbered from 1, and the range is checked here before an entry
 * is named.
 */
#include "qelmo/project/operandnames.h"

namespace qelmo {

DefineLookups::DefineLookups(VeskProject& project, const CodeBlockTable* blocks) : project_(project), blocks_(blocks) {}

std::string DefineLookups::LabelName(std::int32_t id) const {
    if (!labelName_) return "?";
    return labelName_(id);
}

// The outputs are set for a kind without a table too, so a caller that ignores the result holds a
// null table with length 0.
bool DefineLookups::GetDefineTable(int kind, std::int32_t index, DefineTable*& table, int& count,
                                   std::string& prefix) {
    if (!IsDefineKind(kind)) {
        table = nullptr;
        count = 0;
        prefix.clear();
        return false;
    }
    table = &project_.Defines[kind];
    if (index > table->maxUsed) table->maxUsed = index;
    count = table->Length();
    prefix = DefineTableInfos[kind].prefix;
    return true;
}

std::string DefineLookups::GetOperandName(int kind, std::int32_t index, bool raise) {
    if (kind == defkind::Label) return LabelName(index);
    if (kind == defkind::CodeBlock || kind == defkind::CoilCodeBlock) {
        // Without a code-block table the position is -1, the same as for a key that is not found,
        // so both end as "?".
        int at = blocks_ ? blocks_->FindCodeBlockByKey(index) : -1;
        return at < 0 ? "?" : blocks_->entries[at].name;
    }
    DefineTable* table = nullptr;
    int count = 0;
    std::string prefix;
    // Without `raise` the index handed on is 0, which cannot lift a maxUsed that is 0 or more; the
    // real index is checked only on the next line.
    if (!GetDefineTable(kind, raise ? index : 0, table, count, prefix)) return "?";
    if (index < 1 || index > count) return "?";

    std::string name;
    // An entry reads as an optional "[tag]", the name, then a comma and the rest. "[5]Speed,motor"
    // has its "]" at 2, which leaves "Speed,motor", and the comma at 5 gives "Speed". A free slot
    // leaves the name empty.
    if (const DefineEntry* entry = table->At(index)) {
        std::string_view rest = *entry;
        if (!rest.empty() && rest[0] == '[') {
            size_t close = rest.find(']');
            if (close == std::string_view::npos) return "?";
            rest.remove_prefix(close + 1);
        }
        size_t comma = rest.find(',');
        name = std::string(comma == std::string_view::npos ? rest : rest.substr(0, comma));
    }
    if (name.empty()) {
        // A constant without a name is shown by its address only when it has a value; the other
        // kinds fall through to prefix and index at once.
        if (kind == defkind::Constant) {
            std::string tag = GetDefineTag(*table, index);
            if (tag.empty() || tag == "?") return "?";
        }
        return prefix + std::to_string(index);
    }
    // A name that itself begins with a tag loses it too.
    if (name[0] == '[') {
        size_t close = name.find(']');
        if (close != std::string::npos) name.erase(0, close + 1);
    }
    return name;
}

std::string DefineLookups::GetDefineEntryName(const DefineTable& table, int index) {
    const DefineEntry* entry = table.At(index);
    return entry ? DefineEntryName(*entry) : std::string();
}

std::string DefineLookups::GetDefineTag(const DefineTable& table, int index) {
    if (index < 1 || index > table.Length()) return "?";
    const DefineEntry* entry = table.At(index);
    return entry ? DefineEntryTag(*entry) : std::string();
}

std::string DefineLookups::GetDefineComment(const DefineTable& table, int index) {
    if (index < 1 || index > table.Length()) return "?";
    const DefineEntry* entry = table.At(index);
    return entry ? DefineEntryComment(*entry) : std::string();
}

std::string DefineLookups::GetConstantValueText(int kind, std::int32_t index) const {
    if (kind != defkind::Constant) return "?";
    const DefineTable& table = project_.Defines[defkind::Constant];
    // Tested here because `GetDefineTag` would answer "?" for such an index, while this lookup
    // promises the empty text.
    if (index < 1 || index > table.Length()) return {};
    return GetDefineTag(table, index);
}

std::string DefineLookups::GetOperandComment(int kind, std::int32_t index) const {
    if (kind == defkind::Label) return "LABEL " + LabelName(index);
    if (IsDefineKind(kind)) {
        const DefineTable& table = project_.Defines[kind];
        if (index >= 1 && index <= table.Length()) return GetDefineComment(table, index);
    }
    return "?";
}

std::string DefineLookups::GetOperandAddressText(int kind, std::int32_t index) const {
    if (IsDefineKind(kind)) {
        const DefineTable& table = project_.Defines[kind];
        if (index >= 1 && index <= table.Length()) return DefineTableInfos[kind].prefix + std::to_string(index);
    }
    return "?";
}

std::string DefineLookups::GetOperandPrefix(const OperandRef& ref) {
    if (ref.kind == defkind::Label) return "L";
    if (ref.kind == defkind::CodeBlock || ref.kind == defkind::CoilCodeBlock) return "F";
    if (IsDefineKind(ref.kind)) return DefineTableInfos[ref.kind].letters;
    return "?";
}

}  // namespace qelmo
