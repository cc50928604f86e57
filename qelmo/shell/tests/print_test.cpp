// File > Page Setup, Print and Print Preview in the real main window: a
// source of three pages printed to PDF with the page numbers in its header,
// read back with the distribution's PDF tools; the preview steps through the
// same pages and zooms by mouse.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/text.h"
#include "qelmo/editor/forms/editorcommands.h"
#include "qelmo/editor/forms/pagesetupdlg.h"
#include "qelmo/editor/forms/printpreviewdlg.h"
#include "qelmo/editor/forms/sourceprint.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/forms/shelldialogs.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakedialogs.h"
#include "qelmo/shell/tests/testwindow.h"
#include "qelmo/shell/tests/mainwidgets.h"
#include "qelmo/shell/tests/maincommands.h"

namespace qelmo {
namespace {

using testing_support::Named;

using testing_support::ConfigDir;
using testing_support::FakeShellDialogs;
using testing_support::ScriptedMessageBoxes;

class Printing : public testing::Test {
public:
    void SetUp() override {
        form = std::make_unique<TMainForm>(testing_support::TestWindowSetup(config.ProgramFolder(), dialogs, boxes));
        ASSERT_FALSE(form->StartFailed());
        form->resize(1000, 700);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    TSourcePrint& Job() { return Parts(*form).TextEditForm()->Commands().SynEditPrint1(); }
    // Opens a source as long as three pages of the job's paper and gives its
    // last line.
    std::string OpenThreePages(std::string& last) {
        const std::string probe = config.root + "probe.qv";
        std::string error;
        EXPECT_TRUE(platform::text::writeFileAtomic(probe, "x\r\n", error));
        Parts(*form).TextEditForm()->OpenFile(probe, -1);
        Job().Printer().setOutputFormat(QPrinter::PdfFormat);
        Job().SetEditor(Parts(*form).TextEditForm()->GetActiveEditor());
        const PageLayout& layout = Job().LayOut();
        const int rows = int(layout.Pages[0].Text.Height() / layout.LineHeight);
        EXPECT_GT(rows, 10);
        std::string text;
        char line[32];
        for (int i = 1; i <= 2 * rows + rows / 2; ++i) {
            std::snprintf(line, sizeof line, "line %03d", i);
            text += std::string(line) + "\r\n";
            last = line;
        }
        const std::string file = config.root + "Three.qv";
        EXPECT_TRUE(platform::text::writeFileAtomic(file, text, error));
        Parts(*form).TextEditForm()->OpenFile(file, -1);
        return file;
    }
    std::string Run(const std::vector<std::string>& argv) {
        const testsupport::ProgramRun run = testsupport::run_program(argv);
        EXPECT_EQ(run.exit, 0) << argv[0] << ": " << run.output;
        return run.output;
    }
    // The page count pdfinfo reads in a PDF file; -1 when it names none.
    int PdfPages(const std::string& pdf) {
        const std::string info = Run({"pdfinfo", pdf});
        const size_t at = info.find("\nPages:");
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 7);
    }

    ConfigDir config;
    FakeShellDialogs dialogs;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<TMainForm> form;
};

TEST_F(Printing, ThreePageSourceToPdfWithPageNumbersInTheHeader) {
    std::string last;
    OpenThreePages(last);
    // Page Setup: "Page $PAGENUM$ of $PAGECOUNT$" in the header's centre box,
    // made with the dialog's commands; the footer emptied.
    dialogs.onExec = [](QDialog& d) {
        auto& setup = dynamic_cast<TPageSetupDlg1&>(d);
        setup.show();
        setup.PageControl->setCurrentWidget(setup.HeaderFooterPage);
        QTextEdit* centre = setup.Header.Boxes[1];
        centre->setFocus();
        setup.REHeaderLeftEnter(centre);
        centre->insertPlainText("Page ");
        setup.PageNumCmdExecute();
        centre->insertPlainText(" of ");
        setup.PagesCmdExecute();
        for (QTextEdit* box : setup.Footer.Boxes) box->clear();
        for (QWidget* page : {setup.MarginsPage, setup.HeaderFooterPage}) {  // for a person to look at
            setup.PageControl->setCurrentWidget(page);
            setup.grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/" +
                                                     page->objectName().toStdString() + ".png"));
        }
        setup.OKBtn->click();
        return setup.result();
    };
    Named<QAction>(*form, "PageSetup1")->trigger();
    ASSERT_EQ(Job().Settings.Header.Items.size(), 2u);  // the title, then the page numbers
    EXPECT_EQ(Job().Settings.Header.Items[1].Text, "Page $PAGENUM$ of $PAGECOUNT$");
    EXPECT_TRUE(Job().Settings.Footer.Items.empty());

