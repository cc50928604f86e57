/*
 * Splits the text of a define entry, "[tag]name,comment", into its parts and builds it from them,
 * and answers lookups by kind and by index. The three readers work on the whole text independently
 * of each other. MakeDefineEntry does not check its parts: a comma in the name would move the
 * split.
 */
#include "qelmo/project/defines.h"

#include "qelmo/project/texthelpers.h"

namespace qelmo {

bool PickableKind(int kind) {
    switch (kind) {
        case defkind::CodeBlock:
        case defkind::CoilCodeBlock:
        case defkind::Label:
        case defkind::Routine:
        case defkind::Number:
        case defkind::None: return true;
        default: return IsDefineKind(kind);
    }
}

const char* DefKindName(int kind) {
    return (kind >= 0 && kind < defkind::Count) ? DefKindNames[kind] : "?";
}

const DefineEntry* DefineTable::At(int index) const {
    // Indexes are 1-based, so index 1 reads slot 0 and index 0 gives null.
    if (index < 1 || index > Length()) return nullptr;
    const auto& slot = entries[index - 1];
    return slot ? &*slot : nullptr;
}

std::string DefineEntryName(std::string_view entry) {
    size_t comma = entry.find(',');
    std::string_view rest = comma == std::string_view::npos ? entry : entry.substr(0, comma);
    if (rest.size() >= 3 && rest[0] == '[') {
        // "[100]MAX,limit" has been cut to "[100]MAX", and the text after the bracket gives "MAX".
        // Without a "]" before the comma the bracket stays in the name.
        size_t close = rest.find(']');
        if (close != std::string_view::npos) return std::string(rest.substr(close + 1, 256));
    }
    return std::string(rest);
}

std::string DefineEntryTag(std::string_view entry) {
    if (entry.size() >= 3 && entry[0] == '[') {
        size_t close = entry.find(']');
        if (close == std::string_view::npos) return "?";
        return std::string(entry.substr(1, close - 1));
    }
    return {};
}

std::string DefineEntryComment(std::string_view entry) {
    size_t comma = entry.find(',');
    if (comma == std::string_view::npos) return {};
    return UnescapeCode(entry.substr(comma + 1));
}

DefineEntry MakeDefineEntry(std::string_view tag, std::string_view name, std::string_view comment, bool withTag) {
    DefineEntry e;
    if (withTag) {
        e += '[';
        e.append(tag);
        e += ']';
    }
    e.append(name);
    if (!comment.empty()) {
        e += ',';
        e += EscapeCode(comment);
    }
    return e;
}

}  // namespace qelmo
