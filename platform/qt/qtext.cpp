#include "platform/qt/qtext.h"

#include <QFile>

#include "platform/text.h"

namespace platform {

QString toQString(std::string_view cp1252) {
    std::u16string u = text::cp1252ToUtf16(cp1252);
    return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

std::string fromQString(const QString& s) {
    return text::utf16ToCp1252(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()),
                                                    static_cast<size_t>(s.size())));
}

QString fileNameToQString(std::string_view name) {
    return QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
}

std::string fileNameFromQString(const QString& name) { return QFile::encodeName(name).toStdString(); }

}  // namespace platform
