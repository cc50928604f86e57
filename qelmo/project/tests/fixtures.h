// Small helpers of the project tests: a temporary folder removed at the end,
// and files written into it byte for byte.
#pragma once

#include <ctime>
#include <string>

namespace qelmo::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, without a trailing '/'.
    const std::string& path() const { return path_; }
    // The full name of `name` inside the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes `bytes` to `name` (folders are created); returns the full name.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

// Sets a file's modification time.
void setModified(const std::string& file, std::time_t when);
std::string readAll(const std::string& file);

}  // namespace qelmo::testing
