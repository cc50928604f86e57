// qelmo-simcontroller: a simulated controller for the tests that watch one
// from the IDE. socat links two pseudo-terminals; the controller answers the
// monitor's Modbus ASCII requests on one end, and the other end, printed as
// "READY <path>" once it answers, is the port the monitor opens. The values
// change every period, so that a watcher sees them move:
//   discrete input n (from 1)  bit n-1 of the tick count
//   coil n                     bit n of the tick count
//   input register 1           200 to 299 and back to 200, a step a tick
//   protocol register 1        the tick count (16 bits)
//   other protocol registers   0, or as --register sets them
// It runs until it is terminated, or its parent ends.
//
// qelmo-simcontroller [--name PROGRAM] [--slave N] [--period MS] [--register N=V]...
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/prctl.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/process.h"
#include "tests/support/simcontroller.h"

namespace {

std::atomic<bool> g_stop{false};
void onSignal(int) { g_stop.store(true); }

struct Options {
    std::string name = "QVSIM.QV";
    int slave = 1;
    int periodMs = 250;
    std::vector<std::pair<int, int>> registers;  // protocol register (from 1), value
};

bool readNumber(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) return false;
        ++i;
        if (a == "--name") {
            o.name = value;
        } else if (a == "--slave") {
            if (!readNumber(value, 1, 247, o.slave)) return false;
        } else if (a == "--period") {
            if (!readNumber(value, 10, 5000, o.periodMs)) return false;
        } else if (a == "--register") {
            const std::string pair = value;
            const size_t eq = pair.find('=');
            int n = 0, v = 0;
            if (eq == std::string::npos || !readNumber(pair.substr(0, eq).c_str(), 2, 65536, n) ||
                !readNumber(pair.substr(eq + 1).c_str(), 0, 65535, v))
                return false;
            o.registers.emplace_back(n, v);
        } else {
            return false;
        }
    }
    return true;
}

// Sets the values of tick `t`.
void step(qelmo::monitortest::SimController& sim, unsigned t) {
    for (int n = 0; n < 16; ++n) {
        sim.setDiscreteInput(n, (t >> n) & 1u);
        sim.setCoil(n, (t >> (n + 1)) & 1u);
    }
    const unsigned ramp = t % 200;
    sim.setInputRegister(0, static_cast<int>(200 + (ramp < 100 ? ramp : 199 - ramp)));
    sim.setHoldingRegister(0, static_cast<int>(t & 0xFFFF));
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: qelmo-simcontroller [--name PROGRAM] [--slave N] [--period MS] [--register N=V]...\n");
        return 2;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    std::signal(SIGHUP, onSignal);
    // A test that dies does not leave its controller behind.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() == 1) return 1;

    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qelmo-simcontroller-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "qelmo-simcontroller: cannot make a folder for the port links\n");
        return 1;
    }
    const std::string folder = pattern;
    const std::string served = folder + "/controller", port = folder + "/monitor";
    platform::ChildProcess socat;
    platform::ProcessSetup setup;
    setup.ownProcessGroup = false;  // ended with the controller
    setup.argv = {"socat", "pty,raw,echo=0,link=" + served, "pty,raw,echo=0,link=" + port};
    std::string error;
    int status = 1;
    if (!socat.start(setup, error)) {
        std::fprintf(stderr, "qelmo-simcontroller: %s\n", error.c_str());
    } else {
        namespace fs = std::filesystem;
        for (int i = 0; i < 500 && !(fs::exists(served) && fs::exists(port)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        qelmo::monitortest::SimController sim(served, port);
        if (!sim.ok()) {
            std::fprintf(stderr, "qelmo-simcontroller: socat made no pseudo-terminal pair\n");
        } else {
            sim.setSlave(options.slave);
            sim.setProgramNames({options.name});
            for (const auto& [n, v] : options.registers) sim.setHoldingRegister(n - 1, v);
            unsigned tick = 0;
            step(sim, tick);
            std::printf("READY %s\n", port.c_str());
            std::fflush(stdout);
            status = 0;
            while (!g_stop.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(options.periodMs));
                step(sim, ++tick);
            }
        }
        socat.terminateGroup();
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return status;
}
