// File > Page Setup: the margins in four unit systems and the print options
// of the print job on one page; the header and the footer on the other, as
// three boxes each (left, centre, right) whose lines become the items, every
// line with its own font, and the frames and colours around them.
#pragma once

#include <QDialog>
#include <QTextCharFormat>
#include <array>
#include <map>

#include "qelmo/editor/printsetup.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QToolBar;

namespace qelmo {

class DialogService;
class MessageBoxService;
class TSourcePrint;

// A colour swatch of the appearance groups: the colour with a dotted frame.
class TColourSwatch : public QWidget {
    Q_OBJECT
public:
    explicit TColourSwatch(QWidget* parent = nullptr);
    QColor Colour() const { return colour_; }
    void SetColour(const QColor& c);

protected:
    void paintEvent(QPaintEvent* e) override;  // PBHeaderLinePaint

private:
    QColor colour_ = Qt::black;
};

class TPageSetupDlg1 : public QDialog {
    Q_OBJECT
public:
    TPageSetupDlg1(MessageBoxService& messages, DialogService& dialogs, QWidget* parent = nullptr);

    void SetValues(const TSourcePrint& print);
    void GetValues(TSourcePrint& print);
    void SetMargins(const PrintMargins& margins);
    void GetMargins(PrintMargins& margins);

    QTabWidget* PageControl = nullptr;
    QWidget* MarginsPage = nullptr;
    QWidget* HeaderFooterPage = nullptr;
    std::map<MarginField, QLineEdit*> MarginEdits;  // EditLeft ... EditHFInternalMargin
    QComboBox* CBUnits = nullptr;
    QCheckBox* CBMirrorMargins = nullptr;
    QCheckBox* CBLineNumbers = nullptr;
    QCheckBox* CBLineNumbersInMargin = nullptr;
    QCheckBox* CBHighlight = nullptr;
    QCheckBox* CBColors = nullptr;
    QCheckBox* CBWrap = nullptr;
    QLabel* Image1 = nullptr;

    QToolBar* ToolBar = nullptr;
    QAction* PageNumCmd = nullptr;
    QAction* PagesCmd = nullptr;
    QAction* TimeCmd = nullptr;
    QAction* DateCmd = nullptr;
    QAction* TitleCmd = nullptr;
    QAction* FontCmd = nullptr;
    QAction* BoldCmd = nullptr;
    QAction* ItalicCmd = nullptr;
    QAction* UnderlineCmd = nullptr;

    // One group each for the header and the footer.
    struct Group {
        QGroupBox* Box = nullptr;
        std::array<QTextEdit*, 3> Boxes{};  // left, centre, right
        QCheckBox* Mirror = nullptr;
        QCheckBox* Line = nullptr;
        QCheckBox* Frame = nullptr;
        QCheckBox* Shadow = nullptr;
        TColourSwatch* LineSwatch = nullptr;
        TColourSwatch* ShadowSwatch = nullptr;
        QPushButton* LineColorBtn = nullptr;
        QPushButton* ShadowColorBtn = nullptr;
    };
    Group Header;  // REHeaderLeft, CBHeaderLine, PBHeaderLine, HeaderLineColorBtn, ...
    Group Footer;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // The box the commands work on.
    QTextEdit* CurrentBox() const { return currentBox_; }
    int CaretLine() const { return caretLine_; }

public slots:
    void FormShow();
    void PageControlChange();
    void REHeaderLeftEnter(QTextEdit* box);
    void REHeaderLeftSelectionChange() { UpdateCursorPos(); }
    void CBFooterLineEnter() { SetOptions(); }
    void CBUnitsChange();
    void PageNumCmdExecute();
    void PagesCmdExecute();
    void TimeCmdExecute();
    void DateCmdExecute();
    void TitleCmdExecute();
    void FontCmdExecute();
    void BoldCmdExecute();
    void ItalicCmdExecute();
    void UnderlineCmdExecute();
    void ColourButtonClick(TColourSwatch* swatch);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* BuildMarginsPage();
    QWidget* BuildHeaderFooterPage();
    void BuildGroup(Group& g, QWidget* parent, const char* name, const char* lineCaption);
    void SetGroup(Group& g, const HeaderFooter& hf);
    void GetGroup(Group& g, HeaderFooter& hf);
    void AddLines(HeaderFooter& hf, QTextEdit* box, HFAlign alignment);
    void SelectLine(int line);
    void SelectNone();
    QTextCharFormat CurrText() const;
    void UpdateCursorPos();
    void SetOptions();
    void InsertMacro(const char* macro);
    enum class Style { Bold, Italic, Underline };
    void ToggleStyle(Style style);

    MessageBoxService& messages_;
    DialogService& dialogs_;
    QTextEdit* currentBox_ = nullptr;
    int caretColumn_ = 0;
    int caretLine_ = 0;
    int savedCaret_ = 0;
    PrintMargins working_;
    bool unitsChanging_ = false;
    UnitSystem shownUnits_ = UnitSystem::Millimeters;  // the unit the boxes were written in
};

}  // namespace qelmo
