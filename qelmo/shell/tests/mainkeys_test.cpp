#include "qelmo/shell/tests/mainclosingfixture.h"

#include <QTimer>
#include "qelmo/shell/forms/shelldialogs.h"

namespace qelmo {
namespace closing_test {

static std::string FocusName() {
    QWidget* f = QApplication::focusWidget();
    QWidget* a = QApplication::activeWindow();
    return std::string("focus=") + (f ? f->metaObject()->className() + std::string(":") + f->objectName().toStdString() : "none") +
           " active=" + (a ? a->metaObject()->className() + std::string(":") + a->objectName().toStdString() : "none") +
           " fw=" + (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->objectName().toStdString() : "none");
}

class Exp : public MainClosing {};

TEST_F(Exp, NamingThenCtrlS) {
    form->activateWindow();
    QTest::qWaitForWindowActive(form.get());
    Ladder().ActivateTab(0);
    form->SelectWindow(qelmo::Window::Ladder);
    TLadderEditForm* page = Ladder().GetActiveEditor();
    page->setFocus();
    QApplication::processEvents();
    std::cerr << "before: " << FocusName() << "\n";
    dialogs.shown = true;
    dialogs.onExec = [](QDialog& d) {
        std::cerr << "in dialog: " << FocusName() << "\n";
        if (auto* name = dynamic_cast<TLadderName*>(&d)) {
            QTableWidget* list = name->sgDef;
            list->setCurrentCell(1, 0);
            name->btnClose->click();
            return name->result();
        }
        return 2;
    };
    const std::string before = Read("Main.qld");
    // select a cell, key 1
    const LControl* cell = page->Editor().GetLine(0)->At(0, 1);
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, page->ClientRectOf(*cell->Picture).center());
    QApplication::processEvents();
    std::cerr << "after click: " << FocusName() << "\n";
    QTest::keyClick(form->windowHandle(), Qt::Key_1);
    QApplication::processEvents();
    std::cerr << "after 1: " << FocusName() << " execs=" << testing::PrintToString(dialogs.execs) << "\n";
    QTest::keyClick(form->windowHandle(), Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    std::cerr << "saved? " << (Read("Main.qld") != before) << "\n";
}

}  // namespace closing_test
}  // namespace qelmo
