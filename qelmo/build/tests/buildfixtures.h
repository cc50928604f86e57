// Shared helpers of the build tests: a scratch folder per test, small files,
// and a runner host that records its boxes and can act on every wait step.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "qelmo/build/buildsteps.h"
#include "qelmo/testing/scriptedmessages.h"
#include "tests/support/testsupport.h"

namespace qelmo::buildtest {

// A fresh folder, removed at the end.
class ScratchFolder : public testsupport::TempDir {
public:
    ScratchFolder() : testsupport::TempDir("qelmo-build") {}
    const std::string& Path() const { return path(); }
    std::string operator/(const std::string& name) const { return file(name); }
};

void WriteText(const std::string& path, const std::string& text);
bool Exists(const std::string& path);

class RecordingHost : public BuildHost {
public:
    testing_support::ScriptedMessageBoxes boxes;
    std::function<void()> onWait;          // called at every wait step
    const ScreenWindow* screens = nullptr;
    const CodeBlockTable* blocks = nullptr;
    std::string programFolder = "/kit";
    int waits = 0;

    void ProcessMessages() override {
        ++waits;
        if (onWait) onWait();
    }
    MessageBoxService& Messages() override { return boxes; }
    const ScreenWindow* Screens() override { return screens; }
    const CodeBlockTable* CodeBlocks() override { return blocks; }
    std::string ProgramFolder() override { return programFolder; }
    // Capture mode: the build's own stand-in, unseen (no console window in tests).
    std::string BatchRunner() const override { return std::string(QELMO_BIN_DIR) + "/qelmo-batch"; }
    std::vector<std::string> ConsoleWindow() const override { return {}; }
};

}  // namespace qelmo::buildtest
