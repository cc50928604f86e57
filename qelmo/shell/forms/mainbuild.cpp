/*
 * Connects the build service to the main window. The service talks to a host interface, and the
 * host here passes its calls on to the shell frame, the IDE state, the ladder and screen services,
 * or the widgets and services listed in BuildPanels. It keeps no build state of its own: answers
 * are read from those parts at the time of the call. MakeMainBuild creates the host and hands it
 * to the service, which then owns it, while the parts behind it stay owned elsewhere.
 */
#include "qelmo/shell/forms/mainbuild.h"

#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "qelmo/build/forms/buildservice.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/project/texthelpers.h"
#include "qelmo/hmi/forms/screenservice.h"
#include "qelmo/ladder/forms/ladderservice.h"
#include "qelmo/shell/filecommands.h"
#include "qelmo/shell/forms/shellframe.h"
#include "qelmo/shell/forms/shelldialogs.h"
#include "qelmo/shell/forms/desktopopen.h"
#include "qelmo/shell/forms/smallforms.h"
#include "qelmo/shell/idesettings.h"
#include "qelmo/shell/idestate.h"

namespace qelmo {


class MainBuildHost : public BuildWindowHost {
public:
    // The frame, state and services are held by reference and the panels are copied as a set of
    // pointers. All of them must outlive the host, and a pointer changed later in the caller's
    // BuildPanels is not seen here.
    MainBuildHost(ShellFrame& frame, IdeState& ide, LadderWindowService& ladder, ScreenWindowService& screen,
                  const BuildPanels& panels)
        : frame_(frame), ide_(ide), ladder_(ladder), screen_(screen), p_(panels) {}

    QWidget* Window() override { return p_.window; }
    // Dereferenced without a test, so compilerType must be set in the panels although its default
    // is null. The caller gets a reference and can change the setting through it.
    int& CompilerType() override { return *p_.compilerType; }
    std::string ProgramDir() const override { return p_.programDir; }
    std::string ConfigFolder() const override { return ide_.ConfigFolder; }
    std::string UserConfigFolder() const override { return UserSettingsFolder(); }
    MessageBoxService& Messages() override { return frame_.Messages(); }
    QTreeWidget* MessageList() override { return p_.messageList; }
    QPlainTextEdit* RawOutput() override { return p_.rawOutput; }

    // Borrows the general information dialog to let the user tick compilers. The lines go in as
    // check boxes and come back with the ticks the user left, while the return value is the
    // dialog's answer.
    int ShowCompilerSetup(std::vector<DetectedCompiler>& lines) override {
        TGenInfoForm form(p_.window);
        form.GroupBox1->hide();
        form.GroupBox3->hide();
        form.GroupBox2->show();
        // Close takes the Cancel role; Add is the default button.
        form.CancelButton->setAutoDefault(false);
        form.CloseButton->setDefault(false);
        form.AddButton->show();
        form.AddButton->setDefault(true);
        form.CompListBox->clear();
        for (const DetectedCompiler& d : lines) {
            // Giving the list box as parent both appends the item and makes the list its owner, so
            // nothing is deleted here. Item i stands for lines[i], which the copying back relies
            // on.
            auto* item = new QListWidgetItem(platform::toQString(d.Line), form.CompListBox);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(d.Checked ? Qt::Checked : Qt::Unchecked);
        }
        if (!lines.empty()) form.CompListBox->setCurrentRow(0);
        form.CompListBoxClick();
        int answer = frame_.Dialogs().ExecDialog(form);
        // Ticks are copied back whatever the answer was, so a caller that treats a cancelled
        // dialog differently must look at the return value. The loop stops at the shorter of the
        // two lists, so neither is read past its end.
        for (int i = 0; i < form.CompListBox->count() && i < static_cast<int>(lines.size()); ++i)
            lines[size_t(i)].Checked = form.CompListBox->item(i)->checkState() == Qt::Checked;
        return answer;
    }

