// The one place where Windows-1252 bytes meet QString.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString toQString(std::string_view cp1252);
// Characters the code page lacks become '?'.
std::string fromQString(const QString& text);

// File and folder names are not text of the code page: they are the bytes
// the file system holds (UTF-8 here), which name the file whatever
// characters it has. A name the user typed or chose becomes those bytes,
// and is shown from them.
QString fileNameToQString(std::string_view name);
std::string fileNameFromQString(const QString& name);

}  // namespace platform
