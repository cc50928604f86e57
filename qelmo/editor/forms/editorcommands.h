// The main window's commands on the Code window's active editor: the editor
// settings, the remembered per-file state, case, select all, comments,
// shifts, go to line, reload, printing, the syntax-highlighting menu, the
// colour scheme, and the check for files changed by other programs. The main
// window's menu handlers call these; they reach it only through TextEditHost.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qelmo/editor/editortext.h"
#include "qelmo/editor/highlighters.h"
#include "qelmo/project/projectfile.h"

namespace qelmo {

class TTextEditForm;
class TFifSynEdit;
class TextEditHost;
class TSourcePrint;

// (Un)Comment Code on the selected lines of an editor, in one undo block
// (`ToggleLineComments`); the caret stays on the line the test stopped on,
// and a selection keeps its start while its end moves with the text.
void ToggleCommentsOfSelection(TFifSynEdit& editor);

class TEditorCommands {
public:
    explicit TEditorCommands(TTextEditForm& form);
    ~TEditorCommands();

    // Settings: one editor, or every page's editor when null.
    void ApplyEditorOptions(TFifSynEdit* editor);
    // The options' colour scheme into the highlighters, then the settings and colours everywhere.
    void ApplyColourScheme();

    // Caret, top line, left column and bookmark lines of an editor, and back
    // (bookmarks above 0 are set at column 1).
    static ClosedFileInfo GetEditorState(const TFifSynEdit& editor);
    static void SetEditorState(TFifSynEdit& editor, const ClosedFileInfo& state);
    // The same kept under a file name in the main window's list (names compared without case).
    void SaveEditorState(const std::string& fileName, TFifSynEdit& editor);
    void RestoreEditorState(const std::string& fileName, TFifSynEdit& editor);

    void ChangeSelectionCase(TFifSynEdit* editor, CaseMode mode);
    void Upper1Click() { ChangeSelectionCase(Active(), CaseMode::Upper); }
    void Lower1Click() { ChangeSelectionCase(Active(), CaseMode::Lower); }
    void Invert1Click() { ChangeSelectionCase(Active(), CaseMode::Invert); }
    void SelectAll1Click();
    int FindLineComment(int limit);
    void CommentCode1Click();
    void ShiftBlock(bool left);
    void ShiftRight1Click() { ShiftBlock(false); }
    void ShiftLeft1Click() { ShiftBlock(true); }
    void GotoLine1Click();
    // Reload has work on a page whose file lies in its own place (not one
    // still to be copied into the project from the temporary folder).
    bool CanReload() const;
    void Reload1Click();

    // Tools > Syntax Highlighting.
    void LanguageMenuClick(LanguageMenuItem item);

    // Printing of the active page.
    void Print1Click();
    void PrintPreview1Click();
    void PageSetup1Click();
    void PrintSetup1Click();
    TSourcePrint& SynEditPrint1() { return *print_; }

    // The application lost and got back the focus: coming back, every open
    // document whose file another program changed is asked about (the IDE's
    // one check, in its registry of documents, for every kind of document).
    void AppDeactivate();
    void AppActivate();

private:
    TFifSynEdit* Active() const;
    bool PreparePrint();
    // The print dialog, then the whole job.
    void PrintWithDialog();

    TTextEditForm& form_;
    TextEditHost& host_;
    std::unique_ptr<TSourcePrint> print_;
};

}  // namespace qelmo
