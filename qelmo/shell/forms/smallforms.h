// The small forms around the main window: the splash window, the about box,
// the list of modified files (`TSaveWindow`), the naming dialog of new files
// (`TNewFile`), the information dialog (`TGenInfoForm`) and the developer
// form (`TdebugForm`).
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "qelmo/shell/filecommands.h"
#include "qelmo/shell/filenames.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QComboBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace qelmo {

class DialogService;
class MessageBoxService;
class TFifSynEdit;

class TSplashForm : public QDialog {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);
    QLabel* msgLabel = nullptr;
    QProgressBar* splashProgressBar = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
};

// The maker's web address shown and opened by the about box.
inline constexpr const char* kMakerWebAddress = "https://www.kavrith.example/";

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    // `programDir` holds the two template files; `aboutTexts` replace the
    // memo's lines; `openLink` shows the maker's page (and says when it cannot).
    TAboutForm(MessageBoxService& messages, std::string programDir, std::vector<std::string> aboutTexts,
               std::function<void(const std::string&)> openLink, QWidget* parent = nullptr);

    void ReadCodeBlocksVersion();
    void ReadIHMBlocksVersion();
    // The text of the message that the V key shows.
    std::string VersionMessage() const;

    QLabel* Image1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QTableWidget* versionStringGrid = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;

public slots:
    void FormShow();
    // The web address, or the logo, clicked: the maker's web page opens.
    void Label1Click();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool ReadVersion(const char* file, const char* key, bool dropLastTwo, std::string& version);

    MessageBoxService& messages_;
    std::string programDir_;
    std::vector<std::string> aboutTexts_;
    std::function<void(const std::string&)> openLink_;
    std::string CodeBlocksVersion;
    std::string IHMBlocksVersion;
};

class TSaveWindow : public QDialog {
    Q_OBJECT
public:
    explicit TSaveWindow(QWidget* parent = nullptr);
    void Fill(const SaveWindowContent& content);

    QLineEdit* Edit_ProjectName = nullptr;
    QTableWidget* SaveGrid = nullptr;
    QPushButton* BitBtn_Save = nullptr;
    QPushButton* BitBtn_No = nullptr;
    QPushButton* BitBtn_Cancel = nullptr;

public slots:
    void BitBtn_SaveClick() { done(kAnswerOk); }
    void BitBtn_NoClick() { done(kAnswerNo); }
    void BitBtn_CancelClick() { done(kAnswerCancel); }

protected:
    void reject() override { done(kAnswerCancel); }
};

// `TNewFile`: asks for the name of a new ladder diagram, QV source or screen
// file and refuses empty names, forbidden characters and names in use.
class TNewFile : public QDialog {
    Q_OBJECT
public:
    // `newFileNames` and `invisibleFiles` are the main window's lists.
    TNewFile(std::vector<std::string>& newFileNames, std::vector<std::string>& invisibleFiles,
             QWidget* parent = nullptr);

    // Shows the dialog modally; false when it ended with Cancel.
    bool Execute(DialogService& dialogs);
    int Kind = 0;  // NamingKind
    std::string LastTested;
    // The file a name has in the folder the new file is saved into (set by
    // the caller with the new file's extension); none: not looked at.
    FolderFileLookup InFolder;

    QGroupBox* GroupBox_New = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit_FileName = nullptr;
    QLabel* LabelWarning = nullptr;
    QPushButton* Button_Create = nullptr;
    QPushButton* Button_Cancel = nullptr;

public slots:
    void Edit_FileNameChange();
    void FormActivate();
    void Button_CreateClick();
    void Button_CancelClick() { done(kAnswerCancel); }

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override { done(kAnswerCancel); }

private:
    void ShowWarning(const std::string& warning);
    std::vector<std::string>& newFileNames_;
    std::vector<std::string>& invisibleFiles_;
};

class TGenInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TGenInfoForm(QWidget* parent = nullptr);
    void SetRunOptionsMode();

    std::string DefaultWorkDir;
    std::string SavedWorkDir;
    // Picks a folder; "" when cancelled. Replaceable for tests.
    std::function<std::string()> browseFolder;

    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* ProjFileNameEdit = nullptr;
    QLineEdit* TargetExeEdit = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QListWidget* CompListBox = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QComboBox* ParameterComboBox = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QCheckBox* WorkDirCB = nullptr;
    QLineEdit* WorkDirEdit = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* OkButton = nullptr;

public slots:
    void WorkDirCBClick();
    void SpeedButton1Click();
    void CompListBoxClick();
    void CompListBoxClickCheck() { CompListBoxClick(); }

protected:
    void reject() override { done(kAnswerCancel); }
};

class TdebugForm : public QDialog {
    Q_OBJECT
public:
    // `activeEditor` gives the Code window's active editor (or null).
    explicit TdebugForm(std::function<TFifSynEdit*()> activeEditor, QWidget* parent = nullptr);
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

public slots:
    void FormActivate();
    void Button5Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::function<TFifSynEdit*()> activeEditor_;
};

}  // namespace qelmo
