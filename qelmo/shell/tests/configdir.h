// A private settings store for one test: QELMO_CONFIG_DIR points at a fresh
// folder with the user and machine roots, and TMPDIR at a fresh folder, so that
// the IDE's temporary folder (where a backup compilers.ini may lie) is the
// test's own; both are removed at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/testsupport.h"

namespace qelmo::testing_support {

// The test's own home folder: HOME names it until this goes, then what it
// named before (or nothing) again.
class TestHome {
public:
    explicit TestHome(const std::string& folder) {
        if (const char* home = std::getenv("HOME")) saved_ = home;
        std::filesystem::create_directories(folder);
        setenv("HOME", folder.c_str(), 1);
    }
    ~TestHome() {
        if (saved_) setenv("HOME", saved_->c_str(), 1);
        else unsetenv("HOME");
    }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

private:
    std::optional<std::string> saved_;
};

// A compiler list of one compiler: the build's qvladder.
inline std::string BuiltCompilerList() {
    return "[Compiler]\nName=QV-Ladder\nType=Qv-Ladder\nCmd=qvladder\nPath=" + std::string(QELMO_BIN_DIR) + "/\n";
}

class ConfigDir {
    testsupport::TempDir folder_{"qelmo-shell-config"};
    std::optional<std::string> savedTmp_;

public:
    ConfigDir() {
        std::filesystem::create_directories(root + "config/user");
        std::filesystem::create_directories(root + "config/machine");
        std::filesystem::create_directories(root + "temp");
        setenv("QELMO_CONFIG_DIR", (root + "config").c_str(), 1);
        if (const char* tmp = std::getenv("TMPDIR")) savedTmp_ = tmp;
        setenv("TMPDIR", tempFolder().c_str(), 1);
    }
    ~ConfigDir() {
        unsetenv("QELMO_CONFIG_DIR");
        if (savedTmp_) setenv("TMPDIR", savedTmp_->c_str(), 1);
        else unsetenv("TMPDIR");
        std::error_code ec;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, ec);
    }
    std::string userKey() const { return root + "config/user/Kavrith/Qelmo2/"; }
    std::string machineKey() const { return root + "config/machine/Kavrith/Qelmo2/"; }
    std::string tempFolder() const { return root + "temp"; }

    // A program folder for a main window: the two template files beside the
    // shipped config/ folder without its compiler list (a first start then
    // finds no compiler), so that nothing is written into the build's own
    // folder.
    std::string ProgramFolder() const {
        namespace fs = std::filesystem;
        const std::string dir = root + "program";
        fs::create_directories(dir + "/config");
        for (const char* f : {"CodeBlocks.sml", "IHMBlocks.sml"})
            fs::copy_file(std::string(QELMO_BIN_DIR) + "/" + f, dir + "/" + f, fs::copy_options::overwrite_existing);
        for (const auto& f : fs::directory_iterator(std::string(QELMO_BIN_DIR) + "/config"))
            if (f.path().filename() != "compilers.ini")
                fs::copy(f.path(), fs::path(dir) / "config" / f.path().filename(),
                         fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        return dir;
    }

    // The program folder whose compiler list names the build's qvladder.
    std::string ProgramFolderWithBuiltCompiler() const {
        const std::string dir = ProgramFolder();
        std::ofstream(dir + "/config/compilers.ini", std::ios::binary) << BuiltCompilerList();
        return dir;
    }

    std::string root = folder_.path() + "/";
};

}  // namespace qelmo::testing_support
