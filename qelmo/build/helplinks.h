// The Help menu's links ("helplinks.ini", or four built-in entries when it
// cannot be read) and the start of the download tool with the program
// image. Both hand their work to outside programs: a link's address goes to
// xdg-open, the download tool is started detached and not waited for.
#pragma once

#include <string>
#include <vector>

#include "qelmo/build/buildoptions.h"

namespace qelmo {

// One item of the "Links" submenu: a separator line or an entry whose tag
// is its index in the address list.
struct LinkItem {
    bool Separator = false;
    std::string Caption;
    std::string Address;
    int Tag = -1;  // entries: 0, 1, 2 … in the order they were made
    bool operator==(const LinkItem&) const = default;
};

// Reads the lines of a links file: "Link=" gives the caption of the next
// entry ("Link=$separator" a separator at once), "URL=" adds the entry with
// the pending caption; lines without "=", "#" lines and other keys are
// passed over.
std::vector<LinkItem> ParseHelpLinks(const std::vector<std::string>& lines);

// The four entries made when the links file cannot be read: the manuals
// beside the program, named by path macros.
std::vector<LinkItem> BuiltInHelpLinks();

// What an address of a link is handed to xdg-open as: a web address as it
// stands; a file name with its path macros expanded and its separators made
// native (the shipped file names the manuals below "$VESKPATH").
std::string LinkTarget(const std::string& address, const std::string& programFolder, const std::string& configFolder,
                       const std::string& tempFolder);

// How the download tool is started; `ok` false: "Cannot execute Qelmom!".
struct DownloadPlan {
    bool ok = false;
    std::vector<std::string> Argv;  // the program, then "-hex" and the HEX file when there is one
};

// The download command: needs a configured compiler with a folder; the
// program is "qelmom" in the program folder or in its "qelmom" folder; the
// HEX file is the active Code page's file with the extension ".HEX", else
// "EPROM.HEX" in that file's folder (the current folder without a page).
// Both are found without regard to case, since the compilers write the
// names upper-cased.
DownloadPlan PlanDownload(const std::vector<CompilerLine>& compilers, const std::string& programFolder,
                          const std::string& activeFile);

}  // namespace qelmo
