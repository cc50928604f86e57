// The main window with the define editor and the new-project wizard, for
// the tests that drive them: `DefineWizard` starts the window and works the
// project tree and the define editor; `NewProject` runs the wizard as a
// user does, in a home folder of its own, and builds with the real qvladder.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "platform/text.h"
#include "qelmo/build/forms/buildform.h"
#include "qelmo/build/forms/buildservice.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/ladder/forms/ladderservice.h"
#include "qelmo/project/forms/defineform.h"
#include "qelmo/project/forms/newform.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/forms/smallforms.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakedialogs.h"
#include "qelmo/shell/tests/testwindow.h"
#include "qelmo/shell/tests/mainwidgets.h"
#include "qelmo/shell/tests/maincommands.h"
#include <optional>

namespace qelmo::wizardtest {

using testing_support::Named;

namespace fs = std::filesystem;
using testing_support::ConfigDir;
using testing_support::FakeShellDialogs;
using testing_support::ScriptedMessageBoxes;
using Names = std::vector<std::string>;

inline const std::string kScreenshots = std::string(QELMO_BIN_DIR) + "/../tests/";

class DefineWizard : public ::testing::Test {
protected:
    void Start(Names args = {}) {
        form.reset();
        MainFormSetup setup = testing_support::TestWindowSetup(config.ProgramFolder(), dialogs, boxes);
        setup.args = std::move(args);
        form = std::make_unique<TMainForm>(std::move(setup));
        ASSERT_FALSE(form->StartFailed());
        form->resize(1000, 700);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::processEvents();
    }
    // The project file holds these define lines before it is opened (the
    // example defines nothing).
    static void WriteDefines(const std::string& project, const std::string& lines) {
        std::string text = testsupport::read_file(project), error;
        const size_t at = text.find("MaxDigIn=");
        ASSERT_NE(at, std::string::npos);
        text.insert(at, lines);
        ASSERT_TRUE(platform::text::writeFileAtomic(project, text, error)) << error;
    }
    void Trigger(const std::string& name) {
        QAction* a = Named<QAction>(*form, name);
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
        QApplication::processEvents();
    }
    // File > New, the wizard worked by `drive` as a user works it, then its
    // Create pressed.
    void DriveWizard(const std::function<void(TNewForm&)>& drive) {
        dialogs.onExec = [&](QDialog& d) {
            auto& wizard = dynamic_cast<TNewForm&>(d);
            drive(wizard);
            QTest::mouseClick(wizard.Button1, Qt::LeftButton);
            const int result = wizard.result();
            wizard.hide();
            return result;
        };
        Trigger("New1");
        dialogs.onExec = nullptr;
    }
    void DoubleClick(const std::string& text) {
        QList<QTreeWidgetItem*> items =
            Parts(*form).ProjectTreeView()->findItems(QString::fromStdString(text), Qt::MatchRecursive | Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text;
        Parts(*form).ProjectTreeView()->expandAll();
        Parts(*form).ProjectTreeView()->scrollToItem(items[0]);
        const QPoint at = Parts(*form).ProjectTreeView()->visualItemRect(items[0]).center();
        QTest::mouseClick(Parts(*form).ProjectTreeView()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(Parts(*form).ProjectTreeView()->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // The define editor opened by a double click on `node`, shown, handed to
    // `edit`, which ends it; what `edit` answers is the dialog's result.
    void EditDefines(const std::string& node, const std::function<int(TDefineForm&)>& edit) {
        bool shown = false;
        dialogs.onExec = [&](QDialog& d) {
            shown = true;
            auto& define = dynamic_cast<TDefineForm&>(d);
            define.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&define));
            const int result = edit(define);
            define.hide();
            return result;
        };
        DoubleClick(node);
        dialogs.onExec = nullptr;
        EXPECT_TRUE(shown) << node;
    }
    // Types `text` into a cell as the user does: the cell selected, the text
    // typed over it, Tab (Enter would save).
    static void Type(TDefineForm& d, int row, int column, const std::string& text) {
        QTableWidget* grid = d.sgDefine;
        grid->setFocus();
        grid->setCurrentCell(row - 1, column);
        grid->editItem(grid->item(row - 1, column));
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != grid) << "no cell editor";
        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
        QTest::keyClicks(editor, QString::fromStdString(text));
        QTest::keyClick(editor, Qt::Key_Tab);
        QApplication::processEvents();
    }
    static std::string Cell(TDefineForm& d, int row, int column) {
        const QTableWidgetItem* item = d.sgDefine->item(row - 1, column);
        return item ? item->text().toStdString() : std::string();
    }
    static Names ColumnTexts(TDefineForm& d, int column, int rows) {
        Names texts;
        for (int r = 1; r <= rows && r <= d.sgDefine->rowCount(); ++r) texts.push_back(Cell(d, r, column));
        return texts;
    }

    ConfigDir config;
    FakeShellDialogs dialogs;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<TMainForm> form;
};

class NewProject : public DefineWizard {
protected:
    void SetUp() override {
        home_.emplace(config.root + "home");
        // The build's qvladder as the compiler.
        program = config.ProgramFolderWithBuiltCompiler();
    }
    void TearDown() override {
        form.reset();
        home_.reset();
    }
    void StartIn(const std::string& programDir) {
        MainFormSetup setup = testing_support::TestWindowSetup(programDir, dialogs, boxes);
        form = std::make_unique<TMainForm>(std::move(setup));
        ASSERT_FALSE(form->StartFailed());
        form->resize(1000, 700);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        boxes.Clear();
    }
    // File > New with the wizard driven as a user drives it: the tab, the
    // entry, Next, the name typed, Create. `shots` saves the two pages.
    void RunWizard(const std::string& tab, const std::string& entry, const std::string& name,
                   const std::string& shots = {}) {
        bool shown = false;
        dialogs.onExec = [&](QDialog& d) {
            shown = true;
            auto& wizard = dynamic_cast<TNewForm&>(d);
            if (!testing_support::PickTemplate(wizard, tab, entry)) return int(kAnswerCancel);
            if (!shots.empty()) wizard.grab().save(QString::fromStdString(kScreenshots + shots + "_templates.png"));
            QTest::mouseClick(wizard.Button1, Qt::LeftButton);
            EXPECT_TRUE(wizard.OptionsPanel->isVisible());
            EXPECT_EQ(wizard.Button1->text(), "Create");
            wizard.ProjNameEdit->selectAll();
            QTest::keyClicks(wizard.ProjNameEdit, QString::fromStdString(name));
            if (!shots.empty()) wizard.grab().save(QString::fromStdString(kScreenshots + shots + "_name.png"));
            EXPECT_TRUE(wizard.Button1->isEnabled()) << wizard.LabelWarning->text().toStdString();
            QTest::keyClick(wizard.ProjNameEdit, Qt::Key_Return);
            const int result = wizard.result();
            wizard.hide();
            return result;
        };
        Trigger("New1");
        dialogs.onExec = nullptr;
        EXPECT_TRUE(shown);
    }
    // Build (F9): everything saved, then built with qvladder; the build
    // dialog closed when it ends.
    void Build() {
        auto& service = dynamic_cast<TBuildService&>(form->Build());
        service.BuildForm().CloseDelayMs = 0;
        QTimer ok;
        QObject::connect(&ok, &QTimer::timeout, [&] {
            TBuildForm& dialog = service.BuildForm();
            if (dialog.isVisible() && dialog.Finished) dialog.OkButton->click();
        });
        ok.start(20);
        Trigger("Build");
    }
    std::string Home() const { return config.root + "home/QVF/"; }
    Names EntryNames() const {
        Names names;
        for (int i = 0; i < form->ProjectModel()->EntryCount(); ++i)
            names.push_back(platform::path::fileName(form->ProjectModel()->GetFileName(i)));
        return names;
    }

    std::string program;

private:
    std::optional<testing_support::TestHome> home_;
};

}  // namespace qelmo::wizardtest
