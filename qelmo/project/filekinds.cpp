/*
 * Finds the row of the constant kind table for a letter, an extension or a file name; callers get
 * references or pointers into that table, which they never own and which stay valid throughout.
 */
#include "qelmo/project/filekinds.h"

#include "platform/path.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {

bool ProjectFileKind::Owns(std::string_view extension) const {
    for (const char* e : extensions)
        if (e && extension == e) return true;
    return false;
}

const ProjectFileKind& FileKindOfLetter(char letter) {
    for (const ProjectFileKind& k : kProjectFileKinds)
        if (k.letter == letter) return k;
    return kOtherLetterKind;
}

const ProjectFileKind& FileKindOfExtension(std::string_view extension) {
    const ProjectFileKind* other = &kOtherLetterKind;
    for (const ProjectFileKind& k : kProjectFileKinds) {
        // The catch-all row is only remembered here, so that a row further down can still claim
        // the extension: ".cpp" is in no row's list and ends at '-'.
        if (k.Has(kKindOtherExtensions)) other = &k;
        for (const char* e : k.extensions)
            if (e && EqualNoCase(extension, e)) return k;
    }
    return *other;
}

const ProjectFileKind& FileKindOfName(std::string_view name) {
    return FileKindOfExtension(platform::path::extension(name));
}

const ProjectFileKind* FileKindOwning(std::string_view extension) {
    for (const ProjectFileKind& k : kProjectFileKinds)
        if (k.Owns(extension)) return &k;
    return nullptr;
}

const ProjectFileKind& QvSourceKind() { return kProjectFileKinds[0]; }

}  // namespace qelmo
