#include "platform/qt/dialogframe.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>

namespace platform {
namespace {

constexpr const char* kRuleName = "qelmoDialogFrameRule";
constexpr const char* kFramedProperty = "qelmoDialogFramed";

// The toolkit's own dialogs keep the frames they choose.
bool ToolkitDialog(const QDialog& dialog) { return dialog.metaObject()->className()[0] == 'Q'; }

class DialogFrameRule : public QObject {
public:
    explicit DialogFrameRule(QObject* parent) : QObject(parent) { setObjectName(kRuleName); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || dialog->property(kFramedProperty).toBool() || ToolkitDialog(*dialog))
            return false;
        dialog->setProperty(kFramedProperty, true);
        const Qt::WindowFlags flags = dialog->windowFlags();
        if ((flags & Qt::WindowType_Mask) != Qt::Dialog || (flags & Qt::WindowMaximizeButtonHint)) return false;
        // Shown at the size its layout gave it, which then stays: a frame
        // that cannot be resized offers no maximise button. (The show event
        // comes before the window is mapped, so the window manager reads the
        // fixed size with the window's first hints.)
        if (dialog->minimumSize() != dialog->maximumSize()) dialog->setFixedSize(dialog->size());
        return false;
    }
};

}  // namespace

void InstallDialogFrameRule() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->findChild<DialogFrameRule*>(kRuleName, Qt::FindDirectChildrenOnly)) return;
    app->installEventFilter(new DialogFrameRule(app));
}

}  // namespace platform
