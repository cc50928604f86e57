// `TQuickSearchForm` ("Function Search"): picks a controller function from
// the code-hint words by the beginning of its name, limited to the checked
// hint categories, and previews a word's hint text in a hint window beside
// the list. The list and preview rules are plain code (functionsearch.h);
// the Code window's quick function search shows this dialog and reads the
// chosen name and the category checks after it.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "qelmo/editor/codehints.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPushButton;

namespace qelmo {

class TQuickSearchForm : public QDialog {
    Q_OBJECT
public:
    // `isCategoryOn`: the project's flag of a category, read each time the dialog shows.
    TQuickSearchForm(const CodeHints& hints, std::function<bool(int)> isCategoryOn, QWidget* owner);

    QListWidget* MainListBox;
    QLineEdit* SearchEdit;
    QCheckBox* CaseCheckBox;
    QPushButton* Button1;
    QListWidget* HintCheckListBox;
    QLabel* StatPanel;
    QMenu* PopupMenu1;
    QAction* CheckAll1;
    QAction* UncheckAll1;
    QPushButton* InsertButton;

    QLabel* HintPreviewWindow;
    std::vector<std::string> PreviewLines;
    bool PreviewShown = false;
    int PreviewIndex = -1;
    // For each row of the list, the position of its word in the hint words; -1 beyond the last row.
    std::vector<int> MatchSource;

    void UpdateMatchList(const QString& text);
    bool BuildHintPreview(int row, std::vector<std::string>& lines) const;
    void SearchEditChange();
    void MainListBoxClick();
    void InsertButtonClick();
    void CheckEveryFound() { SetAllChecks(true); }
    void UncheckEveryFound() { SetAllChecks(false); }

    // Whether a category's item is checked (false outside the list).
    bool CategoryChecked(int category) const;
    // The chosen word after OK: the previewed row when valid, else the selected row; empty for none.
    std::string ChosenName() const;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void SetAllChecks(bool on);
    void HidePreview();
    // Shows the preview lines in a rectangle of the list's client coordinates.
    void ShowPreview(int row, int left, int top, int right, int bottom);
    void ShowCategory(int row);
    // The widest preview line in pixels.
    int PreviewWidth() const;

    const CodeHints& hints_;
    std::function<bool(int)> isCategoryOn_;
};

}  // namespace qelmo
