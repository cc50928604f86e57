// The one way a console program ends early: fatal and usage errors throw a
// RunExit carrying the exit code, and the program's guard catches it.
#pragma once

namespace tarnrt {

struct RunExit {
    int code;
};

}  // namespace tarnrt
