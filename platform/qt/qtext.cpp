/*
 * Converts between QString and the program's byte strings along separate routes that share no
 * state. toQString and fromQString pass through UTF-16 and the code page, the two file name
 * functions use QFile's own name encoding, and displayText chooses between UTF-8 and the code page
 * after scanning the bytes. The choice covers the whole text: one malformed sequence sends all of
 * it through the code page.
 */
#include "platform/qt/qtext.h"

#include <QFile>

#include "platform/text.h"

namespace platform {

namespace {

// Whether `bytes` is well-formed UTF-8 (no overlong form, no surrogate,
// nothing above U+10FFFF) holding at least one multi-byte sequence.
bool isMultiByteUtf8(std::string_view bytes) {
    bool multiByte = false;
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        char32_t cp = 0;
        char32_t least = 0;
        // The lead byte gives the length, its own bits of the code point and the least value that
        // needs that length. C3 A9 has length 2 and starts with cp 3; the loop makes it (3 << 6) |
        // 0x29 = E9.
        if (lead >= 0xC2 && lead <= 0xDF) length = 2, cp = lead & 0x1F, least = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3, cp = lead & 0x0F, least = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4) length = 4, cp = lead & 0x07, least = 0x10000;
        else return false;
        if (i + length > bytes.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        multiByte = true;
        i += length;
    }
    return multiByte;
}

}  // namespace

QString toQString(std::string_view cp1252) {
    std::u16string u = text::cp1252ToUtf16(cp1252);
    return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

std::string fromQString(const QString& s) {
    return text::utf16ToCp1252(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()),
                                                    static_cast<size_t>(s.size())));
}

QString unkeptCharacters(const QString& text) {
    QString unkept;
    // toUcs4 joins surrogate pairs, so a character beyond U+FFFF is tested and added whole.
    for (char32_t cp : text.toUcs4()) {
        unsigned char byte = 0;
        if (text::unicodeToCp1252(cp, byte)) continue;
        const QString c = QString::fromUcs4(&cp, 1);
        if (!unkept.contains(c)) unkept += c;
    }
    return unkept;
}

QString fileNameToQString(std::string_view name) {
    return QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
}

std::string fileNameFromQString(const QString& name) { return QFile::encodeName(name).toStdString(); }

QString displayText(std::string_view bytes) {
    if (isMultiByteUtf8(bytes)) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return toQString(bytes);
}

}  // namespace platform
