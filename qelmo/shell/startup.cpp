/*
 * Supplies what start-up needs as plain data: fixed tables, bookmark items, a key code and a plan
 * for the command line. The tables are handed out as spans over constant arrays that live as long
 * as the program, so a caller may keep them. No function here touches a window or opens a file;
 * the caller acts on the result.
 */
#include "qelmo/shell/startup.h"

#include "platform/path.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {
namespace {

constexpr SplashStep kSplashSteps[] = {
    {StartStep::LoadSettings, "Loading Registry settings...", 10},
    {StartStep::LoadCodeBlocks, "Loading CodeBlocks sml...", 20},
    {StartStep::LoadIHMBlocks, "Loading IHMBlocks sml...", 30},
    {StartStep::FileHistory, "Initializing file history...", 50},
    {StartStep::ProjectManager, "Initializing project manager...", 60},
    {StartStep::MonitorSettings, "Initializing monitor settings...", 70},
    {StartStep::GuiSettings, "Initializing GUI settings...", 80},
    {StartStep::Shortcuts, "Initializing shortcuts...", 90},
    {StartStep::Toolbar, "Initializing toolbar...", 95},
    {StartStep::MdiChilds, "Initializing MDI Childs...", 100},
};

constexpr CaptionSuffix kShortcutSuffixes[] = {
    {MenuItem::Undo, "\t\tCtrl+Z"},  {MenuItem::Redo, "\t\tShift+Ctrl+Z"}, {MenuItem::Cut, "\t\tCtrl+X"},
    {MenuItem::Copy, "\t\tCtrl+C"},  {MenuItem::Paste, "\t\tCtrl+V"},      {MenuItem::SelectAll, "\tCtrl+A"},
    {MenuItem::PlaceBookmark, "\t\tCtrl+F2"}, {MenuItem::NextBookmark, "\tF2"},
};

constexpr CaptionSuffix kCaseSuffixes[] = {{MenuItem::UpperCase, "\tCtrl+U"}, {MenuItem::LowerCase, "\tCtrl+L"}};

}  // namespace

std::span<const SplashStep> SplashSteps() { return kSplashSteps; }
std::span<const CaptionSuffix> ShortcutCaptionSuffixes() { return kShortcutSuffixes; }
std::span<const CaptionSuffix> CaseCaptionSuffixes() { return kCaseSuffixes; }

std::vector<BookmarkItem> BookmarkItems() {
    static constexpr int kOrder[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    std::vector<BookmarkItem> items;
    for (int n : kOrder) {
        std::string d = std::to_string(n);
        items.push_back({"Set Bookmark " + d + "\t\tCtrl+Shift+" + d, n, true, false});
    }
    items.push_back({"-", 0, false, true});
    for (int n : kOrder) {
        std::string d = std::to_string(n);
        items.push_back({"Go To Bookmark " + d + "\tCtrl+" + d, n, false, false});
    }
    return items;
}

int CommentShortcutKey(const std::string& layoutText, bool readFailed) {
    if (readFailed) return 0xC1;
    return layoutText == "00000416" || layoutText == "d0010416" ? 0xC1 : 0xBF;
}

CommandLineOpen PlanCommandLineFiles(const std::vector<std::string>& args,
                                     const std::function<bool(const std::string&)>& exists) {
    CommandLineOpen plan;
    // One past the last index matches no argument, so the second loop leaves out a project only
    // when one was taken.
    size_t projectArg = args.size();
    for (size_t i = 0; i < args.size(); ++i) {
        if (EqualNoCase(platform::path::extension(args[i]), ".qpj")) {
            if (exists(args[i])) {
                plan.project = args[i];
                projectArg = i;
            }
            // The search ends at the first ".qpj" argument even when that file does not exist.
            // With "gone.qpj" missing and "b.qpj" present, `project` stays empty and "b.qpj" goes
            // into `files`.
            break;
        }
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i == projectArg || !exists(a)) continue;
        plan.files.push_back(a);
    }
    return plan;
}

}  // namespace qelmo