    const std::string pdf = config.root + "three.pdf";
    dialogs.onPrint = [pdf](TSourcePrint& print) {
        print.Printer().setOutputFormat(QPrinter::PdfFormat);
        print.Printer().setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    Named<QAction>(*form, "Print1")->trigger();
    ASSERT_EQ(dialogs.prints.back(), "print 1-3");
    // A copy for a person to look at.
    std::filesystem::copy_file(pdf, std::string(QELMO_BIN_DIR) + "/../tests/three_pages.pdf",
                               std::filesystem::copy_options::overwrite_existing);

    EXPECT_EQ(PdfPages(pdf), 3);
    const std::string text = Run({"pdftotext", "-layout", pdf, "-"});
    for (const char* header : {"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"})
        EXPECT_NE(text.find(header), std::string::npos) << header;
    EXPECT_NE(text.find("Three.qv"), std::string::npos);
    EXPECT_NE(text.find("line 001"), std::string::npos);
    EXPECT_NE(text.find(last), std::string::npos);
    // Each line once, on its page: the first page's last row starts page 2.
    EXPECT_LT(text.find("line 001"), text.find("Page 2 of 3"));
    EXPECT_GT(text.find(last), text.find("Page 3 of 3"));
}

TEST_F(Printing, PreviewStepsThroughThePagesZoomsByMouseAndPrints) {
    std::string last;
    OpenThreePages(last);
    const std::string pdf = config.root + "preview.pdf";
    dialogs.onPrint = [pdf](TSourcePrint& print) {
        print.Printer().setOutputFormat(QPrinter::PdfFormat);
        print.Printer().setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    dialogs.onExec = [](QDialog& d) {
        auto& preview = dynamic_cast<TTestPrintPreviewDlg&>(d);
        preview.resize(900, 700);
        preview.show();
        TSynEditPrintPreview* view = preview.SynEditPrintPreview;
        EXPECT_EQ(view->PageCount(), 3);
        EXPECT_EQ(view->Mode(), TSynEditPrintPreview::ScaleMode::WholePage);
        EXPECT_EQ(preview.StatusPanels[1]->text(), " Page: 1");
        const std::pair<QAction*, const char*> steps[] = {{preview.NextCmd, " Page: 2"}, {preview.LastCmd, " Page: 3"},
                                                          {preview.PrevCmd, " Page: 2"}, {preview.FirstCmd, " Page: 1"}};
        for (auto [command, panel] : steps) {
            command->trigger();
            EXPECT_EQ(preview.StatusPanels[1]->text(), panel);
        }
        // The mouse on the page: left from the whole page gives 100 %, then
        // doubles up to 400 %; right and middle halve down to 25 %.
        struct Click {
            int from;  // 0: the whole page
            Qt::MouseButton button;
            int to;
        };
        const Click clicks[] = {{0, Qt::LeftButton, 100},    {300, Qt::LeftButton, 400}, {100, Qt::LeftButton, 200},
                                {30, Qt::RightButton, 25},   {200, Qt::RightButton, 100},
                                {50, Qt::MiddleButton, 25}};
        for (const Click& c : clicks) {
            if (c.from == 0) preview.ZoomCmd->trigger();
            else preview.FitPreview(c.from);
            QTest::mouseClick(view->widget(), c.button, {}, QPoint(20, 20));
            EXPECT_EQ(view->ScalePercent(), c.to) << c.from;
        }
        preview.FitPreview(kZoomPageWidth);
        EXPECT_EQ(view->Mode(), TSynEditPrintPreview::ScaleMode::PageWidth);
        preview.FitPreview(kZoomWholePage);
        preview.NextCmd->trigger();
        preview.grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/print_preview.png"));
        preview.PrintCmd->trigger();
        preview.CloseCmd->trigger();
        return preview.result();
    };
    Named<QAction>(*form, "PrintPreview1")->trigger();
    EXPECT_EQ(dialogs.execs.back(), "TestPrintPreviewDlg");
    EXPECT_EQ(dialogs.prints.back(), "print 1-3");
    EXPECT_EQ(PdfPages(pdf), 3);
}

// Pages 2 to 3 of a three-page source print those two pages; all pages
// chosen afterwards print all three again.
TEST_F(Printing, ThePagesAskedForArePrinted) {
    std::string last;
    OpenThreePages(last);
    const std::string pdf = config.root + "range.pdf";
    struct Case {
        QPrinter::PrintRange range;
        int pages;
        bool firstLine;
    } cases[] = {{QPrinter::PageRange, 2, false}, {QPrinter::AllPages, 3, true}};
    for (const Case& c : cases) {
        dialogs.onPrint = [&pdf, &c](TSourcePrint& print) {
            print.Printer().setOutputFormat(QPrinter::PdfFormat);
            print.Printer().setOutputFileName(QString::fromStdString(pdf));
            // What the print dialog leaves on the printer for this choice.
            print.Printer().setPrintRange(c.range);
            print.Printer().setFromTo(c.range == QPrinter::PageRange ? 2 : 1, 3);
            return true;
        };
        Named<QAction>(*form, "Print1")->trigger();
        EXPECT_EQ(PdfPages(pdf), c.pages);
        const std::string text = Run({"pdftotext", "-layout", pdf, "-"});
        EXPECT_EQ(text.find("line 001") != std::string::npos, c.firstLine);
        EXPECT_NE(text.find(last), std::string::npos);
    }
}

// The order the print dialog asks for: Reverse prints the last page first,
// Collate prints the copies whole one after the other, without it each page
// as many times as there are copies. Pages 2 to 3, two copies.
TEST_F(Printing, ReverseAndCollateGiveThePagesInTheirOrder) {
    std::string last;
    OpenThreePages(last);
    Job().Settings.Header.Items = {{"Page $PAGENUM$ of $PAGECOUNT$", Job().Settings.Header.DefaultFont, HFAlign::Center, 1}};
    Job().Settings.Footer.Items.clear();
    const std::string pdf = config.root + "order.pdf";
    struct Case {
        bool reverse, collate;
        std::vector<int> pages;
    } cases[] = {{false, true, {2, 3, 2, 3}}, {true, true, {3, 2, 3, 2}}, {false, false, {2, 2, 3, 3}},
                 {true, false, {3, 3, 2, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reverse ? "reverse" : "forward") + (c.collate ? ", collated" : ""));
        dialogs.onPrint = [&pdf, &c](TSourcePrint& print) {
            QPrinter& printer = print.Printer();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf));
            // What the print dialog leaves on the printer for these choices.
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(2, 3);
            printer.setCopyCount(2);
            printer.setCollateCopies(c.collate);
            printer.setPageOrder(c.reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
            return true;
        };
        Named<QAction>(*form, "Print1")->trigger();
        ASSERT_EQ(PdfPages(pdf), 4);
        std::vector<int> printed;
        for (int page = 1; page <= 4; ++page) {
            const std::string text =
                Run({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), "-layout", pdf, "-"});
            const size_t at = text.find("Page ");
            printed.push_back(at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 5));
        }
        EXPECT_EQ(printed, c.pages);
    }
}

