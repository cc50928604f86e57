// Compiling a QV source in-process with -C -L, and reading back the messages
// and the modules it wrote.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/text.h"
#include "qvladder/driver.h"
#include "support.h"

namespace qvtest {

// A display section, so that sources compile without the "Missing Display
// definition" error.
inline const std::string kDisplay = "DEFINE DISPLAY LCD:\n 0 MODEL\n";

// The declarations of the code-generation tests: A, B, C, D and E are the
// words at 42, 44, 46, 48 and 50 (after the 21 system words); M1(4) and M2(5)
// byte matrices at 52 and 56, W(3) a word matrix at 61. Output n is the mask
// 1 << ((n - 1) mod 8) in its byte (n - 1) / 8, written as 256 × byte + mask:
// O1 1, O2 2, O9 256 + 1, LAMP (output 10) 256 + 2; inputs alike.
inline const std::string kCodePrelude = kDisplay +
                                        "DEFINE DIGITAL INPUT:\n 1 I1, 2 I2, 3 I3\n"
                                        "DEFINE DIGITAL OUTPUT:\n 1 O1, 2 O2, 9 O9, 10 LAMP\n"
                                        "WORD A, B, C, D, E\nBMATRIX M1(4), M2(5)\nMATRIX W(3)\n";

// The date and time that the strings module stamps into the image, fixed for
// a build in the tests' own process (or a child forked from it) while this
// lives: the clock reads QELMO_FIXED_TIME once a process, at the first build
// of any test, which need not have set it.
struct FixedClock {
    FixedClock() { platform::clock::setFixed(1700000000); }
    ~FixedClock() { platform::clock::setFixed(std::nullopt); }
};

struct Compiled {
    int code = -1;
    std::string messages;                  // the message lines (banner and progress left out)
    std::map<int, std::string> modules;    // by number, CR LF turned into LF
    std::string equates;                   // the first equate file
    std::string listing;                   // the symbol listing
    std::string folder;                    // the folder compiled in (removed since)

    // The code of a machine module: the lines after its "MAC_" label up to
    // PROMEND, without the source-line markers (and without the line and
    // column markers unless `markers`).
    std::string Code(int module, bool markers = false) const {
        auto it = modules.find(module);
        if (it == modules.end()) return "<no module>";
        std::string out;
        bool in = false;
        for (const std::string& line : platform::text::splitLines(it->second)) {
            if (line.rfind("MAC_", 0) == 0) {
                in = true;
                continue;
            }
            if (!in) continue;
            if (line == "\tPROMEND") break;
            if (line.rfind(";<S", 0) == 0) continue;
            if (!markers && (line.rfind(";<L", 0) == 0 || line.rfind(";<C", 0) == 0)) continue;
            if (!markers && line.empty()) continue;
            out += line + "\n";
        }
        return out;
    }
};

// Compiles `source` as DEMO.QV; `options` come before the source name.
// `inspect` looks at the compiler's tables after the run; `files` are written
// beside the source first.
inline Compiled CompileSource(const std::string& source, bool optimize = true,
                              std::vector<std::string> options = {"-c", "-l", "-q"},
                              const std::function<void(qvladder::Compiler&)>& inspect = {},
                              const std::map<std::string, std::string>& files = {}) {
    ScratchFolder dir;
    dir.write("DEMO.QV", source);
    for (const auto& [name, bytes] : files) dir.write(name, bytes);
    Compiled r;
    {
        KeepCurrentFolder keep;
        Captured cap;
        cap.c.code.optimize = optimize;
        std::vector<std::string> args{"qvladder"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(dir.file("DEMO.QV"));
        r.code = qvladder::RunCompiler(cap.c, args);
        if (inspect) inspect(cap.c);
        for (const std::string& line : platform::text::splitLines(cap.out)) {
            if (line.rfind("[", 0) == 0 || line.rfind("In file", 0) == 0 || line.rfind("  --", 0) == 0 ||
                line.rfind("Message:", 0) == 0 || line.rfind("   ", 0) == 0)
                r.messages += line + "\n";
        }
    }
    for (int n = 0; n < 127; ++n) {
        std::string path = dir.file(qvladder::Format("DEMO.S%03d", n));
        if (dir.exists(qvladder::Format("DEMO.S%03d", n))) r.modules[n] = ReadText(path);
    }
    r.equates = ReadText(dir.file("DEMO.I1"));
    r.listing = ReadText(dir.file("DEMO.LSYM"));
    r.folder = dir.path() + "/";
    return r;
}

// The messages of a source that compiles with errors, without the summary
// and without the symbol listing's warnings about variables never used
// (their own tests look at those).
inline std::string Messages(const std::string& source) {
    std::string all = CompileSource(source).messages;
    std::string out;
    for (const std::string& line : platform::text::splitLines(all))
        if (line.rfind("  --", 0) != 0 && line.find("Identifier defined but not used - ") == std::string::npos)
            out += line + "\n";
    return out;
}

// The error lines of a compile, warnings and summary left out.
inline std::string Errors(const Compiled& r) {
    std::string out;
    for (const std::string& line : platform::text::splitLines(r.messages))
        if (line.rfind("[Error]", 0) == 0 || line.rfind("[Fatal", 0) == 0 || line.rfind("[Ladder]", 0) == 0)
            out += line + "\n";
    return out;
}

}  // namespace qvtest
