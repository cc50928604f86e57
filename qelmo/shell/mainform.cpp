/*
 * Sets up the main window: an MDI area fills its centre, one editor sub-window opens there, and
 * File > Exit closes the window itself.
 */
#include "qelmo/shell/mainform.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <Qsci/qsciscintilla.h>

namespace qelmo {

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Qelmo - Zentrel for Windows");
    mdi_ = new QMdiArea(this);
    setCentralWidget(mdi_);
    auto* code = new QsciScintilla;
    mdi_->addSubWindow(code)->setWindowTitle("Code");
    menuBar()->addMenu("&File")->addAction("E&xit", this, &QWidget::close);
    resize(1024, 720);
}

}  // namespace qelmo
