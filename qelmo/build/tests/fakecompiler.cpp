// A stand-in compiler for the build tests. It reads its source file (the
// last argument) and acts on the lines that start with "!":
//   !print TEXT     prints TEXT and a line end
//   !printraw TEXT  prints TEXT without a line end
//   !args           prints every argument as [arg]
//   !pwd            prints the current folder
//   !make NAME      creates NAME in the current folder
//   !sleep MS       sleeps
//   !grandchild MS  starts a child that sleeps MS holding the output, prints "started"
//   !waitfor PATH   waits until PATH exists (at most two minutes)
//   !holdfor PATH   starts a child that holds the output until PATH exists (at
//                   most two minutes) and then makes PATH.gone; prints "started"
//   !ignoreterm     ignores SIGTERM from here on
//   !exit N         ends with N
// Every other line is passed over, so a source can carry both.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Tests release the stand-in by making a file; the limit only keeps a test
// that never does from leaving programs behind.
void WaitFor(const std::string& path) {
    for (int i = 0; i < 12000 && access(path.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::ifstream source(argv[argc - 1]);
    if (!source) {
        std::printf("[Fatal Error] %s(1): File not found or cannot be opened - %s\n", argv[argc - 1], argv[argc - 1]);
        return 1;
    }
    std::string line;
    while (std::getline(source, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind('!', 0) != 0) continue;
        size_t blank = line.find(' ');
        std::string cmd = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
        std::string arg = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (cmd == "print") {
            std::printf("%s\n", arg.c_str());
        } else if (cmd == "printraw") {
            std::printf("%s", arg.c_str());
        } else if (cmd == "args") {
            for (int i = 1; i < argc; ++i) std::printf("[%s]\n", argv[i]);
        } else if (cmd == "pwd") {
            char buf[4096];
            if (getcwd(buf, sizeof buf)) std::printf("%s\n", buf);
        } else if (cmd == "make") {
            std::ofstream(arg) << ":00000001FF\n";
        } else if (cmd == "sleep") {
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(arg.c_str())));
        } else if (cmd == "grandchild") {
            std::fflush(stdout);
            if (fork() == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(arg.c_str())));
                _exit(0);
            }
            std::printf("started\n");
        } else if (cmd == "waitfor") {
            std::fflush(stdout);
            WaitFor(arg);
        } else if (cmd == "holdfor") {
            std::fflush(stdout);
            if (fork() == 0) {
                WaitFor(arg);
                std::ofstream(arg + ".gone") << "";
                _exit(0);
            }
            std::printf("started\n");
        } else if (cmd == "ignoreterm") {
            std::signal(SIGTERM, SIG_IGN);
        } else if (cmd == "exit") {
            std::fflush(stdout);
            return std::atoi(arg.c_str());
        }
        std::fflush(stdout);
    }
    return 0;
}
