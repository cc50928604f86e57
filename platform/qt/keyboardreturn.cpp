#include "platform/qt/keyboardreturn.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace platform {
namespace {

constexpr const char* kKeyboardRuleName = "qelmoKeyboardReturnRule";
constexpr const char* kKeyboardReturnName = "qelmoKeyboardReturn";

// Where a shown dialog gives the keyboard back: a child of the dialog, so
// that it goes with it.
class KeyboardReturn : public QObject {
public:
    KeyboardReturn(QDialog& dialog, QWidget* window, QWidget* widget)
        : QObject(&dialog), window_(window), widget_(widget) {
        setObjectName(kKeyboardReturnName);
    }
    void GiveBack() {
        if (!window_ || !window_->isVisible()) return;
        window_->activateWindow();
        if (widget_ && widget_->window() == window_ && widget_->isVisible() && widget_->isEnabled())
            widget_->setFocus(Qt::ActiveWindowFocusReason);
    }

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> widget_;
};

class KeyboardReturnRule : public QObject {
public:
    explicit KeyboardReturnRule(QObject* parent) : QObject(parent) { setObjectName(kKeyboardRuleName); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType()) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow()) return false;
        auto* back = dialog->findChild<KeyboardReturn*>(kKeyboardReturnName, Qt::FindDirectChildrenOnly);
        if (type == QEvent::Show) {
            // Shown, the dialog has not taken the keyboard yet: the widget
            // that has it now is the one to give it back to. (Without one,
            // the window a dialog just closed gave the keyboard back to, or
            // the dialog's own window.)
            delete back;
            QWidget* widget = QApplication::focusWidget();
            QWidget* window = widget ? widget->window() : QApplication::activeWindow();
            if (!window && dialog->parentWidget()) window = dialog->parentWidget()->window();
            if (!window || window == dialog) return false;
            if (!widget) widget = window->focusWidget();
            new KeyboardReturn(*dialog, window, widget);
            return false;
        }
        if (!back) return false;
        // A dialog closed while the user works elsewhere leaves the keyboard there.
        QWidget* active = QApplication::activeWindow();
        if (!active || active == dialog) back->GiveBack();
        delete back;
        return false;
    }
};

}  // namespace

void InstallKeyboardReturnRule() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->findChild<KeyboardReturnRule*>(kKeyboardRuleName, Qt::FindDirectChildrenOnly)) return;
    app->installEventFilter(new KeyboardReturnRule(app));
}

}  // namespace platform
