// The one place where Windows-1252 bytes meet QString.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString toQString(std::string_view cp1252);
// Characters the code page lacks become '?'.
std::string fromQString(const QString& text);

}  // namespace platform
