// The main window as the shell's tests start it: the program folder given,
// the scripted dialogs and message boxes, no splash.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/qt/qtext.h"
#include "qelmo/build/forms/buildform.h"
#include "qelmo/build/forms/buildservice.h"
#include "qelmo/hmi/forms/screengridform.h"
#include "qelmo/project/forms/newform.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/tests/fakedialogs.h"

namespace qelmo::testing_support {

inline MainFormSetup TestWindowSetup(const std::string& programDir, FakeShellDialogs& dialogs,
                                     ScriptedMessageBoxes& boxes) {
    MainFormSetup setup;
    setup.programDir = programDir;
    setup.dialogs = &dialogs;
    setup.messages = &boxes;
    setup.showSplash = false;
    return setup;
}

// While it lives, the main window's build dialog closes at once and its Ok
// is clicked as soon as a build has finished.
class BuildDialogCloser {
public:
    explicit BuildDialogCloser(TMainForm& form) {
        auto& service = dynamic_cast<TBuildService&>(form.Build());
        service.BuildForm().CloseDelayMs = 0;
        QObject::connect(&timer_, &QTimer::timeout, [&service] {
            TBuildForm& dialog = service.BuildForm();
            if (dialog.isVisible() && dialog.Finished) dialog.OkButton->click();
        });
        timer_.start(20);
    }

private:
    QTimer timer_;
};

// The screen property grid's rows as NAME=value.
inline std::vector<std::string> ScreenGridRows(TScreenGrid& grid) {
    std::vector<std::string> rows;
    for (int r = 0; r < grid.rowCount(); ++r)
        rows.push_back(platform::fromQString(grid.item(r, 0)->text() + "=" + grid.item(r, 1)->text()));
    return rows;
}

// A click on the value cell of a row of the screen property grid.
inline void ClickScreenGridValue(TScreenGrid& grid, const std::string& row) {
    for (int r = 0; r < grid.rowCount(); ++r) {
        if (grid.item(r, 0)->text().toStdString() != row) continue;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(r, 1)).center());
        return;
    }
    ADD_FAILURE() << "no row " << row;
}

// A rung added at the end of a diagram, as the user adds one: the keypad's
// "+" on its editor.
inline void AddRungWithKeypadPlus(QWidget* ladderEditor) {
    ASSERT_NE(ladderEditor, nullptr);
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, "+");
    QApplication::sendEvent(ladderEditor, &plus);
    QApplication::processEvents();
}

// The New File wizard shown, with tab `tab` and its entry `entry` chosen as
// a user chooses them; false (and a failure) when the tab has no such entry.
inline bool PickTemplate(TNewForm& wizard, const std::string& tab, const std::string& entry) {
    wizard.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    for (int t = 0; t < wizard.Tabs->count(); ++t)
        if (wizard.Tabs->tabText(t).toStdString() == tab) wizard.Tabs->setCurrentIndex(t);
    const auto found = wizard.ListView1->findItems(QString::fromStdString(entry), Qt::MatchExactly);
    if (found.size() != 1) {
        ADD_FAILURE() << "no entry " << entry;
        return false;
    }
    wizard.ListView1->setCurrentItem(found.front());
    return true;
}

}  // namespace qelmo::testing_support
