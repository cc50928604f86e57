// `TOptionsForm`: Tools > Options. Six pages of controls over the values of
// optionsdialog.h: the form shows them (`SetValues`), keeps the working
// colour scheme with its live sample, the colour grid and the margin-colour
// list, imports and exports .fdc files, and reads everything back
// (`Values`). OK first checks the values and keeps the dialog open on a
// value that cannot be taken.
#pragma once

#include <QDialog>
#include <QFrame>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "qelmo/project/handlearray.h"
#include "qelmo/shell/optionsdialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace qelmo {

class MessageBoxService;
class ShellDialogService;

// The grid of the sixteen colours: a left press picks the foreground colour,
// a right press the background colour; each has a marker that can be off.
class TCColorGrid : public QWidget {
    Q_OBJECT
public:
    explicit TCColorGrid(QWidget* parent = nullptr);
    int ForegroundIndex = 0;
    int BackgroundIndex = 15;
    bool ForegroundEnabled = true;
    bool BackgroundEnabled = true;
    ColorRef ForegroundColor() const { return kGridColours[size_t(ForegroundIndex)]; }
    ColorRef BackgroundColor() const { return kGridColours[size_t(BackgroundIndex)]; }
    // The cell under a point of the widget; -1 outside the cells.
    int CellAt(const QPoint& p) const;
    QRect CellRect(int cell) const;

signals:
    void MouseDown(Qt::MouseButton button);
    void Change();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
};

// A panel that shows a colour and reports clicks (`MarginColourPanel`).
class TColourPanel : public QFrame {
    Q_OBJECT
public:
    explicit TColourPanel(QWidget* parent = nullptr);
    QColor Colour() const { return colour_; }
    void SetColour(const QColor& c);

signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QColor colour_;
};

class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    TOptionsForm(MessageBoxService& messages, ShellDialogService& dialogs, QWidget* owner = nullptr);

    // Shows the values (the copy-in) / reads them back (for the copy-out).
    void SetValues(const OptionsValues& values);
    OptionsValues Values() const;
    // The fixed-pitch font families of the system, for `FilterFontFamilies`.
    static std::vector<FontFamily> SystemFontFamilies();


    QTabWidget* PageControl1 = nullptr;
    HandleArray<OptionsPage, QWidget*> Pages{};
    std::vector<QCheckBox*> Checks;  // by row of OptionChecks()
    QCheckBox* Check(const std::string& control) const;
    std::vector<QRadioButton*> OutputButtons, ClockButtons, RamButtons, DosButtons;
    QLineEdit* TabSizeEdit = nullptr;
    QComboBox* ComboBox6 = nullptr;
    QLineEdit* Qv520SwitchEdit = nullptr;
    QLineEdit* Qv410SwitchEdit = nullptr;
    QLineEdit* edOtherRAM = nullptr;
    // Colours page.
    QListWidget* ListBox1 = nullptr;
    QFrame* Panel1 = nullptr;
    QWidget* PaintBox1 = nullptr;
    TCColorGrid* CColorGrid1 = nullptr;
    QCheckBox* CBBold = nullptr;
    QCheckBox* CBItalic = nullptr;
    QCheckBox* CBUnderLine = nullptr;
    QPushButton* MoreColoursButton = nullptr;
    QPushButton* Button4 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    // Style page.
    QComboBox* ComboBox2 = nullptr;
    TColourPanel* MarginColourPanel = nullptr;
    QPushButton* DefaultButton = nullptr;
    QSpinBox* MarginWidthSE = nullptr;
    QPushButton* OtherDefButton = nullptr;
    QComboBox* FontOpCombo = nullptr;
    QComboBox* FontSizeCombo = nullptr;
    // Monitor page.
    QComboBox* ComboComm = nullptr;
    QComboBox* ComboRate = nullptr;
    QComboBox* ComboID = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

public slots:
    void FormShow();
    void OKButtonClick();
    // Colours page.
    void ShowElementColours();
    void TakeGridColours();
    void EnableGridColour(Qt::MouseButton button);
    void CBBoldClick();
    void CBItalicClick();
    void CBUnderLineClick();
    void MoreColoursButtonClick();
    void ChooseBackgroundColour();
    void RestoreDefaultColours();
    void ImportColours();
    void ExportColours();
    void UpdateBackgroundControls();
    // Style page.
    void SyncMarginColourList();
    void TakeMarginColour();
    void MarginColourPanelClick();
    void DefaultButtonClick();
    void OtherDefButtonClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    friend class TSamplePaintBox;
    QWidget* BuildPage(OptionsPage page);
    QWidget* BuildPreferencesPage();
    QWidget* BuildEditorPage();
    QWidget* BuildCompilersPage();
    QWidget* BuildColoursPage();
    QWidget* BuildStylePage();
    QWidget* BuildMonitorPage();
    QCheckBox* AddCheck(size_t row, QWidget* parent);
    std::vector<QRadioButton*> AddRadios(std::span<const OptionRadioRow> rows, QWidget* parent);
    int SelectedElement() const;
    void SetElementFlag(std::array<bool, kColourElements> ColourScheme::*flags, bool on);
    void RefreshElementList();
    void RefreshMarginRows();
    void RefreshSample();
    void ShowProblem(const OptionsProblem& problem);
    // `ApplyElementFont`: the element's styles and colour on a font and pen.
    void ApplyElementFont(QFont& font, QColor& colour, int element) const;

    MessageBoxService& messages_;
    ShellDialogService& dialogs_;
    ColourScheme scheme_;
    std::array<ColorRef, kMarginColourRows> marginColours_{};
    std::vector<FontRow> fontRows_;
    QColor sampleBackground_ = Qt::white;
};

}  // namespace qelmo
