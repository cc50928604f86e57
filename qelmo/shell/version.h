// The program's version texts, the version switch of the command line and
// the version line of the two block-template files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qelmo {

inline constexpr const char* kApplicationTitle = "Qelmo - Zentrel for Windows";
// The release shown by the version box and the about box.
inline constexpr const char* kVersionRelease = "2.6";
// "Qelmo Project Manager, version " followed by the release.
std::string VersionNotice();
// The full version text: the release directly followed by the revision
// number and the revision tag ("2.679-ee501ec"; there is no dot between the
// release and the revision).
const std::string& VersionText();

// True when the command line, taken as one text, is "-VERSION" or "-V" in any
// mix of letter case. `args` are the arguments after the program name; they
// are joined with one blank, so "-V" followed by anything is not the switch.
bool IsVersionSwitch(const std::vector<std::string>& args);

// The version of a block-template file: the first line that contains `key`
// holds the value after the key and one further character. The version is
// the value's first character, ".", and the rest of the value; with
// `dropLastTwo` the last two characters of the value are left out
// (IHMBlocks.sml). A file without the line gives ".". False when the file
// cannot be read (the version is then left as it was).
bool ReadTemplateVersion(const std::string& path, std::string_view key, bool dropLastTwo, std::string& version);

inline constexpr const char* kCodeBlocksVersionKey = "#define _CodeBlocks_Version";
inline constexpr const char* kIHMBlocksVersionKey = "#define _IHMBlocks_Version";

}  // namespace qelmo
