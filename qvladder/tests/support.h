// Helpers for qvladder's tests: a compiler whose output is captured, a
// scratch folder with source files, and a readable form of the token buffer.
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

#include "platform/text.h"
#include "qvladder/compiler.h"
#include "qvladder/errors.h"
#include "qvladder/tokens.h"

namespace qvtest {

// A compiler with its standard output and error captured.
struct Captured {
    std::string out;
    std::string err;
    qvladder::Compiler c;
    Captured() {
        c.console.out = &out;
        c.console.err = &err;
    }
};

// A fresh folder, removed with its files at the end of the test.
class ScratchFolder {
public:
    ScratchFolder() {
        char tmpl[] = "/tmp/qvladder-test-XXXXXX";
        path_ = ::mkdtemp(tmpl);
    }
    ~ScratchFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const {
        std::string error;
        platform::text::writeFileAtomic(file(name), text, error);
    }
    bool exists(const std::string& name) const { return ::access(file(name).c_str(), F_OK) == 0; }

private:
    std::string path_;
};

// Restores the current folder at the end of a test that runs the driver.
class KeepCurrentFolder {
public:
    KeepCurrentFolder() {
        char buf[4096];
        saved_ = ::getcwd(buf, sizeof buf) ? buf : ".";
    }
    ~KeepCurrentFolder() {
        if (::chdir(saved_.c_str()) != 0) std::abort();
    }

private:
    std::string saved_;
};

// The token buffer as text, one item per token separated by blanks:
// F:name file start, E file end, Ln end of line, SRC:text source line,
// I:name identifier, C:n constant, S:text string, ;n separator, THEN:n,
// ASM:text, INL:text, RF:path, RL:n, EOI end of input; keywords by their
// text, punctuation as itself. Without `lines` the source-line tokens are left out.
inline std::string Render(const std::string& buffer, bool lines = false) {
    using namespace qvladder;
    std::string out;
    size_t pos = 0;
    while (pos < buffer.size()) {
        pos = SkipEmpty(buffer, pos);
        if (pos >= buffer.size()) break;
        auto code = static_cast<unsigned char>(buffer[pos]);
        size_t end = TokenEnd(buffer, pos);
        std::string text = tok::HasText(code) ? buffer.substr(pos + 1, end - pos - 2) : std::string();
        std::string item;
        switch (code) {
            case tok::FileStart: item = "F:" + text; break;
            case tok::FileEnd: item = "E"; break;
            case tok::EndOfLine: item = "L" + text; break;
            case tok::SourceLine: item = lines ? "SRC:" + text : ""; break;
            case tok::Identifier: item = "I:" + text; break;
            case tok::Constant: item = "C:" + text; break;
            case tok::String: item = "S:" + text; break;
            case tok::Separator: item = ";" + text; break;
            case tok::Then: item = "THEN:" + text; break;
            case tok::RawAsm: item = "ASM:" + text; break;
            case tok::InlineText: item = "INL:" + text; break;
            case tok::RungFile: item = "RF:" + text; break;
            case tok::RungLine: item = "RL:" + text; break;
            case tok::EndOfInput: item = "EOI"; break;
            default: item = TokenKindName(code); break;
        }
        if (!item.empty()) out += (out.empty() ? "" : " ") + item;
        if (code == tok::EndOfInput) break;
        pos = end;
    }
    return out;
}

}  // namespace qvtest
