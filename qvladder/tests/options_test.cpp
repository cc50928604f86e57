// The command line: each argument vector against the settings it gives, the
// text printed and the exit code.
#include <gtest/gtest.h>

#include "qvladder/options.h"
#include "support.h"

namespace {

using qvladder::ExitRequest;
using qvladder::RunSettings;

using qvtest::kBanner;
using qvtest::kUsage;

// Runs the option scan on one argument vector at a time and gathers what it leaves: the index of
// the source, the settings, the printed text, and the exit code if the scan gave up. A scan that
// gives up throws, and the helper turns that into a code, so good and bad command lines are
// checked in the same way. The scan goes from left to right and stops at the source, which is why
// several tests hold the same options in a different order.
struct ScanResult {
    int exitCode = -1;  // -1: the scan went through
    size_t source = 0;
    std::string printed;
    RunSettings settings;
};

ScanResult Scan(std::vector<std::string> args) {
    qvtest::Captured cap;
    ScanResult r;
    // The program name takes index 0, as in a real command line, so the source index counts it
    // too.
    args.insert(args.begin(), "qvladder");
    try {
        r.source = qvladder::ScanOptions(cap.c, args);
    } catch (const ExitRequest& e) {
        r.exitCode = e.code;
    }
    // Taken after the catch, so a scan that gave up still reports what it printed and set.
    r.printed = cap.out;
    r.settings = cap.c.settings;
    return r;
}

TEST(Options, ExtendedLimitDependsOnTheOrderOfXAndR) {
    struct Case {
        std::vector<std::string> args;
        int32_t extendedLimit;
        int32_t variablesLimit;
        int32_t dataStart;
    };
    // -x works out its limit from the settings of that moment. By default 65536 - 14320 - 16 -
    // 2048 gives 49152; after -r0 it is 65536 - 5120 - 16, or 60400. An -r that comes later
    // changes the variables limit and the data start but leaves the extended limit alone. After -r
    // those two add up to 0x8000, as 0x1400 + 0x6C00 do.
    const Case cases[] = {
        {{"-x64", "demo"}, 49152, 0x37F0, 0x4800},
        {{"-r0", "-x64", "demo"}, 60400, 0x1400, 0x6C00},
        {{"-x64", "-r0", "demo"}, 49152, 0x1400, 0x6C00},
        {{"-x", "demo"}, 0 - 14320 - 16 - 2048, 0x37F0, 0x4800},
        {{"-r100", "-x32", "demo"}, 32768 - (32768 - 100) - 16, 32768 - 100, 100},
    };
    for (const Case& c : cases) {
        ScanResult r = Scan(c.args);
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        ASSERT_EQ(r.exitCode, -1);
        EXPECT_EQ(r.settings.extendedLimit, c.extendedLimit);
        EXPECT_EQ(r.settings.variablesLimit, c.variablesLimit);
        EXPECT_EQ(r.settings.dataStart, c.dataStart);
    }
}

TEST(Options, SettingsOfEachOption) {
    ScanResult r = Scan({"-c", "-q", "-w", "-l", "-m", "-h", "-s", "-v18", "-o1", "-o3", "-r0", "demo.qv", "-k"});
    ASSERT_EQ(r.exitCode, -1);
    // Eleven options follow the program name, so the source is at 12. The -k behind it would be
    // refused in front of it.
    EXPECT_EQ(r.source, 12u);  // arguments after the source are not options
    EXPECT_TRUE(r.settings.compileOnly);
    EXPECT_TRUE(r.settings.quiet);
    EXPECT_TRUE(r.settings.warnUndeclared);
    EXPECT_TRUE(r.settings.keepIntermediates);
    EXPECT_TRUE(r.settings.listModuleSizes);
    EXPECT_TRUE(r.settings.nameAfterSource);
    EXPECT_TRUE(r.settings.echoSource);
    EXPECT_EQ(r.settings.clockMHz, 18);
    // Each -o adds its own piece with a space at the end, in the order given.
    EXPECT_EQ(r.settings.assemblerOptions, "-d OPT1 -d OPT3 ");
    EXPECT_TRUE(r.settings.ramDebug);
    EXPECT_EQ(r.settings.reserve, 0);
    EXPECT_EQ(r.settings.extendedAreaStart, 0x8000);
    EXPECT_EQ(r.settings.runtimeObject, "QvCompJpDeb.o");
    EXPECT_EQ(r.printed, "");  // the banner comes after the scan, from the driver

    ScanResult d = Scan({"demo"});
    EXPECT_EQ(d.settings.runtimeObject, "QvCompJp.o");
    EXPECT_EQ(d.settings.clockMHz, 9);
    EXPECT_EQ(d.settings.reserve, 0x800);
    EXPECT_FALSE(d.settings.ramDebug);
}

TEST(Options, ClockOtherThan9_18_33RunsAt9) {
    const std::pair<const char*, int32_t> cases[] = {{"-v9", 9}, {"-v18", 18}, {"-v33", 33}, {"-v20", 9}, {"-v", 9}};
    for (auto [arg, mhz] : cases) EXPECT_EQ(Scan({arg, "x"}).settings.clockMHz, mhz) << arg;
}

TEST(Options, DirectivesFromTheCommandLine) {
    qvtest::Captured cap;
    std::vector<std::string> args = {"qvladder", "-dname", "-dLevel=2", "-dMode=fast", "-dTxt=a b", "x"};
    qvladder::ScanOptions(cap.c, args);
    // Each directive is kept as '#', name, '=' and value in upper case; one without a value still
    // gets the '='.
    EXPECT_EQ(cap.c.settings.directives, (std::vector<std::string>{"#NAME=", "#LEVEL=2", "#MODE=FAST", "#TXT=A B"}));
    auto value = [&](const char* name) { return qvladder::ResolveDirective(cap.c, name); };
    EXPECT_TRUE(value("NAME").valueless);
    EXPECT_EQ(value("LEVEL").form, qvladder::DirectiveForm::Constant);
    EXPECT_EQ(value("LEVEL").value, "2");
    EXPECT_EQ(value("MODE").form, qvladder::DirectiveForm::Name);
    // The space keeps "A B" from being a name, so it resolves to a string.
    EXPECT_EQ(value("TXT").form, qvladder::DirectiveForm::String);
}

TEST(Options, UsageAndInvalidParameters) {
    struct Case {
        std::vector<std::string> args;
        std::string printed;
    };
    const std::string banner = kBanner, usage = kUsage;
    // A refused argument is shown in upper case. -q leaves out the usage text only when it stands
    // before the bad argument, since the scan stops there. A missing source prints no "Invalid
    // parameter" line.
    const Case cases[] = {
        {{"-c"}, banner + usage},  // options and no source
        {{"-k", "demo"}, "*** Invalid parameter: -K\n\n" + banner + usage},
        {{"-q", "-k", "demo"}, "*** Invalid parameter: -K\n\n" + banner},
        {{"-k", "-q", "demo"}, "*** Invalid parameter: -K\n\n" + banner + usage},
        {{"-d1x", "demo"}, "*** Invalid parameter: -D1X\n\n" + banner + usage},
        {{"-d", "demo"}, "*** Invalid parameter: -D\n\n" + banner + usage},
        {{"-r32752", "demo"}, "*** Invalid parameter: -R32752\n\n" + banner + usage},
        {{"-r-1", "demo"}, "*** Invalid parameter: -R-1\n\n" + banner + usage},
        {{"-cx", "demo"}, "*** Invalid parameter: -CX\n\n" + banner + usage},
        {{"-", "demo"}, "*** Invalid parameter: -\n\n" + banner + usage},
    };
    for (const Case& c : cases) {
        ScanResult r = Scan(c.args);
        SCOPED_TRACE(c.args[0]);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.printed, c.printed);
    }
    // The largest value -r accepts; 32752 in the table above is the first one refused.
    EXPECT_EQ(Scan({"-r32751", "demo"}).exitCode, -1);
}

}  // namespace
