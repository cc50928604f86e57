// Helpers for qvladder's tests: a compiler whose output is captured, a
// scratch folder with source files, and a readable form of the token buffer.
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text.h"
#include "qvladder/compiler.h"
#include "qvladder/errors.h"
#include "qvladder/tokens.h"
#include "tests/support/testsupport.h"

namespace qvtest {

// What every run prints first, and the usage text (the copyright wording is
// ours; the IDE skips that line by its first word).
inline const std::string kBanner =
    "Zentrel Compiler, version 5.0.0 (for QvKernel 5.0 or above)\n"
    "Copyright (c) Zentrel controllers. All rights reserved.\n\n";
inline const std::string kUsage =
    "Usage: QV-Ladder [<options>] <file>\n"
    "    <options>: -c -> compile only\n"
    "               -d<directive name>[=<value>] -> define directive\n"
    "               -h -> generate <file>.Hex instead EPROM.HEX\n"
    "               -m -> list size of modules\n"
    "               -o<level> -> optmize level\n"
    "               -q -> quiet mode: suppress display of copyright notice.\n"
    "               -w -> warning undeclared variables\n"
    "               -x<size> -> total RAM memomy size\n";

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
class ScratchFolder : public testsupport::TempDir {
public:
    ScratchFolder() : testsupport::TempDir("qvladder-test") {}
};

// The bytes of a text file with CR LF turned into LF ("" when it cannot be read).
inline std::string ReadText(const std::string& path) {
    std::string text = testsupport::read_file(path);
    std::string lf;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
    return lf;
}

// Runs a program in `folder`; one that cannot be started fails the test.
inline testsupport::ProgramRun RunProgram(const std::string& folder, const std::vector<std::string>& argv) {
    testsupport::ProgramRun run = testsupport::run_program(argv, folder);
    if (run.exit < 0) ADD_FAILURE() << run.output;
    return run;
}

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
