/*
 * Shows the compiler's messages and raw output in the main window's widgets and handles the small
 * close box. Rows and lines go straight into the tree and the memo, which are held through
 * QPointer, so a call that arrives after its widget was destroyed does nothing. The message column
 * does not grow as rows are added: FitMessageColumn measures the rows present when it is called,
 * so it belongs after the last AddRow.
 */
#include "qelmo/build/forms/outputviews.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

#include "platform/qt/qtext.h"

namespace qelmo {

namespace {

constexpr int kImageColumn = 0;
constexpr int kLineColumn = 1;
constexpr int kMessageColumn = 2;

// The small images of the list: warning, error, information.
QIcon ImageOf(MessageImage image) {
    QStyle* style = QApplication::style();
    switch (image) {
    case MessageImage::Warning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case MessageImage::Error:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case MessageImage::Information:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case MessageImage::None:
        break;
    }
    return {};
}

}  // namespace

void QtMessageList::Clear() {
    if (tree_) tree_->clear();
}

void QtMessageList::AddRow(const MessageRow& row) {
    if (!tree_) return;
    auto* item = new QTreeWidgetItem(tree_);
    item->setIcon(kImageColumn, ImageOf(row.Image));
    // The kind is kept as a number beside the icon, since it could not be read back from the
    // picture.
    item->setData(kImageColumn, Qt::UserRole, static_cast<int>(row.Image));
    item->setText(kLineColumn, platform::toQString(row.Line));
    // A message names files as the file system holds them (its line number is read back).
    item->setText(kMessageColumn, platform::displayText(row.Message));
    tree_->setColumnWidth(kImageColumn, 20);
}

int QtMessageList::RowCount() const { return tree_ ? tree_->topLevelItemCount() : 0; }

void QtMessageList::FitMessageColumn() {
    if (!tree_) return;
    const QFontMetrics metrics(tree_->font());
    // The start value is a lower bound: an empty list gets a column of 100 + 30 = 130 pixels, a
    // widest text of 250 pixels one of 280.
    int widest = 100;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(tree_->topLevelItem(i)->text(kMessageColumn)));
    tree_->setColumnWidth(kMessageColumn, widest + 30);
}

void QtRawOutput::Clear() {
    if (memo_) memo_->clear();
}

void QtRawOutput::AppendLine(const std::string& line) {
    if (memo_) memo_->appendPlainText(platform::displayText(line));
}

TOutputCloseBox::TOutputCloseBox(QWidget* parent) : QWidget(parent) {
    setObjectName("OutputPaintBox");
    setFixedWidth(14);
}

void TOutputCloseBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    // A raised button face with a cross, line by line as the system draws its small buttons.
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(2, 2, 11, 2);
    p.drawLine(2, 2, 2, 10);
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(11, 2, 11, 10);
    p.drawLine(2, 10, 12, 10);
    p.setPen(pal.color(QPalette::Shadow));
    p.drawLine(2, 11, 12, 11);
    p.setPen(pal.color(QPalette::ButtonText));
    p.drawLine(4, 4, 9, 9);
    p.drawLine(4, 8, 9, 3);
}

void TOutputCloseBox::mouseReleaseEvent(QMouseEvent* e) {
    // Only the point of release is tested, not where the button went down. Without a handler in
    // OnClose the click has no effect.
    const QPoint at = e->position().toPoint();
    if (OnBox(at.x(), at.y()) && OnClose) OnClose();
}

}  // namespace qelmo
