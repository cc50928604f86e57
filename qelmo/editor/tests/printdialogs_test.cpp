// The page set-up dialog over a print job: the copy into the dialog and back
// (margins, options, the header and footer boxes with a font per line and
// their frames), the unit change, a margin that is not a number, and the
// header commands.
#include "qelmo/editor/forms/pagesetupdlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "qelmo/editor/forms/sourceprint.h"
#include "qelmo/editor/tests/fakehost.h"
#include "qelmo/editor/tests/printitems.h"

using namespace qelmo;
using qelmo::testing_support::FakeHost;
using qelmo::testing_support::PrintItem;

namespace {

class PageSetup : public testing::Test {
protected:
    void SetUp() override {
        job.Settings.Header.Items.clear();
        job.Settings.Footer.Items.clear();
    }
    std::unique_ptr<TPageSetupDlg1> Dialog() {
        auto d = std::make_unique<TPageSetupDlg1>(host.Messages(), host.Dialogs());
        d->SetValues(job);
        return d;
    }
    static QStringList BoxLines(QTextEdit* box) {
        QStringList lines;
        for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next()) lines << b.text();
        return lines;
    }

    FakeHost host;
    TSourcePrint job;
};

TEST_F(PageSetup, EverySettingGoesIntoTheDialogAndBack) {
    PrintSettings& s = job.Settings;
    s.Margins.Units = UnitSystem::Centimeters;
    s.Margins.Set(MarginField::Gutter, 1.5);
    s.Margins.MirrorMargins = true;
    s.Options = {true, true, false, true, false};
    s.Header.Items = {PrintItem("centre", HFAlign::Center, 2), PrintItem("left", HFAlign::Left, 1, true)};
    s.Header.Items[0].Font.Colour = 0x0000C0;
    s.Header.Items[0].Font.PointSize = 14;
    s.Header.FrameTypes = ftLine | ftShaded;
    s.Header.LineColor = 0x112233;
    s.Footer.Items = {PrintItem("$PAGENUM$", HFAlign::Right, 1), PrintItem("second", HFAlign::Right, 2)};
    s.Footer.MirrorPosition = true;
    const PrintSettings before = s;

    auto d = Dialog();
    EXPECT_EQ(d->CBUnits->currentText(), "cm");
    EXPECT_EQ(d->MarginEdits[MarginField::Left]->text(), "2.5");
    EXPECT_EQ(d->MarginEdits[MarginField::Gutter]->text(), "1.5");
    EXPECT_EQ(BoxLines(d->Header.Boxes[0]), QStringList{"left"});
    EXPECT_EQ(BoxLines(d->Header.Boxes[1]), QStringList{"centre"});
    EXPECT_EQ(BoxLines(d->Footer.Boxes[2]), (QStringList{"$PAGENUM$", "second"}));
    EXPECT_TRUE(d->Header.Line->isChecked() && d->Header.Shadow->isChecked() && !d->Header.Frame->isChecked());
    EXPECT_TRUE(d->Footer.Mirror->isChecked());

    PrintSettings back;
    TSourcePrint out;
    d->GetValues(out);
    back = out.Settings;
    EXPECT_EQ(back.Margins, before.Margins);
    EXPECT_EQ(back.Options, before.Options);
    EXPECT_EQ(back.Header.FrameTypes, before.Header.FrameTypes);
    EXPECT_EQ(back.Header.LineColor, 0x112233);
    EXPECT_TRUE(back.Footer.MirrorPosition);
    // Line numbers count the lines of each box: both header items are on line 1.
    ASSERT_EQ(back.Header.Items.size(), 2u);
    EXPECT_EQ(back.Header.Items[0], PrintItem("left", HFAlign::Left, 1, true));
    EXPECT_EQ(back.Header.Items[1].Text, "centre");
    EXPECT_EQ(back.Header.Items[1].LineNumber, 1);
    EXPECT_EQ(back.Header.Items[1].Font.Colour, 0x0000C0);
    EXPECT_EQ(back.Header.Items[1].Font.PointSize, 14);
    EXPECT_EQ(back.Footer.Items, before.Footer.Items);
    // Empty boxes give no items.
    for (QTextEdit* box : d->Footer.Boxes) box->clear();
    d->GetValues(out);
    EXPECT_TRUE(out.Settings.Footer.Items.empty());
}

