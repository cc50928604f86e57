// How the shell's tests run the main window's commands: as the user does,
// through the item or button of the command table, never a handler directly.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <string>

#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/forms/mainformparts.h"
#include "qelmo/shell/forms/optionsform.h"
#include "qelmo/shell/tests/fakedialogs.h"

namespace qelmo::testing_support {

// Runs a command by its menu item, or by its button when it has no item.
// An item hidden until the window shows it (a tool, a recent file, the
// hidden Project menu's Compile) is shown for it. A disabled one fails.
inline void RunCommand(TMainForm& form, const std::string& name) {
    if (QAction* a = form.Action(name)) {
        const bool hidden = !a->isVisible();
        a->setVisible(true);
        EXPECT_TRUE(a->isEnabled()) << name << " is disabled";
        if (a->isEnabled()) a->trigger();
        if (hidden) a->setVisible(false);
    } else if (QToolButton* b = form.ToolButton(name)) {
        EXPECT_TRUE(b->isEnabled()) << name << " is disabled";
        b->click();
    } else {
        ADD_FAILURE() << "no item or button " << name;
    }
    QApplication::processEvents();
}

// Tools > Options as the user goes through it: `edit` sets the dialog's
// controls, then OK applies them (a value OK refuses fails the test). The
// window's dialog service is the scripted one; its own answer for other
// dialogs is kept.
inline void ChangeOptions(TMainForm& form, const std::function<void(TOptionsForm&)>& edit) {
    auto& dialogs = dynamic_cast<FakeShellDialogs&>(form.Dialogs());
    const std::function<int(QDialog&)> before = dialogs.onExec;
    int answer = -1;
    dialogs.onExec = [&edit, &answer](QDialog& d) {
        auto& options = dynamic_cast<TOptionsForm&>(d);
        edit(options);
        options.OKButton->click();
        answer = options.result();
        return answer;
    };
    RunCommand(form, "Options1");
    dialogs.onExec = before;
    EXPECT_EQ(answer, kAnswerOk) << "the Options dialog took the values";
}

// The project tree's pop-up opened on its current node, then closed again:
// its items are set for that node.
inline void PrepareProjectPopup(TMainForm& form) {
    QTreeWidget* tree = Parts(form).ProjectTreeView();
    QTreeWidgetItem* current = tree->currentItem();
    if (current) tree->scrollToItem(current);
    const QPoint at = current ? tree->visualItemRect(current).center() : QPoint(-1, -1);
    EXPECT_EQ(tree->itemAt(at), current) << "the node is in sight";
    emit tree->customContextMenuRequested(at);
    form.Menu("ProjectViewPopup")->hide();
}

// A double click on the current row of the compiler output's message list.
inline void OpenOutputMessage(TMainForm& form) {
    QTreeWidget* list = Parts(form).OutputListView();
    emit list->itemDoubleClicked(list->currentItem(), 0);
}

}  // namespace qelmo::testing_support
