/*
 * Builds the program's version texts, recognises the version switch and reads a version from a
 * template file.
 */
#include "qelmo/shell/version.h"

#include <vector>

#include "platform/text.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {
namespace {

constexpr int kRevision = 79;
constexpr const char* kRevisionTag = "-ee501ec";

}  // namespace

std::string VersionNotice() { return std::string("Qelmo Project Manager, version ") + kVersionRelease; }

const std::string& VersionText() {
    static const std::string text = std::string(kVersionRelease) + std::to_string(kRevision) + kRevisionTag;
    return text;
}

bool IsVersionSwitch(const std::vector<std::string>& args) {
    // Joining means the switch must stand alone: "-V" matches in either case, "-V x" does not.
    std::string line;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) line += ' ';
        line += args[i];
    }
    return EqualNoCase(line, "-VERSION") || EqualNoCase(line, "-V");
}

bool ReadTemplateVersion(const std::string& path, std::string_view key, bool dropLastTwo, std::string& version) {
    std::vector<std::string> lines;
    std::string error;
    // Only an unreadable file gives false, leaving `version` untouched.
    if (!platform::text::readLines(path, lines, error)) return false;
    std::string value;
    for (const std::string& line : lines) {
        int p = StrPos(line, key);
        if (p < 0) continue;
        // After the key and the one character that separates it.
        size_t from = static_cast<size_t>(p) + key.size() + 1;
        value = from < line.size() ? line.substr(from) : std::string();
        // The first line containing the key wins, even if its value is empty.
        break;
    }
    std::string rest = value.size() > 1 ? value.substr(1) : std::string();
    // With the value "12345", `rest` is "2345", cut to "23", giving "1.23"; uncut it gives
    // "1.2345". A missing key or empty value gives "." and still returns true.
    if (dropLastTwo) rest = rest.size() >= 2 ? rest.substr(0, rest.size() - 2) : std::string();
    version = (value.empty() ? std::string() : value.substr(0, 1)) + "." + rest;
    return true;
}

}  // namespace qelmo
