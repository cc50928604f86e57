#include "qelmo/shell/forms/mainbuild.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

#include "platform/qt/qtext.h"
#include "qelmo/build/forms/buildservice.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/forms/shelldialogs.h"
#include "qelmo/shell/forms/smallforms.h"

namespace qelmo {

namespace {

class MainBuildHost : public BuildWindowHost {
public:
    explicit MainBuildHost(TMainForm& form) : f_(form) {}

    QWidget* Window() override { return &f_; }
    VeskProject& Project() override { return *f_.Project; }
    TVeskOptions& Options() override { return *f_.Options; }
    int& CompilerType() override { return f_.Settings().CompilerType; }
    std::string ProgramDir() const override { return f_.ProgramDir(); }
    std::string ConfigFolder() const override { return f_.ConfigFolder; }
    std::string TempFolder() const override { return f_.TempFolder; }
    DialogService& Dialogs() override { return f_.Dialogs(); }
    QTreeWidget* MessageList() override { return f_.OutputListView; }
    QPlainTextEdit* RawOutput() override { return f_.OutputMemo; }

    int ShowCompilerSetup(std::vector<DetectedCompiler>& lines) override {
        TGenInfoForm form(&f_);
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
            auto* item = new QListWidgetItem(platform::toQString(d.Line), form.CompListBox);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(d.Checked ? Qt::Checked : Qt::Unchecked);
        }
        if (!lines.empty()) form.CompListBox->setCurrentRow(0);
        form.CompListBoxClick();
        int answer = f_.Dialogs().ExecDialog(form);
        for (int i = 0; i < form.CompListBox->count() && i < static_cast<int>(lines.size()); ++i)
            lines[size_t(i)].Checked = form.CompListBox->item(i)->checkState() == Qt::Checked;
        return answer;
    }

    void CompilersChanged() override { f_.ResetProjectDefaults(); }
    void SaveAllFiles() override { f_.Files().SaveAllFiles(-1); }
    void AfterBuild() override {
        f_.RefreshProjectTree();
        f_.SyncEditorEntryFlags();
        f_.SaveProjectIfNamed();
    }

private:
    TMainForm& f_;
};

}  // namespace

std::unique_ptr<BuildService> MakeMainBuild(TMainForm& form) {
    return std::make_unique<TBuildService>(std::make_unique<MainBuildHost>(form));
}

}  // namespace qelmo
