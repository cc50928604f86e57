// `TSearchAndReplaceForm` ("Search & Replace"): the one modeless dialog, on
// top of the main window, that searches and replaces text in the Code
// window's editors and searches the operands of the active ladder diagram.
// The main window opens it in one of three layouts (Find, Replace, ladder
// search) and forwards Find Again to it. The steps, the wrap question and
// the messages are plain code (`SearchSteps` in textsearch.h); this form
// turns its controls into their inputs and shows what they report.
#pragma once

#include <QDialog>
#include <QPointer>
#include <string>

#include "qelmo/editor/textsearch.h"
#include "qelmo/project/messagebox.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qelmo {

class TFifSynEdit;
struct EditorOptions;

// The message line as the ladder search leaves it.
struct LadderSearchLine {
    std::string text;
    bool visible = false;
    bool bold = false;
};

// What the dialog needs of the main window.
class SearchFormHost {
public:
    virtual ~SearchFormHost() = default;
    // The editor of the Code window's active page; null for none.
    virtual TFifSynEdit* ActiveCodeEditor() = 0;
    // The Ladder entry is the active tab of the main window's tab set.
    virtual bool LadderTabActive() = 0;
    // A ladder page is open, and the search of its active diagram.
    virtual bool LadderPageOpen() = 0;
    virtual LadderSearchLine LadderSearchNext(const std::string& text) = 0;
    virtual void LadderClearSearchMarks() = 0;
    // The status panel the search speaks in.
    virtual void SetSearchStatus(const std::string& text) = 0;
    // A match was selected on this line of the editor (the Code window's SearchLine).
    virtual void SetSearchLine(TFifSynEdit* editor, int line) = 0;
    virtual const EditorOptions& Options() const = 0;
    virtual MessageBoxService& Messages() = 0;
};

class TSearchAndReplaceForm : public QDialog, private SearchView {
    Q_OBJECT
public:
    TSearchAndReplaceForm(SearchFormHost& host, QWidget* owner);

    QPushButton* searchNextButton;
    QPushButton* replaceButton;
    QPushButton* replaceAllButton;
    QPushButton* closeButton;
    QLabel* Label1;
    QLineEdit* searchEdit;
    QLabel* replaceLabel;
    QLineEdit* replaceEdit;
    QGroupBox* directionGroup;
    QRadioButton* dirDownRadioButton;
    QRadioButton* dirUpRadioButton;
    QRadioButton* dirGlobalRadioButton;
    QRadioButton* dirSelectedRadioButton;
    QGroupBox* optionsGroup;
    QCheckBox* caseSensCheckBox;
    QCheckBox* wholeWordCheckBox;
    QGroupBox* msgGroup;
    QLabel* msgLabel;
    QPushButton* yesButton;
    QPushButton* noButton;

    // The state of the steps (the wrap question, the last text).
    SearchSteps Steps;
    // The editor the text search works on (`SearchTargetEditor`).
    QPointer<TFifSynEdit> SearchTargetEditor;
    bool SearchFormShown = false;
    bool LadderSearchMode = false;

    // The main window's commands.
    void Find1Click() { Open(false); }
    void Replace1Click() { Open(true); }
    void FindAgain1Click();
    // The Code window's page changed (`RememberActiveEditor`).
    void RememberActiveEditor(TFifSynEdit* editor);
    // `SearchReplaceInEditor`: one step on the target editor; the matches handled.
    int SearchReplaceInEditor(bool replace);
    // The dialog's field with the focus while the dialog is open; null otherwise.
    QLineEdit* FocusedField() const;

    void searchNextButtonClick();
    void replaceButtonClick();
    int replaceAllButtonClick();  // the number replaced
    void yesButtonClick();
    void ResetForm();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override { ResetForm(); }
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    enum class Layout { Find, Replace, Ladder };
    void Open(bool replace);
    void ApplyLayout(Layout layout);
    SearchInputs Inputs() const;
    void ShowLadderMessage(const LadderSearchLine& m);
    void FitMessage();

    // SearchView
    bool DialogVisible() const override { return isVisible(); }
    void ShowDialog() override { show(); }
    void SetStatus(const std::string& text) override;
    void SetMessage(const std::string& text, MessageLook look, int width) override;
    void ShowMessageText(const QString& text, MessageLook look, int width);
    void SetQuestion(bool asked) override;
    void MessageBox(const std::string& text, const std::string& caption) override;
    void MatchOnLine(int line) override;

    SearchFormHost& host_;
};

}  // namespace qelmo