    void CompilersChanged() override { p_.project->ResetProjectDefaults(); }
    const ScreenWindow* Screens() override { return screen_.Model(); }
    QAction* ToolItem(int n) override { return p_.tools->ToolsMenuItem(n); }
    QAction* ToolsSeparator() override { return p_.toolsSeparator; }
    QAction* HelpItem() override { return p_.helpItem; }
    QMenu* LinksMenu() override { return p_.linksMenu; }
    void OpenWithDesktop(const std::string& target, const std::string& caption, const std::string& lead) override {
        p_.parts->Desktop().Open(target, caption, lead);
    }
    bool StartTool(const std::vector<std::string>& argv, const std::string& workFolder, const std::string& caption,
                   const std::string& lead) override {
        return p_.parts->Desktop().Run(argv, workFolder, caption, lead);
    }

    // Without an active tab the values stay at their defaults. A tab that has no editor still
    // gives its file names, but no selection and no word.
    ToolMacroValues EditorMacroValues() override {
        ToolMacroValues v;
        const int tab = ActiveCodeTab();
        if (tab < 0) return v;
        v.File = Code().GetFileName(tab);
        v.ShortFile = platform::path::fileName(v.File);
        if (TFifSynEdit* e = Code().GetEditor(tab)) {
            v.Selection = e->SelText();
            v.SelectWord = WordAtColumn(e->LineText(e->CaretY()), e->CaretX());
        }
        return v;
    }

    // ---- BuildCommandsWindow ----
    VeskProject& Project() override { return *ide_.Project; }
    // Read through the IDE state on each call, as the project is, so an object replaced there is
    // picked up without rebuilding the host.
    BuildOptions& Options() override { return *ide_.Options; }
    std::string TempFolder() const override { return ide_.TempFolder; }

    int CodeTabCount() const override { return Code().PageCount(); }
    int ActiveCodeTab() const override { return Code().ActivePageIndex(); }
    std::string CodeTabFile(int tab) const override { return Code().GetFileName(tab); }
    std::string CodeTabTitle(int tab) const override { return Code().GetTabTitle(tab); }
    // A tab without an editor counts as unmodified, and setting its mark does nothing.
    bool CodeTabModified(int tab) const override {
        TFifSynEdit* e = Code().GetEditor(tab);
        return e && e->Modified();
    }
    void SetCodeTabModified(int tab, bool modified) override {
        if (TFifSynEdit* e = Code().GetEditor(tab)) e->SetModified(modified);
    }
    bool CodeTabWasModified(int tab) const override {
        TFifSynEdit* e = Code().GetEditor(tab);
        return e && e->WasModified;
    }
    int SaveCodeTab(int tab) override { return Code().SaveTab(tab); }
    // Writes the text without touching the modified mark, which SetCodeTabModified changes
    // separately. A page without an editor gives false and leaves the reason as it was.
    bool WriteCodeTab(int tab, const std::string& file, std::string& reason) override {
        TFifSynEdit* e = Code().GetEditor(tab);
        if (!e || !e->SaveToFile(platform::path::toNative(file), reason)) return false;
        // The page's own file holds its text now (a copy elsewhere is no file of the page).
        if (Document* page = Code().TabDocument(tab); page && page->FileName() == file)
            Code().Host().Documents().NoteFile(*page);
        return true;
    }
    void SaveModifiedProjectFiles() override { Code().SaveModifiedProjectFiles(); }
    void OpenCodeFile(const std::string& file, int line) override { Code().OpenFile(file, line); }
    // Works on whichever editor is active, so the file has to be opened in front first, for
    // instance by OpenCodeFile.
    void MarkErrorLine(int line, int column) override {
        if (TFifSynEdit* e = Code().GetActiveEditor()) e->SetCaretX(column);
        Code().SetErrorLine(line);
        if (TFifSynEdit* e = Code().GetActiveEditor()) e->update();
    }

