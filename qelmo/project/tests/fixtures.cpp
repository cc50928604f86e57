/*
 * Sets a file's access and modification times together, in whole seconds, through utimes.
 */
#include "fixtures.h"

#include <sys/time.h>

namespace qelmo::testing_support {

void setModified(const std::string& file, std::time_t when) {
    struct timeval times[2] = {{when, 0}, {when, 0}};
    ::utimes(file.c_str(), times);
}

}  // namespace qelmo::testing_support
