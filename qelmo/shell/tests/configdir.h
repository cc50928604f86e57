// A private settings store for one test: QELMO_CONFIG_DIR points at a fresh
// folder with the user and machine roots, removed at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace qelmo::testing_support {

// A folder of this test in this process: the same tests may run at the same
// time in other checkouts.
inline std::string UniqueTestDir(const std::string& name) {
    return testing::TempDir() + "shell_" + std::to_string(::getpid()) + "_" + name + "/";
}

class ConfigDir {
public:
    ConfigDir() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        root = UniqueTestDir(std::string(info->test_suite_name()) + "_" + info->name());
        for (char& c : root)
            if (c == '#') c = '_';
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "config/user");
        std::filesystem::create_directories(root + "config/machine");
        std::filesystem::create_directories(root + "temp");
        setenv("QELMO_CONFIG_DIR", (root + "config").c_str(), 1);
    }
    ~ConfigDir() {
        unsetenv("QELMO_CONFIG_DIR");
        std::error_code ec;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(root, ec);
    }
    std::string userKey() const { return root + "config/user/Kavrith/Qelmo2/"; }
    std::string machineKey() const { return root + "config/machine/Kavrith/Qelmo2/"; }
    std::string tempFolder() const { return root + "temp"; }

    std::string root;
};

}  // namespace qelmo::testing_support
