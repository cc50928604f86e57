/*
 * Brings names into native form, then resolves them against a folder, finds the file on disk or
 * cuts off the folder part.
 */
#include "qvladder/paths.h"

#include "platform/path.h"

namespace qvladder {

namespace pp = platform::path;

std::string ResolvePath(std::string_view baseFolder, std::string_view name) {
    std::string n = pp::toNative(name);
    std::string base = pp::toNative(baseFolder);
    if (pp::hasDriveLetter(n)) return n;
    // Only the drive is taken from the base: "/LIB/X.H" against "C:/PROJ/" gives "C:/LIB/X.H".
    if (!n.empty() && n[0] == '/') return pp::hasDriveLetter(base) ? base.substr(0, 2) + n : pp::normalize(n);
    if (base.empty()) return pp::normalize(n);
    return pp::normalize(pp::join(base, n));
}

std::string RealFileName(std::string_view path) {
    std::string native = pp::toNative(path);
    // The exact spelling wins over another file whose name differs only in case.
    if (pp::exists(native)) return native;
    if (auto found = pp::findFileNoCase(native)) return *found;
    return native;
}

std::string FolderOf(std::string_view path) {
    std::string dir = pp::directoryWithSeparator(pp::toNative(path));
    return dir;
}

}  // namespace qvladder