TEST_F(PageSetup, UnitsConvertTheBoxesAndANonNumberIsSaid) {
    auto d = Dialog();
    d->show();
    d->CBUnits->setCurrentIndex(1);  // mm to cm
    EXPECT_EQ(d->MarginEdits[MarginField::Left]->text(), "2.5");
    EXPECT_EQ(d->MarginEdits[MarginField::HFInternalMargin]->text(), "0.05");
    EXPECT_TRUE(host.boxes.shown.empty());

    // A box that holds no number: said once, the box gets the focus, the
    // margins after it keep their values, and every box holds a number again.
    d->MarginEdits[MarginField::Top]->setText("x");
    d->MarginEdits[MarginField::Bottom]->setText("9");
    host.boxes.answers = {kAnswerOk};
    d->CBUnits->setCurrentIndex(0);  // cm to mm
    EXPECT_EQ(host.boxes.Lines(), std::vector<std::string>{"Invalid number!"});
    EXPECT_EQ(host.boxes.shown[0].icon, DialogIcon::Error);
    EXPECT_EQ(d->focusWidget(), d->MarginEdits[MarginField::Top]);
    EXPECT_EQ(d->MarginEdits[MarginField::Left]->text(), "25");
    EXPECT_EQ(d->MarginEdits[MarginField::Top]->text(), "25");
    EXPECT_EQ(d->MarginEdits[MarginField::Bottom]->text(), "25");
    for (auto [field, edit] : d->MarginEdits) EXPECT_TRUE(ParseMargin(edit->text().toStdString(), '.')) << int(field);

    // GetValues keeps the margins from the bad one on, the unit included.
    d->MarginEdits[MarginField::Right]->setText("?");
    d->MarginEdits[MarginField::Left]->setText("30");
    host.boxes.answers = {kAnswerOk};
    d->GetValues(job);
    EXPECT_EQ(job.Settings.Margins.Get(MarginField::Left), 30);
    EXPECT_EQ(job.Settings.Margins.Get(MarginField::Right), 15);
    EXPECT_EQ(host.boxes.shown.size(), 2u);
}

TEST_F(PageSetup, CommandsWorkOnTheCaretLineOfTheCurrentBox) {
    auto d = Dialog();
    d->show();
    d->PageControl->setCurrentWidget(d->HeaderFooterPage);
    QTextEdit* right = d->Footer.Boxes[2];
    right->setFocus();
    d->REHeaderLeftEnter(right);
    EXPECT_EQ(d->CurrentBox(), right);
    right->insertPlainText("first\n");
    d->TitleCmdExecute();
    right->insertPlainText(" - ");
    d->DateCmdExecute();
    EXPECT_EQ(d->CaretLine(), 1);
    d->BoldCmdExecute();
    host.dialogs.fonts.answers = {QFont("Serif", 16)};
    d->FontCmdExecute();
    // A selection is replaced by the macro.
    QTextCursor c = right->textCursor();
    c.setPosition(0);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    right->setTextCursor(c);
    d->PageNumCmdExecute();
    host.dialogs.colours.answers = {QColor(0x10, 0x20, 0x30)};
    d->Footer.LineColorBtn->click();
    d->Footer.ShadowColorBtn->click();  // cancelled: the colour stays

    d->GetValues(job);
    const auto& items = job.Settings.Footer.Items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Text, "$PAGENUM$");
    EXPECT_FALSE(items[0].Font.Bold);
    EXPECT_EQ(items[1].Text, "$TITLE$ - $DATE$");
    EXPECT_EQ(items[1].LineNumber, 2);
    EXPECT_EQ(items[1].Font.Name, "Serif");
    EXPECT_EQ(items[1].Font.PointSize, 16);
    EXPECT_EQ(job.Settings.Footer.LineColor, 0x102030);
    EXPECT_EQ(job.Settings.Footer.ShadedColor, 0xC0C0C0);
}

}  // namespace
