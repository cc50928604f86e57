// The tarnlink program itself: exit codes, output, and the temporary files
// it leaves behind (none).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/process.h"

namespace {

struct Outcome {
    int exit = -1;
    std::string output;
};

class LinkProgram : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tarnlink-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::FILE* f = std::fopen((dir_ + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::vector<std::string> files() {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(dir_.c_str())) {
            while (dirent* e = ::readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..") names.push_back(n);
            }
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    Outcome run(std::vector<std::string> args) {
        platform::ProcessSpec spec;
        spec.argv = {std::string(QELMO_BIN_DIR) + "/tarnlink"};
        spec.argv.insert(spec.argv.end(), args.begin(), args.end());
        spec.workdir = dir_;
        platform::ChildProcess child;
        std::string error;
        Outcome r;
        if (!child.start(spec, error)) {
            ADD_FAILURE() << error;
            return r;
        }
        r.exit = child.readAllAndWait(r.output);
        return r;
    }
    std::string dir_;
};

TEST_F(LinkProgram, UsageErrorExitsWith2) {
    Outcome r = run({"-a", "-a"});
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.output.rfind("Tarn Linkage Editor Version C2.12.\n", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("Option 'a' repeated.\nUsage: TARNLINK [-?] [-A] [-a]"), std::string::npos) << r.output;
    EXPECT_TRUE(files().empty()) << "the command text file is removed";
}

TEST_F(LinkProgram, FatalErrorsExitWith15AndLeaveNoTemporaryFiles) {
    using tarnlink::test::ObjectWriter;
    // A relocation beyond its section's data: found only at relocation, after
    // the map was opened.
    ObjectWriter o;
    int c = o.section("cseg", 8, "\x01\x02");
    uint32_t self = o.sectionSymbol(c, 2);
    o.reloc(c, {5, self, 2, 16});
    write("a.o", o.bytes());
    write("lib.a", tarnlink::test::archive({{"m.o", tarnlink::test::simpleModule({"x"}, {})}}));
    write("EPROM.LK", "range ROM %0,%10000\r\n\"a.o\"\r\n");
    Outcome r = run({"-a", "-q", "-g", "-m", "EPROM.MAP", "-o", "EPROM.HEX", "EPROM.LK", "lib.a"});
    EXPECT_EQ(r.exit, 15);
    EXPECT_EQ(r.output.rfind("TARNLINK-F0003 Fatal: Internal linker error detected (tarnlink2,", 0), 0u) << r.output;
    EXPECT_EQ(files(), (std::vector<std::string>{"EPROM.LK", "EPROM.MAP", "a.o", "lib.a"}))
        << "the map keeps what was written; no output, no temporary file";
    std::string map;
    if (std::FILE* f = std::fopen((dir_ + "/EPROM.MAP").c_str(), "rb")) {
        char buffer[4096];
        size_t n = std::fread(buffer, 1, sizeof buffer, f);
        map.assign(buffer, n);
        std::fclose(f);
    }
    EXPECT_NE(map.find("COMMAND LIST:"), std::string::npos);
    EXPECT_EQ(map.find("End of link map:"), std::string::npos) << "no body after a fatal error";

    write("bad.o", o.bytes().substr(0, 30));
    r = run({"-q", "bad.o"});
    EXPECT_EQ(r.exit, 15);
    EXPECT_EQ(r.output, "TARNLINK-F0010 Fatal: Error reading from file 'bad.o'\n");
}

TEST_F(LinkProgram, GarbageInputsEndWithAMessage) {
    std::string noise;
    for (int i = 0; i < 4096; ++i) noise.push_back(char((i * 7919) >> 3));
    write("noise.bin", noise);
    write("arch.a", "!<arch>\n" + noise);
    for (const char* input : {"noise.bin", "arch.a"}) {
        Outcome r = run({"-q", input});
        EXPECT_EQ(r.exit, 15) << input;
        EXPECT_EQ(r.output.rfind("TARNLINK-F", 0), 0u) << r.output;
    }
}

}  // namespace
