// File > Print Preview: the pages of the print job one at a time, at the
// whole-page scale, the page width or a scale in per cent, with the commands
// to step through the pages, zoom, print and close.
#pragma once

#include <QDialog>
#include <QScrollArea>
#include <array>
#include <functional>

#include "qelmo/editor/printsetup.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace qelmo {

class TSourcePrint;

// The preview control: one page of a print job.
class TSynEditPrintPreview : public QScrollArea {
    Q_OBJECT
public:
    enum class ScaleMode { WholePage, PageWidth, Percent };

    explicit TSynEditPrintPreview(QWidget* parent = nullptr);
    void SetPrint(TSourcePrint* print) { print_ = print; }
    // Lays the job out again and shows its first page.
    void UpdatePreview();

    int PageCount() const;
    void SetPageNumber(int page);
    void FirstPage() { SetPageNumber(1); }
    void PreviousPage() { SetPageNumber(page_ - 1); }
    void NextPage() { SetPageNumber(page_ + 1); }
    void LastPage() { SetPageNumber(PageCount()); }

    ScaleMode Mode() const { return mode_; }
    void SetMode(ScaleMode mode);
    // The scale shown, in per cent of the paper's size (also for the whole
    // page and the page width).
    int ScalePercent() const;
    void SetScalePercent(int percent);

    // Screen pixels per layout dot.
    double Scale() const;

signals:
    void PreviewPage(int page);
    void MouseDown(Qt::MouseButton button);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class PageView;
    void Relayout();

    TSourcePrint* print_ = nullptr;
    PageView* view_ = nullptr;
    int page_ = 1;
    ScaleMode mode_ = ScaleMode::WholePage;
    int percent_ = 100;
};

class TTestPrintPreviewDlg : public QDialog {
    Q_OBJECT
public:
    // `print` runs the Print command (the job on its printer).
    TTestPrintPreviewDlg(TSourcePrint& job, std::function<void()> print, QWidget* parent = nullptr);

    QToolBar* ToolBar1 = nullptr;
    QAction* FirstCmd = nullptr;
    QAction* PrevCmd = nullptr;
    QAction* NextCmd = nullptr;
    QAction* LastCmd = nullptr;
    QAction* ZoomCmd = nullptr;
    QAction* PrintCmd = nullptr;
    QAction* CloseCmd = nullptr;
    QToolButton* ZoomButton = nullptr;
    QMenu* ZoomMenu = nullptr;
    QStatusBar* StatusBar = nullptr;
    std::array<QLabel*, 2> StatusPanels{};
    TSynEditPrintPreview* SynEditPrintPreview = nullptr;

public slots:
    void FormShow();
    void FirstCmdExecute() { SynEditPrintPreview->FirstPage(); }
    void PrevCmdExecute() { SynEditPrintPreview->PreviousPage(); }
    void NextCmdExecute() { SynEditPrintPreview->NextPage(); }
    void LastCmdExecute() { SynEditPrintPreview->LastPage(); }
    void ZoomCmdExecute();
    void PrintCmdExecute();
    void CloseCmdExecute() { done(kClosed); }
    // The zoom menu's items, by tag: -1 whole page, -2 page width, else per cent.
    void FitPreview(int tag);
    void SynEditPrintPreviewMouseDown(Qt::MouseButton button);
    void SynEditPrintPreviewPreviewPage(int page);
    void ApplicationEvents1Hint(const QString& hint);

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    static constexpr int kClosed = 2;
    QAction* Command(const char* name, const QString& shortcut, const QString& hint, const QString& glyph);
    TSourcePrint& job_;
    std::function<void()> print_;
};

}  // namespace qelmo
