#include "qelmo/build/tests/buildfixtures.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/path.h"

namespace qelmo::buildtest {

ScratchFolder::ScratchFolder() {
    static std::atomic<int> counter{0};
    dir_ = platform::path::join(testing::TempDir(), "qelmo-build-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::system(("rm -rf '" + dir_ + "'").c_str());
    std::string error;
    EXPECT_TRUE(platform::path::makeDirectories(dir_, error)) << error;
}

ScratchFolder::~ScratchFolder() {
    // The build steps make the folders they work in current.
    if (::chdir(testing::TempDir().c_str()) != 0) return;
    std::system(("rm -rf '" + dir_ + "'").c_str());
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::string& path) { return platform::path::exists(path); }

}  // namespace qelmo::buildtest
