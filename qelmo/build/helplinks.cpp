/*
 * Turns the links file into menu items, resolves a link's address into what the desktop opens, and
 * works out the download tool's command line. ParseHelpLinks and BuiltInHelpLinks give the same
 * kind of list, with macros still unexpanded in the addresses; LinkTarget expands them when a link
 * is used. PlanDownload stands apart from the links and starts nothing itself: it only looks for
 * files and returns the arguments.
 */
#include "qelmo/build/helplinks.h"

#include <string_view>

#include "platform/path.h"
#include "qelmo/build/usertools.h"

namespace qelmo {

std::vector<LinkItem> ParseHelpLinks(const std::vector<std::string>& lines) {
    std::vector<LinkItem> items;
    std::string pending;  // the caption of the next entry
    int count = 0;
    for (const std::string& whole : lines) {
        std::string_view line = whole;
        size_t eq = line.find('=');
        // The search for "=" comes first, so front() is never called on an empty line.
        if (eq == std::string_view::npos || line.front() == '#') continue;
        // The key keeps its "=" and must match exactly, case and spaces included. The split is at
        // the first "=": "URL=a?b=c" gives the value "a?b=c".
        std::string_view key = line.substr(0, eq + 1), value = line.substr(eq + 1);
        if (key == "Link=") {
            if (value == "$separator") {
                items.push_back({true, "-", "", -1});
            } else {
                pending = value;
            }
        } else if (key == "URL=" && !pending.empty()) {
            // Only here does the count rise, so separators take no tag. Clearing the caption makes
            // a second "URL=" line without a new "Link=" be skipped.
            items.push_back({false, pending, std::string(value), count++});
            pending.clear();
        }
    }
    return items;
}

std::vector<LinkItem> BuiltInHelpLinks() {
    return {
        {false, "Kavrith Duvazuzuru Website", "$VESKPATH/manual/index.htm", 0},
        {false, "Produtos Kavrith", "$VESKPATH/manual/QV-Man.htm", 1},
        {false, "Ferramentas Kavrith", "$VESKPATH/manual/tools.htm", 2},
        {false, "Download Qelmo", "$VESKPATH/manual/install.htm", 3},
    };
}

std::string LinkTarget(const std::string& address, const std::string& programFolder, const std::string& configFolder,
                       const std::string& tempFolder) {
    std::string target = ExpandPathMacros(address, {programFolder, configFolder, tempFolder});
    if (IsWebAddress(target)) return target;
    return platform::path::toNative(target);
}

DownloadPlan PlanDownload(const std::vector<CompilerLine>& compilers, const std::string& programFolder,
                          const std::string& activeFile) {
    DownloadPlan plan;
    if (compilers.empty() || compilers.front().Info.Path.empty()) return plan;
    std::string program;
    // The regular-file test lets a folder named "qelmom" fail the first try, so that the second
    // looks inside it.
    for (const char* name : {"qelmom", "qelmom/qelmom"}) {
        auto found = platform::path::findPathNoCase(platform::path::join(programFolder, name));
        if (found && platform::path::isRegularFile(*found)) {
            program = *found;
            break;
        }
    }
    if (program.empty()) return plan;
    plan.ok = true;
    plan.Argv = {program};

    const std::string native = platform::path::toNative(activeFile);
    std::optional<std::string> hex;
    // For "/p/main.c" this looks for "/p/main.HEX", and failing that for "/p/EPROM.HEX".
    if (!native.empty()) hex = platform::path::findFileNoCase(platform::path::changeExtension(native, ".HEX"));
    if (!hex || !platform::path::isRegularFile(*hex))
        hex = platform::path::findFileNoCase(platform::path::directoryWithSeparator(native) + "EPROM.HEX");
    // A missing HEX file is no failure: ok stays true and the tool starts without "-hex".
    if (hex && platform::path::isRegularFile(*hex)) {
        plan.Argv.push_back("-hex");
        plan.Argv.push_back(platform::path::absolute(*hex));
    }
    return plan;
}

}  // namespace qelmo
