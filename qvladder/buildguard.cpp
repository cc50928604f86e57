#include "qvladder/buildguard.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "qvladder/asmout.h"
#include "qvladder/compiler.h"
#include "qvladder/declarations.h"
#include "qvladder/symbols.h"
#include "qvladder/diagnostics.h"
#include "platform/tempfile.h"

namespace qvladder {

namespace {

// The base name (upper case) and whether <base>.HEX is a work file (it is
// the image itself under -H), for the signal handler: fixed storage, read
// without allocating.
char g_base[256];
size_t g_baseSize = 0;
bool g_hexIsWork = true;
int g_lock = -1;  // the source folder, locked, while a run holds it

char UpperAscii(char ch) { return ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch; }

bool EqualNoCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}

bool IsWord(const char* text, const char* word) {
    const size_t n = std::strlen(word);
    return std::strlen(text) == n && EqualNoCase(text, word, n);
}

// The extension of "<base>.<extension>" (any case), null for any other name.
const char* BaseExtension(const char* name) {
    if (std::strlen(name) <= g_baseSize + 1 || !EqualNoCase(name, g_base, g_baseSize) || name[g_baseSize] != '.')
        return nullptr;
    return name + g_baseSize + 1;
}

// The work files of the run: EPROM.LK, the tool outputs <base>.S, .O, .LST,
// .MAP, .SYM (and .HEX but under -H), and the numbered families <base>.S000,
// .I1, .O000, .H000 (.H000R), .L000 and .M000. Safe in a signal handler.
bool IsWorkFile(const char* name) {
    if (IsWord(name, "EPROM.LK")) return true;
    const char* ext = BaseExtension(name);
    if (!ext) return false;
    for (const char* tool : {"LST", "MAP", "SYM", "H000R"})
        if (IsWord(ext, tool)) return true;
    if (IsWord(ext, "HEX")) return g_hexIsWork;
    if (!std::strchr("SIOHLM", UpperAscii(ext[0]))) return false;
    for (const char* p = ext + 1; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

// Every file that the build writes or deletes: its work files, the images
// EPROM.HEX, EPROM.BIN, <base>.HEX and <base>.BIN, and the symbol listing
// <base>.LSYM.
bool IsBuildFile(const char* name) {
    if (IsWorkFile(name) || IsWord(name, "EPROM.HEX") || IsWord(name, "EPROM.BIN")) return true;
    const char* ext = BaseExtension(name);
    if (!ext) return false;
    for (const char* image : {"HEX", "BIN", "LSYM"})
        if (IsWord(ext, image)) return true;
    return false;
}

}  // namespace

void HoldBuildLock(Compiler& c) {
    // Held open, and so locked, until the run ends; not passed to the tools.
    const int fd = ::open(c.paths.sourceFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the run meets the unusable folder in its own steps
    g_lock = fd;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
    PrintMessage(c.console, kMsgWaitingForBuild, c.paths.sourceFolderText.c_str());
    c.console.flush();
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

BuildGuardRelease::~BuildGuardRelease() {
    platform::tempfile::forgetOwnedEntries();
    g_baseSize = 0;
    if (g_lock >= 0) ::close(g_lock);
    g_lock = -1;
}

void RemoveWorkFilesOnSignal(Compiler& c) {
    const std::string& base = c.paths.baseName;
    if (base.size() >= sizeof g_base) return;
    std::memcpy(g_base, base.c_str(), base.size() + 1);
    g_baseSize = base.size();
    g_hexIsWork = !c.settings.nameAfterSource;
    platform::tempfile::registerOwnedEntries(c.paths.sourceFolder, IsWorkFile);
}

void RemoveWorkFiles(Compiler& c) {
    if (g_baseSize == 0) return;
    DIR* d = ::opendir(c.paths.sourceFolder.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d))
        if (IsWorkFile(e->d_name)) names.emplace_back(e->d_name);
    ::closedir(d);
    for (const std::string& name : names) ::unlink((c.paths.sourceFolder + name).c_str());
}

void RefuseInputsAsOutputs(Compiler& c) {
    DIR* d = ::opendir(c.paths.sourceFolder.c_str());
    if (!d) return;  // the run meets the unusable folder in its own steps
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d))
        if (IsBuildFile(e->d_name)) names.emplace_back(e->d_name);
    ::closedir(d);
    if (names.empty()) return;
    // The pictures are read only after the stale outputs are gone.
    platform::path::InputFiles pictures;
    for (const std::string& file : DeclaredPictureFiles(c)) {
        const std::string path = PictureFilePath(c, file);
        pictures.add(Upper(path), path);
    }
    for (const std::string& name : names) {
        const std::string shown = c.paths.sourceFolderText + Upper(name);
        if (const std::string* source = c.paths.sources.sameAs(c.paths.sourceFolder + name))
            ReportFatalAtNextLine(c, kMsgBuild, MessageString(kMsgSourceIsBuildFile, shown.c_str(), source->c_str()));
        if (const std::string* picture = pictures.sameAs(c.paths.sourceFolder + name))
            ReportFatalAtNextLine(c, kMsgBuild, MessageString(kMsgPictureIsBuildFile, shown.c_str(), picture->c_str()));
    }
}

bool IsAscii(std::string_view text) {
    for (char ch : text)
        if (static_cast<unsigned char>(ch) >= 0x80) return false;
    return true;
}

void CheckToolName(Compiler& c, std::string_view name) {
    if (!IsAscii(name)) ReportFatalAtNextLine(c, kMsgBuild, MessageString(kMsgNotAsciiName, std::string(name).c_str()));
}

void CheckToolNames(Compiler& c) {
    // The work files are named after the source.
    if (!IsAscii(c.paths.baseName)) CheckToolName(c, c.paths.sourceFileText);
    if (c.paths.baseName.size() > kMaxBaseName)
        ReportFatalAtNextLine(c, kMsgBuild,
                              MessageString(kMsgBaseNameTooLong, c.paths.sourceFileText.c_str(),
                                            static_cast<int>(c.paths.baseName.size()), static_cast<int>(kMaxBaseName)));
    CheckToolName(c, c.paths.programFolder);
}

}  // namespace qvladder
