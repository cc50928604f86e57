// The compiler's views on the main window's widgets: the message list
// (`OutputListView`, a three-column tree: image, "Line", "Message") and the
// raw-output memo (`OutputMemo`).
#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <QTreeWidget>
#include <functional>

#include "qelmo/build/veskcompiler.h"

namespace qelmo {

class QtMessageList : public MessageListView {
public:
    explicit QtMessageList(QTreeWidget* tree) : tree_(tree) {}
    void Clear() override;
    void AddRow(const MessageRow& row) override;
    int RowCount() const override;
    void FitMessageColumn() override;

private:
    QPointer<QTreeWidget> tree_;
};

class QtRawOutput : public RawOutputView {
public:
    explicit QtRawOutput(QPlainTextEdit* memo) : memo_(memo) {}
    void Clear() override;
    void AppendLine(const std::string& line) override;

private:
    QPointer<QPlainTextEdit> memo_;
};

// The output panel's left strip (14 pixels wide) with the
// small close box drawn at its top; a click released on the box (x 2 to 12,
// y 2 to 11) runs `OnClose`. Other controls may sit below the box.
class TOutputCloseBox : public QWidget {
public:
    explicit TOutputCloseBox(QWidget* parent = nullptr);
    std::function<void()> OnClose;
    // True for a point on the box.
    static bool OnBox(int x, int y) { return x >= 2 && x <= 12 && y >= 2 && y <= 11; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

}  // namespace qelmo
