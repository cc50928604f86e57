#include <QApplication>

#include "qelmo/shell/mainform.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qelmo::TMainForm form;
    form.show();
    return app.exec();
}
