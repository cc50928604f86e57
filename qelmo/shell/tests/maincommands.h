// How the shell's tests run the main window's commands: as the user does,
// through the item or button of the command table, never a handler directly.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/shell/commandtable.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/tests/mainwidgets.h"
#include "qelmo/shell/forms/optionsform.h"
#include "qelmo/shell/tests/commandrows.h"
#include "qelmo/shell/tests/fakedialogs.h"

namespace qelmo::testing_support {

// The main window's own menu item (QAction; a menu's name gives the menu's
// own item), menu (QMenu) or button (QToolButton) of that object name, for
// the ones no handle stands for; the child windows' items of the same name
// (the Code window's Undo1, the Ladder window's Close1) are theirs. A name
// the window has not, or has twice, fails the test naming it and throws, so
// that the test stops there.
template <class T>
T* Named(TMainForm& form, std::string_view name) {
    const QString wanted = QString::fromUtf8(name.data(), qsizetype(name.size()));
    const QObject* children[] = {Parts(form).TextEditForm(), form.Ladder().Widget(), form.Screen().Widget()};
    const auto own = [&children](const QObject* o) {
        for (; o; o = o->parent())
            if (std::find(std::begin(children), std::end(children), o) != std::end(children)) return false;
        return true;
    };
    QList<T*> found;
    for (T* o : form.findChildren<T*>(wanted))
        if (own(o)) found.append(o);
    if constexpr (std::is_same_v<T, QAction>) {
        if (found.isEmpty())
            for (QMenu* menu : form.findChildren<QMenu*>(wanted))
                if (own(menu)) found.append(menu->menuAction());
    }
    const char* kind = std::is_same_v<T, QAction> ? "menu item" : std::is_same_v<T, QMenu> ? "menu" : "button";
    return ExactlyOne(found, kind + std::string(" named ") + std::string(name));
}

// Runs a command by its menu item, or by its button when it has no item.
// An item hidden until the window shows it (a tool, a recent file, the
// hidden Project menu's Compile) is shown for it. A disabled one fails.
inline void RunCommand(TMainForm& form, const std::string& name) {
    if (!FindToolButtonCommand(name) || FindMenuCommand(name)) {
        QAction* a = Named<QAction>(form, name);
        const bool hidden = !a->isVisible();
        a->setVisible(true);
        EXPECT_TRUE(a->isEnabled()) << name << " is disabled";
        if (a->isEnabled()) a->trigger();
        if (hidden) a->setVisible(false);
    } else {
        QToolButton* b = Named<QToolButton>(form, name);
        EXPECT_TRUE(b->isEnabled()) << name << " is disabled";
        b->click();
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
    form.Menu(MenuId::ProjectViewPopup)->hide();
}

// A double click on the current row of the compiler output's message list.
inline void OpenOutputMessage(TMainForm& form) {
    QTreeWidget* list = Parts(form).OutputListView();
    emit list->itemDoubleClicked(list->currentItem(), 0);
}

}  // namespace qelmo::testing_support
