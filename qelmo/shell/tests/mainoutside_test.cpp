// Files that another program changes while the shipped main window has them
// open, on a copy of the Bottler sample: every kind of document (a diagram,
// the screen set, a Code page, the project file's text, the project's define
// tables) is compared with its file before it is written over it, and the
// user chooses (reload, write over, neither); coming back to the IDE asks
// about every changed file once.
#include "qelmo/shell/tests/mainclosingfixture.h"

#include "qelmo/project/documents.h"

namespace qelmo {
namespace closing_test {

// What another program writes into a document's file: a change the
// document's reader takes (so that a reload shows it), and the text that
// tells it in the file.
struct OutsideChange {
    std::string from, to;  // "" from: `to` is appended
};

class MainOutside : public MainClosing {
protected:
    OutsideChange ChangeFor(Kind kind) {
        switch (kind) {
            case Kind::Diagram: return {"Id=STOP_BTN\r\nDef:Name=0,2", "Id=BOTTLE_IN\r\nDef:Name=0,3"};
            case Kind::ScreenSet: return {"{IHM_BEEP} = \"1\"", "{IHM_BEEP} = \"0\""};
            case Kind::CodePage: return {"", "// BACKGROUND CHANGE\r\n"};
            case Kind::ProjectText:
            case Kind::DefineTable: return {"ExtraCompileSwitches=\r\n", "ExtraCompileSwitches=-w\r\n"};
        }
        return {};
    }
    // Another program changes the file; what the file holds then.
    std::string ChangeOutside(const std::string& name, const OutsideChange& c) {
        std::string text = Read(name);
        if (c.from.empty()) {
            text += c.to;
        } else {
            const size_t at = text.find(c.from);
            EXPECT_NE(at, std::string::npos) << name << " holds no " << c.from;
            if (at != std::string::npos) text.replace(at, c.from.size(), c.to);
        }
        Write(bottler + "/" + name, text);
        return text;
    }
    // File > Save with the changed document's window in front (the define
    // tables, which no window shows, are saved with Save All).
    void Save(const Changed& changed, int answer) {
        boxes.Clear();
        boxes.answers = {answer};
        if (changed.window == qelmo::Window::None) {
            Named<QAction>(*form, "SaveAll1")->trigger();
        } else {
            form->SelectWindow(changed.window);
            form->Action(MenuItem::Save)->trigger();
        }
        QApplication::processEvents();
    }
    // The IDE loses the focus to another program and gets it back.
    void AwayAndBack(const std::function<void()>& whileAway = nullptr) {
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        if (whileAway) whileAway();
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QApplication::processEvents();
    }
    std::string Question(const Changed& changed) {
        return changed.window == qelmo::Window::None
                   ? "Save Project|" + changed.file + kProjectFileChanged
                   : "Save|" + changed.file + kFileChangedOnDisk;
    }
    std::string ComingBack(const std::string& name) {
        return "Qelmo - Zentrel for Windows|'" + bottler + "/" + name + "'" + kFileModifiedOutside;
    }
    void Fresh() {
        form.reset();
        fs::remove_all(bottler);
        fs::remove_all(mixer);
        SetUp();
    }
};

const Kind kEveryKind[] = {Kind::Diagram, Kind::ScreenSet, Kind::CodePage, Kind::ProjectText, Kind::DefineTable};

// A document changed by the user over a file changed by another program:
// the save asks before it writes. Cancel leaves the other program's file and
// the user's changes; No writes the user's version over it.
TEST_F(MainOutside, ASaveOverAFileChangedOutsideAsksAndCancelOrNoIsTheUsers) {
    for (Kind kind : kEveryKind) {
        SCOPED_TRACE(KindName(kind));
        if (!form) Fresh();
        const Changed changed = Change(kind);
        const std::string outside = ChangeOutside(changed.file, ChangeFor(kind));

        Save(changed, kAnswerCancel);
        EXPECT_EQ(boxes.Lines(), V{Question(changed)});
        EXPECT_EQ(Read(changed.file), outside) << "nothing written on Cancel";
        ASSERT_NE(DocumentOf(changed), nullptr);
        EXPECT_TRUE(DocumentOf(changed)->IsModified()) << "the user's changes stay";

        Save(changed, kAnswerNo);
        EXPECT_EQ(boxes.Lines(), V{Question(changed)});
        EXPECT_NE(Read(changed.file), outside);
        EXPECT_EQ(Read(changed.file).find(ChangeFor(kind).to), std::string::npos) << "written over, as chosen";
        if (!changed.text.empty()) {
            EXPECT_NE(Read(changed.file).find(changed.text), std::string::npos);
        }
        EXPECT_FALSE(DocumentOf(changed)->IsModified());

        // Written now: the next save asks nothing.
        Save(changed, kAnswerCancel);
        EXPECT_EQ(boxes.Lines(), V{});
        form.reset();
    }
}

// Yes reloads the document from the file: the other program's work stays,
// the user's changes are dropped as the question says, nothing is written.
TEST_F(MainOutside, YesReloadsWhatTheOtherProgramWrote) {
    for (Kind kind : kEveryKind) {
        SCOPED_TRACE(KindName(kind));
        if (!form) Fresh();
        const Changed changed = Change(kind);
        const std::string outside = ChangeOutside(changed.file, ChangeFor(kind));
        Save(changed, kAnswerYes);
        EXPECT_EQ(boxes.Lines(), V{Question(changed)});
        // (Save All writes the project file again after it, with what it read.)
        if (changed.window != qelmo::Window::None) {
            EXPECT_EQ(Read(changed.file), outside);
        } else {
            EXPECT_NE(Read(changed.file).find(ChangeFor(kind).to), std::string::npos);
        }
        ASSERT_NE(DocumentOf(changed), nullptr);
        EXPECT_FALSE(DocumentOf(changed)->IsModified());
        if (kind == Kind::CodePage) {
            EXPECT_EQ(Code().GetActiveEditor()->Text(), outside);
        }
        if (kind == Kind::ProjectText || kind == Kind::DefineTable) {
            EXPECT_EQ(form->ProjectModel()->ExtraCompileSwitches, "-w");
        }
        // What the document holds is the file: a save asks nothing and keeps
        // it (Save All writes the project file again, with what it read).
        Save(changed, kAnswerCancel);
        EXPECT_EQ(boxes.Lines(), V{});
        if (changed.window != qelmo::Window::None) {
            EXPECT_EQ(Read(changed.file), outside);
        } else {
            EXPECT_NE(Read(changed.file).find(ChangeFor(kind).to), std::string::npos);
        }
        form.reset();
    }
}

// The diagram changed while another window had the focus: coming back asks,
// Yes shows the change, and the next edit saved keeps it (it used to put
// STOP_BTN back). Every changed file is asked about once, in the order the
// documents opened; No is not asked again until the file changes once more,
// but a save of it still asks.
TEST_F(MainOutside, ComingBackAsksAboutEveryChangedFileOnce) {
    AwayAndBack();
    EXPECT_EQ(boxes.Lines(), V{}) << "nothing changed: nothing asked";

    boxes.answers = {kAnswerYes};
    AwayAndBack([&] { ChangeOutside("Main.qld", ChangeFor(Kind::Diagram)); });
    EXPECT_EQ(boxes.Lines(), V{ComingBack("Main.qld")});
    Ladder().ActivateTab(0);
    form->SelectWindow(qelmo::Window::Ladder);
    AddRung();
    boxes.Clear();
    form->Action(MenuItem::Save)->trigger();
    EXPECT_EQ(boxes.Lines(), V{});
    EXPECT_NE(Read("Main.qld").find("Id=BOTTLE_IN"), std::string::npos);
    EXPECT_EQ(Read("Main.qld").find("Id=STOP_BTN"), std::string::npos);
    EXPECT_NE(Read("Main.qld").find("lines=6"), std::string::npos);

    // Three files at once; the project's own file among them.
    boxes.Clear();
    boxes.answers = {kAnswerNo, kAnswerNo, kAnswerYes};
    std::string page;
    AwayAndBack([&] {
        page = ChangeOutside("Bottler.qv", ChangeFor(Kind::CodePage));
        ChangeOutside("Status.qfm", ChangeFor(Kind::ScreenSet));
        ChangeOutside("Bottler.qpj", ChangeFor(Kind::ProjectText));
    });
    EXPECT_EQ(boxes.Lines(), (V{ComingBack("Bottler.qv"), ComingBack("Status.qfm"), ComingBack("Bottler.qpj")}));
    EXPECT_EQ(form->ProjectModel()->ExtraCompileSwitches, "-w") << "Yes: the project read its file";
    EXPECT_NE(Code().GetEditor(0)->Text(), page) << "No: the page keeps its text";

    boxes.Clear();
    AwayAndBack();
    EXPECT_EQ(boxes.Lines(), V{}) << "answered once";

    // The page kept apart from its file is still not written over unasked.
    form->SelectWindow(qelmo::Window::Code);
    Code().SetActivePage(0);
    QTest::keyClicks(Code().GetActiveEditor(), "X");
    boxes.answers = {kAnswerCancel};
    form->Action(MenuItem::Save)->trigger();
    EXPECT_EQ(boxes.Lines(), V{"Save|Bottler.qv" + std::string(kFileChangedOnDisk)});
    EXPECT_EQ(Read("Bottler.qv"), page);

    // A file that changes once more is asked about again; a file gone too,
    // whose reload fails and says so while the page keeps its text.
    boxes.Clear();
    boxes.answers = {kAnswerYes, kAnswerOk};
    AwayAndBack([&] { fs::remove(bottler + "/Bottler.qv"); });
    EXPECT_EQ(boxes.Lines(),
              (V{ComingBack("Bottler.qv") + kReloadDropsChanges, "Load Error|Error loading Bottler.qv."}));
    EXPECT_TRUE(Code().GetEditor(0)->Modified());
}

// A document changed here and changed outside: coming back says that Yes
// drops the changes made here, and after Yes nothing is marked unsaved any
// more (the window's title, its tab, the tab set, the main window's title,
// the status bar), for every kind of document; the file is as the other
// program left it.
TEST_F(MainOutside, YesOnComingBackDropsTheChangesSaysSoAndLeavesNoMark) {
    for (Kind kind : {Kind::Diagram, Kind::ScreenSet, Kind::CodePage, Kind::ProjectText}) {
        SCOPED_TRACE(KindName(kind));
        if (!form) Fresh();
        const Changed changed = Change(kind);
        ASSERT_NE(DocumentOf(changed), nullptr);
        ASSERT_TRUE(DocumentOf(changed)->IsModified());
        QApplication::processEvents();
        QMdiSubWindow* sub = Parts(*form).MDIClient()->activeSubWindow();
        ASSERT_NE(sub, nullptr);
        EXPECT_NE(sub->windowTitle().toStdString().find('*'), std::string::npos) << "marked before";

        boxes.Clear();
        boxes.answers = {kAnswerYes};
        std::string outside;
        AwayAndBack([&] { outside = ChangeOutside(changed.file, ChangeFor(kind)); });
        EXPECT_EQ(boxes.Lines(), V{ComingBack(changed.file) + kReloadDropsChanges});
        EXPECT_FALSE(DocumentOf(changed)->IsModified());
        QApplication::processEvents();
        const auto unmarked = [](const QString& text) { return text.toStdString().find('*') == std::string::npos; };
        EXPECT_TRUE(unmarked(sub->windowTitle())) << sub->windowTitle().toStdString();
        EXPECT_TRUE(unmarked(sub->widget()->windowTitle())) << sub->widget()->windowTitle().toStdString();
        EXPECT_TRUE(unmarked(form->windowTitle())) << form->windowTitle().toStdString();
        QTabBar* tabs = Parts(*form).TabSet1();
        for (int t = 0; t < tabs->count(); ++t) EXPECT_TRUE(unmarked(tabs->tabText(t))) << tabs->tabText(t).toStdString();
        for (QTabBar* pages : sub->widget()->findChildren<QTabBar*>())
            for (int t = 0; t < pages->count(); ++t)
                EXPECT_TRUE(unmarked(pages->tabText(t))) << pages->tabText(t).toStdString();
        EXPECT_EQ(form->StatusText(4).toStdString(), "") << "no Mod";
        EXPECT_EQ(Read(changed.file), outside);
        if (kind == Kind::Diagram) Shot(*form, "reloaded_diagram.png");
        form.reset();
    }
    // The define tables, which no window shows: the main window's title
    // marks the project, and no longer once it is read again.
    Fresh();
    const Changed defines = Change(Kind::DefineTable);
    ASSERT_TRUE(DocumentOf(defines)->IsModified());
    QApplication::processEvents();
    EXPECT_NE(form->windowTitle().toStdString().find("Bottler*"), std::string::npos) << form->windowTitle().toStdString();
    boxes.Clear();
    boxes.answers = {kAnswerYes};
    AwayAndBack([&] { ChangeOutside(defines.file, ChangeFor(Kind::DefineTable)); });
    EXPECT_EQ(boxes.Lines(), V{ComingBack(defines.file) + kReloadDropsChanges});
    EXPECT_FALSE(DocumentOf(defines)->IsModified());
    QApplication::processEvents();
    EXPECT_EQ(form->windowTitle().toStdString().find("Bottler*"), std::string::npos) << form->windowTitle().toStdString();
}

}  // namespace closing_test
}  // namespace qelmo
