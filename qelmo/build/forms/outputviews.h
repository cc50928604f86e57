// The compiler's views on the main window's widgets: the message list
// (`OutputListView`, a three-column tree: image, "Line", "Message") and the
// raw-output memo (`OutputMemo`).
#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <QTreeWidget>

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

}  // namespace qelmo
