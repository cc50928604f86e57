// A private settings store for one test: QELMO_CONFIG_DIR points at a fresh
// folder with the user and machine roots, removed at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/testsupport.h"

namespace qelmo::testing_support {

class ConfigDir {
    testsupport::TempDir folder_{"qelmo-shell-config"};

public:
    ConfigDir() {
        std::filesystem::create_directories(root + "config/user");
        std::filesystem::create_directories(root + "config/machine");
        std::filesystem::create_directories(root + "temp");
        setenv("QELMO_CONFIG_DIR", (root + "config").c_str(), 1);
    }
    ~ConfigDir() {
        unsetenv("QELMO_CONFIG_DIR");
        std::error_code ec;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, ec);
    }
    std::string userKey() const { return root + "config/user/Kavrith/Qelmo2/"; }
    std::string machineKey() const { return root + "config/machine/Kavrith/Qelmo2/"; }
    std::string tempFolder() const { return root + "temp"; }

    std::string root = folder_.path() + "/";
};

}  // namespace qelmo::testing_support
