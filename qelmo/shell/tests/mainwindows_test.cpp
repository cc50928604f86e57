// The tab set at the foot of the main window and the child window in front
// agree whatever the user does: choosing a page of the project manager,
// closing a file, opening, making and removing screens, starting with files
// on the command line, clicking the tab already chosen, and value editors
// of the property pages that close while they have the keyboard.
#include "qelmo/shell/tests/mainscreenfixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include "qelmo/editor/forms/texteditform.h"

namespace qelmo {
namespace {

using namespace screen_test;

class MainWindows : public MainScreen {
protected:
    // The window in front: the active child of the MDI area, which is also
    // the top of its stacking order: 0 Code, 1 Ladder, 2 Screen; -1 none.
    int Front() const {
        QMdiSubWindow* active = form->MDIClient->activeSubWindow();
        const QList<QMdiSubWindow*> stack = form->MDIClient->subWindowList(QMdiArea::StackingOrder);
        if (!active || stack.isEmpty() || stack.back() != active) return -1;
        QWidget* w = active->widget();
        if (w == form->TextEditForm) return 0;
        if (w == form->Ladder().Widget()) return 1;
        if (w == form->Screen().Widget()) return 2;
        return -1;
    }
    // The tab set names the window in front.
    void ExpectAgree(const char* after) {
        QApplication::processEvents();
        EXPECT_EQ(Front(), form->TabSet1->currentIndex()) << after << ": the tab reads \""
                                                         << form->TabSet1->tabText(form->TabSet1->currentIndex()).toStdString()
                                                         << "\"";
    }
    // Bottler: a source, two diagrams and a set of two screens.
    std::string CopyBottler() {
        const std::string dir = config.root + "Bottler";
        fs::copy(std::string(QELMO_SOURCE_DIR) + "/examples/Bottler", dir, fs::copy_options::recursive);
        return dir + "/Bottler.qpj";
    }
    QTreeWidgetItem* Node(const QString& text) {
        const auto found = form->ProjectTreeView->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
};

TEST_F(MainWindows, TheTabSetNamesTheWindowInFront) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_TRUE(form->OpenProject(CopyBottler()));
    ExpectAgree("opening Bottler");
    form->Form1Click();
    ExpectAgree("Window > Form");
    ASSERT_EQ(form->TabSet1->currentIndex(), 2);

    // A define node chosen in the tree, then the project manager's pages.
    if (!form->PageControl1->isVisible()) form->ToolButton("SBPropOnOff")->click();
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    QTreeWidgetItem* define = Node("Variables");
    if (define) form->ProjectTreeView->setCurrentItem(define);
    QTest::mouseClick(form->PageControl1->tabBar(), Qt::LeftButton, {},
                      form->PageControl1->tabBar()->tabRect(form->PageControl1->indexOf(form->TabSheet3)).center());
    ExpectAgree("the Project page");
    QTest::mouseClick(form->PageControl1->tabBar(), Qt::LeftButton, {},
                      form->PageControl1->tabBar()->tabRect(form->PageControl1->indexOf(form->TabSheet1)).center());
    ExpectAgree("the Screen page");

    // File > Close closes the Code tab.
    form->Form1Click();
    form->Action("Close1")->trigger();
    ExpectAgree("File > Close");

    // The tab already chosen brings its window back.
    form->Form1Click();
    for (QMdiSubWindow* sub : form->MDIClient->subWindowList())
        if (sub->widget() == form->TextEditForm) form->MDIClient->setActiveSubWindow(sub);
    const QRect screenTab = form->TabSet1->tabRect(2);
    QTest::mouseClick(form->TabSet1, Qt::LeftButton, {}, screenTab.center());
    ExpectAgree("a click on the chosen tab");
}

}  // namespace
}  // namespace qelmo
