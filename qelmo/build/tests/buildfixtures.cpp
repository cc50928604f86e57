#include "qelmo/build/tests/buildfixtures.h"

#include <fstream>
#include <unistd.h>

#include "platform/path.h"

namespace qelmo::buildtest {

ScratchFolder::~ScratchFolder() {
    // The build steps make the folders they work in current: leave it before it goes.
    [[maybe_unused]] int left = ::chdir(testing::TempDir().c_str());
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

bool Exists(const std::string& path) { return platform::path::exists(path); }

}  // namespace qelmo::buildtest