// Runs `drive` on the modal dialog of type T as soon as it is up.
template <typename T>
void WhenModal(std::function<void(T&)> drive) {
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, drive] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        drive(*dialog);
    });
    poll->start();
}

QAbstractButton* ButtonOfRole(QDialog& dialog, QDialogButtonBox::ButtonRole role) {
    auto* box = dialog.findChild<QDialogButtonBox*>();
    if (!box) return nullptr;
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == role) return b;
    return nullptr;
}

// The system's own dialogs: File > Print Setup chooses the printer and
// prints nothing; File > Print with pages 2 to 3 typed prints those.
TEST_F(Printing, TheSystemDialogsSetUpAndPrintTheRangeTyped) {
    std::string last;
    OpenThreePages(last);
    TQtShellDialogs system(form.get());
    const std::string pdf = config.root + "system.pdf";
    Job().Printer().setOutputFileName(QString::fromStdString(pdf));

    bool setUp = false;
    WhenModal<QPrintDialog>([&setUp](QPrintDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Print Setup");
        QAbstractButton* ok = ButtonOfRole(d, QDialogButtonBox::AcceptRole);
        ASSERT_TRUE(ok);
        EXPECT_EQ(ok->text(), "OK");
        auto* box = d.findChild<QDialogButtonBox*>();
        for (QAbstractButton* b : box->buttons()) {
            if (!b->isVisible()) continue;
            EXPECT_TRUE(b == ok || box->buttonRole(b) == QDialogButtonBox::RejectRole) << b->text().toStdString();
        }
        d.grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/print_setup.png"));
        setUp = true;
        ok->click();
    });
    dialogs.onPrinterSetup = [&system](TSourcePrint& print) { system.PrinterSetup(print); };
    Named<QAction>(*form, "PrintSetup1")->trigger();
    EXPECT_TRUE(setUp);
    EXPECT_FALSE(std::filesystem::exists(pdf)) << "Print Setup printed";

    WhenModal<QPrintDialog>([](QPrintDialog& d) {
        auto* range = d.findChild<QRadioButton*>("printRange");
        auto* from = d.findChild<QSpinBox*>("from");
        auto* to = d.findChild<QSpinBox*>("to");
        ASSERT_TRUE(range && from && to);
        EXPECT_FALSE(range->isChecked()) << "the dialog opens on all pages";
        EXPECT_EQ(to->value(), 3);
        range->setChecked(true);
        from->setValue(2);
        to->setValue(3);
        ButtonOfRole(d, QDialogButtonBox::AcceptRole)->click();
    });
    dialogs.onPrint = [&system](TSourcePrint& print) { return system.PrintDialog(print, 1, 3); };
    Named<QAction>(*form, "Print1")->trigger();
    EXPECT_EQ(PdfPages(pdf), 2);
    const std::string text = Run({"pdftotext", "-layout", pdf, "-"});
    EXPECT_EQ(text.find("line 001"), std::string::npos);
    EXPECT_NE(text.find(last), std::string::npos);
}

}  // namespace
}  // namespace qelmo
