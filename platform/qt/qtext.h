// The one place where Windows-1252 bytes meet QString.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString toQString(std::string_view cp1252);
// Characters the code page lacks become '?'.
std::string fromQString(const QString& text);
// The characters of `text` that the code page lacks, each once, in the
// order they first come; empty when fromQString keeps all of it. Where the
// user types or pastes text that is kept as code-page bytes, these are the
// characters refused.
QString unkeptCharacters(const QString& text);

// File and folder names are not text of the code page: they are the bytes
// the file system holds (UTF-8 here), which name the file whatever
// characters it has. A name the user typed or chose becomes those bytes,
// and is shown from them.
QString fileNameToQString(std::string_view name);
std::string fileNameFromQString(const QString& name);

// For a text that is only shown and never read back (a window's title, a
// caption, a message box, a status panel, a label) built from code-page text
// and file names together, so that neither conversion above fits the whole.
// Bytes that are well-formed UTF-8 with at least one multi-byte sequence are
// taken as UTF-8: they hold a file name, since code-page text almost never
// forms such a sequence (an accented letter is followed by a plain one, not by
// a byte 80-BF). Anything else is code-page text. Never use it for a text
// that comes back through fromQString: the guess would change its bytes.
QString displayText(std::string_view bytes);

}  // namespace platform
