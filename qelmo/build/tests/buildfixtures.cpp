/*
 * Binary mode keeps line ends as given; path checks go through the platform layer, as the
 * program's do.
 */
#include "qelmo/build/tests/buildfixtures.h"

#include <fstream>

#include "platform/path.h"

namespace qelmo::buildtest {

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

bool Exists(const std::string& path) { return platform::path::exists(path); }

}  // namespace qelmo::buildtest
