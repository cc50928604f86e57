// `TNewForm`: the new-project wizard, one modal form kept for the program's
// life. The template page lists the entries of the chosen tab of
// templates.ini; the name page takes the name and the location of the new
// project or file. Its state and rules are `NewProjectWizard`'s; the form
// shows them and passes the user's actions there.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qelmo/project/messagebox.h"
#include "qelmo/project/newproject.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;

namespace qelmo {

// The warning shown for a name as typed: `warning` (the rules' text for the
// name in the code page), unless the name holds characters the code page
// lacks, which the rules only see as "?": then the warning names them as
// typed. Used by the wizard and the naming dialog.
QString NameWarningText(const QString& typed, const std::string& warning);
// The wizard's warning as shown: a folder it names in the user's
// characters (folder names are the file system's bytes, not code-page text).
QString WizardWarningText(const NewProjectWizard& wizard, const QString& typedName);

class TNewForm : public QDialog {
    Q_OBJECT
public:
    // `browse` shows the folder picker: the folder chosen, or nullopt.
    // `create` runs at Create, the wizard confirmed: what the entries name
    // is made, or said why not (false: the wizard stays open with them).
    TNewForm(NewProjectWizard& wizard, std::function<std::optional<std::string>()> browse,
             std::function<bool()> create = {}, QWidget* parent = nullptr);

    // The opening's steps after the lines were read: the tabs, the first
    // tab listed, the template page shown.
    void Prepare();
    // `BuildTemplateTabs`.
    void BuildTemplateTabs();

    QWidget* TabControl1 = nullptr;  // the tab bar over the list
    QTabBar* Tabs = nullptr;
    QListWidget* ListView1 = nullptr;
    QWidget* OptionsPanel = nullptr;
    QLabel* ProjImage = nullptr;
    QLabel* ProjInfoLabel = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QLineEdit* ProjNameEdit = nullptr;
    QLineEdit* EditLocation = nullptr;
    QPushButton* Button_Browse = nullptr;
    QLabel* LabelWarning = nullptr;
    QPushButton* Button3 = nullptr;  // "<< Back"
    QPushButton* Button1 = nullptr;  // "Next >>" / "Create"
    QPushButton* Button2 = nullptr;  // "Cancel"

    NewProjectWizard& Wizard() { return wizard_; }

public slots:
    void ListTemplatesOfTab();
    void GoNext();
    void GoBack();
    void TakeTemplateAtDoubleClick();
    void ProjNameEditChange();
    void Button_BrowseClick();

protected:
    void reject() override { done(kAnswerCancel); }

private:
    // The pages and the texts as the wizard has them.
    void ShowState();
    // The warning in the label, its folder cut to fit the label's two lines.
    void ShowWarning(const QString& text);

    NewProjectWizard& wizard_;
    std::function<std::optional<std::string>()> browse_;
    std::function<bool()> create_;
    std::vector<QPixmap> pictures_;
    std::vector<TemplateItem> items_;
    bool filling_ = false;
};

}  // namespace qelmo
