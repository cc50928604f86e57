// A realistic program compiled by the qvladder program: several numbered and
// named machines, a function machine, strings, protocol registers, a display
// and a keyboard. Each module it writes must assemble with tarnasm against
// the kit's include files.
#include <gtest/gtest.h>

#include "compile_support.h"
#include "platform/process.h"

namespace {

struct RunResult {
    int code = -1;
    std::string out;
};

RunResult RunProgram(const std::string& folder, std::vector<std::string> argv) {
    platform::ProcessSpec spec;
    spec.argv = std::move(argv);
    spec.workdir = folder;
    platform::ChildProcess child;
    std::string error;
    RunResult r;
    if (!child.start(spec, error)) {
        ADD_FAILURE() << error;
        return r;
    }
    r.code = child.readAllAndWait(r.out);
    return r;
}

std::string Fixture(const std::string& name) {
    return qvtest::ReadText(std::string(QELMO_SOURCE_DIR) + "/qvladder/tests/data/" + name);
}

// Compiles the plant program with -C -L into the folder.
RunResult CompilePlant(const qvtest::ScratchFolder& dir) {
    dir.write("plant.qv", Fixture("plant.qv"));
    dir.write("display.qv", Fixture("display.qv"));
    return RunProgram(dir.path(), {std::string(QELMO_BIN_DIR) + "/qvladder", "-c", "-l", "-q", "plant.qv"});
}

TEST(Program, ARealisticProgramCompilesIntoItsModules) {
    qvtest::ScratchFolder dir;
    RunResult r = CompilePlant(dir);
    EXPECT_NE(r.out.find("Pass 1. Compiling...\n  -- No errors --\n"), std::string::npos) << r.out;
    // One module per machine, in the order of the text (the display machine
    // comes first, from its include file).
    const char* labels[] = {"MAC_2:", "MAC_1:", "MAC_ALARMS:", "MAC_3:", "MAC_AVERAGE:"};
    for (int n = 1; n <= 5; ++n) {
        std::string module = qvtest::ReadText(dir.file(qvladder::Format("PLANT.S%03d", n)));
        EXPECT_NE(module.find(std::string("\n") + labels[n - 1] + "\n"), std::string::npos) << n;
        EXPECT_EQ(module.substr(0, 16), "CODE_MODE\tEQU\t0\n") << n;
        EXPECT_NE(module.find(qvladder::Format("\nMACH_S EQU %d\n", n)), std::string::npos) << n;
        EXPECT_EQ(module.substr(module.size() - 17), "\tPROMEND\n\n\n\tEND\n\n") << n;
    }
    // Then the strings and constants, and no externals module.
    EXPECT_NE(qvtest::ReadText(dir.file("PLANT.S006")).find("\n_STRINGS:\n"), std::string::npos);
    EXPECT_FALSE(dir.exists("PLANT.S007"));
    std::string equates = qvtest::ReadText(dir.file("PLANT.I1"));
    EXPECT_EQ(equates.substr(0, 60), "  IF !(MACH_S=1)\n_s0000 EQU 00000H\n_s0001 EQU 00000H\n ENDIF\n");
    EXPECT_NE(equates.find("\n_WORKVAR1_1002 EQU "), std::string::npos) << equates;
}

// Whether tarnasm assembles a source with an include, a macro and a
// conditional: until it does, modules cannot be assembled.
bool TarnasmAssembles(const qvtest::ScratchFolder& dir, std::string& why) {
    dir.write("PROBE.INC", "TWICE macro v\n\tdb v, v\n\tendm\n");
    dir.write("PROBE.S", " include \"" + dir.file("PROBE.INC") + "\"\n if 1==1\n\tTWICE 3\n endif\n\tEND\n");
    RunResult r = RunProgram(dir.path(), {std::string(QELMO_BIN_DIR) + "/tarnasm", "-q", "-o", "-pZ180", "PROBE.S"});
    why = r.out;
    return r.code == 0;
}

TEST(Program, EveryModuleAssemblesWithTheKit) {
    const std::string kit = std::string(QELMO_BIN_DIR) + "/";
    if (qvtest::ReadText(kit + "QVCOMP.INC").empty())
        GTEST_SKIP() << "the kit's include files (QVCOMP.INC and the others) are not in " << kit << " yet";
    qvtest::ScratchFolder dir;
    std::string why;
    if (!TarnasmAssembles(dir, why)) GTEST_SKIP() << "tarnasm does not assemble includes and macros yet:\n" << why;
    ASSERT_EQ(CompilePlant(dir).out.find("[Error]"), std::string::npos);
    for (int n = 1; n <= 5; ++n) {
        // As the link passes do: the module is assembled from <base>.S.
        std::string bytes, error;
        ASSERT_TRUE(platform::text::readFile(dir.file(qvladder::Format("PLANT.S%03d", n)), bytes, error)) << error;
        dir.write("PLANT.S", bytes);
        RunResult r = RunProgram(dir.path(), {kit + "tarnasm", "-q", "-d", "INCL_FILE=2", "-g", "-t", "-o", "-pZ180", "PLANT.S"});
        EXPECT_EQ(r.code, 0) << "module " << n << ":\n" << r.out;
    }
}

}  // namespace
