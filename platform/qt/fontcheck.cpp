#include "platform/qt/fontcheck.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QWidget>

namespace platform {

bool EnsureFontAvailable(QFont& font) {
    if (QFontDatabase::hasFamily(font.family())) return true;
    font.setFamily("MS Sans Serif");
    return false;
}

namespace {

constexpr const char* kCheckName = "qelmoFormFontCheck";

class FormFontCheck : public QObject {
public:
    explicit FormFontCheck(QObject* parent) : QObject(parent) { setObjectName(kCheckName); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Polish comes once before a widget is first shown; only windows
        // (forms) are checked, their children take the font from them.
        if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow()) EnsureFormFontAvailable(*widget);
        }
        return false;
    }
};

}  // namespace

void InstallFormFontCheck() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->findChild<FormFontCheck*>(kCheckName, Qt::FindDirectChildrenOnly)) return;
    app->installEventFilter(new FormFontCheck(app));
}

}  // namespace platform