    void OpenLadder(const std::string& file) override { ladder_.OpenLadder(*ide_.Project, file); }
    bool HasActiveLadderEditor() const override { return ladder_.HasActiveEditor(); }
    bool SelectLadderPosition(int line, int row, int column) override {
        return ladder_.SelectPosition(line, row, column);
    }
    void ScrollLadderToSelection() override { ladder_.ScrollToSelection(); }
    // Succeeds when the first screen tab belongs to setFile. If it does not, the file is opened
    // and the test is made again, since opening may not have brought it up. Screens count from 1
    // and tabs from 0, so screen 2 activates tab 1; a number out of range leaves the tab as it is
    // and still returns true.
    bool ShowScreen(const std::string& setFile, int screen) override {
        ScreenWindowService& screens = screen_;
        auto shown = [&] { return screens.TabCount() > 0 && platform::path::sameFile(screens.GetFileName(0), setFile); };
        if (!shown()) p_.parts->Files().OpenByKind(setFile);
        if (!shown()) return false;
        if (screen >= 1 && screen <= screens.TabCount()) screens.ActivateTab(screen - 1);
        return true;
    }

    // Goes through the menu item, so saving follows the same path as the user's own command and
    // nothing happens while that item is disabled.
    void SaveActiveFile() override {
        QAction* save = p_.saveItem;
        if (save && save->isEnabled()) save->trigger();
    }
    void ResetProjectDefaults() override { p_.project->ResetProjectDefaults(); }
    // Needs the tree to have the focus as well as a selected current item, so a selection left
    // behind while the user works elsewhere does not count. The node number is read from the
    // item's user data, and node is untouched on false.
    bool ProjectTreeSelection(int& node) const override {
        QTreeWidget* tree = p_.projectTree;
        QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr;
        if (!tree || !tree->hasFocus() || !item || !item->isSelected()) return false;
        node = item->data(0, Qt::UserRole).toInt();
        return true;
    }
    void RefreshProjectTree() override { p_.project->RefreshProjectTree(); }
    void SaveProjectIfNamed() override { p_.project->SaveProjectIfNamed(); }
    void SyncEditorEntryFlags() override { p_.project->SyncEditorEntryFlags(); }
    void SaveAllFiles() override { p_.parts->Files().SaveAllFiles(); }
    void SetBuildSummary(const std::string& text) override { frame_.SetStatus(2, platform::displayText(text)); }
    // isHidden looks at the widget's own state, whereas isVisible would also be false while a
    // parent window is not shown. The two button tests below rely on the same difference.
    bool OutputPanelVisible() const override { return !p_.outputPanel->isHidden(); }
    void ToggleOutputPanel() override { p_.layout->ToggleOutputPanel(); }
    int MessageRowCount() const override { return p_.messageList->topLevelItemCount(); }
    // The line text comes from the second column. An item below the top level has the index -1 and
    // gives false, though row and lineText are already overwritten by then.
    bool SelectedMessageRow(int& row, std::string& lineText) const override {
        QTreeWidgetItem* item = p_.messageList->currentItem();
        if (!item || !item->isSelected()) return false;
        row = p_.messageList->indexOfTopLevelItem(item);
        lineText = platform::fromQString(item->text(1));
        return row >= 0;
    }
    bool BuildButtonVisible() const override { return !p_.buildButton->isHidden(); }
    bool CompileButtonVisible() const override { return !p_.compileButton->isHidden(); }
    void SelectView(qelmo::Window window) override { frame_.SelectWindow(window); }

private:
    // Asks for the code window on each use instead of keeping it, and is const so that the const
    // queries above can call it.
    TTextEditForm& Code() const { return p_.parts->CodeWindow(); }
    ShellFrame& frame_;
    IdeState& ide_;
    LadderWindowService& ladder_;
    ScreenWindowService& screen_;
    const BuildPanels p_;
};


// The host moves into the service and lives as long as it does, so the frame, state, services and
// widgets passed in must not be destroyed before the returned object.
std::unique_ptr<BuildService> MakeMainBuild(ShellFrame& frame, IdeState& ide, LadderWindowService& ladder,
                                            ScreenWindowService& screen, const BuildPanels& panels) {
    return std::make_unique<TBuildService>(std::make_unique<MainBuildHost>(frame, ide, ladder, screen, panels));
}

}  // namespace qelmo
