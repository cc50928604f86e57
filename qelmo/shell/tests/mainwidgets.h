// The main window's widgets as the tests reach them: found as a user-level
// tool finds them, by the object name each carries, never through the
// window's members. `Parts(form).TabSet1()` is the window's one widget of
// that name and kind outside its dialogs; a name the window has not, or has
// twice, fails the test naming it and throws, so that the test stops there
// rather than on a null pointer. The window's model and state are read
// through its own read-only accessors (`ProjectModel()`, `TemporaryFolder()`, ...).
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QDockWidget>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <stdexcept>
#include <string>

#include "qelmo/editor/forms/searchreplaceform.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/forms/projectoptionsform.h"

namespace qelmo::testing_support {

// The one object of `found`, `what` naming it in the failure when there is
// none or more than one.
template <class T>
T* ExactlyOne(const QList<T*>& found, const std::string& what) {
    if (found.size() != 1) {
        ADD_FAILURE() << "the main window has " << (found.isEmpty() ? "no " : "more than one ") << what;
        throw std::runtime_error("the main window has " + std::string(found.isEmpty() ? "no " : "several ") + what);
    }
    return found.front();
}

}  // namespace qelmo::testing_support

namespace qelmo {

class MainWidgets {
public:
    explicit MainWidgets(const TMainForm& form) : form_(form) {}

    QLineEdit* AuxFind() const { return Find<QLineEdit>("AuxFind"); }
    QWidget* ControlLadderScroller() const { return Find<QWidget>("ControlLadderScroller"); }
    QWidget* ControlScroller() const { return Find<QWidget>("ControlScroller"); }
    QLabel* HintWindow() const { return Find<QLabel>("HintWindow"); }
    QTableWidget* LadderGrid() const { return Find<QTableWidget>("LadderGrid"); }
    QMdiArea* MDIClient() const { return Find<QMdiArea>("MDIClient"); }
    QWidget* MessagePanel() const { return Find<QWidget>("MessagePanel"); }
    TProjectOptionsForm* ProjectOptionsForm() const { return Find<TProjectOptionsForm>("ProjectOptionsForm"); }
    QTreeWidget* OutputListView() const { return Find<QTreeWidget>("OutputListView"); }
    QPlainTextEdit* OutputMemo() const { return Find<QPlainTextEdit>("OutputMemo"); }
    QWidget* OutputPanel() const { return Find<QWidget>("OutputPanel"); }
    QTabWidget* PageControl1() const { return Find<QTabWidget>("PageControl1"); }
    QDockWidget* ProjInnerPanel() const { return Find<QDockWidget>("ProjInnerPanel"); }
    QTreeWidget* ProjectTreeView() const { return Find<QTreeWidget>("ProjectTreeView"); }
    TSearchAndReplaceForm* SearchAndReplaceForm() const { return Find<TSearchAndReplaceForm>("SearchAndReplaceForm"); }
    QTimer* SerialTimer() const { return Find<QTimer>("SerialTimer"); }
    QTabBar* TabSet1() const { return Find<QTabBar>("TabSet1"); }
    QWidget* TabSheet1() const { return Find<QWidget>("TabSheet1"); }
    QWidget* TabSheet2() const { return Find<QWidget>("TabSheet2"); }
    QWidget* TabSheet3() const { return Find<QWidget>("TabSheet3"); }
    QWidget* TabSheet4() const { return Find<QWidget>("TabSheet4"); }
    TTextEditForm* TextEditForm() const { return Find<TTextEditForm>("TextEditForm"); }
    QWidget* ToolbarPanel() const { return Find<QWidget>("ToolbarPanel"); }
    QFrame* ledShape() const { return Find<QFrame>("ledShape"); }

private:
    // A dialog the window owns (the options, the define tables) has widgets
    // of its own, which may carry the window's names; a dialog the window
    // itself names is found as it is.
    bool InOwnedDialog(const QObject* o) const {
        for (o = o->parent(); o && o != &form_; o = o->parent())
            if (qobject_cast<const QDialog*>(o)) return true;
        return false;
    }

    template <class T>
    T* Find(const char* name) const {
        QList<T*> found;
        for (T* o : form_.findChildren<T*>(QString::fromLatin1(name)))
            if (!InOwnedDialog(o)) found.append(o);
        return testing_support::ExactlyOne(found, std::string(T::staticMetaObject.className()) + " named " + name);
    }

    const TMainForm& form_;
};

inline MainWidgets Parts(const TMainForm& form) { return MainWidgets(form); }

}  // namespace qelmo
