#include "qelmo/shell/commandtable.h"

#include <array>
#include <iterator>
#include <string_view>
#include <vector>

#include "qelmo/project/screenfieldkinds.h"

namespace qelmo {
namespace {

// Menus in order: each menu row is followed somewhere below by the rows that
// name it as their parent, in the order the menu shows them.
constexpr MenuCommand kMenuCommands[] = {
    {"", "File1", "&File", "", CommandId::None, kCmdTopMenu | kCmdSubmenu, 0, ""},
    {"File1", "New1", "&New", "Ctrl+N", CommandId::New, kCmdNone, 0, ""},
    {"File1", "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"File1", "Open1", "&Open", "Ctrl+O", CommandId::Open, kCmdNone, 0, ""},
    {"File1", "OpenProject1", "Open &Project", "", CommandId::OpenProject, kCmdNone, 0, ""},
    {"File1", "Reload1", "&Reload File", "", CommandId::Reload, kCmdNone, 0, ""},
    {"File1", "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"File1", "SaveAll1", "Save &All", "Ctrl+Shift+S", CommandId::SaveAll, kCmdNone, 0, ""},
    {"File1", "Save1", "&Save", "Ctrl+S", CommandId::Save, kCmdNone, 0, ""},
    {"File1", "SaveAs1", "Save As..", "", CommandId::SaveAs, kCmdNone, 0, ""},
    {"File1", "SaveProject1", "Save Project", "", CommandId::SaveProject, kCmdHidden, 0, ""},
    {"File1", "SaveProjectAs1", "Save Project As..", "", CommandId::SaveProjectAs, kCmdNone, 0, ""},
    {"File1", "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"File1", "Print1", "&Print", "Ctrl+P", CommandId::Print, kCmdNone, 0, ""},
    {"File1", "PrintPreview1", "Print Pre&view", "", CommandId::PrintPreview, kCmdNone, 0, ""},
    {"File1", "PrintSetup1", "Print Set&up", "", CommandId::PrintSetup, kCmdNone, 0, ""},
    {"File1", "PageSetup1", "Pa&ge Setup", "", CommandId::PageSetup, kCmdNone, 0, ""},
    {"File1", "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"File1", "Close1", "&Close", "", CommandId::Close, kCmdNone, 0, ""},
    {"File1", "CloseAll1", "Close All", "", CommandId::CloseAll, kCmdNone, 0, ""},
    {"File1", "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"File1", "RecentProjects1", "Recent Projects", "", CommandId::None, kCmdSubmenu, 0, ""},
    {"RecentProjects1", "reopenproj1", "(Empty)", "", CommandId::ReopenProject, kCmdDisabled, 0, ""},
    {"RecentProjects1", "reopenproj2", "", "", CommandId::ReopenProject, kCmdHidden, 1, ""},
    {"RecentProjects1", "reopenproj3", "", "", CommandId::ReopenProject, kCmdHidden, 2, ""},
    {"RecentProjects1", "reopenproj4", "", "", CommandId::ReopenProject, kCmdHidden, 3, ""},
    {"RecentProjects1", "reopenproj5", "", "", CommandId::ReopenProject, kCmdHidden, 4, ""},
    {"RecentProjects1", "reopenproj6", "", "", CommandId::ReopenProject, kCmdHidden, 5, ""},
    {"RecentProjects1", "reopenproj7", "", "", CommandId::ReopenProject, kCmdHidden, 6, ""},
    {"RecentProjects1", "reopenproj8", "", "", CommandId::ReopenProject, kCmdHidden, 7, ""},
    {"File1", "RecentFiles1", "Recent Files", "", CommandId::None, kCmdSubmenu, 0, ""},
    {"RecentFiles1", "reopenfile1", "(Empty)", "", CommandId::ReopenFile, kCmdDisabled, 0, ""},
    {"RecentFiles1", "reopenfile2", "", "", CommandId::ReopenFile, kCmdHidden, 1, ""},
    {"RecentFiles1", "reopenfile3", "", "", CommandId::ReopenFile, kCmdHidden, 2, ""},
    {"RecentFiles1", "reopenfile4", "", "", CommandId::ReopenFile, kCmdHidden, 3, ""},
    {"RecentFiles1", "reopenfile5", "", "", CommandId::ReopenFile, kCmdHidden, 4, ""},
    {"RecentFiles1", "reopenfile6", "", "", CommandId::ReopenFile, kCmdHidden, 5, ""},
    {"RecentFiles1", "reopenfile7", "", "", CommandId::ReopenFile, kCmdHidden, 6, ""},
    {"RecentFiles1", "reopenfile8", "", "", CommandId::ReopenFile, kCmdHidden, 7, ""},
    {"File1", "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"File1", "Exit1", "&Exit", "", CommandId::Exit, kCmdNone, 0, ""},
    {"", "Edit1", "&Edit", "", CommandId::None, kCmdTopMenu | kCmdSubmenu, 0, ""},
    {"Edit1", "Undo1", "&Undo", "Ctrl+Z", CommandId::Undo, kCmdNone, 0, ""},
    {"Edit1", "Redo1", "&Redo", "Ctrl+Y", CommandId::Redo, kCmdNone, 0, ""},
    {"Edit1", "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"Edit1", "Cut1", "&Cut", "Ctrl+X", CommandId::Cut, kCmdNone, 0, ""},
    {"Edit1", "Copy1", "C&opy", "Ctrl+C", CommandId::Copy, kCmdNone, 0, ""},
    {"Edit1", "Paste1", "&Paste", "Ctrl+V", CommandId::Paste, kCmdNone, 0, ""},
    {"Edit1", "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"Edit1", "SelectAll1", "&Select All", "", CommandId::SelectAll, kCmdNone, 0, ""},
    {"Edit1", "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"Edit1", "GotoLine1", "Goto &Line", "Ctrl+G", CommandId::GotoLine, kCmdNone, 0, ""},
    {"Edit1", "Bookmarks1", "Bookmarks", "", CommandId::None, kCmdSubmenu, 0, ""},
    {"Bookmarks1", "PlaceBookmark1", "Place Bookmark", "", CommandId::ToggleBookmark, kCmdNone, 0, ""},
    {"Bookmarks1", "GoToNextBookmark1", "Go To Next Bookmark", "", CommandId::NextBookmark, kCmdNone, 0, ""},
    {"Bookmarks1", "ClearBookmarks1", "Clear Bookmarks", "", CommandId::ClearBookmarks, kCmdNone, 0, ""},
    {"Bookmarks1", "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"Edit1", "Case1", "Case", "", CommandId::None, kCmdSubmenu, 0, ""},
    {"Case1", "Upper1", "Upper", "", CommandId::UpperCase, kCmdNone, 0, ""},
    {"Case1", "Lower1", "Lower", "", CommandId::LowerCase, kCmdNone, 0, ""},
    {"Case1", "Invert1", "Invert", "", CommandId::InvertCase, kCmdNone, 0, ""},
    {"Edit1", "FileInformation1", "File Information", "", CommandId::FileInformation, kCmdNone, 0, ""},
    {"Edit1", "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"Edit1", "Controls1", "Screen", "", CommandId::None, kCmdSubmenu, 0, ""},
    {"Controls1", "Delete1", "&Delete Control", "", CommandId::DeleteField, kCmdNone, 0, ""},
    {"Controls1", "LockControl1", "Lock Control", "", CommandId::None, kCmdNone, 0, ""},
    {"Controls1", "BringToFront1", "Bring To Front", "", CommandId::BringFieldToFront, kCmdNone, 0, ""},
    {"Controls1", "SendToBack1", "Send To Back", "", CommandId::SendFieldToBack, kCmdNone, 0, ""},
    {"Edit1", "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"Edit1", "CommentCode1", "(Un)Comment Code", "Ctrl+/", CommandId::CommentCode, kCmdNone, 0, ""},
    {"Edit1", "ShiftRight1", "Shift Right", "Ctrl+Shift+Right", CommandId::ShiftRight, kCmdNone, 0, ""},
    {"Edit1", "ShiftLeft1", "Shift Left", "Ctrl+Shift+Left", CommandId::ShiftLeft, kCmdNone, 0, ""},
    {"", "View1", "&View", "", CommandId::None, kCmdTopMenu | kCmdSubmenu, 0, ""},
    {"View1", "ProjectManager2", "&Project Manager", "F11", CommandId::ProjectManager, kCmdNone, 0, ""},
    {"View1", "Toolbar4", "&Toolbar", "", CommandId::Toolbar, kCmdNone, 0, ""},
    {"View1", "CompilerOutput1", "&Compiler Output", "", CommandId::CompilerOutput, kCmdNone, 0, ""},
    {"View1", "Other1", "&Other", "", CommandId::None, kCmdSubmenu, 0, ""},
    {"Other1", "TabBar1", "Tab Bar", "", CommandId::TabBar, kCmdChecked, 0, ""},
    {"Other1", "StatusBar1", "Status Bar", "", CommandId::StatusBar, kCmdChecked, 0, ""},
    {"Other1", "CodeWindowSidebar1", "Code Window Sidebar", "", CommandId::CodeSidebar, kCmdNone, 0, ""},
    {"View1", "Toolbar3", "Toolbar &Style", "", CommandId::None, kCmdSubmenu, 0, ""},
    {"Toolbar3", "LargeIcons1", "Large Buttons", "", CommandId::LargeButtons, kCmdChecked | kCmdRadio1, 0, ""},
    {"Toolbar3", "SmallIcons1", "Small Buttons", "", CommandId::SmallButtons, kCmdRadio1, 0, ""},
    {"Toolbar3", "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"Toolbar3", "EditOptions1", "Edit Options", "", CommandId::EditGroup, kCmdNone, 0, ""},
    {"", "Search1", "&Search", "", CommandId::None, kCmdTopMenu | kCmdSubmenu, 0, ""},
    {"Search1", "Find1", "&Find", "Ctrl+F", CommandId::Find, kCmdNone, 0, ""},
    {"Search1", "FindAgain1", "Find &Again", "F3", CommandId::FindAgain, kCmdNone, 0, ""},
    {"Search1", "Replace1", "&Replace", "Ctrl+R", CommandId::Replace, kCmdNone, 0, ""},
    {"", "Project1", "&Project", "", CommandId::None, kCmdTopMenu | kCmdSubmenu | kCmdHidden, 0, ""},
    {"Project1", "Run1", "&Run", "F9", CommandId::Run, kCmdHidden, 0, ""},
    {"Project1", "Parameters1", "&Parameters", "", CommandId::Parameters, kCmdHidden, 0, ""},
    {"Project1", "Information1", "&Information", "", CommandId::ProjectInfo, kCmdNone, 0, ""},
    {"Project1", "Compile1", "&Compile", "Alt+F9", CommandId::Compile, kCmdHidden, 0, ""},
    {"Project1", "Make1", "&Make", "Ctrl+F9", CommandId::Make, kCmdHidden, 0, ""},
    {"Project1", "Build", "&Build", "F9", CommandId::Rebuild, kCmdNone, 0, ""},
    {"Project1", "Rebuild1", "R&ebuild All", "F10", CommandId::RebuildAll, kCmdNone, 0, ""},
    {"Project1", "ReLink1", "Re-&Link", "", CommandId::Make, kCmdHidden, 0, ""},
    {"Project1", "NewSourceFile1", "&New Source File", "Ctrl+Shift+N", CommandId::NewSourceFile, kCmdNone, 0, ""},
    {"Project1", "AddSourceFile1", "&Add File", "", CommandId::AddSourceFile, kCmdNone, 0, ""},
    {"Project1", "RemoveFile2", "Remove &File", "", CommandId::RemoveFile, kCmdNone, 0, ""},
    {"Project1", "NewDocumentation2", "New Documentation (HTML)", "", CommandId::NewDocumentation, kCmdNone, 0, ""},
    {"Project1", "AddDocumentation2", "Add Documentation", "", CommandId::AddDocumentation, kCmdNone, 0, ""},
    {"Project1", "AddNonCompileFile1", "Add Miscellaneous File", "", CommandId::None, kCmdHidden, 0, ""},
    {"Project1", "ProjectOptions", "Project Options", "", CommandId::ProjectOptions, kCmdNone, 0, ""},
    {"", "Tools1", "&Tools", "", CommandId::None, kCmdTopMenu | kCmdSubmenu, 0, ""},
    {"Tools1", "Options1", "&Options", "", CommandId::Options, kCmdNone, 0, ""},
    {"Tools1", "PresetProjectOptions1", "&Preset Project Options..", "", CommandId::Options, kCmdHidden, 0, ""},
    {"Tools1", "SyntaxHighlighting1", "&Syntax Highlighting", "", CommandId::None, kCmdSubmenu, 0, ""},
    {"SyntaxHighlighting1", "C1", "C++", "", CommandId::SyntaxHighlighting, kCmdNone, 19, ""},
    {"SyntaxHighlighting1", "Pascal1", "Pascal", "", CommandId::SyntaxHighlighting, kCmdNone, 0, ""},
    {"SyntaxHighlighting1", "Fortran1", "Fortran", "", CommandId::SyntaxHighlighting, kCmdNone, 1, ""},
    {"SyntaxHighlighting1", "Java1", "Java", "", CommandId::SyntaxHighlighting, kCmdNone, 2, ""},
    {"SyntaxHighlighting1", "VB1", "VB", "", CommandId::SyntaxHighlighting, kCmdNone, 3, ""},
    {"SyntaxHighlighting1", "Css1", "CSS", "", CommandId::SyntaxHighlighting, kCmdNone, 4, ""},
    {"SyntaxHighlighting1", "HTML1", "HTML", "", CommandId::SyntaxHighlighting, kCmdNone, 5, ""},
    {"SyntaxHighlighting1", "JavaScript1", "JavaScript", "", CommandId::SyntaxHighlighting, kCmdNone, 6, ""},
    {"SyntaxHighlighting1", "PHP1", "PHP", "", CommandId::SyntaxHighlighting, kCmdNone, 7, ""},
    {"SyntaxHighlighting1", "VBScript1", "VB Script", "", CommandId::SyntaxHighlighting, kCmdNone, 8, ""},
    {"SyntaxHighlighting1", "XML1", "XML", "", CommandId::SyntaxHighlighting, kCmdNone, 9, ""},
    {"SyntaxHighlighting1", "AWK1", "AWK", "", CommandId::SyntaxHighlighting, kCmdNone, 10, ""},
    {"SyntaxHighlighting1", "Perl1", "Perl", "", CommandId::SyntaxHighlighting, kCmdNone, 11, ""},
    {"SyntaxHighlighting1", "Python1", "Python", "", CommandId::SyntaxHighlighting, kCmdNone, 12, ""},
    {"SyntaxHighlighting1", "TclTk1", "TclTk", "", CommandId::SyntaxHighlighting, kCmdNone, 13, ""},
    {"SyntaxHighlighting1", "FoxPro1", "FoxPro", "", CommandId::SyntaxHighlighting, kCmdNone, 14, ""},
    {"SyntaxHighlighting1", "SQL1", "SQL", "", CommandId::SyntaxHighlighting, kCmdNone, 15, ""},
    {"SyntaxHighlighting1", "Asm1", "Asm", "", CommandId::SyntaxHighlighting, kCmdNone, 16, ""},
    {"SyntaxHighlighting1", "Ini1", "Ini", "", CommandId::SyntaxHighlighting, kCmdNone, 17, ""},
    {"SyntaxHighlighting1", "QV1", "QV", "", CommandId::SyntaxHighlighting, kCmdNone, 18, ""},
    {"SyntaxHighlighting1", "None1", "None", "", CommandId::SyntaxHighlighting, kCmdChecked, 20, ""},
    {"Tools1", "InsertCode1", "&Insert Code", "", CommandId::None, kCmdSubmenu | kCmdHidden, 0, ""},
    {"InsertCode1", "DefaultCConsoleProgram1", "Default QV Program", "", CommandId::None, kCmdNone, 0, ""},
    {"InsertCode1", "BasicHTMLPage1", "Basic HTML Page", "", CommandId::BasicHTMLPage, kCmdNone, 0, ""},
    {"Tools1", "QuickFunctionSearch1", "&Quick Function Search", "F4", CommandId::QuickFunctionSearch, kCmdHidden, 0, ""},
    {"Tools1", "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"Tools1", "Qelmom", "Qelmom - Download", "F8", CommandId::Download, kCmdNone, 0, ""},
    {"Tools1", "N_ToolsSeparator", "-", "", CommandId::None, kCmdSeparator | kCmdHidden, 0, ""},
    {"Tools1", "Tool11", "Tool 1", "", CommandId::Tool, kCmdNone, 0, ""},
    {"Tools1", "Tool21", "Tool 2", "", CommandId::Tool, kCmdHidden, 1, ""},
    {"Tools1", "Tool31", "Tool 3", "", CommandId::Tool, kCmdHidden, 2, ""},
    {"Tools1", "Tool41", "Tool 4", "", CommandId::Tool, kCmdHidden, 3, ""},
    {"Tools1", "Tool51", "Tool 5", "", CommandId::Tool, kCmdHidden, 4, ""},
    {"Tools1", "Tool61", "Tool 6", "", CommandId::Tool, kCmdHidden, 5, ""},
    {"Tools1", "Tool71", "Tool 7", "", CommandId::Tool, kCmdHidden, 6, ""},
    {"Tools1", "Tool81", "Tool 8", "", CommandId::Tool, kCmdHidden, 7, ""},
    {"Tools1", "Tool91", "Tool 9", "", CommandId::Tool, kCmdHidden, 8, ""},
    {"Tools1", "Tool101", "Tool 10", "", CommandId::Tool, kCmdHidden, 9, ""},
    {"", "Window1", "&Window", "", CommandId::None, kCmdTopMenu | kCmdSubmenu, 0, ""},
    {"Window1", "Form1", "&Form", "", CommandId::ShowScreenWindow, kCmdNone, 0, ""},
    {"Window1", "Editor1", "&Editor", "", CommandId::ShowCodeWindow, kCmdNone, 0, ""},
    {"Window1", "Ladder1", "&Ladder", "", CommandId::ShowLadderWindow, kCmdNone, 0, ""},
    {"Window1", "Output1", "&Output", "", CommandId::OutputWindow, kCmdHidden, 0, ""},
    {"Window1", "Tile1", "Tile", "", CommandId::Tile, kCmdNone, 0, ""},
    {"Window1", "Cascade1", "Cascade", "", CommandId::Cascade, kCmdNone, 0, ""},
    {"Window1", "Switch1", "Switch", "", CommandId::SwitchWindow, kCmdNone, 0, ""},
    {"Window1", "ProjectManager1", "Project Manager", "", CommandId::None, kCmdSubmenu, 0, ""},
    {"ProjectManager1", "Left1", "Left", "", CommandId::DockLeft, kCmdChecked, 0, ""},
    {"ProjectManager1", "Right1", "Right", "", CommandId::DockRight, kCmdNone, 0, ""},
    {"Window1", "CompilerOutputView1", "Compiler Output View", "", CommandId::None, kCmdSubmenu, 0, ""},
    {"CompilerOutputView1", "ErrorWarningView1", "Error/Warning View", "", CommandId::ErrorWarningView, kCmdChecked, 0, ""},
    {"CompilerOutputView1", "RawOutputView1", "Raw Output View", "", CommandId::RawOutputView, kCmdNone, 0, ""},
    {"", "Monitor1", "&Monitor", "", CommandId::None, kCmdTopMenu | kCmdSubmenu, 0, ""},
    {"Monitor1", "MonitorStart", "&Watch List", "Ctrl+W", CommandId::WatchList, kCmdNone, 0, "(CTRL+W)"},
    {"", "Help1", "&Help", "", CommandId::None, kCmdTopMenu | kCmdSubmenu, 0, ""},
    {"Help1", "Help2", "&Help", "", CommandId::Help, kCmdNone, 0, ""},
    {"Help1", "CheckForUpdates1", "Check For Updates", "", CommandId::None, kCmdHidden, 0, ""},
    {"Help1", "Links1", "Links", "", CommandId::None, kCmdSubmenu, 0, ""},
    {"Help1", "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"Help1", "About1", "&About", "", CommandId::About, kCmdNone, 0, ""},
    {"", "ToolbarPopup", "", "", CommandId::None, kCmdPopup | kCmdSubmenu, 0, ""},
    {"ToolbarPopup", "SmallIcons2", "Small", "", CommandId::SmallButtons, kCmdNone, 0, ""},
    {"ToolbarPopup", "LargeIcons2", "Large", "", CommandId::LargeButtons, kCmdChecked, 0, ""},
    {"ToolbarPopup", "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"ToolbarPopup", "EditOptions2", "Edit Options", "", CommandId::EditGroup, kCmdNone, 0, ""},
    {"ToolbarPopup", "Toolbar5", "Hide Toolbar", "", CommandId::HideToolbar, kCmdNone, 0, ""},
    {"", "StatusTabBarPopup", "", "", CommandId::None, kCmdPopup | kCmdSubmenu, 0, ""},
    {"StatusTabBarPopup", "TabBar2", "Tab Bar", "", CommandId::TabBar, kCmdChecked, 0, ""},
    {"StatusTabBarPopup", "StatusBar2", "Status Bar", "", CommandId::StatusBar, kCmdChecked, 0, ""},
    {"", "RecentsPopup", "", "", CommandId::None, kCmdPopup | kCmdSubmenu, 0, ""},
    {"RecentsPopup", "Ereopenproj1", "(None)", "", CommandId::ReopenProject, kCmdDisabled, 0, ""},
    {"RecentsPopup", "Ereopenproj2", "", "", CommandId::ReopenProject, kCmdHidden, 1, ""},
    {"RecentsPopup", "Ereopenproj3", "", "", CommandId::ReopenProject, kCmdHidden, 2, ""},
    {"RecentsPopup", "Ereopenproj4", "", "", CommandId::ReopenProject, kCmdHidden, 3, ""},
    {"RecentsPopup", "Ereopenproj5", "", "", CommandId::ReopenProject, kCmdHidden, 4, ""},
    {"RecentsPopup", "Ereopenproj6", "", "", CommandId::ReopenProject, kCmdHidden, 5, ""},
    {"RecentsPopup", "Ereopenproj7", "", "", CommandId::ReopenProject, kCmdHidden, 6, ""},
    {"RecentsPopup", "Ereopenproj8", "", "", CommandId::ReopenProject, kCmdHidden, 7, ""},
    {"RecentsPopup", "N27", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"RecentsPopup", "Ereopenfile1", "(None)", "", CommandId::ReopenFile, kCmdDisabled, 0, ""},
    {"RecentsPopup", "Ereopenfile2", "", "", CommandId::ReopenFile, kCmdHidden, 1, ""},
    {"RecentsPopup", "Ereopenfile3", "", "", CommandId::ReopenFile, kCmdHidden, 2, ""},
    {"RecentsPopup", "Ereopenfile4", "", "", CommandId::ReopenFile, kCmdHidden, 3, ""},
    {"RecentsPopup", "Ereopenfile5", "", "", CommandId::ReopenFile, kCmdHidden, 4, ""},
    {"RecentsPopup", "Ereopenfile6", "", "", CommandId::ReopenFile, kCmdHidden, 5, ""},
    {"RecentsPopup", "Ereopenfile7", "", "", CommandId::ReopenFile, kCmdHidden, 6, ""},
    {"RecentsPopup", "Ereopenfile8", "", "", CommandId::ReopenFile, kCmdHidden, 7, ""},
    {"", "ProjectViewPopup", "", "", CommandId::None, kCmdPopup | kCmdSubmenu, 0, ""},
    {"ProjectViewPopup", "OpenFile1", "Open File", "", CommandId::OpenProjectFile, kCmdNone, 0, ""},
    {"ProjectViewPopup", "OpenExternal1", "Open External", "", CommandId::OpenExternal, kCmdNone, 0, ""},
    {"ProjectViewPopup", "ViewinWebBrowser1", "View In Web Browser", "", CommandId::ViewInWebBrowser, kCmdHidden, 0, ""},
    {"ProjectViewPopup", "N_OpenSeparator", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"ProjectViewPopup", "FileInfo1", "File Info", "", CommandId::ProjectFileInfo, kCmdNone, 0, ""},
    {"ProjectViewPopup", "RemoveFile1", "Remove File", "", CommandId::RemoveFile, kCmdNone, 0, ""},
    {"ProjectViewPopup", "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"ProjectViewPopup", "NewSourceFile2", "New Source File", "", CommandId::NewSourceFile, kCmdNone, 0, ""},
    {"ProjectViewPopup", "AddSourceFile2", "Add Source File", "", CommandId::AddSourceFile, kCmdNone, 0, ""},
    {"ProjectViewPopup", "NewLadderFile", "New Ladder Main File", "", CommandId::NewLadderFile, kCmdNone, 0, ""},
    {"ProjectViewPopup", "NewLadderSBRFile", "New Ladder Subroutine File", "", CommandId::NewLadderSubroutine, kCmdHidden, 0, ""},
    {"ProjectViewPopup", "AddLadderFile", "Add Ladder Main File", "", CommandId::None, kCmdDisabled, 0, "NOT AVALIABLE"},
    {"ProjectViewPopup", "AddLadderSBRFile", "Add Ladder Subroutine File", "", CommandId::None, kCmdDisabled | kCmdHidden, 0,
     "NOT AVALIABLE"},
    {"ProjectViewPopup", "NewScreenFile1", "New IHM Screen", "", CommandId::NewScreenFile, kCmdNone, 0, ""},
    {"ProjectViewPopup", "AddScreenFile1", "Add IHM Screen", "", CommandId::None, kCmdDisabled, 0, "NOT AVALIABLE"},
    {"ProjectViewPopup", "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"ProjectViewPopup", "NewDocumentation1", "New Documentation (HTML)", "", CommandId::NewDocumentation, kCmdNone, 0, ""},
    {"ProjectViewPopup", "AddDocumentation1", "Add Documentation", "", CommandId::AddDocumentation, kCmdNone, 0, ""},
    {"ProjectViewPopup", "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {"ProjectViewPopup", "ProjectInfo1", "Project Info", "", CommandId::ProjectInfo, kCmdNone, 0, ""},
    {"ProjectViewPopup", "Refresh1", "Refresh", "", CommandId::RefreshProjectTree, kCmdNone, 0, ""},
    {"", "NewFilePopup", "", "", CommandId::None, kCmdPopup | kCmdSubmenu, 0, ""},
    {"", "AddFilePopup", "", "", CommandId::None, kCmdPopup | kCmdSubmenu, 0, ""},
    {"", "FontOptPopup", "", "", CommandId::None, kCmdPopup | kCmdSubmenu, 0, ""},
};

constexpr ToolButtonCommand kToolButtons[] = {
    {ButtonPlace::ToolBar, "NewButton", "New", "New Project/File (CTRL+N)", CommandId::New, kCmdNone, ""},
    {ButtonPlace::ToolBar, "OpenButton", "Open", "Open Project/File (CTRL+O)", CommandId::Open, kCmdNone, ""},
    {ButtonPlace::ToolBar, "SpeedButton3", "", "", CommandId::OpenRecents, kCmdNone, ""},
    {ButtonPlace::ToolBar, "SaveButton", "Save", "Save (CTRL+S)", CommandId::Save, kCmdNone, ""},
    {ButtonPlace::ToolBar, "SaveAllButton", "Save All", "Save All", CommandId::SaveAll, kCmdNone, ""},
    {ButtonPlace::ToolBar, "PrintButton", "Print", "Print (CTRL+P)", CommandId::Print, kCmdNone, ""},
    {ButtonPlace::ToolBar, "QelmomButton", "Qelmom", "Download (F8)", CommandId::Download, kCmdNone, ""},
    {ButtonPlace::ToolBar, "CompileButton", "Compile", "Compile (F9)", CommandId::Compile, kCmdNone, ""},
    {ButtonPlace::ToolBar, "MakeButton", "Make", "Make", CommandId::Make, kCmdHidden | kCmdDisabled, ""},
    {ButtonPlace::ToolBar, "BuildButton", "Build", "Build (F9)", CommandId::Rebuild, kCmdHidden, ""},
    {ButtonPlace::ToolBar, "RunButton", "Run", "Run Application", CommandId::Run, kCmdHidden | kCmdDisabled, ""},
    {ButtonPlace::EditGroup, "CutButton", "Cut", "Cut (CTRL+X)", CommandId::Cut, kCmdNone, "", "Cut"},
    {ButtonPlace::EditGroup, "CopyButton", "Copy", "Copy (CTRL+C)", CommandId::Copy, kCmdNone, "", "Cpy"},
    {ButtonPlace::EditGroup, "PasteButton", "Paste", "Paste (CTRL+V)", CommandId::Paste, kCmdNone, "", "Pst"},
    {ButtonPlace::EditGroup, "NewFindTextButton", "Search", "Search (CTRL+F)", CommandId::Find, kCmdNone, "", "Fnd"},
    {ButtonPlace::EditGroup, "ReplaceTextButton", "Replace", "Replace (CTRL+R)", CommandId::Replace, kCmdNone, "", "Rpl"},
    {ButtonPlace::ProjectBar, "tbProjectNew", "", "New File", CommandId::NewSourceFile, kCmdNone, ""},
    {ButtonPlace::ProjectBar, "tbProjectAdd", "", "Add File", CommandId::AddSourceFile, kCmdNone, ""},
    {ButtonPlace::ProjectBar, "tbProjectDel", "", "Remove File", CommandId::RemoveFile, kCmdNone, ""},
    {ButtonPlace::ProjectBar, "tbProjectAlign", "", "Align Project Manager Right", CommandId::AlignProjectManager, kCmdNone, ""},
    {ButtonPlace::ProjectBar, "tbProjectRefresh", "", "Refresh", CommandId::RefreshProjectTree, kCmdNone, ""},
    {ButtonPlace::MessagePanel, "SBPropOnOff", "", "Project Manager", CommandId::ProjectManager, kCmdNone, ""},
    {ButtonPlace::MessagePanel, "SBToolOnOff", "", "Toolbar", CommandId::Toolbar, kCmdNone, ""},
    {ButtonPlace::MessagePanel, "SBOutputOnOff", "", "Compiler Output", CommandId::CompilerOutput, kCmdNone, ""},
    {ButtonPlace::MessagePanel, "SpeedButton12", "", "Project Options", CommandId::ProjectOptions, kCmdNone, ""},
    {ButtonPlace::MessagePanel, "but_debug", "", "", CommandId::DebugForm, kCmdHidden, ""},
    {ButtonPlace::OutputPanel, "SpeedButton19", "", "Switch View", CommandId::SwitchOutputView, kCmdNone, ""},
    {ButtonPlace::LadderPalette, "SpeedButton4", "", "", CommandId::None, kCmdRadio1 | kCmdChecked, "", "\xE2\x86\x96"},
    {ButtonPlace::LadderPalette, "SBcontact", "", "Insert Contact (1)", CommandId::LadderPalette, kCmdRadio1, "SBFunc_ContNT", "\xE2\x80\x94| |", LadderTool::Contact},
    {ButtonPlace::LadderPalette, "SBcontact_down", "", "Insert Contact down (2)", CommandId::LadderPalette, kCmdRadio1, "SBFunc_ContPT", "|/|", LadderTool::ContactBelow},
    {ButtonPlace::LadderPalette, "SBfunction", "", "Insert Function (3)", CommandId::LadderPalette, kCmdRadio1, "SBFunc_ContNT_Down", "[F]", LadderTool::Function},
    {ButtonPlace::LadderPalette, "SBfunction_down", "", "Insert Function down (4)", CommandId::LadderPalette, kCmdRadio1, "SBFunc_ContPT_Down", "[F]", LadderTool::FunctionBelow},
    {ButtonPlace::LadderPalette, "SBcoil", "", "Insert Coil (5)", CommandId::LadderPalette, kCmdRadio1, "SBFunc_CoilNT", "( )", LadderTool::Coil},
    {ButtonPlace::LadderPalette, "SBfunction_coil", "", "Insert Coil Function (6)", CommandId::LadderPalette, kCmdRadio1, "SBFunc_CoilPT", "(F)", LadderTool::CoilFunction},
    {ButtonPlace::LadderPalette, "SBjump", "", "Insert Jump (7)", CommandId::LadderPalette, kCmdNone, "", ">>", LadderTool::Jump},
    {ButtonPlace::LadderPalette, "SBlabel", "", "Insert Label (8)", CommandId::LadderPalette, kCmdNone, "", "L:", LadderTool::Label},
    {ButtonPlace::LadderPalette, "SBcall", "", "Insert Ladder Subroutine Call (9)", CommandId::LadderPalette, kCmdNone, "", "CALL", LadderTool::Call},
    {ButtonPlace::LadderPalette, "SBreturn", "", "Insert Ladder Subroutine Return (0)", CommandId::LadderPalette, kCmdNone, "", "RET", LadderTool::Return},
    {ButtonPlace::LadderPalette, "SBFunc_ContNT", "", "Insert a Positive Transition-sensing Coil", CommandId::LadderPalette, kCmdHidden, "SBcontact", "|N|", LadderTool::ContactNT},
    {ButtonPlace::LadderPalette, "SBFunc_ContPT", "", "", CommandId::LadderPalette, kCmdHidden, "SBcontact_down", "|P|", LadderTool::ContactPT},
    {ButtonPlace::LadderPalette, "SBFunc_ContNT_Down", "", "", CommandId::LadderPalette, kCmdHidden, "SBfunction", "|N|", LadderTool::ContactNTBelow},
    {ButtonPlace::LadderPalette, "SBFunc_ContPT_Down", "", "", CommandId::LadderPalette, kCmdHidden, "SBfunction_down", "|P|", LadderTool::ContactPTBelow},
    {ButtonPlace::LadderPalette, "SBFunc_CoilNT", "", "Insert a Negative Transition-sensing Coil", CommandId::LadderPalette, kCmdHidden, "SBcoil", "(N)", LadderTool::CoilNT},
    {ButtonPlace::LadderPalette, "SBFunc_CoilPT", "", "Insert a Positive Transition-sensing Coil", CommandId::LadderPalette, kCmdHidden, "SBfunction_coil", "(P)", LadderTool::CoilPT},
    {ButtonPlace::ScreenPalette, "SBPointer", "", "", CommandId::None, kCmdRadio1 | kCmdChecked, "", "\xE2\x86\x96"},
    // The field kinds' buttons follow, from kScreenFieldKinds.
};

// The rows the handles stand for, in the handles' order.
template <class Handle>
struct HandleRow {
    Handle handle;
    const char* name;
};

constexpr HandleRow<MenuItem> kMenuItemRows[] = {
    {MenuItem::LargeButtons, "LargeIcons1"},
    {MenuItem::SmallButtons, "SmallIcons1"},
    {MenuItem::EditOptions, "EditOptions1"},
    {MenuItem::TabBar, "TabBar1"},
    {MenuItem::StatusBar, "StatusBar1"},
    {MenuItem::CodeSidebar, "CodeWindowSidebar1"},
    {MenuItem::ProjectManager, "ProjectManager2"},
    {MenuItem::PopupLargeButtons, "LargeIcons2"},
    {MenuItem::PopupSmallButtons, "SmallIcons2"},
    {MenuItem::PopupEditOptions, "EditOptions2"},
    {MenuItem::PopupTabBar, "TabBar2"},
    {MenuItem::PopupStatusBar, "StatusBar2"},
    {MenuItem::ErrorWarningView, "ErrorWarningView1"},
    {MenuItem::RawOutputView, "RawOutputView1"},
    {MenuItem::DockLeft, "Left1"},
    {MenuItem::DockRight, "Right1"},
    {MenuItem::Save, "Save1"},
    {MenuItem::SaveAs, "SaveAs1"},
    {MenuItem::Undo, "Undo1"},
    {MenuItem::Redo, "Redo1"},
    {MenuItem::Cut, "Cut1"},
    {MenuItem::Copy, "Copy1"},
    {MenuItem::Paste, "Paste1"},
    {MenuItem::SelectAll, "SelectAll1"},
    {MenuItem::PlaceBookmark, "PlaceBookmark1"},
    {MenuItem::NextBookmark, "GoToNextBookmark1"},
    {MenuItem::UpperCase, "Upper1"},
    {MenuItem::LowerCase, "Lower1"},
    {MenuItem::CommentCode, "CommentCode1"},
    {MenuItem::FindAgain, "FindAgain1"},
    {MenuItem::QuickFunctionSearch, "QuickFunctionSearch1"},
    {MenuItem::ToolsSeparator, "N_ToolsSeparator"},
    {MenuItem::Help, "Help2"},
    {MenuItem::OpenProjectFile, "OpenFile1"},
    {MenuItem::OpenExternal, "OpenExternal1"},
    {MenuItem::ViewInWebBrowser, "ViewinWebBrowser1"},
    {MenuItem::OpenSeparator, "N_OpenSeparator"},
    {MenuItem::ProjectFileInfo, "FileInfo1"},
    {MenuItem::PopupRemoveFile, "RemoveFile1"},
    {MenuItem::NewLadderMain, "NewLadderFile"},
    {MenuItem::NewLadderSubroutine, "NewLadderSBRFile"},
    {MenuItem::AddLadderMain, "AddLadderFile"},
    {MenuItem::AddLadderSubroutine, "AddLadderSBRFile"},
};

constexpr HandleRow<MenuId> kMenuRows[] = {
    {MenuId::File, "File1"},
    {MenuId::Edit, "Edit1"},
    {MenuId::Search, "Search1"},
    {MenuId::Tools, "Tools1"},
    {MenuId::Project, "Project1"},
    {MenuId::Bookmarks, "Bookmarks1"},
    {MenuId::SyntaxHighlighting, "SyntaxHighlighting1"},
    {MenuId::RecentProjects, "RecentProjects1"},
    {MenuId::RecentFiles, "RecentFiles1"},
    {MenuId::ProjectManager, "ProjectManager1"},
    {MenuId::Links, "Links1"},
    {MenuId::ToolbarPopup, "ToolbarPopup"},
    {MenuId::StatusTabBarPopup, "StatusTabBarPopup"},
    {MenuId::RecentsPopup, "RecentsPopup"},
    {MenuId::ProjectViewPopup, "ProjectViewPopup"},
    {MenuId::NewFilePopup, "NewFilePopup"},
    {MenuId::AddFilePopup, "AddFilePopup"},
};

constexpr HandleRow<ButtonId> kButtonRows[] = {
    {ButtonId::New, "NewButton"},
    {ButtonId::Open, "OpenButton"},
    {ButtonId::Recents, "SpeedButton3"},
    {ButtonId::Save, "SaveButton"},
    {ButtonId::SaveAll, "SaveAllButton"},
    {ButtonId::Print, "PrintButton"},
    {ButtonId::Download, "QelmomButton"},
    {ButtonId::Compile, "CompileButton"},
    {ButtonId::Make, "MakeButton"},
    {ButtonId::Build, "BuildButton"},
    {ButtonId::Run, "RunButton"},
    {ButtonId::Cut, "CutButton"},
    {ButtonId::Copy, "CopyButton"},
    {ButtonId::Paste, "PasteButton"},
    {ButtonId::Search, "NewFindTextButton"},
    {ButtonId::Replace, "ReplaceTextButton"},
    {ButtonId::NewFile, "tbProjectNew"},
    {ButtonId::AddFile, "tbProjectAdd"},
    {ButtonId::RemoveFile, "tbProjectDel"},
    {ButtonId::AlignProjectManager, "tbProjectAlign"},
    {ButtonId::RefreshProjectTree, "tbProjectRefresh"},
    {ButtonId::ProjectManagerOnOff, "SBPropOnOff"},
    {ButtonId::ToolbarOnOff, "SBToolOnOff"},
    {ButtonId::OutputOnOff, "SBOutputOnOff"},
    {ButtonId::ProjectOptions, "SpeedButton12"},
    {ButtonId::Debug, "but_debug"},
    {ButtonId::SwitchOutputView, "SpeedButton19"},
    {ButtonId::LadderPointer, "SpeedButton4"},
    {ButtonId::ScreenPointer, "SBPointer"},
};

// Stops at the first letter that differs: the checks below compare every
// handle with every row, within the compilers' budget for constant evaluation.
constexpr bool Same(const char* a, const char* b) {
    for (; *a && *a == *b; ++a, ++b) {}
    return *a == *b;
}

// The menu rows of that name with one of the flags, or without any when `flags` is 0.
constexpr int MenuRowsNamed(const char* name, unsigned flags) {
    int n = 0;
    for (const MenuCommand& c : kMenuCommands)
        if (Same(c.name, name) && (flags ? (c.flags & flags) != 0 : (c.flags & (kCmdSubmenu | kCmdSeparator)) == 0))
            ++n;
    return n;
}

constexpr int ButtonRowsNamed(const char* name) {
    int n = 0;
    for (const ToolButtonCommand& c : kToolButtons)
        if (Same(c.name, name)) ++n;
    return n;
}

// Every handle is in its table at its own place, and names exactly one row
// of its kind: an item or a separator, a menu, a button.
template <class Handle, std::size_t N, class Names>
constexpr bool HandlesNameRows(const HandleRow<Handle> (&rows)[N], std::size_t count, Names rowsNamed) {
    if (N != count) return false;
    for (std::size_t i = 0; i < N; ++i)
        if (std::size_t(rows[i].handle) != i || Same(rows[i].name, "-") || rowsNamed(rows[i].name) != 1) return false;
    return true;
}
static_assert(HandlesNameRows(kMenuItemRows, kMenuItemCount,
                              [](const char* n) { return MenuRowsNamed(n, 0) + MenuRowsNamed(n, kCmdSeparator); }),
              "a menu item handle names no item of the menu table");
static_assert(HandlesNameRows(kMenuRows, kMenuIdCount, [](const char* n) { return MenuRowsNamed(n, kCmdSubmenu); }),
              "a menu handle names no menu of the menu table");
static_assert(HandlesNameRows(kButtonRows, kButtonCount, [](const char* n) { return ButtonRowsNamed(n); }),
              "a button handle names no button of the button table");

// A palette button drawn in another's place names a button of its own
// palette; a screen field kind's names another kind's.
template <class Row, std::size_t N, class Names>
constexpr bool SharedPlacesNameRows(const Row (&rows)[N], Names names) {
    for (const Row& r : rows) {
        if (!*r.sharesPlaceOf) continue;
        int found = 0;
        for (const Row& other : rows)
            if (names(other, r)) ++found;
        if (found != 1) return false;
    }
    return true;
}
constexpr bool SharedPlacesNameButtons() {
    return SharedPlacesNameRows(kToolButtons,
                                [](const ToolButtonCommand& other, const ToolButtonCommand& c) {
                                    return Same(other.name, c.sharesPlaceOf) && other.place == c.place;
                                }) &&
           SharedPlacesNameRows(kScreenFieldKinds, [](const ScreenFieldKind& other, const ScreenFieldKind& k) {
               return Same(other.button, k.sharesPlaceOf);
           });
}
static_assert(SharedPlacesNameButtons(), "a palette button takes the place of a button its palette does not have");

// Each tool of the ladder palette has its one button.
constexpr bool EachLadderToolHasOneButton() {
    for (int t = 0; t <= int(LadderTool::CoilPT); ++t) {
        int found = 0;
        for (const ToolButtonCommand& c : kToolButtons)
            if (c.tool && int(*c.tool) == t) ++found;
        if (found != 1) return false;
    }
    return true;
}
static_assert(EachLadderToolHasOneButton(), "a ladder tool has no button, or more than one");

// The commands that stay off, and why.
constexpr const char* kNoWork = "the item has no work of its own";
constexpr const char* kAddedFromAddFile = "diagrams and screen sets are added from the Add File menu";
constexpr const char* kNoScreenLock = "a screen field has no lock";
constexpr const char* kNoScreenField = "the screen editor makes no such field";

constexpr OffCommand kOffCommands[] = {
    {"LockControl1", kNoScreenLock},
    {"AddNonCompileFile1", kNoWork},
    {"DefaultCConsoleProgram1", kNoWork},
    {"AddLadderFile", kAddedFromAddFile},
    {"AddLadderSBRFile", kAddedFromAddFile},
    {"AddScreenFile1", kAddedFromAddFile},
    {"CheckForUpdates1", "the program has no update service"},
    // The buttons of the field kinds the screen editor does not make follow.
};

// The fixed rows, then one palette button per field kind.
const std::vector<ToolButtonCommand>& AllToolButtons() {
    static const std::vector<ToolButtonCommand> all = [] {
        std::vector<ToolButtonCommand> rows(std::begin(kToolButtons), std::end(kToolButtons));
        for (const ScreenFieldKind& k : ScreenFieldKinds())
            rows.push_back({ButtonPlace::ScreenPalette, k.button, "", k.hint, CommandId::None,
                            kCmdRadio1 | (k.MadeByEditor() ? kCmdNone : kCmdHidden), k.sharesPlaceOf, k.glyph,
                            std::nullopt, &k});
        return rows;
    }();
    return all;
}

const std::vector<OffCommand>& AllOffCommands() {
    static const std::vector<OffCommand> all = [] {
        std::vector<OffCommand> rows(std::begin(kOffCommands), std::end(kOffCommands));
        for (const ScreenFieldKind& k : ScreenFieldKinds())
            if (!k.MadeByEditor()) rows.push_back({k.button, kNoScreenField});
        return rows;
    }();
    return all;
}

}  // namespace

std::span<const MenuCommand> MenuCommands() { return kMenuCommands; }

const char* MenuItemName(MenuItem item) { return kMenuItemRows[std::size_t(item)].name; }
const char* MenuName(MenuId menu) { return kMenuRows[std::size_t(menu)].name; }
const char* ButtonName(ButtonId button) { return kButtonRows[std::size_t(button)].name; }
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

std::span<const OffCommand> OffCommands() { return AllOffCommands(); }

const char* CommandOff(std::string_view name) {
    for (const OffCommand& c : AllOffCommands())
        if (name == c.name) return c.why;
    return nullptr;
}

}  // namespace qelmo
