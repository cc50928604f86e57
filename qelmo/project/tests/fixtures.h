// Small helpers of the project tests: a temporary folder removed at the end,
// and files written into it byte for byte.
#pragma once

#include <ctime>
#include <string>

#include "tests/support/testsupport.h"

namespace qelmo::testing_support {

// `write` makes the folders on the way and returns the full name.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("qelmo-project-test") {}
};

// Sets a file's modification time.
void setModified(const std::string& file, std::time_t when);

}  // namespace qelmo::testing_support
