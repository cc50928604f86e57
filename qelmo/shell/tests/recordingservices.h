// The build, the monitor and the desktop's opener as recording stand-ins
// for the main window's tests: each call they get is written to a log (their
// own tests drive the real ones).
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/text.h"
#include "tests/support/testsupport.h"

#include "qelmo/build/forms/buildservice.h"
#include "qelmo/monitor/forms/monitorservice.h"

namespace qelmo::testing_support {

using Log = std::vector<std::string>;

class RecordingBuild : public BuildService {
public:
    // `temp` is the temporary folder the build chooses.
    RecordingBuild(Log& log, std::string temp) : log_(log), temp_(std::move(temp)) {}
    std::string ChooseTempFolder() override { return temp_; }
    void Compile() override { log_.push_back("compile"); }
    bool Make() override {
        log_.push_back("make");
        return true;
    }
    void Rebuild() override { log_.push_back("rebuild"); }
    void Run() override { log_.push_back("run"); }
    void Download() override { log_.push_back("download"); }
    void RunTool(std::optional<int> tag) override { log_.push_back("tool " + (tag ? std::to_string(*tag) : "?")); }
    void ToggleOutputPanel() override { log_.push_back("output panel"); }
    void SwitchOutputView() override { log_.push_back("output view"); }

private:
    Log& log_;
    std::string temp_;
};

class RecordingMonitor : public MonitorService {
public:
    explicit RecordingMonitor(Log& log) : log_(log) {}
    void MonitorStartClick() override { log_.push_back("watch list"); }

private:
    Log& log_;
};

// Runs `run` with a stand-in `xdg-open` first on the PATH, made in the
// folder `root`, and gives back what it was asked to open: its arguments,
// one a line.
inline std::string WithStubOpener(const std::string& root, const std::function<void()>& run) {
    namespace fs = std::filesystem;
    const std::string bin = root + "bin", opened = root + "opened.txt";
    fs::create_directories(bin);
    fs::remove(opened);
    std::string error;
    EXPECT_TRUE(platform::text::writeFileAtomic(bin + "/xdg-open",
                                                "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + opened + ".part' && mv '" +
                                                    opened + ".part' '" + opened + "'\n",
                                                error))
        << error;
    ::chmod((bin + "/xdg-open").c_str(), 0755);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    run();
    setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(opened); }, 10000));
    return testsupport::read_file(opened);
}

}  // namespace qelmo::testing_support
