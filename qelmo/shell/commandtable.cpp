/*
 * Holds the main window's menu items and tool buttons as fixed tables and lets the compiler check
 * them. The static assertions cover the handles, the keys, the parent rows, the shared palette
 * places and the ladder tools, so the functions at the end can search by handle without caring
 * about duplicates. Menu rows are handed out straight from their table; button rows come from a
 * list built at the first call, which adds a button for each screen field kind to the fixed ones.
 * CommandOff tells why a row is kept off, or null when no reason is recorded.
 */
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
    {kNoParent, "File1", "&File", "", CommandId::None, kCmdTopMenu | kCmdSubmenu, 0, "", std::nullopt, MenuId::File},
    {MenuId::File, "New1", "&New", "Ctrl+N", CommandId::New, kCmdNone, 0, ""},
    {MenuId::File, "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::File, "Open1", "&Open", "Ctrl+O", CommandId::Open, kCmdNone, 0, ""},
    {MenuId::File, "OpenProject1", "Open &Project", "", CommandId::OpenProject, kCmdNone, 0, ""},
    {MenuId::File, "Reload1", "&Reload File", "", CommandId::Reload, kCmdNone, 0, ""},
    {MenuId::File, "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::File, "SaveAll1", "Save &All", "Ctrl+Shift+S", CommandId::SaveAll, kCmdNone, 0, "", MenuItem::SaveAll},
    {MenuId::File, "Save1", "&Save", "Ctrl+S", CommandId::Save, kCmdNone, 0, "", MenuItem::Save},
    {MenuId::File, "SaveAs1", "Save As..", "", CommandId::SaveAs, kCmdNone, 0, "", MenuItem::SaveAs},
    {MenuId::File, "SaveProject1", "Save Project", "", CommandId::SaveProject, kCmdHidden, 0, ""},
    {MenuId::File, "SaveProjectAs1", "Save Project As..", "", CommandId::SaveProjectAs, kCmdNone, 0, ""},
    {MenuId::File, "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::File, "Print1", "&Print", "Ctrl+P", CommandId::Print, kCmdNone, 0, ""},
    {MenuId::File, "PrintPreview1", "Print Pre&view", "", CommandId::PrintPreview, kCmdNone, 0, ""},
    {MenuId::File, "PrintSetup1", "Print Set&up", "", CommandId::PrintSetup, kCmdNone, 0, ""},
    {MenuId::File, "PageSetup1", "Pa&ge Setup", "", CommandId::PageSetup, kCmdNone, 0, ""},
    {MenuId::File, "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::File, "Close1", "&Close", "", CommandId::Close, kCmdNone, 0, ""},
    {MenuId::File, "CloseAll1", "Close All", "", CommandId::CloseAll, kCmdNone, 0, ""},
    {MenuId::File, "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::File, "RecentProjects1", "Recent Projects", "", CommandId::None, kCmdSubmenu, 0, "", std::nullopt, MenuId::RecentProjects},
    {MenuId::RecentProjects, "reopenproj1", "(Empty)", "", CommandId::ReopenProject, kCmdDisabled, 0, ""},
    {MenuId::RecentProjects, "reopenproj2", "", "", CommandId::ReopenProject, kCmdHidden, 1, ""},
    {MenuId::RecentProjects, "reopenproj3", "", "", CommandId::ReopenProject, kCmdHidden, 2, ""},
    {MenuId::RecentProjects, "reopenproj4", "", "", CommandId::ReopenProject, kCmdHidden, 3, ""},
    {MenuId::RecentProjects, "reopenproj5", "", "", CommandId::ReopenProject, kCmdHidden, 4, ""},
    {MenuId::RecentProjects, "reopenproj6", "", "", CommandId::ReopenProject, kCmdHidden, 5, ""},
    {MenuId::RecentProjects, "reopenproj7", "", "", CommandId::ReopenProject, kCmdHidden, 6, ""},
    {MenuId::RecentProjects, "reopenproj8", "", "", CommandId::ReopenProject, kCmdHidden, 7, ""},
    {MenuId::File, "RecentFiles1", "Recent Files", "", CommandId::None, kCmdSubmenu, 0, "", std::nullopt, MenuId::RecentFiles},
    {MenuId::RecentFiles, "reopenfile1", "(Empty)", "", CommandId::ReopenFile, kCmdDisabled, 0, ""},
    {MenuId::RecentFiles, "reopenfile2", "", "", CommandId::ReopenFile, kCmdHidden, 1, ""},
    {MenuId::RecentFiles, "reopenfile3", "", "", CommandId::ReopenFile, kCmdHidden, 2, ""},
    {MenuId::RecentFiles, "reopenfile4", "", "", CommandId::ReopenFile, kCmdHidden, 3, ""},
    {MenuId::RecentFiles, "reopenfile5", "", "", CommandId::ReopenFile, kCmdHidden, 4, ""},
    {MenuId::RecentFiles, "reopenfile6", "", "", CommandId::ReopenFile, kCmdHidden, 5, ""},
    {MenuId::RecentFiles, "reopenfile7", "", "", CommandId::ReopenFile, kCmdHidden, 6, ""},
    {MenuId::RecentFiles, "reopenfile8", "", "", CommandId::ReopenFile, kCmdHidden, 7, ""},
    {MenuId::File, "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::File, "Exit1", "&Exit", "", CommandId::Exit, kCmdNone, 0, ""},
    {kNoParent, "Edit1", "&Edit", "", CommandId::None, kCmdTopMenu | kCmdSubmenu, 0, "", std::nullopt, MenuId::Edit},
    {MenuId::Edit, "Undo1", "&Undo", "Ctrl+Z", CommandId::Undo, kCmdNone, 0, "", MenuItem::Undo},
    {MenuId::Edit, "Redo1", "&Redo", "Ctrl+Y", CommandId::Redo, kCmdNone, 0, "", MenuItem::Redo},
    {MenuId::Edit, "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::Edit, "Cut1", "&Cut", "Ctrl+X", CommandId::Cut, kCmdNone, 0, "", MenuItem::Cut},
    {MenuId::Edit, "Copy1", "C&opy", "Ctrl+C", CommandId::Copy, kCmdNone, 0, "", MenuItem::Copy},
    {MenuId::Edit, "Paste1", "&Paste", "Ctrl+V", CommandId::Paste, kCmdNone, 0, "", MenuItem::Paste},
    {MenuId::Edit, "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::Edit, "SelectAll1", "&Select All", "", CommandId::SelectAll, kCmdNone, 0, "", MenuItem::SelectAll},
    {MenuId::Edit, "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::Edit, "GotoLine1", "Goto &Line", "Ctrl+G", CommandId::GotoLine, kCmdNone, 0, ""},
    {MenuId::Edit, "Bookmarks1", "Bookmarks", "", CommandId::None, kCmdSubmenu, 0, "", std::nullopt, MenuId::Bookmarks},
    {MenuId::Bookmarks, "PlaceBookmark1", "Place Bookmark", "", CommandId::ToggleBookmark, kCmdNone, 0, "", MenuItem::PlaceBookmark},
    {MenuId::Bookmarks, "GoToNextBookmark1", "Go To Next Bookmark", "", CommandId::NextBookmark, kCmdNone, 0, "", MenuItem::NextBookmark},
    {MenuId::Bookmarks, "ClearBookmarks1", "Clear Bookmarks", "", CommandId::ClearBookmarks, kCmdNone, 0, ""},
    {MenuId::Bookmarks, "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::Edit, "Case1", "Case", "", CommandId::None, kCmdSubmenu, 0, "", std::nullopt, MenuId::Case},
    {MenuId::Case, "Upper1", "Upper", "", CommandId::UpperCase, kCmdNone, 0, "", MenuItem::UpperCase},
    {MenuId::Case, "Lower1", "Lower", "", CommandId::LowerCase, kCmdNone, 0, "", MenuItem::LowerCase},
    {MenuId::Case, "Invert1", "Invert", "", CommandId::InvertCase, kCmdNone, 0, ""},
    {MenuId::Edit, "FileInformation1", "File Information", "", CommandId::FileInformation, kCmdNone, 0, ""},
    {MenuId::Edit, "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::Edit, "Controls1", "Screen", "", CommandId::None, kCmdSubmenu, 0, "", std::nullopt, MenuId::Controls},
    {MenuId::Controls, "Delete1", "&Delete Control", "", CommandId::DeleteField, kCmdNone, 0, ""},
    {MenuId::Controls, "LockControl1", "Lock Control", "", CommandId::None, kCmdNone, 0, "", MenuItem::LockControl},
    {MenuId::Controls, "BringToFront1", "Bring To Front", "", CommandId::BringFieldToFront, kCmdNone, 0, ""},
    {MenuId::Controls, "SendToBack1", "Send To Back", "", CommandId::SendFieldToBack, kCmdNone, 0, ""},
    {MenuId::Edit, "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::Edit, "CommentCode1", "(Un)Comment Code", "Ctrl+/", CommandId::CommentCode, kCmdNone, 0, "", MenuItem::CommentCode},
    {MenuId::Edit, "ShiftRight1", "Shift Right", "Ctrl+Shift+Right", CommandId::ShiftRight, kCmdNone, 0, ""},
    {MenuId::Edit, "ShiftLeft1", "Shift Left", "Ctrl+Shift+Left", CommandId::ShiftLeft, kCmdNone, 0, ""},
    {kNoParent, "View1", "&View", "", CommandId::None, kCmdTopMenu | kCmdSubmenu, 0, "", std::nullopt, MenuId::View},
    {MenuId::View, "ProjectManager2", "&Project Manager", "F11", CommandId::ProjectManager, kCmdNone, 0, "", MenuItem::ProjectManager},
    {MenuId::View, "Toolbar4", "&Toolbar", "", CommandId::Toolbar, kCmdNone, 0, ""},
    {MenuId::View, "CompilerOutput1", "&Compiler Output", "", CommandId::CompilerOutput, kCmdNone, 0, ""},
    {MenuId::View, "Other1", "&Other", "", CommandId::None, kCmdSubmenu, 0, "", std::nullopt, MenuId::Other},
    {MenuId::Other, "TabBar1", "Tab Bar", "", CommandId::TabBar, kCmdChecked, 0, "", MenuItem::TabBar},
    {MenuId::Other, "StatusBar1", "Status Bar", "", CommandId::StatusBar, kCmdChecked, 0, "", MenuItem::StatusBar},
    {MenuId::Other, "CodeWindowSidebar1", "Code Window Sidebar", "", CommandId::CodeSidebar, kCmdToggle, 0, "", MenuItem::CodeSidebar},
    {MenuId::View, "Toolbar3", "Toolbar &Style", "", CommandId::None, kCmdSubmenu, 0, "", std::nullopt, MenuId::Toolbars},
    {MenuId::Toolbars, "LargeIcons1", "Large Buttons", "", CommandId::LargeButtons, kCmdChecked | kCmdRadio1, 0, "", MenuItem::LargeButtons},
    {MenuId::Toolbars, "SmallIcons1", "Small Buttons", "", CommandId::SmallButtons, kCmdRadio1, 0, "", MenuItem::SmallButtons},
    {MenuId::Toolbars, "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::Toolbars, "EditOptions1", "Edit Options", "", CommandId::EditGroup, kCmdToggle, 0, "", MenuItem::EditOptions},
    {kNoParent, "Search1", "&Search", "", CommandId::None, kCmdTopMenu | kCmdSubmenu, 0, "", std::nullopt, MenuId::Search},
    {MenuId::Search, "Find1", "&Find", "Ctrl+F", CommandId::Find, kCmdNone, 0, ""},
    {MenuId::Search, "FindAgain1", "Find &Again", "F3", CommandId::FindAgain, kCmdNone, 0, "", MenuItem::FindAgain},
    {MenuId::Search, "Replace1", "&Replace", "Ctrl+R", CommandId::Replace, kCmdNone, 0, ""},
    {kNoParent, "Project1", "&Project", "", CommandId::None, kCmdTopMenu | kCmdSubmenu | kCmdHidden, 0, "", std::nullopt, MenuId::Project},
    {MenuId::Project, "Run1", "&Run", "F9", CommandId::Run, kCmdHidden | kCmdKeyNeverLive, 0, ""},
    {MenuId::Project, "Parameters1", "&Parameters", "", CommandId::Parameters, kCmdHidden, 0, ""},
    {MenuId::Project, "Information1", "&Information", "", CommandId::ProjectInfo, kCmdNone, 0, ""},
    {MenuId::Project, "Compile1", "&Compile", "Alt+F9", CommandId::Compile, kCmdHidden, 0, ""},
    {MenuId::Project, "Make1", "&Make", "Ctrl+F9", CommandId::Make, kCmdHidden, 0, ""},
    {MenuId::Project, "Build", "&Build", "F9", CommandId::Rebuild, kCmdNone, 0, ""},
    {MenuId::Project, "Rebuild1", "R&ebuild All", "F10", CommandId::RebuildAll, kCmdNone, 0, ""},
    {MenuId::Project, "ReLink1", "Re-&Link", "", CommandId::Make, kCmdHidden, 0, ""},
    {MenuId::Project, "NewSourceFile1", "&New Source File", "Ctrl+Shift+N", CommandId::NewSourceFile, kCmdNone, 0, ""},
    {MenuId::Project, "AddSourceFile1", "&Add File", "", CommandId::AddSourceFile, kCmdNone, 0, ""},
    {MenuId::Project, "RemoveFile2", "Remove &File", "", CommandId::RemoveFile, kCmdNone, 0, ""},
    {MenuId::Project, "NewDocumentation2", "New Documentation (HTML)", "", CommandId::NewDocumentation, kCmdNone, 0, ""},
    {MenuId::Project, "AddDocumentation2", "Add Documentation", "", CommandId::AddDocumentation, kCmdNone, 0, ""},
    {MenuId::Project, "AddNonCompileFile1", "Add Miscellaneous File", "", CommandId::None, kCmdHidden, 0, "", MenuItem::AddNonCompileFile},
    {MenuId::Project, "ProjectOptions", "Project Options", "", CommandId::ProjectOptions, kCmdNone, 0, ""},
    {kNoParent, "Tools1", "&Tools", "", CommandId::None, kCmdTopMenu | kCmdSubmenu, 0, "", std::nullopt, MenuId::Tools},
    {MenuId::Tools, "Options1", "&Options", "", CommandId::Options, kCmdNone, 0, ""},
    {MenuId::Tools, "PresetProjectOptions1", "&Preset Project Options..", "", CommandId::Options, kCmdHidden, 0, ""},
    {MenuId::Tools, "SyntaxHighlighting1", "&Syntax Highlighting", "", CommandId::None, kCmdSubmenu, 0, "", std::nullopt, MenuId::SyntaxHighlighting},
    {MenuId::SyntaxHighlighting, "C1", "C++", "", CommandId::SyntaxHighlighting, kCmdNone, 19, ""},
    {MenuId::SyntaxHighlighting, "Pascal1", "Pascal", "", CommandId::SyntaxHighlighting, kCmdNone, 0, ""},
    {MenuId::SyntaxHighlighting, "Fortran1", "Fortran", "", CommandId::SyntaxHighlighting, kCmdNone, 1, ""},
    {MenuId::SyntaxHighlighting, "Java1", "Java", "", CommandId::SyntaxHighlighting, kCmdNone, 2, ""},
    {MenuId::SyntaxHighlighting, "VB1", "VB", "", CommandId::SyntaxHighlighting, kCmdNone, 3, ""},
    {MenuId::SyntaxHighlighting, "Css1", "CSS", "", CommandId::SyntaxHighlighting, kCmdNone, 4, ""},
    {MenuId::SyntaxHighlighting, "HTML1", "HTML", "", CommandId::SyntaxHighlighting, kCmdNone, 5, ""},
    {MenuId::SyntaxHighlighting, "JavaScript1", "JavaScript", "", CommandId::SyntaxHighlighting, kCmdNone, 6, ""},
    {MenuId::SyntaxHighlighting, "PHP1", "PHP", "", CommandId::SyntaxHighlighting, kCmdNone, 7, ""},
    {MenuId::SyntaxHighlighting, "VBScript1", "VB Script", "", CommandId::SyntaxHighlighting, kCmdNone, 8, ""},
    {MenuId::SyntaxHighlighting, "XML1", "XML", "", CommandId::SyntaxHighlighting, kCmdNone, 9, ""},
    {MenuId::SyntaxHighlighting, "AWK1", "AWK", "", CommandId::SyntaxHighlighting, kCmdNone, 10, ""},
    {MenuId::SyntaxHighlighting, "Perl1", "Perl", "", CommandId::SyntaxHighlighting, kCmdNone, 11, ""},
    {MenuId::SyntaxHighlighting, "Python1", "Python", "", CommandId::SyntaxHighlighting, kCmdNone, 12, ""},
    {MenuId::SyntaxHighlighting, "TclTk1", "TclTk", "", CommandId::SyntaxHighlighting, kCmdNone, 13, ""},
    {MenuId::SyntaxHighlighting, "FoxPro1", "FoxPro", "", CommandId::SyntaxHighlighting, kCmdNone, 14, ""},
    {MenuId::SyntaxHighlighting, "SQL1", "SQL", "", CommandId::SyntaxHighlighting, kCmdNone, 15, ""},
    {MenuId::SyntaxHighlighting, "Asm1", "Asm", "", CommandId::SyntaxHighlighting, kCmdNone, 16, ""},
    {MenuId::SyntaxHighlighting, "Ini1", "Ini", "", CommandId::SyntaxHighlighting, kCmdNone, 17, ""},
    {MenuId::SyntaxHighlighting, "QV1", "QV", "", CommandId::SyntaxHighlighting, kCmdNone, 18, ""},
    {MenuId::SyntaxHighlighting, "None1", "None", "", CommandId::SyntaxHighlighting, kCmdChecked, 20, ""},
    {MenuId::Tools, "InsertCode1", "&Insert Code", "", CommandId::None, kCmdSubmenu | kCmdHidden, 0, "", std::nullopt, MenuId::InsertCode},
    {MenuId::InsertCode, "DefaultCConsoleProgram1", "Default QV Program", "", CommandId::None, kCmdNone, 0, "", MenuItem::DefaultConsoleProgram},
    {MenuId::InsertCode, "BasicHTMLPage1", "Basic HTML Page", "", CommandId::BasicHTMLPage, kCmdNone, 0, ""},
    {MenuId::Tools, "QuickFunctionSearch1", "&Quick Function Search", "F4", CommandId::QuickFunctionSearch, kCmdHidden, 0, "", MenuItem::QuickFunctionSearch},
    {MenuId::Tools, "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::Tools, "Qelmom", "Qelmom - Download", "F8", CommandId::Download, kCmdNone, 0, ""},
    {MenuId::Tools, "N_ToolsSeparator", "-", "", CommandId::None, kCmdSeparator | kCmdHidden, 0, "", MenuItem::ToolsSeparator},
    {MenuId::Tools, "Tool11", "Tool 1", "", CommandId::Tool, kCmdNone, 0, ""},
    {MenuId::Tools, "Tool21", "Tool 2", "", CommandId::Tool, kCmdHidden, 1, ""},
    {MenuId::Tools, "Tool31", "Tool 3", "", CommandId::Tool, kCmdHidden, 2, ""},
    {MenuId::Tools, "Tool41", "Tool 4", "", CommandId::Tool, kCmdHidden, 3, ""},
    {MenuId::Tools, "Tool51", "Tool 5", "", CommandId::Tool, kCmdHidden, 4, ""},
    {MenuId::Tools, "Tool61", "Tool 6", "", CommandId::Tool, kCmdHidden, 5, ""},
    {MenuId::Tools, "Tool71", "Tool 7", "", CommandId::Tool, kCmdHidden, 6, ""},
    {MenuId::Tools, "Tool81", "Tool 8", "", CommandId::Tool, kCmdHidden, 7, ""},
    {MenuId::Tools, "Tool91", "Tool 9", "", CommandId::Tool, kCmdHidden, 8, ""},
    {MenuId::Tools, "Tool101", "Tool 10", "", CommandId::Tool, kCmdHidden, 9, ""},
    {kNoParent, "Window1", "&Window", "", CommandId::None, kCmdTopMenu | kCmdSubmenu, 0, "", std::nullopt, MenuId::Window},
    {MenuId::Window, "Form1", "&Form", "", CommandId::ShowScreenWindow, kCmdNone, 0, ""},
    {MenuId::Window, "Editor1", "&Editor", "", CommandId::ShowCodeWindow, kCmdNone, 0, ""},
    {MenuId::Window, "Ladder1", "&Ladder", "", CommandId::ShowLadderWindow, kCmdNone, 0, ""},
    {MenuId::Window, "Output1", "&Output", "", CommandId::OutputWindow, kCmdHidden, 0, ""},
    {MenuId::Window, "Tile1", "Tile", "", CommandId::Tile, kCmdNone, 0, ""},
    {MenuId::Window, "Cascade1", "Cascade", "", CommandId::Cascade, kCmdNone, 0, ""},
    {MenuId::Window, "Switch1", "Switch", "", CommandId::SwitchWindow, kCmdNone, 0, ""},
    {MenuId::Window, "ProjectManager1", "Project Manager", "", CommandId::None, kCmdSubmenu, 0, "", std::nullopt, MenuId::ProjectManager},
    {MenuId::ProjectManager, "Left1", "Left", "", CommandId::DockLeft, kCmdChecked, 0, "", MenuItem::DockLeft},
    {MenuId::ProjectManager, "Right1", "Right", "", CommandId::DockRight, kCmdToggle, 0, "", MenuItem::DockRight},
    {MenuId::Window, "CompilerOutputView1", "Compiler Output View", "", CommandId::None, kCmdSubmenu, 0, "", std::nullopt, MenuId::CompilerOutputView},
    {MenuId::CompilerOutputView, "ErrorWarningView1", "Error/Warning View", "", CommandId::ErrorWarningView, kCmdChecked, 0, "", MenuItem::ErrorWarningView},
    {MenuId::CompilerOutputView, "RawOutputView1", "Raw Output View", "", CommandId::RawOutputView, kCmdToggle, 0, "", MenuItem::RawOutputView},
    {kNoParent, "Monitor1", "&Monitor", "", CommandId::None, kCmdTopMenu | kCmdSubmenu, 0, "", std::nullopt, MenuId::Monitor},
    {MenuId::Monitor, "MonitorStart", "&Watch List", "Ctrl+W", CommandId::WatchList, kCmdNone, 0, "(CTRL+W)"},
    {kNoParent, "Help1", "&Help", "", CommandId::None, kCmdTopMenu | kCmdSubmenu, 0, "", std::nullopt, MenuId::Help},
    {MenuId::Help, "Help2", "&Help", "", CommandId::Help, kCmdNone, 0, "", MenuItem::Help},
    {MenuId::Help, "CheckForUpdates1", "Check For Updates", "", CommandId::None, kCmdHidden, 0, "", MenuItem::CheckForUpdates},
    {MenuId::Help, "Links1", "Links", "", CommandId::None, kCmdSubmenu, 0, "", std::nullopt, MenuId::Links},
    {MenuId::Help, "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::Help, "About1", "&About", "", CommandId::About, kCmdNone, 0, ""},
    {kNoParent, "ToolbarPopup", "", "", CommandId::None, kCmdPopup | kCmdSubmenu, 0, "", std::nullopt, MenuId::ToolbarPopup},
    {MenuId::ToolbarPopup, "SmallIcons2", "Small", "", CommandId::SmallButtons, kCmdToggle, 0, "", MenuItem::PopupSmallButtons},
    {MenuId::ToolbarPopup, "LargeIcons2", "Large", "", CommandId::LargeButtons, kCmdChecked, 0, "", MenuItem::PopupLargeButtons},
    {MenuId::ToolbarPopup, "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::ToolbarPopup, "EditOptions2", "Edit Options", "", CommandId::EditGroup, kCmdToggle, 0, "", MenuItem::PopupEditOptions},
    {MenuId::ToolbarPopup, "Toolbar5", "Hide Toolbar", "", CommandId::HideToolbar, kCmdNone, 0, ""},
    {kNoParent, "StatusTabBarPopup", "", "", CommandId::None, kCmdPopup | kCmdSubmenu, 0, "", std::nullopt, MenuId::StatusTabBarPopup},
    {MenuId::StatusTabBarPopup, "TabBar2", "Tab Bar", "", CommandId::TabBar, kCmdChecked, 0, "", MenuItem::PopupTabBar},
    {MenuId::StatusTabBarPopup, "StatusBar2", "Status Bar", "", CommandId::StatusBar, kCmdChecked, 0, "", MenuItem::PopupStatusBar},
    {kNoParent, "RecentsPopup", "", "", CommandId::None, kCmdPopup | kCmdSubmenu, 0, "", std::nullopt, MenuId::RecentsPopup},
    {MenuId::RecentsPopup, "Ereopenproj1", "(None)", "", CommandId::ReopenProject, kCmdDisabled, 0, ""},
    {MenuId::RecentsPopup, "Ereopenproj2", "", "", CommandId::ReopenProject, kCmdHidden, 1, ""},
    {MenuId::RecentsPopup, "Ereopenproj3", "", "", CommandId::ReopenProject, kCmdHidden, 2, ""},
    {MenuId::RecentsPopup, "Ereopenproj4", "", "", CommandId::ReopenProject, kCmdHidden, 3, ""},
    {MenuId::RecentsPopup, "Ereopenproj5", "", "", CommandId::ReopenProject, kCmdHidden, 4, ""},
    {MenuId::RecentsPopup, "Ereopenproj6", "", "", CommandId::ReopenProject, kCmdHidden, 5, ""},
    {MenuId::RecentsPopup, "Ereopenproj7", "", "", CommandId::ReopenProject, kCmdHidden, 6, ""},
    {MenuId::RecentsPopup, "Ereopenproj8", "", "", CommandId::ReopenProject, kCmdHidden, 7, ""},
    {MenuId::RecentsPopup, "N27", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::RecentsPopup, "Ereopenfile1", "(None)", "", CommandId::ReopenFile, kCmdDisabled, 0, ""},
    {MenuId::RecentsPopup, "Ereopenfile2", "", "", CommandId::ReopenFile, kCmdHidden, 1, ""},
    {MenuId::RecentsPopup, "Ereopenfile3", "", "", CommandId::ReopenFile, kCmdHidden, 2, ""},
    {MenuId::RecentsPopup, "Ereopenfile4", "", "", CommandId::ReopenFile, kCmdHidden, 3, ""},
    {MenuId::RecentsPopup, "Ereopenfile5", "", "", CommandId::ReopenFile, kCmdHidden, 4, ""},
    {MenuId::RecentsPopup, "Ereopenfile6", "", "", CommandId::ReopenFile, kCmdHidden, 5, ""},
    {MenuId::RecentsPopup, "Ereopenfile7", "", "", CommandId::ReopenFile, kCmdHidden, 6, ""},
    {MenuId::RecentsPopup, "Ereopenfile8", "", "", CommandId::ReopenFile, kCmdHidden, 7, ""},
    {kNoParent, "ProjectViewPopup", "", "", CommandId::None, kCmdPopup | kCmdSubmenu, 0, "", std::nullopt, MenuId::ProjectViewPopup},
    {MenuId::ProjectViewPopup, "OpenFile1", "Open File", "", CommandId::OpenProjectFile, kCmdNone, 0, "", MenuItem::OpenProjectFile},
    {MenuId::ProjectViewPopup, "OpenExternal1", "Open External", "", CommandId::OpenExternal, kCmdNone, 0, "", MenuItem::OpenExternal},
    {MenuId::ProjectViewPopup, "ViewinWebBrowser1", "View In Web Browser", "", CommandId::ViewInWebBrowser, kCmdHidden, 0, "", MenuItem::ViewInWebBrowser},
    {MenuId::ProjectViewPopup, "N_OpenSeparator", "-", "", CommandId::None, kCmdSeparator, 0, "", MenuItem::OpenSeparator},
    {MenuId::ProjectViewPopup, "FileInfo1", "File Info", "", CommandId::ProjectFileInfo, kCmdNone, 0, "", MenuItem::ProjectFileInfo},
    {MenuId::ProjectViewPopup, "RemoveFile1", "Remove File", "", CommandId::RemoveFile, kCmdNone, 0, "", MenuItem::PopupRemoveFile},
    {MenuId::ProjectViewPopup, "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::ProjectViewPopup, "NewSourceFile2", "New Source File", "", CommandId::NewSourceFile, kCmdNone, 0, ""},
    {MenuId::ProjectViewPopup, "AddSourceFile2", "Add Source File", "", CommandId::AddSourceFile, kCmdNone, 0, ""},
    {MenuId::ProjectViewPopup, "NewLadderFile", "New Ladder Main File", "", CommandId::NewLadderFile, kCmdNone, 0, "", MenuItem::NewLadderMain},
    {MenuId::ProjectViewPopup, "NewLadderSBRFile", "New Ladder Subroutine File", "", CommandId::NewLadderSubroutine, kCmdHidden, 0, "", MenuItem::NewLadderSubroutine},
    {MenuId::ProjectViewPopup, "AddLadderFile", "Add Ladder Main File", "", CommandId::None, kCmdDisabled, 0, "NOT AVALIABLE", MenuItem::AddLadderMain},
    {MenuId::ProjectViewPopup, "AddLadderSBRFile", "Add Ladder Subroutine File", "", CommandId::None, kCmdDisabled | kCmdHidden, 0, "NOT AVALIABLE", MenuItem::AddLadderSubroutine},
    {MenuId::ProjectViewPopup, "NewScreenFile1", "New IHM Screen", "", CommandId::NewScreenFile, kCmdNone, 0, ""},
    {MenuId::ProjectViewPopup, "AddScreenFile1", "Add IHM Screen", "", CommandId::None, kCmdDisabled, 0, "NOT AVALIABLE", MenuItem::AddScreenFile},
    {MenuId::ProjectViewPopup, "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::ProjectViewPopup, "NewDocumentation1", "New Documentation (HTML)", "", CommandId::NewDocumentation, kCmdNone, 0, ""},
    {MenuId::ProjectViewPopup, "AddDocumentation1", "Add Documentation", "", CommandId::AddDocumentation, kCmdNone, 0, ""},
    {MenuId::ProjectViewPopup, "-", "-", "", CommandId::None, kCmdSeparator, 0, ""},
    {MenuId::ProjectViewPopup, "ProjectInfo1", "Project Info", "", CommandId::ProjectInfo, kCmdNone, 0, ""},
    {MenuId::ProjectViewPopup, "Refresh1", "Refresh", "", CommandId::RefreshProjectTree, kCmdNone, 0, ""},
    {kNoParent, "NewFilePopup", "", "", CommandId::None, kCmdPopup | kCmdSubmenu, 0, "", std::nullopt, MenuId::NewFilePopup},
    {kNoParent, "AddFilePopup", "", "", CommandId::None, kCmdPopup | kCmdSubmenu, 0, "", std::nullopt, MenuId::AddFilePopup},
    {kNoParent, "FontOptPopup", "", "", CommandId::None, kCmdPopup | kCmdSubmenu, 0, "", std::nullopt, MenuId::FontOptions},
};

// The rows stand in groups by place. Twelve ladder buttons form six pairs, each sharing one place:
// SBcontact is shown and names SBFunc_ContNT, which starts hidden and names SBcontact back, so a
// button that is renamed has to be renamed in its partner's row as well. SBjump, SBlabel, SBcall
// and SBreturn have places of their own and leave that column empty. The rows with a ladder tool
// end after it: they are found by their tool and carry no ButtonId.
constexpr ToolButtonCommand kToolButtons[] = {
    {ButtonPlace::ToolBar, "NewButton", "New", "New Project/File (CTRL+N)", CommandId::New, kCmdNone, "", "", std::nullopt, nullptr, "", ButtonId::New},
    {ButtonPlace::ToolBar, "OpenButton", "Open", "Open Project/File (CTRL+O)", CommandId::Open, kCmdNone, "", "", std::nullopt, nullptr, "", ButtonId::Open},
    {ButtonPlace::ToolBar, "SpeedButton3", "", "", CommandId::OpenRecents, kCmdNone, "", "", std::nullopt, nullptr, "", ButtonId::Recents},
    {ButtonPlace::ToolBar, "SaveButton", "Save", "Save (CTRL+S)", CommandId::Save, kCmdNone, "", "", std::nullopt, nullptr, "", ButtonId::Save},
    {ButtonPlace::ToolBar, "SaveAllButton", "Save All", "Save All", CommandId::SaveAll, kCmdNone, "", "", std::nullopt, nullptr, "", ButtonId::SaveAll},
    {ButtonPlace::ToolBar, "PrintButton", "Print", "Print (CTRL+P)", CommandId::Print, kCmdNone, "", "", std::nullopt, nullptr, "", ButtonId::Print},
    {ButtonPlace::ToolBar, "QelmomButton", "Qelmom", "Download (F8)", CommandId::Download, kCmdNone, "", "", std::nullopt, nullptr, "", ButtonId::Download},
    // Without a project the Project menu, whose Build item holds F9, is hidden:
    // the Compile button shown in the Build button's place takes the key.
    {ButtonPlace::ToolBar, "CompileButton", "Compile", "Compile (F9)", CommandId::Compile, kCmdNone, "", "", std::nullopt, nullptr, "F9", ButtonId::Compile},
    {ButtonPlace::ToolBar, "MakeButton", "Make", "Make", CommandId::Make, kCmdHidden | kCmdDisabled, "", "", std::nullopt, nullptr, "", ButtonId::Make},
    {ButtonPlace::ToolBar, "BuildButton", "Build", "Build (F9)", CommandId::Rebuild, kCmdHidden, "", "", std::nullopt, nullptr, "", ButtonId::Build},
    {ButtonPlace::ToolBar, "RunButton", "Run", "Run Application", CommandId::Run, kCmdHidden | kCmdDisabled, "", "", std::nullopt, nullptr, "", ButtonId::Run},
    {ButtonPlace::EditGroup, "CutButton", "Cut", "Cut (CTRL+X)", CommandId::Cut, kCmdNone, "", "Cut", std::nullopt, nullptr, "", ButtonId::Cut},
    {ButtonPlace::EditGroup, "CopyButton", "Copy", "Copy (CTRL+C)", CommandId::Copy, kCmdNone, "", "Cpy", std::nullopt, nullptr, "", ButtonId::Copy},
    {ButtonPlace::EditGroup, "PasteButton", "Paste", "Paste (CTRL+V)", CommandId::Paste, kCmdNone, "", "Pst", std::nullopt, nullptr, "", ButtonId::Paste},
    {ButtonPlace::EditGroup, "NewFindTextButton", "Search", "Search (CTRL+F)", CommandId::Find, kCmdNone, "", "Fnd", std::nullopt, nullptr, "", ButtonId::Search},
    {ButtonPlace::EditGroup, "ReplaceTextButton", "Replace", "Replace (CTRL+R)", CommandId::Replace, kCmdNone, "", "Rpl", std::nullopt, nullptr, "", ButtonId::Replace},
    {ButtonPlace::ProjectBar, "tbProjectNew", "", "New File", CommandId::NewSourceFile, kCmdNone, "", "", std::nullopt, nullptr, "", ButtonId::NewFile},
    {ButtonPlace::ProjectBar, "tbProjectAdd", "", "Add File", CommandId::AddSourceFile, kCmdNone, "", "", std::nullopt, nullptr, "", ButtonId::AddFile},
    {ButtonPlace::ProjectBar, "tbProjectDel", "", "Remove File", CommandId::RemoveFile, kCmdNone, "", "", std::nullopt, nullptr, "", ButtonId::RemoveFile},
    {ButtonPlace::ProjectBar, "tbProjectAlign", "", "Align Project Manager Right", CommandId::AlignProjectManager, kCmdNone, "", "", std::nullopt, nullptr, "", ButtonId::AlignProjectManager},
    {ButtonPlace::ProjectBar, "tbProjectRefresh", "", "Refresh", CommandId::RefreshProjectTree, kCmdNone, "", "", std::nullopt, nullptr, "", ButtonId::RefreshProjectTree},
    {ButtonPlace::MessagePanel, "SBPropOnOff", "", "Project Manager", CommandId::ProjectManager, kCmdNone, "", "", std::nullopt, nullptr, "", ButtonId::ProjectManagerOnOff},
    {ButtonPlace::MessagePanel, "SBToolOnOff", "", "Toolbar", CommandId::Toolbar, kCmdNone, "", "", std::nullopt, nullptr, "", ButtonId::ToolbarOnOff},
    {ButtonPlace::MessagePanel, "SBOutputOnOff", "", "Compiler Output", CommandId::CompilerOutput, kCmdNone, "", "", std::nullopt, nullptr, "", ButtonId::OutputOnOff},
    {ButtonPlace::MessagePanel, "SpeedButton12", "", "Project Options", CommandId::ProjectOptions, kCmdNone, "", "", std::nullopt, nullptr, "", ButtonId::ProjectOptions},
    {ButtonPlace::MessagePanel, "but_debug", "", "", CommandId::DebugForm, kCmdHidden, "", "", std::nullopt, nullptr, "", ButtonId::Debug},
    {ButtonPlace::OutputPanel, "SpeedButton19", "", "Switch View", CommandId::SwitchOutputView, kCmdNone, "", "", std::nullopt, nullptr, "", ButtonId::SwitchOutputView},
    {ButtonPlace::LadderPalette, "SpeedButton4", "", "", CommandId::None, kCmdRadio1 | kCmdChecked, "", "\xE2\x86\x96", std::nullopt, nullptr, "", ButtonId::LadderPointer},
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
    {ButtonPlace::ScreenPalette, "SBPointer", "", "", CommandId::None, kCmdRadio1 | kCmdChecked, "", "\xE2\x86\x96", std::nullopt, nullptr, "", ButtonId::ScreenPointer},
    // The field kinds' buttons follow, from kScreenFieldKinds.
};

// Stops at the first letter that differs: the checks below compare names
// within the compilers' budget for constant evaluation.
constexpr bool Same(const char* a, const char* b) {
    // The test of *a alone is enough to stay inside both strings: when b ends first, its zero
    // differs from the letter in a and the loop stops there.
    for (; *a && *a == *b; ++a, ++b) {}
    // Equal here means both strings ended together. "Cut" against "CutButton" stops at the zero of
    // the first and the B of the second, so the result is false.
    return *a == *b;
}

// Every handle stands on exactly one row of its kind, and a row takes a menu
// handle exactly when it is a menu.
constexpr bool EachHandleOnOneRow() {
    // Takes the handles of a kind by number, from 0 to the count less one, and counts the rows
    // that hold each. This needs enumerators numbered without gaps, since a number without a
    // handle would be found on no row and fail.
    for (std::size_t h = 0; h < kMenuItemCount; ++h) {
        int n = 0;
        // The optional is tested before it is read, so rows without a handle add 0. Two rows for
        // one command need two handles: "SmallIcons1" has SmallButtons and "SmallIcons2" has
        // PopupSmallButtons, and each of them counts 1.
        for (const MenuCommand& c : kMenuCommands) n += c.item && std::size_t(*c.item) == h;
        // A count of 0 is a handle that was added to the enum but to no row, and a count of 2 is a
        // row copied together with its handle.
        if (n != 1) return false;
    }
    // The same count for the menu handles. A menu on two rows would leave it open which of them
    // the children that name it as their parent belong to.
    for (std::size_t h = 0; h < kMenuIdCount; ++h) {
        int n = 0;
        for (const MenuCommand& c : kMenuCommands) n += c.menu && std::size_t(*c.menu) == h;
        if (n != 1) return false;
    }
    // Both sides are turned into bool before they are compared, because the mask may leave one bit
    // or two. "File1" has the submenu bit and a handle, "NewFilePopup" has both bits and a handle,
    // and "New1" has neither bit and no handle: all three agree.
    for (const MenuCommand& c : kMenuCommands)
        if (bool(c.menu) != bool(c.flags & (kCmdSubmenu | kCmdPopup))) return false;
    // Only the fixed buttons are counted. The buttons made from the screen field kinds are added
    // at run time and have no ButtonId, so they can't upset the count.
    for (std::size_t h = 0; h < kButtonCount; ++h) {
        int n = 0;
        for (const ToolButtonCommand& c : kToolButtons) n += c.button && std::size_t(*c.button) == h;
        if (n != 1) return false;
    }
    return true;
}
// ButtonRow leans on this: its search over the fixed buttons finds a row for each handle below the
// count. Adding a handle therefore means adding its row in the same change, or the build stops.
static_assert(EachHandleOnOneRow(), "a handle stands on no row of its kind, or on more than one");

// No row names a handle past its kind's `Count` (appended after it, or the
// count itself), which no array of the kind has a place for.
template <class Handle>
constexpr bool WithinKind(const std::optional<Handle>& h) {
    // An empty handle passes, as it indexes nothing. The count is chosen by the handle's type:
    // with a count of 5 the values 0 to 4 pass and 5 does not, and a negative value becomes a huge
    // unsigned number and fails too.
    return !h || std::size_t(*h) < kHandleCount<Handle>;
}
// Closes the gap the count above leaves: that one walks the numbers below each count, so a handle
// with a higher number would simply not be looked for. Here the walk goes over the rows instead
// and looks at what they hold.
constexpr bool HandlesWithinTheirKinds() {
    // The parent is tested along with the menu because it is a MenuId as well, while the count
    // above looks at the menu column alone. Rows without a parent pass.
    for (const MenuCommand& c : kMenuCommands)
        if (!WithinKind(c.item) || !WithinKind(c.menu) || !WithinKind(c.parent)) return false;
    // The ladder tool is held to its own count here, which the check for one button per tool
    // further down relies on in the same way.
    for (const ToolButtonCommand& c : kToolButtons)
        if (!WithinKind(c.button) || !WithinKind(c.tool)) return false;
    return true;
}
static_assert(HandlesWithinTheirKinds(), "a row names a handle past the last of its kind");

// A key sequence as the toolkit reads it: the modifiers in any order and the
// names in any case, so that "Shift+Ctrl+s" is "Ctrl+Shift+S".
struct KeyOf {
    // One bit for each modifier, by its place in the list ReadKey uses: ctrl 1, shift 2, alt 4,
    // meta 8. As a set of bits it holds no order, so two sequences can be compared with a plain
    // ==.
    unsigned modifiers = 0;
    // Points into the text that was read and is no copy, so a KeyOf must not outlive that text.
    // The tables' texts are literals, which last as long as the program.
    const char* key = "";
};
// Changes the letters A to Z and returns other characters as they are, so "F9", "/" and the
// closing zero come through untouched. It has to be constexpr because the key check runs in the
// compiler, where std::tolower can't be called.
constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
// The `n` letters at `a` are the word `b`, whatever their case.
constexpr bool IsWord(const char* a, std::size_t n, const char* b) {
    // Only the letters of `a` are lowered, so `b` must be given in lower case, as the modifier
    // names are. `a` need not end after `n` letters: it is the front part of a longer key text.
    std::size_t i = 0;
    // The test of b[i] keeps the walk inside a word shorter than `n`.
    for (; i < n && b[i] && Lower(a[i]) == b[i]; ++i) {}
    // Both have to be used up. With "ctrl" as the word, the 2 letters "Ct" fail because the word
    // still has an r, and the 5 letters "Ctrls" fail because i stops at 4.
    return i == n && !b[i];
}
// Compares whole key names without regard to case. Unlike IsWord it lowers both sides, since both
// come from the tables as they were typed.
constexpr bool SameKeyName(const char* a, const char* b) {
    // Without the test of *a, two equal names would match on their closing zeros too and the walk
    // would run on past them.
    for (; *a && Lower(*a) == Lower(*b); ++a, ++b) {}
    // Tells a name from a longer one that begins with it: "F1" against "F10" leaves the zero on
    // one side and the character 0 on the other, so they differ.
    return Lower(*a) == Lower(*b);
}
// Takes modifiers off the front until a part is left that is none. "Ctrl+Shift+S" gives 1 for
// "Ctrl", then 2 for "Shift", and ends at "S": the modifiers are 3 and the key is "S".
// "Shift+Ctrl+s" gives 2 and then 1, which is 3 again.
constexpr KeyOf ReadKey(const char* text) {
    // A name's index is its bit in KeyOf. The names must stay in lower case, as IsWord lowers only
    // the text it compares with them.
    constexpr const char* kModifiers[] = {"ctrl", "shift", "alt", "meta"};
    KeyOf k;
    // Ends in any case: a round either breaks or moves the text past one more plus sign, and a
    // part with no plus sign behind it breaks.
    for (;;) {
        // Becomes the length of the part in front, up to the next plus sign or the end of the
        // text.
        std::size_t n = 0;
        while (text[n] && text[n] != '+') ++n;
        // The last part, or a part that is no modifier, names the key ("Ctrl++" is Ctrl and "+").
        unsigned modifier = 0;
        // text[n] is zero at the last part, so a lone "Ctrl" is read as a key and not as a
        // modifier. For "Ctrl++" the second round starts on the second plus sign: n is 0, no
        // modifier name is empty, and what is left, "+", becomes the key.
        for (unsigned m = 0; m < std::size(kModifiers) && text[n]; ++m)
            if (IsWord(text, n, kModifiers[m])) modifier = 1u << m;
        if (!modifier) break;
        // Setting a bit twice changes nothing, so a modifier written twice counts once.
        k.modifiers |= modifier;
        // Skips the part and the plus sign behind it. A modifier was found only where text[n] is
        // that plus sign, so the step can't pass the end of the text.
        text += n + 1;
    }
    // What is left is taken whole, without a check that it names a real key. An empty text gives
    // an empty key and no modifiers, so two empty texts would count as the same key: the callers
    // leave out rows without one.
    k.key = text;
    return k;
}
// Two texts are one key when their sets of modifiers and their key names agree.
constexpr bool SameKey(const char* a, const char* b) {
    const KeyOf x = ReadKey(a), y = ReadKey(b);
    // "Ctrl+S" of Save gives 1 and "Ctrl+Shift+S" of Save All gives 3, so the two stay apart
    // although both end in S.
    return x.modifiers == y.modifiers && SameKeyName(x.key, y.key);
}

// One key stands on one row of the main window: two items holding it would
// both be its target, and the toolkit runs neither. The buttons' keys are
// taken only where no shown item holds them, and stand on one button each.
// A row marked as never shown lists a key that never acts; it stays hidden
// and has no handle by which the program could show it.
constexpr bool OneRowPerKey() {
    // Compares each row that has a live key with the rows after it, so a pair is looked at once
    // and no row is compared with itself.
    for (std::size_t i = 0; i < std::size(kMenuCommands); ++i) {
        const MenuCommand& c = kMenuCommands[i];
        // The case in the table is "Run1", which lists F9 as the "Build" item does. With the flag
        // it takes no part in the comparison; without it the two rows would be a clash and the
        // build would stop.
        if (c.flags & kCmdKeyNeverLive) {
            // Giving such a row a MenuItem handle, or taking its hidden flag away, fails here. To
            // bring the key to life, remove the flag too, and then the key must be free.
            if (!(c.flags & kCmdHidden) || c.item) return false;
            continue;
        }
        // Most rows have no shortcut. Without this test two of them would compare equal as empty
        // keys.
        if (!*c.shortcut) continue;
        // Starting at i + 1 is enough because the comparison gives the same answer both ways
        // round.
        for (std::size_t j = i + 1; j < std::size(kMenuCommands); ++j) {
            const MenuCommand& d = kMenuCommands[j];
            // The flag is tested again for the later row, as the test above covers only the row at
            // i. "Run1" stands before "Build", but the check should not depend on that order.
            if (!(d.flags & kCmdKeyNeverLive) && *d.shortcut && SameKey(c.shortcut, d.shortcut)) return false;
        }
    }
    // The buttons' keys are compared with each other only, not with the menu's. The Compile button
    // holds F9 and so does the "Build" item, which is allowed because the item's menu is hidden
    // when the button takes the key.
    for (std::size_t i = 0; i < std::size(kToolButtons); ++i) {
        if (!*kToolButtons[i].key) continue;
        // One button has a key at present, so this loop finds no pair; it starts to matter with a
        // second one.
        for (std::size_t j = i + 1; j < std::size(kToolButtons); ++j)
            if (*kToolButtons[j].key && SameKey(kToolButtons[i].key, kToolButtons[j].key)) return false;
    }
    return true;
}
// A new shortcut is checked here by itself. One that differs from an existing one only in case or
// in the order of its modifiers stops the build just as an exact copy does.
static_assert(OneRowPerKey(), "a key stands on two rows of the main window, or a row that lists a key never "
                              "acting can be shown");

// A palette button drawn in another's place names a button of its own
// palette; a screen field kind's names another kind's.
template <class Row, std::size_t N, class Names>
constexpr bool SharedPlacesNameRows(const Row (&rows)[N], Names names) {
    // Serves two tables whose rows have different types. All it asks of a row is a sharesPlaceOf
    // text; `names(other, r)` decides whether `other` is the row that `r` refers to.
    for (const Row& r : rows) {
        // An empty text means the row has a place of its own and there is nothing to look up.
        if (!*r.sharesPlaceOf) continue;
        int found = 0;
        for (const Row& other : rows)
            if (names(other, r)) ++found;
        // 0 means the name is misspelt or its row was removed; 2 or more means the name does not
        // settle which row is meant.
        if (found != 1) return false;
    }
    return true;
}
// Runs the check over the fixed buttons and then over the screen field kinds, whose buttons are
// not in the fixed table but are made from the kinds later.
constexpr bool SharedPlacesNameButtons() {
    // The reference is followed in one direction for each row. That a pair such as SBcoil and
    // SBFunc_CoilNT names each other comes from both rows being checked, each for its own name.
    return SharedPlacesNameRows(kToolButtons,
                                [](const ToolButtonCommand& other, const ToolButtonCommand& c) {
                                    // The name alone is not enough: a button of that name in
                                    // another group is no partner, because the two are to be drawn
                                    // in one spot of one palette.
                                    return Same(other.name, c.sharesPlaceOf) && other.place == c.place;
                                }) &&
           SharedPlacesNameRows(kScreenFieldKinds, [](const ScreenFieldKind& other, const ScreenFieldKind& k) {
               // No place is compared here, since AllToolButtons puts the kinds' buttons all in
               // the screen palette.
               return Same(other.button, k.sharesPlaceOf);
           });
}
// Renaming a button without changing the row that shares its place ends here, and so does removing
// one half of a pair.
static_assert(SharedPlacesNameButtons(), "a palette button takes the place of a button its palette does not have");

// Each tool of the ladder palette has its one button.
constexpr bool EachLadderToolHasOneButton() {
    // Goes by the tool's number, so the tools have to be numbered from 0 without gaps, as the
    // handles are.
    for (int t = 0; t < int(kLadderToolCount); ++t) {
        // Hidden buttons count as well: the tool ContactNT has only SBFunc_ContNT, which starts
        // hidden in the place of SBcontact, and that is its one button.
        int found = 0;
        for (const ToolButtonCommand& c : kToolButtons)
            if (c.tool && int(*c.tool) == t) ++found;
        // With 0 a tool could not be chosen from the palette; with 2 a search for the tool's
        // button would have two answers.
        if (found != 1) return false;
    }
    return true;
}
// A new LadderTool therefore needs its button row in the same change.
static_assert(EachLadderToolHasOneButton(), "a ladder tool has no button, or more than one");

// The commands that stay off, and why.
constexpr const char* kNoWork = "the item has no work of its own";
// Shared by three items of the project view's pop-up menu: the two that add a ladder file and the
// one that adds a screen. Their rows carry no command and start disabled.
constexpr const char* kAddedFromAddFile = "diagrams and screen sets are added from the Add File menu";
// Goes with the "Lock Control" item, which has a handle but no command.
constexpr const char* kNoScreenLock = "a screen field has no lock";
// Not used in the list of menu items below: CommandOff gives it for palette buttons, whose field
// kind says by itself whether the editor makes it.
constexpr const char* kNoScreenField = "the screen editor makes no such field";

// The menu items kept off, by their handles.
struct OffItem {
    // The key of the search in CommandOff. An item without a MenuItem handle can't be listed, so
    // it must be given one in its row first.
    MenuItem item;
    // A literal that CommandOff passes on as it is. It lasts as long as the program, so a caller
    // may keep the pointer and must not free it.
    const char* why;
};
// The rows of these items all have CommandId::None. An item that is given a command has to leave
// this list too, or CommandOff goes on returning a reason for it.
constexpr OffItem kOffItems[] = {
    {MenuItem::LockControl, kNoScreenLock},
    {MenuItem::AddNonCompileFile, kNoWork},
    {MenuItem::DefaultConsoleProgram, kNoWork},
    {MenuItem::AddLadderMain, kAddedFromAddFile},
    {MenuItem::AddLadderSubroutine, kAddedFromAddFile},
    {MenuItem::AddScreenFile, kAddedFromAddFile},
    {MenuItem::CheckForUpdates, "the program has no update service"},
};

// Every row's parent is a menu above it, and only the menu bar's menus and
// the pop-up menus have none.
constexpr bool ParentsAreMenusAbove() {
    // For each row with a parent, looks through the rows before it for the one that carries that
    // menu handle. "reopenproj1" names RecentProjects and finds it on "RecentProjects1", the row
    // just above.
    for (std::size_t i = 0; i < std::size(kMenuCommands); ++i) {
        const MenuCommand& c = kMenuCommands[i];
        // A row without a parent has to be a root: a menu of the menu bar or a pop-up menu. An
        // ordinary item whose parent was left out fails here.
        if (!c.parent) {
            if (!(c.flags & (kCmdTopMenu | kCmdPopup))) return false;
            continue;
        }
        bool found = false;
        // Only rows before i are searched, so a pass down the table can make each menu before the
        // items that go into it. The parent is known to be set at this point, so rows without a
        // menu handle, whose optional is empty, can't match it.
        for (std::size_t j = 0; j < i && !found; ++j) found = kMenuCommands[j].menu == c.parent;
        if (!found) return false;
    }
    return true;
}
// Moving a menu's row below one of its items breaks this, even though each handle still stands on
// one row.
static_assert(ParentsAreMenusAbove(), "a menu row's parent is no menu above it");

// The fixed rows, then one palette button per field kind.
const std::vector<ToolButtonCommand>& AllToolButtons() {
    // Built once, by the first call, and the language makes calls from several threads wait for
    // that. The vector is const afterwards, so pointers and spans into it stay good for the rest
    // of the run.
    static const std::vector<ToolButtonCommand> all = [] {
        // The fixed rows are copied first and keep their indexes. The copies have addresses of
        // their own, different from those of the rows in the fixed table.
        std::vector<ToolButtonCommand> rows(std::begin(kToolButtons), std::end(kToolButtons));
        // Each new row keeps a pointer to its kind, so the kinds must live as long as this list. A
        // kind the editor does not make still gets a row, but a hidden one, and CommandOff has a
        // reason for it. The rows have no ButtonId and no command: the pointer to the kind is what
        // tells them apart.
        for (const ScreenFieldKind& k : ScreenFieldKinds())
            rows.push_back({ButtonPlace::ScreenPalette, k.button, "", k.hint, CommandId::None,
                            kCmdRadio1 | (k.MadeByEditor() ? kCmdNone : kCmdHidden), k.sharesPlaceOf, k.glyph,
                            std::nullopt, &k});
        return rows;
    }();
    return all;
}

}  // namespace

// A view of the static table, not a copy. It stays valid for the whole run, and its order is the
// order in which the menus show their items.
std::span<const MenuCommand> MenuCommands() { return kMenuCommands; }

// Searches the fixed table, the only one whose rows have a ButtonId. The reference points into
// that table and not into the list ToolButtonCommands returns, so the two can't be matched by
// address; compare the handle or the name.
const ToolButtonCommand& ButtonRow(ButtonId button) {
    // A row without a handle never equals `button`, as an empty optional differs from every value.
    // The first match is the only one, by the assertion above.
    for (const ToolButtonCommand& c : kToolButtons)
        if (c.button == button) return c;
    // Every handle stands on its row (checked above): the value is outside the enum.
    detail::HandleOutOfRange(std::size_t(button), kButtonCount);
}
// The first call builds the list and so reads the screen field kinds; later calls only make a new
// view of it.
std::span<const ToolButtonCommand> ToolButtonCommands() { return AllToolButtons(); }

// Finds the row's handle in the list of items kept off. "LockControl1" gives the text that a
// screen field has no lock; "Undo1" has a handle too but is not in the list and gives null.
const char* CommandOff(const MenuCommand& row) {
    // The handle is tested first because the comparison below reads it, and many rows have none.
    if (row.item)
        for (const OffItem& off : kOffItems)
            if (off.item == *row.item) return off.why;
    // Null says only that no reason is recorded here. The row may still start hidden or disabled
    // by its own flags, as "reopenproj1" does.
    return nullptr;
}

// The same question for a button, answered from its field kind and not from a list.
const char* CommandOff(const ToolButtonCommand& row) {
    // The fixed buttons have no field kind, so the first test gives null for them before the
    // pointer is used. For the others the answer follows the same MadeByEditor test that hid the
    // button when its row was made, so the two can't disagree as long as a kind's answer stays the
    // same.
    return row.field && !row.field->MadeByEditor() ? kNoScreenField : nullptr;
}

}  // namespace qelmo
