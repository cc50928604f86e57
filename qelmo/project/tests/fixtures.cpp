#include "fixtures.h"

#include "platform/path.h"
#include "platform/text.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/time.h>

namespace qelmo::testing {

TempDir::TempDir() {
    std::string error;
    std::string base = platform::path::userTempDir(error).value_or("/tmp");
    std::string pattern = base + "/qelmo-project-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    std::string full = file(name);
    std::string error;
    platform::path::makeDirectories(platform::path::directory(full), error);
    if (!platform::text::writeFileAtomic(full, bytes, error)) throw std::runtime_error(error);
    return full;
}

void setModified(const std::string& file, std::time_t when) {
    struct timeval times[2] = {{when, 0}, {when, 0}};
    ::utimes(file.c_str(), times);
}

std::string readAll(const std::string& file) {
    std::string bytes, error;
    platform::text::readFile(file, bytes, error);
    return bytes;
}

}  // namespace qelmo::testing
