// TMainForm: Tools > Options and the colour scheme on the editors.
#include "qelmo/build/compilersetup.h"
#include "qelmo/editor/forms/editorcommands.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/forms/optionsform.h"
#include "qelmo/shell/forms/shelldialogs.h"

namespace qelmo {

// The form edits its own values. Only after Ok does CopyOptionsOut bring them back, and a problem
// it returns is shown in place of the refresh and save steps below.
void TMainForm::EditOptions() {
    TOptionsForm form(*messages_, *dialogs_, this);
    form.SetValues(CopyOptionsIn(*Options, settings_.CompilerType,
                                 FilterFontFamilies(TOptionsForm::SystemFontFamilies())));
    if (dialogs_->ExecDialog(form) == kAnswerOk) {
        OptionsApplied applied;
        if (auto problem = CopyOptionsOut(form.Values(), *Options, settings_.CompilerType, applied)) {
            messages_->MessageBox(problem->text, kOptionsCaption, DialogButtons::Ok, DialogIcon::Error);
        } else {
            ApplyBuildWindowLayout();
            // Redone only when `applied` reports the change, so an Ok that alters neither the
            // title option nor the tree leaves both as they are.
            if (applied.codeTitleChanged) TextEditForm->EditorPageControlChange();
            if (applied.rebuildTree) RefreshProjectTree();
            ApplyColourScheme();
            SaveSettings();
        }
    }
    // Runs after a cancel and after a problem too, so the project's compiler follows
    // settings_.CompilerType whatever the outcome.
    SelectCompiler();
}

void TMainForm::ApplyColourScheme() {
    UpdateEditorOptions();
    TextEditForm->Commands().ApplyColourScheme();
    update();
}

void TMainForm::SelectCompiler() {
    // With no compiler found for the type, the project keeps the one it has.
    if (auto c = SelectedCompiler(Options->Compilers, settings_.CompilerType))
        Project->SetCompiler(c->Kind, c->Cmd, c->Path);
}

}  // namespace qelmo
