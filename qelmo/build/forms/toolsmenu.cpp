// The Tools menu from the tools file, the help links from the links file,
// the working-folder option and the download tool: the parts of the build
// service that read the configuration folder and start outside programs.
#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "platform/path.h"
#include "platform/process.h"
#include "platform/qt/qtext.h"
#include "platform/text.h"
#include "qelmo/build/buildtexts.h"
#include "qelmo/build/forms/buildservice.h"
#include "qelmo/build/programrunner.h"

namespace qelmo {

namespace {

// Reads a file of the configuration folder; false when it cannot be read.
bool ReadConfigFile(const std::string& folder, const char* name, std::vector<std::string>& lines) {
    // The folder and name are joined as they are, so the folder must end in a separator. The error
    // text stays here; callers learn only that the read failed and choose whether to say so.
    std::string error;
    return platform::text::readLines(platform::path::toNative(folder + name), lines, error);
}

}  // namespace

PathMacroValues TBuildService::MacroFolders() const {
    return {host_.ProgramDir(), host_.ConfigFolder(), host_.TempFolder()};
}

void TBuildService::LoadTools() {
    std::vector<std::string> lines;
    if (!ReadConfigFile(host_.ConfigFolder(), buildtext::kToolsFile, lines))
        host_.Messages().Show(buildtext::kUnableToOpen + host_.ConfigFolder() + buildtext::kToolsFile,
                              buildtext::kErrorCaption, DialogIcon::Error);
    // A failed read is reported but does not end the method: the parse still runs, and F1 is still
    // given to an item below.
    const ToolsConfig config = ParseToolsFile(lines);
    for (int n = 1; n <= kToolCount; ++n) {
        // Tools are numbered from 1 in the menu and from 0 in the tables, so tool 1 is slot 0. A
        // slot the file did not load keeps its earlier entry, and its menu item is left as it was.
        if (!config.Loaded[size_t(n - 1)]) continue;
        tools_[size_t(n - 1)] = config.Tools[size_t(n - 1)];
        if (QAction* item = host_.ToolItem(n)) {
            item->setVisible(true);
            item->setText(platform::toQString(ToolItemCaption(n, config.Tools[size_t(n - 1)].ToolName)));
        }
    }
    // The default tool gets F1 only when its item is visible, so this has to follow the loop that
    // shows the loaded items. With a DefaultTool of 3 and item 3 hidden, or a number outside 1 to
    // kToolCount, F1 goes to the Help item.
    QAction* defaultTool = nullptr;
    if (config.DefaultTool >= 1 && config.DefaultTool <= kToolCount) {
        QAction* item = host_.ToolItem(config.DefaultTool);
        if (item && item->isVisible()) defaultTool = item;
    }
    if (QAction* target = defaultTool ? defaultTool : host_.HelpItem()) target->setShortcut(QKeySequence(Qt::Key_F1));
    if (config.AnyLoaded())
        if (QAction* separator = host_.ToolsSeparator()) separator->setVisible(true);
}

void TBuildService::RunTool(std::optional<int> tag) {
    if (!tag) {
        host_.Messages().Show(buildtext::kToolInternalError, buildtext::kErrorCaption, DialogIcon::Error);
        return;
    }
    // The tag is the table index, so tag 0 is the tool LoadTools puts on item 1. A tag outside the
    // table is passed over without a message.
    if (*tag < 0 || *tag >= kToolCount) return;
    const ToolLaunch launch = PlanTool(tools_[size_t(*tag)], MacroFolders(), host_.EditorMacroValues());
    const std::string unable = buildtext::kUnableToExecute + launch.Command + buildtext::kUnableToExecuteEnd;
    // A document, folder or address is shown by the desktop's program, whose
    // failure is known only when it ends: the desktop opener says it. A
    // program's failure, too, is known only when it ends, and said then.
    if (OpensThroughDesktop(launch)) {
        // Relies on OpensThroughDesktop answering true only for an Argv with a second element, the
        // target to open.
        host_.OpenWithDesktop(launch.Argv[1], buildtext::kToolErrorCaption, unable);
        return;
    }
    // The test for an empty Argv comes first, so StartTool is never called without a program. This
    // box covers a failed start; a failure after the start is the host's to report, with the same
    // text.
    if (launch.Argv.empty() ||
        !host_.StartTool(launch.Argv, launch.WorkFolder, buildtext::kToolErrorCaption, unable))
        host_.Messages().Show(unable, buildtext::kToolErrorCaption, DialogIcon::Error);
}

// An entry's tag must equal its position in linkAddresses_, because OpenHelpLink uses it as the
// index. Separators therefore add no address: for entry, separator, entry the tags are 0 and 1 and
// the list holds two addresses.
void TBuildService::AddLinkItem(QMenu* menu, const LinkItem& link) {
    if (link.Separator) {
        menu->addSeparator();
        return;
    }
    QAction* item = menu->addAction(platform::toQString(link.Caption));
    item->setObjectName(QString("Link%1").arg(link.Tag));
    item->setData(link.Tag);
    item->setProperty("address", platform::toQString(link.Address));
    // The item is also the connection's context, so the handler goes when the item is destroyed.
    // The service is captured by pointer and has to exist as long as the item can be triggered.
    QObject::connect(item, &QAction::triggered, item, [this, item] {
        bool ok = false;
        const int tag = item->data().toInt(&ok);
        OpenHelpLink(ok ? std::optional<int>(tag) : std::nullopt);
    });
    linkAddresses_.push_back(link.Address);
}

void TBuildService::LoadHelpLinks() {
    // Tags start at 0 with each list of links, so the addresses must start from an empty list too.
    linkAddresses_.clear();
    QMenu* menu = host_.LinksMenu();
    std::vector<std::string> lines;
    std::vector<LinkItem> links;
    if (ReadConfigFile(host_.ConfigFolder(), buildtext::kHelpLinksFile, lines)) {
        links = ParseHelpLinks(lines);
    } else {
        host_.Messages().Show(buildtext::kUnableToOpen + host_.ConfigFolder() + buildtext::kHelpLinksFile,
                              buildtext::kErrorCaption, DialogIcon::Error);
        links = BuiltInHelpLinks();
    }
    // Without a menu the addresses are still collected in the same order, so OpenHelpLink works by
    // tag in either case.
    for (const LinkItem& link : links) {
        if (menu) AddLinkItem(menu, link);
        else if (!link.Separator) linkAddresses_.push_back(link.Address);
    }
}

void TBuildService::OpenHelpLink(std::optional<int> tag) {
    if (!tag) {
        host_.Messages().Show(buildtext::kLinkInternalError, buildtext::kErrorCaption, DialogIcon::Error);
        return;
    }
    if (*tag < 0 || *tag >= static_cast<int>(linkAddresses_.size())) return;
    // The macros are expanded at the click and not at loading, so the folders are those the host
    // names at that moment.
    const PathMacroValues folders = MacroFolders();
    const std::string target =
        LinkTarget(linkAddresses_[size_t(*tag)], folders.ProgramFolder, folders.ConfigFolder, folders.TempFolder);
    // A manual that is missing or that no program can show is said so.
    host_.OpenWithDesktop(target, buildtext::kLinksCaption);
}

bool TBuildService::LoadWorkingDirOption() {
    std::vector<std::string> lines;
    // An unreadable file means the option is off, and unlike the tools and links files it brings
    // no message.
    if (!ReadConfigFile(host_.ConfigFolder(), buildtext::kWorkingDirFile, lines)) return false;
    return ParseWorkingDirOption(lines);
}

void TBuildService::Download() {
    const int tab = host_.ActiveCodeTab();
    // A negative tab means that no Code page is active; the plan is then made with an empty file
    // name.
    const DownloadPlan plan =
        PlanDownload(host_.Options().Compilers, host_.ProgramDir(), tab >= 0 ? host_.CodeTabFile(tab) : "");
    bool started = false;
    if (plan.ok) {
        std::string output;
        const std::atomic<bool> noCancel{false};
        // Console mode without a capture file starts the tool detached, so the call returns once
        // the start is settled and output stays empty. True means only that the tool was started.
        // When the start fails with an error text, RunProgram shows that text before the box
        // below.
        started = RunProgram(plan.Argv, "", output, true, "", noCancel, false, *this);
    }
    if (!started) host_.Messages().Show(buildtext::kCannotExecuteQelmom, buildtext::kQelmomCaption);
}

}  // namespace qelmo
