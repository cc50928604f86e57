// The wizard's Ladder Project as a new user draws in it: the subroutine's
// Return rung stays where it ends the subroutine, what the user draws runs,
// a Return of the user's own ends the subroutine where it stands, and the
// build says which rungs can never run. Built with the real qvladder.
#include "qelmo/shell/tests/wizardfixture.h"

#include <QKeyEvent>

#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/ladder/forms/laddernameform.h"
#include "tests/support/testsupport.h"

namespace qelmo {
namespace {

using namespace wizardtest;

class WizardLadder : public NewProject {
protected:
    TLadderForm& Window() { return dynamic_cast<TLadderForm&>(form->Ladder()); }
    TLadderEditForm* Page() { return Window().GetActiveEditor(); }
    LadderEditor& Diagram() { return Page()->Editor(); }
    void Click(const LControl* cell) {
        ASSERT_TRUE(cell && cell->Picture);
        QTest::mouseClick(Page()->viewport(), Qt::LeftButton, {}, Page()->ClientRectOf(*cell->Picture).center());
    }
    void Key(int key, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(Page(), &press);
        QApplication::processEvents();
    }
    // A palette key whose cell the naming dialog names `entry`.
    void KeyNamed(int key, const QString& text, const std::string& entry) {
        bool named = false;
        dialogs.onExec = [&](QDialog& d) {
            auto& name = dynamic_cast<TLadderName&>(d);
            for (int r = 0; r < name.sgDef->rowCount(); ++r) {
                if (name.sgDef->item(r, 1)->text().toStdString() != entry) continue;
                name.sgDef->setCurrentCell(r, 0);
                named = true;
                name.btnClose->click();
                return name.result();
            }
            return int(QDialog::Rejected);
        };
        Key(key, text);
        dialogs.onExec = nullptr;
        EXPECT_TRUE(named) << entry;
    }
    // The project build file, its lines ended by line feeds.
    std::string BuildText() {
        std::string text =
            testsupport::read_file(platform::path::changeExtension(form->ProjectModel()->OutputName, ".qps"));
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }
    std::string Output() { return platform::fromQString(Parts(*form).OutputMemo()->toPlainText()); }
};

TEST_F(WizardLadder, TheSubroutinesReturnRungStaysLastAndWhatTheUserDrawsRuns) {
    StartIn(program);
    RunWizard("Project", "Ladder Project", "Press");
    ASSERT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    const VeskProject& project = *form->ProjectModel();
    for (const char* table : {"Digital Input", "Digital Output"})
        EditDefines(table, [&](TDefineForm& d) {
            Type(d, 1, 2, table[8] == 'I' ? "START" : "LAMP");
            d.btnClose->click();
            return d.result();
        });
    ASSERT_EQ(project.Defines[defkind::DigitalInput].entries[0], "START");
    ASSERT_EQ(project.Defines[defkind::DigitalOutput].entries[0], "LAMP");
    const std::string sub = project.GetFileName(2);
    ASSERT_EQ(platform::path::fileName(sub), "PressSub.qld");
    Window().OpenFile(sub);
    ASSERT_EQ(Window().GetFileName(Window().ActiveTab()), sub);
    ASSERT_EQ(Diagram().LineCount(), 1);
    ASSERT_TRUE(Diagram().GetLine(0)->AlwaysReturns());

    // A new rung from the Return rung goes before it: the Return still ends
    // the subroutine after everything the user draws.
    Click(Diagram().GetLine(0)->At(0, 1));
    Key(Qt::Key_Equal, "=");
    ASSERT_EQ(Diagram().LineCount(), 2);
    EXPECT_FALSE(Diagram().GetLine(0)->AlwaysReturns());
    EXPECT_TRUE(Diagram().GetLine(1)->AlwaysReturns());
    Click(Diagram().GetLine(0)->At(0, 1));
    KeyNamed(Qt::Key_1, "1", "START");
    KeyNamed(Qt::Key_5, "5", "LAMP");
    // A Return of the user's own, under START, in a rung before LAMP's: key 0.
    Window().LeftButton->click();  // insert before
    Key(Qt::Key_Equal, "=");
    ASSERT_EQ(Diagram().LineCount(), 3);
    Click(Diagram().GetLine(0)->At(0, 1));
    KeyNamed(Qt::Key_1, "1", "START");
    Key(Qt::Key_0, "0");
    ASSERT_EQ(Diagram().GetLine(0)->CoilCount(), 1);
    EXPECT_EQ(Diagram().GetLine(0)->Coils[0]->Type, ctl::Return);
    EXPECT_TRUE(form->PaletteButton(LadderTool::Return)->isEnabled());
    Page()->grab().save(QString::fromStdString(kScreenshots + "wizard_subroutine_return.png"));

    Build();
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    const std::string folder = Home() + "Press/";
    EXPECT_TRUE(fs::exists(folder + "EPROM.HEX")) << Output();
    EXPECT_EQ(Output().find("[Warning]"), std::string::npos) << Output();
    const std::string built = BuildText();
    // Rung 1 returns only when START holds; rung 2 sets LAMP; rung 3, the
    // template's, is the plain end of the subroutine.
    const std::string rung1 = "#RUNGLINE 1\n\t#INLINE \tI_RUNG 1\n\t#INLINE \tI_RUNG TEST\n"
                              "\tif (START) then begin\n\t#INLINE\tI_RUNG ACTION\n\tGOTO CicleEnd_PressSub";
    const std::string rung2 = "#RUNGLINE 2\n\t#INLINE \tI_RUNG 2\n\t#INLINE \tI_RUNG TEST\n"
                              "\tif (START) then begin\n\t#INLINE\tI_RUNG ACTION\n\tSET LAMP";
    const std::string rung3 = "#RUNGLINE 3\n\t#INLINE \tI_RUNG 3\n\t#INLINE \tI_RUNG TEST\n"
                              "\t#INLINE \tI_RUNG ACTION\n\t\tGOTO CicleEnd_PressSub";
    const size_t at1 = built.find(rung1), at2 = built.find(rung2), at3 = built.find(rung3);
    EXPECT_NE(at1, std::string::npos) << built;
    EXPECT_NE(at2, std::string::npos) << built;
    EXPECT_NE(at3, std::string::npos) << built;
    EXPECT_TRUE(at1 < at2 && at2 < at3) << built;

    // A Return with no condition before other rungs: the build says that
    // they never run, and still builds.
    Click(Diagram().GetLine(0)->At(0, 1));
    Key(Qt::Key_Equal, "=");
    ASSERT_EQ(Diagram().LineCount(), 4);
    Click(Diagram().GetLine(0)->At(0, 1));
    Key(Qt::Key_0, "0");
    ASSERT_TRUE(Diagram().GetLine(0)->AlwaysReturns());
    Build();
    EXPECT_TRUE(boxes.shown.empty()) << ::testing::PrintToString(boxes.Lines());
    EXPECT_TRUE(fs::exists(folder + "EPROM.HEX")) << Output();
    EXPECT_NE(Output().find("[Warning] " + project.GetFileName(2) + "(2): Rungs 2 to 4 can never be reached: rung 1 always returns"),
              std::string::npos)
        << Output();
    EXPECT_NE(platform::fromQString(form->StatusText(2)).find("1 warning"), std::string::npos)
        << platform::fromQString(form->StatusText(2));
}

}  // namespace
}  // namespace qelmo
