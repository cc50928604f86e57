#include "qelmo/shell/commandtable.h"

#include <array>
#include <iterator>
#include <vector>

#include "qelmo/project/screenfieldkinds.h"

namespace qelmo {
namespace {

// Menus in order: each menu row is followed somewhere below by the rows that
// name it as their parent, in the order the menu shows them.
constexpr MenuCommand kMenuCommands[] = {
    {"", "File1", "&File", "", "", kCmdTopMenu | kCmdSubmenu, 0, ""},
    {"File1", "New1", "&New", "Ctrl+N", "NewButtonClick", kCmdNone, 0, ""},
    {"File1", "-", "-", "", "", kCmdSeparator, 0, ""},
    {"File1", "Open1", "&Open", "Ctrl+O", "SpeedButton2Click", kCmdNone, 0, ""},
    {"File1", "OpenProject1", "Open &Project", "", "OpenProject1Click", kCmdNone, 0, ""},
    {"File1", "Reload1", "&Reload File", "", "Reload1Click", kCmdNone, 0, ""},
    {"File1", "-", "-", "", "", kCmdSeparator, 0, ""},
    {"File1", "SaveAll1", "Save &All", "Ctrl+Shift+S", "SaveAllButtonClick", kCmdNone, 0, ""},
    {"File1", "Save1", "&Save", "Ctrl+S", "Save1Click", kCmdNone, 0, ""},
    {"File1", "SaveAs1", "Save As..", "", "SaveAs1Click", kCmdNone, 0, ""},
    {"File1", "SaveProject1", "Save Project", "", "SaveProject1Click", kCmdHidden, 0, ""},
    {"File1", "SaveProjectAs1", "Save Project As..", "", "SaveProjectAs1Click", kCmdNone, 0, ""},
    {"File1", "-", "-", "", "", kCmdSeparator, 0, ""},
    {"File1", "Print1", "&Print", "Ctrl+P", "Print1Click", kCmdNone, 0, ""},
    {"File1", "PrintPreview1", "Print Pre&view", "", "PrintPreview1Click", kCmdNone, 0, ""},
    {"File1", "PrintSetup1", "Print Set&up", "", "PrintSetup1Click", kCmdNone, 0, ""},
    {"File1", "PageSetup1", "Pa&ge Setup", "", "PageSetup1Click", kCmdNone, 0, ""},
    {"File1", "-", "-", "", "", kCmdSeparator, 0, ""},
    {"File1", "Close1", "&Close", "", "Close1Click", kCmdNone, 0, ""},
    {"File1", "CloseAll1", "Close All", "", "CloseAll1Click", kCmdNone, 0, ""},
    {"File1", "-", "-", "", "", kCmdSeparator, 0, ""},
    {"File1", "RecentProjects1", "Recent Projects", "", "", kCmdSubmenu, 0, ""},
    {"RecentProjects1", "reopenproj1", "(Empty)", "", "reopenproj1Click", kCmdDisabled, 0, ""},
    {"RecentProjects1", "reopenproj2", "", "", "reopenproj1Click", kCmdHidden, 1, ""},
    {"RecentProjects1", "reopenproj3", "", "", "reopenproj1Click", kCmdHidden, 2, ""},
    {"RecentProjects1", "reopenproj4", "", "", "reopenproj1Click", kCmdHidden, 3, ""},
    {"RecentProjects1", "reopenproj5", "", "", "reopenproj1Click", kCmdHidden, 4, ""},
    {"RecentProjects1", "reopenproj6", "", "", "reopenproj1Click", kCmdHidden, 5, ""},
    {"RecentProjects1", "reopenproj7", "", "", "reopenproj1Click", kCmdHidden, 6, ""},
    {"RecentProjects1", "reopenproj8", "", "", "reopenproj1Click", kCmdHidden, 7, ""},
    {"File1", "RecentFiles1", "Recent Files", "", "", kCmdSubmenu, 0, ""},
    {"RecentFiles1", "reopenfile1", "(Empty)", "", "reopenfile1Click", kCmdDisabled, 0, ""},
    {"RecentFiles1", "reopenfile2", "", "", "reopenfile1Click", kCmdHidden, 1, ""},
    {"RecentFiles1", "reopenfile3", "", "", "reopenfile1Click", kCmdHidden, 2, ""},
    {"RecentFiles1", "reopenfile4", "", "", "reopenfile1Click", kCmdHidden, 3, ""},
    {"RecentFiles1", "reopenfile5", "", "", "reopenfile1Click", kCmdHidden, 4, ""},
    {"RecentFiles1", "reopenfile6", "", "", "reopenfile1Click", kCmdHidden, 5, ""},
    {"RecentFiles1", "reopenfile7", "", "", "reopenfile1Click", kCmdHidden, 6, ""},
    {"RecentFiles1", "reopenfile8", "", "", "reopenfile1Click", kCmdHidden, 7, ""},
    {"File1", "-", "-", "", "", kCmdSeparator, 0, ""},
    {"File1", "Exit1", "&Exit", "", "Exit1Click", kCmdNone, 0, ""},
    {"", "Edit1", "&Edit", "", "", kCmdTopMenu | kCmdSubmenu, 0, ""},
    {"Edit1", "Undo1", "&Undo", "Ctrl+Z", "Undo1Click", kCmdNone, 0, ""},
    {"Edit1", "Redo1", "&Redo", "Ctrl+Y", "Redo1Click", kCmdNone, 0, ""},
    {"Edit1", "-", "-", "", "", kCmdSeparator, 0, ""},
    {"Edit1", "Cut1", "&Cut", "Ctrl+X", "Cut1Click", kCmdNone, 0, ""},
    {"Edit1", "Copy1", "C&opy", "Ctrl+C", "Copy1Click", kCmdNone, 0, ""},
    {"Edit1", "Paste1", "&Paste", "Ctrl+V", "Paste1Click", kCmdNone, 0, ""},
    {"Edit1", "-", "-", "", "", kCmdSeparator, 0, ""},
    {"Edit1", "SelectAll1", "&Select All", "", "SelectAll1Click", kCmdNone, 0, ""},
    {"Edit1", "-", "-", "", "", kCmdSeparator, 0, ""},
    {"Edit1", "GotoLine1", "Goto &Line", "Ctrl+G", "GotoLine1Click", kCmdNone, 0, ""},
    {"Edit1", "Bookmarks1", "Bookmarks", "", "", kCmdSubmenu, 0, ""},
    {"Bookmarks1", "PlaceBookmark1", "Place Bookmark", "", "PlaceBookmark1Click", kCmdNone, 0, ""},
    {"Bookmarks1", "GoToNextBookmark1", "Go To Next Bookmark", "", "GoToNextBookmark1Click", kCmdNone, 0, ""},
    {"Bookmarks1", "ClearBookmarks1", "Clear Bookmarks", "", "ClearBookmarks1Click", kCmdNone, 0, ""},
    {"Bookmarks1", "-", "-", "", "", kCmdSeparator, 0, ""},
    {"Edit1", "Case1", "Case", "", "", kCmdSubmenu, 0, ""},
    {"Case1", "Upper1", "Upper", "", "Upper1Click", kCmdNone, 0, ""},
    {"Case1", "Lower1", "Lower", "", "Lower1Click", kCmdNone, 0, ""},
    {"Case1", "Invert1", "Invert", "", "Invert1Click", kCmdNone, 0, ""},
    {"Edit1", "FileInformation1", "File Information", "", "FileInformation1Click", kCmdNone, 0, ""},
    {"Edit1", "-", "-", "", "", kCmdSeparator, 0, ""},
    {"Edit1", "Controls1", "Screen", "", "", kCmdSubmenu, 0, ""},
    {"Controls1", "Delete1", "&Delete Control", "", "Delete1Click", kCmdNone, 0, ""},
    {"Controls1", "LockControl1", "Lock Control", "", "LockControl1Click", kCmdNone, 0, ""},
    {"Controls1", "BringToFront1", "Bring To Front", "", "BringToFront1Click", kCmdNone, 0, ""},
    {"Controls1", "SendToBack1", "Send To Back", "", "SendToBack1Click", kCmdNone, 0, ""},
    {"Edit1", "-", "-", "", "", kCmdSeparator, 0, ""},
    {"Edit1", "CommentCode1", "(Un)Comment Code", "Ctrl+/", "CommentCode1Click", kCmdNone, 0, ""},
    {"Edit1", "ShiftRight1", "Shift Right", "Ctrl+Shift+Right", "ShiftRight1Click", kCmdNone, 0, ""},
    {"Edit1", "ShiftLeft1", "Shift Left", "Ctrl+Shift+Left", "ShiftLeft1Click", kCmdNone, 0, ""},
    {"", "View1", "&View", "", "", kCmdTopMenu | kCmdSubmenu, 0, ""},
    {"View1", "ProjectManager2", "&Project Manager", "F11", "SBPropOnOffClick", kCmdNone, 0, ""},
    {"View1", "Toolbar4", "&Toolbar", "", "SBToolOnOffClick", kCmdNone, 0, ""},
    {"View1", "CompilerOutput1", "&Compiler Output", "", "SBOutputOnOffClick", kCmdNone, 0, ""},
    {"View1", "Other1", "&Other", "", "", kCmdSubmenu, 0, ""},
    {"Other1", "TabBar1", "Tab Bar", "", "TabBar1Click", kCmdChecked, 0, ""},
    {"Other1", "StatusBar1", "Status Bar", "", "StatusBar1Click", kCmdChecked, 0, ""},
    {"Other1", "CodeWindowSidebar1", "Code Window Sidebar", "", "CodeWindowSidebar1Click", kCmdNone, 0, ""},
    {"View1", "Toolbar3", "Toolbar &Style", "", "", kCmdSubmenu, 0, ""},
    {"Toolbar3", "LargeIcons1", "Large Buttons", "", "LargeIcons1Click", kCmdChecked | kCmdRadio1, 0, ""},
    {"Toolbar3", "SmallIcons1", "Small Buttons", "", "SmallIcons1Click", kCmdRadio1, 0, ""},
    {"Toolbar3", "-", "-", "", "", kCmdSeparator, 0, ""},
    {"Toolbar3", "EditOptions1", "Edit Options", "", "EditOptions1Click", kCmdNone, 0, ""},
    {"", "Search1", "&Search", "", "", kCmdTopMenu | kCmdSubmenu, 0, ""},
    {"Search1", "Find1", "&Find", "Ctrl+F", "Find1Click", kCmdNone, 0, ""},
    {"Search1", "FindAgain1", "Find &Again", "F3", "FindAgain1Click", kCmdNone, 0, ""},
    {"Search1", "Replace1", "&Replace", "Ctrl+R", "Replace1Click", kCmdNone, 0, ""},
    {"", "Project1", "&Project", "", "", kCmdTopMenu | kCmdSubmenu | kCmdHidden, 0, ""},
    {"Project1", "Run1", "&Run", "F9", "RunButtonClick", kCmdHidden, 0, ""},
    {"Project1", "Parameters1", "&Parameters", "", "Parameters1Click", kCmdHidden, 0, ""},
    {"Project1", "Information1", "&Information", "", "ProjectInfo1Click", kCmdNone, 0, ""},
    {"Project1", "Compile1", "&Compile", "Alt+F9", "Compile1Click", kCmdHidden, 0, ""},
    {"Project1", "Make1", "&Make", "Ctrl+F9", "Make1Click", kCmdHidden, 0, ""},
    {"Project1", "Build", "&Build", "F9", "BuildClick", kCmdNone, 0, ""},
    {"Project1", "Rebuild1", "R&ebuild All", "F10", "RefreshSML", kCmdNone, 0, ""},
    {"Project1", "ReLink1", "Re-&Link", "", "ReLink1Click", kCmdHidden, 0, ""},
    {"Project1", "NewSourceFile1", "&New Source File", "Ctrl+Shift+N", "tbProjectNewClick", kCmdNone, 0, ""},
    {"Project1", "AddSourceFile1", "&Add File", "", "tbProjectAddClick", kCmdNone, 0, ""},
    {"Project1", "RemoveFile2", "Remove &File", "", "tbProjectDelClick", kCmdNone, 0, ""},
    {"Project1", "NewDocumentation2", "New Documentation (HTML)", "", "NewDocumentation1Click", kCmdNone, 0, ""},
    {"Project1", "AddDocumentation2", "Add Documentation", "", "AddDocumentation1Click", kCmdNone, 0, ""},
    {"Project1", "AddNonCompileFile1", "Add Miscellaneous File", "", "", kCmdHidden, 0, ""},
    {"Project1", "ProjectOptions", "Project Options", "", "ProjectOptionsClick", kCmdNone, 0, ""},
    {"", "Tools1", "&Tools", "", "", kCmdTopMenu | kCmdSubmenu, 0, ""},
    {"Tools1", "Options1", "&Options", "", "Options1Click", kCmdNone, 0, ""},
    {"Tools1", "PresetProjectOptions1", "&Preset Project Options..", "", "PresetProjectOptions1Click", kCmdHidden, 0, ""},
    {"Tools1", "SyntaxHighlighting1", "&Syntax Highlighting", "", "", kCmdSubmenu, 0, ""},
    {"SyntaxHighlighting1", "C1", "C++", "", "C1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "Pascal1", "Pascal", "", "Pascal1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "Fortran1", "Fortran", "", "Fortran1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "Java1", "Java", "", "Java1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "VB1", "VB", "", "VB1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "Css1", "CSS", "", "Css1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "HTML1", "HTML", "", "HTML1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "JavaScript1", "JavaScript", "", "JavaScript1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "PHP1", "PHP", "", "PHP1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "VBScript1", "VB Script", "", "VBScript1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "XML1", "XML", "", "XML1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "AWK1", "AWK", "", "AWK1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "Perl1", "Perl", "", "Perl1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "Python1", "Python", "", "Python1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "TclTk1", "TclTk", "", "TclTk1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "FoxPro1", "FoxPro", "", "FoxPro1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "SQL1", "SQL", "", "SQL1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "Asm1", "Asm", "", "Asm1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "Ini1", "Ini", "", "Ini1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "QV1", "QV", "", "QV1Click", kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "None1", "None", "", "None1Click", kCmdChecked, 0, ""},
    {"Tools1", "InsertCode1", "&Insert Code", "", "", kCmdSubmenu | kCmdHidden, 0, ""},
    {"InsertCode1", "DefaultCConsoleProgram1", "Default QV Program", "", "", kCmdNone, 0, ""},
    {"InsertCode1", "BasicHTMLPage1", "Basic HTML Page", "", "BasicHTMLPage1Click", kCmdNone, 0, ""},
    {"Tools1", "QuickFunctionSearch1", "&Quick Function Search", "F4", "QuickFunctionSearch1Click", kCmdHidden, 0, ""},
    {"Tools1", "-", "-", "", "", kCmdSeparator, 0, ""},
    {"Tools1", "Qelmom", "Qelmom - Download", "F8", "QelmomClick", kCmdNone, 0, ""},
    {"Tools1", "N_ToolsSeparator", "-", "", "", kCmdSeparator | kCmdHidden, 0, ""},
    {"Tools1", "Tool11", "Tool 1", "", "Tool11Click", kCmdNone, 0, ""},
    {"Tools1", "Tool21", "Tool 2", "", "Tool11Click", kCmdHidden, 1, ""},
    {"Tools1", "Tool31", "Tool 3", "", "Tool11Click", kCmdHidden, 2, ""},
    {"Tools1", "Tool41", "Tool 4", "", "Tool11Click", kCmdHidden, 3, ""},
    {"Tools1", "Tool51", "Tool 5", "", "Tool11Click", kCmdHidden, 4, ""},
    {"Tools1", "Tool61", "Tool 6", "", "Tool11Click", kCmdHidden, 5, ""},
    {"Tools1", "Tool71", "Tool 7", "", "Tool11Click", kCmdHidden, 6, ""},
    {"Tools1", "Tool81", "Tool 8", "", "Tool11Click", kCmdHidden, 7, ""},
    {"Tools1", "Tool91", "Tool 9", "", "Tool11Click", kCmdHidden, 8, ""},
    {"Tools1", "Tool101", "Tool 10", "", "Tool11Click", kCmdHidden, 9, ""},
    {"", "Window1", "&Window", "", "", kCmdTopMenu | kCmdSubmenu, 0, ""},
    {"Window1", "Form1", "&Form", "", "Form1Click", kCmdNone, 0, ""},
    {"Window1", "Editor1", "&Editor", "", "Editor1Click", kCmdNone, 0, ""},
    {"Window1", "Ladder1", "&Ladder", "", "Ladder1Click", kCmdNone, 0, ""},
    {"Window1", "Output1", "&Output", "", "Output1Click", kCmdHidden, 0, ""},
    {"Window1", "Tile1", "Tile", "", "Tile1Click", kCmdNone, 0, ""},
    {"Window1", "Cascade1", "Cascade", "", "Cascade1Click", kCmdNone, 0, ""},
    {"Window1", "Switch1", "Switch", "", "Switch1Click", kCmdNone, 0, ""},
    {"Window1", "ProjectManager1", "Project Manager", "", "", kCmdSubmenu, 0, ""},
    {"ProjectManager1", "Left1", "Left", "", "Left1Click", kCmdChecked, 0, ""},
    {"ProjectManager1", "Right1", "Right", "", "Right1Click", kCmdNone, 0, ""},
    {"Window1", "CompilerOutputView1", "Compiler Output View", "", "", kCmdSubmenu, 0, ""},
    {"CompilerOutputView1", "ErrorWarningView1", "Error/Warning View", "", "ErrorWarningView1Click", kCmdChecked, 0, ""},
    {"CompilerOutputView1", "RawOutputView1", "Raw Output View", "", "RawOutputView1Click", kCmdNone, 0, ""},
    {"", "Monitor1", "&Monitor", "", "", kCmdTopMenu | kCmdSubmenu, 0, ""},
    {"Monitor1", "MonitorStart", "&Watch List", "Ctrl+W", "MonitorStartClick", kCmdNone, 0, "(CTRL+W)"},
    {"", "Help1", "&Help", "", "", kCmdTopMenu | kCmdSubmenu, 0, ""},
    {"Help1", "Help2", "&Help", "", "Help2Click", kCmdNone, 0, ""},
    {"Help1", "CheckForUpdates1", "Check For Updates", "", "CheckForUpdates1Click", kCmdHidden, 0, ""},
    {"Help1", "Links1", "Links", "", "", kCmdSubmenu, 0, ""},
    {"Help1", "-", "-", "", "", kCmdSeparator, 0, ""},
    {"Help1", "About1", "&About", "", "About1Click", kCmdNone, 0, ""},
    {"", "ToolbarPopup", "", "", "", kCmdPopup | kCmdSubmenu, 0, ""},
    {"ToolbarPopup", "SmallIcons2", "Small", "", "SmallIcons1Click", kCmdNone, 0, ""},
    {"ToolbarPopup", "LargeIcons2", "Large", "", "LargeIcons1Click", kCmdChecked, 0, ""},
    {"ToolbarPopup", "-", "-", "", "", kCmdSeparator, 0, ""},
    {"ToolbarPopup", "EditOptions2", "Edit Options", "", "EditOptions1Click", kCmdNone, 0, ""},
    {"ToolbarPopup", "Toolbar5", "Hide Toolbar", "", "Toolbar5Click", kCmdNone, 0, ""},
    {"", "StatusTabBarPopup", "", "", "", kCmdPopup | kCmdSubmenu, 0, ""},
    {"StatusTabBarPopup", "TabBar2", "Tab Bar", "", "TabBar1Click", kCmdChecked, 0, ""},
    {"StatusTabBarPopup", "StatusBar2", "Status Bar", "", "StatusBar1Click", kCmdChecked, 0, ""},
    {"", "RecentsPopup", "", "", "", kCmdPopup | kCmdSubmenu, 0, ""},
    {"RecentsPopup", "Ereopenproj1", "(None)", "", "reopenproj1Click", kCmdDisabled, 0, ""},
    {"RecentsPopup", "Ereopenproj2", "", "", "reopenproj1Click", kCmdHidden, 1, ""},
    {"RecentsPopup", "Ereopenproj3", "", "", "reopenproj1Click", kCmdHidden, 2, ""},
    {"RecentsPopup", "Ereopenproj4", "", "", "reopenproj1Click", kCmdHidden, 3, ""},
    {"RecentsPopup", "Ereopenproj5", "", "", "reopenproj1Click", kCmdHidden, 4, ""},
    {"RecentsPopup", "Ereopenproj6", "", "", "reopenproj1Click", kCmdHidden, 5, ""},
    {"RecentsPopup", "Ereopenproj7", "", "", "reopenproj1Click", kCmdHidden, 6, ""},
    {"RecentsPopup", "Ereopenproj8", "", "", "reopenproj1Click", kCmdHidden, 7, ""},
    {"RecentsPopup", "N27", "-", "", "", kCmdSeparator, 0, ""},
    {"RecentsPopup", "Ereopenfile1", "(None)", "", "reopenfile1Click", kCmdDisabled, 0, ""},
    {"RecentsPopup", "Ereopenfile2", "", "", "reopenfile1Click", kCmdHidden, 1, ""},
    {"RecentsPopup", "Ereopenfile3", "", "", "reopenfile1Click", kCmdHidden, 2, ""},
    {"RecentsPopup", "Ereopenfile4", "", "", "reopenfile1Click", kCmdHidden, 3, ""},
    {"RecentsPopup", "Ereopenfile5", "", "", "reopenfile1Click", kCmdHidden, 4, ""},
    {"RecentsPopup", "Ereopenfile6", "", "", "reopenfile1Click", kCmdHidden, 5, ""},
    {"RecentsPopup", "Ereopenfile7", "", "", "reopenfile1Click", kCmdHidden, 6, ""},
    {"RecentsPopup", "Ereopenfile8", "", "", "reopenfile1Click", kCmdHidden, 7, ""},
    {"", "ProjectViewPopup", "", "", "", kCmdPopup | kCmdSubmenu, 0, ""},
    {"ProjectViewPopup", "OpenFile1", "Open File", "", "OpenFile1Click", kCmdNone, 0, ""},
    {"ProjectViewPopup", "OpenExternal1", "Open External", "", "OpenExternal1Click", kCmdNone, 0, ""},
    {"ProjectViewPopup", "ViewinWebBrowser1", "View In Web Browser", "", "ViewinWebBrowser1Click", kCmdHidden, 0, ""},
    {"ProjectViewPopup", "N_OpenSeparator", "-", "", "", kCmdSeparator, 0, ""},
    {"ProjectViewPopup", "FileInfo1", "File Info", "", "FileInfo1Click", kCmdNone, 0, ""},
    {"ProjectViewPopup", "RemoveFile1", "Remove File", "", "tbProjectDelClick", kCmdNone, 0, ""},
    {"ProjectViewPopup", "-", "-", "", "", kCmdSeparator, 0, ""},
    {"ProjectViewPopup", "NewSourceFile2", "New Source File", "", "tbProjectNewClick", kCmdNone, 0, ""},
    {"ProjectViewPopup", "AddSourceFile2", "Add Source File", "", "tbProjectAddClick", kCmdNone, 0, ""},
    {"ProjectViewPopup", "NewLadderFile", "New Ladder Main File", "", "NewLadderFileClick", kCmdNone, 0, ""},
    {"ProjectViewPopup", "NewLadderSBRFile", "New Ladder Subroutine File", "", "NewLadderSBRFileClick", kCmdHidden, 0, ""},
    {"ProjectViewPopup", "AddLadderFile", "Add Ladder Main File", "", "", kCmdDisabled, 0, "NOT AVALIABLE"},
    {"ProjectViewPopup", "AddLadderSBRFile", "Add Ladder Subroutine File", "", "", kCmdDisabled | kCmdHidden, 0,
     "NOT AVALIABLE"},
    {"ProjectViewPopup", "NewScreenFile1", "New IHM Screen", "", "NewScreenFile1Click", kCmdNone, 0, ""},
    {"ProjectViewPopup", "AddScreenFile1", "Add IHM Screen", "", "", kCmdDisabled, 0, "NOT AVALIABLE"},
    {"ProjectViewPopup", "-", "-", "", "", kCmdSeparator, 0, ""},
    {"ProjectViewPopup", "NewDocumentation1", "New Documentation (HTML)", "", "NewDocumentation1Click", kCmdNone, 0, ""},
    {"ProjectViewPopup", "AddDocumentation1", "Add Documentation", "", "AddDocumentation1Click", kCmdNone, 0, ""},
    {"ProjectViewPopup", "-", "-", "", "", kCmdSeparator, 0, ""},
    {"ProjectViewPopup", "ProjectInfo1", "Project Info", "", "ProjectInfo1Click", kCmdNone, 0, ""},
    {"ProjectViewPopup", "Refresh1", "Refresh", "", "tbProjectRefreshClick", kCmdNone, 0, ""},
    {"", "NewFilePopup", "", "", "", kCmdPopup | kCmdSubmenu, 0, ""},
    {"", "AddFilePopup", "", "", "", kCmdPopup | kCmdSubmenu, 0, ""},
    {"", "FontOptPopup", "", "", "", kCmdPopup | kCmdSubmenu, 0, ""},
};

constexpr ToolButtonCommand kToolButtons[] = {
    {ButtonPlace::ToolBar, "NewButton", "New", "New Project/File (CTRL+N)", "NewButtonClick", kCmdNone, ""},
    {ButtonPlace::ToolBar, "OpenButton", "Open", "Open Project/File (CTRL+O)", "SpeedButton2Click", kCmdNone, ""},
    {ButtonPlace::ToolBar, "SpeedButton3", "", "", "SpeedButton3Click", kCmdNone, ""},
    {ButtonPlace::ToolBar, "SaveButton", "Save", "Save (CTRL+S)", "Save1Click", kCmdNone, ""},
    {ButtonPlace::ToolBar, "SaveAllButton", "Save All", "Save All", "SaveAllButtonClick", kCmdNone, ""},
    {ButtonPlace::ToolBar, "PrintButton", "Print", "Print (CTRL+P)", "PrintButtonClick", kCmdNone, ""},
    {ButtonPlace::ToolBar, "QelmomButton", "Qelmom", "Download (F8)", "QelmomButtonClick", kCmdNone, ""},
    {ButtonPlace::ToolBar, "CompileButton", "Compile", "Compile (F9)", "Compile1Click", kCmdNone, ""},
    {ButtonPlace::ToolBar, "MakeButton", "Make", "Make", "Make1Click", kCmdHidden | kCmdDisabled, ""},
    {ButtonPlace::ToolBar, "BuildButton", "Build", "Build (F9)", "Rebuild1Click", kCmdHidden, ""},
    {ButtonPlace::ToolBar, "RunButton", "Run", "Run Application", "RunButtonClick", kCmdHidden | kCmdDisabled, ""},
    {ButtonPlace::EditGroup, "CutButton", "Cut", "Cut (CTRL+X)", "Cut1Click", kCmdNone, ""},
    {ButtonPlace::EditGroup, "CopyButton", "Copy", "Copy (CTRL+C)", "Copy1Click", kCmdNone, ""},
    {ButtonPlace::EditGroup, "PasteButton", "Paste", "Paste (CTRL+V)", "Paste1Click", kCmdNone, ""},
    {ButtonPlace::EditGroup, "NewFindTextButton", "Search", "Search (CTRL+F)", "FindTextButtonClick", kCmdNone, ""},
    {ButtonPlace::EditGroup, "ReplaceTextButton", "Replace", "Replace (CTRL+R)", "ReplaceTextButtonClick", kCmdNone, ""},
    {ButtonPlace::ProjectBar, "tbProjectNew", "", "New File", "tbProjectNewClick", kCmdNone, ""},
    {ButtonPlace::ProjectBar, "tbProjectAdd", "", "Add File", "tbProjectAddClick", kCmdNone, ""},
    {ButtonPlace::ProjectBar, "tbProjectDel", "", "Remove File", "tbProjectDelClick", kCmdNone, ""},
    {ButtonPlace::ProjectBar, "tbProjectAlign", "", "Align Project Manager Right", "tbProjectAlignClick", kCmdNone, ""},
    {ButtonPlace::ProjectBar, "tbProjectRefresh", "", "Refresh", "tbProjectRefreshClick", kCmdNone, ""},
    {ButtonPlace::MessagePanel, "SBPropOnOff", "", "Project Manager", "SBPropOnOffClick", kCmdNone, ""},
    {ButtonPlace::MessagePanel, "SBToolOnOff", "", "Toolbar", "SBToolOnOffClick", kCmdNone, ""},
    {ButtonPlace::MessagePanel, "SBOutputOnOff", "", "Compiler Output", "SBOutputOnOffClick", kCmdNone, ""},
    {ButtonPlace::MessagePanel, "SpeedButton12", "", "Project Options", "ProjectOptionsClick", kCmdNone, ""},
    {ButtonPlace::MessagePanel, "but_debug", "", "", "but_debugClick", kCmdHidden, ""},
    {ButtonPlace::OutputPanel, "SpeedButton19", "", "Switch View", "SpeedButton19Click", kCmdNone, ""},
    {ButtonPlace::LadderPalette, "SpeedButton4", "", "", "", kCmdRadio1 | kCmdChecked, ""},
    {ButtonPlace::LadderPalette, "SBcontact", "", "Insert Contact (1)", "SBcontactClick", kCmdRadio1, "SBFunc_ContNT"},
    {ButtonPlace::LadderPalette, "SBcontact_down", "", "Insert Contact down (2)", "SBcontact_downClick", kCmdRadio1, "SBFunc_ContPT"},
    {ButtonPlace::LadderPalette, "SBfunction", "", "Insert Function (3)", "SBfunctionClick", kCmdRadio1, "SBFunc_ContNT_Down"},
    {ButtonPlace::LadderPalette, "SBfunction_down", "", "Insert Function down (4)", "SBfunction_downClick", kCmdRadio1, "SBFunc_ContPT_Down"},
    {ButtonPlace::LadderPalette, "SBcoil", "", "Insert Coil (5)", "SBcoilClick", kCmdRadio1, "SBFunc_CoilNT"},
    {ButtonPlace::LadderPalette, "SBfunction_coil", "", "Insert Coil Function (6)", "SBfunction_coilClick", kCmdRadio1, "SBFunc_CoilPT"},
    {ButtonPlace::LadderPalette, "SBjump", "", "Insert Jump (7)", "SBjumpClick", kCmdNone, ""},
    {ButtonPlace::LadderPalette, "SBlabel", "", "Insert Label (8)", "SBlabelClick", kCmdNone, ""},
    {ButtonPlace::LadderPalette, "SBcall", "", "Insert Ladder Subroutine Call (9)", "SBcallClick", kCmdNone, ""},
    {ButtonPlace::LadderPalette, "SBreturn", "", "Insert Ladder Subroutine Return (0)", "SBreturnClick", kCmdDisabled, ""},
    {ButtonPlace::LadderPalette, "SBFunc_ContNT", "", "Insert a Positive Transition-sensing Coil", "SBFunc_ContNTClick", kCmdHidden, "SBcontact"},
    {ButtonPlace::LadderPalette, "SBFunc_ContPT", "", "", "SBFunc_ContPTClick", kCmdHidden, "SBcontact_down"},
    {ButtonPlace::LadderPalette, "SBFunc_ContNT_Down", "", "", "SBFunc_ContNT_DownClick", kCmdHidden, "SBfunction"},
    {ButtonPlace::LadderPalette, "SBFunc_ContPT_Down", "", "", "SBFunc_ContPT_DownClick", kCmdHidden, "SBfunction_down"},
    {ButtonPlace::LadderPalette, "SBFunc_CoilNT", "", "Insert a Negative Transition-sensing Coil", "SBFunc_CoilNTClick", kCmdHidden, "SBcoil"},
    {ButtonPlace::LadderPalette, "SBFunc_CoilPT", "", "Insert a Positive Transition-sensing Coil", "SBFunc_CoilPTClick", kCmdHidden, "SBfunction_coil"},
    {ButtonPlace::ScreenPalette, "SBPointer", "", "", "", kCmdRadio1 | kCmdChecked, ""},
    // The field kinds' buttons follow, from kScreenFieldKinds.
};

// The later work, by the windows and commands it builds.
constexpr const char* kNoWork = "nothing: the item has no work of its own";
constexpr const char* kAddedFromAddFile = "nothing: diagrams and screen sets are added from the Add File menu";
constexpr const char* kNoScreenLock = "nothing: a screen field has no lock";
constexpr const char* kNoScreenField = "nothing: the screen editor makes no such field";

constexpr PendingCommand kPendingCommands[] = {
    {"LockControl1", kNoScreenLock},
    {"AddNonCompileFile1", kNoWork},
    {"DefaultCConsoleProgram1", kNoWork},
    {"AddLadderFile", kAddedFromAddFile},
    {"AddLadderSBRFile", kAddedFromAddFile},
    {"AddScreenFile1", kAddedFromAddFile},
    {"CheckForUpdates1", "nothing: the program has no update service"},
    // The buttons of the field kinds the screen editor does not make follow.
};

// The fixed rows, then one palette button per field kind.
const std::vector<ToolButtonCommand>& AllToolButtons() {
    static const std::vector<ToolButtonCommand> all = [] {
        std::vector<ToolButtonCommand> rows(std::begin(kToolButtons), std::end(kToolButtons));
        for (const ScreenFieldKind& k : ScreenFieldKinds())
            rows.push_back({ButtonPlace::ScreenPalette, k.button, "", k.hint, "",
                            kCmdRadio1 | (k.MadeByEditor() ? kCmdNone : kCmdHidden), k.sharesPlaceOf});
        return rows;
    }();
    return all;
}

const std::vector<PendingCommand>& AllPendingCommands() {
    static const std::vector<PendingCommand> all = [] {
        std::vector<PendingCommand> rows(std::begin(kPendingCommands), std::end(kPendingCommands));
        for (const ScreenFieldKind& k : ScreenFieldKinds())
            if (!k.MadeByEditor()) rows.push_back({k.button, kNoScreenField});
        return rows;
    }();
    return all;
}

}  // namespace

std::span<const MenuCommand> MenuCommands() { return kMenuCommands; }
std::span<const ToolButtonCommand> ToolButtonCommands() { return AllToolButtons(); }

const MenuCommand* FindMenuCommand(std::string_view name) {
    for (const MenuCommand& c : kMenuCommands)
        if (name == c.name) return &c;
    return nullptr;
}

const ToolButtonCommand* FindToolButtonCommand(std::string_view name) {
    for (const ToolButtonCommand& c : AllToolButtons())
        if (name == c.name) return &c;
    return nullptr;
}

std::span<const PendingCommand> PendingCommands() { return AllPendingCommands(); }

const char* PendingWork(std::string_view name) {
    for (const PendingCommand& c : AllPendingCommands())
        if (name == c.name) return c.work;
    return nullptr;
}

}  // namespace qelmo
